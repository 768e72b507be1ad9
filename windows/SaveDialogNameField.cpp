#include "SaveDialogNameField.h"

#include "core/Logger.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>
#include <QtQml/qqml.h>

namespace {

// The class names of Qt's Qt Quick file panel and its button box, whose attached properties
// hold the panel's parts and each button's role.
constexpr const char* kPanelClass = "QQuickFileDialogImpl";
constexpr const char* kButtonBoxClass = "QQuickDialogButtonBox";

const QMetaObject* classOf(const QObject* object, const char* className)
{
    for (const QMetaObject* meta = object ? object->metaObject() : nullptr; meta; meta = meta->superClass()) {
        if (qstrcmp(meta->className(), className) == 0)
            return meta;
    }
    return nullptr;
}

// The attached object of type `attacher` (a class with attached properties) on `object`, when
// the object's QML has made it.
QObject* attachedTo(QObject* object, const QMetaObject* attacher)
{
    return object && attacher
               ? qmlAttachedPropertiesObject(object, qmlAttachedPropertiesFunction(object, attacher), false)
               : nullptr;
}

QObject* objectProperty(const QObject* object, const char* name)
{
    return object ? object->property(name).value<QObject*>() : nullptr;
}

// The button of `box` (a dialog button box) whose role is `role`, or null. The box attaches
// the role to each button (DialogButtonBox.buttonRole).
QQuickItem* buttonWithRole(QObject* box, QDialogButtonBox::ButtonRole role)
{
    const QMetaObject* boxClass = classOf(box, kButtonBoxClass);
    if (!boxClass)
        return nullptr;
    const QQmlListReference buttons(box, "contentChildren");
    for (qsizetype i = 0; i < buttons.count(); ++i) {
        auto* button = qobject_cast<QQuickItem*>(buttons.at(i));
        const QObject* attached = attachedTo(button, boxClass);
        if (attached && attached->property("buttonRole").toInt() == role)
            return button;
    }
    return nullptr;
}

bool click(QQuickItem* button)
{
    return button && button->isEnabled() && QMetaObject::invokeMethod(button, "click", Qt::DirectConnection);
}

} // namespace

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

QObject* SaveDialogNameField::panel() const
{
    // Qt's panel is shown as a popup of the window the dialog belongs to, whose child it is:
    // the visible one there, the one showing the dialog's folder when there are more.
    QWindow* window = qobject_cast<QWindow*>(objectProperty(m_dialog, "parentWindow"));
    for (QObject* up = m_dialog ? m_dialog->parent() : nullptr; up && !window; up = up->parent()) {
        if (auto* item = qobject_cast<QQuickItem*>(up))
            window = item->window();
        else
            window = qobject_cast<QWindow*>(up);
    }
    if (!window)
        return nullptr;
    QObject* shown = nullptr;
    const QList<QObject*> children = window->findChildren<QObject*>(Qt::FindDirectChildrenOnly);
    for (QObject* child : children) {
        if (!child->inherits(kPanelClass) || !child->property("visible").toBool())
            continue;
        if (child->property("currentFolder") == m_dialog->property("currentFolder"))
            return child;
        if (!shown)
            shown = child;
    }
    return shown;
}

QObject* SaveDialogNameField::partsOf(QObject* panel)
{
    return attachedTo(panel, classOf(panel, kPanelClass));
}

QObject* SaveDialogNameField::part(QObject* parts, const char* name)
{
    QObject* found = objectProperty(parts, name);
    if (!found)
        LOG_WARN("SaveDialogNameField", QStringLiteral("The file panel has no %1").arg(QLatin1StringView(name)));
    return found;
}

bool SaveDialogNameField::propose(const QString& name)
{
    QObject* shown = panel();
    if (!shown)
        return false;
    auto* field = qobject_cast<QQuickItem*>(part(partsOf(shown), "fileNameTextField"));
    if (!field)
        return false;
    follow(shown, field);
    field->setProperty("text", name);
    // The panel's own selection, which enables its Save button, is the proposed file.
    takeTypedName();
    const QString base = QFileInfo(name).completeBaseName();
    QMetaObject::invokeMethod(field, "select", Qt::DirectConnection, Q_ARG(int, 0),
                              Q_ARG(int, int(base.isEmpty() ? name.size() : base.size())));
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

void SaveDialogNameField::follow(QObject* panel, QQuickItem* field)
{
    if (m_field == field)
        return;
    if (m_field)
        disconnect(m_field, nullptr, this, nullptr);
    if (m_panel)
        disconnect(m_panel, nullptr, this, nullptr);
    m_panel = panel;
    m_field = field;
    // Connected after the panel's own handler, which has by then taken the text as a URL
    // without its scheme: the name becomes the file of that name in the shown folder.
    connect(field, SIGNAL(editingFinished()), this, SLOT(takeTypedName()));
    // Enter ends the editing too, after `accepted`: the save waits for the name to be taken.
    connect(field, SIGNAL(accepted()), this, SLOT(saveFromField()), Qt::QueuedConnection);
    // The panel's buttons take Space only; Enter in its overwrite question reaches the
    // question's own item unanswered.
    QObject* parts = partsOf(panel);
    // The file list taking the keys while the field keeps them (the panel made visible again)
    // gives them back; the panel closing ends the keeping.
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = qobject_cast<QQuickItem*>(part(parts, "fileDialogListView"));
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
    connect(panel, SIGNAL(closed()), this, SLOT(endKeeping()));
    // The question's own item is its content item's parent, as for every popup.
    if (m_questionItem)
        m_questionItem->removeEventFilter(this);
    m_question = part(parts, "overwriteConfirmationDialog");
    const auto* content = qobject_cast<QQuickItem*>(objectProperty(m_question, "contentItem"));
    m_questionItem = content ? content->parentItem() : nullptr;
    if (m_questionItem)
        m_questionItem->installEventFilter(this);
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
        case QEvent::TouchBegin: keepFieldFocus(false); break;
        default: break;
        }
    }
    if (event->type() != QEvent::KeyPress || !m_questionItem || watched != m_questionItem)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    QObject* buttons = objectProperty(m_question, "footer");
    QQuickItem* yes = buttonWithRole(buttons, QDialogButtonBox::YesRole);
    QQuickItem* no = buttonWithRole(buttons, QDialogButtonBox::NoRole);
    return click(no && no->hasActiveFocus() ? no : yes);
}

void SaveDialogNameField::takeTypedName()
{
    if (!m_panel || !m_field)
        return;
    const QString text = m_field->property("text").toString();
    if (text.isEmpty())
        return;
    const QString folder = m_panel->property("currentFolder").toUrl().toLocalFile();
    if (folder.isEmpty())
        return;
    m_panel->setProperty("selectedFile", QUrl::fromLocalFile(QDir(folder).filePath(text)));
}

void SaveDialogNameField::saveFromField()
{
    if (!m_panel || !m_field || !m_panel->property("visible").toBool()
        || m_field->property("text").toString().isEmpty())
        return;
    // The Save button (the box's accepting one).
    click(buttonWithRole(part(partsOf(m_panel), "buttonBox"), QDialogButtonBox::AcceptRole));
}
