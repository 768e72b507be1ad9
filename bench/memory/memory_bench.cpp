// The Quillora executable's resident memory at 3840x2160: idle after start, and idle again after
// 20 screen captures (hotkey press through xdotool, each previewed, saved and closed),
// beside the idle figure of the same process, which is the reference the captures are held to.
#include "bench/support/AppBenchEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

constexpr int kCaptures = 20;
constexpr int kSettleMs = 3000;

// VmRSS of a process, in MiB.
double residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Lets the application settle for a while, reading its log meanwhile.
void settle(QProcess& app, QByteArray& log)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kSettleMs) {
        app.waitForReadyRead(50);
        log += app.readAll();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication core(argc, argv);
    const QString size = QStringLiteral("3840x2160");
    BenchDisplay display;
    if (!startBenchDisplay(display, size)) {
        std::printf("%s: Xvfb did not start\n", qPrintable(size));
        return 1;
    }
    QTemporaryDir root;
    QProcessEnvironment env = appEnvironmentFor(root.path(), display.name);
    env.remove(QStringLiteral("QUILLORA_LOG_LEVEL"));
    // After-capture "preview": the editor would keep each capture open; a previewed capture is
    // closed once it is saved.
    QFile settings(root.filePath(QStringLiteral("config/bramblecove/quillora.conf")));
    if (settings.open(QIODevice::ReadWrite)) {
        const QByteArray text = settings.readAll().replace("afterCaptureMode=edit", "afterCaptureMode=preview");
        settings.resize(0);
        settings.seek(0);
        settings.write(text);
        settings.close();
    }

    QProcess app;
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer started;
    started.start();
    // Another build of the executable may be named to compare with.
    const QStringList arguments = QCoreApplication::arguments();
    app.start(arguments.size() > 1 ? arguments.at(1) : QStringLiteral(QUILLORA_BINARY_DIR "/bin/Quillora"), {});
    QByteArray log;
    if (!waitForLog(app, log, "Event loop running", started, 0)) {
        std::printf("Quillora never reached its event loop; no figures\n");
        return 1;
    }
    settle(app, log);
    const double idle = residentMiB(app.processId());

    int captured = 0;
    for (int run = 0; run < kCaptures; ++run) {
        const qsizetype from = log.size();
        pressScreenCaptureHotkey(env);
        QElapsedTimer press;
        press.start();
        if (waitForLog(app, log, "[Main] Document saved:", press, from))
            ++captured;
        waitForLog(app, log, "Auto-closing saved document", press, from);
        QThread::msleep(200); // the next press finds no capture under way
    }
    settle(app, log);
    const double after = residentMiB(app.processId());

    std::printf("%s  resident memory idle after start: %.0f MiB\n", qPrintable(size), idle);
    std::printf("%s  resident memory idle after %d captures: %.0f MiB, %.0f MiB above idle"
                "   | reference: the same process idle, %.0f MiB (%.2fx)\n",
                qPrintable(size), captured, after, after - idle, idle, idle > 0 ? after / idle : 0.0);
    std::fflush(stdout);
    app.terminate();
    app.waitForFinished(30000);
    display.server.terminate();
    display.server.waitForFinished(5000);
    return captured == kCaptures ? 0 : 1;
}
