#include "app/QuitSignals.h"

#include "core/Logger.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

int s_signalPipe[2] = {-1, -1};
std::function<void()> s_onSignal;
volatile sig_atomic_t s_quitBoundSeconds = int(kQuitBound.count());
volatile sig_atomic_t s_boundArmed = 0;

void onQuitBoundPassed(int)
{
    static const char message[] = "Quillora did not quit within its bound after the signal to end; ending now\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof(message) - 1);
    ::_exit(128 + SIGTERM);
}

// What the handler hands the event loop: the signal and the process that sent it.
struct ReceivedSignal
{
    int signal = 0;
    pid_t sender = 0;
};

void onTerminationSignal(int signal, siginfo_t* info, void*)
{
    const ReceivedSignal received{signal, info ? info->si_pid : 0};
    // Only async-signal-safe work here: the event loop does the rest. Should the event loop not
    // get to it (a thread stuck in its work), the alarm ends the process once the bound passes.
    [[maybe_unused]] const ssize_t written = ::write(s_signalPipe[0], &received, sizeof received);
    if (!s_boundArmed) {
        s_boundArmed = 1;
        ::alarm(unsigned(s_quitBoundSeconds));
    }
}

bool s_loopRunning = false;
bool s_signalWaitsForTheLoop = false;

// Quits as the handler says. Before the event loop runs (a signal taken while the start-up
// still works), a quit would be lost: it waits for the loop.
void actOnSignal()
{
    if (!s_loopRunning) {
        s_signalWaitsForTheLoop = true;
        return;
    }
    if (s_onSignal)
        s_onSignal();
    else
        QCoreApplication::quit();
}

// The sender as a log line names it: its process number and, while it runs, its program.
QString senderName(pid_t sender)
{
    if (sender <= 0)
        return QStringLiteral("the system");
    QFile comm(QStringLiteral("/proc/%1/comm").arg(sender));
    const QString program = comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
    return program.isEmpty() ? QStringLiteral("process %1").arg(sender)
                             : QStringLiteral("process %1 (%2)").arg(sender).arg(program);
}

} // namespace

void installQuitOnTerminationSignals(std::function<void()> onSignal, std::chrono::seconds bound)
{
    s_onSignal = std::move(onSignal);
    s_quitBoundSeconds = int(bound.count());
    if (s_signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(s_signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        ReceivedSignal received;
        if (::read(s_signalPipe[1], &received, sizeof received) == ssize_t(sizeof received))
            LOG_INFO("Main", QStringLiteral("Signal %1 received from %2, quitting")
                                 .arg(received.signal)
                                 .arg(senderName(received.sender)));
        actOnSignal();
    });
    struct sigaction action{};
    action.sa_sigaction = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    struct sigaction bounded{};
    bounded.sa_handler = onQuitBoundPassed;
    sigemptyset(&bounded.sa_mask);
    sigaction(SIGALRM, &bounded, nullptr);
}

void noteEventLoopRunning()
{
    s_loopRunning = true;
    if (std::exchange(s_signalWaitsForTheLoop, false))
        actOnSignal();
}
