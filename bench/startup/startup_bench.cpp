// The Quillora executable as a user meets it, at 1920x1080 and 3840x2160 on a desktop (a
// wallpaper, a window manager, a tray host) without and with a compositing manager: from launch
// to an idle event loop, to its icon drawn in the tray, and to the process idle (the start of the
// first second in which it spends no more than one clock tick of CPU), beside the flameshot
// daemon's launch to its icon; and from the screen-capture hotkey press (sent through XTest by
// xdotool) to the capture saved as a document in the default after-capture mode (preview),
// beside scrot saving the same screen to a PNG and `flameshot full -p` in the same run, with how
// long the save waited for the frame's encode, how long that encode took, and the same encode
// made by cwebp. Every resolution and desktop gets its own Xvfb, tray host, settings and save
// folder.
#include "bench/support/AppBenchEnvironment.h"
#include "bench/support/Backdrop.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <unistd.h>

#include <cctype>
#include <cstdio>

namespace {

constexpr int kRuns = 5;
constexpr qint64 kQuietMs = 1000;
constexpr double kTrayGoalMs = 150;
// The hotkey to the document on disk, as a multiple of `flameshot full -p`.
constexpr double kSaveGoalRatio = 1.5;
// The tray host's corner, where its slot is and where it grows when a program shows more than one
// icon: the icon is drawn once anything there changes.
const QRect kTraySlot(0, 0, 72, 72);

QProcessEnvironment environmentFor(const QString& root, const QString& display)
{
    QProcessEnvironment env = appEnvironmentFor(root, display, "preview");
    env.remove(QStringLiteral("QUILLORA_LOG_LEVEL"));
    return env;
}

// The milliseconds a log line gives after `prefix` ("... after 123 ms", "..._ms=123, ..."),
// searched from `from`.
std::optional<double> loggedMs(const QByteArray& log, const QByteArray& prefix, qsizetype from)
{
    const qsizetype at = log.indexOf(prefix, from);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + prefix.size();
    qsizetype end = start;
    while (end < log.size() && (std::isdigit(static_cast<unsigned char>(log.at(end))) || log.at(end) == '.'))
        ++end;
    bool ok = false;
    const double ms = log.mid(start, end - start).toDouble(&ok);
    return ok ? std::optional<double>(ms) : std::nullopt;
}

struct StartFigures
{
    // The process's first log line, written once the application object exists and the
    // process knows it is the only instance: what comes before is loading and linking the
    // libraries and setting up the application object.
    std::optional<double> firstLine;
    std::optional<double> eventLoop;
    std::optional<double> tray;
    std::optional<double> idle;
    double cpuMs = 0;
};

// One launch: the log, the tray slot and the process's CPU read every few milliseconds until
// the icon is in the tray and a quiet second has passed (a program that writes no "Event loop
// running" is timed to its icon and idle only).
StartFigures measureStart(const QProcessEnvironment& env, const QString& binary, bool logsEventLoop = true)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const auto slot = [&] {
        return screen->grabWindow(0, kTraySlot.x(), kTraySlot.y(), kTraySlot.width(), kTraySlot.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage emptySlot = slot();
    const double msPerTick = 1000.0 / double(sysconf(_SC_CLK_TCK));

    StartFigures figures;
    QProcess app;
    QElapsedTimer timer;
    startApp(app, timer, env, binary);
    if (!app.waitForStarted(10000))
        return figures;
    QByteArray log;
    QList<std::pair<double, qint64>> samples;
    while (timer.elapsed() < 30000) {
        app.waitForReadyRead(5);
        log += app.readAll();
        const double now = timer.nsecsElapsed() / 1e6;
        if (!figures.firstLine && log.contains("] Starting "))
            figures.firstLine = now;
        if (!figures.eventLoop && log.contains("Event loop running"))
            figures.eventLoop = now;
        if (!figures.tray && slot() != emptySlot)
            figures.tray = now;
        const qint64 ticks = cpuTicks(app.processId());
        if (ticks < 0)
            break;
        samples.append({now, ticks});
        if ((logsEventLoop && !figures.eventLoop) || !figures.tray)
            continue;
        // Idle from the earliest sample after which at most one tick was spent for a quiet second.
        const qint64 last = samples.last().second;
        qsizetype first = samples.size() - 1;
        while (first > 0 && last - samples.at(first - 1).second <= 1)
            --first;
        if (now - samples.at(first).first >= kQuietMs) {
            figures.idle = samples.at(first).first;
            figures.cpuMs = samples.at(first).second * msPerTick;
            break;
        }
    }
    app.terminate();
    app.waitForFinished(30000);
    return figures;
}

QString figureLine(const QList<double>& values)
{
    return QStringLiteral("median %1 ms (%2 runs)").arg(median(values), 0, 'f', 0).arg(values.size());
}

QString ratioText(double ours, double reference)
{
    return QStringLiteral("%1x").arg(reference > 0 ? ours / reference : 0.0, 0, 'f', 2);
}

int runChild(int argc, char** argv)
{
    QGuiApplication core(argc, argv);
    const QRect screenRect = QGuiApplication::primaryScreen()->geometry();
    const QByteArray size =
        QStringLiteral("%1x%2 %3").arg(screenRect.width()).arg(screenRect.height()).arg(compositorLabel()).toLatin1();
    // The wallpaper, below the tray host and every window.
    Backdrop wallpaper(screenRect);
    wallpaper.show();
    if (!QTest::qWaitForWindowExposed(&wallpaper, 30000)) {
        std::printf("%s  the wallpaper was never shown; no figures\n", size.constData());
        return 1;
    }
    QTest::qWait(300);
    QTemporaryDir root;
    const QProcessEnvironment env = environmentFor(root.path(), QString::fromLocal8Bit(qgetenv("DISPLAY")));
    const QString binary = benchBinary(QStringLiteral(QUILLORA_BINARY_DIR "/bin/Quillora"));
    // The reference tools keep their settings under the same home and talk over a bus of their own.
    QProcessEnvironment referenceEnv = env;
    QProcess bus;
    const bool haveBus = startSessionBus(bus, referenceEnv);
    {
        QDir().mkpath(root.filePath(QStringLiteral("config/flameshot")));
        QFile config(root.filePath(QStringLiteral("config/flameshot/flameshot.ini")));
        if (config.open(QIODevice::WriteOnly))
            config.write("[General]\nshowStartupLaunchMessage=false\nshowHelp=false\nshowDesktopNotification=false\n"
                         "disabledTrayIcon=false\n");
    }

    QList<double> firstLineTimes, eventLoopTimes, trayTimes, idleTimes, cpuTimes;
    for (int run = 0; run < kRuns; ++run) {
        const StartFigures figures = measureStart(env, binary);
        if (figures.firstLine)
            firstLineTimes << *figures.firstLine;
        if (figures.eventLoop)
            eventLoopTimes << *figures.eventLoop;
        if (figures.tray)
            trayTimes << *figures.tray;
        if (figures.idle) {
            idleTimes << *figures.idle;
            cpuTimes << figures.cpuMs;
        }
        QCoreApplication::processEvents();
    }
    QList<double> referenceTrayTimes;
    if (haveBus) {
        for (int run = 0; run < kRuns; ++run) {
            if (const StartFigures figures = measureStart(referenceEnv, QStringLiteral("flameshot"), false);
                figures.tray)
                referenceTrayTimes << *figures.tray;
        }
    }

    QList<double> captureTimes, encodeHolds, encodeTimesInApp;
    {
        // The events a capture records, with the figures of its stored frame, are logged at the
        // debug level.
        QProcessEnvironment captureEnv = env;
        captureEnv.insert(QStringLiteral("QUILLORA_LOG_LEVEL"), QStringLiteral("DEBUG"));
        QProcess app;
        QElapsedTimer timer;
        startApp(app, timer, captureEnv, binary);
        QByteArray log;
        waitForLog(app, log, "Splash dismissed", timer, 0);
        QThread::msleep(500);
        for (int run = 0; run < kRuns; ++run) {
            const qsizetype from = log.size();
            // The clock starts as the hotkey's last key is launched, its modifiers already held.
            HotkeyPress hotkey(env, QStringLiteral("1"));
            QElapsedTimer press;
            press.start();
            hotkey.press();
            hotkey.release();
            if (const auto ms = waitForLog(app, log, "[Document] Document saved successfully to: ", press, from)) {
                captureTimes << double(*ms);
                if (const auto held = loggedMs(log, "Post-capture work released after ", from))
                    encodeHolds << *held;
                // The capture's one frame: the stored frames' event gives its encode and write.
                if (const auto encoded = loggedMs(log, "max_frame_encode_ms=", from))
                    encodeTimesInApp << *encoded;
            }
            // Let the next press find no capture under way and the card settled.
            waitForLog(app, log, "Auto-closing saved document", press, from);
            QThread::msleep(1500);
            app.waitForReadyRead(1);
            log += app.readAll();
        }
        app.terminate();
        app.waitForFinished(30000);
    }

    const QList<double> scrotTimes = processTimes(
        env, QStringLiteral("scrot"), {QStringLiteral("-o"), root.filePath(QStringLiteral("scrot.png"))}, kRuns);
    QDir().mkpath(root.filePath(QStringLiteral("flameshot")));
    const QList<double> flameshotTimes =
        haveBus
            ? processTimes(referenceEnv, QStringLiteral("flameshot"),
                           {QStringLiteral("full"), QStringLiteral("-p"), root.filePath(QStringLiteral("flameshot"))},
                           kRuns)
            : QList<double>();
    // The frame's lossy encode with the settings the document format fixes for its frames
    // (quality 85 by default, method 3, the sharp colour conversion, low memory, two threads),
    // made by cwebp on the same screen (its PNG read included), which converts the colours on
    // one thread where the application converts bands of rows side by side.
    const QList<double> encodeTimes =
        processTimes(env, QStringLiteral("cwebp"),
                     {QStringLiteral("-quiet"), QStringLiteral("-q"), QStringLiteral("85"), QStringLiteral("-m"),
                      QStringLiteral("3"), QStringLiteral("-sharp_yuv"), QStringLiteral("-low_memory"),
                      QStringLiteral("-mt"), QStringLiteral("-exact"), root.filePath(QStringLiteral("scrot.png")),
                      QStringLiteral("-o"), root.filePath(QStringLiteral("frame.webp"))},
                     kRuns);
    bus.terminate();
    bus.waitForFinished(5000);

    std::printf("%s  start to the first log line (libraries loaded, application object made): %s\n", size.constData(),
                qPrintable(figureLine(firstLineTimes)));
    std::printf("%s  start to idle event loop: %s\n", size.constData(), qPrintable(figureLine(eventLoopTimes)));
    std::printf(
        "%s  start to the icon drawn in the tray: %s   | reference: the flameshot daemon's start to its icon, %s: %s"
        " (goal <= %.0f ms: %.2fx of it)\n",
        size.constData(), qPrintable(figureLine(trayTimes)), qPrintable(figureLine(referenceTrayTimes)),
        qPrintable(ratioText(median(trayTimes), median(referenceTrayTimes))), kTrayGoalMs,
        median(trayTimes) / kTrayGoalMs);
    std::printf("%s  start to idle (tray ready, then a second of at most one CPU tick): %s, %.0f ms of CPU spent"
                " (the start-up splash alone shows for 4 s)\n",
                size.constData(), qPrintable(figureLine(idleTimes)), median(cpuTimes));
    std::printf(
        "%s  screen hotkey press to document saved, preview mode: %s   | reference: scrot saving the same screen, %s;"
        " flameshot full -p, %s: %s of flameshot (goal <= %.1fx)\n",
        size.constData(), qPrintable(figureLine(captureTimes)), qPrintable(figureLine(scrotTimes)),
        qPrintable(figureLine(flameshotTimes)), qPrintable(ratioText(median(captureTimes), median(flameshotTimes))),
        kSaveGoalRatio);
    std::printf("%s  of that, the save waited for the frame's encode: %s (the frame's encode and write: %s); the same"
                " encode made by cwebp with the format's frame settings (lossy, quality 85, method 3, sharp colour"
                " conversion on one thread) on the same screen: %s, against the goal's %.0f ms\n",
                size.constData(), qPrintable(figureLine(encodeHolds)), qPrintable(figureLine(encodeTimesInApp)),
                qPrintable(figureLine(encodeTimes)), kSaveGoalRatio * median(flameshotTimes));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    return runSelfOnEveryBenchDesktop(QCoreApplication::applicationFilePath(),
                                      BenchDesktop{.tray = true, .windowManager = true});
}
