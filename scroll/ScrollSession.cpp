/*
 * Turns a timed series of screen grabs into one tall image and delivers it to the document.
 * start() resets the state and arms the timer; each tick() grabs the region, feeds the stitcher,
 * records the result for the feedback verdict and publishes a grown image to the preview.
 * finalize() or cancel() then ends the capture and clears m_active, after which further calls of
 * either return at once. Running and active are separate states: at the size limit the timer stops
 * but m_active stays true, so the image can still be finalized.
 */
#include "scroll/ScrollSession.h"

#include "capture/CaptureLifecycle.h"
#include "capture/CaptureModel.h"
#include "capture/CaptureRecordCodec.h"
#include "core/Logger.h"
#include "document/Document.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"
#include "scroll/ScrollPreviewImageProvider.h"
#include "windows/GPUInfo.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

using Feedback = EditorTypes::ScrollFeedback;

// classifyFeedback() looks at the newest result and at a closing run of up to four still grabs, so
// this must not drop below four.
constexpr int MaxAttempts = 6;
constexpr int HeaderColumnStep = 4;
constexpr double HeaderThreshold = 2.0;
constexpr int HeaderHitsForStatic = 3;

QString twoDecimals(double value)
{
    return value < 0.0 ? QStringLiteral("-") : QString::number(value, 'f', 2);
}

} // namespace

ScrollSession::ScrollSession(CrossPlatformManager* platform, ScrollPreviewImageProvider* preview, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_preview(preview)
{
    m_timer.setInterval(TickMs);
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ScrollSession::tick);
}

// Stops the grabbing and empties the preview without emitting cancelled() or touching the
// lifecycle.
ScrollSession::~ScrollSession()
{
    m_timer.stop();
    if (m_platform)
        m_platform->capture()->stopCapture();
    m_stitcher.clear();
    if (m_preview)
        m_preview->clear();
}

void ScrollSession::setLifecycle(CaptureLifecycle* lifecycle)
{
    m_lifecycle = lifecycle;
}

// The smallest of three limits wins. With an allocation limit of 128 MB, for example, an image
// 1920 wide may have 134217728 / (1920 * 4) = 17476 rows, and one 3840 wide 8738.
int ScrollSession::heightCapFor(int imageWidth, double devicePixelRatio)
{
    const double ratio = devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
    int cap = std::max(0, GPUInfo::instance()->logicalMaxTextureSize(ratio));
    // A taller frame could not be stored in the document or read back from it.
    cap = std::min(cap, CaptureRecordCodec::kMaxFrameSide);
    // Qt takes 0 as no limit, so the step is skipped then. The arithmetic is 64-bit because a
    // limit of 2048 MB in bytes no longer fits an int.
    const qint64 limitMb = QImageReader::allocationLimit();
    if (limitMb > 0 && imageWidth > 0)
        cap = int(std::min<qint64>(cap, limitMb * 1024 * 1024 / (qint64(imageWidth) * 4)));
    return cap;
}

bool ScrollSession::lifecycleAccepts(qulonglong generation) const
{
    // Without a lifecycle this accepts every generation, and the comparisons with m_generation do
    // the work alone.
    return !m_lifecycle || m_lifecycle->accepts(generation);
}

