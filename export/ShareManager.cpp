/*
 * Checks a share request, builds a popup menu for it and turns what happens to that menu into one
 * of three signals. The request number ties this together: detach() raises it, the menu's lambdas
 * keep the number they were made under, and an outcome whose number is no longer current is
 * dropped. Choosing an entry and dismissing the menu both hide it, so a shared flag tells the two
 * apart.
 */
#include "export/ShareManager.h"

#include "core/Logger.h"
#include "platform/sys/DesktopApplications.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QProcess>
#include <QTimer>
#include <QWindow>

ShareManager::ShareManager(QObject* parent)
    : QObject(parent)
{
    LOG_DEBUG("ShareManager", QStringLiteral("Constructor called"));
}

ShareManager::~ShareManager()
{
    detach();
}

void ShareManager::detach()
{
    // Makes outcomes still pending for the old picker stale, even when the picker itself is
    // already gone.
    ++m_request;
    if (m_picker) {
        QMenu* picker = m_picker;
        m_picker = nullptr;
        // Disconnected before hiding, or this hide would itself be taken for the user closing the
        // picker.
        picker->disconnect(this);
        picker->hide();
        // Deleted later because finish() gets here from inside a signal of one of the picker's own
        // actions.
        picker->deleteLater();
    }
}

void ShareManager::showSharePanel(const QString& filePath, QWindow* window, const QPoint& anchorPoint)
{
    if (filePath.isEmpty()) {
        LOG_ERROR("ShareManager", QStringLiteral("showSharePanel: filePath is empty"));
        emit shareFailed(QStringLiteral("No file to share"));
        return;
    }
    if (!window) {
        LOG_ERROR("ShareManager", QStringLiteral("showSharePanel: window is null"));
        emit shareFailed(QStringLiteral("No window to anchor share panel"));
        return;
    }
    LOG_INFO("ShareManager", QStringLiteral("Showing share panel for: %1 at (%2, %3)")
                                 .arg(filePath)
                                 .arg(anchorPoint.x())
                                 .arg(anchorPoint.y()));
    showPicker(filePath, window, anchorPoint);
}

void ShareManager::showPicker(const QString& filePath, QWindow* window, const QPoint& anchorPoint)
{
    // Runs before the file check, so a request for a missing file still closes the open picker.
    // The number read below is the one raised here: 1 for the first share, 2 for the next.
    detach();
    if (!QFileInfo(filePath).isFile()) {
        LOG_ERROR("ShareManager", QStringLiteral("File does not exist at path"));
        emit shareFailed(QStringLiteral("File does not exist for sharing"));
        return;
    }

    auto* picker = new QMenu;
    picker->setObjectName(QStringLiteral("sharePicker"));
    picker->setAttribute(Qt::WA_DeleteOnClose, false);
    picker->setTitle(tr("Share"));
    const quint64 request = m_request;
    // Whether an entry was chosen: the picker hides before its action fires.
    auto chosen = std::make_shared<bool>(false);

    // Reports at most once per request, since detach() raises the number it compares with. The
    // signal goes out after detach(), so a slot that opens a new share at once does not have its
    // picker torn down here.
    auto finish = [this, request](bool ok, const QString& title, const QString& error) {
        if (request != m_request)
            return;
        detach();
        if (ok) {
            LOG_INFO("ShareManager", QStringLiteral("Share completed via: %1").arg(title));
            emit shareCompleted(title);
        } else {
            LOG_ERROR("ShareManager", QStringLiteral("Share failed: %1").arg(error));
            emit shareFailed(error);
        }
    };

    const QString path = QFileInfo(filePath).absoluteFilePath();
    // Quillora opens its own captures too, but sharing one with it leads nowhere.
    const QString ownEntry = QGuiApplication::desktopFileName() + QStringLiteral(".desktop");
    for (const DesktopApplication& application : DesktopApplications::forFile(path)) {
        if (application.id == ownEntry)
            continue;
        QAction* action = picker->addAction(QIcon::fromTheme(application.icon), application.name);
        connect(action, &QAction::triggered, this, [application, path, chosen, finish] {
            *chosen = true;
            QString error;
            const bool started = DesktopApplications::start(application, path, &error);
            finish(started, application.name, error);
        });
    }
    const QStringList email = DesktopApplications::emailCommand(path);
    if (!email.isEmpty()) {
        if (!picker->actions().isEmpty())
            picker->addSeparator();
        const QString title = tr("Email");
        QAction* action = picker->addAction(QIcon::fromTheme(QStringLiteral("mail-message-new")), title);
        connect(action, &QAction::triggered, this, [email, title, chosen, finish] {
            *chosen = true;
            const bool started = QProcess::startDetached(email.first(), email.mid(1));
            finish(started, title, started ? QString() : QStringLiteral("Could not start the mail composer"));
        });
    }
    // A disabled line keeps the menu from being empty; it cannot be triggered, so closing the menu
    // then ends as cancelled.
    if (picker->actions().isEmpty()) {
        QAction* none = picker->addAction(tr("No application opens this file"));
        none->setEnabled(false);
    }

    connect(picker, &QMenu::aboutToHide, this, [this, request, chosen] {
        // The chosen entry's action fires after the picker hides: look once the event that
        // hid it is handled.
        QTimer::singleShot(0, this, [this, request, chosen] {
            // A stale number means the request was replaced or already reported; a set flag means
            // the entry's own action reports the outcome.
            if (request != m_request || *chosen)
                return;
            LOG_DEBUG("ShareManager", QStringLiteral("Share picker cancelled by user"));
            detach();
            emit shareCancelled();
        });
    });

    m_picker = picker;
    // Asking for the id creates the native window, without which windowHandle() is null. The
    // parent has to be set before the popup is shown.
    picker->winId();
    if (QWindow* handle = picker->windowHandle())
        handle->setTransientParent(window);
    LOG_DEBUG("ShareManager",
              QStringLiteral("Showing picker at screen coords: (%1, %2)").arg(anchorPoint.x()).arg(anchorPoint.y()));
    picker->popup(anchorPoint);
}
