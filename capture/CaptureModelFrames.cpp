/*
 * Supplies the pixels of a capture's frames, taking them from memory where it can and from disk
 * otherwise. Choosing a frame records its index, claims m_frameLoad, announces the change and then
 * loads the image, on a worker if it must be decoded; the continuation puts it in the provider and
 * emits currentFrameDecoded. m_frameLoad and m_palette each let one job run at a time and remember
 * that another was asked for, so a successful start() must be matched by a finish(). The
 * provider's pixels count as a given file's only while m_providerId and m_providerFramePath both
 * match. The remaining methods convert between native and logical pixels and follow the captured
 * screen.
 */
#include "capture/CaptureModel.h"

#include <QCursor>
#include <QScreen>
#include <QUrl>
#include <QtConcurrent>

#include "capture/CaptureImageProvider.h"
#include "capture/CaptureStorage.h"
#include "capture/CaptureThread.h"
#include "capture/FramePixels.h"
#include "capture/FutureWatch.h"
#include "capture/HeldFrames.h"
#include "capture/PaletteExtraction.h"
#include "capture/ScreenGeometry.h"
#include "core/Logger.h"

// The frames a capture holds: navigation, loading into the "capture" image provider, the
// palette and snap guides of the current frame, and the screens and pixel scales the frames
// are laid out in.

QImage CaptureModel::heldFrameImage(int index) const
{
    if (index < 0 || index >= m_record.frames.size())
        return QImage();
    const FrameData& frame = m_record.frames.at(index);
    // The frame is looked up by capture id and timestamp, not by its index.
    return HeldFrames::frame(m_record.captureId, frame.timestamp, QSize(frame.width, frame.height));
}

// Tries the cheapest source first: frames held in memory, then pixels already decoded, then the
// file, which is read on the calling thread. A frame without a path yields a null image even if
// its pixels are held.
QImage CaptureModel::loadFrameImage(int index) const
{
    const QString path = resolveFramePath(index);
    if (path.isEmpty())
        return QImage();
    if (const QImage held = heldFrameImage(index); !held.isNull())
        return held;
    const QImage shown = decodedFrameImage(index, path);
    if (!shown.isNull())
        return shown;
    // Relies on resolveFramePath giving an empty path for an index that has no frame, since the
    // index is not checked again here.
    const FrameData& frame = m_record.frames.at(index);
    return CaptureStorage::readFrame(path, QSize(frame.width, frame.height));
}

// Looks only at pixels already in memory and never reads the file, so a null result means "not
// decoded yet" and the caller decides whether to load.
QImage CaptureModel::decodedFrameImage(int index, const QString& path) const
{
    // An empty path would otherwise match the empty path of a cleared m_decodedFrame.
    if (path.isEmpty())
        return QImage();
    if (m_decodedFrame.path == path)
        return m_decodedFrame.image;
    // The id alone is not enough: showCurrentFrame can put m_fullImage under the same id, and it
    // leaves m_providerFramePath empty to mark that those pixels were not read from the file.
    if (m_imageProvider && m_providerFramePath == path && m_providerId == frameProviderId(index))
        return m_imageProvider->screenshot(m_providerId);
    return QImage();
}

QPixmap CaptureModel::loadFrame(int index) const
{
    if (resolveFramePath(index).isEmpty()) {
        LOG_DEBUG("CaptureModel",
                  QStringLiteral("Frame %1 not yet available on disk (async save in progress?)").arg(index));
        return QPixmap();
    }
    // QPixmap belongs to the GUI thread, so call this method there; worker code should use
    // loadFrameImage.
    return QPixmap::fromImage(loadFrameImage(index));
}

namespace {

QVariantList intList(const QList<int>& values)
{
    QVariantList list;
    list.reserve(values.size());
    for (int value : values)
        list.append(value);
    return list;
}

} // namespace

QVariantList CaptureModel::verticalSnapGuides() const
{
    return m_record.frames.isEmpty() ? QVariantList() : intList(m_snapGuides->verticalGuides(currentFrameIndex()));
}

