// The Quillora executable's resident memory (Rss, and Pss, its proportional share of what it
// shares with other processes) at 3840x2160: idle after start, beside the flameshot daemon idle
// with its default settings (which check for updates and show a start-up message) and with those
// two off; idle again after 20 screen captures (hotkey press through xdotool, each previewed,
// saved and closed), at once and once the preview folder is dismissed and the process has been
// idle a minute, beside the idle figure of the same process, which the captures are held to, and
// the flameshot daemon after 20 `flameshot full -c`; and the peak
// while the region overlay keeps a 5-second rolling buffer of a changing screen (a busy window
// repaints itself all the while) for 7 seconds, with the frames it buffered a second, beside the
// same idle figure and the 700 MiB goal, without a compositing manager (the overlay selects on a
// still of the screen) and with one (it keeps the live screen); and what stays once that overlay
// is cancelled, beside the idle before it. The idle figures after start and after the captures
// come with what holds them: the process's /proc/PID/smaps_rollup and its resident memory per
// mapped file; the first also beside the flameshot daemon's resident memory idle on the same
// display (a window manager and a tray host run on it).
// Then 20 cycles of capture, open in the editor, close, with the resident memory after each,
// beside the idle figure of that process.
// Another build's executable may be named as the argument. With --idle before it, only the idle
// figure after start (tray alone) and the first capture's press to saved, of both builds started
// three times each in turn.
#include "bench/support/AppBenchEnvironment.h"
#include "bench/support/Backdrop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace {

constexpr int kCaptures = 20;
constexpr int kSettleMs = 3000;
constexpr int kRollingWindowSeconds = 5;
constexpr int kRecordingMs = 7000;
constexpr double kRollingGoalMiB = 700;
// What a cancelled region overlay may leave above the idle before it.
constexpr double kCancelledGoalMiB = 60;
// What 20 captures may leave above the idle after start, once their folder is dismissed and the
// process has been idle a minute.
constexpr double kCapturesGoalMiB = 100;
constexpr int kQuietMs = 60000;
constexpr double kIdleGoalMiB = 120;

double residentMiB(qint64 pid)
{
    return statusMiB(pid, "VmRSS:");
}

// The process's proportional set size: each page it shares counted at its share.
double proportionalMiB(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

struct Memory
{
    double rss = 0;
    double pss = 0;
};

Memory memoryOf(qint64 pid)
{
    return {residentMiB(pid), proportionalMiB(pid)};
}

// Lets the application run for a while, reading its log meanwhile.
void settle(QProcess& app, QByteArray& log, int ms = kSettleMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents();
        app.waitForReadyRead(20);
        log += app.readAll();
    }
}

