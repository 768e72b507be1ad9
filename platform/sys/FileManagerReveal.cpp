/*
 * Sends the file manager an asynchronous D-Bus request to select an item, and opens the containing
 * folder if the bus is not connected or the reply is an error. Opening a folder itself goes
 * through openWithDesktop(), which reports failure to the caller.
 */
#include "platform/sys/FileManagerReveal.h"

#include "core/Logger.h"
#include "platform/sys/DesktopOpener.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace sys {

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kObjectPath = QStringLiteral("/org/freedesktop/FileManager1");

void fallBack(const QString& filePath, const QString& reason)
{
    LOG_INFO("FileManagerReveal",
             QStringLiteral("No file manager showed the item (%1), opening its folder").arg(reason));
    FileManagerReveal::openContainingFolder(filePath);
}

} // namespace

void FileManagerReveal::openContainingFolder(const QString& filePath)
{
    // absolutePath() drops the last component: "/data/a/b.png" opens "/data/a".
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
}

void FileManagerReveal::openFolder(const QString& folderPath, QObject* context,
                                   std::function<void(bool noFileManager)> failed)
{
    openWithDesktop(QFileInfo(folderPath).absoluteFilePath(), context, std::move(failed));
}

void FileManagerReveal::showItem(const QString& filePath)
{
    if (filePath.isEmpty())
        return;
    // Resolved now, because the fallback may run later, when a relative path could mean another
    // place.
    const QString absolute = QFileInfo(filePath).absoluteFilePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        fallBack(absolute, QStringLiteral("no session bus"));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObjectPath, kService, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)} << QString();
    // Owned by the application, as no caller keeps it; it deletes itself once the reply or error
    // arrives.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [absolute](QDBusPendingCallWatcher* self) {
        self->deleteLater();
        const QDBusPendingReply<> reply = *self;
        if (reply.isError())
            fallBack(absolute, reply.error().name());
    });
}

} // namespace sys
