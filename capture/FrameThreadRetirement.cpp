#include "capture/FrameThreadRetirement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent>

#include "capture/CaptureStorage.h"
#include "capture/CaptureThread.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"
#include "platform/PlatformCaptureEngine.h"

namespace {

// Removes the frames directory's numbered frame files that no kept frame names; other files
// (the stored frames among them) stay.
void removeUnkeptFrameFiles(const QString& path, const QList<FrameData>& keptFrames)
{
    QSet<int> kept;
    for (const FrameData& frame : keptFrames)
        kept.insert(frame.diskIndex);
    QDir folder(path);
    const QStringList files = folder.entryList({QStringLiteral("*.png"), QStringLiteral("*.webp")},
                                               QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& name : files) {
        bool ok = false;
        const int index = QFileInfo(name).completeBaseName().toInt(&ok, 10);
        if (ok && !kept.contains(index))
            QFile::remove(folder.filePath(name));
    }
}

} // namespace

QThreadPool* FrameThreadRetirement::pool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(8);
        p->setExpiryTimeout(30000);
        // Retirements still running when the application object goes would otherwise race the
        // destruction of the globals they use (Qt's own thread pool among them).
        qAddPostRoutine([] {
            FrameThreadRetirement::waitForAll();
            CaptureStorage::workerPool()->waitForDone();
            // The frame threads they let go of are deleted by the GUI thread's event loop, which
            // has ended by now.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        return p;
    }();
    return pool;
}

void FrameThreadRetirement::waitForAll()
{
    pool()->waitForDone();
}

FrameThreadRetirement::Futures FrameThreadRetirement::retire(const Work& work)
{
    const bool streaming = work.thread ? work.thread->isCapturing() : work.freezeGrab.isRunning();

    std::shared_ptr<CaptureThread> held;
    if (work.thread) {
        work.thread->requestStop();
        work.thread->setParent(nullptr);
        // The last holder may be a pool thread; deleteLater hands the deletion to the GUI
        // thread's event loop.
        held = std::shared_ptr<CaptureThread>(work.thread, [](CaptureThread* t) { t->deleteLater(); });
    }

    Futures futures;
    futures.frames = QtConcurrent::run(pool(), [held]() {
        if (!held)
            return QList<FrameData>();
        held->stopCapturing(false);
        return held->getFrameBuffer();
    });
    const QFuture<QList<FrameData>> framesTask = futures.frames;
    const std::shared_ptr<QTemporaryDir> dir = work.dir;

    futures.pendingWrites = QtConcurrent::run(pool(), [held, framesTask, dir]() {
        QFuture<QList<FrameData>> f = framesTask;
        f.waitForFinished();
        if (held)
            held->waitForPendingWrites();
    });

    // Without a platform there is no stream to stop, and no capture of it to wait.
    if (CrossPlatformManager* platform = work.platform) {
        PlatformCapture* capture = platform->capture();
        const QFuture<void> previousStop = capture->captureThreadRetirement();
        const QFuture<void> freezeGrab = work.freezeGrab;
        capture->setCaptureThreadRetirement(
            QtConcurrent::run(pool(), [capture, streaming, previousStop, framesTask, freezeGrab]() {
            for (QFuture<void> f : {previousStop, freezeGrab, QFuture<void>(framesTask)})
                f.waitForFinished();
            if (streaming) {
                if (PlatformCaptureEngine* engine = capture->getCaptureEngine())
                    engine->clearPreviewCallback();
                capture->stopCapture();
            }
        }));
    }

    const QList<FrameData> frames = work.frames;
    const bool discard = work.discard;
    const QList<QFuture<void>> awaited{work.previousCleanup, futures.pendingWrites, work.freezeGrab, work.frameWrite,
                                       work.storage};
    futures.cleanup = QtConcurrent::run(pool(), [awaited, framesTask, dir, frames, discard]() {
        for (QFuture<void> f : awaited)
            f.waitForFinished();
        if (!dir)
            return;
        if (discard) {
            dir->remove();
            return;
        }
        removeUnkeptFrameFiles(dir->path(), frames.isEmpty() ? framesTask.result() : frames);
    });
    return futures;
}
