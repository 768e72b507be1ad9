#include "capture/CaptureModel.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QCborArray>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/AnalyticsEvents.h"
#include "app/Logger.h"
#include "app/SettingsManager.h"
#include "capture/CaptureImageProvider.h"
#include "capture/CaptureThread.h"
#include "capture/FrameDedup.h"
#include "capture/PaletteExtraction.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCaptureEngine.h"

namespace {

constexpr int kFrozenDiskIndexBase = 1000000000;
constexpr int kTargetFps = 30;
constexpr int kSignatureMaxSide = 512;
constexpr int kDuplicateTolerance = 8;
constexpr double kDuplicateFraction = 0.0001;
constexpr int kSpaceRefreshTimeoutMs = 5000;
// Tall stitched captures: a screen's native width by the largest texture height, 4 bytes a pixel.
constexpr int kImageAllocationLimitMb = 1024;

bool isInvertedRect(const QRect& rect)
{
    return rect.right() < rect.left() || rect.bottom() < rect.top();
}

// Runs `callback` on the context's thread once `holder()` gives a future that is not running,
// reading the future anew after every wait, so that a future replaced meanwhile is waited for
// too. Destroying the context drops the callback.
void whenFutureSettles(std::function<QFuture<void>()> holder, QObject* context,
                       std::function<void()> callback)
{
    const QFuture<void> future = holder();
    if (!future.isRunning()) {
        callback();
        return;
    }
    auto* watcher = new QFutureWatcher<void>(context);
    QObject::connect(watcher, &QFutureWatcher<void>::finished, context,
                     [watcher, holder, context, callback]() {
                         watcher->deleteLater();
                         whenFutureSettles(holder, context, callback);
                     });
    watcher->setFuture(future);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction, directory, frame files
// ---------------------------------------------------------------------------------------------

CaptureModel::CaptureModel(CrossPlatformManager* platform, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
{
    raiseImageAllocationLimit();
    m_storageOptions.format = QStringLiteral("webp");
    m_storageOptions.quality = 85;
    m_storageOptions.originalResolution = true;

    SettingsManager* settings = SettingsManager::instance();
    m_storageOptions.format = settings->captureStorageFormat();
    m_storageOptions.quality = settings->captureStorageQuality();
    m_storageOptions.originalResolution = settings->captureOriginalResolution();

    m_captureThread = new CaptureThread(m_platform, this);
    m_privatePool.setMaxThreadCount(qMax(1, QThread::idealThreadCount() / 4));
    m_frozenFrame = FrameData();
    connect(this, &CaptureModel::currentFrameChanged, this, &CaptureModel::requestPaletteExtraction);
    connect(this, &CaptureModel::screenshotChanged, this, &CaptureModel::requestPaletteExtraction);
    // Stored frames replace the in-memory image the first request may have lacked.
    connect(this, &CaptureModel::captureFramesFinalized, this, &CaptureModel::requestPaletteExtraction);
}

CaptureModel::~CaptureModel()
{
    LOG_DEBUG("CaptureModel", QStringLiteral("Destroying CaptureModel"));
    if (m_freezeCancel)
        m_freezeCancel->store(true, std::memory_order_release);
    if (m_captureThread || m_lastFreezeGrab.isRunning() || !m_lastFrameWrite.isFinished())
        retireCaptureThread({}, true);
    if ((m_frozen || m_freezePending) && m_imageProvider)
        m_imageProvider->removeScreenshot(QStringLiteral("frozen"));
}

void CaptureModel::raiseImageAllocationLimit()
{
    if (QImageReader::allocationLimit() != 0 && QImageReader::allocationLimit() < kImageAllocationLimitMb)
        QImageReader::setAllocationLimit(kImageAllocationLimitMb);
}

QThreadPool* CaptureModel::retirementPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(8);
        p->setExpiryTimeout(30000);
        // Retirements still running when the application object goes would otherwise race the
        // destruction of the globals they use (Qt's own thread pool among them).
        qAddPostRoutine(&CaptureModel::waitForBackgroundWork);
        return p;
    }();
    return pool;
}

void CaptureModel::waitForBackgroundWork()
{
    retirementPool()->waitForDone();
    CaptureStorage::workerPool()->waitForDone();
}

void CaptureModel::setDocument(QObject* document)
{
    m_document = document;
    LOG_DEBUG("CaptureModel", QStringLiteral("Document back-reference set: %1")
                                  .arg(document ? QStringLiteral("valid") : QStringLiteral("null")));
}

bool CaptureModel::isTextRecognitionCapture() const
{
    // Through the meta-object: the capture library lies below the document library.
    return m_document && m_document->property("textRecognitionCapture").toBool();
}

QString CaptureModel::ensureTempFramesDir() const
{
    if (m_tempDir)
        return m_tempDir->isValid() ? m_tempDir->path() : QString();
    if (m_tempDirTried)
        return QString();
    m_tempDirTried = true;
    auto dir = std::make_shared<QTemporaryDir>();
    m_tempDir = dir;
    if (dir->isValid()) {
        dir->setAutoRemove(true);
        LOG_DEBUG("CaptureModel", QStringLiteral("Created temp frames dir: %1").arg(dir->path()));
        return dir->path();
    }
    LOG_ERROR("CaptureModel", QStringLiteral("Failed to create temp frames directory"));
    return QString();
}

QString CaptureModel::liveFramePath(const QString& dir, int diskIndex)
{
    for (const QString& suffix : {QStringLiteral(".webp"), QStringLiteral(".png")}) {
        const QString path = dir + QStringLiteral("/%1").arg(diskIndex) + suffix;
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

QFuture<CaptureStorage::Result> CaptureModel::ownWriteOf(const FrameData& frame) const
{
    // The model's own deferred write of the frame, while the frame still carries a write.
    if (frame.writeFuture.isCanceled())
        return QFuture<CaptureStorage::Result>();
    return m_pendingWrites.value(frame.diskIndex);
}

QString CaptureModel::framePathInDir(const FrameData& frame, const QString& dir,
                                     const QFuture<CaptureStorage::Result>& ownWrite)
{
    if (!ownWrite.isCanceled()) {
        if (ownWrite.isFinished() && ownWrite.resultCount() > 0)
            return ownWrite.result().path;
        return QString();
    }
    if (!frame.writeFuture.isCanceled()) {
        // The frame thread's write: its file is the disk index with the extension it wrote.
        return frame.writeFuture.isFinished() ? liveFramePath(dir, frame.diskIndex) : QString();
    }
    if (!frame.storageFileName.isEmpty())
        return dir + QLatin1Char('/') + frame.storageFileName;
    return dir + QStringLiteral("/%1.png").arg(frame.diskIndex);
}

QString CaptureModel::resolveFramePath(int index) const
{
    if (index < 0 || index >= m_frames.size())
        return QString();
    const QString dir = ensureTempFramesDir();
    if (dir.isEmpty())
        return QString();
    const FrameData& frame = m_frames.at(index);
    if (!frame.writeFuture.isCanceled())
        return framePathInDir(frame, dir, ownWriteOf(frame));
    if (!frame.storageFileName.isEmpty()) {
        const QString path = dir + QLatin1Char('/') + frame.storageFileName;
        return QFileInfo::exists(path) ? path : QString();
    }
    const int n = frame.diskIndex >= 0 ? frame.diskIndex : index;
    for (const QString& pattern :
         {QStringLiteral("/%1.png"), QStringLiteral("/frame_%1.jpg"), QStringLiteral("/frame_%1.png")}) {
        const QString path = dir + pattern.arg(n);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

bool CaptureModel::isCapturing() const
{
    return m_captureThread && m_captureThread->isCapturing();
}

bool CaptureModel::isUsable(const FrameData& frame)
{
    return frame.width >= 0 && frame.height >= 0 && frame.diskIndex >= 0;
}

QString CaptureModel::frameProviderId(int index) const
{
    return QStringLiteral("%1_%2").arg(m_captureId.toString(QUuid::WithoutBraces)).arg(index);
}

QSize CaptureModel::frameCanvasSize(int index) const
{
    if (index < 0 || index >= m_frames.size())
        return QSize(-1, -1);
    return QSize(m_frames.at(index).width, m_frames.at(index).height);
}

QSize CaptureModel::frameStorageSize(int index) const
{
    if (index < 0 || index >= m_frames.size())
        return QSize(-1, -1);
    const FrameData& frame = m_frames.at(index);
    if (frame.storedWidth >= 0 && frame.storedHeight >= 0)
        return QSize(frame.storedWidth, frame.storedHeight);
    return QSize(frame.width, frame.height);
}

// ---------------------------------------------------------------------------------------------
// Frame thread wiring and retirement
// ---------------------------------------------------------------------------------------------

void CaptureModel::connectCaptureThreadSignals()
{
    disconnect(m_captureThread, nullptr, this, nullptr);
    const quint64 g = m_frameThreadGeneration;

    connect(m_captureThread, &CaptureThread::captureError, this, [this, g](const QString& error) {
        if (g == m_frameThreadGeneration && !m_cancelled)
            LOG_WARN("CaptureModel", error);
    });
    connect(m_captureThread, &CaptureThread::frameThumbnailReady, this, [this, g](const QImage& thumbnail) {
        if (g != m_frameThreadGeneration || !isCapturing() || thumbnail.isNull() || !m_imageProvider)
            return;
        m_imageProvider->setScreenshot(thumbnail, QStringLiteral("live_thumb"));
        ++m_liveThumbnailVersion;
        emit liveThumbnailVersionChanged();
    });
    connect(m_captureThread, &CaptureThread::firstFrameReady, this, [this, g]() {
        if (g != m_frameThreadGeneration || !isCapturing() || m_cancelled)
            return;
        m_framesReady = true;
        if (m_spaceRefreshPending) {
            freeze();
            return;
        }
        emit framesReadyChanged();
        if (m_frozen && isCapturing())
            m_captureThread->pauseCapturing();
        LOG_DEBUG("CaptureModel", QStringLiteral("Frames ready for capture"));
    });
    connect(m_captureThread, &CaptureThread::previewFrameReady, this, [this, g](const QImage& image) {
        if (g != m_frameThreadGeneration || !m_imageProvider || !isCapturing())
            return;
        m_imageProvider->setScreenshot(image, QStringLiteral("live_preview"));
        ++m_livePreviewVersion;
        emit livePreviewVersionChanged();
    });
}

void CaptureModel::retireCaptureThread(const QList<FrameData>& frames, bool discard)
{
    CaptureThread* thread = m_captureThread;
    m_captureThread = nullptr;

    const bool streaming = thread ? thread->isCapturing() : m_lastFreezeGrab.isRunning();

    std::shared_ptr<CaptureThread> held;
    if (thread) {
        thread->requestStop();
        thread->setParent(nullptr);
        disconnect(thread, nullptr, this, nullptr);
        // The last holder may be a pool thread; deleteLater hands the deletion to the GUI
        // thread's event loop.
        held = std::shared_ptr<CaptureThread>(thread, [](CaptureThread* t) { t->deleteLater(); });
    }

    const QFuture<void> previousFreezeGrab = m_lastFreezeGrab;
    m_lastFreezeGrab = QFuture<void>();
    const QFuture<void> previousFrameWrite = m_lastFrameWrite;
    m_lastFrameWrite = QFuture<void>();
    const QFuture<StoredFrames> storage = m_storageFuture;
    const DirShare dir = m_tempDir;

    if (discard) {
        m_tempDir.reset();
        m_tempDirTried = false;
        m_pendingWrites.clear();
    }

    const QFuture<void> previousCleanup = m_retirementFuture;
    const QFuture<void> previousTeardown = m_platform ? m_platform->m_captureThreadRetirement : QFuture<void>();
    CrossPlatformManager* platform = m_platform;
    QThreadPool* pool = retirementPool();

    const QFuture<QList<FrameData>> framesTask = QtConcurrent::run(pool, [held]() {
        if (!held)
            return QList<FrameData>();
        held->stopCapturing(false);
        return held->getFrameBuffer();
    });
    m_retiredFramesFuture = framesTask;

    m_pendingWritesFuture = QtConcurrent::run(pool, [held, framesTask, dir]() {
        QFuture<QList<FrameData>> f = framesTask;
        f.waitForFinished();
        if (held)
            held->waitForPendingWrites();
    });

    const QFuture<void> teardown = QtConcurrent::run(pool, [platform, streaming, previousTeardown,
                                                            framesTask, previousFreezeGrab]() {
        QFuture<void> t = previousTeardown;
        t.waitForFinished();
        QFuture<QList<FrameData>> f = framesTask;
        f.waitForFinished();
        QFuture<void> g = previousFreezeGrab;
        g.waitForFinished();
        if (streaming && platform) {
            if (PlatformCaptureEngine* engine = platform->getCaptureEngine())
                engine->clearPreviewCallback();
            platform->stopCapture();
        }
    });
    if (m_platform)
        m_platform->m_captureThreadRetirement = teardown;

    const QFuture<void> pendingWrites = m_pendingWritesFuture;
    m_retirementFuture = QtConcurrent::run(pool, [previousCleanup, pendingWrites, previousFreezeGrab,
                                                  previousFrameWrite, storage, framesTask, dir,
                                                  frames, discard]() {
        for (QFuture<void> f : {previousCleanup, pendingWrites, previousFreezeGrab, previousFrameWrite})
            f.waitForFinished();
        QFuture<StoredFrames> s = storage;
        s.waitForFinished();
        if (!dir)
            return;
        if (discard) {
            dir->remove();
            return;
        }
        QSet<int> kept;
        const QList<FrameData> keptFrames = frames.isEmpty() ? framesTask.result() : frames;
        for (const FrameData& frame : keptFrames)
            kept.insert(frame.diskIndex);
        QDir folder(dir->path());
        const QStringList files = folder.entryList({QStringLiteral("*.png"), QStringLiteral("*.webp")},
                                                   QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString& name : files) {
            bool ok = false;
            const int index = QFileInfo(name).completeBaseName().toInt(&ok, 10);
            if (ok && !kept.contains(index))
                QFile::remove(folder.filePath(name));
        }
    });
}

void CaptureModel::onCaptureError(const QString& error)
{
    LOG_ERROR("CaptureModel", QStringLiteral("Capture error: %1").arg(error));
    emit errorOccurred(error);
    if (m_captureFinalizationPending) {
        m_captureFinalizationPending = false;
        emit captureFinalizationPendingChanged();
        emit frameCountChanged();
    }
}

QRect CaptureModel::selectionCropPx(const QSize& frameSize) const
{
    const QRect& g = m_capturedScreenGeometry;
    const QRect& source = m_captureSource;
    const int left = source.left() - g.left();
    const int top = source.top() - g.top();
    const int right = source.right() - g.left();
    const int bottom = source.bottom() - g.top();
    const int gWidth = g.right() - g.left() + 1;
    const int gHeight = g.bottom() - g.top() + 1;
    if (right < left || bottom < top || gWidth < 1 || gHeight < 1 || frameSize.width() < 1
        || frameSize.height() < 1)
        return QRect();
    const double sx = double(frameSize.width()) / gWidth;
    const double sy = double(frameSize.height()) / gHeight;
    return QRect(int(std::trunc(sx * left)), int(std::trunc(sy * top)),
                 int(std::trunc(sx * (right - left + 1))), int(std::trunc(sy * (bottom - top + 1))));
}

QRect CaptureModel::getNativeSelectionMask() const
{
    if (isInvertedRect(m_currentSelection) || m_devicePixelRatio == 0.0)
        return m_currentSelection;
    if (!m_frames.isEmpty() && m_currentSelection == m_capturedScreenGeometryRecord)
        return QRect(0, 0, m_frames.first().width, m_frames.first().height);
    const double s = m_devicePixelRatio;
    return QRect(int(std::trunc(s * m_currentSelection.x())), int(std::trunc(s * m_currentSelection.y())),
                 int(std::trunc(s * m_currentSelection.width())),
                 int(std::trunc(s * m_currentSelection.height())));
}

// ---------------------------------------------------------------------------------------------
// Rolling-buffer capture and confirmation
// ---------------------------------------------------------------------------------------------

void CaptureModel::startCapture()
{
    startAsyncCapture(false, true);
}

void CaptureModel::startAsyncCapture(bool needsLivePreview, bool needsRollingBuffer)
{
    if (m_cancelled || isCapturing())
        return;
    if (!m_captureThread)
        m_captureThread = new CaptureThread(m_platform, this);

    ++m_frameThreadGeneration;
    ++m_captureGeneration;
    connectCaptureThreadSignals();

    m_framesReady = false;
    m_selectionCommitted = false;
    emit framesReadyChanged();
    if (m_imageProvider)
        m_imageProvider->removeScreenshot(QStringLiteral("live_thumb"));
    if (m_liveThumbnailVersion != 0) {
        m_liveThumbnailVersion = 0;
        emit liveThumbnailVersionChanged();
    }
    m_livePreviewVersion = 0;
    emit livePreviewVersionChanged();

    if (m_frozenAtOpen)
        m_frozenAtOpen = false;
    else
        clearFrozenSnapshot();
    m_deferredPostCaptureJob = nullptr;

    m_confirmFinalizePending = false;
    m_postCaptureStarted = false;
    if (m_captureFinalizationPending) {
        m_captureFinalizationPending = false;
        emit captureFinalizationPendingChanged();
        emit frameCountChanged();
    }
    m_postCaptureHeld = false;
    m_cachedCurrentFrame = QImage();

    m_capturedScreenIndex = getScreenIndexAtCursor();
    QScreen* screen = getScreenAtMouse();
    m_capturedScreenGeometry = screen ? screen->geometry() : QRect();

    if (!needsRollingBuffer) {
        m_captureThread->setFramesPath(QString());
    } else {
        const QString dir = ensureTempFramesDir();
        if (dir.isEmpty()) {
            onCaptureError(QStringLiteral("Cannot start capture: document has no file path for frame storage"));
            return;
        }
        m_captureThread->setFramesPath(dir);
    }
    m_captureThread->storageOptions = m_storageOptions;

    // The stored setting is not clamped on reading; the frame thread gets the range the
    // settings window offers.
    SettingsManager* settings = SettingsManager::instance();
    const double stored = settings->rollingWindowDuration();
    const double seconds = std::isfinite(stored) ? qBound(settings->minRollingWindowDuration(), stored,
                                                          settings->maxRollingWindowDuration())
                                                 : 1.0;
    m_captureThread->setWindowDuration(qRound(seconds * 1000.0));
    m_captureThread->startCapturing(kTargetFps, m_capturedScreenIndex, needsLivePreview, needsRollingBuffer);

    emit isCapturingChanged();
    LOG_DEBUG("CaptureModel", QStringLiteral("Started async capture on screen %1 with geometry %2,%3 %4x%5")
                                  .arg(m_capturedScreenIndex)
                                  .arg(m_capturedScreenGeometry.left())
                                  .arg(m_capturedScreenGeometry.top())
                                  .arg(m_capturedScreenGeometry.width())
                                  .arg(m_capturedScreenGeometry.height()));
}

void CaptureModel::setSelection(int x, int y, int width, int height)
{
    if (m_cancelled)
        return;
    m_captureSource = QRect(x, y, width, height);
    LOG_DEBUG("CaptureModel", QStringLiteral("Qt selection set to %1,%2 %3x%4 on screen %5")
                                  .arg(x).arg(y).arg(width).arg(height).arg(m_capturedScreenIndex));
    if (isCapturing()) {
        m_selectionCommitted = true;
        stopAsyncCapture();
    } else {
        onCaptureError(QStringLiteral("Cannot confirm selection: capture is not running"));
    }
}

void CaptureModel::stopAsyncCapture()
{
    if (m_cancelled)
        return;
    if (!isCapturing()) {
        onCaptureError(QStringLiteral("Cannot finish capture: capture is not running"));
        return;
    }
    // Only a committed selection confirms: an overlay that hides without one (a cancelled or
    // abandoned capture) ends the rolling buffer without opening the editor.
    if (!m_selectionCommitted) {
        LOG_INFO("CaptureModel", QStringLiteral("Capture stopped without a committed selection; discarding the buffer"));
        discardCaptureBuffer();
        return;
    }
    m_selectionCommitted = false;

    ++m_freezeRequest;
    if (m_freezeCancel)
        m_freezeCancel->store(true, std::memory_order_release);

    bool frozenStill = false;
    QImage confirmImage;
    if (m_frozen && m_frozenFrame.width >= 0 && m_frozenFrame.height >= 0 && m_frozenFrame.diskIndex >= 0) {
        frozenStill = true;
    } else if (!m_lastFreezeGrab.isRunning() && m_platform) {
        confirmImage = m_platform->latestFrameImage();
    }

    QList<FrameData> frames = m_captureThread->getFrameBuffer();

    if (frozenStill) {
        frames = {m_frozenFrame};
        m_fullImage = m_frozenImage;
    } else if (frames.size() < 2 && m_platform && SettingsManager::instance()->includeWindowShadows()) {
        const QImage shadowed = m_platform->captureArea(m_capturedScreenGeometry, true, m_captureOverlayWindow.data());
        if (!shadowed.isNull())
            confirmImage = shadowed;
    }

    markFinalizationPending();

    m_confirmFinalizePending = true;
    ++m_frameThreadGeneration;

    retireCaptureThread(frames, false);
    emit isCapturingChanged();
    releaseLivePreview();
    m_lastFrameWrite = m_retirementFuture;

    if (!frames.isEmpty()) {
        finishAsyncCapture(frames, confirmImage, frozenStill);
        return;
    }
    const quint64 generation = m_captureGeneration;
    auto* watcher = new QFutureWatcher<QList<FrameData>>(this);
    connect(watcher, &QFutureWatcher<QList<FrameData>>::finished, this,
            [this, watcher, generation, confirmImage, frozenStill]() {
                watcher->deleteLater();
                if (generation != m_captureGeneration || m_cancelled)
                    return;
                finishAsyncCapture(watcher->future().result(), confirmImage, frozenStill);
            });
    watcher->setFuture(m_retiredFramesFuture);
}

void CaptureModel::markFinalizationPending()
{
    if (isTextRecognitionCapture() || m_captureFinalizationPending)
        return;
    m_captureFinalizationPending = true;
    m_finalizationTimer.start();
    m_postCaptureStarted = false;
    emit captureFinalizationPendingChanged();
    emit frameCountChanged();
}

void CaptureModel::completeConfirmation()
{
    m_confirmFinalizePending = false;
    if (m_postCaptureHeld) {
        m_postCaptureHeld = false;
        beginPostCaptureWork();
    }
}

void CaptureModel::finishAsyncCapture(const QList<FrameData>& frames, const QImage& confirmImage,
                                      bool frozenStill)
{
    if (frames.isEmpty()) {
        onCaptureError(QStringLiteral("No frames in buffer - pre-roll capture may have failed."));
        return;
    }

    if (frames.size() == 1 && (frozenStill || !confirmImage.isNull())) {
        if (frozenStill) {
            // The still may have been taken without a file (freezeOnOpen(false)); the saved
            // document needs it, so the confirmation always writes it.
            queueDeferredFrameWrite(m_fullImage, frames.first().diskIndex);
        } else {
            m_fullImage = confirmImage;
            queueDeferredFrameWrite(m_fullImage, frames.first().diskIndex);
        }
        finalizeCaptureAndShowEditor(frames);
        completeConfirmation();
        return;
    }

    const QRect crop = selectionCropPx(QSize(frames.first().width, frames.first().height));
    const QString dir = ensureTempFramesDir();
    QList<int> indices;
    for (int i = 0; i < frames.size(); ++i)
        indices.append(i);

    const quint64 generation = ++m_captureGeneration;
    m_confirmFinalizePending = true;

    if (!confirmImage.isNull()) {
        m_fullImage = confirmImage;
        LOG_INFO("CaptureModel", QStringLiteral("Confirm: synchronous finalize from engine cached frame (%1 frames, uncollapsed)")
                                     .arg(frames.size()));
        finalizeCaptureAndShowEditor(frames);
        queueDeferredFrameWrite(confirmImage, frames.last().diskIndex);
    } else {
        QElapsedTimer timer;
        timer.start();
        auto* watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, frames, generation, timer]() {
            watcher->deleteLater();
            if (generation != m_captureGeneration)
                return;
            m_fullImage = watcher->future().result();
            if (m_fullImage.isNull()) {
                onCaptureError(QStringLiteral("Could not decode the confirmed capture frame"));
                return;
            }
            LOG_INFO("CaptureModel", QStringLiteral("Confirm: fast-lane finalize after %1 ms (%2 frames, uncollapsed)")
                                         .arg(timer.elapsed())
                                         .arg(frames.size()));
            finalizeCaptureAndShowEditor(frames);
            completeConfirmation();
        });
        const FrameData last = frames.last();
        const QFuture<CaptureStorage::Result> lastOwnWrite = ownWriteOf(last);
        const QFuture<void> pendingWrites = m_pendingWritesFuture;
        watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [last, lastOwnWrite, dir, pendingWrites]() {
            QFuture<void> writes = pendingWrites;
            writes.waitForFinished();
            return CaptureStorage::readFrame(framePathInDir(last, dir, lastOwnWrite),
                                             QSize(last.width, last.height));
        }));
    }

    m_deferredPostCaptureJob = [this, crop, indices, generation]() { runCollapse(crop, indices, generation); };

    if (!confirmImage.isNull())
        completeConfirmation();
}

void CaptureModel::finalizeCaptureAndShowEditor(const QList<FrameData>& frames)
{
    if (m_cancelled)
        return;
    setMultiFrameCapture(frames);
    markFinalizationPending();
    emit showEditor(m_captureSource.translated(-m_capturedScreenGeometry.topLeft()));
    LOG_DEBUG("CaptureModel", QStringLiteral("Stopped async capture with %1 frames on disk").arg(m_frames.size()));
}

void CaptureModel::resetFrameRecord()
{
    m_captureId = QUuid();
    m_frames.clear();
    m_currentFrameIndex = 0;
    m_selectionMask = QRect();
    m_currentSelection = QRect();
    m_devicePixelRatio = 0.0;
    m_timestamp = 0;
    m_capturedScreenIndexRecord = 0;
    m_capturedScreenGeometryRecord = QRect();
}

void CaptureModel::setMultiFrameCapture(QList<FrameData> frames)
{
    if (frames.isEmpty()) {
        LOG_WARN("CaptureModel", QStringLiteral("No frames to set"));
        return;
    }
    resetFrameRecord();
    m_storageState = 0;
    m_providerRevision = 0;

    m_captureId = QUuid::createUuid();
    m_currentFrameIndex = int(frames.size()) - 1;
    m_timestamp = QDateTime::currentMSecsSinceEpoch();
    for (FrameData& frame : frames) {
        const auto it = m_pendingWrites.constFind(frame.diskIndex);
        if (it != m_pendingWrites.constEnd())
            frame.writeFuture = QFuture<void>(it.value());
    }
    m_frames = frames;

    m_selectionMask = m_captureSource.translated(-m_capturedScreenGeometry.topLeft());
    emit selectionMaskChanged();

    m_capturedScreenIndexRecord = m_capturedScreenIndex;
    m_capturedScreenGeometryRecord = m_capturedScreenGeometry;
    captureDevicePixelRatio();

    m_currentSelection = m_selectionMask;
    LOG_DEBUG("CaptureModel", QStringLiteral("setMultiFrameCapture: Set currentSelection to %1,%2 %3x%4")
                                  .arg(m_currentSelection.left())
                                  .arg(m_currentSelection.top())
                                  .arg(m_currentSelection.width())
                                  .arg(m_currentSelection.height()));
    emit currentSelectionChanged();

    if (m_imageProvider) {
        m_providerId = frameProviderId(m_currentFrameIndex);
        m_imageProvider->setScreenshot(m_fullImage.isNull() ? loadFrameImage(m_currentFrameIndex) : m_fullImage,
                                       m_providerId);
        m_cachedCurrentFrame = m_fullImage;
        m_fullImage = QImage();
    }

    emit fullCaptureChanged();
    emit screenshotChanged();
    emit frameCountChanged();
    emit currentFrameChanged();
    emit imageProviderUrlChanged();
    LOG_INFO("CaptureModel", QStringLiteral("Set screenshot with %1 frame(s), frames stored on disk at: %2")
                                 .arg(m_frames.size())
                                 .arg(ensureTempFramesDir()));
}

void CaptureModel::cancelCapture()
{
    m_cancelled = true;
    discardCaptureBuffer();
}

void CaptureModel::discardCaptureBuffer()
{
    ++m_captureGeneration;
    ++m_frameThreadGeneration;
    clearFrozenSnapshot();
    m_spaceRefreshPending = false;
    m_framesReady = false;
    m_selectionCommitted = false;
    m_deferredPostCaptureJob = nullptr;
    m_confirmFinalizePending = false;
    m_postCaptureStarted = false;
    if (m_captureFinalizationPending) {
        m_captureFinalizationPending = false;
        emit captureFinalizationPendingChanged();
        emit frameCountChanged();
    }
    m_postCaptureHeld = false;
    m_cachedCurrentFrame = QImage();
    m_fullImage = QImage();
    retireCaptureThread({}, true);
    releaseLivePreview();
    if (m_imageProvider)
        m_imageProvider->removeScreenshot(QStringLiteral("live_thumb"));
    m_liveThumbnailVersion = 0;
    emit liveThumbnailVersionChanged();
    emit framesReadyChanged();
    emit isCapturingChanged();
}

void CaptureModel::refreshForActiveSpace(bool needsLivePreview, bool needsRollingBuffer)
{
    if (m_cancelled || !m_platform)
        return;
    const bool refreeze = m_frozen || m_freezePending || m_spaceRefreshPending;
    discardCaptureBuffer();
    m_spaceRefreshPending = refreeze;
    emit framesReadyChanged();

    const quint64 generation = m_captureGeneration;
    CrossPlatformManager* platform = m_platform;
    whenFutureSettles([platform]() { return platform->m_captureThreadRetirement; }, this,
                      [this, generation, refreeze, needsLivePreview, needsRollingBuffer]() {
                          if (m_cancelled || generation != m_captureGeneration)
                              return;
                          m_platform->invalidateCachedFrame();
                          startAsyncCapture(needsLivePreview, needsRollingBuffer);
                          m_spaceRefreshPending = refreeze;
                          emit framesReadyChanged();
                          const quint64 threadGeneration = m_frameThreadGeneration;
                          QTimer::singleShot(kSpaceRefreshTimeoutMs, Qt::CoarseTimer, this, [this, threadGeneration]() {
                              if (threadGeneration != m_frameThreadGeneration || m_cancelled)
                                  return;
                              if (m_framesReady && !m_spaceRefreshPending)
                                  return;
                              onCaptureError(QStringLiteral("Timed out refreshing capture after Space change"));
                          });
                      });
}

void CaptureModel::releaseLivePreview()
{
    if (m_imageProvider)
        m_imageProvider->removeMatching(QStringLiteral("live_preview"));
    if (m_livePreviewVersion != 0) {
        m_livePreviewVersion = 0;
        emit livePreviewVersionChanged();
    }
}

// ---------------------------------------------------------------------------------------------
// Near-duplicate collapse
// ---------------------------------------------------------------------------------------------

void CaptureModel::runCollapse(const QRect& crop, const QList<int>& indices, quint64 generation)
{
    const QList<FrameData> frames = m_frames;
    const QString dir = ensureTempFramesDir();
    QList<QString> paths;
    QList<QSize> sizes;
    for (const FrameData& frame : frames) {
        paths.append(framePathInDir(frame, dir, ownWriteOf(frame)));
        sizes.append(QSize(frame.width, frame.height));
    }

    QElapsedTimer timer;
    timer.start();
    auto* watcher = new QFutureWatcher<FrameDedup::FrameSignature>(this);
    connect(watcher, &QFutureWatcher<FrameDedup::FrameSignature>::finished, this,
            [this, watcher, frames, generation, timer]() {
                watcher->deleteLater();
                if (generation != m_captureGeneration)
                    return;
                QList<QImage> signatures;
                const QList<FrameDedup::FrameSignature> results = watcher->future().results();
                for (const FrameDedup::FrameSignature& result : results)
                    signatures.append(result.signature);
                LOG_INFO("CaptureModel", QStringLiteral("Confirm: signature decode took %1 ms (%2 frames)")
                                             .arg(timer.elapsed())
                                             .arg(frames.size()));
                applyFrameCollapse(frames, signatures);
            });

    const int delayMs = qBound(0, qEnvironmentVariableIntValue("QUILLORA_DEBUG_POSTCAPTURE_DELAY_MS"),
                               kMaxDebugDelayMs);
    // The indices cover the confirmed frames; a list replaced since then is cut to what exists.
    QList<int> mapped;
    for (int i : indices)
        if (i >= 0 && i < paths.size())
            mapped.append(i);
    watcher->setFuture(QtConcurrent::mapped(&m_privatePool, mapped, [paths, sizes, crop, delayMs](int i) {
        if (i == 0 && delayMs >= 1)
            QThread::msleep(delayMs);
        return FrameDedup::decodeFrameSignature(paths.at(i), crop, kSignatureMaxSide, false, sizes.at(i));
    }));
}

QList<FrameData> CaptureModel::dropDuplicateFrames(const QList<FrameData>& frames,
                                                   const QList<QImage>& signatures)
{
    if (frames.size() != signatures.size()) {
        LOG_WARN("CaptureModel", QStringLiteral("dropDuplicateFrames: signature count mismatch, keeping all frames"));
        return frames;
    }
    QList<FrameData> kept;
    kept.reserve(frames.size());
    QSet<int> keptIndices;
    QImage reference;
    for (int i = 0; i < frames.size(); ++i) {
        if (!kept.isEmpty()
            && FrameDedup::framesAreNearDuplicate(signatures.at(i), reference, kDuplicateTolerance,
                                                  kDuplicateFraction))
            continue;
        kept.append(frames.at(i));
        keptIndices.insert(frames.at(i).diskIndex);
        reference = signatures.at(i);
    }
    if (kept.size() == frames.size()) {
        LOG_INFO("CaptureModel", QStringLiteral("Frame collapse: no duplicates among %1 frames").arg(frames.size()));
        return kept;
    }

    const QString dir = ensureTempFramesDir();
    if (!dir.isEmpty()) {
        const int lastDiskIndex = frames.last().diskIndex;
        for (const FrameData& frame : frames) {
            if (keptIndices.contains(frame.diskIndex))
                continue;
            const QString path = framePathInDir(frame, dir, ownWriteOf(frame));
            if (path.isEmpty())
                continue;
            if (frame.diskIndex == lastDiskIndex && !m_lastFrameWrite.isFinished()) {
                // The confirm image may still be rewriting this file; remove it once that lands.
                const QFuture<void> write = m_lastFrameWrite;
                const DirShare share = m_tempDir;
                QThreadPool::globalInstance()->start([write, path, share]() {
                    QFuture<void> w = write;
                    w.waitForFinished();
                    QFile::remove(path);
                });
            } else {
                QFile::remove(path);
            }
        }
    }
    LOG_INFO("CaptureModel", QStringLiteral("Collapsed %1 captured frames to %2 distinct")
                                 .arg(frames.size())
                                 .arg(kept.size()));
    return kept;
}

void CaptureModel::applyFrameCollapse(const QList<FrameData>& frames, const QList<QImage>& signatures)
{
    const QList<FrameData> kept = dropDuplicateFrames(frames, signatures);
    if (!kept.isEmpty() && kept.size() != m_frames.size() && m_frames.size() == frames.size()) {
        const QString oldId = m_providerId;
        m_frames = kept;
        m_currentFrameIndex = int(kept.size()) - 1;
        const QString newId = frameProviderId(m_currentFrameIndex);
        if (m_imageProvider && !oldId.isEmpty() && oldId != newId) {
            m_imageProvider->renameScreenshot(oldId, newId);
            m_providerId = newId;
        }
        emit screenshotChanged();
        emit frameCountChanged();
        emit currentFrameChanged();
        emit imageProviderUrlChanged();
    }
    finalizationStep();
}

// ---------------------------------------------------------------------------------------------
// One-shot captures and the deferred frame write
// ---------------------------------------------------------------------------------------------

QScreen* CaptureModel::getScreenAtMouse() const
{
    const QPoint cursor = QCursor::pos();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens)
        if (screen->geometry().contains(cursor))
            return screen;
    return QGuiApplication::primaryScreen();
}

