// The Quillora executable as a user meets it, at 1920x1080 and 3840x2160 on a display with a tray
// host: from launch to an idle event loop, to its icon drawn in the tray, and to the process
// idle (the start of the first second in which it spends no more than one clock tick of CPU);
// and from the screen-capture hotkey press (sent through XTest by xdotool) to the capture saved
// as a document, beside scrot saving the same screen to a PNG in the same run. Every resolution
// gets its own Xvfb, tray host, settings and save folder.
#include "bench/support/AppBenchEnvironment.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <cstdio>

namespace {

constexpr int kRuns = 5;
constexpr qint64 kQuietMs = 1000;
constexpr double kTrayGoalMs = 400;
// The tray host's one slot, where the icon is drawn.
const QRect kTraySlot(0, 0, 24, 24);

QProcessEnvironment environmentFor(const QString& root, const QString& display)
{
    QProcessEnvironment env = appEnvironmentFor(root, display);
    env.remove(QStringLiteral("QUILLORA_LOG_LEVEL"));
    return env;
}

struct StartFigures
{
    std::optional<double> eventLoop;
    std::optional<double> tray;
    std::optional<double> idle;
    double cpuMs = 0;
};

// One launch: the log, the tray slot and the process's CPU read every few milliseconds until
// the icon is in the tray and a quiet second has passed.
StartFigures measureStart(const QProcessEnvironment& env, const QString& binary)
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
        if (!figures.eventLoop && log.contains("Event loop running"))
            figures.eventLoop = now;
        if (!figures.tray && slot() != emptySlot)
            figures.tray = now;
        const qint64 ticks = cpuTicks(app.processId());
        if (ticks < 0)
            break;
        samples.append({now, ticks});
        if (!figures.eventLoop || !figures.tray)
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

int runChild(int argc, char** argv)
{
    QGuiApplication core(argc, argv);
    const QRect screenRect = QGuiApplication::primaryScreen()->geometry();
    const QByteArray size = QStringLiteral("%1x%2").arg(screenRect.width()).arg(screenRect.height()).toLatin1();
    QTemporaryDir root;
    const QProcessEnvironment env = environmentFor(root.path(), QString::fromLocal8Bit(qgetenv("DISPLAY")));
    const QString binary = QStringLiteral(QUILLORA_BINARY_DIR "/bin/Quillora");

    QList<double> eventLoopTimes, trayTimes, idleTimes, cpuTimes;
    for (int run = 0; run < kRuns; ++run) {
        const StartFigures figures = measureStart(env, binary);
        if (figures.eventLoop)
            eventLoopTimes << *figures.eventLoop;
        if (figures.tray)
            trayTimes << *figures.tray;
        if (figures.idle) {
            idleTimes << *figures.idle;
            cpuTimes << figures.cpuMs;
        }
    }

    QList<double> captureTimes;
    {
        QProcess app;
        QElapsedTimer timer;
        startApp(app, timer, env, binary);
        QByteArray log;
        waitForLog(app, log, "Event loop running", timer, 0);
        for (int run = 0; run < kRuns; ++run) {
            const qsizetype from = log.size();
            pressScreenCaptureHotkey(env);
            QElapsedTimer press;
            press.start();
            if (const auto ms = waitForLog(app, log, "[Main] Document saved:", press, from))
                captureTimes << double(*ms);
            // Let the next press find no capture under way (the editor keeps each one open).
            QThread::msleep(500);
            app.waitForReadyRead(1);
            log += app.readAll();
        }
        app.terminate();
        app.waitForFinished(30000);
    }

    QList<double> scrotTimes;
    for (int run = 0; run < kRuns; ++run) {
        QProcess scrot;
        scrot.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        scrot.start(QStringLiteral("scrot"), {QStringLiteral("-o"), root.filePath(QStringLiteral("scrot.png"))});
        scrot.waitForFinished(30000);
        if (scrot.exitCode() == 0)
            scrotTimes << double(timer.elapsed());
    }

    std::printf("%s  start to idle event loop: %s\n", size.constData(), qPrintable(figureLine(eventLoopTimes)));
    std::printf("%s  start to the icon drawn in the tray (idle event loop, tray ready): %s   | goal <= %.0f ms: %.2fx of it\n",
                size.constData(), qPrintable(figureLine(trayTimes)), kTrayGoalMs, median(trayTimes) / kTrayGoalMs);
    std::printf("%s  start to idle (tray ready, then a second of at most one CPU tick): %s, %.0f ms of CPU spent"
                " (the start-up splash alone shows for 4 s)\n",
                size.constData(), qPrintable(figureLine(idleTimes)), median(cpuTimes));
    std::printf("%s  hotkey press to document saved: %s\n", size.constData(), qPrintable(figureLine(captureTimes)));
    std::printf("%s  reference: scrot saving the same screen: %s\n", size.constData(), qPrintable(figureLine(scrotTimes)));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    int status = 0;
    for (const QString& size : {QStringLiteral("1920x1080"), QStringLiteral("3840x2160")})
        status |= runSelfOnBenchDisplay(QCoreApplication::applicationFilePath(), size, true);
    return status;
}