QVariantList CaptureModel::horizontalSnapGuides() const
{
    return m_record.frames.isEmpty() ? QVariantList() : intList(m_snapGuides->horizontalGuides(currentFrameIndex()));
}

bool CaptureModel::hasSnapGuides() const
{
    return !m_record.frames.isEmpty() && m_snapGuides->hasGuides(currentFrameIndex());
}

void CaptureModel::regenerateSnapGuides()
{
    if (m_record.frames.isEmpty()) {
        LOG_DEBUG("CaptureModel", QStringLiteral("Cannot regenerate snap guides: no screenshot or generator"));
        return;
    }
    const int index = currentFrameIndex();
    if (index < 0 || index >= m_record.frames.size()) {
        LOG_WARN("CaptureModel", QStringLiteral("Invalid frame index for snap guide generation"));
        return;
    }
    const FrameData& frame = m_record.frames.at(index);
    // Only negative values are refused; a width or height of 0 passes this check.
    if (frame.width < 0 || frame.height < 0 || frame.diskIndex < 0) {
        LOG_WARN("CaptureModel", QStringLiteral("Cannot generate snap guides from invalid frame"));
        return;
    }
    // The frame shown is being decoded: the guides come from those pixels once they are in.
    if (m_frameLoad.running()) {
        // Only a flag is kept, not the index, so the frame is determined when the guides are
        // finally generated.
        m_snapGuidesAfterDecode = true;
        return;
    }
    // Only the analysis is asynchronous: loadFrameImage runs first, on this thread, and may read
    // the file.
    m_snapGuides->generateFromImageAsync(loadFrameImage(index), index, QSize(frame.width, frame.height));
}

QVariantList CaptureModel::harmonizedPalette() const
{
    return m_harmonizedPalette;
}

// Extracts the palette of the current frame on m_privatePool, from pixels in memory if there are
// some and from the file otherwise. The result arrives in the continuation, so callers learn of it
// through harmonizedPaletteChanged.
void CaptureModel::schedulePaletteExtraction()
{
    // Back on the frame whose colours the palette holds: nothing to extract.
    if (m_paletteValid && m_paletteFrame == m_record.currentFrameIndex)
        return;
    // A request refused because an extraction is running is not lost: finish() then returns true
    // and the continuation schedules again. Each early return below must call finish(), or no
    // later extraction could start.
    if (!m_palette.start())
        return;
    const int index = m_record.currentFrameIndex;
    const bool hasFrame = index >= 0 && index < m_record.frames.size();
    // m_cachedCurrentFrame wins over m_fullImage, and the decoded frame is asked for only when
    // both are null.
    QImage cached = !m_cachedCurrentFrame.isNull() ? m_cachedCurrentFrame : m_fullImage;
    if (cached.isNull() && hasFrame)
        cached = decodedFrameImage(index, resolveFramePath(index));
    // The palette comes from the pixels shown: while they are being decoded, or until a provider
    // comes to show them, it waits for currentFrameDecoded rather than decode the frame again.
    if (cached.isNull() && (m_frameLoad.running() || !m_imageProvider)) {
        m_palette.finish();
        return;
    }
    // Stays empty when there are pixels, so the worker gets either an image or a path to read.
    const QString path = cached.isNull() && hasFrame ? resolveFramePath(index) : QString();
    const QSize size = hasFrame ? QSize(m_record.frames.at(index).width, m_record.frames.at(index).height) : QSize();
    if (cached.isNull() && path.isEmpty()) {
        m_palette.finish();
        return;
    }
    // Selection and size are read here and copied into the task, so the worker does not touch the
    // model while the GUI thread may change it.
    const QRect selection = getNativeSelectionMask();
    const QFuture<QVariantList> extraction = QtConcurrent::run(&m_privatePool, [cached, path, size, selection]() {
        return cached.isNull() ? extractHarmonizedPalette(path, selection, size)
                               : PaletteExtraction::paletteOfFrameImage(cached, selection, size);
    });
    // Keeps the index the extraction began with, because the current frame may have changed by the
    // time the result arrives.
    whenFinished(extraction, this, [this, index](const QFuture<QVariantList>& extracted) {
        const QVariantList palette = extracted.result();
        const bool again = m_palette.finish();
        // No colours (a frame too small or that does not decode) leave the last ones.
        if (!palette.isEmpty()) {
            m_paletteValid = true;
            m_paletteFrame = index;
            if (palette != m_harmonizedPalette) {
                m_harmonizedPalette = palette;
                emit harmonizedPaletteChanged();
            }
        }
        // If frame 2 was chosen while frame 0 was being extracted, this run extracts frame 2. If
        // the user is back on frame 0 and its palette was stored, the check at the top returns at
        // once.
        if (again)
            schedulePaletteExtraction();
    });
}