int CaptureModel::getScreenIndexAtCursor() const
{
    const qsizetype index = QGuiApplication::screens().indexOf(getScreenAtMouse());
    return index < 0 ? 0 : int(index);
}

QRect CaptureModel::getScreenGeometry() const
{
    QScreen* screen = getScreenAtMouse();
    return screen ? screen->geometry() : QRect();
}

QRect CaptureModel::getScreenGeometryForIndex(int screenIndex) const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screenIndex < 0 || screenIndex >= screens.size())
        return QRect();
    return screens.at(screenIndex)->geometry();
}

QPoint CaptureModel::getMousePosition() const
{
    return QCursor::pos();
}

FrameData CaptureModel::singleFrameRecord(const QImage& image)
{
    FrameData frame;
    frame.width = image.width();
    frame.height = image.height();
    frame.timestamp = QDateTime::currentMSecsSinceEpoch();
    const QPoint cursor = QCursor::pos();
    frame.inputEvent.mouseX = cursor.x();
    frame.inputEvent.mouseY = cursor.y();
    frame.diskIndex = 0;
    return frame;
}

void CaptureModel::queueDeferredFrameWrite(const QImage& image, int diskIndex)
{
    const QString dir = ensureTempFramesDir();
    const QString basePath = dir + QStringLiteral("/%1").arg(diskIndex);
    const QRect& g = m_capturedScreenGeometry;
    const QSize targetSize(g.right() - g.left() + 1, g.bottom() - g.top() + 1);
    const QFuture<CaptureStorage::Result> write =
        CaptureStorage::writeFrame(image, basePath, targetSize, m_storageOptions, m_lastFrameWrite);
    m_pendingWrites.insert(diskIndex, write);
    const DirShare share = m_tempDir;
    m_lastFrameWrite = QFuture<CaptureStorage::Result>(write).then(
        QtFuture::Launch::Sync, [share](CaptureStorage::Result) {});
    for (FrameData& frame : m_frames)
        if (frame.diskIndex == diskIndex)
            frame.writeFuture = QFuture<void>(write);
}

