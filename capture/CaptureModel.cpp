/*
 * Takes a capture from the screen to stored frames. startAsyncCapture lets a thread fill a rolling
 * buffer; setSelection ends it, picks the confirmed image, hands the thread to
 * FrameThreadRetirement and fills m_record, after which the editor is shown. One-shot captures
 * reach the same record through installSingleFrame. beginPostCaptureWork then drops near-duplicate
 * frames, runs the storage pass and reports the frames as finalized. Late results are matched
 * against m_captureGeneration, signals of the frame thread against m_frameThreadGeneration. The
 * frames directory is shared with background work, and m_lastFrameWrite is the write or cleanup
 * that later steps wait for.
 */
#include "capture/CaptureModel.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <utility>

#include "capture/CaptureImageProvider.h"
#include "capture/CaptureThread.h"
#include "capture/FrameCollapse.h"
#include "capture/FrameFiles.h"
#include "capture/FrameThreadRetirement.h"
#include "capture/FrozenSnapshot.h"
#include "capture/FutureWatch.h"
#include "capture/HeldFrames.h"
#include "capture/RunWhenFutureFinished.h"
#include "capture/ScreenGeometry.h"
#include "core/FilePaths.h"
#include "core/Logger.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"
#include "platform/sys/ProcessMemory.h"

