/*
 * Runs the grab loop behind the rolling frame buffer, along with the start, stop, pause and
 * preview calls that steer it from outside. Each pass deletes files of evicted frames, grabs one
 * image with its input state, queues the write, trims the buffer and adapts the rate. The mutex
 * guards the frame list and the set of files awaiting deletion, and pairs with the wake condition
 * so that stop and resume reach a sleeping loop. The loop uses the table of pending writes without
 * that lock, so a stop comes before waitForPendingWrites, as in the destructor.
 */
#include "capture/CaptureThread.h"

#include "core/Logger.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"
#include "platform/PlatformCaptureEngine.h"
#include "platform/sys/InputStateSampler.h"

#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The frames folder holds what was on screen and what was typed around it: only its owner may
// read it.
void makePrivateFolder(const QString& path)
{
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

CaptureThread::CaptureThread(CrossPlatformManager* platform, QObject* parent)
    : QThread(parent)
    , m_platform(platform)
    , m_input(sys::InputStateSampler::create())
{
    storageOptions = {QStringLiteral("webp"), 85, true};
}

CaptureThread::~CaptureThread()
{
    // The order matters: the loop must be over before the pending writes are walked. stopCapturing
    // returns early when no capture is marked running, so the separate wait() covers a thread that
    // is still winding down.
    stopCapturing(true);
    wait();
    waitForPendingWrites();
}

void CaptureThread::startCapturing(int targetFps, int screen, bool livePreview, bool rollingBuffer)
{
    if (m_running.load()) {
        LOG_WARN("CaptureThread", QStringLiteral("Already capturing"));
        return;
    }
    // The lower bound also protects the interval arithmetic: a request for 0 becomes 1, so 1000 /
    // m_fps never divides by zero. adjustAdaptiveFPS keeps the rate inside the same range.
    m_fps = qBound(1, targetFps, 60);
    m_requestedScreen = screen;
    m_cursorScreen = getCurrentMouseScreen();
    m_livePreview = livePreview;
    m_rollingBuffer = rollingBuffer;
    {
        QMutexLocker lock(&m_mutex);
        m_frames.clear();
        m_pendingDeletes.clear();
        m_pendingWrites.clear();
    }
    // Copied here, before the thread starts, so that the loop can look up a screen's logical size
    // without calling QGuiApplication off the GUI thread.
    m_screenSizes.clear();
    for (QScreen* each : QGuiApplication::screens())
        m_screenSizes.append(each->geometry().size());
    m_nextFrame = 0;
    m_running = true;
    m_stopRequested = false;
    m_paused = false;
    m_dropped = 0;
    m_firstFrameSignalled = false;
    m_lastFallbackPreviewMs = 0;
    m_previewCallbackRegistered = false;
    if (m_rollingBuffer && !m_framesPath.isEmpty())
        makePrivateFolder(m_framesPath);
    LOG_INFO("CaptureThread", QStringLiteral("Starting capture (livePreview=%1, rollingBuffer=%2) framesPath=%3")
                                  .arg(boolText(livePreview), boolText(rollingBuffer), m_framesPath));
    PlatformCaptureEngine* engine = m_platform ? m_platform->capture()->getCaptureEngine() : nullptr;
    if (m_livePreview && engine) {
        engine->switchToScreen(m_cursorScreen.load());
        registerPreviewCallback(engine);
        // Tells captureSingleFrame that the engine delivers the previews. While this is false, the
        // loop emits its own grabs as previews instead.
        m_previewCallbackRegistered = true;
    }
    if (!isRunning())
        start();
    LOG_DEBUG(
        "CaptureThread",
        QStringLiteral("Started capturing screen %1 at target %2 FPS").arg(m_requestedScreen.load()).arg(m_fps.load()));
}

void CaptureThread::requestStop()
{
    // Moving the generation on makes previews that are already queued fail their check in
    // registerPreviewCallback, so none is emitted after the stop request.
    ++m_previewGeneration;
    // The flag is set under the mutex although it is atomic. Otherwise it could change between the
    // loop's test and its wait, and the wake would be lost.
    QMutexLocker lock(&m_mutex);
    m_stopRequested = true;
    m_wake.wakeAll();
}

// A bounded stop waits up to 3 seconds, terminates the thread if it is still busy, and then shuts
// down the preview callback and the platform capture. An unbounded stop waits as long as the
// current frame takes and leaves the platform side alone. The buffered frames survive either way,
// for getFrameBuffer to collect.
void CaptureThread::stopCapturing(bool bounded)
{
    requestStop();
    if (!m_running.load())
        return;
    if (!bounded) {
        if (isRunning())
            wait();
    } else {
        if (isRunning() && !wait(3000)) {
            LOG_ERROR("CaptureThread", QStringLiteral("Capture thread exceeded graceful-stop deadline; terminating"));
            terminate();
            if (!wait(1000))
                LOG_ERROR("CaptureThread", QStringLiteral("Capture thread did not stop after terminate()"));
        }
        if (m_platform) {
            PlatformCaptureEngine* engine = m_platform->capture()->getCaptureEngine();
            if (m_livePreview && engine)
                engine->clearPreviewCallback();
            m_platform->capture()->stopCapture();
        }
    }
    int buffered;
    {
        QMutexLocker lock(&m_mutex);
        buffered = int(m_frames.size());
    }
    m_running = false;
    LOG_DEBUG("CaptureThread",
              QStringLiteral("Stopped capturing. Captured %1 frames, dropped %2").arg(buffered).arg(m_dropped));
}

void CaptureThread::pauseCapturing()
{
    ++m_previewGeneration;
    // exchange returns the previous value, so a second pause does not clear the callback again.
    // The loop notices the flag on its next pass and then sleeps until resume or stop.
    if (m_paused.exchange(true))
        return;
    if (m_livePreview && m_platform) {
        if (PlatformCaptureEngine* engine = m_platform->capture()->getCaptureEngine())
            engine->clearPreviewCallback();
    }
    LOG_DEBUG("CaptureThread", QStringLiteral("Rolling-buffer capture paused (screen frozen)"));
}

void CaptureThread::resumeCapturing()
{
    if (!m_running.load() || m_stopRequested.load() || !m_paused.load())
        return;
    if (m_livePreview && m_platform) {
        // Registering again takes a new generation, so previews queued before the pause stay
        // invalid after the resume.
        if (PlatformCaptureEngine* engine = m_platform->capture()->getCaptureEngine())
            registerPreviewCallback(engine);
    }
    {
        QMutexLocker lock(&m_mutex);
        m_paused = false;
        m_wake.wakeAll();
    }
    LOG_DEBUG("CaptureThread", QStringLiteral("Rolling-buffer capture resumed (screen unfrozen)"));
}

QList<FrameData> CaptureThread::getFrameBuffer()
{
    // Hands the frames over and leaves the buffer empty. Frames taken this way are no longer
    // subject to eviction, so their files stay on disk. The explicit clear() is needed because a
    // moved-from list has no guaranteed content.
    QMutexLocker lock(&m_mutex);
    QList<FrameData> frames = std::move(m_frames);
    m_frames.clear();
    LOG_DEBUG("CaptureThread", QStringLiteral("Returned and cleared frame buffer with %1 frames").arg(frames.size()));
    return frames;
}

void CaptureThread::waitForPendingWrites()
{
    // Once every write has finished, the sweep has no reason to put a file off, so the files of
    // all evicted frames go in this one call.
    for (QFuture<void>& future : m_pendingWrites)
        future.waitForFinished();
    sweepPendingDeletes();
}

void CaptureThread::removeFrameFiles(int diskIndex)
{
    // The stored format depends on the options, so both names are tried: index 7 removes 7.png and
    // 7.webp. QFile::remove merely returns false for a file that does not exist.
    const QString stem = m_framesPath + QStringLiteral("/%1").arg(diskIndex);
    QFile::remove(stem + QStringLiteral(".png"));
    QFile::remove(stem + QStringLiteral(".webp"));
}

void CaptureThread::sweepPendingDeletes()
{
    QSet<int> taken;
    {
        QMutexLocker lock(&m_mutex);
        // Swapping the set out keeps the lock short, so no file is deleted while the mutex is
        // held.
        taken.swap(m_pendingDeletes);
    }
    if (taken.isEmpty() || m_framesPath.isEmpty())
        return;
    for (int diskIndex : std::as_const(taken)) {
        // An index without an entry yields a default-constructed future, which counts as finished,
        // so its files are removed at once. An unfinished write puts the index back for a later
        // sweep, since the worker could otherwise create the file after its removal.
        const QFuture<void> write = m_pendingWrites.value(diskIndex);
        if (write.isStarted() && !write.isFinished()) {
            QMutexLocker lock(&m_mutex);
            m_pendingDeletes.insert(diskIndex);
            continue;
        }
        removeFrameFiles(diskIndex);
        m_pendingWrites.remove(diskIndex);
    }
}

void CaptureThread::setFramesPath(const QString& path)
{
    m_framesPath = path;
    LOG_DEBUG("CaptureThread", QStringLiteral("Frames path set to: %1").arg(path));
}

void CaptureThread::setWindowDuration(int milliseconds)
{
    m_windowMs = milliseconds;
}

void CaptureThread::switchToScreen(int screen)
{
    if (screen == m_requestedScreen.load())
        return;
    m_requestedScreen = screen;
    // The cursor screen follows too, because captureSingleFrame falls back to it for the storage
    // size when the requested screen is negative.
    m_cursorScreen = screen;
    if (m_platform) {
        PlatformCaptureEngine* engine = m_platform->capture()->getCaptureEngine();
        if (m_livePreview && engine)
            engine->switchToScreen(screen);
        else
            m_platform->capture()->prepareCaptureForScreen(screen);
    }
    LOG_DEBUG("CaptureThread", QStringLiteral("Switched to screen %1").arg(screen));
}

int CaptureThread::getCurrentMouseScreen() const
{
    const QPoint position = QCursor::pos();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        if (screens.at(i)->geometry().contains(position))
            return i;
    }
    // A cursor outside every screen's geometry counts as being on the first screen.
    return 0;
}