// What holds a process's resident memory: the totals of /proc/PID/smaps_rollup, then the mapped
// files (and the anonymous memory) holding the most, from /proc/PID/smaps.
void printMappings(qint64 pid, const QByteArray& size, const char* when)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    QStringList totals;
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            const QByteArray key = line.left(qMax<qsizetype>(0, line.indexOf(':')));
            static const QList<QByteArray> shown{"Rss",       "Pss",       "Pss_Anon", "Pss_File",
                                                 "Pss_Shmem", "Anonymous", "Swap"};
            if (shown.contains(key))
                totals << QStringLiteral("%1 %2 MiB")
                              .arg(QString::fromLatin1(key))
                              .arg(line.mid(key.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0, 0, 'f',
                                   1);
        }
    }
    std::printf("%s  %s: smaps_rollup: %s\n", size.constData(), when, qPrintable(totals.join(QStringLiteral(", "))));
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return;
    QMap<QString, double> byMapping;
    QString current;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        if (!line.left(line.indexOf(' ')).endsWith(':')) {
            // A mapping's header: address perms offset dev inode [path].
            const QList<QByteArray> fields = line.simplified().split(' ');
            current = fields.size() > 5 ? QFileInfo(QString::fromLocal8Bit(fields.mid(5).join(' '))).fileName()
                                        : QStringLiteral("[anonymous]");
            if (current.isEmpty())
                current = QString::fromLocal8Bit(fields.mid(5).join(' '));
            continue;
        }
        if (line.startsWith("Rss:"))
            byMapping[current] += line.mid(4).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    QList<std::pair<double, QString>> sorted;
    for (auto it = byMapping.cbegin(); it != byMapping.cend(); ++it)
        sorted.append({it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList top;
    for (qsizetype i = 0; i < qMin<qsizetype>(16, sorted.size()); ++i)
        top << QStringLiteral("%1 %2").arg(sorted.at(i).second).arg(sorted.at(i).first, 0, 'f', 1);
    std::printf("%s  %s: resident MiB per mapping: %s\n", size.constData(), when,
                qPrintable(top.join(QStringLiteral(", "))));
}

// Starts Quillora and waits until its splash has gone, its start has come to rest and it has
// settled; false if the splash never went or the start never rested.
bool startSettled(QProcess& app, QByteArray& log, const QProcessEnvironment& env, const QString& binary)
{
    QElapsedTimer started;
    startApp(app, started, env, binary);
    if (!waitForLog(app, log, "Splash dismissed", started, 0)
        || !waitForLog(app, log, "Returning idle memory", started, 0)
        || !waitForLog(app, log, startRestLine(log), started, 0))
        return false;
    settle(app, log);
    return true;
}

// Capture, edit, close: a process in the after-capture mode "edit" opens each screen capture in
// the editor, which is closed again (Ctrl+W) once the capture is saved; its resident memory after
// each cycle, beside its own idle figure before the first.
bool runEditorCycles(const QByteArray& size, const QString& binary, int cycles)
{
    QTemporaryDir root;
    QProcessEnvironment env = appEnvironmentFor(root.path(), QString::fromLocal8Bit(qgetenv("DISPLAY")), "edit");
    env.insert(QStringLiteral("QUILLORA_LOG_LEVEL"), QStringLiteral("DEBUG"));
    QProcess app;
    QByteArray log;
    if (!startSettled(app, log, env, binary)) {
        std::printf("%s  capture-edit-close: Quillora never dismissed its splash; no figures\n", size.constData());
        return false;
    }
    const double idle = residentMiB(app.processId());
    QStringList figures;
    double last = idle;
    int done = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const qsizetype from = log.size();
        pressScreenCaptureHotkey(env);
        QElapsedTimer press;
        press.start();
        if (!waitForLog(app, log, "Editor drew its first frame", press, from)
            || !waitForLog(app, log, "[Document] Document saved successfully to: ", press, from))
            break;
        settle(app, log, 300);
        xdotool(env, {QStringLiteral("key"), QStringLiteral("ctrl+w")});
        if (!waitForLog(app, log, "Closed document:", press, from))
            break;
        settle(app, log, 2500); // what the closed document freed goes back to the system
        last = residentMiB(app.processId());
        figures << QString::number(last, 'f', 0);
        ++done;
    }
    std::printf("%s  resident memory (MiB) after each capture, edit, close cycle (%d of %d): %s\n", size.constData(),
                done, cycles, qPrintable(figures.join(QStringLiteral(", "))));
    std::printf(
        "%s  resident memory after %d capture-edit-close cycles: %.0f MiB, %.0f MiB above idle"
        "   | reference: the same process idle in edit mode, %.0f MiB (%.2fx; goal: idle + 200 MiB, no growth)\n",
        size.constData(), done, last, last - idle, idle, idle > 0 ? last / idle : 0.0);
    std::fflush(stdout);
    app.terminate();
    app.waitForFinished(30000);
    return done == cycles;
}

constexpr int kIdleStarts = 3;

