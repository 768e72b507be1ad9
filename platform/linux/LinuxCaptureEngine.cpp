#include "platform/linux/LinuxCaptureEngine.h"

#include "core/Logger.h"
#include "core/SettingsManager.h"
#include "platform/sys/CaptureBackend.h"
#include "platform/sys/DisplayRegistry.h"
#include "platform/sys/DisplayServer.h"
#include "platform/sys/SerialQueue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QWindow>

#include <cmath>

using sys::CaptureFailure;
using sys::CaptureScope;
using sys::DisplayInfo;
using sys::DisplayRegistry;
using sys::FrameFormat;

namespace {

constexpr int kCallTimeoutMs = 2000;
constexpr int kStopTimeoutMs = 1000;

// What a bounded wait shares with its completion handler: the caller reads the result only
// after the handler signalled, and a handler that comes after the caller gave up only signals.
struct BoundedCall
{
    QSemaphore done;
    std::atomic<bool> waiting{true};
    QImage image;
    CaptureFailure failure;
};

// A number in its shortest general decimal form.
QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The scaled preview size: each side to the nearest integer, halves away from zero.
QSize scaledSize(const QSize& size, float scale)
{
    return QSize(int(std::lround(double(size.width()) * double(scale))),
                 int(std::lround(double(size.height()) * double(scale))));
}

// A grab of `display`'s screen in `mode`.
CaptureScope displayScope(CaptureScope::Mode mode, const DisplayInfo& display)
{
    CaptureScope scope;
    scope.mode = mode;
    scope.displayId = display.id;
    scope.displayNative = display.nativeFrame;
    return scope;
}

// The display as the options want it: without our own windows unless they keep the capture's
// interface.
CaptureScope displayExceptOwn(const DisplayInfo& display, const CaptureOptions& options)
{
    CaptureScope scope = displayScope(CaptureScope::DisplayExcept, display);
    scope.excludeOwnWindows = !options.includeCaptureUi;
    return scope;
}

// The delivery the options ask for, of `sourceNative` (the whole display when empty); window
// shadows as the options say when `optionShadows`, else drawn.
FrameFormat frameFormat(const CaptureOptions& options, bool optionShadows, const QRect& sourceNative = QRect())
{
    FrameFormat format;
    format.sourceNative = sourceNative;
    format.drawCursor = options.showCursor;
    if (optionShadows)
        format.includeShadows = options.includeWindowShadows;
    return format;
}

} // namespace

// The live stream's receiver: it carries the generation of the stream it belongs to, so that
// frames of a stream that was stopped or replaced are dropped.
struct LinuxCaptureEngine::StreamReceiver
{
    std::atomic<LinuxCaptureEngine*> captureEngine{nullptr};
    int streamGeneration = 0;

    void deliver(const QImage& frame)
    {
        LinuxCaptureEngine* engine = captureEngine.load();
        if (!engine || streamGeneration != engine->m_streamGeneration.load())
            return;
        engine->processSampleBuffer(frame, streamGeneration);
    }
};

