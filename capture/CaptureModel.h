#pragma once

#include <QCborMap>
#include <QElapsedTimer>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUuid>
#include <QVariantMap>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

#include "capture/CaptureRecord.h"
#include "capture/CaptureStorage.h"
#include "capture/CaptureStoragePass.h"
#include "capture/FrameData.h"
#include "capture/FrozenSnapshot.h"
#include "capture/SerialJob.h"
#include "capture/SnapGuideGenerator.h"
#include "core/BoundedImageReader.h"
#include "platform/CaptureOptions.h"
#include "platform/WindowInfo.h"

class CaptureImageProvider;
class CaptureThread;
class CrossPlatformManager;
class Document;
class QScreen;

// The QML face of one capture, from the moment the capture overlay opens until its frames are
// final. The capture moves through one Phase: Idle, Live (the rolling buffer), Confirming (a
// selection stopped it), Captured (the frames are set, also by one-shot screen, window and
// stitched captures), Finalizing (post-capture work) and Stored. Beside the phase a live capture
// may be frozen on a still. The model drives the rooms that do the work: the frozen still
// (FrozenSnapshot), the near-duplicate collapse (FrameCollapse), the storage pass
// (CaptureStoragePass), the retirement of the frame thread (FrameThreadRetirement), the capture
// data in CBOR (CaptureRecordCodec) and the screens (ScreenGeometry); the current frame's
// background load and its palette each run one job at a time (SerialJob). The frames live as
// image files in a temporary frames directory that the model owns; only the current frame is held
// in memory, in the "capture" image provider. CaptureModel.cpp holds a capture's course from the
// live buffer to stored frames; CaptureModelFrames.cpp the frames it holds and their screens,
// CaptureModelRecord.cpp its data in and out of files, CaptureModelComposite.cpp the composite
// capture.
//
// Threads: every function, slot, handler and signal runs on the GUI thread. Heavy work (frame
// decoding, signatures, storage, grabs of the freeze, the retirement of a frame thread) runs on
// thread pools and returns through future watchers; late results are dropped by the frame-thread
// and capture generations.
class CaptureModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A capture model is created natively with its document and handed to QML.")

    Q_PROPERTY(QString imageProviderUrl READ imageProviderUrl NOTIFY imageProviderUrlChanged)
    Q_PROPERTY(QString blurImageProviderUrl READ blurImageProviderUrl NOTIFY imageProviderUrlChanged)
    Q_PROPERTY(QRect selectionMask READ selectionMask NOTIFY selectionMaskChanged)
    Q_PROPERTY(QRect currentSelection READ currentSelection NOTIFY currentSelectionChanged)
    Q_PROPERTY(QRect nativeSelectionMask READ getNativeSelectionMask NOTIFY currentSelectionChanged)
    Q_PROPERTY(bool isCapturing READ isCapturing NOTIFY isCapturingChanged)
    Q_PROPERTY(bool captureFinalizationPending READ captureFinalizationPending NOTIFY captureFinalizationPendingChanged)
    Q_PROPERTY(int frameCount READ frameCount NOTIFY frameCountChanged)
    Q_PROPERTY(int currentFrameIndex READ currentFrameIndex NOTIFY currentFrameChanged)
    Q_PROPERTY(bool hasMultipleFrames READ hasMultipleFrames NOTIFY frameCountChanged)
    Q_PROPERTY(bool hasScreenshot READ hasScreenshot NOTIFY screenshotChanged)
    Q_PROPERTY(bool framesReady READ framesReady NOTIFY framesReadyChanged)
    Q_PROPERTY(bool spaceRefreshPending READ spaceRefreshPending NOTIFY framesReadyChanged)
    Q_PROPERTY(int liveThumbnailVersion READ liveThumbnailVersion NOTIFY liveThumbnailVersionChanged)
    Q_PROPERTY(int mediaWidth READ mediaWidth NOTIFY currentFrameChanged)
    Q_PROPERTY(int mediaHeight READ mediaHeight NOTIFY currentFrameChanged)
    Q_PROPERTY(int livePreviewVersion READ livePreviewVersion NOTIFY livePreviewVersionChanged)
    // Set while the overlay draws the live screen itself (where no compositing manager shows it
    // through the overlay): each frame of the buffer is then also the image "live_frame".
    Q_PROPERTY(bool liveFramesWanted READ liveFramesWanted WRITE setLiveFramesWanted NOTIFY liveFramesWantedChanged)
    Q_PROPERTY(int liveFrameVersion READ liveFrameVersion NOTIFY liveFrameVersionChanged)
    Q_PROPERTY(bool frozen READ frozen NOTIFY frozenChanged)
    Q_PROPERTY(QString frozenFrameUrl READ frozenFrameUrl NOTIFY frozenChanged)
    Q_PROPERTY(bool freezePending READ freezePending NOTIFY freezePendingChanged)
    Q_PROPERTY(QVariantList harmonizedPalette READ harmonizedPalette NOTIFY harmonizedPaletteChanged)
    Q_PROPERTY(QPoint mousePosition READ getMousePosition)
    Q_PROPERTY(QSize screenSize READ getScreenSize NOTIFY screenSizeChanged)
    Q_PROPERTY(QRect screenGeometry READ getScreenGeometry NOTIFY screenGeometryChanged)
    Q_PROPERTY(bool hasMouseData READ hasMouseData NOTIFY hasMouseDataChanged)
    Q_PROPERTY(QVariantList verticalSnapGuides READ verticalSnapGuides NOTIFY snapGuidesChanged)
    Q_PROPERTY(QVariantList horizontalSnapGuides READ horizontalSnapGuides NOTIFY snapGuidesChanged)

