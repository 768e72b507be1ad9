// Capture backend figures at 1920x1080 and 3840x2160, each beside a reference measured in the
// same run: one-shot grabs beside QScreen::grabWindow (also with an excluded window in a corner,
// as the preview folder stands), the frame thread's rate and CPU per frame with and without an
// excluded overlay, memory per buffered frame, and frame storage
// throughput with 1 and 4 workers as the rolling buffer stores frames, beside Debian's cwebp at
// the same settings, and of one frame at a time converted in bands, as a one-shot capture's is.
//
// Run without arguments it starts a private Xvfb for each size and runs itself on it.

#include "bench/support/AppBenchEnvironment.h"
#include "capture/CaptureStorage.h"
#include "capture/CaptureThread.h"
#include "core/Logger.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"
#include "platform/linux/LinuxCaptureEngine.h"
#include "platform/sys/CaptureExclusions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRasterWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class FilledWindow : public QRasterWindow
{
public:
    FilledWindow(const QRect& geometry, const QColor& colour, bool busy)
        : m_colour(colour)
        , m_busy(busy)
    {
        setFlag(Qt::FramelessWindowHint);
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, m_colour);
        gradient.setColorAt(1, m_colour.darker(180));
        painter.fillRect(QRect(QPoint(0, 0), size()), gradient);
        painter.setPen(Qt::white);
        for (int y = 20; y < height(); y += 22)
            painter.drawText(10, y, QStringLiteral("The quick brown fox jumps over the lazy dog %1").arg(y * m_tick));
        if (m_busy) {
            ++m_tick;
            update(); // keeps the screen changing, as a busy desktop does
        }
    }

private:
    QColor m_colour;
    bool m_busy;
    int m_tick = 1;
};

// A desktop-like frame: gradients, text and a photo-like noisy patch.
QImage sampleFrame(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(40, 70, 120));
    gradient.setColorAt(1, QColor(200, 120, 60));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    for (int y = 30; y < size.height() / 2; y += 24)
        painter.drawText(40, y, QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit %1").arg(y));
    QRandomGenerator random(42);
    const QRect photo(size.width() / 2, size.height() / 2, size.width() / 3, size.height() / 3);
    for (int y = photo.top(); y < photo.bottom(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = photo.left(); x < photo.right(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0x3f3f3f) | 0x404040u;
    }
    return image;
}

// The first grab of a process: the engine made and nothing prepared, as after start, beside the
// first QScreen::grabWindow of the same process.
void benchFirstGrab(LinuxCaptureEngine* engine, const QRect& screenRect)
{
    QElapsedTimer timer;
    timer.start();
    const QImage ours = engine->captureArea(screenRect, false, nullptr);
    const double first = timer.nsecsElapsed() / 1e6;
    timer.start();
    const QPixmap reference = QGuiApplication::primaryScreen()->grabWindow(0);
    const double referenceFirst = timer.nsecsElapsed() / 1e6;
    if (ours.isNull() || reference.isNull())
        say(QStringLiteral("  warning: a first grab failed"));
    say(QStringLiteral("  first grab after start: captureArea %1 ms | first QScreen::grabWindow %2 ms  (%3x faster)")
            .arg(first, 0, 'f', 2)
            .arg(referenceFirst, 0, 'f', 2)
            .arg(referenceFirst / qMax(0.001, first), 0, 'f', 1));
}

void benchGrabs(LinuxCaptureEngine* engine, const QRect& screenRect, const QString& label)
{
    const int runs = 30;
    QList<double> ours, frame, reference;
    QElapsedTimer timer;
    engine->prepareForScreen(0);
    for (int i = 0; i < runs; ++i) {
        timer.start();
        const QImage a = engine->captureArea(screenRect, false, nullptr);
        ours << timer.nsecsElapsed() / 1e6;
        timer.start();
        const QImage b = engine->captureFrameImage();
        frame << timer.nsecsElapsed() / 1e6;
        timer.start();
        const QPixmap c = QGuiApplication::primaryScreen()->grabWindow(0);
        reference << timer.nsecsElapsed() / 1e6;
        if (a.isNull() || b.isNull() || c.isNull())
            say(QStringLiteral("  warning: a grab failed"));
    }
    const double ref = median(reference);
    say(QStringLiteral(
            "  one-shot grab %1: captureArea %2 ms, captureFrameImage %3 ms | QScreen::grabWindow %4 ms  (%5x faster)")
            .arg(label)
            .arg(median(ours), 0, 'f', 2)
            .arg(median(frame), 0, 'f', 2)
            .arg(ref, 0, 'f', 2)
            .arg(ref / qMax(0.001, median(ours)), 0, 'f', 1));
}

// The frames a second the thread kept up once warm.
double benchFrameThread(CrossPlatformManager* platform, const QString& label, bool writeFiles = true)
{
    QTemporaryDir scratch;
    CaptureThread thread(platform, nullptr);
    if (writeFiles)
        thread.setFramesPath(scratch.filePath(QStringLiteral("frames")));
    thread.setWindowDuration(1000);
    // Frames are counted by their numbers (one per grab), so that nothing listens to the
    // thread's signals and it does only what an overlay without a preview asks of it.
    const auto lastFrameNumber = [](const QList<FrameData>& frames) {
        return frames.isEmpty() ? -1 : frames.last().diskIndex;
    };
    const double cpuBefore = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    thread.startCapturing(30, 0, false, true);
    QTest::qWait(1000); // warm-up: the rate adapts
    const int warmFrame = lastFrameNumber(thread.getFrameBuffer());
    const double warmCpu = cpuSeconds();
    const qint64 warmMs = timer.elapsed();
    QTest::qWait(3000);
    const double seconds = (timer.elapsed() - warmMs) / 1000.0;
    const double cpu = cpuSeconds() - warmCpu;
    thread.stopCapturing(false);
    const QList<FrameData> buffer = thread.getFrameBuffer();
    const int measured = qMax(0, lastFrameNumber(buffer) - warmFrame);
    thread.waitForPendingWrites();
    qint64 onDisk = 0;
    for (const FrameData& frame : buffer)
        onDisk += QFileInfo(scratch.filePath(QStringLiteral("frames/%1.webp").arg(frame.diskIndex))).size();
    Q_UNUSED(cpuBefore);
    say(QStringLiteral("  frame thread %1: %2 frames/s sustained (final rate %3), CPU %4 ms per frame; "
                       "buffered %5 frames, %6 bytes in memory + %7 KiB on disk per frame")
            .arg(label)
            .arg(measured / seconds, 0, 'f', 1)
            .arg(thread.currentFps())
            .arg(measured ? cpu * 1000.0 / measured : 0.0, 0, 'f', 1)
            .arg(buffer.size())
            .arg(sizeof(FrameData))
            .arg(buffer.isEmpty() ? 0 : onDisk / buffer.size() / 1024));
    return measured / seconds;
}

double storeThroughput(const QImage& image, const CaptureStorage::Options& options, int workers, int frames)
{
    QTemporaryDir scratch;
    QThreadPool pool;
    pool.setMaxThreadCount(workers);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < frames; ++i) {
        const QString base = scratch.filePath(QStringLiteral("f%1").arg(i));
        pool.start([image, base, options] { CaptureStorage::storeFrame(image, base, QSize(-1, -1), options); });
    }
    pool.waitForDone();
    return frames / (timer.nsecsElapsed() / 1e9);
}