LinuxCaptureEngine::LinuxCaptureEngine()
    : m_backend(sys::makeCaptureBackend())
    , m_captureQueue(std::make_unique<sys::SerialQueue>(QStringLiteral("com.bramblecove.quillora.capture")))
    , m_permissionDeclined(std::make_shared<std::atomic<bool>>(false))
    , m_nowMs([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    // The settings store is made here, on the GUI thread, before any capture thread reads it.
    SettingsManager::instance();
    DisplayRegistry::attach();
    m_permissionGranted = m_backend->available();
    if (!m_backend->available())
        LOG_WARN("LinuxCaptureEngine",
                 QStringLiteral("Screen capture unavailable: %1").arg(m_backend->unavailableReason));
}

LinuxCaptureEngine::~LinuxCaptureEngine()
{
    stopFrameStream();
    {
        QMutexLocker lock(&m_previewMutex);
        m_previewCallback = nullptr;
    }
    m_captureQueue.reset();
}

void LinuxCaptureEngine::setClock(std::function<qint64()> nowMs)
{
    QMutexLocker lock(&m_previewMutex);
    m_nowMs = std::move(nowMs);
}

// --- permission ------------------------------------------------------------------------

void LinuxCaptureEngine::notePermissionDeclined()
{
    m_permissionDeclined->store(true);
}

bool LinuxCaptureEngine::screenPermissionCurrentlyGranted()
{
    if (m_permissionDeclined->exchange(false)) {
        LOG_WARN("LinuxCaptureEngine", QStringLiteral("Screen recording permission was revoked"));
        if (m_permissionGranted.exchange(false))
            emit screenRecordingPermissionRevoked();
    }
    return m_permissionGranted.load();
}

void LinuxCaptureEngine::probeScreenRecordingPermission()
{
    if (m_probeInFlight.exchange(true))
        return;
    QPointer<LinuxCaptureEngine> guard(this);
    auto declined = m_permissionDeclined;
    // The probe opens a fresh connection: the answer is whether a capture can reach the
    // display server now.
    QThreadPool::globalInstance()->start([guard, declined] {
        std::unique_ptr<sys::CaptureBackend> probe = sys::makeCaptureBackend();
        const bool success = probe->available();
        if (success)
            declined->store(false);
        if (!QCoreApplication::instance())
            return;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, success] {
            if (!guard)
                return;
            guard->m_probeInFlight = false;
            if (success && !guard->m_permissionGranted.exchange(true)) {
                LOG_INFO("LinuxCaptureEngine", QStringLiteral("Screen recording permission restored"));
                emit guard->screenRecordingPermissionRestored();
            }
        }, Qt::QueuedConnection);
    });
}

// --- preparing and streaming -----------------------------------------------------------

int LinuxCaptureEngine::currentScreen()
{
    return m_currentScreen.load();
}

std::optional<DisplayInfo> LinuxCaptureEngine::displayToPrepare(int screen)
{
    if (!m_backend->available()) {
        LOG_ERROR("LinuxCaptureEngine",
                  QStringLiteral("Failed to get shareable content: %1").arg(m_backend->unavailableReason));
        LOG_ERROR("LinuxCaptureEngine", QStringLiteral("prepareForScreen failed"));
        return std::nullopt;
    }
    DisplayInfo display = DisplayRegistry::displayForScreenIndex(screen);
    if (display.id == 0) {
        LOG_ERROR("LinuxCaptureEngine", QStringLiteral("prepareForScreen failed"));
        return std::nullopt;
    }
    return display;
}

void LinuxCaptureEngine::cacheScreenLocked(int screen, const DisplayInfo& display, const CaptureOptions& options)
{
    m_cachedFilter = displayExceptOwn(display, options);
    m_cachedConfig = frameFormat(options, true);
    m_cachedScreen = screen;
    m_currentScreen = screen;
    LOG_INFO("LinuxCaptureEngine", QStringLiteral("Prepared filter for screen %1 (%2x%3)")
                                       .arg(screen)
                                       .arg(display.nativeFrame.width())
                                       .arg(display.nativeFrame.height()));
}

CaptureOptions LinuxCaptureEngine::captureOptions() const
{
    const SettingsManager* settings = SettingsManager::instance();
    CaptureOptions options;
    options.showCursor = showCursor();
    options.includeCaptureUi = settings->includeCaptureUi();
    options.includeWindowShadows = settings->includeWindowShadows();
    return options;
}

void LinuxCaptureEngine::prepareForScreen(int screen)
{
    const CaptureOptions options = captureOptions();
    const std::optional<DisplayInfo> display = displayToPrepare(screen);
    if (!display)
        return;
    QMutexLocker lock(&m_streamMutex);
    cacheScreenLocked(screen, *display, options);
}

void LinuxCaptureEngine::switchToScreen(int screen)
{
    const CaptureOptions options = captureOptions();
    // One switch at a time: a check-then-stop-then-start that two threads interleave would
    // leave a stream running that nobody holds.
    QMutexLocker switchLock(&m_switchMutex);
    if (streamServes(screen, options))
        return;
    LOG_DEBUG("LinuxCaptureEngine", QStringLiteral("Switching to screen %1").arg(screen));
    stopFrameStream();
    if (startFrameStream(screen, options)) {
        m_currentScreen = screen;
        m_streamScreen = screen;
    }
}

