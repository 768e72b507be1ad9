// Near-duplicate collapse of a rolling buffer of 3840 × 2160 frames, beside a plain byte
// comparison of the same frames (each frame against the previous one), the memory-bandwidth
// floor of any comparison.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cstdio>

#include "capture/CaptureImageProvider.h"
#include "capture/CaptureModel.h"
#include "capture/CaptureStorage.h"
#include "capture/FrameDedup.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"

namespace {

constexpr int kFrames = 30;
constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

QList<QImage> makeFrames()
{
    // Three screens, as a rolling buffer over a change: frames 0-11, 12-19 and 20-29 alike,
    // each frame with a little noise under the tolerance.
    QList<QImage> frames;
    for (int i = 0; i < kFrames; ++i) {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        const int scene = i < 12 ? 0 : (i < 20 ? 1 : 2);
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                const int v = ((x / 64 + y / 64 + scene) % 3) * 80 + ((x * 7 + y * 13 + i) % 3);
                row[x] = qRgb(v, (v + scene * 40) & 0xff, 255 - v);
            }
        }
        frames.append(image);
    }
    return frames;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double byteComparisonMs(const QList<QImage>& frames, int* differingPairs)
{
    // Every byte of every pair is read: the count of differing bytes, which a comparison that
    // stops at the first difference would not give.
    QElapsedTimer timer;
    timer.start();
    int differing = 0;
    for (int i = 1; i < frames.size(); ++i) {
        const auto* a = reinterpret_cast<const quint64*>(frames[i - 1].constBits());
        const auto* b = reinterpret_cast<const quint64*>(frames[i].constBits());
        const qsizetype words = frames[i].sizeInBytes() / 8;
        qint64 count = 0;
        for (qsizetype w = 0; w < words; ++w)
            count += (a[w] != b[w]);
        if (count > 0)
            ++differing;
    }
    *differingPairs = differing;
    return timer.nsecsElapsed() / 1e6;
}

double collapseMs(const QList<QImage>& frames, QThreadPool* pool, int* kept)
{
    QElapsedTimer timer;
    timer.start();
    const QList<QImage> signatures = QtConcurrent::blockingMapped(
        pool, frames, [](const QImage& frame) { return FrameDedup::signatureOfImage(frame, QRect(), 512); });
    int keptCount = 0;
    QImage reference;
    for (const QImage& signature : signatures) {
        if (keptCount > 0 && FrameDedup::framesAreNearDuplicate(signature, reference, 8, 0.0001))
            continue;
        ++keptCount;
        reference = signature;
    }
    *kept = keptCount;
    return timer.nsecsElapsed() / 1e6;
}

double collapseFromFilesMs(const QStringList& paths, QThreadPool* pool, int* kept)
{
    QElapsedTimer timer;
    timer.start();
    const QList<FrameDedup::FrameSignature> signatures =
        QtConcurrent::blockingMapped(pool, paths, [](const QString& path) {
        return FrameDedup::decodeFrameSignature(path, QRect(), 512, false, QSize(kWidth, kHeight));
    });
    int keptCount = 0;
    QImage reference;
    for (const auto& signature : signatures) {
        if (keptCount > 0 && FrameDedup::framesAreNearDuplicate(signature.signature, reference, 8, 0.0001))
            continue;
        ++keptCount;
        reference = signature.signature;
    }
    *kept = keptCount;
    return timer.nsecsElapsed() / 1e6;
}