void CaptureThread::registerPreviewCallback(PlatformCaptureEngine* engine)
{
    // Each registration has its own number, which the callback carries along. If it registers as 3
    // and a pause raises the counter to 4, an image still queued under 3 is discarded.
    const quint64 generation = ++m_previewGeneration;
    QPointer<CaptureThread> guard(this);
    engine->setPreviewCallback([guard, generation](const QImage& image) {
        if (image.isNull() || !guard)
            return;
        // The queued call moves the image to the thread this object lives on. The checks are
        // repeated there because the object may be gone, or the capture stopped, by the time the
        // call runs.
        QMetaObject::invokeMethod(guard.data(), [guard, generation, image] {
            if (guard && guard->m_running.load() && guard->m_previewGeneration.load() == generation)
                emit guard->previewFrameReady(image);
        }, Qt::QueuedConnection);
    }, 33, 0.25f);
}

void CaptureThread::run()
{
    LOG_DEBUG("CaptureThread", QStringLiteral("Capture thread started"));
    if (m_rollingBuffer && !m_livePreview && m_platform)
        m_platform->capture()->prepareCaptureForScreen(m_cursorScreen.load());
    // Without a live preview, readiness is announced before any grab. With one, it waits for the
    // first buffered frame, or for the preview-only branch below. The exchange limits the signal
    // to one per start.
    if (!m_livePreview && !m_firstFrameSignalled.exchange(true))
        emit firstFrameReady();

    if (!m_rollingBuffer) {
        if (!m_firstFrameSignalled.exchange(true))
            emit firstFrameReady();
        QMutexLocker lock(&m_mutex);
        while (!m_stopRequested.load())
            m_wake.wait(&m_mutex);
        LOG_DEBUG("CaptureThread", QStringLiteral("Capture thread finished (preview-only)"));
        return;
    }

    QElapsedTimer clock;
    clock.start();
    while (!m_stopRequested.load()) {
        if (m_paused.load()) {
            QMutexLocker lock(&m_mutex);
            while (m_paused.load() && !m_stopRequested.load())
                m_wake.wait(&m_mutex);
            continue;
        }
        const qint64 started = clock.elapsed();
        captureFrame();
        const qint64 frameMs = clock.elapsed() - started;
        adjustAdaptiveFPS(frameMs);
        // The interval uses the rate just adapted. At 30 FPS a 20 ms frame raises the rate to 31,
        // so the interval is 32 ms and the loop sleeps 12 ms.
        const int interval = 1000 / m_fps.load();
        const qint64 remaining = interval - frameMs;
        // A 40 ms frame at 30 FPS leaves 33 - 40 = -7 ms, so the next grab starts without a pause.
        // The counter records overruns; the late frame itself stays in the buffer.
        if (remaining < 1) {
            ++m_dropped;
            LOG_DEBUG("CaptureThread",
                      QStringLiteral("Frame took %1ms, target was %2ms - dropping frame").arg(frameMs).arg(interval));
            continue;
        }
        QMutexLocker lock(&m_mutex);
        // Sleeping on the condition rather than with msleep lets requestStop end the wait at once.
        if (!m_stopRequested.load() && !m_paused.load())
            m_wake.wait(&m_mutex, QDeadlineTimer(remaining));
    }
    int buffered;
    {
        QMutexLocker lock(&m_mutex);
        buffered = int(m_frames.size());
    }
    emit framesCaptured(buffered);
    LOG_DEBUG("CaptureThread", QStringLiteral("Capture thread finished"));
}

