// The region capture as a user meets it, at 1920x1080 and 3840x2160 on a desktop (a wallpaper and a
// window manager) without and with a compositing manager: the time from the region hotkey press
// (XTest, through xdotool, its modifiers already held) to the overlay's first pixels on the screen (the screen read
// back without pause until it differs both from the desktop before the press and from the bare desktop, which the
// preview card a capture leaves uncovers as it hides at the next one), to the overlay's window shown, and from the
// release of the selection drag to the document saved. The first capture after start is printed apart from the later
// ones, each with its ratio to the reference and the goal, and beside the process's resident memory idle before it
// (what making the overlay ready ahead of the first hotkey may cost at rest), the first press coming once the start has
// rested. Beside them, measured in the same run on the same display: `flameshot gui` launched to its first pixels (it
// dims the screen), scrot saving the whole screen and scrot saving the same region to a PNG.
// `--first OTHER` measures only the first capture after start, of this build beside another build's executable, each
// started kStarts times in turn: the press to the overlay's first pixels and to its window shown, and the longest wait
// for the interface to answer a window manager's ping from the press until a second after the overlay showed, beside
// the 1 s bound.
#include "bench/support/AppBenchEnvironment.h"
#include "bench/support/Backdrop.h"
#include "bench/support/ProcessWatch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