void ScrollSession::start(QPointer<Document> document, QRect region, int screenIndex)
{
    // QRect's right() is left() + width() - 1, so a region of width 0 at x = 10 has right() 9 and
    // is refused, while one pixel passes.
    if (!m_platform || !document || region.right() < region.left() || region.bottom() < region.top()) {
        LOG_WARN("ScrollSession", QStringLiteral("start: invalid arguments"));
        return;
    }
    if (m_lifecycle) {
        // Returns before any member is changed, so a start in the wrong phase or for another
        // document leaves the session as it was.
        if (!m_lifecycle->isActive() || m_lifecycle->owner() != document.data()
            || m_lifecycle->phase() != CaptureLifecycle::Scrolling)
            return;
        m_generation = m_lifecycle->generation();
    } else {
        ++m_generation;
    }
    m_active = true;
    m_document = document;
    m_region = region;
    m_screenIndex = screenIndex;

    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen =
        screenIndex >= 0 && screenIndex < screens.size() ? screens.at(screenIndex) : QGuiApplication::primaryScreen();
    m_devicePixelRatio = screen ? screen->devicePixelRatio() : 1.0;

    Stitcher::Config config = m_config;
    // The region's width is turned into image pixels and rounded up, so the memory limit is worked
    // out for the full width: 801 at a ratio of 1.5 counts as 1202.
    const int cap =
        heightCapFor(int(std::ceil(region.width() * std::max(1.0, m_devicePixelRatio))), m_devicePixelRatio);
    // A configured height of 0 or less means no limit of its own; a positive one can only lower
    // the cap.
    config.maxHeight = m_config.maxHeight > 0 ? std::min(m_config.maxHeight, cap) : cap;
    m_stitcher = Stitcher(config);
    LOG_DEBUG("ScrollSession", QStringLiteral("Stitched height cap: %1 px (gpuMax=%2 dpr=%3)")
                                   .arg(config.maxHeight)
                                   .arg(GPUInfo::instance()->maxTextureSize())
                                   .arg(m_devicePixelRatio));

    m_stitcher.clear();
    m_stitchedHeight = 0;
    m_capturedFrames = 0;
    m_attempts.clear();
    m_feedback = Feedback::Idle;
    m_headerReference = QImage();
    m_staticHits = 0;
    if (m_hasStaticRegion) {
        m_hasStaticRegion = false;
        emit hasStaticRegionChanged();
    }
    clearPreview();

    // Sent once the fields they announce are all reset, so a handler that reads several of these
    // properties does not see values of the previous capture.
    emit stitchedHeightChanged();
    emit capturedFramesChanged();
    emit previewVersionChanged();
    emit feedbackChanged();
    emit regionWidthChanged();
    emit regionHeightChanged();

    m_platform->capture()->invalidateCachedFrame();
    m_timer.start();
    emit runningChanged();
    LOG_DEBUG("ScrollSession", QStringLiteral("Started: region %1,%2 %3x%4 on screen %5")
                                   .arg(region.left())
                                   .arg(region.top())
                                   .arg(region.width())
                                   .arg(region.height())
                                   .arg(screenIndex));
}

void ScrollSession::tick()
{
    if (!m_platform || !m_active || !m_timer.isActive() || !lifecycleAccepts(m_generation))
        return;
    // Kept aside because a cancel() during the grab raises m_generation, and a new start() could
    // set m_active again; the flag alone would then let an old grab into the new stitch.
    const qulonglong generation = m_generation;
    const QImage grab = m_platform->capture()->captureArea(m_region, false, nullptr);
    // A cancel can arrive while the grab runs.
    if (grab.isNull() || !m_active || m_generation != generation || !lifecycleAccepts(generation))
        return;

    ++m_capturedFrames;
    emit capturedFramesChanged();

    const Stitcher::AppendResult result = m_stitcher.appendFrame(grab);
    recordAttempt(result, m_stitcher.lastPrimaryAvg());
    LOG_DEBUG("ScrollSession",
              QStringLiteral("tick: result=%1 dy=%2 primaryAvg=%3 verifyAvg=%4 newRows=%5 stitchedH=%6")
                  .arg(QLatin1String(Stitcher::resultName(result)))
                  .arg(m_stitcher.lastDy())
                  .arg(twoDecimals(m_stitcher.lastPrimaryAvg()), twoDecimals(m_stitcher.lastVerifyAvg()))
                  .arg(m_stitcher.lastNewRows())
                  .arg(m_stitcher.image().height()));

    switch (result) {
    case Stitcher::Seeded:
    case Stitcher::Appended:
        if (m_stitcher.image().height() != m_stitchedHeight) {
            m_stitchedHeight = m_stitcher.image().height();
            emit stitchedHeightChanged();
        }
        // A deep copy, so the preview and the stitcher do not hold the same pixel buffer.
        if (m_preview)
            m_preview->setImage(m_stitcher.image().copy());
        ++m_previewVersion;
        emit previewVersionChanged();
        testStaticHeader(grab, result);
        break;
    case Stitcher::NoMatch: emit frameRejected(); break;
    // Only the timer stops. m_active, the document and the stitched image stay, which is what lets
    // finalize() deliver the capped image.
    case Stitcher::SizeLimitReached:
        stopTimer();
        setFeedback(Feedback::SizeLimit);
        LOG_DEBUG("ScrollSession", QStringLiteral("Size limit hit at %1 px — session paused").arg(m_stitchedHeight));
        break;
    case Stitcher::NoScroll: break;
    }
}