bool LinuxCaptureEngine::streamServes(int screen, const CaptureOptions& options)
{
    QMutexLocker lock(&m_streamMutex);
    return m_streamRunning.load() && screen == m_streamScreen.load() && options == m_streamOptions;
}

bool LinuxCaptureEngine::startFrameStream(int screen, const CaptureOptions& options)
{
    const std::optional<DisplayInfo> display = displayToPrepare(screen);
    if (!display)
        return false;
    // The screen is prepared and its stream started under one hold of the lock: a stop on
    // another thread comes before the preparing or after the start, never between them.
    QMutexLocker lock(&m_streamMutex);
    cacheScreenLocked(screen, *display, options);
    if (m_stream) {
        // Never store a new stream over one that still runs.
        m_streamDelegate->captureEngine = nullptr;
        m_stream->clearReceiver();
        m_stream->stop([](CaptureFailure) {});
        m_stream.reset();
        m_streamDelegate.reset();
    }
    FrameFormat format = *m_cachedConfig;
    format.queueDepth = 2;
    const CaptureScope scope = *m_cachedFilter;
    const int generation = ++m_streamGeneration;

    m_stream = m_backend->streams->create(scope, format);
    m_streamOptions = options;
    m_streamDelegate = std::make_shared<StreamReceiver>();
    m_streamDelegate->captureEngine = this;
    m_streamDelegate->streamGeneration = generation;
    m_streamScreen = screen;

    QString error;
    auto receiver = m_streamDelegate;
    if (!m_stream->setReceiver([receiver](const QImage& frame) { receiver->deliver(frame); }, m_captureQueue.get(),
                               &error)) {
        LOG_ERROR("LinuxCaptureEngine", QStringLiteral("Failed to add stream output: %1").arg(error));
        lock.unlock();
        stopFrameStream();
        return false;
    }

    auto call = std::make_shared<BoundedCall>();
    const QSize size = scope.displayNative.size();
    m_stream->start([call, screen, size](CaptureFailure failure) {
        if (failure.ok()) {
            LOG_INFO("LinuxCaptureEngine", QStringLiteral("Frame stream started for screen %1 (%2x%3)")
                                               .arg(screen)
                                               .arg(size.width())
                                               .arg(size.height()));
        } else if (!call->waiting.load()) {
            // A start given up on already (it outlasted its bound) and then stopped: reported
            // as it was given up.
            LOG_DEBUG("LinuxCaptureEngine", QStringLiteral("A stream start given up on ended: %1").arg(failure.text));
        } else {
            LOG_ERROR("LinuxCaptureEngine", QStringLiteral("Failed to start capture: %1").arg(failure.text));
        }
        call->failure = failure;
        call->done.release();
    });
    if (!call->done.tryAcquire(1, kCallTimeoutMs)) {
        call->waiting = false;
        // A warm-up that a slow (loaded) machine outlasts only leaves the work to the first
        // capture: nothing failed.
        if (m_warmingUp.load())
            LOG_INFO("LinuxCaptureEngine",
                     QStringLiteral("Frame stream start outlasted %1 ms while warming up; the first "
                                    "capture starts it")
                         .arg(kCallTimeoutMs));
        else
            LOG_ERROR("LinuxCaptureEngine", QStringLiteral("Frame stream start timed out"));
        lock.unlock();
        stopFrameStream();
        return false;
    }
    const bool started = call->failure.ok();
    m_streamRunning = started;
    if (!started) {
        lock.unlock();
        stopFrameStream();
        return false;
    }
    return true;
}