namespace {

constexpr int kRuns = 7;
constexpr double kFirstPixelsGoalRatio = 0.5;
constexpr double kIdleGoalMiB = 120;
// The selection dragged on the overlay, from its top-left corner to its bottom-right one.
const QRect kSelection(400, 300, 600, 400);
// How many pixels must differ from the desktop for the screen to count as changed.
constexpr int kChangedPixels = 200;

QProcessEnvironment environmentFor(const QString& root, const QString& display)
{
    // The default after-capture mode: the capture lands in the preview folder.
    QProcessEnvironment env = appEnvironmentFor(root, display, "preview");
    // The overlay's visibility is logged at debug level.
    env.insert(QStringLiteral("QUILLORA_LOG_LEVEL"), QStringLiteral("DEBUG"));
    return env;
}

// The running application and everything it has logged so far.
class Application
{
public:
    explicit Application(const QProcessEnvironment& env,
                         const QString& binary = benchBinary(QStringLiteral(QUILLORA_BINARY_DIR "/bin/Quillora")))
    {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(binary, {});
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

    // Whatever the application has written since the last read, without waiting.
    void poll()
    {
        m_process.waitForReadyRead(0);
        m_log += m_process.readAll();
    }
    bool logged(const QByteArray& text, qsizetype from) const { return m_log.indexOf(text, from) >= 0; }

    std::optional<qint64> waitFor(const QByteArray& text, const QElapsedTimer& since, qsizetype from,
                                  qint64 limit = 30000)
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
    const QByteArray& log() const { return m_log; }

    double residentMiB() const { return statusMiB(m_process.processId(), "VmRSS:"); }
    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
    QByteArray m_log;
};

bool movePointer(const QProcessEnvironment& env, const QPoint& to)
{
    return xdotool(env, {QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
}

// Three bands across the screen (top, middle, bottom), where an overlay, its hints or a dim show.
QList<QRect> sampledBands(const QRect& screen)
{
    const int band = qMax(100, screen.height() / 10);
    return {QRect(0, 0, screen.width(), band), QRect(0, (screen.height() - band) / 2, screen.width(), band),
            QRect(0, screen.height() - band, screen.width(), band)};
}

QList<QImage> grabBands(QScreen* screen, const QList<QRect>& bands)
{
    QList<QImage> images;
    for (const QRect& band : bands)
        images << screen->grabWindow(0, band.x(), band.y(), band.width(), band.height())
                      .toImage()
                      .convertToFormat(QImage::Format_RGB32);
    return images;
}

// Whether at least kChangedPixels pixels of the bands differ clearly from `before`.
bool screenChanged(const QList<QImage>& before, const QList<QImage>& now)
{
    int changed = 0;
    for (qsizetype i = 0; i < qMin(before.size(), now.size()); ++i) {
        const QImage& a = before.at(i);
        const QImage& b = now.at(i);
        if (a.size() != b.size())
            continue;
        for (int y = 0; y < a.height(); y += 2) {
            const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = 0; x < a.width(); x += 2) {
                if (qAbs(qRed(lineA[x]) - qRed(lineB[x])) + qAbs(qGreen(lineA[x]) - qGreen(lineB[x]))
                            + qAbs(qBlue(lineA[x]) - qBlue(lineB[x]))
                        > 24
                    && ++changed >= kChangedPixels)
                    return true;
            }
        }
    }
    return false;
}

QString medianText(const QList<double>& values)
{
    return QStringLiteral("median %1 ms (%2 runs)").arg(median(values), 0, 'f', 0).arg(values.size());
}

// After the hotkey's press: the times to the overlay's first pixels on the screen (the bands
// differ from the desktop before the press and from the bare desktop) and to its window shown, each
// nothing when it did not come within 15 s.
std::pair<std::optional<double>, std::optional<double>>
waitForOverlay(Application& quillora, QScreen* screen, const QList<QRect>& bands, const QList<QImage>& desktop,
               const QList<QImage>& bareDesktop, const QElapsedTimer& press, qsizetype from)
{
    std::optional<double> firstPixels, shown;
    while ((!firstPixels || !shown) && press.elapsed() < 15000) {
        if (!firstPixels) {
            const QList<QImage> now = grabBands(screen, bands);
            if (screenChanged(desktop, now) && screenChanged(bareDesktop, now))
                firstPixels = press.nsecsElapsed() / 1e6;
        }
        quillora.poll();
        if (!shown && quillora.logged("Window visibility changed: true", from))
            shown = press.nsecsElapsed() / 1e6;
    }
    return {firstPixels, shown};
}

// Starts kept apart for each build in the first-capture comparison.
constexpr int kStarts = 3;

// The first capture after start of one started build: the press to the overlay's first pixels and to its window
// shown, and the longest wait for a ping from the press until a second after it showed.
struct FirstCapture
{
    double firstPixelsMs = 0;
    double shownMs = 0;
    qint64 longestPingMs = 0;
};

std::optional<FirstCapture> measureFirstCapture(const QProcessEnvironment& env, const QString& binary, QScreen* screen,
                                                const QList<QRect>& bands, const QList<QImage>& bareDesktop,
                                                const QString& size)
{
    Application quillora(env, binary);
    QElapsedTimer started;
    started.start();
    if (!quillora.waitFor("Splash dismissed", started, 0)
        || !quillora.waitFor("Returning idle memory", started, 0, 60000)
        || !quillora.waitFor(startRestLine(quillora.log()), started, 0, 60000)) {
        std::printf("%s  %s: the start never rested:\n%s\n", qPrintable(size), qPrintable(binary),
                    quillora.tail().constData());
        return std::nullopt;
    }
    QThread::msleep(800);
    ProcessWatch watch(quillora.processId(), std::numeric_limits<qint64>::max());
    // The watch's first ping answered: it waits on the interface from here on.
    QThread::msleep(300);
    const qsizetype from = quillora.mark();
    const QList<QImage> desktop = grabBands(screen, bands);
    HotkeyPress hotkey(env, QStringLiteral("2"));
    watch.mark();
    QElapsedTimer press;
    press.start();
    hotkey.press();
    const auto [firstPixels, shown] = waitForOverlay(quillora, screen, bands, desktop, bareDesktop, press, from);
    hotkey.release();
    if (!firstPixels || !shown) {
        std::printf("%s  %s: the overlay was not seen:\n%s\n", qPrintable(size), qPrintable(binary),
                    quillora.tail().constData());
        return std::nullopt;
    }
    QThread::msleep(1000);
    const qint64 longestPing = watch.longestSinceMarkMs();
    xdotool(env, {QStringLiteral("key"), QStringLiteral("Escape")});
    quillora.waitFor("Window visibility changed: false", press, from, 10000);
    return FirstCapture{*firstPixels, *shown, longestPing};
}

int runFirstCaptures(const QString& other, QScreen* screen, const QList<QRect>& bands, const QList<QImage>& bareDesktop,
                     const QString& size)
{
    const QStringList binaries{benchBinary(QStringLiteral(QUILLORA_BINARY_DIR "/bin/Quillora")), other};
    QList<QList<FirstCapture>> figures(binaries.size());
    for (int start = 0; start < kStarts; ++start) {
        for (qsizetype build = 0; build < binaries.size(); ++build) {
            // Each start on folders of its own, as a new user's: no caches from the one before.
            QTemporaryDir root;
            const QProcessEnvironment env = environmentFor(root.path(), QString::fromLocal8Bit(qgetenv("DISPLAY")));
            if (const auto first = measureFirstCapture(env, binaries.at(build), screen, bands, bareDesktop, size))
                figures[build] << *first;
        }
    }
    for (qsizetype build = 0; build < binaries.size(); ++build) {
        QList<double> firstPixels, shown;
        qint64 longestPing = 0;
        for (const FirstCapture& figure : figures.at(build)) {
            firstPixels << figure.firstPixelsMs;
            shown << figure.shownMs;
            longestPing = std::max(longestPing, figure.longestPingMs);
        }
        std::printf("%s  %s: the first capture after start, region hotkey press to the overlay's first pixels %s,"
                    " to its window shown %s; the interface's longest wait for a ping from the press %lld ms   |"
                    " bound: 1000 ms\n",
                    qPrintable(size), qPrintable(binaries.at(build)), qPrintable(medianText(firstPixels)),
                    qPrintable(medianText(shown)), static_cast<long long>(longestPing));
    }
    std::fflush(stdout);
    return figures.at(0).size() == kStarts && figures.at(1).size() == kStarts ? 0 : 1;
}

int runChild(int argc, char** argv)
{
    QGuiApplication core(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen->geometry();
    const QString size =
        QStringLiteral("%1x%2 %3").arg(screenRect.width()).arg(screenRect.height()).arg(compositorLabel());
    Backdrop wallpaper(screenRect);
    wallpaper.show();
    if (!QTest::qWaitForWindowExposed(&wallpaper, 30000)) {
        std::printf("%s  the wallpaper was never shown; no figures\n", qPrintable(size));
        return 1;
    }
    QTest::qWait(300);
    const QList<QRect> bands = sampledBands(screenRect);
    // The desktop with none of Quillora's windows: the preview card a capture leaves on the screen
    // hides as the next capture starts, which uncovers this, not the overlay.
    const QList<QImage> bareDesktop = grabBands(screen, bands);
    if (const qsizetype first = core.arguments().indexOf(QStringLiteral("--first")); first > 0)
        return runFirstCaptures(core.arguments().value(first + 1), screen, bands, bareDesktop, size);

    QTemporaryDir root;
    const QProcessEnvironment env = environmentFor(root.path(), QString::fromLocal8Bit(qgetenv("DISPLAY")));
    QList<double> firstPixelTimes, overlayTimes, saveTimes;
    std::optional<double> firstCaptureFirstPixels;
    double idleMiB = 0;
    {
        Application quillora(env);
        QElapsedTimer started;
        started.start();
        if (!quillora.waitFor("Splash dismissed", started, 0)) {
            std::printf("%s  Quillora did not start:\n%s\n", qPrintable(size), quillora.tail().constData());
            return 1;
        }
        // The process idle, as it is when a user first presses the hotkey a while after start:
        // its start done with (what it readies ahead of the first capture included) and rested.
        if (!quillora.waitFor("Returning idle memory", started, 0, 60000)
            || !quillora.waitFor(startRestLine(quillora.log()), started, 0, 60000)) {
            std::printf("%s  Quillora's start never rested:\n%s\n", qPrintable(size), quillora.tail().constData());
            return 1;
        }
        QThread::msleep(800);
        idleMiB = quillora.residentMiB();
        for (int run = 0; run < kRuns; ++run) {
            const qsizetype from = quillora.mark();
            const QList<QImage> desktop = grabBands(screen, bands);
            // The clock starts as the hotkey's last key is launched, its modifiers already held.
            HotkeyPress hotkey(env, QStringLiteral("2"));
            QElapsedTimer press;
            press.start();
            hotkey.press();
            const auto [firstPixels, shown] =
                waitForOverlay(quillora, screen, bands, desktop, bareDesktop, press, from);
            if (!firstPixels || !shown) {
                std::printf("%s  run %d: the overlay was not seen:\n%s\n", qPrintable(size), run + 1,
                            quillora.tail().constData());
                break;
            }
            if (run == 0)
                firstCaptureFirstPixels = *firstPixels;
            else
                firstPixelTimes << *firstPixels;
            overlayTimes << *shown;
            hotkey.release();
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
            const auto saved = quillora.waitFor("[Document] Document saved successfully to: ", release, beforeRelease);
            if (!saved) {
                std::printf("%s  run %d: no document saved:\n%s\n", qPrintable(size), run + 1,
                            quillora.tail().constData());
                break;
            }
            saveTimes << double(*saved);
            quillora.waitFor("Auto-closing saved document", release, beforeRelease);
            // Let the next press find no capture under way and the card settled.
            QThread::msleep(1500);
        }
    }

    // flameshot gui, launched as a user's hotkey would, to its first pixels (the dim); Escape
    // then closes it.
    QProcessEnvironment referenceEnv = env;
    QProcess bus;
    QList<double> flameshotTimes;
    if (startSessionBus(bus, referenceEnv)) {
        for (int run = 0; run < kRuns; ++run) {
            const QList<QImage> desktop = grabBands(screen, bands);
            QProcess flameshot;
            flameshot.setProcessEnvironment(referenceEnv);
            flameshot.setStandardOutputFile(QProcess::nullDevice());
            flameshot.setStandardErrorFile(QProcess::nullDevice());
            QElapsedTimer launch;
            launch.start();
            flameshot.start(QStringLiteral("flameshot"), {QStringLiteral("gui")});
            std::optional<double> firstPixels;
            while (!firstPixels && launch.elapsed() < 15000) {
                if (screenChanged(desktop, grabBands(screen, bands)))
                    firstPixels = launch.nsecsElapsed() / 1e6;
            }
            if (firstPixels)
                flameshotTimes << *firstPixels;
            QThread::msleep(300);
            xdotool(referenceEnv, {QStringLiteral("key"), QStringLiteral("Escape")});
            if (!flameshot.waitForFinished(5000)) {
                flameshot.kill();
                flameshot.waitForFinished(5000);
            }
            QThread::msleep(500);
        }
        bus.terminate();
        bus.waitForFinished(5000);
    }

    // What launching xdotool alone costs: it is inside the figures above.
    const QList<double> xdotoolTimes =
        processTimes(env, QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")}, kRuns);
    const QString png = root.filePath(QStringLiteral("scrot.png"));
    const QList<double> screenTimes = processTimes(env, QStringLiteral("scrot"), {QStringLiteral("-o"), png}, kRuns);
    const QString area = QStringLiteral("%1,%2,%3,%4")
                             .arg(kSelection.x())
                             .arg(kSelection.y())
                             .arg(kSelection.width())
                             .arg(kSelection.height());
    const QList<double> regionTimes =
        processTimes(env, QStringLiteral("scrot"), {QStringLiteral("-a"), area, QStringLiteral("-o"), png}, kRuns);

    const QString selection = QStringLiteral("%1x%2").arg(kSelection.width()).arg(kSelection.height());
    const double reference = median(flameshotTimes);
    const double first = firstCaptureFirstPixels.value_or(0.0);
    std::printf(
        "%s  region hotkey press to the overlay's first pixels, the first capture after start: %.0f ms, the process"
        " idle at %.0f MiB before it   | reference: flameshot gui launched to its dim, %s: %.2fx (goal <= %.1fx,"
        " idle <= %.0f MiB)\n",
        qPrintable(size), first, idleMiB, qPrintable(medianText(flameshotTimes)),
        reference > 0 ? first / reference : 0.0, kFirstPixelsGoalRatio, kIdleGoalMiB);
    std::printf("%s  region hotkey press to the overlay's first pixels, later captures: %s"
                "   | reference: flameshot gui launched to its dim, %s: %.2fx (goal <= %.1fx)\n",
                qPrintable(size), qPrintable(medianText(firstPixelTimes)), qPrintable(medianText(flameshotTimes)),
                reference > 0 ? median(firstPixelTimes) / reference : 0.0, kFirstPixelsGoalRatio);
    std::printf("%s  region hotkey press to capture overlay shown (its window mapped): %s\n", qPrintable(size),
                qPrintable(medianText(overlayTimes)));
    std::printf("%s  selection released (%s) to document saved: %s\n", qPrintable(size), qPrintable(selection),
                qPrintable(medianText(saveTimes)));
    std::printf("%s  (ours include launching xdotool, which alone takes a median %.0f ms)\n", qPrintable(size),
                median(xdotoolTimes));
    std::printf("%s  reference: scrot saving the whole screen: %s\n", qPrintable(size),
                qPrintable(medianText(screenTimes)));
    std::printf("%s  reference: scrot saving the same %s region: %s\n", qPrintable(size), qPrintable(selection),
                qPrintable(medianText(regionTimes)));
    std::fflush(stdout);
    return firstCaptureFirstPixels && firstPixelTimes.size() == kRuns - 1 && saveTimes.size() == kRuns ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    const qsizetype first = app.arguments().indexOf(QStringLiteral("--first"));
    const QStringList arguments =
        first > 0 ? QStringList{QStringLiteral("--first"), app.arguments().value(first + 1)} : QStringList();
    return runSelfOnEveryBenchDesktop(QCoreApplication::applicationFilePath(), BenchDesktop{.windowManager = true},
                                      arguments);
}