// Detects a fixed header: the top rows of the first stitched grab are the reference, and the top
// of each later grab that moved forward is compared with it.
void ScrollSession::testStaticHeader(const QImage& grab, Stitcher::AppendResult result)
{
    if (m_hasStaticRegion)
        return;
    // A region lower than HeaderRows is compared over its full height.
    const int rows = std::min(grab.height(), HeaderRows);
    const QImage top = grab.copy(0, 0, grab.width(), rows).convertToFormat(QImage::Format_Grayscale8);
    if (m_headerReference.isNull()) {
        m_headerReference = top;
        return;
    }
    // Only a forward scroll is evidence, since on a page that stands still the top matches anyway.
    if (result != Stitcher::Appended || m_stitcher.lastDy() <= 0 || top.size() != m_headerReference.size())
        return;
    const double d = Stitcher::meanAbsDiffGrayscale(m_headerReference, 0, top, 0, rows, HeaderColumnStep);
    // A clear difference starts the count again. Differences of 0.5, 3.1, 0.4, 0.2 and 0.6 count
    // 1, 0, 1, 2, 3, so the fifth scroll sets the flag.
    if (d > HeaderThreshold) {
        m_staticHits = 0;
        return;
    }
    if (++m_staticHits >= HeaderHitsForStatic) {
        m_hasStaticRegion = true;
        emit hasStaticRegionChanged();
        LOG_DEBUG(
            "ScrollSession",
            QStringLiteral("Static top region detected after %1 scrolls (SAD=%2)").arg(m_staticHits).arg(d, 0, 'f', 2));
    }
}

void ScrollSession::stopTimer()
{
    // Returning here keeps runningChanged() to real changes: finalize() after the size limit finds
    // the timer already stopped.
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    emit runningChanged();
}

void ScrollSession::recordAttempt(Stitcher::AppendResult result, double primaryAvg)
{
    m_attempts.append(AttemptRecord{result, primaryAvg});
    while (m_attempts.size() > MaxAttempts)
        m_attempts.removeFirst();
    recalcFeedback();
}

void ScrollSession::recalcFeedback()
{
    const Feedback next = classifyFeedback(m_attempts, m_feedback, m_stitchedHeight > 0);
    if (next == m_feedback)
        return;
    LOG_DEBUG("ScrollSession", QStringLiteral("feedback: %1 → %2 (latest.primaryAvg=%3 threshold=%4)")
                                   .arg(int(m_feedback))
                                   .arg(int(next))
                                   .arg(twoDecimals(m_attempts.isEmpty() ? -1.0 : m_attempts.constLast().primaryAvg))
                                   .arg(m_stitcher.config().primaryThreshold));
    m_feedback = next;
    emit feedbackChanged();
}

void ScrollSession::setFeedback(Feedback feedback)
{
    if (feedback == m_feedback)
        return;
    m_feedback = feedback;
    emit feedbackChanged();
}

