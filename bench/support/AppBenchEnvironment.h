#pragma once

// What the benchmarks that start the real Quillora binary share: a private set of folders and
// settings for the application, a private display to run it on, and the median of repeated
// measurements.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// The Quillora executable a benchmark starts: QUILLORA_BENCH_BINARY names another build's to
// measure it the same way; otherwise the one built beside the benchmark.
inline QString benchBinary(const QString& built)
{
    const QString other = qEnvironmentVariable("QUILLORA_BENCH_BINARY");
    return other.isEmpty() ? built : other;
}

// The screen sizes a benchmark runs at: QUILLORA_BENCH_SIZES ("1920x1080,3840x2160") narrows
// them; otherwise 1920x1080 and 3840x2160.
inline QStringList benchSizes()
{
    const QStringList asked = qEnvironmentVariable("QUILLORA_BENCH_SIZES").split(QLatin1Char(','), Qt::SkipEmptyParts);
    return asked.isEmpty() ? QStringList{QStringLiteral("1920x1080"), QStringLiteral("3840x2160")} : asked;
}

// The environment for a Quillora process whose home, XDG folders and saves all live under root,
// on the given X display. Legal terms are accepted; after-capture "edit" (the default) starts the
// post-capture work at once (the preview folder's reveal would otherwise hold it for up to 3 s
// while no folder exists); "preview" lands each capture in the preview folder as a card.
// moreCaptureSettings are further lines of the capture settings ("key=value\n").
inline QProcessEnvironment appEnvironmentFor(const QString& root, const QString& display,
                                             const QByteArray& afterCaptureMode = "edit",
                                             const QByteArray& moreCaptureSettings = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* folder : {"home", "config/bramblecove", "data", "cache", "runtime", "saves"})
        QDir().mkpath(root + QLatin1Char('/') + QLatin1String(folder));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("TMPDIR"), root);
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("XAUTHORITY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QFile settings(root + QStringLiteral("/config/bramblecove/quillora.conf"));
    if (settings.open(QIODevice::WriteOnly))
        QTextStream(&settings) << "[legal]\naccepted=true\n[onboarding]\ndontShowAgain=true\n"
                                  "[capture]\nafterCaptureMode="
                               << afterCaptureMode << "\n"
                               << moreCaptureSettings << "saveDirectory=" << root << "/saves\n";
    return env;
}

// The CPU a process has spent, user and system, in clock ticks (all its threads).
inline qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
}

// A line of /proc/PID/status ("VmRSS:", "VmHWM:"), in MiB.
inline double statusMiB(qint64 pid, const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// A message handler that prints only the benchmark's critical messages, so that its figures
// stand alone.
inline void printOnlyCriticalMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type >= QtCriticalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// A tray host on the display of `environment`, holding one 24-pixel slot at the screen's
// top-left corner.
inline void startBenchTray(QProcess& tray, const QProcessEnvironment& environment)
{
    tray.setProcessEnvironment(environment);
    tray.setStandardOutputFile(QProcess::nullDevice());
    tray.setStandardErrorFile(QProcess::nullDevice());
    tray.start(QStringLiteral("stalonetray"),
               {QStringLiteral("--geometry"), QStringLiteral("1x1+0+0"), QStringLiteral("--icon-size"),
                QStringLiteral("24"), QStringLiteral("--no-shrink"), QStringLiteral("--skip-taskbar")});
    tray.waitForStarted(5000);
}

// A private Xvfb and the display name it answers on.
struct BenchDisplay
{
    QProcess server;
    QString name;
};

// Whether X display `number` is taken: its lock file, its socket in the file system, or its
// socket in the abstract namespace (which a server started in another mount namespace, or one
// whose lock file was removed, still listens on).
inline bool benchDisplayTaken(int number)
{
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
    if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) || QFile::exists(socket))
        return true;
    QFile sockets(QStringLiteral("/proc/net/unix"));
    if (!sockets.open(QIODevice::ReadOnly))
        return false;
    const QByteArray abstract = " @" + socket.toLatin1();
    for (const QByteArray& line : sockets.readAll().split('\n')) {
        if (line.endsWith(abstract))
            return true;
    }
    return false;
}