void LinuxCaptureEngine::stopFrameStream()
{
    QMutexLocker lock(&m_streamMutex);
    m_streamRunning = false;
    ++m_streamGeneration;
    if (m_stream) {
        if (m_streamDelegate) {
            m_streamDelegate->captureEngine = nullptr;
            m_stream->clearReceiver();
        }
        auto call = std::make_shared<BoundedCall>();
        m_stream->stop([call](CaptureFailure failure) {
            if (!failure.ok())
                LOG_ERROR("LinuxCaptureEngine", QStringLiteral("Error stopping stream: %1").arg(failure.text));
            call->done.release();
        });
        call->done.tryAcquire(1, kStopTimeoutMs);
        call->waiting = false;
        // A frame still being processed finishes before the stream goes.
        if (m_captureQueue && !m_captureQueue->isCurrent())
            m_captureQueue->postAndWait([] {});
        m_stream.reset();
        m_streamDelegate.reset();
        LOG_DEBUG("LinuxCaptureEngine", QStringLiteral("Frame stream stopped"));
    }
    m_streamScreen = -1;
    m_cachedFilter.reset();
    m_cachedConfig.reset();
    m_cachedScreen = -1;
    {
        QMutexLocker frameLock(&m_frameMutex);
        m_latestImage = QImage();
        m_latestPixelBuffer = QImage();
        m_latestGrab = QImage();
        m_latestPixelBufferScreen = -1;
        m_latestGrabScreen = -1;
    }
    LOG_DEBUG("LinuxCaptureEngine", QStringLiteral("Cleared cached frames"));
}

void LinuxCaptureEngine::releaseIdleMemory()
{
    if (!m_backend->available())
        return;
    if (!m_streamRunning.load()) {
        // The last one-shot grab is shared memory of its own.
        QMutexLocker frameLock(&m_frameMutex);
        m_latestImage = QImage();
        m_latestGrab = QImage();
        m_latestGrabScreen = -1;
    }
    m_backend->grabber->releaseSpareMemory(0);
    m_backend->streams->releaseSpareMemory();
}

void LinuxCaptureEngine::stopCapture()
{
    LOG_DEBUG("LinuxCaptureEngine", QStringLiteral("Stopping capture"));
    stopFrameStream();
}

void LinuxCaptureEngine::warmupStream()
{
    if (!screenPermissionCurrentlyGranted()) {
        LOG_WARN("LinuxCaptureEngine", QStringLiteral("Cannot warmup stream without screen recording permission"));
        return;
    }
    LOG_INFO("LinuxCaptureEngine", QStringLiteral("Priming capture stream"));
    m_warmingUp = true;
    switchToScreen(0);
    m_warmingUp = false;
    stopCapture();
    LOG_INFO("LinuxCaptureEngine", QStringLiteral("Capture stream primed and released"));
}