void CaptureModel::installSingleFrame(const QImage& image, const QString& noPathError,
                                      const QString& infoLine, const QRect& editorRect)
{
    const QString dir = ensureTempFramesDir();
    if (dir.isEmpty()) {
        onCaptureError(noPathError);
        return;
    }
    QDir().mkpath(dir);
    queueDeferredFrameWrite(image, 0);
    m_fullImage = image;
    setMultiFrameCapture({singleFrameRecord(image)});
    LOG_INFO("CaptureModel", infoLine);
    markFinalizationPending();
    emit showEditor(editorRect);
}

void CaptureModel::captureFullScreen()
{
    if (m_cancelled)
        return;
    m_capturedScreenIndex = getScreenIndexAtCursor();
    m_capturedScreenGeometry = getScreenGeometry();
    if (m_platform)
        m_platform->prepareCaptureForScreen(m_capturedScreenIndex);

    QImage image;
    if (m_platform && SettingsManager::instance()->includeWindowShadows()) {
        image = m_platform->captureArea(m_capturedScreenGeometry, true, m_captureOverlayWindow.data());
        if (!image.isNull())
            LOG_DEBUG("CaptureModel", QStringLiteral("Full-screen capture via CG (shadow-inclusive)"));
    }
    if (image.isNull() && m_platform) {
        image = m_platform->captureScreen(m_capturedScreenIndex);
        m_platform->stopCapture();
    }
    if (image.isNull()) {
        onCaptureError(QStringLiteral("Full screen capture failed — null image"));
        return;
    }
    m_captureSource = m_capturedScreenGeometry;
    installSingleFrame(image, QStringLiteral("Cannot capture full screen: document has no file path"),
                       QStringLiteral("Full screen capture complete: %1x%2").arg(image.width()).arg(image.height()),
                       QRect(0, 0, m_capturedScreenGeometry.width(), m_capturedScreenGeometry.height()));
}