// Gives a null image when there is no current frame or it is not usable. Otherwise it may read the
// file on the calling thread, as loadFrameImage does.
QImage CaptureModel::getCurrentFrameImage() const
{
    if (m_record.frames.isEmpty() || m_record.currentFrameIndex < 0
        || m_record.currentFrameIndex >= m_record.frames.size()
        || !isUsable(m_record.frames.at(m_record.currentFrameIndex)))
        return QImage();
    return loadFrameImage(m_record.currentFrameIndex);
}

QImage CaptureModel::loadSelectionImage() const
{
    const int index = m_record.frames.isEmpty() ? 0 : m_record.currentFrameIndex;
    // m_cachedCurrentFrame takes precedence over the stored frame, so the selection is cut from
    // the same pixels the palette uses.
    const QImage base = !m_cachedCurrentFrame.isNull() ? m_cachedCurrentFrame : loadFrameImage(index);
    const QRect selection = getNativeSelectionMask();
    // An inverted selection means there is nothing to crop to, and the whole frame is returned.
    // Otherwise the selection is mapped from the frame's canvas size to the image's size first, as
    // the two can differ.
    if (!base.isNull() && !ScreenGeometry::isInverted(selection))
        return base.copy(FramePixels::toImage(selection, frameCanvasSize(index), base.size()));
    return base;
}

QString CaptureModel::frameFileUrl(int frameIndex) const
{
    const QString path = resolveFramePath(frameIndex);
    return path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString();
}

bool CaptureModel::currentFrameWaitsForDecode() const
{
    // While another frame of the capture is shown, it stays shown until this one is in.
    return m_frameLoad.running() && m_imageProvider && !m_imageProvider->hasScreenshot(m_providerId);
}

QString CaptureModel::imageProviderUrl() const
{
    // No address until the frame is in the provider: an image asking sooner would get nothing.
    if (m_record.frames.isEmpty() || currentFrameWaitsForDecode())
        return QString();
    // QML caches images by URL, so a new revision makes it ask again for the same frame. Frame 3
    // at revision 7 ends in "_3?7".
    return QStringLiteral("image://capture/%1_%2?%3")
        .arg(m_record.captureId.toString(QUuid::WithoutBraces))
        .arg(m_record.currentFrameIndex)
        .arg(m_providerRevision);
}

QString CaptureModel::blurImageProviderUrl() const
{
    if (m_record.frames.isEmpty() || currentFrameWaitsForDecode())
        return QString();
    return QStringLiteral("image://capture/%1_%2_blur?%3")
        .arg(m_record.captureId.toString(QUuid::WithoutBraces))
        .arg(m_record.currentFrameIndex)
        .arg(m_providerRevision);
}