public:
    // What the creator decides for the captures of this model: how frames are stored, how
    // long the rolling buffer reaches back and what the grabs show besides the screen.
    struct Options
    {
        CaptureStorage::Options storage;
        int rollingWindowMs = 1000;
        CaptureOptions capture;
    };

    explicit CaptureModel(CrossPlatformManager* platform, QObject* parent = nullptr);
    CaptureModel(CrossPlatformManager* platform, const Options& options, QObject* parent = nullptr);
    ~CaptureModel() override;

    // Where one capture stands. Frozen is beside the phase (FrozenSnapshot): a live capture may
    // select on a still.
    enum class Phase {
        Idle,       // no capture running: new, discarded, or holding a document's frames
        Live,       // the rolling buffer runs
        Confirming, // a selection stopped the buffer; its frames are being confirmed
        Captured,   // the frames are set; post-capture work has not begun
        Finalizing, // post-capture work runs: the duplicate collapse and the storage pass
        Stored,     // the frames are final
    };

    Phase phase() const { return m_phase; }
    // Set while a confirmed selection's frames are being confirmed; post-capture work waits.
    bool confirmFinalizePending() const { return m_phase == Phase::Confirming; }

    // A text-recognition capture: its frames are read once and never stored, so no
    // finalization is marked pending for them. Set by the capture routine before any frame.
    void setTextRecognitionCapture(bool textRecognition) { m_textRecognitionCapture = textRecognition; }

    // The document that holds this capture (its parent), not owned. Kept for the interface:
    // nothing reads it back yet.
    void setDocument(Document* document);

    QString ensureTempFramesDir() const;
    QString resolveFramePath(int index) const;
    int frameCount() const { return int(m_record.frames.size()); }
    int currentFrameIndex() const { return m_record.frames.isEmpty() ? 0 : m_record.currentFrameIndex; }
    bool isCapturing() const;
    QRect selectionCropPx(const QSize& frameSize) const;
    QRect getNativeSelectionMask() const;
    QList<FrameData> frames() const { return m_record.frames; }
    QUuid captureId() const { return m_record.captureId; }
    double devicePixelRatio() const { return m_record.devicePixelRatio; }
    qint64 timestamp() const { return m_record.timestamp; }
    int capturedScreenIndex() const { return m_record.capturedScreenIndex; }
    QRect capturedScreenGeometry() const { return m_record.capturedScreenGeometry; }

    QRect selectionMask() const { return m_record.selectionMask; }
    QRect currentSelection() const { return m_record.currentSelection; }
    bool captureFinalizationPending() const { return m_captureFinalizationPending; }
    bool hasScreenshot() const { return !m_record.frames.isEmpty(); }
    bool framesReady() const { return m_framesReady && !m_frozen->isRefreezing(); }
    bool spaceRefreshPending() const { return m_frozen->isRefreezing(); }
    int liveThumbnailVersion() const { return m_liveThumbnailVersion; }
    int livePreviewVersion() const { return m_livePreviewVersion; }
    bool liveFramesWanted() const { return m_liveFramesWanted; }
    void setLiveFramesWanted(bool wanted);
    int liveFrameVersion() const { return m_liveFrameVersion; }
    bool frozen() const { return m_frozen->isFrozen(); }
    bool freezePending() const { return m_frozen->isPending(); }
    QString frozenFrameUrl() const;
    bool hasMultipleFrames() const;
    int mediaWidth() const;
    // Four colours of the current frame's selection (top-left, top-right, bottom-left,
    // bottom-right quadrant), empty until the first extraction has finished.
    QVariantList harmonizedPalette() const;
    // Edges of the current frame's image for the artboard to snap to, in the frame's pixels;
    // computed in the background on request (regenerateSnapGuides) and kept per frame.
    QVariantList verticalSnapGuides() const;
    QVariantList horizontalSnapGuides() const;
    Q_INVOKABLE bool hasSnapGuides() const;
    Q_INVOKABLE void regenerateSnapGuides();
    SnapGuideGenerator* snapGuideGenerator() const { return m_snapGuides; }
    int mediaHeight() const;
    bool hasMouseData() const;
    QString imageProviderUrl() const;
    QString blurImageProviderUrl() const;
    QString providerId() const { return m_providerId; }

    QPoint getMousePosition() const;
    QSize getScreenSize() const;
    QRect getScreenGeometry() const;
    QScreen* getScreenAtMouse() const;

    void setImageProvider(CaptureImageProvider* provider);
    QPixmap loadFrame(int index) const;
    // A frame's pixels: as captured while HeldFrames holds them. Else the frame shown is decoded
    // once, and every reader of it (the palette, the snap guides, a thumbnail, text recognition)
    // shares those pixels; any other frame is read from its file. Never larger than the file
    // holds: a frame stored at a lower resolution comes back smaller than its record (FramePixels
    // maps between the two).
    QImage loadFrameImage(int index) const;
    QImage loadSelectionImage() const;
    // Whether the frame shown is being decoded on a worker; currentFrameDecoded follows.
    bool isDecodingCurrentFrame() const { return m_frameLoad.running(); }

    void finishAsyncCapture(const QList<FrameData>& frames, const QImage& confirmImage, bool frozenStill);

    // Waits, without a time limit, for every retirement and frame-storage job of any model.
    // Called once when the application quits.
    static void waitForBackgroundWork();

    // Raises the process-wide image reader allocation limit to what tall stitched captures
    // need; never lowers a higher limit. Called at start-up and by every model.
    static void raiseImageAllocationLimit();

    Q_INVOKABLE QString frameFilePath(int frameIndex) const { return resolveFramePath(frameIndex); }
    Q_INVOKABLE QSize frameCanvasSize(int index) const;
    Q_INVOKABLE QSize frameStorageSize(int index) const;
    Q_INVOKABLE double captureScaleFactor() const;
    Q_INVOKABLE double cursorScreenScaleFactor() const;
    Q_INVOKABLE QRect getVirtualDesktopGeometry() const;
    Q_INVOKABLE QList<QRect> getAllScreenGeometries() const;
    Q_INVOKABLE QRect getScreenGeometryForIndex(int screenIndex) const;
    Q_INVOKABLE void switchCaptureToScreen(int screenIndex);
    Q_INVOKABLE int getScreenIndexAtCursor() const;
    Q_INVOKABLE void setCaptureOverlayWindow(QWindow* window);
    Q_INVOKABLE QRectF toLogicalPixels(const QRectF& nativeRect) const;
    Q_INVOKABLE QRectF toNativePixels(const QRectF& logicalRect) const;
    Q_INVOKABLE QPointF toLogicalPixels(const QPointF& nativePoint) const;
    Q_INVOKABLE QPointF toNativePixels(const QPointF& logicalPoint) const;
    Q_INVOKABLE double toLogicalPixels(double nativeValue) const;
    Q_INVOKABLE double toNativePixels(double logicalValue) const;

    // An image file read for setImageFile, on any thread: the reader's result, and the frame
    // file written into a frames folder (a PNG as it is, anything else as a PNG of its pixels).
    struct ImageFileFrame
    {
        BoundedImageReader::Result read;
        QString framePath;
        QString error; // what went wrong storing the frame file
    };
    static ImageFileFrame readImageFile(const QString& imagePath, const QString& framesDir);
    // setImageFile with the reading and the frame file on a worker, so that a picture that takes
    // seconds to decode holds nothing up; the rest on the GUI thread, where the future finishes
    // with setImageFile's answer. Nothing is set once the model is gone.
    QFuture<bool> setImageFileInBackground(const QString& imagePath);

    static constexpr int kCompositeThumbnailMaxSide = 2048;
    // The desktop with the windows laid over it back to front at their places, scaled down to
    // at most kCompositeThumbnailMaxSide on its longer side.
    static QImage composeCompositeThumbnail(const QImage& desktop, const QList<WindowInfo>& windows,
                                            const QList<QImage>& images, const QRect& screenRect,
                                            double devicePixelRatio);

