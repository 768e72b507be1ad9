// The region capture as a user meets it, at 1920x1080 on a display with a window manager and a
// compositor: the time from the region hotkey press (XTest, through xdotool) to the capture
// overlay shown, and from the release of the selection drag to the document saved. Beside them,
// measured in the same run on the same display: scrot saving the whole screen and scrot saving
// the same region to a PNG.
#include "bench/support/AppBenchEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr int kRuns = 7;
const QString kSize = QStringLiteral("1920x1080");
// The selection dragged on the overlay, from its top-left corner to its bottom-right one.
const QRect kSelection(400, 300, 600, 400);

// A private display: Xvfb with the extensions the overlay uses, openbox and xcompmgr.
class Display
{
public:
    ~Display()
    {
        for (QProcess* process : {&m_compositor, &m_windowManager, &m_server}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000))
                    process->kill();
            }
        }
    }

    bool start()
    {
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                        kSize + QStringLiteral("x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                        QStringLiteral("-noreset"), QStringLiteral("+extension"), QStringLiteral("Composite"),
                        QStringLiteral("+extension"), QStringLiteral("DAMAGE"), QStringLiteral("+extension"),
                        QStringLiteral("XFIXES"), QStringLiteral("+extension"), QStringLiteral("RANDR")});
        if (!m_server.waitForStarted(5000))
            return false;
        QByteArray number;
        QElapsedTimer timer;
        timer.start();
        while (!number.contains('\n') && timer.elapsed() < 15000) {
            m_server.waitForReadyRead(500);
            number += m_server.readAllStandardOutput();
        }
        if (!number.contains('\n'))
            return false;
        m_name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_name);
        env.remove(QStringLiteral("XAUTHORITY"));
        m_windowManager.setProcessEnvironment(env);
        m_windowManager.setStandardOutputFile(QProcess::nullDevice());
        m_windowManager.setStandardErrorFile(QProcess::nullDevice());
        m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        m_compositor.setProcessEnvironment(env);
        m_compositor.setStandardOutputFile(QProcess::nullDevice());
        m_compositor.setStandardErrorFile(QProcess::nullDevice());
        m_compositor.start(QStringLiteral("xcompmgr"), {});
        if (!m_windowManager.waitForStarted(5000) || !m_compositor.waitForStarted(5000))
            return false;
        // Give both time to take their selections on the screen before the application starts.
        QThread::msleep(500);
        return true;
    }

    QString name() const { return m_name; }

private:
    QProcess m_server;
    QProcess m_windowManager;
    QProcess m_compositor;
    QString m_name;
};

QProcessEnvironment environmentFor(const QString& root, const QString& display)
{
    QProcessEnvironment env = appEnvironmentFor(root, display);
    // The overlay's visibility is logged at debug level.
    env.insert(QStringLiteral("QUILLORA_LOG_LEVEL"), QStringLiteral("DEBUG"));
    return env;
}

// The running application and everything it has logged so far.
class Application
{
public:
    explicit Application(const QProcessEnvironment& env)
    {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(QUILLORA_BINARY_DIR "/bin/Quillora"), {});
    }
    ~Application()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(30000))
            m_process.kill();
    }

    qsizetype mark()
    {
        m_log += m_process.readAll();
        return m_log.size();
    }

    // Waits for a line of the log written after `from` and returns the milliseconds `since` had
    // run when it was read.
    std::optional<qint64> waitFor(const QByteArray& text, const QElapsedTimer& since, qsizetype from, qint64 limit = 30000)
    {
        while (since.elapsed() < limit) {
            if (m_log.indexOf(text, from) >= 0)
                return since.elapsed();
            m_process.waitForReadyRead(2);
            m_log += m_process.readAll();
        }
        return std::nullopt;
    }

    QByteArray tail() const { return m_log.right(2000); }

private:
    QProcess m_process;
    QByteArray m_log;
};