void CaptureThread::captureFrame()
{
    QElapsedTimer tick;
    tick.start();
    sweepPendingDeletes();
    // Finished writes leave the table first, because its size is compared with the worker count
    // below.
    for (auto it = m_pendingWrites.begin(); it != m_pendingWrites.end();) {
        if (it.value().isFinished())
            it = m_pendingWrites.erase(it);
        else
            ++it;
    }
    // A frame waits for a free worker, and for fewer frames than the bound to be holding their
    // full-size pixels (each a screen-sized buffer, and a colour conversion several times that).
    if (m_pendingWrites.size() >= CaptureStorage::workerCount()
        || m_pixelHolds->load() >= CaptureStorage::pixelHoldLimit())
        return;

    FrameData frame = captureSingleFrame();
    if (frame.width < 0 || frame.height < 0 || frame.diskIndex < 0) {
        emit captureError(QStringLiteral("Failed to capture frame"));
        return;
    }
    int count;
    {
        QMutexLocker lock(&m_mutex);
        m_frames.append(frame);
        if (!m_firstFrameSignalled.exchange(true)) {
            LOG_DEBUG("CaptureThread", QStringLiteral("First valid frame captured, signaling ready"));
            emit firstFrameReady();
        }
        const qint64 windowMs = m_windowMs.load();
        // Age is measured against the newest frame, not the clock, and that frame is never
        // evicted. With a 1000 ms window and a newest timestamp of 5000, a frame at 3999 goes and
        // one at 4000 stays.
        while (m_frames.size() >= 2 && m_frames.first().timestamp < m_frames.last().timestamp - windowMs) {
            m_pendingDeletes.insert(m_frames.first().diskIndex);
            m_frames.removeFirst();
        }
        // A second limit by count: 1000 ms at 30 FPS allows 1000 * 30 / 1000 + 5 = 35 frames. A
        // lowered rate shrinks it, so several old frames may go at once.
        const int maxFrames = qMax(1, int((windowMs * m_fps.load()) / 1000 + 5));
        while (m_frames.size() > maxFrames) {
            m_pendingDeletes.insert(m_frames.first().diskIndex);
            m_frames.removeFirst();
            LOG_DEBUG("CaptureThread",
                      QStringLiteral("Buffer exceeded max frames (%1), removing oldest").arg(maxFrames));
        }
        count = int(m_frames.size());
    }
    LOG_DEBUG("CaptureThread",
              QStringLiteral("Frame captured in %1ms, buffer size: %2").arg(tick.elapsed()).arg(count));
}

