// The Quillora executable as a user meets it: the time from launch to an idle event loop, and
// from the screen-capture hotkey press (sent through XTest by xdotool) to the capture saved as
// a document, at 1920x1080 and 3840x2160, each beside scrot saving the same screen to a PNG in
// the same run. Every resolution gets its own Xvfb, settings and save folder.
#include "bench/support/AppBenchEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRuns = 5;

QProcessEnvironment environmentFor(const QString& root, const QString& display)
{
    QProcessEnvironment env = appEnvironmentFor(root, display);
    env.remove(QStringLiteral("QUILLORA_LOG_LEVEL"));
    return env;
}

void benchResolution(const QString& size)
{
    BenchDisplay display;
    if (!startBenchDisplay(display, size)) {
        std::printf("%s: Xvfb did not start\n", qPrintable(size));
        return;
    }
    QTemporaryDir root;
    const QProcessEnvironment env = environmentFor(root.path(), display.name);
    const QString binary = QStringLiteral(QUILLORA_BINARY_DIR "/bin/Quillora");

    QList<double> startTimes;
    for (int run = 0; run < kRuns; ++run) {
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer timer;
        timer.start();
        app.start(binary, {});
        QByteArray log;
        if (const auto ms = waitForLog(app, log, "Event loop running", timer, 0))
            startTimes << double(*ms);
        app.terminate();
        app.waitForFinished(30000);
    }

    QList<double> captureTimes;
    {
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer timer;
        timer.start();
        app.start(binary, {});
        QByteArray log;
        waitForLog(app, log, "Event loop running", timer, 0);
        for (int run = 0; run < kRuns; ++run) {
            const qsizetype from = log.size();
            pressScreenCaptureHotkey(env);
            QElapsedTimer press;
            press.start();
            if (const auto ms = waitForLog(app, log, "[Main] Document saved:", press, from))
                captureTimes << double(*ms);
            waitForLog(app, log, "Auto-closing saved document", press, from);
            // Let the next press find no capture under way.
            QThread::msleep(200);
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

    std::printf("%s  start to idle event loop: median %.0f ms (%lld runs)\n", qPrintable(size), median(startTimes),
                qlonglong(startTimes.size()));
    std::printf("%s  hotkey press to document saved: median %.0f ms (%lld captures)\n", qPrintable(size),
                median(captureTimes), qlonglong(captureTimes.size()));
    std::printf("%s  reference: scrot saving the same screen: median %.0f ms (%lld runs)\n", qPrintable(size),
                median(scrotTimes), qlonglong(scrotTimes.size()));
    std::fflush(stdout);
    display.server.terminate();
    display.server.waitForFinished(5000);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    benchResolution(QStringLiteral("1920x1080"));
    benchResolution(QStringLiteral("3840x2160"));
    return 0;
}
