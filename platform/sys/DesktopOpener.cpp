#include "platform/sys/DesktopOpener.h"

#include "core/Logger.h"

#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace sys {

namespace {

const QString kOpener = QStringLiteral("xdg-open");
// The opener's own code for "no method available": it knows no program for the target.
constexpr int kNoToolFound = 3;

} // namespace

bool openWithDesktop(const QString& target, QObject* context, std::function<void(bool nothingOpensIt)> failed)
{
    const QPointer<QObject> guard(context);
    const auto fail = [guard, failed = std::move(failed)](bool nothingOpensIt) {
        if (guard && failed)
            failed(nothingOpensIt);
    };
    if (QStandardPaths::findExecutable(kOpener).isEmpty()) {
        LOG_INFO("DesktopOpener", QStringLiteral("%1 is not installed: %2 cannot be opened").arg(kOpener, target));
        fail(true);
        return false;
    }
    // Owned by nothing: it ends with the opener, which may outlive the caller. What the opener
    // and the program it starts print is theirs, not the program's.
    auto* opener = new QProcess;
    opener->setProgram(kOpener);
    opener->setArguments({target});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, target, fail](int exitCode, QProcess::ExitStatus status) {
        opener->deleteLater();
        if (status != QProcess::NormalExit || exitCode == 0)
            return;
        LOG_INFO(
            "DesktopOpener",
            QStringLiteral("Nothing on the desktop opened %1 (%2 ended with %3)").arg(target, kOpener).arg(exitCode));
        fail(exitCode == kNoToolFound);
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, target, fail](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        opener->deleteLater();
        LOG_INFO("DesktopOpener", QStringLiteral("%1 could not be started: %2 cannot be opened").arg(kOpener, target));
        fail(true);
    });
    opener->start();
    opener->closeWriteChannel();
    return true;
}

} // namespace sys