// A private Xvfb of the given size ("3840x2160") on a display number that nothing else holds:
// Xvfb's own choice (-displayfd alone) takes the lowest number without a lock file, which may be
// one another server still listens on. Numbers from 200 up stay clear of the tests' and a
// desktop's displays; a number taken between the check and the server's start makes that server
// fail, and the next is tried.
inline bool startBenchDisplay(BenchDisplay& display, const QString& size)
{
    for (int number = 200; number < 300; ++number) {
        if (benchDisplayTaken(number))
            continue;
        display.server.start(QStringLiteral("Xvfb"),
                             {QStringLiteral(":%1").arg(number), QStringLiteral("-displayfd"), QStringLiteral("1"),
                              QStringLiteral("-screen"), QStringLiteral("0"), size + QStringLiteral("x24"),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("+extension"),
                              QStringLiteral("Composite")});
        if (!display.server.waitForStarted(5000))
            return false;
        // The server writes its number once it accepts clients, and ends at once when the number
        // is taken.
        QByteArray answer;
        while (!answer.contains('\n') && display.server.state() == QProcess::Running) {
            display.server.waitForReadyRead(500);
            answer += display.server.readAllStandardOutput();
        }
        if (answer.contains('\n')) {
            display.name = QStringLiteral(":") + QString::fromLatin1(answer.trimmed());
            return true;
        }
        display.server.waitForFinished(5000);
    }
    return false;
}

// Starts `binary` with `env`, its two outputs merged, and `started` at its start.
inline void startApp(QProcess& app, QElapsedTimer& started, const QProcessEnvironment& env, const QString& binary)
{
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    started.start();
    app.start(binary, {});
}

// Waits for a line of the application's log (read into log, searched from from) and returns
// the milliseconds since since.
inline std::optional<qint64> waitForLog(QProcess& app, QByteArray& log, const QByteArray& text,
                                        const QElapsedTimer& since, qint64 from)
{
    while (since.elapsed() < 60000) {
        const qsizetype at = log.indexOf(text, from);
        if (at >= 0)
            return since.elapsed();
        app.waitForReadyRead(5);
        log += app.readAll();
    }
    return std::nullopt;
}

// The text a start ends on, once `log` (the debug log so far) shows that the process is done
// with its start: its start-up's memory given back and, in a build that readies the capture
// overlay at start (it loads the graphics driver before any capture), the driver's code too.
inline QByteArray startRestLine(const QByteArray& log)
{
    return log.contains("[GraphicsDriver] Graphics driver loaded") ? QByteArrayLiteral("Graphics driver code released")
                                                                   : QByteArrayLiteral("Returning idle memory");
}

// What stands on a benchmark's private display besides the X server: a tray host holding one
// 24-pixel slot at the screen's top-left corner, a window manager (openbox) and a compositing
// manager (xcompmgr), as on a user's desktop; with any of them, a session bus too.
struct BenchDesktop
{
    bool tray = false;
    bool windowManager = false;
    bool compositor = false;
};

// A helper program on the bench display, its output dropped.
inline void startDesktopProgram(QProcess& process, const QProcessEnvironment& environment, const QString& program,
                                const QStringList& arguments)
{
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    process.waitForStarted(5000);
}

inline void stopDesktopProgram(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
}

// A D-Bus session bus, its address added to `environment`: every desktop session has one (and
// without one, each program's first call on the bus, which Qt makes as its application object is
// made, starts a bus of its own through dbus-launch, which a user's start never pays); reference
// tools that register names on the bus get one of their own.
inline bool startSessionBus(QProcess& bus, QProcessEnvironment& environment)
{
    bus.setProcessEnvironment(environment);
    bus.setStandardErrorFile(QProcess::nullDevice());
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!bus.waitForStarted(5000))
        return false;
    QByteArray address;
    QElapsedTimer timer;
    timer.start();
    while (!address.contains('\n') && timer.elapsed() < 10000) {
        bus.waitForReadyRead(200);
        address += bus.readAllStandardOutput();
    }
    if (!address.contains('\n'))
        return false;
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(address.trimmed()));
    return true;
}