void CaptureModel::captureWindowById(qlonglong windowId, int x, int y, int w, int h)
{
    if (m_cancelled)
        return;
    const QRect window(x, y, w, h);
    const QPoint centre(int((qint64(window.left()) + window.right()) / 2),
                        int((qint64(window.top()) + window.bottom()) / 2));
    const QList<QScreen*> screens = QGuiApplication::screens();
    m_capturedScreenIndex = 0;
    for (int i = 0; i < screens.size(); ++i) {
        if (screens.at(i)->geometry().contains(centre)) {
            m_capturedScreenIndex = i;
            break;
        }
    }
    m_capturedScreenGeometry = getScreenGeometryForIndex(m_capturedScreenIndex);

    const QImage image = m_platform ? m_platform->captureWindow(windowId) : QImage();
    if (image.isNull()) {
        onCaptureError(QStringLiteral("Window capture failed for windowId %1").arg(windowId));
        return;
    }
    QScreen* screen = m_capturedScreenIndex < screens.size() ? screens.at(m_capturedScreenIndex)
                                                             : QGuiApplication::primaryScreen();
    const double s = screen && screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
    const int logicalWidth = int(std::round(image.width() / s));
    const int logicalHeight = int(std::round(image.height() / s));
    LOG_DEBUG("CaptureModel", QStringLiteral("Window capture: CGBounds %1x%2, native %3x%4, logical %5x%6, screenDpr %7")
                                  .arg(w).arg(h)
                                  .arg(image.width()).arg(image.height())
                                  .arg(logicalWidth).arg(logicalHeight)
                                  .arg(s, 0, 'g', -1));
    m_capturedScreenGeometry = QRect(m_capturedScreenGeometry.topLeft(), QSize(logicalWidth, logicalHeight));
    m_captureSource = m_capturedScreenGeometry;
    const QRect screenGeometry = getScreenGeometryForIndex(m_capturedScreenIndex);
    installSingleFrame(image, QStringLiteral("Cannot capture window: document has no file path"),
                       QStringLiteral("Window capture complete: %1x%2 for windowId %3")
                           .arg(image.width()).arg(image.height()).arg(windowId),
                       QRect(x - screenGeometry.left(), y - screenGeometry.top(), w, h));
}

void CaptureModel::setCompletedCapture(const QImage& image, int screenIndex, double devicePixelRatio,
                                       const QRect& captureSourceGlobal)
{
    if (m_cancelled)
        return;
    if (image.isNull()) {
        onCaptureError(QStringLiteral("setCompletedCapture: null image"));
        return;
    }
    if (screenIndex < 0)
        screenIndex = getScreenIndexAtCursor();
    m_capturedScreenIndex = screenIndex;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = screenIndex < screens.size() ? screens.at(screenIndex) : QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint(0, 0);
    const double s = devicePixelRatio > 0 ? devicePixelRatio : 1.0; // NaN fails the test too
    const int logicalWidth = int(std::round(image.width() / s));
    const int logicalHeight = int(std::round(image.height() / s));
    m_capturedScreenGeometry = QRect(origin, QSize(logicalWidth, logicalHeight));
    m_captureSource = m_capturedScreenGeometry;
    QRect editorRect(0, 0, logicalWidth, logicalHeight);
    if (!isInvertedRect(captureSourceGlobal))
        editorRect = captureSourceGlobal.translated(-origin);
    installSingleFrame(image, QStringLiteral("setCompletedCapture: document has no file path"),
                       QStringLiteral("Stitched capture accepted: %1x%2").arg(image.width()).arg(image.height()),
                       editorRect);
}

// ---------------------------------------------------------------------------------------------
// Screen freeze
// ---------------------------------------------------------------------------------------------

QString CaptureModel::frozenFrameUrl() const
{
    return m_frozen ? QStringLiteral("image://capture/frozen?%1").arg(m_frozenVersion) : QString();
}