void LinuxCaptureEngine::processSampleBuffer(const QImage& frame, int generation)
{
    Q_UNUSED(generation);
    if (frame.isNull())
        return;
    {
        QMutexLocker lock(&m_frameMutex);
        m_latestPixelBuffer = frame;
        m_latestPixelBufferScreen = m_streamScreen.load();
        m_latestImage = QImage();
    }
    PreviewCallback callback;
    float scale = 1.0f;
    {
        QMutexLocker lock(&m_previewMutex);
        if (m_previewCallback) {
            const qint64 now = m_nowMs();
            if (now - m_lastPreviewMs.load() >= m_previewIntervalMs) {
                m_lastPreviewMs = now;
                callback = m_previewCallback;
                scale = m_previewScale;
            }
        }
    }
    if (!callback)
        return;
    QImage preview = frame;
    if (scale < 1.0f)
        preview = frame.scaled(scaledSize(frame.size(), scale), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    callback(preview);
}

QImage LinuxCaptureEngine::getLatestFrame()
{
    QMutexLocker lock(&m_frameMutex);
    if (m_latestImage.isNull()) {
        if (!m_latestPixelBuffer.isNull())
            m_latestImage = m_latestPixelBuffer;
        else if (!m_latestGrab.isNull())
            m_latestImage = m_latestGrab;
    }
    return m_latestImage;
}

QImage LinuxCaptureEngine::latestFrameImage()
{
    return getLatestFrame();
}

QImage LinuxCaptureEngine::captureFrameImage()
{
    std::optional<CaptureScope> scope;
    std::optional<FrameFormat> format;
    int screen;
    {
        // Copied out under the lock: a stop on another thread may drop the cache meanwhile.
        QMutexLocker lock(&m_streamMutex);
        scope = m_cachedFilter;
        format = m_cachedConfig;
        screen = m_cachedScreen;
    }
    if (!scope || !format)
        return getLatestFrame();
    // A grab of the prepared screen, with no permission test of its own.
    const Grab grab = grabBounded(*scope, *format, false);
    const QImage image = grab.image;
    if (grab.timedOut || image.isNull())
        return QImage();
    QMutexLocker lock(&m_frameMutex);
    m_latestGrab = image;
    m_latestGrabScreen = screen;
    m_latestImage = image;
    return image;
}

QImage LinuxCaptureEngine::latestFrameThumbnail(int maxSide)
{
    if (maxSide <= 0)
        return QImage();
    QImage grab;
    {
        QMutexLocker lock(&m_frameMutex);
        grab = m_latestGrab;
    }
    if (grab.isNull() || grab.width() == 0 || grab.height() == 0)
        return QImage();
    const double s = double(maxSide) / double(qMax(grab.width(), grab.height()));
    const QSize target(qMax(1, int(std::lround(s * grab.width()))), qMax(1, int(std::lround(s * grab.height()))));
    QImage thumbnail(target, QImage::Format_ARGB32_Premultiplied);
    if (thumbnail.isNull())
        return QImage();
    thumbnail.fill(Qt::transparent);
    QPainter painter(&thumbnail);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), target), grab);
    return thumbnail;
}

void LinuxCaptureEngine::setPreviewCallback(PreviewCallback callback, int minIntervalMs, float scale)
{
    QMutexLocker lock(&m_previewMutex);
    m_previewCallback = std::move(callback);
    m_previewIntervalMs = minIntervalMs;
    m_previewScale = scale;
    m_lastPreviewMs = 0;
}

void LinuxCaptureEngine::clearPreviewCallback()
{
    QMutexLocker lock(&m_previewMutex);
    m_previewCallback = nullptr;
}

// --- one-shot captures -----------------------------------------------------------------

LinuxCaptureEngine::Grab LinuxCaptureEngine::grabBounded(const CaptureScope& scope, const FrameFormat& format,
                                                         bool tracksPermission)
{
    Grab grab;
    if (!m_backend->available()) {
        grab.failure = CaptureFailure::failed(CaptureFailure::Failed, m_backend->unavailableReason);
        return grab;
    }
    auto call = std::make_shared<BoundedCall>();
    auto declined = tracksPermission ? m_permissionDeclined : nullptr;
    m_backend->grabber->grab(scope, format, [call, declined](QImage image, CaptureFailure result) {
        // The server refuses a read for more than a withdrawn permission (a picture it cannot
        // hand over): only a screen that a fresh connection cannot read either was withdrawn.
        if (declined && result.kind == CaptureFailure::AccessDenied && !sys::probeDisplayAccess().screenReadable)
            declined->store(true);
        if (call->waiting.load()) {
            call->image = image;
            call->failure = result;
        }
        call->done.release();
    });
    const bool finished = call->done.tryAcquire(1, kCallTimeoutMs);
    call->waiting = false;
    if (tracksPermission)
        screenPermissionCurrentlyGranted();
    if (!finished) {
        grab.timedOut = true;
        return grab;
    }
    grab.failure = call->failure;
    grab.image = call->image;
    return grab;
}