void CaptureModel::setCurrentFrame(int frameIndex)
{
    if (frameIndex < 0 || m_record.frames.isEmpty() || frameIndex >= m_record.frames.size())
        return;
    // Dropped before the comparison below, so choosing the frame already current still discards
    // the cached image.
    m_cachedCurrentFrame = QImage();
    if (frameIndex == m_record.currentFrameIndex)
        return;
    m_record.currentFrameIndex = frameIndex;
    const QString id = m_imageProvider ? frameProviderId(frameIndex) : QString();
    const bool shown = m_imageProvider && m_imageProvider->hasScreenshot(id);
    // The decode is under way before the change is announced, so that what reads the frame's
    // pixels in answer (the palette) waits for them rather than reading the file itself.
    const bool decode = m_imageProvider && !shown && m_frameLoad.start();
    emit currentFrameChanged();
    if (!m_imageProvider) {
        LOG_DEBUG("CaptureModel",
                  QStringLiteral("Changed to frame %1 of %2").arg(frameIndex + 1).arg(m_record.frames.size()));
        return;
    }
    if (shown) {
        // The previous entry is removed only if its id differs; otherwise the frame about to be
        // shown would be deleted.
        if (!m_providerId.isEmpty() && m_providerId != id)
            m_imageProvider->removeScreenshot(m_providerId);
        m_providerId = id;
        emit imageProviderUrlChanged();
        return;
    }
    // decode is also false when a load was already running. Its continuation then gets true from
    // finish() and loads the frame that is current by then.
    if (decode)
        triggerAsyncLoad();
    LOG_DEBUG("CaptureModel",
              QStringLiteral("Changed to frame %1 of %2").arg(frameIndex + 1).arg(m_record.frames.size()));
}

void CaptureModel::nextFrame()
{
    // Stops at the last frame instead of wrapping: with 3 frames, index 2 stays at 2.
    if (!m_record.frames.isEmpty() && m_record.currentFrameIndex + 1 < m_record.frames.size())
        setCurrentFrame(m_record.currentFrameIndex + 1);
}

void CaptureModel::previousFrame()
{
    if (!m_record.frames.isEmpty() && m_record.currentFrameIndex >= 1)
        setCurrentFrame(m_record.currentFrameIndex - 1);
}

// Loads the current frame into the provider. The caller must have had true from
// m_frameLoad.start(), and each way out calls finish(), either here or in the continuation.
void CaptureModel::triggerAsyncLoad()
{
    if (!m_imageProvider || m_record.frames.isEmpty()) {
        m_frameLoad.finish();
        return;
    }
    // Read from the record rather than passed in, so a repeated load picks up the latest choice.
    const int index = m_record.currentFrameIndex;
    const QString id = frameProviderId(index);
    if (m_imageProvider->hasScreenshot(id)) {
        m_frameLoad.finish();
        if (!m_providerId.isEmpty() && m_providerId != id)
            m_imageProvider->removeScreenshot(m_providerId);
        m_providerId = id;
        emit imageProviderUrlChanged();
        return;
    }
    // The file and its size are resolved here, on the GUI thread, so the pool task touches
    // nothing of the model; its image comes back through the continuation.
    const QString path = resolveFramePath(index);
    if (path.isEmpty()) {
        m_frameLoad.finish();
        return;
    }
    if (const QImage held = heldFrameImage(index); !held.isNull()) {
        // Finished before the signals below, so that code answering them does not find a load
        // still running and put off its own work.
        m_frameLoad.finish();
        if (!m_providerId.isEmpty())
            m_imageProvider->removeScreenshot(m_providerId);
        m_imageProvider->setScreenshot(held, id);
        m_providerId = id;
        m_providerFramePath = path;
        emit imageProviderUrlChanged();
        emit currentFrameDecoded();
        return;
    }
    const QSize size = index < m_record.frames.size()
                           ? QSize(m_record.frames.at(index).width, m_record.frames.at(index).height)
                           : QSize(-1, -1);
    const QFuture<QImage> load = QtConcurrent::run(QThreadPool::globalInstance(),
                                                   [path, size]() { return CaptureStorage::readFrame(path, size); });
    whenFinished(load, this, [this, id, path](const QFuture<QImage>& loaded) {
        const QImage image = loaded.result();
        // A frame chosen meanwhile is loaded instead.
        if (m_frameLoad.finish()) {
            // The image just read is dropped. If frames 2 and then 5 were chosen while frame 1 was
            // being read, only frame 5 is loaded next, because triggerAsyncLoad reads the current
            // index afresh.
            if (m_frameLoad.start())
                triggerAsyncLoad();
            return;
        }
        // Pixels put there meanwhile (a renderer's frame as captured) are not replaced.
        if (image.isNull() || !m_imageProvider || (id == m_providerId && m_imageProvider->hasScreenshot(id)))
            return;
        // A failed read has already returned, so whatever the provider held before stays in place.
        if (!m_providerId.isEmpty() && m_providerId != id)
            m_imageProvider->removeScreenshot(m_providerId);
        m_imageProvider->setScreenshot(image, id);
        // Id and path are set before the signals because receivers ask for the URL and pixels at
        // once, and both imageProviderUrl and decodedFrameImage depend on them.
        m_providerId = id;
        m_providerFramePath = path;
        emit imageProviderUrlChanged();
        emit currentFrameDecoded();
    });
}