signals:
    void captureStorageCompleted(QVariantMap properties);
    void errorOccurred(QString error);
    void fullCaptureChanged();
    void screenshotChanged();
    void selectionMaskChanged();
    void currentSelectionChanged();
    void isCapturingChanged();
    void frameCountChanged();
    void currentFrameChanged();
    void imageProviderUrlChanged();
    void framesReadyChanged();
    void liveThumbnailVersionChanged();
    void livePreviewVersionChanged();
    void liveFramesWantedChanged();
    void liveFrameVersionChanged();
    void frozenChanged();
    void freezePendingChanged();
    void captureFramesFinalized();
    void captureFinalizationPendingChanged();
    void harmonizedPaletteChanged();
    void screenSizeChanged();
    void screenGeometryChanged();
    void hasMouseDataChanged();
    void snapGuidesChanged();
    // The frame shown was decoded on a worker and is in the image provider.
    void currentFrameDecoded();
    void showEditor(QRect captureSource);
    // A composite capture's pieces, for the document that adopts the model (delivered at once):
    // the desktop without application windows, the windows with their images front to back,
    // the screen's geometry and device pixel ratio, and a thumbnail of the whole arrangement.
    void compositeCaptured(const QImage& desktop, const QList<WindowInfo>& windows, const QList<QImage>& images,
                           const QRect& screenRect, double devicePixelRatio, const QImage& thumbnail);
    void versionWarning(QString message);
    void exportError(QString message) const;
    void importError(QString message);

