#include "platform/sys/FileManagerReveal.h"

#include "core/Logger.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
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
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
}

void FileManagerReveal::openFolder(const QString& folderPath, QObject* context,
                                   std::function<void(bool noFileManager)> failed)
{
    const QString folder = QFileInfo(folderPath).absoluteFilePath();
    // Owned by nothing: it ends with the opener, which may outlive the caller.
    auto* opener = new QProcess;
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({folder});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    const QPointer<QObject> guard(context);
    const auto fail = [guard, failed = std::move(failed)](bool noFileManager) {
        if (guard)
            failed(noFileManager);
    };
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, folder, fail](int exitCode, QProcess::ExitStatus status) {
        opener->deleteLater();
        if (status != QProcess::NormalExit || exitCode == 0)
            return;
        LOG_INFO("FileManagerReveal",
                 QStringLiteral("Nothing on the desktop opened %1 (xdg-open ended with %2)").arg(folder).arg(exitCode));
        // The opener's own code for "no method available": it knows no program for folders.
        constexpr int kNoToolFound = 3;
        fail(exitCode == kNoToolFound);
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, fail](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        opener->deleteLater();
        LOG_INFO("FileManagerReveal", QStringLiteral("xdg-open is not installed: no folder can be opened"));
        fail(true);
    });
    opener->start();
    opener->closeWriteChannel();
}

void FileManagerReveal::showItem(const QString& filePath)
{
    if (filePath.isEmpty())
        return;
    const QString absolute = QFileInfo(filePath).absoluteFilePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        fallBack(absolute, QStringLiteral("no session bus"));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObjectPath, kService, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [absolute](QDBusPendingCallWatcher* self) {
        self->deleteLater();
        const QDBusPendingReply<> reply = *self;
        if (reply.isError())
            fallBack(absolute, reply.error().name());
    });
}

} // namespace sys