// Runs this benchmark again as `self --child [ARGUMENT...]` on a private Xvfb of the given size
// with what `desktop` asks for (the child is also given "--compositor" when a compositing
// manager runs), so that the child can show windows and read the screen back; returns the
// child's exit code.
inline int runSelfOnBenchDisplay(const QString& self, const QString& size, const BenchDesktop& desktop,
                                 const QStringList& arguments = {})
{
    BenchDisplay display;
    if (!startBenchDisplay(display, size)) {
        std::printf("%s: Xvfb did not start\n", qPrintable(size));
        return 1;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name);
    environment.remove(QStringLiteral("XAUTHORITY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess bus, windowManager, compositor, tray;
    if ((desktop.tray || desktop.windowManager || desktop.compositor) && !startSessionBus(bus, environment))
        std::printf("%s: no session bus (dbus-daemon did not start)\n", qPrintable(size));
    if (desktop.windowManager)
        startDesktopProgram(windowManager, environment, QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (desktop.compositor)
        startDesktopProgram(compositor, environment, QStringLiteral("xcompmgr"), {});
    if (desktop.tray)
        startBenchTray(tray, environment);
    if (desktop.tray || desktop.windowManager || desktop.compositor)
        QThread::msleep(500);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    child.start(self, QStringList{QStringLiteral("--child")}
                          + (desktop.compositor ? QStringList{QStringLiteral("--compositor")} : QStringList())
                          + arguments);
    child.waitForFinished(-1);
    for (QProcess* process : {&tray, &compositor, &windowManager, &bus})
        stopDesktopProgram(*process);
    display.server.terminate();
    display.server.waitForFinished(5000);
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
}

inline int runSelfOnBenchDisplay(const QString& self, const QString& size, bool withTray = false,
                                 const QStringList& arguments = {})
{
    return runSelfOnBenchDisplay(self, size, BenchDesktop{.tray = withTray}, arguments);
}

// Runs this benchmark's child (given `arguments` after its own) at every size of benchSizes() on
// `desktop`, without and then with a compositing manager; returns the children's exit codes or'd
// together.
inline int runSelfOnEveryBenchDesktop(const QString& self, BenchDesktop desktop, const QStringList& arguments = {})
{
    int status = 0;
    for (const QString& size : benchSizes()) {
        for (const bool compositor : {false, true}) {
            desktop.compositor = compositor;
            status |= runSelfOnBenchDisplay(self, size, desktop, arguments);
        }
    }
    return status;
}

// Whether this child runs with a compositing manager (see runSelfOnBenchDisplay).
inline bool benchChildHasCompositor()
{
    return QCoreApplication::arguments().contains(QStringLiteral("--compositor"));
}

inline QString compositorLabel()
{
    return benchChildHasCompositor() ? QStringLiteral("with a compositing manager")
                                     : QStringLiteral("without a compositing manager");
}

// The wall time of `runs` runs of a command that exits 0.
inline QList<double> processTimes(const QProcessEnvironment& env, const QString& program, const QStringList& arguments,
                                  int runs)
{
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            times << double(timer.elapsed());
    }
    return times;
}

// Runs xdotool (XTest) to its end; false when it failed.
inline bool xdotool(const QProcessEnvironment& env, const QStringList& arguments)
{
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

// A capture hotkey (Super+Shift and `key`) pressed through XTest as a hand presses it: the
// modifiers go down as it is made, and the hotkey fires as its last key goes down in press(),
// which is where a figure that starts at the press starts. One xdotool chord presses its keys
// 12 ms apart, about 30 ms from launch to the last key for three, which no hand's press has.
class HotkeyPress
{
public:
    HotkeyPress(const QProcessEnvironment& env, const QString& key)
        : m_env(env)
        , m_key(key)
    {
        xdotool(m_env, {QStringLiteral("keydown"), QStringLiteral("super+shift")});
        m_press.setProcessEnvironment(m_env);
    }
    ~HotkeyPress() { release(); }
    HotkeyPress(const HotkeyPress&) = delete;
    HotkeyPress& operator=(const HotkeyPress&) = delete;

    // Launches the last key's press and returns at once: the hotkey can fire before xdotool has
    // exited.
    void press()
    {
        m_press.start(QStringLiteral("xdotool"),
                      {QStringLiteral("keydown"), QStringLiteral("--delay"), QStringLiteral("0"), m_key});
    }

    // Lets go of every key of the hotkey, once.
    void release()
    {
        if (m_released)
            return;
        m_released = true;
        if (m_press.state() != QProcess::NotRunning)
            m_press.waitForFinished(10000);
        xdotool(m_env, {QStringLiteral("keyup"), m_key, QStringLiteral("super+shift")});
    }

private:
    QProcessEnvironment m_env;
    QString m_key;
    QProcess m_press;
    bool m_released = false;
};

// Presses and lets go of the screen-capture hotkey, as a user does.
inline void pressScreenCaptureHotkey(const QProcessEnvironment& env)
{
    HotkeyPress hotkey(env, QStringLiteral("1"));
    hotkey.press();
}