public slots:
    void setSelection(int x, int y, int width, int height);
    void startCapture();
    void cancelCapture();
    void discardCaptureBuffer();
    void refreshForActiveSpace(bool needsLivePreview = false, bool needsRollingBuffer = true);
    void captureFullScreen();
    // The screen under the cursor taken apart: a transparent canvas as the frame, the desktop
    // and every window on the screen grabbed on their own and handed out by compositeCaptured.
    void captureCompositeScreen();
    void captureWindowById(qlonglong windowId, int x, int y, int w, int h);
    void setCompletedCapture(const QImage& image, int screenIndex, double devicePixelRatio = 1.0,
                             const QRect& captureSourceGlobal = QRect());
    void startAsyncCapture(bool needsLivePreview = false, bool needsRollingBuffer = true);
    void stopAsyncCapture();
    void freeze();
    void unfreeze();
    bool freezeOnOpen(bool persistToDisk = true);
    void setMultiFrameCapture(QList<FrameData> frames);
    void beginPostCaptureWork();
    void releaseConfirmFrameCache() { m_cachedCurrentFrame = QImage(); }
    // An image file as the capture's one frame: decoded by the bounded image reader and kept as
    // the frame file, on the calling thread. False when it is refused (a picture too large is
    // told through importError) or cannot be stored.
    bool setImageFile(const QString& imagePath);
    void setCurrentFrame(int frameIndex);
    void nextFrame();
    void previousFrame();
    void updateCurrentSelection(int x, int y, int width, int height);
    void clear();
    QCborMap toCbor() const;
    bool fromCbor(const QCborMap& cbor);
    QList<QByteArray> exportFrames(const QString& format = QStringLiteral("JPEG"), int quality = 90) const;
    bool importFrames(const QList<QByteArray>& frameData);
    QImage getCurrentFrameImage() const;
    QString frameFileUrl(int frameIndex) const;

private slots:
    void onFramesCaptured(int count);
    void onCaptureError(const QString& error);
    void onFreezeGrabbed(const QImage& image, const QPoint& cursor, int diskIndex);