// Confirmation of a region capture whose rolling buffer holds one second of frames, until the
// model asks for the editor; beside one grab of the whole screen by the same engine.
void confirmationToEditor()
{
    CaptureModel::Options options;
    options.rollingWindowMs = 1000;
    options.capture.includeWindowShadows = false;
    CrossPlatformManager platform;
    CaptureImageProvider provider;
    QList<double> confirm, grab;
    int frames = 0;
    for (int run = 0; run < 5; ++run) {
        CaptureModel model(&platform, options);
        model.setImageProvider(&provider);
        QElapsedTimer wait;
        wait.start();
        model.startAsyncCapture(false, true);
        while (!model.framesReady() && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        while (wait.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

        bool shown = false;
        QObject::connect(&model, &CaptureModel::showEditor, [&shown]() { shown = true; });
        QElapsedTimer timer;
        timer.start();
        model.setSelection(100, 100, 800, 600);
        while (!shown && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        confirm.append(timer.nsecsElapsed() / 1e6);
        frames = model.frameCount();

        QElapsedTimer grabTimer;
        grabTimer.start();
        const QImage screen = platform.capture()->captureScreen(0);
        grab.append(grabTimer.nsecsElapsed() / 1e6);
        platform.capture()->stopCapture();
        CaptureModel::waitForBackgroundWork();
    }
    std::printf("confirmation to showEditor, 1-second buffer (%d frames), median of 5:\n", frames);
    std::printf("  reference: one whole-screen grab by the engine:         %8.1f ms\n", median(grab));
    std::printf("  confirmation until showEditor:                         %8.1f ms (%.2fx the reference)\n",
                median(confirm), median(confirm) / median(grab));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QList<QImage> frames = makeFrames();

    // The collapse runs on the capture model's private pool: a quarter of the ideal thread
    // count, at least one thread.
    QThreadPool modelPool;
    modelPool.setMaxThreadCount(qMax(1, QThread::idealThreadCount() / 4));
    QThreadPool allCores;
    allCores.setMaxThreadCount(QThread::idealThreadCount());

    QList<double> floor, collapse, collapseAll;
    int differingPairs = 0, kept = 0;
    for (int run = 0; run < 5; ++run) {
        floor.append(byteComparisonMs(frames, &differingPairs));
        collapse.append(collapseMs(frames, &modelPool, &kept));
        collapseAll.append(collapseMs(frames, &allCores, &kept));
    }

    const double floorMs = median(floor);
    std::printf("collapse of %d frames at %dx%d (median of 5 runs)\n", kFrames, kWidth, kHeight);
    std::printf("  reference: plain byte comparison of consecutive frames: %8.1f ms (%d of %d pairs differ)\n", floorMs,
                differingPairs, kFrames - 1);
    std::printf(
        "  collapse, model pool of %d thread(s):                  %8.1f ms (%.2fx the reference), %d frames kept\n",
        modelPool.maxThreadCount(), median(collapse), median(collapse) / floorMs, kept);
    std::printf("  collapse, %d threads:                                  %8.1f ms (%.2fx the reference)\n",
                allCores.maxThreadCount(), median(collapseAll), median(collapseAll) / floorMs);

    // The collapse as the model runs it decodes every frame file first: as the frame thread
    // writes them (WebP at the default quality) and as lossless PNG.
    QTemporaryDir dir;
    CaptureStorage::Options webp;
    webp.format = QStringLiteral("webp");
    webp.quality = 85;
    CaptureStorage::Options png;
    png.format = QStringLiteral("png");
    for (const auto& [label, options] : {std::pair{"WebP 85", webp}, std::pair{"PNG", png}}) {
        QStringList paths;
        for (int i = 0; i < frames.size(); ++i) {
            const CaptureStorage::Result stored = CaptureStorage::storeFrame(
                frames[i], dir.filePath(QStringLiteral("%1_%2").arg(options.format).arg(i)), QSize(), options);
            paths.append(stored.path);
        }
        int keptFromFiles = 0;
        const double fromFiles = collapseFromFilesMs(paths, &modelPool, &keptFromFiles);
        std::printf(
            "  collapse from %-7s frame files, model pool:          %8.1f ms (%.2fx the reference; decoding included), %d frames kept\n",
            label, fromFiles, fromFiles / floorMs, keptFromFiles);
    }
    confirmationToEditor();
    return 0;
}