QImage LinuxCaptureEngine::captureScreen(int screen)
{
    const CaptureOptions options = captureOptions();
    if (!screenPermissionCurrentlyGranted()) {
        emit captureError(QStringLiteral("Screen recording permission required"), CaptureErrorKind::PermissionRequired);
        return QImage();
    }
    bool streamJustStarted = false;
    // A stream started with other options (the capture interface included, the pointer drawn)
    // shows what this capture must not.
    if (!streamServes(screen, options)) {
        switchToScreen(screen);
        QThread::msleep(50);
        streamJustStarted = true;
    }
    if (!screenPermissionCurrentlyGranted()) {
        emit captureError(QStringLiteral("Screen recording permission required"), CaptureErrorKind::PermissionRequired);
        return QImage();
    }
    {
        // Only a frame of the stream for this screen answers; a grab of another prepared
        // screen never does.
        QMutexLocker lock(&m_frameMutex);
        if (!m_latestPixelBuffer.isNull() && m_latestPixelBufferScreen == screen)
            return m_latestPixelBuffer;
    }
    // A stream started for this grab may not have its first frame yet (a loaded machine): that
    // is no fault. One that was running and has none is.
    if (streamJustStarted)
        LOG_DEBUG("LinuxCaptureEngine", QStringLiteral("The frame stream has no frame yet, a one-shot grab answers"));
    else
        LOG_WARN("LinuxCaptureEngine",
                 QStringLiteral("Frame stream not providing frames, falling back to a one-shot grab"));
    return captureScreenNative(screen, options);
}

QImage LinuxCaptureEngine::captureScreenNative(int screen, const CaptureOptions& options)
{
    const DisplayInfo display = DisplayRegistry::displayForScreenIndex(screen);
    const Grab grab = grabBounded(displayExceptOwn(display, options), frameFormat(options, false));
    if (grab.timedOut) {
        emit captureError(QStringLiteral("Screen capture timed out"), CaptureErrorKind::GrabFailed);
    } else if (grab.image.isNull()) {
        emit captureError(QStringLiteral("Screen capture failed: %1").arg(grab.failure.text),
                          CaptureErrorKind::GrabFailed);
    }
    return grab.image;
}

QImage LinuxCaptureEngine::captureDesktop(int screen)
{
    const CaptureOptions options = captureOptions();
    if (!screenPermissionCurrentlyGranted()) {
        emit captureError(QStringLiteral("Screen recording permission required"), CaptureErrorKind::PermissionRequired);
        return QImage();
    }
    const DisplayInfo display = DisplayRegistry::displayForScreenIndex(screen);
    const Grab grab = grabBounded(displayScope(CaptureScope::Desktop, display), frameFormat(options, false));
    const QImage image = grab.image;
    if (grab.timedOut) {
        LOG_WARN("LinuxCaptureEngine", QStringLiteral("Desktop capture timed out"));
        return QImage();
    }
    if (image.isNull()) {
        if (!grab.failure.ok())
            LOG_ERROR("LinuxCaptureEngine", QStringLiteral("Desktop capture failed: %1").arg(grab.failure.text));
        LOG_WARN("LinuxCaptureEngine",
                 QStringLiteral("Desktop-only capture not available, falling back to full screen capture"));
        return captureScreen(screen);
    }
    LOG_INFO("LinuxCaptureEngine",
             QStringLiteral("Desktop capture complete: %1x%2").arg(image.width()).arg(image.height()));
    return image;
}

QImage LinuxCaptureEngine::captureWindow(qint64 windowId)
{
    const CaptureOptions options = captureOptions();
    if (!screenPermissionCurrentlyGranted()) {
        emit captureError(QStringLiteral("Screen recording permission required"), CaptureErrorKind::PermissionRequired);
        return QImage();
    }
    return captureWindowNative(windowId, options);
}