private:
    using DirShare = std::shared_ptr<QTemporaryDir>;

    void finalizeCaptureAndShowEditor(const QList<FrameData>& frames);
    void releaseLivePreview();
    QList<FrameData> dropDuplicateFrames(const QList<FrameData>& frames, const QList<QImage>& signatures);
    void applyFrameCollapse(const QList<FrameData>& frames, const QList<QImage>& signatures);
    void queueDeferredFrameWrite(const QImage& image, int diskIndex);
    void applyFrozenSnapshot(const QImage& image, const QPoint& cursor, int diskIndex);
    void clearFrozenSnapshot();
    void prepareCaptureStorage();
    void captureDevicePixelRatio();
    void triggerAsyncLoad();
    // The current frame into the provider: pixels held for it when there are, else a decode on a
    // worker.
    void showCurrentFrame();
    bool setImageFileFrame(const QString& imagePath, const ImageFileFrame& frame);
    // Whether the frame to be shown is being decoded and the provider shows nothing of the capture
    // meanwhile: then there is no address to show.
    bool currentFrameWaitsForDecode() const;
    // The pixels decoded for a frame whose file is `path`, shared; null when none are held.
    QImage decodedFrameImage(int index, const QString& path) const;
    QFuture<CaptureStorage::Result> ownWriteOf(const FrameData& frame) const;
    static FrameData singleFrameRecord(const QImage& image);
    static bool isUsable(const FrameData& frame);

    void connectCaptureThreadSignals();
    void retireCaptureThread(const QList<FrameData>& frames, bool discard);
    void markFinalizationPending();
    void finalizationStep();
    void installSingleFrame(const QImage& image, const QString& noPathError, const QString& infoLine,
                            const QRect& editorRect);
    void completeConfirmation(); // leaves Confirming and re-issues a held request
    // Ends the rolling buffer: a committed selection confirms its frames, anything else (a
    // cancelled or abandoned capture) discards them.
    void endLiveCapture(bool selectionCommitted);
    // Moves to `next`; entering Idle or Live ends what a previous capture left pending.
    void enterPhase(Phase next);
    void runCollapse(const QRect& crop, const QList<int>& indices, quint64 generation);
    void completeStoragePass(quint64 generation, const CaptureStoragePass::StoredFrames& stored);
    // The frame's pixels as captured while they are held, else a null image.
    QImage heldFrameImage(int index) const;
    // Queues the write of a still, unless one of it is queued already: a still is written once.
    void writeStillUnlessWritten(const QImage& image, int diskIndex);
    QString frameProviderId(int index) const;

    CaptureRecord m_record;

    CaptureImageProvider* m_imageProvider = nullptr;
    CrossPlatformManager* m_platform = nullptr;
    Document* m_document = nullptr;
    CaptureThread* m_captureThread = nullptr;
    Phase m_phase = Phase::Idle;
    bool m_textRecognitionCapture = false;

    // Live: the rolling buffer and its first frame.
    bool m_framesReady = false;
    int m_liveThumbnailVersion = 0;
    int m_livePreviewVersion = 0;
    bool m_liveFramesWanted = false;
    int m_liveFrameVersion = 0;

    FrozenSnapshot* m_frozen = new FrozenSnapshot(this);
    SnapGuideGenerator* m_snapGuides = new SnapGuideGenerator(this);

    bool m_cancelled = false;
    quint64 m_frameThreadGeneration = 0;
    QFuture<void> m_retirementFuture;
    QFuture<void> m_pendingWritesFuture;
    QFuture<QList<FrameData>> m_retiredFramesFuture;
    QFuture<void> m_lastFrameWrite;
    QPointer<QWindow> m_captureOverlayWindow;
    mutable DirShare m_tempDir;
    QRect m_captureSource;
    int m_capturedScreenIndex = 0;
    QRect m_capturedScreenGeometry;
    QString m_providerId;
    quint64 m_captureGeneration = 0;

    // Post-capture work and storage.
    std::function<void()> m_deferredPostCaptureJob;
    bool m_captureFinalizationPending = false;
    bool m_postCaptureHeld = false;
    Options m_options;
    CaptureStoragePass* m_storagePass = new CaptureStoragePass(this);
    QElapsedTimer m_finalizationTimer;
    int m_providerRevision = 0;

    QHash<int, QFuture<CaptureStorage::Result>> m_pendingWrites;
    QThreadPool m_privatePool;
    QImage m_cachedCurrentFrame;
    QImage m_fullImage;

    // Background load of the current frame into the image provider.
    SerialJob m_frameLoad;
    // The file the provider's image of the current frame was decoded from; empty when it shows a
    // grab, whose pixels a lossy frame file does not keep.
    QString m_providerFramePath;
    // A frame file decoded before there was a provider to show it, held until there is.
    struct DecodedFrame
    {
        QString path;
        QImage image;
    };
    DecodedFrame m_decodedFrame;
    bool m_snapGuidesAfterDecode = false;

    // Harmonized palette of the current frame, extracted on the private pool; a request made
    // while one runs is run after it.
    void schedulePaletteExtraction();
    QVariantList m_harmonizedPalette;
    bool m_paletteValid = false; // an extraction delivered colours since the frames were set
    int m_paletteFrame = -1;     // the frame those colours came from
    SerialJob m_palette;
};