double cwebpThroughput(const QString& png, const QStringList& settings, int frames)
{
    QTemporaryDir scratch;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < frames; ++i) {
        QProcess cwebp;
        cwebp.start(QStringLiteral("cwebp"), settings
                                                 + QStringList{QStringLiteral("-quiet"), png, QStringLiteral("-o"),
                                                               scratch.filePath(QStringLiteral("o%1.webp").arg(i))});
        if (!cwebp.waitForFinished(120000) || cwebp.exitCode() != 0)
            return 0;
    }
    return frames / (timer.nsecsElapsed() / 1e9);
}

// Returns the lossy format's rate with 4 workers.
double benchStorage(const QSize& size)
{
    double lossyFour = 0;
    const QImage image = sampleFrame(size);
    QTemporaryDir scratch;
    const QString png = scratch.filePath(QStringLiteral("source.png"));
    image.save(png);
    const int frames = size.width() > 2000 ? 8 : 16;
    struct Case
    {
        QString name;
        CaptureStorage::Options options;
        QStringList cwebp;
    };
    // Stored as the rolling buffer stores them: each frame's colour conversion in one call.
    QList<Case> cases = {
        {QStringLiteral("webp lossy q85"),
         {QStringLiteral("webp"), 85, true},
         {QStringLiteral("-q"), QStringLiteral("85"), QStringLiteral("-m"), QStringLiteral("3"),
          QStringLiteral("-sharp_yuv")}},
        {QStringLiteral("webp lossless"),
         {QStringLiteral("webp"), 100, true},
         {QStringLiteral("-lossless"), QStringLiteral("-z"), QStringLiteral("1")}},
        {QStringLiteral("png"), {QStringLiteral("png"), 100, true}, {}},
    };
    for (Case& c : cases)
        c.options.convertInBands = false;
    for (const Case& c : cases) {
        const double one = storeThroughput(image, c.options, 1, frames);
        const double four = storeThroughput(image, c.options, 4, frames);
        QString line = QStringLiteral("  storage %1: 1 worker %2 frames/s, 4 workers %3 frames/s")
                           .arg(c.name)
                           .arg(one, 0, 'f', 2)
                           .arg(four, 0, 'f', 2);
        if (lossyFour == 0) {
            lossyFour = four;
            // A one-shot capture's frame, stored alone, converts in bands side by side.
            CaptureStorage::Options alone = c.options;
            alone.convertInBands = true;
            line += QStringLiteral(", one frame at a time converted in bands %1 frames/s")
                        .arg(storeThroughput(image, alone, 1, frames), 0, 'f', 2);
        }
        if (!c.cwebp.isEmpty()) {
            const double reference = cwebpThroughput(png, c.cwebp, frames);
            line += QStringLiteral(" | cwebp %1 frames/s  (4 workers: %2x the reference)")
                        .arg(reference, 0, 'f', 2)
                        .arg(reference > 0 ? four / reference : 0.0, 0, 'f', 1);
        }
        say(line);
    }
    return lossyFour;
}