namespace {

constexpr int kTargetFps = 30;
constexpr int kSpaceRefreshTimeoutMs = 5000;
// The newest buffered frame is what the screen showed at the confirm unless the stream has
// fallen behind (a busy machine holds its grabs back while earlier frames are still written).
constexpr qint64 kStaleFrameMs = 250;
// Tall stitched captures: a screen's native width by the largest texture height, 4 bytes a pixel.
constexpr int kImageAllocationLimitMb = 1024;

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction, directory, frame files
// ---------------------------------------------------------------------------------------------

CaptureModel::CaptureModel(CrossPlatformManager* platform, QObject* parent)
    : CaptureModel(platform, Options(), parent)
{
}

CaptureModel::CaptureModel(CrossPlatformManager* platform, const Options& options, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_options(options)
{
    raiseImageAllocationLimit();

    m_captureThread = new CaptureThread(m_platform, this);
    connect(m_frozen, &FrozenSnapshot::frozenChanged, this, &CaptureModel::frozenChanged);
    connect(m_frozen, &FrozenSnapshot::pendingChanged, this, &CaptureModel::freezePendingChanged);
    connect(m_frozen, &FrozenSnapshot::grabbed, this, &CaptureModel::onFreezeGrabbed);
    connect(m_storagePass, &CaptureStoragePass::completed, this, &CaptureModel::completeStoragePass);
    // Signature decoding runs here, apart from the global pool that decodes the confirmed frame. A
    // quarter of the ideal thread count is used, but at least one: 12 gives 3, and 2 gives 0,
    // raised to 1.
    m_privatePool.setMaxThreadCount(qMax(1, QThread::idealThreadCount() / 4));
    connect(this, &CaptureModel::currentFrameChanged, this, &CaptureModel::schedulePaletteExtraction);
    connect(this, &CaptureModel::screenshotChanged, this, [this] {
        m_paletteFrame = -1;
        m_paletteValid = false;
        schedulePaletteExtraction();
    });
    // Stored frames replace the in-memory image the first request may have lacked.
    connect(this, &CaptureModel::captureFramesFinalized, this, &CaptureModel::schedulePaletteExtraction);
    connect(m_snapGuides, &SnapGuideGenerator::guidesGenerated, this, [this] { emit snapGuidesChanged(); });
    // What waited for the frame shown to be decoded reads its pixels.
    connect(this, &CaptureModel::currentFrameDecoded, this, &CaptureModel::schedulePaletteExtraction);
    connect(this, &CaptureModel::currentFrameDecoded, this, [this] {
        if (std::exchange(m_snapGuidesAfterDecode, false))
            regenerateSnapGuides();
    });
}

// Work that may outlive the model goes to the retirement with discard set, so the thread, a freeze
// grab or an unfinished frame write keeps its share of the frames directory after the model has
// dropped its own.
CaptureModel::~CaptureModel()
{
    LOG_DEBUG("CaptureModel", QStringLiteral("Destroying CaptureModel"));
    m_snapGuides->cancelGeneration();
    m_frozen->cancelGrab();
    if (m_captureThread || m_frozen->lastGrab().isRunning() || !m_lastFrameWrite.isFinished())
        retireCaptureThread({}, true);
    if ((m_frozen->isFrozen() || m_frozen->isPending()) && m_imageProvider)
        m_imageProvider->removeScreenshot(QStringLiteral("frozen"));
}

// The limit is process-wide and counted in megabytes. Zero means no limit in Qt, so it stays as it
// is, and so does a higher value: 256 becomes 1024, while 0 and 2048 are kept.
void CaptureModel::raiseImageAllocationLimit()
{
    if (QImageReader::allocationLimit() != 0 && QImageReader::allocationLimit() < kImageAllocationLimitMb)
        QImageReader::setAllocationLimit(kImageAllocationLimitMb);
}

void CaptureModel::waitForBackgroundWork()
{
    FrameThreadRetirement::waitForAll();
    CaptureStorage::workerPool()->waitForDone();
}

void CaptureModel::setDocument(Document* document)
{
    m_document = document;
    LOG_DEBUG("CaptureModel", QStringLiteral("Document back-reference set: %1")
                                  .arg(document ? QStringLiteral("valid") : QStringLiteral("null")));
}

// Returns the folder's path, or an empty string if it could not be made. The folder is held by a
// shared pointer because retirements and pending writes keep copies: once the model resets
// m_tempDir, the next call creates a new folder, while the old one is deleted when its last holder
// is gone.
QString CaptureModel::ensureTempFramesDir() const
{
    // A folder that could not be made stays in place, invalid, so the attempt is made once.
    if (m_tempDir)
        return m_tempDir->isValid() ? m_tempDir->path() : QString();
    auto dir = std::make_shared<QTemporaryDir>(processTemporaryFolderTemplate(QStringLiteral("frames")));
    m_tempDir = dir;
    if (dir->isValid()) {
        dir->setAutoRemove(true);
        LOG_DEBUG("CaptureModel", QStringLiteral("Created temp frames dir: %1").arg(dir->path()));
        return dir->path();
    }
    LOG_ERROR("CaptureModel", QStringLiteral("Failed to create temp frames directory"));
    return QString();
}

// A default-constructed QFuture counts as cancelled, which is how a frame without a write is told
// apart. A frame whose write was not queued by this model has no entry in m_pendingWrites, so
// value() returns such an empty future for it as well.
QFuture<CaptureStorage::Result> CaptureModel::ownWriteOf(const FrameData& frame) const
{
    // The model's own deferred write of the frame, while the frame still carries a write.
    if (frame.writeFuture.isCanceled())
        return QFuture<CaptureStorage::Result>();
    return m_pendingWrites.value(frame.diskIndex);
}

// Looks in three places: a frame with a write attached is resolved by framePathInDir, a stored
// frame by its file name, and any other by the numbered names. An index out of range, a missing
// folder or, in the last two cases, a file that does not exist gives an empty string.
QString CaptureModel::resolveFramePath(int index) const
{
    if (index < 0 || index >= m_record.frames.size())
        return QString();
    const QString dir = ensureTempFramesDir();
    if (dir.isEmpty())
        return QString();
    const FrameData& frame = m_record.frames.at(index);
    if (!frame.writeFuture.isCanceled())
        return framePathInDir(frame, dir, ownWriteOf(frame));
    if (!frame.storageFileName.isEmpty()) {
        const QString path = dir + QLatin1Char('/') + frame.storageFileName;
        return QFileInfo::exists(path) ? path : QString();
    }
    // A frame without a disk index is looked up by its position in the list. For number 7 the
    // names tried are 7.png, frame_7.jpg and frame_7.png, and the first that exists wins.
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

// The id is made of the capture and the frame's position, so it changes when the current frame
// moves: if dropping frames turns position 5 into 2, applyFrameCollapse must rename the provider's
// entry to match.
QString CaptureModel::frameProviderId(int index) const
{
    return QStringLiteral("%1_%2").arg(m_record.captureId.toString(QUuid::WithoutBraces)).arg(index);
}

QSize CaptureModel::frameCanvasSize(int index) const
{
    if (index < 0 || index >= m_record.frames.size())
        return QSize(-1, -1);
    return QSize(m_record.frames.at(index).width, m_record.frames.at(index).height);
}

QSize CaptureModel::frameStorageSize(int index) const
{
    if (index < 0 || index >= m_record.frames.size())
        return QSize(-1, -1);
    const FrameData& frame = m_record.frames.at(index);
    if (frame.storedWidth >= 0 && frame.storedHeight >= 0)
        return QSize(frame.storedWidth, frame.storedHeight);
    return QSize(frame.width, frame.height);
}

// ---------------------------------------------------------------------------------------------
// Frame thread wiring and retirement
// ---------------------------------------------------------------------------------------------

void CaptureModel::connectCaptureThreadSignals()
{
    // A thread object that was not retired can be started again, and its old connections would
    // deliver signals twice. A signal queued before the disconnect can still arrive, so the slots
    // also compare the generation they were made for.
    disconnect(m_captureThread, nullptr, this, nullptr);
    const quint64 g = m_frameThreadGeneration;

    connect(m_captureThread, &CaptureThread::captureError, this, [this, g](const QString& error) {
        if (g == m_frameThreadGeneration && !m_cancelled)
            LOG_WARN("CaptureModel", error);
    });
    connect(m_captureThread, &CaptureThread::frameThumbnailReady, this, [this, g](const QImage& thumbnail) {
        if (g != m_frameThreadGeneration || !isCapturing() || thumbnail.isNull() || !m_imageProvider)
            return;
        // The image is in place before the version moves, because the new version makes the QML
        // side ask for it again. The live frame and preview slots keep the same order.
        m_imageProvider->setScreenshot(thumbnail, QStringLiteral("live_thumb"));
        ++m_liveThumbnailVersion;
        emit liveThumbnailVersionChanged();
    });
    connect(m_captureThread, &CaptureThread::firstFrameReady, this, [this, g]() {
        if (g != m_frameThreadGeneration || !isCapturing() || m_cancelled)
            return;
        // Set before the renewed freeze below, since freeze() gives up while no frame is ready. In
        // that case framesReadyChanged is left to onFreezeGrabbed, once the still is in place.
        m_framesReady = true;
        if (m_frozen->isRefreezing()) {
            freeze();
            return;
        }
        emit framesReadyChanged();
        if (m_frozen->isFrozen() && isCapturing())
            m_captureThread->pauseCapturing();
        LOG_DEBUG("CaptureModel", QStringLiteral("Frames ready for capture"));
    });
    connect(m_captureThread, &CaptureThread::liveFrameReady, this, [this, g](const QImage& image) {
        if (g != m_frameThreadGeneration || !m_imageProvider || !isCapturing() || !m_liveFramesWanted)
            return;
        m_imageProvider->setScreenshot(image, QStringLiteral("live_frame"));
        ++m_liveFrameVersion;
        emit liveFrameVersionChanged();
    });
    connect(m_captureThread, &CaptureThread::previewFrameReady, this, [this, g](const QImage& image) {
        if (g != m_frameThreadGeneration || !m_imageProvider || !isCapturing())
            return;
        m_imageProvider->setScreenshot(image, QStringLiteral("live_preview"));
        ++m_livePreviewVersion;
        emit livePreviewVersionChanged();
    });
}

void CaptureModel::setLiveFramesWanted(bool wanted)
{
    if (wanted == m_liveFramesWanted)
        return;
    m_liveFramesWanted = wanted;
    if (m_captureThread)
        m_captureThread->setLiveFramesWanted(wanted);
    emit liveFramesWantedChanged();
}

// Moves the running parts of a capture into a Work and keeps futures for them: the frames still to
// be had, the pending writes and the cleanup. m_captureThread is null afterwards, so isCapturing()
// is false at once, and each retirement receives the cleanup of the one before.
void CaptureModel::retireCaptureThread(const QList<FrameData>& frames, bool discard)
{
    FrameThreadRetirement::Work work;
    work.thread = std::exchange(m_captureThread, nullptr);
    if (work.thread)
        disconnect(work.thread, nullptr, this, nullptr);
    work.platform = m_platform;
    work.freezeGrab = m_frozen->takeLastGrab();
    work.frameWrite = std::exchange(m_lastFrameWrite, QFuture<void>());
    work.storage = QFuture<void>(m_storagePass->future());
    work.previousCleanup = m_retirementFuture;
    work.dir = m_tempDir;
    work.frames = frames;
    work.discard = discard;
    // Must follow the copy into work.dir, which keeps the folder in being for the work still
    // running there. With discard false the model keeps folder and writes, as the confirmed frames
    // live in them.
    if (discard) {
        m_tempDir.reset();
        m_pendingWrites.clear();
    }
    const FrameThreadRetirement::Futures retirement = FrameThreadRetirement::retire(work);
    m_retiredFramesFuture = retirement.frames;
    m_pendingWritesFuture = retirement.pendingWrites;
    m_retirementFuture = retirement.cleanup;
}

// Reports a failure and ends the pending finalization, so nothing goes on waiting for frames that
// will not come. Phase and thread are left alone; a caller that needs them changed does so itself,
// as startAsyncCapture does with Idle.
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

// Turns the selection from global logical coordinates into pixels of the frame. With a 1440 by 900
// screen at 1440,0 and a 2880 by 1800 frame, a selection at 1540,50 sized 300 by 200 becomes
// 200,100 sized 600 by 400. QRect's right and bottom are inclusive, hence the added ones. An
// inverted selection or an empty size gives a null rectangle.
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
    if (right < left || bottom < top || gWidth < 1 || gHeight < 1 || frameSize.width() < 1 || frameSize.height() < 1)
        return QRect();
    const double sx = double(frameSize.width()) / gWidth;
    const double sy = double(frameSize.height()) / gHeight;
    return QRect(int(std::trunc(sx * left)), int(std::trunc(sy * top)), int(std::trunc(sx * (right - left + 1))),
                 int(std::trunc(sy * (bottom - top + 1))));
}

// Scales the selection to frame pixels, cutting off rather than rounding: at a ratio of 1.5, a
// width of 101 becomes 151. A selection equal to the captured geometry takes the first frame's
// size instead and so avoids that loss; an inverted one, or a ratio of zero, comes back unscaled.
QRect CaptureModel::getNativeSelectionMask() const
{
    if (ScreenGeometry::isInverted(m_record.currentSelection) || m_record.devicePixelRatio == 0.0)
        return m_record.currentSelection;
    if (!m_record.frames.isEmpty() && m_record.currentSelection == m_record.capturedScreenGeometry)
        return QRect(0, 0, m_record.frames.first().width, m_record.frames.first().height);
    const double s = m_record.devicePixelRatio;
    return QRect(int(std::trunc(s * m_record.currentSelection.x())), int(std::trunc(s * m_record.currentSelection.y())),
                 int(std::trunc(s * m_record.currentSelection.width())),
                 int(std::trunc(s * m_record.currentSelection.height())));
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
    m_captureThread->setThumbnailsWanted(true);
    m_captureThread->setLiveFramesWanted(m_liveFramesWanted);

    // Raised before the connections are made, as the slots copy the thread generation at that
    // moment. From here on, results of an earlier capture fail their comparison.
    ++m_frameThreadGeneration;
    ++m_captureGeneration;
    connectCaptureThreadSignals();

    enterPhase(Phase::Live);
    emit framesReadyChanged();
    // As when a capture is dropped: the panel lets go of the old thumbnail first.
    if (m_liveThumbnailVersion != 0) {
        m_liveThumbnailVersion = 0;
        emit liveThumbnailVersionChanged();
    }
    if (m_imageProvider)
        m_imageProvider->removeScreenshot(QStringLiteral("live_thumb"));
    m_livePreviewVersion = 0;
    emit livePreviewVersionChanged();
    if (m_liveFrameVersion != 0) {
        m_liveFrameVersion = 0;
        emit liveFrameVersionChanged();
    }

    // A still that freezeOnOpen took for this opening stays; one left from an earlier capture is
    // cleared.
    if (!m_frozen->takeFrozenAtOpen())
        clearFrozenSnapshot();

    m_capturedScreenIndex = getScreenIndexAtCursor();
    QScreen* screen = getScreenAtMouse();
    m_capturedScreenGeometry = screen ? screen->geometry() : QRect();

    if (!needsRollingBuffer) {
        m_captureThread->setFramesPath(QString());
    } else {
        const QString dir = ensureTempFramesDir();
        if (dir.isEmpty()) {
            m_phase = Phase::Idle;
            onCaptureError(QStringLiteral("Cannot start capture: document has no file path for frame storage"));
            return;
        }
        m_captureThread->setFramesPath(dir);
    }
    m_captureThread->storageOptions = m_options.storage;

    m_captureThread->setWindowDuration(m_options.rollingWindowMs);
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
                                  .arg(x)
                                  .arg(y)
                                  .arg(width)
                                  .arg(height)
                                  .arg(m_capturedScreenIndex));
    if (isCapturing()) {
        endLiveCapture(true);
    } else {
        onCaptureError(QStringLiteral("Cannot confirm selection: capture is not running"));
    }
}

void CaptureModel::stopAsyncCapture()
{
    endLiveCapture(false);
}

// For a committed selection the image to show is the still, a newly grabbed screen where one of
// the cases below asks for it, or the platform's latest frame. If none gives an image,
// finishAsyncCapture decodes the newest frame from its file. The order of steps matters: image and
// buffer are taken while the thread is still there, then it is retired, then the record is built.
void CaptureModel::endLiveCapture(bool selectionCommitted)
{
    if (m_cancelled)
        return;
    if (!isCapturing()) {
        onCaptureError(QStringLiteral("Cannot finish capture: capture is not running"));
        return;
    }
    // Only a committed selection confirms: an overlay that hides without one (a cancelled or
    // abandoned capture) ends the rolling buffer without opening the editor.
    if (!selectionCommitted) {
        LOG_INFO("CaptureModel",
                 QStringLiteral("Capture stopped without a committed selection; discarding the buffer"));
        discardCaptureBuffer();
        return;
    }

    m_frozen->cancelGrab();

    bool frozenStill = false;
    QImage confirmImage;
    if (m_frozen->hasStill()) {
        frozenStill = true;
    } else if (!m_frozen->lastGrab().isRunning() && m_platform) {
        confirmImage = m_platform->capture()->latestFrameImage();
    }

    QList<FrameData> frames = m_captureThread->getFrameBuffer();
    if (frozenStill) {
        // The selection was made on the still, so it replaces the buffered frames and the capture
        // becomes one of a single frame.
        frames = {m_frozen->frame()};
        m_fullImage = m_frozen->image();
    } else if (frames.size() < 2 && m_platform && m_options.capture.includeWindowShadows) {
        const QImage shadowed =
            m_platform->capture()->captureArea(m_capturedScreenGeometry, true, m_captureOverlayWindow.data());
        if (!shadowed.isNull())
            confirmImage = shadowed;
    } else if (!frames.isEmpty() && m_platform) {
        // A newest frame 400 ms old is past the limit of 250 and the screen is grabbed again; one
        // 100 ms old is kept. The absolute value also catches a time stamp ahead of the clock. If
        // the grab fails, the image chosen above stands.
        const qint64 newestFrameAgeMs = QDateTime::currentMSecsSinceEpoch() - frames.last().timestamp;
        if (qAbs(newestFrameAgeMs) > kStaleFrameMs) {
            const QImage fresh = m_platform->capture()->captureFrameImage();
            LOG_INFO("CaptureModel",
                     QStringLiteral("The newest frame is %1 ms old: the confirm takes the screen as it is now%2")
                         .arg(newestFrameAgeMs)
                         .arg(fresh.isNull() ? QStringLiteral(" (the grab failed, keeping the frame)") : QString()));
            if (!fresh.isNull())
                confirmImage = fresh;
        }
    }

    markFinalizationPending();

    m_phase = Phase::Confirming;
    ++m_frameThreadGeneration;

    retireCaptureThread(frames, false);
    emit isCapturingChanged();
    releaseLivePreview();
    // retireCaptureThread has taken the last write away. The cleanup takes its place, so the next
    // deferred write is given it as predecessor and beginPostCaptureWork waits for it.
    m_lastFrameWrite = m_retirementFuture;

    if (!frames.isEmpty()) {
        finishAsyncCapture(frames, confirmImage, frozenStill);
        return;
    }
    // The buffer had nothing to offer, so the frames come from the retirement. If a new capture
    // begins or this one is cancelled in the meantime, they are ignored; an empty result is
    // reported by finishAsyncCapture.
    const quint64 generation = m_captureGeneration;
    whenFinished(m_retiredFramesFuture, this,
                 [this, generation, confirmImage, frozenStill](const QFuture<QList<FrameData>>& retired) {
        if (generation != m_captureGeneration || m_cancelled)
            return;
        finishAsyncCapture(retired.result(), confirmImage, frozenStill);
    });
}

// May be called again for the same capture: the flag keeps the timer at its first start, so the
// storage statistics are given the time since then. A text recognition capture is not marked, and
// finalizationStep then ends without a storage pass.
void CaptureModel::markFinalizationPending()
{
    if (m_textRecognitionCapture || m_captureFinalizationPending)
        return;
    m_captureFinalizationPending = true;
    m_finalizationTimer.start();
    emit captureFinalizationPendingChanged();
    emit frameCountChanged();
}

// Idle and Live begin from a clean slate, so a collapse job, a held request or a cached frame of
// the capture before is dropped. The other phases just change the value.
void CaptureModel::enterPhase(Phase next)
{
    m_phase = next;
    if (next != Phase::Idle && next != Phase::Live)
        return;
    m_framesReady = false;
    m_deferredPostCaptureJob = nullptr;
    if (m_captureFinalizationPending) {
        m_captureFinalizationPending = false;
        emit captureFinalizationPendingChanged();
        emit frameCountChanged();
    }
    m_postCaptureHeld = false;
    m_cachedCurrentFrame = QImage();
}

// Starts post-capture work that was asked for during the confirmation. The phase has to leave
// Confirming first, because beginPostCaptureWork would otherwise hold the request again.
void CaptureModel::completeConfirmation()
{
    if (m_phase == Phase::Confirming)
        m_phase = Phase::Captured;
    if (m_postCaptureHeld) {
        m_postCaptureHeld = false;
        beginPostCaptureWork();
    }
}

// Builds the record in one of three ways: from a single frame with its pixels at hand, from
// several frames with the confirmed image at hand, or from frames whose last one must first be
// decoded from disk. In the latter two the collapse of near-duplicates is left as a job for
// beginPostCaptureWork.
void CaptureModel::finishAsyncCapture(const QList<FrameData>& frames, const QImage& confirmImage, bool frozenStill)
{
    if (frames.isEmpty()) {
        onCaptureError(QStringLiteral("No frames in buffer - pre-roll capture may have failed."));
        return;
    }

    if (frames.size() == 1 && (frozenStill || !confirmImage.isNull())) {
        if (frozenStill) {
            // The saved document needs the still: one that has no write yet (taken without a
            // file, or confirmed before its write began) is written now.
            writeStillUnlessWritten(m_fullImage, frames.first().diskIndex);
        } else {
            m_fullImage = confirmImage;
            // Queued before the record is built, so that setMultiFrameCapture finds the write in
            // m_pendingWrites and attaches it to the frame.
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
    m_phase = Phase::Confirming;

    if (!confirmImage.isNull()) {
        m_fullImage = confirmImage;
        LOG_INFO("CaptureModel",
                 QStringLiteral("Confirm: synchronous finalize from engine cached frame (%1 frames, uncollapsed)")
                     .arg(frames.size()));
        finalizeCaptureAndShowEditor(frames);
        queueDeferredFrameWrite(confirmImage, frames.last().diskIndex);
    } else {
        QElapsedTimer timer;
        timer.start();
        // The worker gets copies of what it needs and does not touch the model, which may change
        // or go away while it runs.
        const FrameData last = frames.last();
        const QFuture<CaptureStorage::Result> lastOwnWrite = ownWriteOf(last);
        const QFuture<void> pendingWrites = m_pendingWritesFuture;
        const QFuture<QImage> decode =
            QtConcurrent::run(QThreadPool::globalInstance(), [last, lastOwnWrite, dir, pendingWrites]() {
            QFuture<void> writes = pendingWrites;
            // The file may still be in the making; waiting here blocks a pool thread, not the GUI.
            writes.waitForFinished();
            return CaptureStorage::readFrame(framePathInDir(last, dir, lastOwnWrite), QSize(last.width, last.height));
        });
        whenFinished(decode, this, [this, frames, generation, timer](const QFuture<QImage>& decoded) {
            if (generation != m_captureGeneration)
                return;
            m_fullImage = decoded.result();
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
    }

    // Set before completeConfirmation is called below, since that may start held post-capture work
    // at once, and the work looks for this job.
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
    // The editor works in coordinates of the captured screen: with the screen at x 1440, a
    // selection at 1540 is announced at 100. The record is complete by then, so slots may read it.
    emit showEditor(m_captureSource.translated(-m_capturedScreenGeometry.topLeft()));
    LOG_DEBUG("CaptureModel",
              QStringLiteral("Stopped async capture with %1 frames on disk").arg(m_record.frames.size()));
}

// Replaces the whole record with a new capture and shows its newest frame, so 5 frames make index
// 4 current. The caller must have set the capture source and the screen geometry, and m_fullImage
// if the pixels are at hand. The signals about the frames come last, when record and provider
// agree. An empty list changes nothing.
void CaptureModel::setMultiFrameCapture(QList<FrameData> frames)
{
    if (frames.isEmpty()) {
        LOG_WARN("CaptureModel", QStringLiteral("No frames to set"));
        return;
    }
    m_record = CaptureRecord();
    m_storagePass->reset();
    if (m_phase != Phase::Confirming)
        m_phase = Phase::Captured;
    m_providerRevision = 0;

    m_record.captureId = QUuid::createUuid();
    m_record.currentFrameIndex = int(frames.size()) - 1;
    m_record.timestamp = QDateTime::currentMSecsSinceEpoch();
    // Writes are matched by disk index, not by position, so a frame whose file this model is still
    // writing is resolved through that write.
    for (FrameData& frame : frames) {
        const auto it = m_pendingWrites.constFind(frame.diskIndex);
        if (it != m_pendingWrites.constEnd())
            frame.writeFuture = QFuture<void>(it.value());
    }
    m_record.frames = frames;

    m_record.selectionMask = m_captureSource.translated(-m_capturedScreenGeometry.topLeft());
    emit selectionMaskChanged();

    m_record.capturedScreenIndex = m_capturedScreenIndex;
    m_record.capturedScreenGeometry = m_capturedScreenGeometry;
    // Needs the frames and the screen geometry, both set just above.
    captureDevicePixelRatio();

    m_record.currentSelection = m_record.selectionMask;
    LOG_DEBUG("CaptureModel", QStringLiteral("setMultiFrameCapture: Set currentSelection to %1,%2 %3x%4")
                                  .arg(m_record.currentSelection.left())
                                  .arg(m_record.currentSelection.top())
                                  .arg(m_record.currentSelection.width())
                                  .arg(m_record.currentSelection.height()));
    emit currentSelectionChanged();

    m_decodedFrame = {};
    m_providerFramePath.clear();
    if (m_imageProvider) {
        m_providerId = frameProviderId(m_record.currentFrameIndex);
        if (m_fullImage.isNull()) {
            m_imageProvider->setScreenshot(loadFrameImage(m_record.currentFrameIndex), m_providerId);
            m_providerFramePath = resolveFramePath(m_record.currentFrameIndex);
        } else {
            m_imageProvider->setScreenshot(m_fullImage, m_providerId);
        }
        // QImage shares its pixels, so the cache and the provider hold one copy between them;
        // m_fullImage is emptied so that a later capture cannot pick it up.
        m_cachedCurrentFrame = m_fullImage;
        m_fullImage = QImage();
    }

    emit fullCaptureChanged();
    emit screenshotChanged();
    emit frameCountChanged();
    emit currentFrameChanged();
    emit imageProviderUrlChanged();
    LOG_INFO("CaptureModel", QStringLiteral("Set screenshot with %1 frame(s), frames stored on disk at: %2")
                                 .arg(m_record.frames.size())
                                 .arg(ensureTempFramesDir()));
}

void CaptureModel::cancelCapture()
{
    m_cancelled = true;
    discardCaptureBuffer();
}

// Drops the running capture but leaves the model ready for another, which refreshForActiveSpace
// relies on. The generations go up first, so what is still queued finds itself out of date while
// the rest is taken down.
void CaptureModel::discardCaptureBuffer()
{
    ++m_captureGeneration;
    ++m_frameThreadGeneration;
    clearFrozenSnapshot();
    m_frozen->setRefreezing(false);
    enterPhase(Phase::Idle);
    m_fullImage = QImage();
    retireCaptureThread({}, true);
    releaseLivePreview();
    // The panel lets go of the last thumbnail before the provider does: a load of it still on
    // an image thread is dropped with its address rather than failing on the entry gone.
    m_liveThumbnailVersion = 0;
    emit liveThumbnailVersionChanged();
    if (m_imageProvider)
        m_imageProvider->removeScreenshot(QStringLiteral("live_thumb"));
    emit framesReadyChanged();
    emit isCapturingChanged();
}

// Throws the buffer away and captures afresh, as its frames show the space that was left. A
// freeze, finished or under way, is renewed by the firstFrameReady slot once the new thread
// delivers.
void CaptureModel::refreshForActiveSpace(bool needsLivePreview, bool needsRollingBuffer)
{
    if (m_cancelled || !m_platform)
        return;
    const bool refreeze = m_frozen->isFrozen() || m_frozen->isPending() || m_frozen->isRefreezing();
    discardCaptureBuffer();
    m_frozen->setRefreezing(refreeze);
    emit framesReadyChanged();

    // Taken after the discard has raised the number; taken before, the callback would find itself
    // out of date and not restart.
    const quint64 generation = m_captureGeneration;
    runWhenFutureFinished(m_platform, this, [this, generation, refreeze, needsLivePreview, needsRollingBuffer]() {
        if (m_cancelled || generation != m_captureGeneration)
            return;
        // Without this the confirm could be given a cached picture of the space that was left.
        m_platform->capture()->invalidateCachedFrame();
        startAsyncCapture(needsLivePreview, needsRollingBuffer);
        m_frozen->setRefreezing(refreeze);
        emit framesReadyChanged();
        const quint64 threadGeneration = m_frameThreadGeneration;
        // The thread generation was raised by the restart, so the timer judges this run alone:
        // another start, a confirm or a discard makes it do nothing. A first frame is not enough
        // while a freeze is still to be renewed.
        QTimer::singleShot(kSpaceRefreshTimeoutMs, Qt::CoarseTimer, this, [this, threadGeneration]() {
            if (threadGeneration != m_frameThreadGeneration || m_cancelled)
                return;
            if (m_framesReady && !m_frozen->isRefreezing())
                return;
            onCaptureError(QStringLiteral("Timed out refreshing capture after Space change"));
        });
    });
}

// Removes the preview and the live frame but leaves live_thumb, which discardCaptureBuffer and
// startAsyncCapture remove themselves. The versions go back to 0 with a signal just where they had
// moved, so the QML side is not told of changes that did not happen.
void CaptureModel::releaseLivePreview()
{
    if (m_imageProvider) {
        m_imageProvider->removeMatching(QStringLiteral("live_preview"));
        m_imageProvider->removeMatching(QStringLiteral("live_frame"));
    }
    if (m_livePreviewVersion != 0) {
        m_livePreviewVersion = 0;
        emit livePreviewVersionChanged();
    }
    if (m_liveFrameVersion != 0) {
        m_liveFrameVersion = 0;
        emit liveFrameVersionChanged();
    }
}

// ---------------------------------------------------------------------------------------------
// Near-duplicate collapse
// ---------------------------------------------------------------------------------------------

void CaptureModel::runCollapse(const QRect& crop, const QList<int>& indices, quint64 generation)
{
    // Copied because m_record may change while the signatures are computed; applyFrameCollapse
    // compares the record with this list.
    const QList<FrameData> frames = m_record.frames;
    const QString dir = ensureTempFramesDir();
    QList<QString> paths;
    QList<QSize> sizes;
    for (const FrameData& frame : frames) {
        paths.append(framePathInDir(frame, dir, ownWriteOf(frame)));
        sizes.append(QSize(frame.width, frame.height));
    }
    QElapsedTimer timer;
    timer.start();
    const int delayMs = qEnvironmentVariableIntValue("QUILLORA_DEBUG_POSTCAPTURE_DELAY_MS");
    // The indices cover the confirmed frames; a list replaced since then is cut to what exists.
    whenFinished(FrameCollapse::signatures(&m_privatePool, paths, sizes, crop, indices, delayMs), this,
                 [this, frames, generation, timer](const QFuture<QList<QImage>>& signatures) {
        if (generation != m_captureGeneration)
            return;
        LOG_INFO(
            "CaptureModel",
            QStringLiteral("Confirm: signature decode took %1 ms (%2 frames)").arg(timer.elapsed()).arg(frames.size()));
        applyFrameCollapse(frames, signatures.result());
    });
}

// Returns the frames worth keeping and has the files of the others removed; m_record is left to
// the caller. The paths cover the full list in its order, so a path can be matched to its frame by
// position, and the removal is given the last write and a share of the folder.
QList<FrameData> CaptureModel::dropDuplicateFrames(const QList<FrameData>& frames, const QList<QImage>& signatures)
{
    const QList<FrameData> kept = FrameCollapse::distinctFrames(frames, signatures);
    if (kept.size() == frames.size())
        return kept;
    const QString dir = ensureTempFramesDir();
    if (!dir.isEmpty()) {
        QList<QString> paths;
        for (const FrameData& frame : frames)
            paths.append(framePathInDir(frame, dir, ownWriteOf(frame)));
        FrameCollapse::removeDroppedFiles(frames, kept, paths, m_lastFrameWrite, m_tempDir);
    }
    LOG_INFO("CaptureModel",
             QStringLiteral("Collapsed %1 captured frames to %2 distinct").arg(frames.size()).arg(kept.size()));
    return kept;
}

// Puts the reduced list into the record if something was dropped and the record still has as many
// frames as were compared. With 6 frames of which 3 stay, the current index goes from 5 to 2.
// Finalization goes on either way, so a capture without duplicates is stored too.
void CaptureModel::applyFrameCollapse(const QList<FrameData>& frames, const QList<QImage>& signatures)
{
    const QList<FrameData> kept = dropDuplicateFrames(frames, signatures);
    if (!kept.isEmpty() && kept.size() != m_record.frames.size() && m_record.frames.size() == frames.size()) {
        const QString oldId = m_providerId;
        // The frame kept last stands for the confirmed frame, which it showed the same as.
        HeldFrames::retime(m_record.captureId, m_record.frames.at(m_record.currentFrameIndex).timestamp,
                           kept.last().timestamp);
        m_record.frames = kept;
        m_record.currentFrameIndex = int(kept.size()) - 1;
        const QString newId = frameProviderId(m_record.currentFrameIndex);
        // The picture on show stays the same, so its entry is renamed and not decoded again;
        // without that the new id would find nothing in the provider.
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

FrameData CaptureModel::singleFrameRecord(const QImage& image)
{
    FrameData frame;
    frame.width = image.width();
    frame.height = image.height();
    frame.timestamp = QDateTime::currentMSecsSinceEpoch();
    const QPoint cursor = QCursor::pos();
    frame.inputEvent.mouseX = cursor.x();
    frame.inputEvent.mouseY = cursor.y();
    // Matches the index under which installSingleFrame queues the write.
    frame.diskIndex = 0;
    return frame;
}

// Starts writing the image in the background and notes the write in three places: in
// m_pendingWrites for lookup by disk index, in m_lastFrameWrite for what must come after it, and
// in the frames of the record with this index. If the record is not built yet,
// setMultiFrameCapture does the last part.
void CaptureModel::queueDeferredFrameWrite(const QImage& image, int diskIndex)
{
    const QString dir = ensureTempFramesDir();
    const QString basePath = dir + QStringLiteral("/%1").arg(diskIndex);
    const QRect& g = m_capturedScreenGeometry;
    // The logical size of the screen; right and bottom are inclusive, so a screen 1440 wide at 0
    // has right 1439 and needs the added one.
    const QSize targetSize(g.right() - g.left() + 1, g.bottom() - g.top() + 1);
    // Counted in the frame thread's holds: a still written as the overlay opens is converted
    // while the thread buffers its first frames, and together they stay within the bound.
    const QFuture<CaptureStorage::Result> write =
        CaptureStorage::writeFrame(image, basePath, targetSize, m_options.storage, m_lastFrameWrite,
                                   m_captureThread ? m_captureThread->pixelHolds() : CaptureStorage::PixelHolds());
    m_pendingWrites.insert(diskIndex, write);
    const DirShare share = m_tempDir;
    // The frames directory stays while the write is pending, even once the model has let it go.
    m_lastFrameWrite = QFuture<CaptureStorage::Result>(write).then(
        QtFuture::Launch::Sync, [share](const CaptureStorage::Result&) { Q_UNUSED(share); });
    for (FrameData& frame : m_record.frames)
        if (frame.diskIndex == diskIndex)
            frame.writeFuture = QFuture<void>(write);
}

// A write still under way counts as written, so the still is not written twice. A missing entry or
// a cancelled future starts one.
void CaptureModel::writeStillUnlessWritten(const QImage& image, int diskIndex)
{
    const auto written = m_pendingWrites.constFind(diskIndex);
    if (written == m_pendingWrites.constEnd() || written->isCanceled())
        queueDeferredFrameWrite(image, diskIndex);
}

// Shared end of the one-shot captures. The caller sets the screen geometry and the capture source
// first, because the write's size and the selection mask come from them. The write is queued and
// m_fullImage set before the record is built, so the frame has its write attached and the provider
// gets the pixels without reading a file.
void CaptureModel::installSingleFrame(const QImage& image, const QString& noPathError, const QString& infoLine,
                                      const QRect& editorRect)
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
        m_platform->capture()->prepareCaptureForScreen(m_capturedScreenIndex);

    QImage image;
    // The area grab is tried first where shadows are wanted; a null result falls through to the
    // plain screen grab, whose capture is stopped afterwards.
    if (m_platform && m_options.capture.includeWindowShadows) {
        image = m_platform->capture()->captureArea(m_capturedScreenGeometry, true, m_captureOverlayWindow.data());
        if (!image.isNull())
            LOG_DEBUG("CaptureModel", QStringLiteral("Full-screen capture via the area grab (shadow-inclusive)"));
    }
    if (image.isNull() && m_platform) {
        image = m_platform->capture()->captureScreen(m_capturedScreenIndex);
        m_platform->capture()->stopCapture();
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
    // The screen under the window's centre counts as its screen: a left of 100 and a right of 900
    // give 500. The sums are made in 64 bits, as two large coordinates could overflow an int.
    const QPoint centre(int((qint64(window.left()) + window.right()) / 2),
                        int((qint64(window.top()) + window.bottom()) / 2));
    const QList<QScreen*> screens = QGuiApplication::screens();
    m_capturedScreenIndex = ScreenGeometry::screenIndexAt(centre);
    m_capturedScreenGeometry = getScreenGeometryForIndex(m_capturedScreenIndex);

    const QImage image = m_platform ? m_platform->capture()->captureWindow(windowId) : QImage();
    if (image.isNull()) {
        onCaptureError(QStringLiteral("Window capture failed for windowId %1").arg(windowId));
        return;
    }
    QScreen* screen =
        m_capturedScreenIndex < screens.size() ? screens.at(m_capturedScreenIndex) : QGuiApplication::primaryScreen();
    // A missing screen or a ratio that is not positive falls back to 1. At 2.0, an image 1600
    // pixels wide is 800 logical.
    const double s = screen && screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
    const int logicalWidth = int(std::round(image.width() / s));
    const int logicalHeight = int(std::round(image.height() / s));
    LOG_DEBUG("CaptureModel",
              QStringLiteral("Window capture: listed bounds %1x%2, native %3x%4, logical %5x%6, screenDpr %7")
                  .arg(w)
                  .arg(h)
                  .arg(image.width())
                  .arg(image.height())
                  .arg(logicalWidth)
                  .arg(logicalHeight)
                  .arg(s, 0, 'g', -1));
    // From here the geometry describes the window's image, not the screen: it keeps the screen's
    // corner but has the image's logical size. With the source equal to it, the whole image is the
    // selection.
    m_capturedScreenGeometry = QRect(m_capturedScreenGeometry.topLeft(), QSize(logicalWidth, logicalHeight));
    m_captureSource = m_capturedScreenGeometry;
    // Asked for again, since the member no longer holds the screen. The editor's rectangle uses
    // the listed bounds relative to that screen, so x 1540 on a screen at 1440 becomes 100.
    const QRect screenGeometry = getScreenGeometryForIndex(m_capturedScreenIndex);
    installSingleFrame(image, QStringLiteral("Cannot capture window: document has no file path"),
                       QStringLiteral("Window capture complete: %1x%2 for windowId %3")
                           .arg(image.width())
                           .arg(image.height())
                           .arg(windowId),
                       QRect(x - screenGeometry.left(), y - screenGeometry.top(), w, h));
}

// Accepts an image that is already made, such as a stitched one, which may be taller than its
// screen: 2880 by 9000 pixels at a ratio of 2 give a geometry of 1440 by 4500. The source
// rectangle just places the editor; the selection covers the whole image.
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
    if (!ScreenGeometry::isInverted(captureSourceGlobal))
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
    return m_frozen->url();
}

// Starts a grab and returns; the result arrives in onFreezeGrabbed. It needs a running thread with
// a first frame, a folder, and no still shown or under way; otherwise the overlay stays as it is.
void CaptureModel::freeze()
{
    if (m_frozen->isFrozen() || m_frozen->isPending() || !m_captureThread || !m_captureThread->isCapturing())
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
    const int diskIndex = m_frozen->nextDiskIndex();
    QWindow* overlay = m_captureOverlayWindow.data();
    // Asking for winId() makes Qt create the native window if there is none yet, so the grab can
    // refer to it.
    if (overlay)
        overlay->winId();
    m_frozen->grab(m_platform, m_capturedScreenGeometry, m_options.capture, overlay, m_lastFrameWrite, diskIndex);
}

// A good grab is put on show first and written to disk after, so the still does not wait for its
// file. A failed one leads back to the live picture, except after a space change, where an error
// is reported. A capture that has ended meanwhile does not take the image.
void CaptureModel::onFreezeGrabbed(const QImage& image, const QPoint& cursor, int diskIndex)
{
    if (!image.isNull() && isCapturing()) {
        applyFrozenSnapshot(image, cursor, diskIndex);
        m_frozen->setRefreezing(false);
        emit framesReadyChanged();
        LOG_DEBUG("CaptureModel", QStringLiteral("Screen frozen for region selection"));
        queueDeferredFrameWrite(image, diskIndex);
        return;
    }
    if (!m_frozen->isRefreezing()) {
        if (image.isNull())
            LOG_WARN("CaptureModel", QStringLiteral("freeze(): no frame available — staying live"));
        if (isCapturing())
            m_captureThread->resumeCapturing();
        return;
    }
    onCaptureError(QStringLiteral("Failed to refresh frozen capture after Space change"));
}

void CaptureModel::applyFrozenSnapshot(const QImage& image, const QPoint& cursor, int diskIndex)
{
    m_frozen->apply(image, cursor, diskIndex);
}

void CaptureModel::unfreeze()
{
    if (m_frozen->isRefreezing() || (!m_frozen->isFrozen() && !m_frozen->isPending()))
        return;
    // freeze() paused the thread, so going back to the live picture starts it again; after a
    // confirm there is no thread to resume.
    if (isCapturing())
        m_captureThread->resumeCapturing();
    // Unfrozen after its capture ended (the overlay hiding once the editor has the capture), the
    // overlay has no live picture to go back to: the editor's showing let the last one go with the capture.
    if (!isCapturing() && m_liveThumbnailVersion != 0) {
        m_liveThumbnailVersion = 0;
        emit liveThumbnailVersionChanged();
    }
    clearFrozenSnapshot();
    LOG_DEBUG("CaptureModel", QStringLiteral("Screen unfrozen — back to live overlay"));
}

void CaptureModel::clearFrozenSnapshot()
{
    m_frozen->clear();
}

// Grabs the screen before the capture thread starts and waits for the result. False means that the
// capture opens live. Without persistToDisk no file is written here; writeStillUnlessWritten makes
// up for that at the confirm.
bool CaptureModel::freezeOnOpen(bool persistToDisk)
{
    if (isCapturing() || m_frozen->isFrozen() || m_frozen->isPending() || !m_platform)
        return false;
    const QString dir = ensureTempFramesDir();
    if (dir.isEmpty()) {
        LOG_WARN("CaptureModel", QStringLiteral("freezeOnOpen(): no frames path available — opening live"));
        return false;
    }
    m_capturedScreenIndex = getScreenIndexAtCursor();
    m_capturedScreenGeometry = getScreenGeometry();
    const QImage image =
        m_platform->capture()->captureArea(m_capturedScreenGeometry, m_options.capture.includeWindowShadows, nullptr);
    if (image.isNull()) {
        LOG_WARN("CaptureModel", QStringLiteral("freezeOnOpen(): screen grab failed — opening live"));
        return false;
    }
    const int diskIndex = m_frozen->nextDiskIndex();
    if (persistToDisk)
        QDir().mkpath(dir);
    applyFrozenSnapshot(image, QCursor::pos(), diskIndex);
    if (persistToDisk)
        queueDeferredFrameWrite(image, diskIndex);
    // startAsyncCapture looks for this mark and keeps the still it would otherwise clear.
    m_frozen->setFrozenAtOpen();
    LOG_DEBUG("CaptureModel", QStringLiteral("Screen frozen at capture open (hover-preserving pre-show grab)"));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Post-capture work and frame storage
// ---------------------------------------------------------------------------------------------

void CaptureModel::beginPostCaptureWork()
{
    if (m_phase == Phase::Finalizing || m_phase == Phase::Stored)
        return;
    if (m_phase == Phase::Confirming) {
        m_postCaptureHeld = true;
        LOG_INFO("CaptureModel", QStringLiteral("Post-capture work held: confirm finalize still pending"));
        return;
    }
    const bool writeUnfinished = !m_lastFrameWrite.isFinished();
    if (m_retirementFuture.isRunning() || writeUnfinished) {
        if (m_postCaptureHeld)
            return;
        m_postCaptureHeld = true;
        LOG_INFO("CaptureModel",
                 QStringLiteral("Post-capture work held: waiting on %1")
                     .arg(writeUnfinished ? QStringLiteral("deferred frame write (after capture cleanup)")
                                          : QStringLiteral("engine teardown")));
        QElapsedTimer timer;
        timer.start();
        const quint64 generation = m_captureGeneration;
        // Goes through this function again instead of starting the work directly, since another
        // write may have been queued during the wait.
        const auto release = [this, generation, timer](const QFuture<void>&) {
            if (generation != m_captureGeneration || m_cancelled)
                return;
            LOG_INFO("CaptureModel", QStringLiteral("Post-capture work released after %1 ms").arg(timer.elapsed()));
            m_postCaptureHeld = false;
            beginPostCaptureWork();
        };
        whenFinished(writeUnfinished ? m_lastFrameWrite : m_retirementFuture, this, release);
        return;
    }
    m_phase = Phase::Finalizing;
    if (m_deferredPostCaptureJob) {
        // Moved out and reset before it runs, so the job is used once; a moved-from std::function
        // is not sure to be empty.
        std::function<void()> job = std::move(m_deferredPostCaptureJob);
        m_deferredPostCaptureJob = nullptr;
        job();
        return;
    }
    finalizationStep();
}

// Entered twice for a usual capture. The first call finds the pass not yet run and starts it;
// completeStoragePass makes the second, which moves the phase to Stored and reports the frames.
// Without a pending finalization, as for text recognition, the pass is skipped and the first call
// ends the work.
void CaptureModel::finalizationStep()
{
    if (m_storagePass->state() == CaptureStoragePass::State::Running)
        return;
    const bool wasPending = m_captureFinalizationPending;
    if (m_storagePass->state() == CaptureStoragePass::State::NotRun && wasPending) {
        prepareCaptureStorage();
        return;
    }
    // Cleared before the signals, so slots find the finished state; wasPending remembers whether
    // there is a change to announce.
    m_captureFinalizationPending = false;
    if (m_phase == Phase::Finalizing)
        m_phase = Phase::Stored;
    emit captureFramesFinalized();
    if (wasPending) {
        emit captureFinalizationPendingChanged();
        emit frameCountChanged();
    }
}

void CaptureModel::prepareCaptureStorage()
{
    QList<CaptureStoragePass::FrameJob> jobs;
    for (int i = 0; i < m_record.frames.size(); ++i)
        jobs.append({m_record.frames.at(i), resolveFramePath(i), i == m_record.currentFrameIndex,
                     ownWriteOf(m_record.frames.at(i))});
    const QRect geometry = m_record.capturedScreenGeometry;
    m_storagePass->start(jobs, m_tempDir, QSize(geometry.width(), geometry.height()), m_options.storage,
                         m_captureGeneration);
}

void CaptureModel::completeStoragePass(quint64 generation, const CaptureStoragePass::StoredFrames& stored)
{
    if (generation != m_captureGeneration)
        return;
    if (m_cancelled) {
        m_storagePass->drop();
        return;
    }
    m_storagePass->finish(stored);
    emit captureStorageCompleted(m_storagePass->statistics(stored, m_finalizationTimer));

    m_record.frames = stored.frames;
    // The list now comes from the pass, so the writes noted under the old disk indices no longer
    // apply; ownWriteOf could otherwise still find them.
    m_pendingWrites.clear();
    m_cachedCurrentFrame = QImage();
    // While the frame as captured is held, it stays what is shown and drawn.
    const int current = m_record.currentFrameIndex;
    if (m_imageProvider && !stored.currentImage.isNull() && m_providerId == frameProviderId(current)
        && heldFrameImage(current).isNull()) {
        m_imageProvider->setScreenshot(stored.currentImage, m_providerId);
        m_providerFramePath = resolveFramePath(current);
        // The provider id stays the same; the revision counts the change of the pixels behind it.
        ++m_providerRevision;
        emit imageProviderUrlChanged();
    }
    finalizationStep();
    // The pass's encodings and the frames it replaced are freed by now.
    QThreadPool::globalInstance()->start(sys::returnFreedMemory);
}

// Averages the horizontal and vertical ratios of the first frame to the screen's logical size:
// 2880 by 1800 on 1440 by 900 gives 2. Without frames the ratio is 1.
void CaptureModel::captureDevicePixelRatio()
{
    if (m_record.frames.isEmpty()) {
        m_record.devicePixelRatio = 1.0;
        return;
    }
    const FrameData& first = m_record.frames.first();
    const int gWidth = m_record.capturedScreenGeometry.width();
    const int gHeight = m_record.capturedScreenGeometry.height();
    if (gWidth <= 0 || gHeight <= 0) {
        // No logical size to relate to: the frame is taken at one device pixel per logical pixel.
        m_record.devicePixelRatio = 1.0;
    } else {
        m_record.devicePixelRatio = (double(first.width) / gWidth + double(first.height) / gHeight) * 0.5;
    }
    LOG_DEBUG("CaptureModel", QStringLiteral("Captured screen: %1x%2").arg(gWidth).arg(gHeight));
    LOG_DEBUG("CaptureModel", QStringLiteral("Capture resolution: %1x%2").arg(first.width).arg(first.height));
    LOG_DEBUG("CaptureModel", QStringLiteral("Device pixel ratio: %1").arg(m_record.devicePixelRatio, 0, 'g', 6));
}
