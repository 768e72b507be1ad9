#pragma once

// A machine whose every core is busy: one process spinning per core, for as long as the object
// lives (a test holds it only around what must run under load). The processes are killed when it
// goes, and by the kernel when the test itself dies.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>
#include <vector>

#include <csignal>
#include <sys/prctl.h>

class BusyCores
{
public:
    explicit BusyCores(int processes = QThread::idealThreadCount())
    {
        for (int i = 0; i < processes; ++i) {
            auto spinner = std::make_unique<QProcess>();
            spinner->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
            spinner->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            m_spinners.push_back(std::move(spinner));
        }
        for (const auto& spinner : m_spinners)
            spinner->waitForStarted(10000);
    }
    ~BusyCores()
    {
        for (const auto& spinner : m_spinners)
            spinner->kill();
        for (const auto& spinner : m_spinners)
            spinner->waitForFinished(10000);
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

    // How many of the processes run.
    int running() const
    {
        int count = 0;
        for (const auto& spinner : m_spinners)
            count += spinner->state() == QProcess::Running;
        return count;
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_spinners;
};