// Idle after start and the first screen capture, of this build beside another, each started
// kIdleStarts times in turn: the resident and proportional memory once the start has rested and
// the memory given back after the splash's window went, the first capture's hotkey press to its
// document saved, and the resident memory 3 s after it.
int runIdleComparison(const QByteArray& size, const QString& binary, const QString& reference)
{
    struct Launch
    {
        Memory idle;
        qint64 firstCaptureMs = -1;
        double afterCapture = 0;
    };
    QMap<QString, QList<Launch>> launches;
    for (int round = 0; round < kIdleStarts; ++round) {
        for (const QString& build : {reference, binary}) {
            QTemporaryDir root;
            QProcessEnvironment env =
                appEnvironmentFor(root.path(), QString::fromLocal8Bit(qgetenv("DISPLAY")), "preview");
            env.insert(QStringLiteral("QUILLORA_LOG_LEVEL"), QStringLiteral("DEBUG"));
            QProcess app;
            QByteArray log;
            Launch launch;
            QElapsedTimer since;
            since.start();
            if (startSettled(app, log, env, build)
                && waitForLog(app, log, "Returning idle memory", since, log.indexOf("Splash dismissed"))) {
                settle(app, log);
                launch.idle = memoryOf(app.processId());
                const qsizetype from = log.size();
                pressScreenCaptureHotkey(env);
                QElapsedTimer press;
                press.start();
                launch.firstCaptureMs =
                    waitForLog(app, log, "[Document] Document saved successfully to: ", press, from).value_or(-1);
                settle(app, log);
                launch.afterCapture = residentMiB(app.processId());
            } else {
                std::printf("%s  %s, start %d: the start never came to rest; its log ends:\n%s\n", size.constData(),
                            qPrintable(build), round + 1, log.right(2000).constData());
            }
            launches[build].append(launch);
            std::printf("%s  %s, start %d: idle Rss %.0f MiB, Pss %.0f MiB; first capture, press to saved %lld ms;"
                        " Rss 3 s after it %.0f MiB\n",
                        size.constData(), qPrintable(build), round + 1, launch.idle.rss, launch.idle.pss,
                        static_cast<long long>(launch.firstCaptureMs), launch.afterCapture);
            std::fflush(stdout);
            app.terminate();
            app.waitForFinished(30000);
        }
    }
    const auto figures = [&](const QString& build) {
        QList<double> rss, pss, capture;
        for (const Launch& launch : launches.value(build)) {
            rss << launch.idle.rss;
            pss << launch.idle.pss;
            capture << double(launch.firstCaptureMs);
        }
        return std::tuple{median(rss), median(pss), median(capture)};
    };
    const auto [rss, pss, capture] = figures(binary);
    const auto [referenceRss, referencePss, referenceCapture] = figures(reference);
    std::printf(
        "%s  idle after start, tray alone, median of %d starts: Rss %.0f MiB, Pss %.0f MiB; first capture, press"
        " to saved %.0f ms   | reference: %s, Rss %.0f MiB, Pss %.0f MiB, %.0f ms\n",
        size.constData(), kIdleStarts, rss, pss, capture, qPrintable(reference), referenceRss, referencePss,
        referenceCapture);
    std::fflush(stdout);
    return 0;
}