void CaptureModel::freeze()
{
    if (m_frozen || m_freezePending || !m_captureThread || !m_captureThread->isCapturing())
        return;
    if (!m_framesReady) {
        LOG_DEBUG("CaptureModel", QStringLiteral("freeze(): first frame not ready yet — staying live"));
        return;
    }
    if (ensureTempFramesDir().isEmpty()) {
        LOG_WARN("CaptureModel", QStringLiteral("freeze(): no frames path available — staying live"));
        return;
    }
    if (!m_platform)
        return;

    m_captureThread->pauseCapturing();
    const int diskIndex = kFrozenDiskIndexBase + ++m_frozenFrameCounter;

    const QRect geometry = m_capturedScreenGeometry;
    const bool withShadows = SettingsManager::instance()->includeWindowShadows();
    QWindow* overlay = m_captureOverlayWindow.data();
    if (overlay)
        overlay->winId();
    CrossPlatformManager* platform = m_platform;
    const QFuture<void> lastWrite = m_lastFrameWrite;
    const QFuture<void> previousGrab = m_lastFreezeGrab;
    const QPoint cursor = QCursor::pos();

    m_freezePending = true;
    emit freezePendingChanged();
    const quint64 request = ++m_freezeRequest;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_freezeCancel = cancel;

    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, request, cursor, diskIndex]() {
        watcher->deleteLater();
        if (request != m_freezeRequest)
            return;
        const QImage image = watcher->future().result();
        m_freezePending = false;
        emit freezePendingChanged();
        if (!image.isNull() && isCapturing()) {
            applyFrozenSnapshot(image, cursor, diskIndex);
            m_spaceRefreshPending = false;
            emit framesReadyChanged();
            LOG_DEBUG("CaptureModel", QStringLiteral("Screen frozen for region selection"));
            queueDeferredFrameWrite(image, diskIndex);
            return;
        }
        if (!m_spaceRefreshPending) {
            if (image.isNull())
                LOG_WARN("CaptureModel", QStringLiteral("freeze(): no frame available — staying live"));
            if (isCapturing())
                m_captureThread->resumeCapturing();
            return;
        }
        onCaptureError(QStringLiteral("Failed to refresh frozen capture after Space change"));
    });

    const QFuture<QImage> grab = QtConcurrent::run(QThreadPool::globalInstance(), [=]() -> QImage {
        QFuture<void> previous = previousGrab;
        previous.waitForFinished();
        QFuture<void> write = lastWrite;
        if (!write.isFinished())
            write.waitForFinished();
        if (cancel->load(std::memory_order_acquire))
            return QImage();
        if (withShadows) {
            const QImage shadowed = platform->captureArea(geometry, true, overlay);
            if (!shadowed.isNull())
                return shadowed;
            LOG_WARN("CaptureModel", QStringLiteral("freeze(): CG shadow grab failed — falling back to SCK (no shadows)"));
        }
        const QImage frame = platform->captureFrameImage();
        if (!frame.isNull())
            return frame;
        if (cancel->load(std::memory_order_acquire))
            return QImage();
        return platform->captureArea(geometry, false, overlay);
    });
    watcher->setFuture(grab);
    m_lastFreezeGrab = QFuture<void>(grab);
}

void CaptureModel::applyFrozenSnapshot(const QImage& image, const QPoint& cursor, int diskIndex)
{
    m_frozenImage = image;
    FrameData frame;
    frame.width = image.width();
    frame.height = image.height();
    frame.timestamp = QDateTime::currentMSecsSinceEpoch();
    frame.inputEvent.mouseX = cursor.x();
    frame.inputEvent.mouseY = cursor.y();
    frame.diskIndex = diskIndex;
    m_frozenFrame = frame;
    if (m_imageProvider)
        m_imageProvider->setScreenshot(image, QStringLiteral("frozen"));
    ++m_frozenVersion;
    m_frozen = true;
    emit frozenChanged();
}

void CaptureModel::unfreeze()
{
    if (m_spaceRefreshPending || (!m_frozen && !m_freezePending))
        return;
    if (isCapturing())
        m_captureThread->resumeCapturing();
    clearFrozenSnapshot();
    LOG_DEBUG("CaptureModel", QStringLiteral("Screen unfrozen — back to live overlay"));
}

void CaptureModel::clearFrozenSnapshot()
{
    ++m_freezeRequest;
    if (m_freezeCancel)
        m_freezeCancel->store(true, std::memory_order_release);
    m_frozenAtOpen = false;
    m_frozenFrame = FrameData();
    m_frozenImage = QImage();
    if (m_imageProvider)
        m_imageProvider->removeScreenshot(QStringLiteral("frozen"));
    if (m_freezePending) {
        m_freezePending = false;
        emit freezePendingChanged();
    }
    if (m_frozen) {
        m_frozen = false;
        emit frozenChanged();
    }
}

bool CaptureModel::freezeOnOpen(bool persistToDisk)
{
    if (isCapturing() || m_frozen || m_freezePending || !m_platform)
        return false;
    const QString dir = ensureTempFramesDir();
    if (dir.isEmpty()) {
        LOG_WARN("CaptureModel", QStringLiteral("freezeOnOpen(): no frames path available — opening live"));
        return false;
    }
    m_capturedScreenIndex = getScreenIndexAtCursor();
    m_capturedScreenGeometry = getScreenGeometry();
    const QImage image = m_platform->captureArea(m_capturedScreenGeometry,
                                                 SettingsManager::instance()->includeWindowShadows(), nullptr);
    if (image.isNull()) {
        LOG_WARN("CaptureModel", QStringLiteral("freezeOnOpen(): screen grab failed — opening live"));
        return false;
    }
    const int diskIndex = kFrozenDiskIndexBase + ++m_frozenFrameCounter;
    if (persistToDisk)
        QDir().mkpath(dir);
    applyFrozenSnapshot(image, QCursor::pos(), diskIndex);
    if (persistToDisk)
        queueDeferredFrameWrite(image, diskIndex);
    m_frozenAtOpen = true;
    LOG_DEBUG("CaptureModel", QStringLiteral("Screen frozen at capture open (hover-preserving pre-show grab)"));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Post-capture work and frame storage
// ---------------------------------------------------------------------------------------------

namespace {

struct FrameJob
{
    FrameData frame;
    QString sourcePath;
    bool isCurrent = false;
    QFuture<CaptureStorage::Result> ownWrite; // the model's deferred write of the frame, if any
};

struct FrameResult
{
    FrameData frame;
    QString warning;
    QImage image;
    CaptureStorage::Result result;
};

CaptureStorage::Result emptyResult()
{
    CaptureStorage::Result result;
    result.storedSize = QSize(-1, -1);
    return result;
}

// Waits for a frame write that may be queued on the very pool this job runs on: the job gives
// its thread back to the pool while it waits, so a pool whose workers all wait still runs the
// writes.
template <typename T>
void awaitOnStoragePool(const QFuture<T>& write)
{
    QFuture<T> future = write;
    if (future.isFinished())
        return;
    QThreadPool* pool = CaptureStorage::workerPool();
    pool->releaseThread();
    future.waitForFinished();
    pool->reserveThread();
}

// The outcome of a frame's pending write: the model's own write reports its result; a write of
// the frame thread is read back from the file it left.
CaptureStorage::Result pendingWriteResult(const FrameJob& job, const QString& dir,
                                          const CaptureStorage::Options& options)
{
    if (!job.ownWrite.isCanceled()) {
        awaitOnStoragePool(job.ownWrite);
        if (job.ownWrite.resultCount() > 0)
            return job.ownWrite.result();
    } else {
        awaitOnStoragePool(job.frame.writeFuture);
    }
    CaptureStorage::Result result = emptyResult();
    const QString path = CaptureModel::liveFramePath(dir, job.frame.diskIndex);
    if (path.isEmpty()) {
        result.error = QStringLiteral("Cannot store capture frame: %1").arg(dir + QStringLiteral("/%1").arg(job.frame.diskIndex));
        return result;
    }
    const bool webp = path.endsWith(QLatin1String(".webp"));
    result.path = path;
    result.storedSize = QImageReader(path).size();
    result.format = webp ? QStringLiteral("webp") : QStringLiteral("png");
    result.qualityMode = webp && options.quality < 100 ? QStringLiteral("lossy") : QStringLiteral("lossless");
    result.bytes = QFileInfo(path).size();
    result.fallback = !webp && options.format == QLatin1String("webp");
    return result;
}

FrameResult storeOneFrame(const FrameJob& job, const std::shared_ptr<QTemporaryDir>& dir,
                          const QSize& targetSize, const CaptureStorage::Options& options)
{
    FrameResult out;
    out.frame = job.frame;
    out.result = emptyResult();
    if (!dir || !dir->isValid() || !job.frame.storageFileName.isEmpty())
        return out;

    const bool hasPendingWrite = !job.frame.writeFuture.isCanceled();
    const bool keepPng = options.format == QLatin1String("png") && options.originalResolution;
    bool kept = false;
    if (keepPng && !hasPendingWrite) {
        out.result.path = job.sourcePath;
        out.result.storedSize = QSize(job.frame.width, job.frame.height);
        out.result.format = QStringLiteral("png");
        out.result.qualityMode = QStringLiteral("lossless");
        out.result.bytes = job.sourcePath.isEmpty() ? 0 : QFileInfo(job.sourcePath).size();
        if (job.sourcePath.isEmpty())
            out.result.error = QStringLiteral("Cannot read capture frame: %1").arg(job.sourcePath);
        kept = true;
    } else if (hasPendingWrite) {
        out.result = pendingWriteResult(job, dir->path(), options);
        kept = keepPng;
        if (out.result.path.isEmpty()) {
            out.warning = out.result.error;
            return out;
        }
    } else {
        const QString base = dir->path() + QStringLiteral("/stored_%1").arg(job.frame.diskIndex);
        out.result = CaptureStorage::storeFrame(job.sourcePath, base, targetSize, options);
    }

    if (out.result.path.isEmpty()) {
        out.warning = out.result.error + QStringLiteral("; keeping original PNG");
        return out;
    }
    out.frame.writeFuture = QFuture<void>();
    if (!kept) {
        out.frame.storageFileName = QFileInfo(out.result.path).fileName();
        out.frame.storedWidth = out.result.storedSize.width();
        out.frame.storedHeight = out.result.storedSize.height();
        out.frame.storageFormat = out.result.format;
        out.frame.storageQuality = out.result.qualityMode;
    }
    if (job.isCurrent && (out.result.qualityMode == QLatin1String("lossy") || !options.originalResolution))
        out.image = CaptureStorage::readFrame(out.result.path, QSize(job.frame.width, job.frame.height));
    return out;
}

} // namespace

void CaptureModel::beginPostCaptureWork()
{
    if (m_postCaptureStarted)
        return;
    if (m_confirmFinalizePending) {
        m_postCaptureHeld = true;
        LOG_INFO("CaptureModel", QStringLiteral("Post-capture work held: confirm finalize still pending"));
        return;
    }
    const bool writeUnfinished = !m_lastFrameWrite.isFinished();
    if (m_retirementFuture.isRunning() || writeUnfinished) {
        if (m_postCaptureHeld)
            return;
        m_postCaptureHeld = true;
        LOG_INFO("CaptureModel", QStringLiteral("Post-capture work held: waiting on %1")
                                     .arg(writeUnfinished ? QStringLiteral("deferred frame write (after capture cleanup)")
                                                          : QStringLiteral("engine teardown")));
        QElapsedTimer timer;
        timer.start();
        const quint64 generation = m_captureGeneration;
        auto* watcher = new QFutureWatcher<void>(this);
        connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, generation, timer]() {
            watcher->deleteLater();
            if (generation != m_captureGeneration || m_cancelled)
                return;
            LOG_INFO("CaptureModel", QStringLiteral("Post-capture work released after %1 ms").arg(timer.elapsed()));
            m_postCaptureHeld = false;
            beginPostCaptureWork();
        });
        watcher->setFuture(writeUnfinished ? m_lastFrameWrite : m_retirementFuture);
        return;
    }
    m_postCaptureStarted = true;
    if (m_deferredPostCaptureJob) {
        std::function<void()> job = std::move(m_deferredPostCaptureJob);
        m_deferredPostCaptureJob = nullptr;
        job();
        return;
    }
    finalizationStep();
}

void CaptureModel::finalizationStep()
{
    if (m_storageState == 1)
        return;
    const bool wasPending = m_captureFinalizationPending;
    if (m_storageState == 0 && wasPending) {
        prepareCaptureStorage();
        return;
    }
    m_captureFinalizationPending = false;
    emit captureFramesFinalized();
    if (wasPending) {
        emit captureFinalizationPendingChanged();
        emit frameCountChanged();
    }
}

