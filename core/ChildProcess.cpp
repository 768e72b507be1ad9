#include "core/ChildProcess.h"

#include <QProcess>

namespace {

// How long a killed child may take to be gone: a busy machine schedules a low-priority process
// late.
constexpr int kKilledWaitMs = 30000;

} // namespace

void endChildProcess(QProcess* process, int graceMs)
{
    if (process->state() == QProcess::NotRunning)
        return;
    process->closeWriteChannel();
    if (graceMs > 0 && process->waitForFinished(graceMs))
        return;
    process->kill();
    process->waitForFinished(kKilledWaitMs);
}
