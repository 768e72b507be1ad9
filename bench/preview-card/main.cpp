// The screen capture as a user sees it land: the time from the screen-capture hotkey press (a key
// press through XTest, sent by xdotool) to the first frame in which the new preview card's pixels
// stand on the screen, at 1920x1080 and 3840x2160, on a desktop with a window manager, without and
// with a compositing manager, in the default after-capture mode (preview). The desktop is a
// wallpaper with an application's window over its middle, the window of another colour for each
// capture; the screen is read back without pause in the corner where the folder shows (found on
// a first capture, after which the folder stays), and the card is there once a patch of that
// corner has taken the capture's colour. Beside it, measured in
// the same run on the same display: scrot saving the same whole screen to a PNG, and launching
// xdotool alone (inside our figure, not scrot's).
//
// Run without arguments it starts a private Xvfb for each size and desktop and runs itself on it.
#include "bench/support/AppBenchEnvironment.h"
#include "bench/support/Backdrop.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>

namespace {

constexpr int kRuns = 7;
constexpr double kGoalRatio = 0.4;

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QImage screenArea(QScreen* screen, const QRect& area)
{
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// The smallest rectangle holding every pixel that differs between two pictures of one screen.
QRect changedArea(const QImage& before, const QImage& after)
{
    const QImage a = before.convertToFormat(QImage::Format_RGB32);
    const QImage b = after.convertToFormat(QImage::Format_RGB32);
    QRect area;
    for (int y = 0; y < qMin(a.height(), b.height()); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < qMin(a.width(), b.width()); ++x) {
            if (lineA[x] != lineB[x])
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

bool near(QRgb a, const QColor& b)
{
    return qAbs(qRed(a) - b.red()) < 28 && qAbs(qGreen(a) - b.green()) < 28 && qAbs(qBlue(a) - b.blue()) < 28;
}

// How many pixels of `now` have taken on `colour` since `before`.
int newlyColoured(const QImage& before, const QImage& now, const QColor& colour)
{
    const QImage a = before.convertToFormat(QImage::Format_RGB32);
    const QImage b = now.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < qMin(a.height(), b.height()); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < qMin(a.width(), b.width()); ++x)
            count += near(lineB[x], colour) && !near(lineA[x], colour) ? 1 : 0;
    }
    return count;
}

// The colour of the desktop for each capture, so that each new card's thumbnail differs from the
// card before it.
QColor desktopColour(int run)
{
    return QColor::fromHsv((run * 67) % 360, 230, 230);
}

int runChild(int argc, char** argv)
{
    QGuiApplication core(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen->geometry();
    const QString size =
        QStringLiteral("%1x%2 %3").arg(screenRect.width()).arg(screenRect.height()).arg(compositorLabel());

    Backdrop backdrop(screenRect);
    backdrop.setWindowColour(desktopColour(0));
    backdrop.show();
    if (!QTest::qWaitForWindowExposed(&backdrop, 30000)) {
        say(size + QStringLiteral(": the backdrop was never shown; no figures"));
        return 1;
    }
    QTest::qWait(300);

    QTemporaryDir root;
    // After-capture "preview": the capture lands in the preview folder as a card.
    QProcessEnvironment env = appEnvironmentFor(root.path(), QString::fromLocal8Bit(qgetenv("DISPLAY")), "preview");
    env.insert(QStringLiteral("QUILLORA_LOG_LEVEL"), QStringLiteral("DEBUG"));

    QProcess app;
    QElapsedTimer started;
    startApp(app, started, env, benchBinary(QStringLiteral(QUILLORA_BINARY_DIR "/bin/Quillora")));
    QByteArray log;
    if (!waitForLog(app, log, "Splash dismissed", started, 0)) {
        say(size + QStringLiteral(": Quillora never dismissed its splash; no figures"));
        return 1;
    }
    const auto readLog = [&](int ms) {
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < ms) {
            QCoreApplication::processEvents();
            app.waitForReadyRead(20);
            log += app.readAll();
        }
    };
    readLog(1000);

    // The first capture finds where the folder and its card stand.
    const QImage empty = screenArea(screen, screenRect);
    qsizetype from = log.size();
    QElapsedTimer press;
    press.start();
    pressScreenCaptureHotkey(env);
    if (!waitForLog(app, log, "[Document] Document saved successfully to: ", press, from)) {
        say(size + QStringLiteral(": the first capture was never saved; no figures"));
        return 1;
    }
    readLog(2000);
    const QRect card = changedArea(empty, screenArea(screen, screenRect));
    if (card.isEmpty()) {
        say(size + QStringLiteral(": no preview card was seen on the screen; no figures"));
        return 1;
    }

    QList<double> times;
    for (int run = 0; run < kRuns; ++run) {
        from = log.size();
        // The desktop takes a colour of its own before the press; the new card is there once the
        // folder's corner holds a patch of it that was not there before (the folder's own
        // labels change earlier, as the capture is counted). The clock starts as the hotkey's last
        // key is launched, its modifiers already held.
        const QColor colour = desktopColour(run + 1);
        backdrop.setWindowColour(colour);
        readLog(300);
        const QImage before = screenArea(screen, card);
        const int patch = card.width() * card.height() / 40;
        HotkeyPress hotkey(env, QStringLiteral("1"));
        press.start();
        hotkey.press();
        std::optional<double> shown;
        while (!shown && press.elapsed() < 15000) {
            if (newlyColoured(before, screenArea(screen, card), colour) >= patch)
                shown = press.nsecsElapsed() / 1e6;
        }
        hotkey.release();
        if (!shown) {
            say(size + QStringLiteral(": run %1: no new card was seen").arg(run + 1));
            continue;
        }
        times << *shown;
        waitForLog(app, log, "Auto-closing saved document", press, from);
        readLog(800);
    }
    app.terminate();
    app.waitForFinished(30000);

    const QList<double> xdotoolTimes =
        processTimes(env, QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")}, kRuns);
    const QList<double> scrotTimes = processTimes(
        env, QStringLiteral("scrot"), {QStringLiteral("-o"), root.filePath(QStringLiteral("scrot.png"))}, kRuns);
    const double ours = median(times);
    const double reference = median(scrotTimes);
    say(QStringLiteral("%1  hotkey press to the preview card's first pixel on the screen: median %2 ms (%3 runs)"
                       "   | reference: scrot saving the same screen, median %4 ms (%5 runs): %6x (goal <= %7x)")
            .arg(size)
            .arg(ours, 0, 'f', 0)
            .arg(times.size())
            .arg(reference, 0, 'f', 0)
            .arg(scrotTimes.size())
            .arg(reference > 0 ? ours / reference : 0.0, 0, 'f', 2)
            .arg(kGoalRatio));
    say(QStringLiteral(
            "%1  (ours includes launching xdotool, which alone takes a median %2 ms; the card's corner is %3x%4 at %5,%6)")
            .arg(size)
            .arg(median(xdotoolTimes), 0, 'f', 0)
            .arg(card.width())
            .arg(card.height())
            .arg(card.x())
            .arg(card.y()));
    return times.size() == kRuns ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    return runSelfOnEveryBenchDesktop(QCoreApplication::applicationFilePath(), BenchDesktop{.windowManager = true});
}
