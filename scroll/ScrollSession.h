#pragma once

#include "capture/Stitcher.h"
#include "core/EditorTypes.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

class CaptureLifecycle;
class CrossPlatformManager;
class Document;
class ScrollPreviewImageProvider;

// A scrolling capture: while the user scrolls the content under a region of the screen, the
// region is grabbed every 120 ms and the grabs are stitched into one tall image, which the
// heads-up window shows through the "scrollPreview" provider with a verdict (keep scrolling,
// slow down, finish). finalize() hands the image to the document's capture model as a finished
// capture; cancel() throws everything away.
//
// Every late call (a tick, a Done of an earlier capture) is tied to the capture's generation:
// the lifecycle's when one is attached. GUI thread only.
class ScrollSession : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int stitchedHeight READ stitchedHeight NOTIFY stitchedHeightChanged)
    Q_PROPERTY(int capturedFrames READ capturedFrames NOTIFY capturedFramesChanged)
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)
    Q_PROPERTY(int previewVersion READ previewVersion NOTIFY previewVersionChanged)
    Q_PROPERTY(EditorTypes::ScrollFeedback feedback READ feedback NOTIFY feedbackChanged)
    Q_PROPERTY(int regionWidth READ regionWidth NOTIFY regionWidthChanged)
    Q_PROPERTY(int regionHeight READ regionHeight NOTIFY regionHeightChanged)
    Q_PROPERTY(bool hasStaticRegion READ hasStaticRegion NOTIFY hasStaticRegionChanged)

public:
    struct AttemptRecord
    {
        Stitcher::AppendResult result = Stitcher::NoMatch;
        double primaryAvg = -1.0;
    };

    static constexpr int TickMs = 120;
    static constexpr int HeaderRows = 40;

    ScrollSession(CrossPlatformManager* platform, ScrollPreviewImageProvider* preview, QObject* parent = nullptr);
    ~ScrollSession() override;

    // Late calls are then tied to the lifecycle's generations.
    void setLifecycle(CaptureLifecycle* lifecycle);
    // The stitcher's settings for the next start; start() caps maxHeight at heightCapFor().
    void setStitcherConfig(const Stitcher::Config& config) { m_config = config; }

    int stitchedHeight() const { return m_stitchedHeight; }
    int capturedFrames() const { return m_capturedFrames; }
    bool isRunning() const { return m_timer.isActive(); }
    int previewVersion() const { return m_previewVersion; }
    EditorTypes::ScrollFeedback feedback() const { return m_feedback; }
    int regionWidth() const { return m_region.width(); }
    int regionHeight() const { return m_region.height(); }
    bool hasStaticRegion() const { return m_hasStaticRegion; }
    bool isActive() const { return m_active; }
    qulonglong generation() const { return m_generation; }
    // The tallest stitch of the running capture, in image pixels.
    int heightCap() const { return m_stitcher.config().maxHeight; }
    const QImage& stitchedImage() const { return m_stitcher.image(); }

    Q_INVOKABLE void start(QPointer<Document> document, QRect region, int screenIndex);

    // The verdict for the attempts so far (oldest first), given the current one.
    static EditorTypes::ScrollFeedback classifyFeedback(const QList<AttemptRecord>& records,
                                                        EditorTypes::ScrollFeedback current, bool hasContent);
    // The tallest stitch an image this wide may grow to: what the graphics hardware shows at the
    // ratio, what a document stores and what the image reader loads back.
    static int heightCapFor(int imageWidth, double devicePixelRatio);

public slots:
    void finalize(qulonglong generation);
    void cancel();

signals:
    void stitchedHeightChanged();
    void capturedFramesChanged();
    void runningChanged();
    void previewVersionChanged();
    void feedbackChanged();
    void regionWidthChanged();
    void regionHeightChanged();
    void hasStaticRegionChanged();
    void cancelled();
    void finalized();
    void frameRejected();

private slots:
    void tick();

private:
    bool lifecycleAccepts(qulonglong generation) const;
    void stopTimer();
    void recordAttempt(Stitcher::AppendResult result, double primaryAvg);
    void recalcFeedback();
    void setFeedback(EditorTypes::ScrollFeedback feedback);
    void testStaticHeader(const QImage& grab, Stitcher::AppendResult result);
    void clearPreview();

    CrossPlatformManager* m_platform;
    ScrollPreviewImageProvider* m_preview;
    QPointer<Document> m_document;
    QTimer m_timer;
    QPointer<CaptureLifecycle> m_lifecycle;
    qulonglong m_generation = 0;
    bool m_active = false;
    Stitcher::Config m_config;
    Stitcher m_stitcher;
    QRect m_region;
    int m_screenIndex = -1;
    int m_stitchedHeight = 0;
    int m_capturedFrames = 0;
    int m_previewVersion = 0;
    double m_devicePixelRatio = 1.0;
    QList<AttemptRecord> m_attempts;
    EditorTypes::ScrollFeedback m_feedback = EditorTypes::ScrollFeedback::Idle;
    QImage m_headerReference;
    int m_staticHits = 0;
    bool m_hasStaticRegion = false;
};