// Depends on its arguments alone. The order of the tests matters: SizeLimit outranks every result,
// then the newest result decides, and only then does the length of the still run count.
Feedback ScrollSession::classifyFeedback(const QList<AttemptRecord>& records, Feedback current, bool hasContent)
{
    if (records.isEmpty())
        return Feedback::Idle;
    if (current == Feedback::SizeLimit)
        return Feedback::SizeLimit;
    // Counts the unbroken run of NoScroll at the end; Appended, NoScroll, NoMatch, NoScroll gives
    // 1.
    int still = 0;
    for (auto it = records.crbegin(); it != records.crend() && it->result == Stitcher::NoScroll; ++it)
        ++still;
    switch (records.constLast().result) {
    case Stitcher::Seeded: return Feedback::Idle;
    case Stitcher::Appended: return Feedback::Capturing;
    case Stitcher::NoMatch: return Feedback::TooFast;
    default: break;
    }
    // Standing still does not clear a warning; it takes a grab that is appended or seeded.
    if (current == Feedback::TooFast || current == Feedback::Backward)
        return current;
    // At 120 ms a tick, four still grabs are about half a second. One keeps the current verdict,
    // two or three give NoNewContent, four or more ReachedEnd.
    if (hasContent && still >= 4)
        return Feedback::ReachedEnd;
    if (!hasContent)
        return Feedback::Idle;
    if (still < 2)
        return current;
    return Feedback::NoNewContent;
}

// Raises the version without announcing it; start(), finalize() and cancel() emit
// previewVersionChanged() themselves once their other fields are reset.
void ScrollSession::clearPreview()
{
    if (m_preview)
        m_preview->clear();
    ++m_previewVersion;
}

void ScrollSession::finalize(qulonglong generation)
{
    if (!m_active || generation != m_generation)
        return;
    // The move to Committing comes before anything is stopped, so if the lifecycle refuses it, the
    // capture goes on untouched.
    if (m_lifecycle
        && (!m_lifecycle->accepts(generation) || !m_lifecycle->transition(generation, CaptureLifecycle::Committing)))
        return;
    stopTimer();
    m_platform->capture()->stopCapture();

    // This handle keeps the pixels alive after m_stitcher.clear() below. m_document is null here
    // if the document was destroyed during the capture.
    const QImage image = m_stitcher.image();
    if (image.isNull() || !m_document) {
        LOG_WARN("ScrollSession", QStringLiteral("finalize: nothing to commit"));
        cancel();
        return;
    }
    CaptureModel* model = m_document->captureModel();
    if (!model) {
        LOG_WARN("ScrollSession", QStringLiteral("finalize: document has no CaptureModel"));
        cancel();
        return;
    }
    // Cleared before the hand-over, because setCompletedCapture() can run handlers that come back
    // here; a nested cancel() or finalize() then returns at once.
    m_active = false;
    m_document.clear();
    const QSize size = image.size();
    const int frames = m_capturedFrames;
    model->setCompletedCapture(image, m_screenIndex, m_devicePixelRatio, m_region);
    m_stitcher.clear();
    m_stitchedHeight = 0;
    clearPreview();
    emit stitchedHeightChanged();
    emit previewVersionChanged();
    // Handlers run by the hand-over may have ended this capture otherwise or begun another, so
    // success is announced only if this generation reached Completed.
    if (!m_lifecycle
        || (m_lifecycle->generation() == generation && m_lifecycle->phase() == CaptureLifecycle::Completed)) {
        emit finalized();
        LOG_DEBUG("ScrollSession",
                  QStringLiteral("Finalized: %1x%2 from %3 frames").arg(size.width()).arg(size.height()).arg(frames));
    }
}

void ScrollSession::cancel()
{
    if (!m_active)
        return;
    if (m_lifecycle && m_lifecycle->accepts(m_generation)) {
        // Its cancellation handler calls this again, which does the reset.
        m_lifecycle->cancel();
        // If the nested call did the reset, a second pass would emit cancelled() twice. If no
        // handler is connected, m_active is still true and the reset happens below.
        if (!m_active)
            return;
    }
    m_active = false;
    // Makes the generation held by a tick still in its grab, or by a late finalize(), out of date.
    ++m_generation;
    m_document.clear();

    stopTimer();
    m_platform->capture()->stopCapture();
    m_stitcher.clear();
    m_stitchedHeight = 0;
    clearPreview();
    m_capturedFrames = 0;
    emit capturedFramesChanged();

    m_attempts.clear();
    setFeedback(Feedback::Idle);
    m_headerReference = QImage();
    m_staticHits = 0;
    if (m_hasStaticRegion) {
        m_hasStaticRegion = false;
        emit hasStaticRegionChanged();
    }
    emit stitchedHeightChanged();
    emit previewVersionChanged();
    emit cancelled();
}