void CaptureModel::prepareCaptureStorage()
{
    m_storageState = 1;
    const DirShare dir = m_tempDir;
    const QRect geometry = m_capturedScreenGeometryRecord;
    const CaptureStorage::Options options = m_storageOptions;
    const quint64 generation = m_captureGeneration;
    QElapsedTimer passTimer;
    passTimer.start();

    auto* watcher = new QFutureWatcher<StoredFrames>(this);
    connect(watcher, &QFutureWatcher<StoredFrames>::finished, this,
            [this, watcher, generation, passTimer, options]() {
                completeStoragePass(watcher, generation, passTimer, options);
            });

    QList<FrameJob> jobs;
    for (int i = 0; i < m_frames.size(); ++i)
        jobs.append(FrameJob{m_frames.at(i), resolveFramePath(i), i == m_currentFrameIndex, ownWriteOf(m_frames.at(i))});

    const QSize targetSize(geometry.width(), geometry.height());
    m_storageFuture = QtConcurrent::mappedReduced<StoredFrames>(
        CaptureStorage::workerPool(), jobs,
        [dir, targetSize, options](const FrameJob& job) { return storeOneFrame(job, dir, targetSize, options); },
        [](StoredFrames& stored, const FrameResult& result) {
            stored.frames.append(result.frame);
            stored.results.append(result.result);
            if (!result.warning.isEmpty())
                stored.warnings.append(result.warning);
            if (!result.image.isNull())
                stored.currentImage = result.image;
        },
        QtConcurrent::OrderedReduce | QtConcurrent::SequentialReduce);
    watcher->setFuture(m_storageFuture);
}

void CaptureModel::completeStoragePass(QFutureWatcher<StoredFrames>* watcher, quint64 generation,
                                       const QElapsedTimer& passTimer, const CaptureStorage::Options& options)
{
    const StoredFrames stored = watcher->future().resultCount() > 0 ? watcher->future().result() : StoredFrames();
    watcher->deleteLater();
    if (generation != m_captureGeneration)
        return;
    m_storageFuture = QFuture<StoredFrames>();
    if (m_cancelled)
        return;
    m_storageState = 2;

    const bool png = options.format == QLatin1String("png");
    const QString quality = (options.quality > 99 || png) ? QStringLiteral("lossless") : QStringLiteral("lossy");
    const QString resolution = options.originalResolution ? QStringLiteral("original") : QStringLiteral("1x");
    LOG_INFO("CaptureStorage", QStringLiteral("Prepared %1 frames in %2 ms including queue time (%3, %4, %5)")
                                   .arg(stored.frames.size())
                                   .arg(passTimer.elapsed())
                                   .arg(options.format, quality, resolution));
    for (const QString& warning : stored.warnings)
        LOG_WARN("CaptureStorage", warning);

    int maxWidth = 0, maxHeight = 0, fallbacks = 0, failures = 0;
    qint64 bytes = 0, encodeMs = 0, maxEncodeMs = 0, maxQueueMs = 0;
    for (const CaptureStorage::Result& result : stored.results) {
        maxWidth = qMax(maxWidth, result.storedSize.width());
        maxHeight = qMax(maxHeight, result.storedSize.height());
        bytes += result.bytes;
        encodeMs += result.encodeMs;
        maxEncodeMs = qMax(maxEncodeMs, result.encodeMs);
        maxQueueMs = qMax(maxQueueMs, result.queueMs);
        if (result.fallback)
            ++fallbacks;
        if (!result.error.isEmpty())
            ++failures;
    }
    QVariantMap properties;
    properties.insert(AnalyticsEvents::KeyFormat, options.format);
    properties.insert(AnalyticsEvents::KeyQuality, quality);
    properties.insert(AnalyticsEvents::KeyQualityValue, png ? 100 : qBound(1, options.quality, 100));
    properties.insert(AnalyticsEvents::KeyResolution, resolution);
    properties.insert(AnalyticsEvents::KeyFrameCount, qint64(stored.frames.size()));
    properties.insert(AnalyticsEvents::KeyWidth, maxWidth);
    properties.insert(AnalyticsEvents::KeyHeight, maxHeight);
    properties.insert(AnalyticsEvents::KeyStorageBytes, bytes);
    properties.insert(AnalyticsEvents::KeyEncodeMs, encodeMs);
    properties.insert(AnalyticsEvents::KeyMaxFrameEncodeMs, maxEncodeMs);
    properties.insert(AnalyticsEvents::KeyMaxFrameQueueMs, maxQueueMs);
    properties.insert(AnalyticsEvents::KeyFinalizationMs,
                      m_finalizationTimer.isValid() ? m_finalizationTimer.elapsed() : passTimer.elapsed());
    properties.insert(AnalyticsEvents::KeyFallbackCount, fallbacks);
    properties.insert(AnalyticsEvents::KeyFailureCount, failures);
    properties.insert(AnalyticsEvents::KeyWorkerCount, CaptureStorage::workerCount());
    emit captureStorageCompleted(properties);

    m_frames = stored.frames;
    m_pendingWrites.clear();
    m_cachedCurrentFrame = QImage();
    if (m_imageProvider && !stored.currentImage.isNull()) {
        m_imageProvider->setScreenshot(stored.currentImage, m_providerId);
        ++m_providerRevision;
        emit imageProviderUrlChanged();
    }
    finalizationStep();
}

void CaptureModel::captureDevicePixelRatio()
{
    if (m_frames.isEmpty()) {
        m_devicePixelRatio = 1.0;
        return;
    }
    const FrameData& first = m_frames.first();
    const int gWidth = m_capturedScreenGeometryRecord.width();
    const int gHeight = m_capturedScreenGeometryRecord.height();
    if (gWidth <= 0 || gHeight <= 0) {
        // No logical size to relate to: the frame is taken at one device pixel per logical pixel.
        m_devicePixelRatio = 1.0;
    } else {
        m_devicePixelRatio = (double(first.width) / gWidth + double(first.height) / gHeight) * 0.5;
    }
    LOG_DEBUG("CaptureModel", QStringLiteral("Captured screen: %1x%2").arg(gWidth).arg(gHeight));
    LOG_DEBUG("CaptureModel", QStringLiteral("Capture resolution: %1x%2").arg(first.width).arg(first.height));
    LOG_DEBUG("CaptureModel", QStringLiteral("Device pixel ratio: %1").arg(m_devicePixelRatio, 0, 'g', 6));
}

// ---------------------------------------------------------------------------------------------
// Capture data CBOR, frame export and import
// ---------------------------------------------------------------------------------------------

namespace {

const QString kId = QStringLiteral("id");
const QString kCurrentFrameIndex = QStringLiteral("currentFrameIndex");
const QString kTimestamp = QStringLiteral("timestamp");
const QString kCapturedScreenIndex = QStringLiteral("capturedScreenIndex");
const QString kFrameData = QStringLiteral("frameData");
const QString kSelectionMask = QStringLiteral("selectionMask");
const QString kCurrentSelection = QStringLiteral("currentSelection");
const QString kDevicePixelRatio = QStringLiteral("devicePixelRatio");
const QString kCapturedScreenGeometry = QStringLiteral("capturedScreenGeometry");
const QString kFrameCount = QStringLiteral("frameCount");
const QString kVersion = QStringLiteral("version");
const QString kDiskIndex = QStringLiteral("diskIndex");
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");
const QString kStorageFileName = QStringLiteral("storageFileName");
const QString kStoredWidth = QStringLiteral("storedWidth");
const QString kStoredHeight = QStringLiteral("storedHeight");
const QString kStorageFormat = QStringLiteral("storageFormat");
const QString kStorageQuality = QStringLiteral("storageQuality");
const QString kInputEvent = QStringLiteral("inputEvent");
const QString kMouseX = QStringLiteral("mouseX");
const QString kMouseY = QStringLiteral("mouseY");
const QString kButtons = QStringLiteral("buttons");
const QString kModifiers = QStringLiteral("modifiers");
const QString kKeysDown = QStringLiteral("keysDown");

// An integer value unchanged, a floating-point value truncated toward zero, else the default.
qint64 readInteger(const QCborValue& value, qint64 fallback)
{
    if (value.isInteger())
        return value.toInteger();
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (std::isfinite(d) && d >= -9.2e18 && d <= 9.2e18)
            return qint64(std::trunc(d));
    }
    return fallback;
}

// The same for a field the model keeps as an int: values outside int's range take the default.
int readInt(const QCborValue& value, int fallback)
{
    const qint64 v = readInteger(value, fallback);
    return (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) ? fallback : int(v);
}

QString readText(const QCborValue& value)
{
    return value.isString() ? value.toString() : QString();
}

// Rectangles as the document archive writes them everywhere: {"x", "y", "width", "height"}.
// The capture library lies below the document library, so it keeps its own copy of this
// encoding.
QCborMap rectToCbor(const QRect& rect)
{
    QCborMap map;
    map.insert(QStringLiteral("x"), rect.x());
    map.insert(QStringLiteral("y"), rect.y());
    map.insert(QStringLiteral("width"), rect.width());
    map.insert(QStringLiteral("height"), rect.height());
    return map;
}

QRect rectFromCbor(const QCborMap& map)
{
    const int x = readInt(map.value(QStringLiteral("x")), 0);
    const int y = readInt(map.value(QStringLiteral("y")), 0);
    const int width = readInt(map.value(QStringLiteral("width")), 0);
    const int height = readInt(map.value(QStringLiteral("height")), 0);
    // Edges wrap as 32-bit integers do, so values from a damaged file never overflow.
    return QRect(QPoint(x, y), QPoint(int(quint32(x) + quint32(width) - 1u), int(quint32(y) + quint32(height) - 1u)));
}

bool isAcceptedStorageFileName(const QString& name)
{
    return name == QFileInfo(name).fileName() && !name.contains(QLatin1Char('\\'))
           && (name.endsWith(QLatin1String(".webp")) || name.endsWith(QLatin1String(".png")));
}

// A frame side from stored data: -1 (unknown) when it is beyond what a frame can have.
int readSide(const QCborValue& value)
{
    const qint64 side = readInteger(value, 0);
    return (side < 0 || side > CaptureModel::kMaxFrameSide) ? -1 : int(side);
}

} // namespace

QCborMap CaptureModel::toCbor() const
{
    if (m_frames.isEmpty()) {
        LOG_WARN("CaptureModel", QStringLiteral("No screenshot to serialize"));
        return QCborMap();
    }
    QCborMap map;
    map.insert(kId, m_captureId.toString(QUuid::WithoutBraces));
    map.insert(kCurrentFrameIndex, m_currentFrameIndex);
    map.insert(kTimestamp, m_timestamp);
    map.insert(kCapturedScreenIndex, m_capturedScreenIndexRecord);

    QCborArray frameArray;
    bool anyStored = false;
    for (const FrameData& frame : m_frames) {
        QCborMap f;
        f.insert(kDiskIndex, frame.diskIndex);
        f.insert(kTimestamp, frame.timestamp);
        f.insert(kWidth, frame.width);
        f.insert(kHeight, frame.height);
        if (!frame.storageFileName.isEmpty()) {
            anyStored = true;
            f.insert(kStorageFileName, frame.storageFileName);
            f.insert(kStoredWidth, frame.storedWidth);
            f.insert(kStoredHeight, frame.storedHeight);
            f.insert(kStorageFormat, frame.storageFormat);
            f.insert(kStorageQuality, frame.storageQuality);
        }
        QCborMap input;
        input.insert(kMouseX, frame.inputEvent.mouseX);
        input.insert(kMouseY, frame.inputEvent.mouseY);
        input.insert(kButtons, frame.inputEvent.buttons);
        input.insert(kModifiers, frame.inputEvent.modifiers);
        QCborArray keys;
        for (int key : frame.inputEvent.keysDown)
            keys.append(key);
        input.insert(kKeysDown, keys);
        f.insert(kInputEvent, input);
        frameArray.append(f);
    }
    map.insert(kFrameData, frameArray);
    map.insert(kSelectionMask, rectToCbor(m_selectionMask));
    map.insert(kCurrentSelection, rectToCbor(m_currentSelection));
    map.insert(kDevicePixelRatio, m_devicePixelRatio);
    map.insert(kCapturedScreenGeometry, rectToCbor(m_capturedScreenGeometryRecord));
    map.insert(kFrameCount, qint64(m_frames.size()));
    map.insert(kVersion, anyStored ? 2 : 1);
    LOG_INFO("CaptureModel", QStringLiteral("Serialized screenshot"));
    return map;
}