QImage LinuxCaptureEngine::captureWindowNative(qint64 windowId, const CaptureOptions& options)
{
    std::optional<sys::ContentWindow> target;
    if (m_backend->available()) {
        for (const sys::ContentWindow& window : m_backend->content->windowsFrontToBack()) {
            if (quint32(window.id) == quint32(windowId)) {
                target = window;
                break;
            }
        }
    }
    if (!target) {
        LOG_ERROR("LinuxCaptureEngine", QStringLiteral("Window with ID %1 not found").arg(windowId));
        return QImage();
    }
    const QRectF frame = target->logicalFrame;
    const double scale = frame.width() > 0 ? target->nativeFrame.width() / frame.width() : 1.0;
    LOG_DEBUG("LinuxCaptureEngine", QStringLiteral("Window capture: frame %1,%2 %3x%4, scale %5, output %6x%7")
                                        .arg(shortest(frame.x()), shortest(frame.y()), shortest(frame.width()),
                                             shortest(frame.height()), shortest(scale))
                                        .arg(target->nativeFrame.width())
                                        .arg(target->nativeFrame.height()));
    CaptureScope scope;
    scope.mode = CaptureScope::OnlyWindow;
    scope.window = quint64(quint32(windowId));
    const Grab grab = grabBounded(scope, frameFormat(options, false));
    const QImage image = grab.image;
    if (grab.timedOut) {
        LOG_ERROR("LinuxCaptureEngine", QStringLiteral("Window capture timed out"));
        emit captureError(QStringLiteral("Window capture timed out"), CaptureErrorKind::GrabFailed);
        return QImage();
    }
    if (image.isNull()) {
        if (grab.failure.kind == CaptureFailure::NotFound)
            LOG_ERROR("LinuxCaptureEngine", QStringLiteral("Window with ID %1 not found").arg(windowId));
        else
            LOG_ERROR("LinuxCaptureEngine", QStringLiteral("Failed to capture window: %1").arg(grab.failure.text));
    }
    return image;
}

QRect LinuxCaptureEngine::logicalToNative(const QRect& rect) const
{
    const QList<DisplayInfo> displays = DisplayRegistry::displays();
    DisplayInfo display = displays.isEmpty() ? DisplayInfo() : displays.first();
    for (const DisplayInfo& candidate : displays) {
        if (candidate.logicalFrame.intersects(rect)) {
            display = candidate;
            break;
        }
    }
    const qreal dpr = display.dpr > 0 ? display.dpr : 1.0;
    const QPoint origin = display.nativeFrame.topLeft();
    const QPoint offset = rect.topLeft() - display.logicalFrame.topLeft();
    return QRect(origin + QPoint(qRound(offset.x() * dpr), qRound(offset.y() * dpr)),
                 QSize(qRound(rect.width() * dpr), qRound(rect.height() * dpr)));
}

QImage LinuxCaptureEngine::captureArea(const QRect& rect, bool useWindowList, QWindow* window)
{
    const CaptureOptions options = captureOptions();
    if (!screenPermissionCurrentlyGranted()) {
        emit captureError(QStringLiteral("Screen recording permission required"), CaptureErrorKind::PermissionRequired);
        return QImage();
    }
    if (rect.left() > rect.right() || rect.top() > rect.bottom())
        return QImage();
    if (!useWindowList)
        return captureAreaNative(rect, options);

    const QRect area(rect.left(), rect.top(), rect.right() - rect.left() + 1, rect.bottom() - rect.top() + 1);
    const QRect native = logicalToNative(area);
    // Check the native surface first: winId() would create one.
    const bool belowWindow = window && window->handle() && window->winId() != 0;
    CaptureScope scope = displayScope(belowWindow ? CaptureScope::BelowWindow : CaptureScope::AllWindows,
                                      DisplayRegistry::displayIntersecting(native));
    if (belowWindow)
        scope.window = quint64(window->winId());
    const QImage image = grabBounded(scope, frameFormat(options, false, native)).image;
    if (image.isNull())
        LOG_WARN("LinuxCaptureEngine", QStringLiteral("Window-list grab returned no image"));
    return image;
}

QImage LinuxCaptureEngine::captureAreaNative(const QRect& rect, const CaptureOptions& options)
{
    const QRect area(rect.left(), rect.top(), rect.right() - rect.left() + 1, rect.bottom() - rect.top() + 1);
    const QRect native = logicalToNative(area);
    bool found = false;
    const DisplayInfo display = DisplayRegistry::displayIntersecting(native, &found);
    if (!found)
        LOG_WARN("LinuxCaptureEngine", QStringLiteral("Area not found on any display, using first display"));
    const Grab grab = grabBounded(displayExceptOwn(display, options), frameFormat(options, true, native));
    if (grab.timedOut) {
        LOG_ERROR("LinuxCaptureEngine", QStringLiteral("Area capture timed out"));
        emit captureError(QStringLiteral("Area capture timed out"), CaptureErrorKind::GrabFailed);
        return QImage();
    }
    if (grab.image.isNull())
        LOG_ERROR("LinuxCaptureEngine", QStringLiteral("Failed to capture area: %1").arg(grab.failure.text));
    return grab.image;
}