// A null provider is accepted. Without one, setCurrentFrame only moves the index and announces it,
// and nothing is decoded for display.
void CaptureModel::setImageProvider(CaptureImageProvider* provider)
{
    if (provider == m_imageProvider)
        return;
    m_imageProvider = provider;
    m_frozen->setImageProvider(provider);
    if (provider && !m_record.frames.isEmpty() && m_record.currentFrameIndex >= 0
        && m_record.currentFrameIndex < m_record.frames.size()
        && isUsable(m_record.frames.at(m_record.currentFrameIndex))) {
        showCurrentFrame();
        LOG_DEBUG("CaptureModel", QStringLiteral("setImageProvider: Populated current frame %1 into new provider")
                                      .arg(m_record.currentFrameIndex));
    }
}

// Needs a provider and a valid current frame; setImageProvider checks both before calling.
void CaptureModel::showCurrentFrame()
{
    const int index = m_record.currentFrameIndex;
    const QString id = frameProviderId(index);
    const QString path = resolveFramePath(index);
    // Pixels decoded before there was a provider are shown as they are; without them the frame
    // is decoded on a worker and shown when it is.
    const bool decoded = !path.isEmpty() && m_decodedFrame.path == path && !m_decodedFrame.image.isNull();
    const QImage held = decoded ? m_decodedFrame.image : m_fullImage;
    if (held.isNull()) {
        // The id is set although the provider may have no pixels under it yet. While the load
        // runs, currentFrameWaitsForDecode is then true and the URL stays empty. The cleared path
        // keeps decodedFrameImage from matching an earlier file.
        m_providerFramePath.clear();
        m_providerId = id;
        if (m_frameLoad.start())
            triggerAsyncLoad();
        emit imageProviderUrlChanged();
        return;
    }
    m_imageProvider->setScreenshot(held, id);
    m_providerId = id;
    // Pixels from m_fullImage get no path, so decodedFrameImage does not pass them off as the
    // file's content.
    m_providerFramePath = decoded ? path : QString();
    // The provider now has these pixels, so the separate copy can go; decodedFrameImage finds them
    // there from here on.
    m_decodedFrame = {};
    emit imageProviderUrlChanged();
}

void CaptureModel::updateCurrentSelection(int x, int y, int width, int height)
{
    if (m_record.frames.isEmpty())
        return;
    const QRect selection(x, y, width, height);
    // Setting the same rectangle again emits nothing, which keeps listeners from repeating their
    // work.
    if (selection == m_record.currentSelection)
        return;
    m_record.currentSelection = selection;
    emit currentSelectionChanged();
    LOG_DEBUG("CaptureModel",
              QStringLiteral("Current selection updated to %1,%2 %3x%4").arg(x).arg(y).arg(width).arg(height));
}

void CaptureModel::clear()
{
    m_frameLoad.reset();
    m_cachedCurrentFrame = QImage();
    m_decodedFrame = {};
    m_providerFramePath.clear();
    // Counted before the record is replaced, for the log line at the end.
    const int count = int(m_record.frames.size());
    // All state is reset before the first signal, so receivers already see an empty record.
    m_record = CaptureRecord();
    emit screenshotChanged();
    emit frameCountChanged();
    emit currentFrameChanged();
    LOG_INFO("CaptureModel", QStringLiteral("Cleared %1 frames").arg(count));
}

void CaptureModel::onFramesCaptured(int count)
{
    LOG_INFO("CaptureModel", QStringLiteral("Async capture completed with %1 frames").arg(count));
}

// Reports false while finalization is pending, even if two or more frames are already recorded.
bool CaptureModel::hasMultipleFrames() const
{
    return m_record.frames.size() >= 2 && !m_captureFinalizationPending;
}