bool CaptureModel::fromCbor(const QCborMap& cbor)
{
    const qint64 version = readInteger(cbor.value(kVersion), 1);
    if (version >= 3) {
        const QString message =
            QStringLiteral("Loading newer capture format version %1, some features may not be supported").arg(version);
        LOG_WARN("CaptureModel", message);
        emit versionWarning(message);
    }
    resetFrameRecord();

    if (!cbor.contains(kId)) {
        LOG_WARN("CaptureModel", QStringLiteral("No screenshot data in CBOR"));
        return false;
    }
    const QString id = readText(cbor.value(kId));
    m_captureId = id.isEmpty() ? QUuid::createUuid() : QUuid::fromString(id);
    m_currentFrameIndex = readInt(cbor.value(kCurrentFrameIndex), 0);
    m_timestamp = readInteger(cbor.value(kTimestamp), 0);
    m_capturedScreenIndexRecord = readInt(cbor.value(kCapturedScreenIndex), 0);

    if (cbor.contains(kFrameData)) {
        const QCborArray array = cbor.value(kFrameData).toArray();
        m_frames.clear();
        for (qsizetype p = 0; p < array.size(); ++p) {
            const QCborMap f = array.at(p).toMap();
            FrameData frame;
            frame.timestamp = readInteger(f.value(kTimestamp), 0);
            if (!f.contains(kWidth) || !f.contains(kHeight)) {
                frame.width = frame.height = -1;
            } else {
                frame.width = readSide(f.value(kWidth));
                frame.height = readSide(f.value(kHeight));
                if (frame.width < 0 || frame.height < 0)
                    frame.width = frame.height = -1;
            }
            const QCborMap input = f.value(kInputEvent).toMap();
            frame.inputEvent.mouseX = readInt(input.value(kMouseX), 0);
            frame.inputEvent.mouseY = readInt(input.value(kMouseY), 0);
            frame.inputEvent.buttons = readInt(input.value(kButtons), 0);
            frame.inputEvent.modifiers = readInt(input.value(kModifiers), 0);
            if (input.contains(kKeysDown)) {
                const QCborArray keys = input.value(kKeysDown).toArray();
                for (const QCborValue& key : keys)
                    frame.inputEvent.keysDown.append(readInt(key, 0));
            }
            frame.diskIndex = readInt(f.value(kDiskIndex), int(qMin<qsizetype>(p, std::numeric_limits<int>::max())));
            const QString name = readText(f.value(kStorageFileName));
            if (!name.isEmpty()) {
                if (!isAcceptedStorageFileName(name)) {
                    emit importError(QStringLiteral("Invalid capture frame filename"));
                    return false;
                }
                frame.storageFileName = name;
                frame.storedWidth = readSide(f.value(kStoredWidth));
                frame.storedHeight = readSide(f.value(kStoredHeight));
                frame.storageFormat = readText(f.value(kStorageFormat));
                frame.storageQuality = readText(f.value(kStorageQuality));
            }
            m_frames.append(frame);
        }
        if (!array.isEmpty())
            LOG_INFO("CaptureModel", QStringLiteral("Loaded metadata for %1 frames").arg(m_frames.size()));
    }
    // A stored index outside the frame list names no frame: the last frame is shown instead.
    if (m_currentFrameIndex < 0 || m_currentFrameIndex >= m_frames.size())
        m_currentFrameIndex = m_frames.isEmpty() ? 0 : int(m_frames.size()) - 1;

    m_selectionMask = rectFromCbor(cbor.value(kSelectionMask).toMap());
    emit selectionMaskChanged();
    m_currentSelection = rectFromCbor(cbor.value(kCurrentSelection).toMap());
    const QCborValue ratio = cbor.value(kDevicePixelRatio);
    double dpr = ratio.isDouble() ? ratio.toDouble() : (ratio.isInteger() ? double(ratio.toInteger()) : 1.0);
    if (!std::isfinite(dpr) || dpr < 0.0 || dpr > 16.0)
        dpr = 1.0;
    m_devicePixelRatio = dpr;
    m_capturedScreenGeometryRecord = rectFromCbor(cbor.value(kCapturedScreenGeometry).toMap());
    LOG_INFO("CaptureModel", QStringLiteral("Loaded screenshot metadata"));
    return true;
}

bool CaptureModel::importFrames(const QList<QByteArray>& frameData)
{
    const auto fail = [this](const QString& message) {
        LOG_ERROR("CaptureModel", message);
        emit importError(message);
        return false;
    };
    if (m_frames.isEmpty())
        return fail(QStringLiteral("No frame metadata loaded - call fromCbor first"));
    if (frameData.size() != m_frames.size())
        return fail(QStringLiteral("Frame count mismatch: %1 images but %2 frame metadata entries")
                        .arg(frameData.size())
                        .arg(m_frames.size()));

    int failures = 0;
    for (int i = 0; i < m_frames.size(); ++i) {
        FrameData& frame = m_frames[i];
        if (frame.width >= 0 && frame.height >= 0)
            continue;
        const QByteArray& bytes = frameData.at(i);
        if (bytes.isEmpty()) {
            LOG_WARN("CaptureModel", QStringLiteral("Empty frame data at index %1").arg(i));
            ++failures;
            continue;
        }
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (size.width() >= 0 && size.height() >= 0 && size.width() <= kMaxFrameSide
            && size.height() <= kMaxFrameSide) {
            frame.width = size.width();
            frame.height = size.height();
        } else {
            const QString message = QStringLiteral("Failed to read frame %1 dimensions from image data").arg(i + 1);
            LOG_ERROR("CaptureModel", message);
            emit importError(message);
            ++failures;
        }
    }

    if (std::none_of(m_frames.cbegin(), m_frames.cend(), isUsable))
        return fail(QStringLiteral("Failed to import any valid frames - all frame data was empty or corrupted"));

    if (m_imageProvider && m_currentFrameIndex >= 0 && m_currentFrameIndex < m_frames.size()
        && isUsable(m_frames.at(m_currentFrameIndex))) {
        const QString id = frameProviderId(m_currentFrameIndex);
        m_imageProvider->setScreenshot(loadFrameImage(m_currentFrameIndex), id);
        m_providerId = id;
        LOG_DEBUG("CaptureModel", QStringLiteral("Loaded current frame %1 into image provider (from disk)")
                                      .arg(m_currentFrameIndex));
    }
    if (failures > 0) {
        const QString message = QStringLiteral("Import completed with issues: %1 of %2 frames failed to validate")
                                    .arg(failures)
                                    .arg(m_frames.size());
        LOG_WARN("CaptureModel", message);
        emit importError(message);
    } else {
        LOG_INFO("CaptureModel", QStringLiteral("Successfully imported metadata for %1 frames (disk-backed)")
                                     .arg(m_frames.size()));
    }
    emit screenshotChanged();
    emit currentFrameChanged();
    emit imageProviderUrlChanged();
    emit frameCountChanged();
    return true;
}