int runChild(int argc, char* argv[])
{
    QGuiApplication core(argc, argv);
    const QRect screenRect = QGuiApplication::primaryScreen()->geometry();
    const QByteArray size = QStringLiteral("%1x%2").arg(screenRect.width()).arg(screenRect.height()).toLatin1();
    QStringList arguments = QCoreApplication::arguments();
    if (arguments.removeAll(QStringLiteral("--idle")) > 0) {
        if (arguments.size() < 3) {
            std::printf("--idle compares with another build: name its executable\n");
            return 1;
        }
        return runIdleComparison(size, benchBinary(QStringLiteral(QUILLORA_BINARY_DIR "/bin/Quillora")),
                                 arguments.at(2));
    }
    Backdrop backdrop(screenRect);
    backdrop.show();
    if (!QTest::qWaitForWindowExposed(&backdrop, 30000)) {
        std::printf("The backdrop was never shown; no figures\n");
        return 1;
    }

    QTemporaryDir root;
    // After-capture "preview": the editor would keep each capture open; a previewed capture is
    // closed once it is saved. The rolling buffer keeps its longest window.
    QProcessEnvironment env =
        appEnvironmentFor(root.path(), QString::fromLocal8Bit(qgetenv("DISPLAY")), "preview",
                          "rollingWindowDuration=" + QByteArray::number(kRollingWindowSeconds) + "\n");
    env.insert(QStringLiteral("QUILLORA_LOG_LEVEL"), QStringLiteral("DEBUG"));

    // Another build of the executable may be named to compare with.
    const QString binary =
        arguments.size() > 2 ? arguments.at(2) : benchBinary(QStringLiteral(QUILLORA_BINARY_DIR "/bin/Quillora"));
    QProcess app;
    QByteArray log;
    if (!startSettled(app, log, env, binary)) {
        std::printf("Quillora never dismissed its splash; no figures\n");
        return 1;
    }
    const Memory idle = memoryOf(app.processId());
    printMappings(app.processId(), size, "idle");

    // The reference: the flameshot daemon on the same display, on a bus of its own, idle with its
    // default settings and with its update check and start-up message off, and with its default
    // settings again after 20 `flameshot full -c`.
    const auto reference = [&](bool quiet, int captures) {
        Memory memory;
        QTemporaryDir config;
        QProcessEnvironment referenceEnv = env;
        if (quiet) {
            QDir(config.path()).mkpath(QStringLiteral("flameshot"));
            QFile ini(config.filePath(QStringLiteral("flameshot/flameshot.ini")));
            if (ini.open(QIODevice::WriteOnly))
                ini.write("[General]\ncheckForUpdates=false\nshowStartupLaunchMessage=false\n");
            referenceEnv.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        }
        QProcess bus;
        if (!startSessionBus(bus, referenceEnv))
            return memory;
        QProcess daemon;
        daemon.setProcessEnvironment(referenceEnv);
        daemon.setStandardOutputFile(QProcess::nullDevice());
        daemon.setStandardErrorFile(QProcess::nullDevice());
        daemon.start(QStringLiteral("flameshot"), {});
        if (daemon.waitForStarted(5000)) {
            settle(app, log);
            for (int run = 0; run < captures; ++run) {
                QProcess copy;
                copy.setProcessEnvironment(referenceEnv);
                copy.setStandardOutputFile(QProcess::nullDevice());
                copy.setStandardErrorFile(QProcess::nullDevice());
                copy.start(QStringLiteral("flameshot"), {QStringLiteral("full"), QStringLiteral("-c")});
                if (!copy.waitForFinished(15000)) {
                    copy.kill();
                    copy.waitForFinished(5000);
                }
            }
            if (captures > 0)
                settle(app, log);
            memory = memoryOf(daemon.processId());
            daemon.terminate();
            if (!daemon.waitForFinished(5000))
                daemon.kill();
        }
        bus.terminate();
        bus.waitForFinished(5000);
        return memory;
    };
    const Memory referenceIdle = reference(false, 0);
    const Memory referenceQuiet = reference(true, 0);
    const Memory referenceCaptures = reference(false, kCaptures);

    int captured = 0;
    for (int run = 0; run < kCaptures; ++run) {
        const qsizetype from = log.size();
        pressScreenCaptureHotkey(env);
        QElapsedTimer press;
        press.start();
        if (waitForLog(app, log, "[Document] Document saved successfully to: ", press, from))
            ++captured;
        waitForLog(app, log, "Auto-closing saved document", press, from);
        settle(app, log, 200); // the next press finds no capture under way
    }
    settle(app, log);
    const Memory after = memoryOf(app.processId());
    printMappings(app.processId(), size, "idle after the captures, their folder shown");
    // The folder dismissed as a user does, with its hotkey, then a minute with nothing asked.
    {
        const qsizetype from = log.size();
        QElapsedTimer press;
        press.start();
        xdotool(env, {QStringLiteral("key"), QStringLiteral("super+shift+l")});
        if (!waitForLog(app, log, "PreviewFolder window scheduled for destruction", press, from))
            std::printf("%s  the preview folder was not dismissed by its hotkey\n", size.constData());
    }
    settle(app, log, kQuietMs);
    const Memory quiet = memoryOf(app.processId());
    printMappings(app.processId(), size, "idle a minute after the captures, their folder dismissed");

    std::printf(
        "%s  memory idle after start: Rss %.0f MiB, Pss %.0f MiB   | reference: the flameshot daemon idle with its"
        " default settings (update check and start-up message on), Rss %.0f MiB, Pss %.0f MiB (%.2fx Rss);"
        " with both off, Rss %.0f MiB, Pss %.0f MiB; goal Rss <= %.0f MiB\n",
        size.constData(), idle.rss, idle.pss, referenceIdle.rss, referenceIdle.pss,
        referenceIdle.rss > 0 ? idle.rss / referenceIdle.rss : 0.0, referenceQuiet.rss, referenceQuiet.pss,
        kIdleGoalMiB);
    std::printf("%s  memory idle after %d captures, their folder shown: Rss %.0f MiB (%.0f above idle), Pss %.0f MiB"
                " (%.0f above idle)\n",
                size.constData(), captured, after.rss, after.rss - idle.rss, after.pss, after.pss - idle.pss);
    std::printf(
        "%s  memory after %d captures, the folder dismissed and %d s idle: Rss %.0f MiB (%.0f above idle), Pss %.0f MiB"
        " (%.0f above idle)   | reference: the flameshot daemon after %d `full -c`, Rss %.0f MiB, Pss %.0f MiB;"
        " goal Rss <= idle + %.0f MiB (%.0f MiB): %s\n",
        size.constData(), captured, kQuietMs / 1000, quiet.rss, quiet.rss - idle.rss, quiet.pss, quiet.pss - idle.pss,
        kCaptures, referenceCaptures.rss, referenceCaptures.pss, kCapturesGoalMiB, idle.rss + kCapturesGoalMiB,
        quiet.rss <= idle.rss + kCapturesGoalMiB ? "met" : "not met");
    std::fflush(stdout);

    // The rolling buffer: the region overlay open on a changing screen. The peak is counted from
    // each start on (writing 5 to clear_refs resets it). Without a compositing manager the overlay
    // selects on a still of the screen and the buffer stops once it shows; with one it keeps the
    // live screen and the buffer runs for the whole recording.
    const auto recordRollingBuffer = [&](const char* how) -> bool {
        backdrop.setBusy(true);
        settle(app, log, 1000);
        const double busyIdle = residentMiB(app.processId());
        QFile clearRefs(QStringLiteral("/proc/%1/clear_refs").arg(app.processId()));
        const bool peakReset = clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
        clearRefs.close();
        const qsizetype from = log.size();
        QElapsedTimer press;
        press.start();
        xdotool(env, {QStringLiteral("key"), QStringLiteral("super+shift+2")});
        const bool recording = waitForLog(app, log, "Started async capture", press, from).has_value();
        double framesResident = 0;
        if (recording) {
            QElapsedTimer recorded;
            recorded.start();
            while (recorded.elapsed() < kRecordingMs) {
                settle(app, log, 100);
                framesResident = qMax(framesResident, residentMiB(app.processId()));
            }
        }
        const double peak = statusMiB(app.processId(), "VmHWM:");
        // The rolling buffer's own rate meanwhile: one log line a buffered frame.
        const double framesPerSecond = log.mid(from).count("Frame captured in") / (kRecordingMs / 1000.0);
        xdotool(env, {QStringLiteral("key"), QStringLiteral("Escape")});
        backdrop.setBusy(false);
        settle(app, log);
        const double afterRecording = residentMiB(app.processId());
        if (!recording) {
            std::printf("%s  %s: the region overlay never started its rolling buffer; no figure\n", size.constData(),
                        how);
            return false;
        }
        std::printf(
            "%s  %s: resident memory with a %d s rolling buffer recorded for %d s: peak %.0f MiB%s (largest sample %.0f MiB), "
            "%.1f frames/s buffered, %.0f MiB once the overlay closed"
            "   | reference: the same process idle, %.0f MiB (%.2fx); goal <= %.0f MiB (%.2fx of it)\n",
            size.constData(), how, kRollingWindowSeconds, kRecordingMs / 1000, peak,
            peakReset ? "" : " (since start: the peak could not be reset)", framesResident, framesPerSecond,
            afterRecording, busyIdle, busyIdle > 0 ? peak / busyIdle : 0.0, kRollingGoalMiB, peak / kRollingGoalMiB);
        std::printf(
            "%s  %s: resident memory idle after the region overlay was cancelled: %.0f MiB, %.0f MiB above the idle before it"
            "   | reference: the same process idle before the overlay, %.0f MiB (%.2fx; goal: idle + %.0f MiB)\n",
            size.constData(), how, afterRecording, afterRecording - busyIdle, busyIdle,
            busyIdle > 0 ? afterRecording / busyIdle : 0.0, kCancelledGoalMiB);
        std::fflush(stdout);
        return true;
    };
    bool recording = recordRollingBuffer("no compositing manager (a still at open)");
    QProcess compositor;
    compositor.setProcessEnvironment(env);
    compositor.setStandardOutputFile(QProcess::nullDevice());
    compositor.setStandardErrorFile(QProcess::nullDevice());
    compositor.start(QStringLiteral("xcompmgr"), {});
    if (compositor.waitForStarted(5000)) {
        settle(app, log, 1000);
        recording = recordRollingBuffer("with a compositing manager (the live screen)") && recording;
        compositor.terminate();
        compositor.waitForFinished(5000);
    } else {
        std::printf("%s  xcompmgr did not start; no figure with a compositing manager\n", size.constData());
        recording = false;
    }
    std::fflush(stdout);
    app.terminate();
    app.waitForFinished(30000);
    const bool cycled = runEditorCycles(size, binary, kCaptures);
    return captured == kCaptures && recording && cycled ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    // The child takes the executable to compare with after its own flag.
    const QStringList arguments = QCoreApplication::arguments();
    return runSelfOnBenchDisplay(QCoreApplication::applicationFilePath(), QStringLiteral("3840x2160"),
                                 BenchDesktop{.tray = true, .windowManager = true}, arguments.mid(1));
}