FrameData CaptureThread::captureSingleFrame()
{
    if (!m_platform) {
        LOG_ERROR("CaptureThread", QStringLiteral("No platform manager available"));
        return FrameData();
    }
    FrameData frame;
    // Time and input are sampled before the grab, so they describe the moment it began rather than
    // when it returned.
    frame.timestamp = QDateTime::currentMSecsSinceEpoch();
    const sys::InputSample input = m_input->sample();
    frame.inputEvent.mouseX = input.cursorLogical.x();
    frame.inputEvent.mouseY = input.cursorLogical.y();
    frame.inputEvent.buttons = input.buttons;
    frame.inputEvent.modifiers = input.modifiers;
    frame.inputEvent.keysDown = input.keysDown;
    // The number is used up even if the grab fails, so file numbers can have gaps but do not
    // repeat within a capture.
    const int diskIndex = m_nextFrame.fetch_add(1);

    QImage image = m_platform->capture()->captureFrameImage();
    if (image.isNull())
        image = m_platform->capture()->captureScreen(m_requestedScreen.load());
    if (image.isNull())
        return FrameData();

    if (m_livePreview && !m_previewCallbackRegistered) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now - m_lastFallbackPreviewMs >= 33) {
            m_lastFallbackPreviewMs = now;
            emit previewFrameReady(image);
        }
    }
    if (m_liveFramesWanted.load())
        emit liveFrameReady(image);
    if (m_thumbnailsWanted.load())
        emit frameThumbnailReady(image.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    frame.width = image.width();
    frame.height = image.height();
    frame.diskIndex = diskIndex;
    if (!m_framesPath.isEmpty()) {
        const QString stem = m_framesPath + QStringLiteral("/%1").arg(diskIndex);
        const int requested = m_requestedScreen.load();
        // A requested screen of -1 with the cursor on screen 1 takes the size at index 1. An index
        // outside the list gives an invalid size.
        const int screen = requested < 0 ? m_cursorScreen.load() : requested;
        const QSize target = screen >= 0 && screen < m_screenSizes.size() ? m_screenSizes.at(screen) : QSize(-1, -1);
        // The recording's frames are stored side by side on the storage workers alone.
        CaptureStorage::Options options = storageOptions;
        options.convertInBands = false;
        frame.writeFuture =
            QFuture<void>(CaptureStorage::writeFrame(image, stem, target, options, QFuture<void>(), m_pixelHolds));
        // The frame and the table share one future: whoever takes the buffer can wait for the
        // file, and the sweep can tell when it may be deleted.
        m_pendingWrites.insert(diskIndex, frame.writeFuture);
    }
    return frame;
}

// Moves the rate one step per frame, with a dead band against flapping. At 30 FPS the interval is
// 33 ms: a frame over 66 ms lowers the rate to 29, one of 23 ms or less raises it to 31, and
// anything between changes nothing. At 1 the lowering step yields 1 again, so no warning is
// emitted.
void CaptureThread::adjustAdaptiveFPS(qint64 frameMs)
{
    const int rate = m_fps.load();
    const int interval = 1000 / rate;
    if (2 * interval < frameMs) {
        const int lowered = qMax(rate, 2) - 1;
        if (lowered != rate) {
            m_fps = lowered;
            emit performanceWarning(lowered);
            LOG_DEBUG("CaptureThread", QStringLiteral("Performance issue detected, reducing FPS to %1").arg(lowered));
        }
    } else if (0.7 * interval > double(frameMs) && rate <= 59) {
        const int raised = qMin(rate, 59) + 1;
        if (raised != rate) {
            m_fps = raised;
            LOG_DEBUG("CaptureThread", QStringLiteral("Performance improved, increasing FPS to %1").arg(raised));
        }
    }
}
