// The peak resident memory of showing one stored frame, for a 5120x2880 screen, a 16384x12288
// frame (three quarters of the frame reader's bound) and a frame at that bound
// (CaptureStorage::kMaxFramePixels), each in a process of its own:
// the frame decoded once into the "capture" image provider, its palette and its loader taking
// that image ("one decode"), beside the provider's image with the palette and a loader each
// reading the frame's file again ("file read again"), beside the 1 GiB bound on a capture's
// memory. Then what the stored 5120x2880 frame (lossy WebP at the storage's quality) shows in
// place of the frame as captured: the pixels that differ and the largest difference.
#include "bench/support/AppBenchEnvironment.h"
#include "capture/CaptureImageProvider.h"
#include "capture/CaptureStorage.h"
#include "capture/PaletteExtraction.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <tuple>

namespace {

constexpr double kBoundMiB = 1024;
constexpr int kStoredQuality = 85;

// A frame with something in every pixel: colour ramps across and down, a little noise.
QImage frameOfSize(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    quint32 noise = 1;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            noise = noise * 1103515245u + 12345u;
            line[x] = qRgb((x * 255) / size.width(), (y * 255) / size.height(), ((x + y) & 0xff) ^ ((noise >> 28) & 3));
        }
    }
    return image;
}

// One form, in this process: prints its peak resident memory above what it started with.
int runForm(const QString& form, const QString& path, const QSize& size)
{
    const double before = statusMiB(QCoreApplication::applicationPid(), "VmHWM:");
    const QRect selection(QPoint(0, 0), size);
    CaptureImageProvider provider;
    provider.setScreenshot(CaptureStorage::readFrame(path, size), QStringLiteral("frame"));
    QList<QVariant> palette;
    QImage shown;
    if (form == QLatin1String("once")) {
        palette = PaletteExtraction::paletteOfFrameImage(provider.screenshot(QStringLiteral("frame")), selection, size);
        QSize served;
        shown = provider.requestImage(QStringLiteral("frame"), &served, QSize());
    } else {
        palette = extractHarmonizedPalette(path, selection, size);
        shown = CaptureStorage::readFrame(path, size);
    }
    const bool whole = provider.hasScreenshot(QStringLiteral("frame")) && palette.size() == 4 && shown.size() == size;
    std::printf("%.1f %d\n", statusMiB(QCoreApplication::applicationPid(), "VmHWM:") - before, whole ? 1 : 0);
    return whole ? 0 : 1;
}

double formPeak(const QString& form, const QString& path, const QSize& size)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--form"), form, path, QString::number(size.width()), QString::number(size.height())});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().split(' ').first().toDouble();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && qstrcmp(argv[1], "--form") == 0) {
        QCoreApplication app(argc, argv);
        return runForm(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QSize(QByteArray(argv[4]).toInt(), QByteArray(argv[5]).toInt()));
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int boundSide = 1 << 14;
    static_assert(qint64(1 << 14) * (1 << 14) == CaptureStorage::kMaxFramePixels);
    const QSize screen(5120, 2880);
    const QSize bound(boundSide, boundSide);
    const QSize large(boundSide, boundSide * 3 / 4);

    // The screen's frame as the storage keeps it (lossy WebP), the bound's as PNG (past WebP's
    // largest side).
    const QImage captured = frameOfSize(screen);
    const QString screenPath = dir.filePath(QStringLiteral("screen.webp"));
    {
        QFile file(screenPath);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(CaptureStorage::encodeWebP(captured, false, 0, kStoredQuality, 0)) <= 0)
            return 1;
    }
    const QString boundPath = dir.filePath(QStringLiteral("bound.png"));
    if (!frameOfSize(bound).save(boundPath, "PNG", 80))
        return 1;
    const QString largePath = dir.filePath(QStringLiteral("large.png"));
    if (!frameOfSize(large).save(largePath, "PNG", 80))
        return 1;

    std::printf("peak resident memory of showing one frame (MiB above the process's start), beside the %.0f MiB "
                "bound:\n",
                kBoundMiB);
    for (const auto& [name, path, size] :
         {std::tuple{"5120x2880 screen", screenPath, screen}, std::tuple{"16384x12288", largePath, large},
          std::tuple{"16384x16384 (reader's bound)", boundPath, bound}}) {
        const double perDecode = double(size.width()) * size.height() * 4 / (1024.0 * 1024.0);
        std::printf("  %s: one decode %.1f, file read again %.1f (one image %.1f)\n", name,
                    formPeak(QStringLiteral("once"), path, size), formPeak(QStringLiteral("again"), path, size),
                    perDecode);
    }

    const QImage stored = CaptureStorage::readFrame(screenPath, screen).convertToFormat(captured.format());
    qint64 differing = 0;
    qint64 total = 0;
    int largest = 0;
    for (int y = 0; y < screen.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(captured.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(stored.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x) {
            const int d = qMax(qMax(qAbs(qRed(a[x]) - qRed(b[x])), qAbs(qGreen(a[x]) - qGreen(b[x]))),
                               qAbs(qBlue(a[x]) - qBlue(b[x])));
            differing += d > 0;
            total += d;
            largest = qMax(largest, d);
        }
    }
    std::printf("5120x2880 stored at WebP quality %d beside the frame as captured: %.1f%% of pixels differ, by %.1f "
                "of 255 on average and up to %d (reference: 0, the frame as captured)\n",
                kStoredQuality, 100.0 * differing / (qint64(screen.width()) * screen.height()),
                double(total) / (qint64(screen.width()) * screen.height()), largest);
    return 0;
}