QList<QByteArray> CaptureModel::exportFrames(const QString& format, int quality) const
{
    if (m_frames.isEmpty()) {
        LOG_WARN("CaptureModel", QStringLiteral("No screenshot to export"));
        emit exportError(QStringLiteral("No screenshot available to export"));
        return {};
    }
    QList<QByteArray> result;
    int failures = 0;
    const QByteArray formatName = format.toUtf8();
    for (int i = 0; i < m_frames.size(); ++i) {
        const QPixmap pixmap = loadFrame(i);
        if (pixmap.isNull()) {
            const QString message = QStringLiteral("Failed to load frame %1 from disk").arg(i + 1);
            LOG_ERROR("CaptureModel", message);
            emit exportError(message);
            result.append(QByteArray());
            ++failures;
            continue;
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (pixmap.save(&buffer, formatName.constData(), quality)) {
            result.append(bytes);
        } else {
            const QString message = QStringLiteral("Failed to export frame %1 as %2").arg(i + 1).arg(format);
            LOG_ERROR("CaptureModel", message);
            emit exportError(message);
            result.append(QByteArray());
            ++failures;
        }
    }
    if (failures > 0) {
        const QString message = QStringLiteral("%1 of %2 frames failed to export").arg(failures).arg(m_frames.size());
        LOG_WARN("CaptureModel", message);
        emit exportError(message);
    }
    LOG_INFO("CaptureModel", QStringLiteral("Exported %1 frames as %2 (quality %3)")
                                 .arg(result.size())
                                 .arg(format)
                                 .arg(quality));
    return result;
}

// ---------------------------------------------------------------------------------------------
// Frame navigation, image loading and screen geometry
// ---------------------------------------------------------------------------------------------

QImage CaptureModel::loadFrameImage(int index) const
{
    const QString path = resolveFramePath(index);
    if (path.isEmpty())
        return QImage();
    const FrameData& frame = m_frames.at(index);
    return CaptureStorage::readFrame(path, QSize(frame.width, frame.height));
}

QPixmap CaptureModel::loadFrame(int index) const
{
    if (resolveFramePath(index).isEmpty()) {
        LOG_DEBUG("CaptureModel", QStringLiteral("Frame %1 not yet available on disk (async save in progress?)").arg(index));
        return QPixmap();
    }
    return QPixmap::fromImage(loadFrameImage(index));
}

QVariantList CaptureModel::harmonizedPalette() const
{
    QVariantList colors;
    for (const QColor& color : m_harmonizedPalette)
        colors.append(QVariant::fromValue(color));
    return colors;
}

void CaptureModel::requestPaletteExtraction()
{
    if (m_paletteRunning) {
        m_paletteQueued = true;
        return;
    }
    const int index = m_currentFrameIndex;
    const bool hasFrame = index >= 0 && index < m_frames.size();
    const QImage cached = !m_cachedCurrentFrame.isNull() ? m_cachedCurrentFrame : m_fullImage;
    const QString path = cached.isNull() && hasFrame ? resolveFramePath(index) : QString();
    const QSize size = hasFrame ? QSize(m_frames.at(index).width, m_frames.at(index).height) : QSize();
    if (cached.isNull() && path.isEmpty())
        return;
    const QRect selection = getNativeSelectionMask();
    m_paletteRunning = true;
    auto* watcher = new QFutureWatcher<QList<QColor>>(this);
    connect(watcher, &QFutureWatcher<QList<QColor>>::finished, this, [this, watcher]() {
        const QList<QColor> palette = watcher->result();
        watcher->deleteLater();
        m_paletteRunning = false;
        if (palette != m_harmonizedPalette) {
            m_harmonizedPalette = palette;
            emit harmonizedPaletteChanged();
        }
        if (m_paletteQueued) {
            m_paletteQueued = false;
            requestPaletteExtraction();
        }
    });
    watcher->setFuture(QtConcurrent::run(&m_privatePool, [cached, path, size, selection]() {
        const QImage frame = cached.isNull() ? CaptureStorage::readFrame(path, size) : cached;
        return PaletteExtraction::harmonizedPalette(frame, selection);
    }));
}

QImage CaptureModel::getCurrentFrameImage() const
{
    if (m_frames.isEmpty() || m_currentFrameIndex < 0 || m_currentFrameIndex >= m_frames.size()
        || !isUsable(m_frames.at(m_currentFrameIndex)))
        return QImage();
    return loadFrame(m_currentFrameIndex).toImage();
}

QImage CaptureModel::loadSelectionImage() const
{
    const QImage base = !m_cachedCurrentFrame.isNull()
                            ? m_cachedCurrentFrame
                            : loadFrameImage(m_frames.isEmpty() ? 0 : m_currentFrameIndex);
    const QRect selection = getNativeSelectionMask();
    if (!base.isNull() && !isInvertedRect(selection))
        return base.copy(selection);
    return base;
}

QString CaptureModel::frameFileUrl(int frameIndex) const
{
    const QString path = resolveFramePath(frameIndex);
    return path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString();
}

QString CaptureModel::imageProviderUrl() const
{
    if (m_frames.isEmpty())
        return QString();
    return QStringLiteral("image://capture/%1_%2?%3")
        .arg(m_captureId.toString(QUuid::WithoutBraces))
        .arg(m_currentFrameIndex)
        .arg(m_providerRevision);
}

QString CaptureModel::blurImageProviderUrl() const
{
    if (m_frames.isEmpty())
        return QString();
    return QStringLiteral("image://capture/%1_%2_blur?%3")
        .arg(m_captureId.toString(QUuid::WithoutBraces))
        .arg(m_currentFrameIndex)
        .arg(m_providerRevision);
}

void CaptureModel::setCurrentFrame(int frameIndex)
{
    if (frameIndex < 0 || m_frames.isEmpty() || frameIndex >= m_frames.size())
        return;
    m_cachedCurrentFrame = QImage();
    if (frameIndex == m_currentFrameIndex)
        return;
    m_currentFrameIndex = frameIndex;
    emit currentFrameChanged();
    if (!m_imageProvider) {
        LOG_DEBUG("CaptureModel", QStringLiteral("Changed to frame %1 of %2").arg(frameIndex + 1).arg(m_frames.size()));
        return;
    }
    const QString id = frameProviderId(frameIndex);
    if (m_imageProvider->hasScreenshot(id)) {
        if (!m_providerId.isEmpty() && m_providerId != id)
            m_imageProvider->removeScreenshot(m_providerId);
        m_providerId = id;
        emit imageProviderUrlChanged();
        return;
    }
    ++m_frameLoadGeneration;
    if (!m_frameLoadInFlight)
        triggerAsyncLoad();
    LOG_DEBUG("CaptureModel", QStringLiteral("Changed to frame %1 of %2").arg(frameIndex + 1).arg(m_frames.size()));
}

void CaptureModel::nextFrame()
{
    if (!m_frames.isEmpty() && m_currentFrameIndex + 1 < m_frames.size())
        setCurrentFrame(m_currentFrameIndex + 1);
}

void CaptureModel::previousFrame()
{
    if (!m_frames.isEmpty() && m_currentFrameIndex >= 1)
        setCurrentFrame(m_currentFrameIndex - 1);
}

void CaptureModel::triggerAsyncLoad()
{
    if (!m_imageProvider || m_frames.isEmpty())
        return;
    const int index = m_currentFrameIndex;
    const QString id = frameProviderId(index);
    if (m_imageProvider->hasScreenshot(id)) {
        if (!m_providerId.isEmpty() && m_providerId != id)
            m_imageProvider->removeScreenshot(m_providerId);
        m_providerId = id;
        emit imageProviderUrlChanged();
        return;
    }
    // The file and its size are resolved here, on the GUI thread, so the pool task touches
    // nothing of the model; its image comes back through the watcher.
    const QString path = resolveFramePath(index);
    if (path.isEmpty())
        return;
    const QSize size = index < m_frames.size() ? QSize(m_frames.at(index).width, m_frames.at(index).height)
                                               : QSize(-1, -1);
    const int generation = m_frameLoadGeneration;
    m_frameLoadInFlight = true;
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generation, id]() {
        watcher->deleteLater();
        m_frameLoadInFlight = false;
        const QImage image = watcher->future().result();
        if (generation != m_frameLoadGeneration) {
            triggerAsyncLoad();
            return;
        }
        if (image.isNull() || !m_imageProvider)
            return;
        if (!m_providerId.isEmpty())
            m_imageProvider->removeScreenshot(m_providerId);
        m_imageProvider->setScreenshot(image, id);
        m_providerId = id;
        emit imageProviderUrlChanged();
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                         [path, size]() { return CaptureStorage::readFrame(path, size); }));
}

void CaptureModel::setImageProvider(CaptureImageProvider* provider)
{
    if (provider == m_imageProvider)
        return;
    m_imageProvider = provider;
    if (provider && !m_frames.isEmpty() && m_currentFrameIndex >= 0 && m_currentFrameIndex < m_frames.size()
        && isUsable(m_frames.at(m_currentFrameIndex))) {
        const QString id = frameProviderId(m_currentFrameIndex);
        provider->setScreenshot(loadFrameImage(m_currentFrameIndex), id);
        m_providerId = id;
        emit imageProviderUrlChanged();
        LOG_DEBUG("CaptureModel", QStringLiteral("setImageProvider: Populated current frame %1 into new provider")
                                      .arg(m_currentFrameIndex));
    }
}

bool CaptureModel::setImageFile(const QString& imagePath)
{
    const QImage image(imagePath);
    if (image.isNull()) {
        LOG_ERROR("CaptureModel", QStringLiteral("Failed to load image: %1").arg(imagePath));
        return false;
    }
    const QString dir = ensureTempFramesDir();
    if (dir.isEmpty()) {
        LOG_ERROR("CaptureModel", QStringLiteral("Cannot load image: document has no file path for frame storage"));
        return false;
    }
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/0.png");
    if (!image.save(path, "PNG", -1)) {
        LOG_ERROR("CaptureModel", QStringLiteral("Failed to save image to: %1").arg(path));
        return false;
    }
    const int w = image.width();
    const int h = image.height();
    m_captureSource = QRect(0, 0, w, h);
    m_capturedScreenIndex = 0;
    m_capturedScreenGeometry = QRect(0, 0, w, h);
    FrameData frame;
    frame.width = w;
    frame.height = h;
    frame.timestamp = QDateTime::currentMSecsSinceEpoch();
    frame.diskIndex = 0;
    // An earlier write queued under disk index 0 would land over the opened image.
    m_pendingWrites.remove(0);
    setMultiFrameCapture({frame});
    LOG_INFO("CaptureModel", QStringLiteral("Loaded image file as single frame: %1 (%2x%3)").arg(imagePath).arg(w).arg(h));
    return true;
}

void CaptureModel::updateCurrentSelection(int x, int y, int width, int height)
{
    if (m_frames.isEmpty())
        return;
    const QRect selection(x, y, width, height);
    if (selection == m_currentSelection)
        return;
    m_currentSelection = selection;
    emit currentSelectionChanged();
    LOG_DEBUG("CaptureModel", QStringLiteral("Current selection updated to %1,%2 %3x%4").arg(x).arg(y).arg(width).arg(height));
}

void CaptureModel::clear()
{
    m_frameLoadInFlight = false;
    m_cachedCurrentFrame = QImage();
    const int count = int(m_frames.size());
    resetFrameRecord();
    emit screenshotChanged();
    emit frameCountChanged();
    emit currentFrameChanged();
    LOG_INFO("CaptureModel", QStringLiteral("Cleared %1 frames").arg(count));
}

void CaptureModel::onFramesCaptured(int count)
{
    LOG_INFO("CaptureModel", QStringLiteral("Async capture completed with %1 frames").arg(count));
}

bool CaptureModel::hasMultipleFrames() const
{
    return m_frames.size() >= 2 && !m_captureFinalizationPending;
}

int CaptureModel::mediaWidth() const
{
    int width = 0;
    for (const FrameData& frame : m_frames)
        width = qMax(width, frame.width);
    return width;
}

int CaptureModel::mediaHeight() const
{
    int height = 0;
    for (const FrameData& frame : m_frames)
        height = qMax(height, frame.height);
    return height;
}

bool CaptureModel::hasMouseData() const
{
    return !m_frames.isEmpty() && (m_frames.first().inputEvent.mouseX != 0 || m_frames.first().inputEvent.mouseY != 0);
}

QSize CaptureModel::getScreenSize() const
{
    QScreen* screen = getScreenAtMouse();
    return screen ? screen->size() : QSize();
}

double CaptureModel::captureScaleFactor() const
{
    return m_devicePixelRatio > 0 ? m_devicePixelRatio : 1.0;
}

double CaptureModel::cursorScreenScaleFactor() const
{
    if (m_devicePixelRatio > 0)
        return m_devicePixelRatio;
    QScreen* screen = getScreenAtMouse();
    return screen ? screen->devicePixelRatio() : 1.0;
}

QRectF CaptureModel::toLogicalPixels(const QRectF& nativeRect) const
{
    const double s = captureScaleFactor();
    return QRectF(nativeRect.x() / s, nativeRect.y() / s, nativeRect.width() / s, nativeRect.height() / s);
}

QRectF CaptureModel::toNativePixels(const QRectF& logicalRect) const
{
    const double s = captureScaleFactor();
    return QRectF(logicalRect.x() * s, logicalRect.y() * s, logicalRect.width() * s, logicalRect.height() * s);
}

QPointF CaptureModel::toLogicalPixels(const QPointF& nativePoint) const
{
    return nativePoint / captureScaleFactor();
}

QPointF CaptureModel::toNativePixels(const QPointF& logicalPoint) const
{
    return logicalPoint * captureScaleFactor();
}

double CaptureModel::toLogicalPixels(double nativeValue) const
{
    return nativeValue / captureScaleFactor();
}

double CaptureModel::toNativePixels(double logicalValue) const
{
    return logicalValue * captureScaleFactor();
}

QRect CaptureModel::getVirtualDesktopGeometry() const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return QRect();
    QRect united = screens.first()->geometry();
    for (QScreen* screen : screens)
        united = united.united(screen->geometry());
    return united;
}

QList<QRect> CaptureModel::getAllScreenGeometries() const
{
    QList<QRect> geometries;
    for (QScreen* screen : QGuiApplication::screens())
        geometries.append(screen->geometry());
    return geometries;
}

void CaptureModel::setCaptureOverlayWindow(QWindow* window)
{
    m_captureOverlayWindow = window;
}

void CaptureModel::switchCaptureToScreen(int screenIndex)
{
    if (screenIndex == m_capturedScreenIndex)
        return;
    if (m_frozen || m_freezePending || m_spaceRefreshPending) {
        LOG_DEBUG("CaptureModel", QStringLiteral("switchCaptureToScreen ignored while frozen"));
        return;
    }
    m_capturedScreenIndex = screenIndex;
    m_capturedScreenGeometry = getScreenGeometryForIndex(screenIndex);
    if (isCapturing())
        m_captureThread->switchToScreen(screenIndex);
    emit screenGeometryChanged();
    LOG_DEBUG("CaptureModel", QStringLiteral("Switched capture to screen %1 at %2,%3 %4x%5")
                                  .arg(screenIndex)
                                  .arg(m_capturedScreenGeometry.x())
                                  .arg(m_capturedScreenGeometry.y())
                                  .arg(m_capturedScreenGeometry.width())
                                  .arg(m_capturedScreenGeometry.height()));
}
