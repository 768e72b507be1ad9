#include "platform/sys/DesktopOpener.h"

#include "core/Logger.h"

#include <QPointer>
#include <QProcess>

namespace sys {

void openWithDesktop(const QString& target, QObject* context, std::function<void(bool nothingOpensIt)> failed)
{
    // Owned by nothing: it ends with the opener, which may outlive the caller.
    auto* opener = new QProcess;
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({target});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    const QPointer<QObject> guard(context);
    const auto fail = [guard, failed = std::move(failed)](bool nothingOpensIt) {
        if (guard)
            failed(nothingOpensIt);
    };
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, target, fail](int exitCode, QProcess::ExitStatus status) {
        opener->deleteLater();
        if (status != QProcess::NormalExit || exitCode == 0)
            return;
        LOG_INFO("DesktopOpener",
                 QStringLiteral("Nothing on the desktop opened %1 (xdg-open ended with %2)").arg(target).arg(exitCode));
        // The opener's own code for "no method available": it knows no program for the target.
        constexpr int kNoToolFound = 3;
        fail(exitCode == kNoToolFound);
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, fail](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        opener->deleteLater();
        LOG_INFO("DesktopOpener", QStringLiteral("xdg-open is not installed: nothing can be opened"));
        fail(true);
    });
    opener->start();
    opener->closeWriteChannel();
}

} // namespace sys