// Frames can differ in size, so this is the widest one. Starting from 0 makes an unknown, negative
// width harmless: 800, 1024 and -1 give 1024. Without frames the result is 0.
int CaptureModel::mediaWidth() const
{
    int width = 0;
    for (const FrameData& frame : m_record.frames)
        width = qMax(width, frame.width);
    return width;
}

int CaptureModel::mediaHeight() const
{
    int height = 0;
    for (const FrameData& frame : m_record.frames)
        height = qMax(height, frame.height);
    return height;
}

// Judged by the first frame alone, where the position 0,0 stands for no data.
bool CaptureModel::hasMouseData() const
{
    return !m_record.frames.isEmpty()
           && (m_record.frames.first().inputEvent.mouseX != 0 || m_record.frames.first().inputEvent.mouseY != 0);
}

QSize CaptureModel::getScreenSize() const
{
    QScreen* screen = getScreenAtMouse();
    return screen ? screen->size() : QSize();
}

// The result is always above 0, so the toLogicalPixels overloads can divide by it without a check.
double CaptureModel::captureScaleFactor() const
{
    return m_record.devicePixelRatio > 0 ? m_record.devicePixelRatio : 1.0;
}

// Unlike captureScaleFactor, this asks the screen under the cursor before settling for 1.0, which
// suits the time before a capture has recorded its ratio.
double CaptureModel::cursorScreenScaleFactor() const
{
    if (m_record.devicePixelRatio > 0)
        return m_record.devicePixelRatio;
    QScreen* screen = getScreenAtMouse();
    return screen ? screen->devicePixelRatio() : 1.0;
}

QRectF CaptureModel::toLogicalPixels(const QRectF& nativeRect) const
{
    return ScreenGeometry::toLogical(nativeRect, captureScaleFactor());
}

QRectF CaptureModel::toNativePixels(const QRectF& logicalRect) const
{
    return ScreenGeometry::toNative(logicalRect, captureScaleFactor());
}

// Nothing is rounded: at scale 1.5 the native point 300,200 becomes 200,133.33, and toNativePixels
// brings it back up to floating-point precision.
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
    return ScreenGeometry::virtualDesktop();
}

QList<QRect> CaptureModel::getAllScreenGeometries() const
{
    return ScreenGeometry::allGeometries();
}

void CaptureModel::setCaptureOverlayWindow(QWindow* window)
{
    m_captureOverlayWindow = window;
}

void CaptureModel::switchCaptureToScreen(int screenIndex)
{
    if (screenIndex == m_capturedScreenIndex)
        return;
    // A screen change is ignored while a freeze is held, pending or being renewed, so the stored
    // index and geometry stay with the screen being frozen.
    if (m_frozen->isFrozen() || m_frozen->isPending() || m_frozen->isRefreezing()) {
        LOG_DEBUG("CaptureModel", QStringLiteral("switchCaptureToScreen ignored while frozen"));
        return;
    }
    // Index and geometry change together, before the thread is told and the signal goes out, so
    // receivers see a matching pair.
    m_capturedScreenIndex = screenIndex;
    m_capturedScreenGeometry = getScreenGeometryForIndex(screenIndex);
    // With no capture running, only the stored screen changes.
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

QScreen* CaptureModel::getScreenAtMouse() const
{
    return ScreenGeometry::screenAtCursor();
}

int CaptureModel::getScreenIndexAtCursor() const
{
    return ScreenGeometry::screenIndexAtCursor();
}

// This is the screen under the cursor at the time of the call, not m_capturedScreenGeometry; the
// two can differ once the cursor moves to another screen.
QRect CaptureModel::getScreenGeometry() const
{
    return ScreenGeometry::geometryAtCursor();
}

QRect CaptureModel::getScreenGeometryForIndex(int screenIndex) const
{
    return ScreenGeometry::geometryForIndex(screenIndex);
}

QPoint CaptureModel::getMousePosition() const
{
    // Qt gives the position in global logical coordinates, so it must be scaled before it is
    // compared with native pixels.
    return QCursor::pos();
}
