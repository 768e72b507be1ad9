#include "app/QuitSignals.h"

#include "core/Logger.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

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

void onTerminationSignal(int signal)
{
    const char byte = char(signal);
    // Only async-signal-safe work here: the event loop does the rest. Should the event loop not
    // get to it (a thread stuck in its work), the alarm ends the process once the bound passes.
    [[maybe_unused]] const ssize_t written = ::write(s_signalPipe[0], &byte, 1);
    if (!s_boundArmed) {
        s_boundArmed = 1;
        ::alarm(unsigned(s_quitBoundSeconds));
    }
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
        char byte = 0;
        if (::read(s_signalPipe[1], &byte, 1) == 1)
            LOG_INFO("Main", QStringLiteral("Signal %1 received, quitting").arg(int(byte)));
        if (s_onSignal)
            s_onSignal();
        else
            QCoreApplication::quit();
    });
    struct sigaction action{};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    struct sigaction bounded{};
    bounded.sa_handler = onQuitBoundPassed;
    sigemptyset(&bounded.sa_mask);
    sigaction(SIGALRM, &bounded, nullptr);
}