int runChild(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Only errors: the figures are the output.
    qputenv("QUILLORA_LOG_LEVEL", "ERROR");
    Logger::setLevelFromEnvironment();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen->geometry();
    say(QStringLiteral("== %1x%2").arg(screenRect.width()).arg(screenRect.height()));

    FilledWindow left(QRect(0, 0, screenRect.width() / 2, screenRect.height()), QColor(30, 90, 160), true);
    FilledWindow right(QRect(screenRect.width() / 2, 0, screenRect.width() / 2, screenRect.height()),
                       QColor(150, 60, 40), false);
    left.show();
    right.show();
    if (!QTest::qWaitForWindowExposed(&right)) {
        say(QStringLiteral("The backdrop windows were never shown; no figures"));
        return 1;
    }
    QTest::qWait(200);

    CrossPlatformManager platform;
    auto* engine = static_cast<LinuxCaptureEngine*>(platform.capture()->getCaptureEngine());
    benchFirstGrab(engine, screenRect);
    benchGrabs(engine, screenRect, QStringLiteral("without overlay"));
    const double stored = benchFrameThread(&platform, QStringLiteral("without overlay"));
    // Without frame files the rate is the thread's own pacing ceiling (its frame interval
    // counts whole milliseconds), never what a capture keeps.
    benchFrameThread(
        &platform, QStringLiteral("without overlay, no frame files (grabs only: the thread's pacing ceiling)"), false);

    // A window of ours in a corner, as the preview folder stands there once a capture landed:
    // the grabs then compose the screen without it (without it, they read the screen at once).
    FilledWindow corner(QRect(0, screenRect.height() - 300, 420, 300), QColor(255, 0, 255, 255), false);
    sys::CaptureExclusions::setExcluded(&corner, true);
    corner.show();
    if (QTest::qWaitForWindowExposed(&corner)) {
        QTest::qWait(200);
        benchGrabs(engine, screenRect, QStringLiteral("with an excluded window in a corner"));
    }
    // Hidden, it is still ours: each grab walks the window tree to find it is not on the screen.
    corner.hide();
    benchGrabs(engine, screenRect, QStringLiteral("with an excluded window hidden"));

    FilledWindow overlay(screenRect.adjusted(100, 100, -100, -100), QColor(255, 0, 255, 255), false);
    sys::CaptureExclusions::setExcluded(&overlay, true);
    overlay.show();
    if (!QTest::qWaitForWindowExposed(&overlay)) {
        say(QStringLiteral("The overlay was never shown; no figures with it"));
        return 1;
    }
    QTest::qWait(200);
    benchGrabs(engine, screenRect, QStringLiteral("with excluded overlay"));
    benchFrameThread(&platform, QStringLiteral("with excluded overlay"));
    benchFrameThread(&platform,
                     QStringLiteral("with excluded overlay, no frame files (grabs only: the thread's pacing ceiling)"),
                     false);
    overlay.hide();

    const double encoded = benchStorage(screenRect.size());
    say(QStringLiteral("  the rolling buffer as used stores %1 frames/s (the frame thread with frame files above); "
                       "what bounds it: the lossy frame encode, %2 frames/s with 4 workers")
            .arg(stored, 0, 'f', 1)
            .arg(encoded, 0, 'f', 2));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    int status = 0;
    for (const QString& size : {QStringLiteral("1920x1080"), QStringLiteral("3840x2160")})
        status |= runSelfOnBenchDisplay(QCoreApplication::applicationFilePath(), size);
    return status;
}
