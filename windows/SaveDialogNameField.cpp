#include "SaveDialogNameField.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QUrl>
#include <QtQml/qqml.h>
#include <QtQuickDialogs2/private/qquickabstractdialog_p.h>
#include <QtQuickDialogs2QuickImpl/private/qquickfiledialogimpl_p.h>
#include <QtQuickDialogs2QuickImpl/private/qquickplatformfiledialog_p.h>
#include <QtQuick/private/qquicklistview_p.h>
#include <QtQuickTemplates2/private/qquickabstractbutton_p.h>
#include <QtQuickTemplates2/private/qquickdialog_p.h>
#include <QtQuickTemplates2/private/qquickdialogbuttonbox_p.h>
#include <QtQuickTemplates2/private/qquicktextfield_p.h>

SaveDialogNameField::SaveDialogNameField(QObject* parent)
    : QObject(parent)
{
}

void SaveDialogNameField::setDialog(QObject* dialog)
{
    if (m_dialog == dialog)
        return;
    m_dialog = dialog;
    emit dialogChanged();
}

QQuickFileDialogImpl* SaveDialogNameField::panel() const
{
    auto* dialog = qobject_cast<QQuickAbstractDialog*>(m_dialog.data());
    auto* quickPanel = dialog ? qobject_cast<QQuickPlatformFileDialog*>(dialog->handle()) : nullptr;
    return quickPanel ? quickPanel->dialog() : nullptr;
}

// The panel's name field and buttons, which its QML hands to it as attached properties.
QQuickFileDialogImplAttached* SaveDialogNameField::partsOf(QQuickFileDialogImpl* panel)
{
    return panel ? qobject_cast<QQuickFileDialogImplAttached*>(qmlAttachedPropertiesObject<QQuickFileDialogImpl>(panel, false))
                 : nullptr;
}

bool SaveDialogNameField::propose(const QString& name)
{
    QQuickFileDialogImpl* shown = panel();
    QQuickFileDialogImplAttached* parts = shown && shown->isVisible() ? partsOf(shown) : nullptr;
    QQuickTextField* field = parts ? parts->fileNameTextField() : nullptr;
    if (!field)
        return false;
    follow(shown, field);
    field->setText(name);
    // The panel's own selection, which enables its Save button, is the proposed file.
    takeTypedName();
    const QString base = QFileInfo(name).completeBaseName();
    field->select(0, base.isEmpty() ? name.size() : base.size());
    field->forceActiveFocus(Qt::OtherFocusReason);
    keepFieldFocus(true);
    activateOnceShown(field->window());
    return true;
}

void SaveDialogNameField::activateOnceShown(QWindow* window)
{
    // The panel's window is transient for the window the dialog was opened from, which may be
    // one that never takes the focus (the preview folder): the window manager then leaves the
    // keys with whichever window had them. The window asks for them once it is on the screen,
    // unless it has them by then; a window gone before that asks for nothing.
    if (m_activating)
        m_activating->removeEventFilter(this);
    m_activating = nullptr;
    if (!window)
        return;
    if (window->isExposed()) {
        if (!window->isActive())
            window->requestActivate();
        return;
    }
    m_activating = window;
    window->installEventFilter(this);
}

void SaveDialogNameField::keepFieldFocus(bool keep)
{
    if (m_keepingFocus == keep)
        return;
    m_keepingFocus = keep;
    // A key or a press anywhere in the application ends the keeping: the user has acted.
    if (keep)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void SaveDialogNameField::follow(QQuickFileDialogImpl* panel, QQuickTextField* field)
{
    if (m_field == field)
        return;
    if (m_field)
        disconnect(m_field, nullptr, this, nullptr);
    m_panel = panel;
    m_field = field;
    // Connected after the panel's own handler, which has by then taken the text as a URL
    // without its scheme: the name becomes the file of that name in the shown folder.
    connect(field, &QQuickTextInput::editingFinished, this, &SaveDialogNameField::takeTypedName);
    // Enter ends the editing too, after `accepted`: the save waits for the name to be taken.
    connect(field, &QQuickTextInput::accepted, this, &SaveDialogNameField::saveFromField, Qt::QueuedConnection);
    // The panel's buttons take Space only; Enter in its overwrite question reaches the
    // question's own item unanswered.
    QQuickFileDialogImplAttached* parts = partsOf(panel);
    // The file list taking the keys while the field keeps them (the panel made visible again)
    // gives them back; the panel closing ends the keeping.
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = parts ? parts->fileDialogListView() : nullptr;
    if (m_list) {
        connect(m_list, &QQuickItem::activeFocusChanged, this, [this](bool focused) {
            if (!focused || !m_keepingFocus)
                return;
            // After the focus change under way has ended.
            QMetaObject::invokeMethod(this, [this] {
                if (m_keepingFocus && m_field && m_list && m_list->hasActiveFocus())
                    m_field->forceActiveFocus(Qt::OtherFocusReason);
            }, Qt::QueuedConnection);
        });
    }
    connect(panel, &QQuickPopup::closed, this, [this] { keepFieldFocus(false); });
    QQuickDialog* question = parts ? parts->overwriteConfirmationDialog() : nullptr;
    if (m_question && m_question->popupItem())
        m_question->popupItem()->removeEventFilter(this);
    m_question = question;
    if (question && question->popupItem())
        question->popupItem()->installEventFilter(this);
}

bool SaveDialogNameField::eventFilter(QObject* watched, QEvent* event)
{
    if (m_activating && watched == m_activating
        && ((event->type() == QEvent::Expose && m_activating->isExposed()) || event->type() == QEvent::Hide)) {
        QWindow* window = m_activating;
        activateOnceShown(event->type() == QEvent::Expose ? window : nullptr);
        return false;
    }
    if (m_keepingFocus && watched->isWindowType()) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            keepFieldFocus(false);
            break;
        default:
            break;
        }
    }
    if (event->type() != QEvent::KeyPress || !m_question || watched != m_question->popupItem())
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    auto* buttons = qobject_cast<QQuickDialogButtonBox*>(m_question->footer());
    if (!buttons)
        return false;
    QQuickAbstractButton* yes = buttons->standardButton(QPlatformDialogHelper::Yes);
    QQuickAbstractButton* no = buttons->standardButton(QPlatformDialogHelper::No);
    QQuickAbstractButton* answer = no && no->hasActiveFocus() ? no : yes;
    if (!answer || !answer->isEnabled())
        return false;
    answer->click();
    return true;
}

void SaveDialogNameField::takeTypedName()
{
    if (!m_panel || !m_field || m_field->text().isEmpty())
        return;
    const QString folder = m_panel->currentFolder().toLocalFile();
    if (folder.isEmpty())
        return;
    m_panel->setSelectedFile(QUrl::fromLocalFile(QDir(folder).filePath(m_field->text())));
}

void SaveDialogNameField::saveFromField()
{
    if (!m_panel || !m_field || !m_panel->isVisible() || m_field->text().isEmpty())
        return;
    QQuickFileDialogImplAttached* parts = partsOf(m_panel);
    QQuickDialogButtonBox* buttons = parts ? parts->buttonBox() : nullptr;
    QQuickAbstractButton* save = buttons ? buttons->standardButton(QPlatformDialogHelper::Open) : nullptr;
    if (save && save->isEnabled())
        save->click();
}