bool xdotool(const QProcessEnvironment& env, const QStringList& arguments)
{
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

bool movePointer(const QProcessEnvironment& env, const QPoint& to)
{
    return xdotool(env, {QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
}

QList<double> scrotTimes(const QProcessEnvironment& env, const QString& target, const QStringList& extra)
{
    QList<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QProcess scrot;
        scrot.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        scrot.start(QStringLiteral("scrot"), extra + QStringList{QStringLiteral("-o"), target});
        if (scrot.waitForFinished(30000) && scrot.exitCode() == 0)
            times << double(timer.elapsed());
    }
    return times;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Display display;
    if (!display.start()) {
        std::printf("%s: the display (Xvfb, openbox, xcompmgr) did not start\n", qPrintable(kSize));
        return 1;
    }
    QTemporaryDir root;
    const QProcessEnvironment env = environmentFor(root.path(), display.name());

    QList<double> overlayTimes;
    QList<double> saveTimes;
    {
        Application quillora(env);
        QElapsedTimer started;
        started.start();
        if (!quillora.waitFor("Event loop running", started, 0)) {
            std::printf("Quillora did not start:\n%s\n", quillora.tail().constData());
            return 1;
        }
        QThread::msleep(500);
        for (int run = 0; run < kRuns; ++run) {
            const qsizetype from = quillora.mark();
            // The clock starts as xdotool is launched: the hotkey fires on the key press, which
            // can land before xdotool has exited.
            QElapsedTimer press;
            press.start();
            xdotool(env, {QStringLiteral("keydown"), QStringLiteral("super+shift+2")});
            const auto shown = quillora.waitFor("Window visibility changed: true", press, from, 10000);
            if (!shown) {
                std::printf("run %d: the overlay did not show:\n%s\n", run + 1, quillora.tail().constData());
                break;
            }
            overlayTimes << double(*shown);
            xdotool(env, {QStringLiteral("keyup"), QStringLiteral("super+shift+2")});
            // Let the overlay take the pointer before the drag, as a hand would.
            quillora.waitFor("Started async capture", press, from, 10000);
            QThread::msleep(600);

            movePointer(env, kSelection.topLeft());
            xdotool(env, {QStringLiteral("mousedown"), QStringLiteral("1")});
            movePointer(env, kSelection.center());
            movePointer(env, kSelection.topLeft() + QPoint(kSelection.width(), kSelection.height()));
            QThread::msleep(100);
            const qsizetype beforeRelease = quillora.mark();
            QElapsedTimer release;
            release.start();
            xdotool(env, {QStringLiteral("mouseup"), QStringLiteral("1")});
            const auto saved = quillora.waitFor("[Main] Document saved:", release, beforeRelease);
            if (!saved) {
                std::printf("run %d: no document saved:\n%s\n", run + 1, quillora.tail().constData());
                break;
            }
            saveTimes << double(*saved);
            quillora.waitFor("Auto-closing saved document", release, beforeRelease);
            // Let the next press find no capture under way.
            QThread::msleep(500);
        }
    }

    // What launching xdotool alone costs: it is inside both figures above.
    QList<double> xdotoolTimes;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (xdotool(env, {QStringLiteral("getmouselocation")}))
            xdotoolTimes << double(timer.elapsed());
    }

    const QString png = root.filePath(QStringLiteral("scrot.png"));
    const QList<double> screenTimes = scrotTimes(env, png, {});
    const QString area = QStringLiteral("%1,%2,%3,%4")
                             .arg(kSelection.x())
                             .arg(kSelection.y())
                             .arg(kSelection.width())
                             .arg(kSelection.height());
    const QList<double> regionTimes = scrotTimes(env, png, {QStringLiteral("-a"), area});

    const QString selection = QStringLiteral("%1x%2").arg(kSelection.width()).arg(kSelection.height());
    std::printf("%s  region hotkey press to capture overlay shown: median %.0f ms (%lld runs)\n", qPrintable(kSize),
                median(overlayTimes), qlonglong(overlayTimes.size()));
    std::printf("%s  selection released (%s) to document saved: median %.0f ms (%lld runs)\n", qPrintable(kSize),
                qPrintable(selection), median(saveTimes), qlonglong(saveTimes.size()));
    std::printf("%s  (both include launching xdotool, which alone takes a median %.0f ms)\n", qPrintable(kSize),
                median(xdotoolTimes));
    std::printf("%s  reference: scrot saving the whole screen: median %.0f ms (%lld runs)\n", qPrintable(kSize),
                median(screenTimes), qlonglong(screenTimes.size()));
    std::printf("%s  reference: scrot saving the same %s region: median %.0f ms (%lld runs)\n", qPrintable(kSize),
                qPrintable(selection), median(regionTimes), qlonglong(regionTimes.size()));
    std::fflush(stdout);
    return overlayTimes.size() == kRuns && saveTimes.size() == kRuns ? 0 : 1;
}