CaptureCapabilities LinuxCaptureEngine::getCapabilities()
{
    CaptureCapabilities capabilities;
    capabilities.supportsWindowCapture = true;
    // An X server asks nothing of a trusted client; it refuses an untrusted one the screen and
    // the global shortcuts, which is what the permissions flow then explains. A connection's
    // trust is fixed for its life, so the process asks once.
    static const bool refused = [] {
        const sys::DisplayAccess access = sys::probeDisplayAccess();
        return access.reachable && (!access.screenReadable || !access.keysGrabbable);
    }();
    capabilities.requiresPermissions = refused;
    capabilities.supportsAreaCapture = true;
    capabilities.supportsLiveStream = true;
    capabilities.maxFrameRate = 60;
    for (const DisplayInfo& display : DisplayRegistry::displays())
        capabilities.screenSizes.append(display.logicalFrame.size());
    return capabilities;
}

// --- the window list -------------------------------------------------------------------

QList<WindowInfo> LinuxCaptureEngine::passingWindows(QList<sys::ContentWindow>* raw)
{
    QList<WindowInfo> result;
    if (!m_backend->available())
        return result;
    const QList<sys::ContentWindow> windows = m_backend->content->windowsFrontToBack();
    if (raw)
        *raw = windows;
    for (const sys::ContentWindow& window : windows) {
        if (window.ours && window.excludedFromCapture)
            continue;
        if (window.logicalFrame.width() < 1 || window.logicalFrame.height() < 1)
            continue;
        if (window.layer != 0)
            continue;
        WindowInfo info;
        info.windowId = qint64(window.id);
        info.title = window.title;
        info.appName = window.ownerName;
        info.bounds = QRect(int(window.logicalFrame.x()), int(window.logicalFrame.y()),
                            int(window.logicalFrame.width()), int(window.logicalFrame.height()));
        result.append(info);
    }
    return result;
}

QList<WindowInfo> LinuxCaptureEngine::listWindows()
{
    return passingWindows();
}

WindowInfo LinuxCaptureEngine::getWindowAtPoint(const QPoint& point)
{
    const QPointF p(point);
    for (const WindowInfo& window : passingWindows()) {
        const QRectF bounds(window.bounds.x(), window.bounds.y(), window.bounds.width(), window.bounds.height());
        if (p.x() >= bounds.left() && p.x() < bounds.right() && p.y() >= bounds.top() && p.y() < bounds.bottom())
            return window;
    }
    return WindowInfo();
}

QList<QRect> LinuxCaptureEngine::getVisibleRegion(qint64 windowId)
{
    QList<sys::ContentWindow> raw;
    const QList<WindowInfo> passing = passingWindows(&raw);
    QSet<qint64> passingIds;
    for (const WindowInfo& window : passing)
        passingIds.insert(window.windowId);
    QList<QRect> occluders;
    std::optional<QRect> target;
    for (const sys::ContentWindow& window : raw) {
        const QRect bounds(int(window.logicalFrame.x()), int(window.logicalFrame.y()), int(window.logicalFrame.width()),
                           int(window.logicalFrame.height()));
        if (quint32(window.id) == quint32(windowId)) {
            target = bounds;
            break;
        }
        if (passingIds.contains(qint64(window.id)))
            occluders.append(bounds);
    }
    if (!target)
        return {};
    QRegion region(*target);
    for (const QRect& occluder : occluders) {
        region -= occluder;
        if (region.isEmpty())
            break;
    }
    QList<QRect> rects(region.begin(), region.end());
    LOG_DEBUG("LinuxCaptureEngine",
              QStringLiteral("getVisibleRegion: windowId=%1, %2 visible rects").arg(windowId).arg(rects.size()));
    return rects;
}
