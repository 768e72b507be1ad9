// The scrolling capture session on the test's X server, with the real capture engine: a window
// of ours scrolls under the grabbed region and the session stitches it; its verdicts, height
// cap, Done, cancel and late calls; the preview provider.
#include "capture/CaptureLifecycle.h"
#include "capture/CaptureModel.h"
#include "capture/CaptureRecordCodec.h"
#include "core/ImageLimits.h"
#include "document/Document.h"
#include "platform/CrossPlatformManager.h"
#include "scroll/ScrollPreviewImageProvider.h"
#include "scroll/ScrollSession.h"
#include "scroll/tests/ScrollingPage.h"
#include "windows/GPUInfo.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Feedback = EditorTypes::ScrollFeedback;
using Attempts = QList<ScrollSession::AttemptRecord>;

// Builds records from results alone. The average of 1.0 is a filler, as classifyFeedback() does
// not read it.
Attempts attempts(std::initializer_list<Stitcher::AppendResult> results)
{
    Attempts records;
    for (Stitcher::AppendResult result : results)
        records.append({result, 1.0});
    return records;
}

// Rows of a and b that differ by more than a few gray levels on average.
int differingRows(const QImage& a, const QImage& b)
{
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage gb = b.convertToFormat(QImage::Format_Grayscale8);
    int rows = 0;
    // Compares only the rows both images have, so a missing tail is not counted; callers must
    // check the sizes separately.
    for (int y = 0; y < std::min(ga.height(), gb.height()); ++y)
        rows += Stitcher::meanAbsDiffGrayscale(ga, y, gb, y, 1, 1) > 3.0 ? 1 : 0;
    return rows;
}

} // namespace

// Lets the list be a column type for addColumn() and QFETCH.
Q_DECLARE_METATYPE(Attempts)

class ScrollSessionTest : public QObject
{
    Q_OBJECT

    CrossPlatformManager m_platform;
    // The preview, the platform and the lifecycle are declared before the session and so are
    // destroyed after it; the session's destructor still calls the first two through plain
    // pointers.
    ScrollPreviewImageProvider m_preview;
    CaptureLifecycle m_lifecycle;
    std::unique_ptr<ScrollSession> m_session;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<ScrollingPage> m_page;
    QTemporaryDir m_dir;

    // A page of ours on screen, a capture scrolling in the lifecycle, the session over the page.
    bool startOver(ScrollingPage::Kind kind, int pageHeight, int header = 0, int footer = 0,
                   const Stitcher::Config& config = {})
    {
        m_page = std::make_unique<ScrollingPage>(kind, QSize(480, 360), pageHeight, header, footer);
        m_page->setPosition(60, 50);
        m_page->show();
        if (!QTest::qWaitForWindowExposed(m_page.get(), 10000))
            return false;
        // An exposed window may not have its first paint on the X screen yet, and the first grab
        // seeds the whole stitch.
        QTest::qWait(200);
        CaptureModel::Options options;
        options.capture.includeWindowShadows = false;
        options.storage.format = QStringLiteral("png"); // lossless, to compare row by row
        m_document = std::make_unique<Document>(new CaptureModel(&m_platform, options));
        m_document->setFilePath(m_dir.filePath(QStringLiteral("scroll.quillpack")));
        // Completes the lifecycle when the model asks for the editor. Without this the phase would
        // not reach Completed inside finalize(), and finalized() would not be emitted.
        connect(m_document->captureModel(), &CaptureModel::showEditor, &m_lifecycle,
                [this] { m_lifecycle.complete(m_document.get()); });
        // start() accepts only a lifecycle that is owned by this document and in the Scrolling
        // phase, so the phases are walked through first.
        const qulonglong generation = m_lifecycle.begin(m_document.get());
        m_lifecycle.transition(generation, CaptureLifecycle::Dragging);
        m_lifecycle.transition(generation, CaptureLifecycle::Scrolling);
        // Must come before start(), which builds its stitcher from the stored settings.
        m_session->setStitcherConfig(config);
        m_session->start(m_document.get(), m_page->geometry(), 0);
        return m_session->isRunning();
    }

    // Scrolls the page to its end in steps the session can follow, a grab or two per step.
    void scrollThrough(int step)
    {
        // scrollTo() clamps, so the last step may be shorter: with a page of 1400, a view of 360
        // and steps of 90, the offset goes from 990 to 1040 and the loop ends.
        while (m_page->scroll() < m_page->maxScroll()) {
            const int before = m_session->capturedFrames();
            m_page->scrollTo(m_page->scroll() + step);
            // Waits for two grabs because the first may have been taken before the repaint. On a
            // timeout the macro returns from this function, so the loop cannot hang.
            QTRY_VERIFY(m_session->capturedFrames() >= before + 2);
        }
    }

private slots:
    // Qt Test runs this before every test and every data row, so each starts with a new session on
    // the shared platform, preview and lifecycle.
    void init()
    {
        m_session = std::make_unique<ScrollSession>(&m_platform, &m_preview);
        m_session->setLifecycle(&m_lifecycle);
        // Closes the loop that ScrollSession::cancel() relies on: it asks the lifecycle to cancel,
        // and this connection calls it back to do the reset.
        connect(&m_lifecycle, &CaptureLifecycle::cancellationRequested, m_session.get(), &ScrollSession::cancel);
    }

    void cleanup()
    {
        // Comes first, while the session still exists to handle the request. The session then goes
        // before its document and page, and the wait keeps background work from running into the
        // next test.
        m_lifecycle.cancel();
        m_session.reset();
        m_document.reset();
        m_page.reset();
        CaptureModel::waitForBackgroundWork();
    }

    void startRefusesWhatItCannotCapture()
    {
        CaptureModel::Options options;
        m_document = std::make_unique<Document>(new CaptureModel(&m_platform, options));
        QSignalSpy running(m_session.get(), &ScrollSession::runningChanged);
        QSignalSpy feedback(m_session.get(), &ScrollSession::feedbackChanged);
        // Must be set before the call that logs. Qt Test also fails the test if the expected
        // message does not come, so this checks that the warning is given.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("start: invalid arguments")));
        // Width 0 puts right() at 9, below left() at 10, which start() takes as an empty region.
        m_session->start(m_document.get(), QRect(10, 10, 0, 100), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("start: invalid arguments")));
        m_session->start(nullptr, QRect(10, 10, 100, 100), 0);
        // The overlay is still dragging: not yet the scrolling phase.
        const qulonglong generation = m_lifecycle.begin(m_document.get());
        QVERIFY(m_lifecycle.transition(generation, CaptureLifecycle::Dragging));
        // Refused without a warning, so no message is expected here, unlike the two calls above.
        m_session->start(m_document.get(), QRect(10, 10, 100, 100), 0);
        QVERIFY(!m_session->isRunning());
        QVERIFY(!m_session->isActive());
        // A refused start must leave no trace, so the absence of signals is checked as well as the
        // state.
        QCOMPARE(running.count(), 0);
        QCOMPARE(feedback.count(), 0);
    }

    void feedbackFollowsTheAttempts_data()
    {
        QTest::addColumn<Attempts>("records");
        QTest::addColumn<Feedback>("current");
        QTest::addColumn<bool>("hasContent");
        QTest::addColumn<Feedback>("expected");
        using R = Stitcher::AppendResult;
        // With no records the answer is Idle, whatever the current verdict is.
        QTest::newRow("none") << Attempts{} << Feedback::Capturing << true << Feedback::Idle;
        QTest::newRow("seeded") << attempts({R::Seeded}) << Feedback::Idle << false << Feedback::Idle;
        QTest::newRow("appended") << attempts({R::Seeded, R::Appended}) << Feedback::Idle << true
                                  << Feedback::Capturing;
        // This row and the next two walk the still run through its thresholds: 1 keeps the
        // verdict, 2 gives NoNewContent, 4 gives ReachedEnd.
        QTest::newRow("one still grab keeps the verdict")
            << attempts({R::Appended, R::NoScroll}) << Feedback::Capturing << true << Feedback::Capturing;
        QTest::newRow("two still grabs") << attempts({R::Appended, R::NoScroll, R::NoScroll}) << Feedback::Capturing
                                         << true << Feedback::NoNewContent;
        QTest::newRow("four still grabs") << attempts({R::Appended, R::NoScroll, R::NoScroll, R::NoScroll, R::NoScroll})
                                          << Feedback::NoNewContent << true << Feedback::ReachedEnd;
        // Four still grabs would mean ReachedEnd, but with nothing stitched there is no end to
        // reach.
        QTest::newRow("still before content")
            << attempts({R::Seeded, R::NoScroll, R::NoScroll, R::NoScroll, R::NoScroll}) << Feedback::Idle << false
            << Feedback::Idle;
        QTest::newRow("unmatched") << attempts({R::Appended, R::NoMatch}) << Feedback::Capturing << true
                                   << Feedback::TooFast;
        // The run of four is long enough for ReachedEnd; the row shows that the warning is tested
        // first.
        QTest::newRow("still after unmatched stays too fast")
            << attempts({R::NoMatch, R::NoScroll, R::NoScroll, R::NoScroll, R::NoScroll}) << Feedback::TooFast << true
            << Feedback::TooFast;
        // classifyFeedback() does not arrive at Backward from the records, it only keeps it when
        // it is already the current verdict.
        QTest::newRow("backward stays") << attempts({R::NoScroll, R::NoScroll}) << Feedback::Backward << true
                                        << Feedback::Backward;
        // An Appended result would otherwise give Capturing, so this fails if the SizeLimit test
        // is moved below the switch.
        QTest::newRow("size limit never goes back")
            << attempts({R::Appended}) << Feedback::SizeLimit << true << Feedback::SizeLimit;
    }

    void feedbackFollowsTheAttempts()
    {
        QFETCH(Attempts, records);
        QFETCH(Feedback, current);
        QFETCH(bool, hasContent);
        QFETCH(Feedback, expected);
        QCOMPARE(ScrollSession::classifyFeedback(records, current, hasContent), expected);
    }

    // Steps of a wheel notch or two, and of a page less the band the stitcher matches (what a
    // key that scrolls by a page less a margin gives), the largest step it follows.
    void aScrolledPageIsStitchedAndHandedToTheDocument_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("small steps") << 90;
        // The view is 360 high, so after such a step two successive grabs share exactly
        // overlapRows rows.
        QTest::newRow("a page less the band") << 360 - Stitcher::Config().overlapRows;
    }

    void aScrolledPageIsStitchedAndHandedToTheDocument()
    {
        QFETCH(int, step);
        QVERIFY(startOver(ScrollingPage::Varied, 1400));
        // No event loop has run since start(), so no tick has come yet and the preview is still
        // the cleared one.
        QCOMPARE(m_preview.requestImage({}, nullptr, {}), QImage());
        // The first grab seeds the stitch with the full height of the view.
        QTRY_COMPARE(m_session->stitchedHeight(), 360);
        QCOMPARE(m_session->feedback(), Feedback::Idle);
        QVERIFY(m_session->previewVersion() > 0);
        QSignalSpy rejected(m_session.get(), &ScrollSession::frameRejected);
        scrollThrough(step);
        // Once the page rests at its end, the still grabs add up to the run of four that gives
        // this verdict.
        QTRY_COMPARE(m_session->feedback(), Feedback::ReachedEnd);
        // The view of 360 plus the scroll range of 1040: each row of the page once, with none lost
        // or doubled.
        QCOMPARE(m_session->stitchedHeight(), 1400);
        QCOMPARE(rejected.count(), 0);
        QSize size;
        const QImage preview = m_preview.requestImage(QStringLiteral("frame?v=3"), &size, QSize(70, 0));
        QCOMPARE(size, QSize(480, 1400));
        QCOMPARE(preview.size(), QSize(480, 1400)); // a requested size needs both sides
        // 48x140 has the same proportions as 480x1400, so keeping the ratio still gives exactly
        // the requested size.
        QCOMPARE(m_preview.requestImage({}, nullptr, QSize(48, 140)).size(), QSize(48, 140));

        QSignalSpy finalized(m_session.get(), &ScrollSession::finalized);
        // The generation does not match, so finalize() returns at its first test and the capture
        // stays active.
        m_session->finalize(m_lifecycle.generation() - 1); // a Done of an earlier capture
        QVERIFY(m_session->isActive());
        m_session->finalize(m_lifecycle.generation());
        QCOMPARE(finalized.count(), 1);
        QCOMPARE(m_lifecycle.phase(), CaptureLifecycle::Completed);
        QVERIFY(!m_session->isActive() && !m_session->isRunning());
        QCOMPARE(m_preview.requestImage({}, nullptr, {}), QImage());
        // Waits for the model's background work before the frame is loaded back.
        CaptureModel::waitForBackgroundWork();
        const QImage stored = m_document->captureModel()->loadFrameImage(0);
        QCOMPARE(stored.size(), QSize(480, 1400));
        // Compares the stored frame with the page's own render, so it covers grabbing, stitching
        // and storing together. The equal size checked above matters, as differingRows() ignores
        // surplus rows.
        QCOMPARE(differingRows(stored, m_page->page()), 0);
    }

    void aFixedHeaderIsReported()
    {
        // The header of 48 rows is taller than the 40 that are sampled, so the compared strip lies
        // wholly inside the fixed part.
        QVERIFY(startOver(ScrollingPage::Varied, 1600, 48));
        QTRY_COMPARE(m_session->stitchedHeight(), 360);
        QSignalSpy found(m_session.get(), &ScrollSession::hasStaticRegionChanged);
        // The scroll range is 1600 - (360 - 48) = 1288, which makes 19 steps of 70, far more than
        // the three matching scrolls needed.
        scrollThrough(70);
        QVERIFY(m_session->hasStaticRegion());
        // Once the flag is set the header test returns early, so further matching scrolls must not
        // signal again.
        QCOMPARE(found.count(), 1);
    }

    void theHeightCapPausesAndDoneStillDelivers()
    {
        Stitcher::Config config;
        config.maxHeight = 500;
        QVERIFY(startOver(ScrollingPage::Varied, 1400, 0, 0, config));
        // Equality also shows that the machine's own cap is not below 500, since start() takes the
        // smaller of the two.
        QCOMPARE(m_session->heightCap(), 500);
        QTRY_COMPARE(m_session->stitchedHeight(), 360);
        // Steps of 90 would take the height from 360 to 450 and then 540, so the cap of 500 is met
        // on the second step, long before the page ends.
        for (int offset = 90; m_session->isRunning() && offset <= m_page->maxScroll(); offset += 90) {
            const int before = m_session->capturedFrames();
            m_page->scrollTo(offset);
            // At the cap the timer stops and the frame count no longer rises, so waiting for two
            // more grabs alone would time out.
            QTRY_VERIFY(m_session->capturedFrames() >= before + 2 || !m_session->isRunning());
        }
        QTRY_COMPARE(m_session->feedback(), Feedback::SizeLimit);
        QVERIFY(!m_session->isRunning());
        QCOMPARE(m_session->stitchedHeight(), 500);
        // The timer is stopped but the session is still active, so this must deliver the image as
        // far as it got.
        m_session->finalize(m_lifecycle.generation());
        CaptureModel::waitForBackgroundWork();
        QCOMPARE(m_document->captureModel()->loadFrameImage(0).height(), 500);
    }

    // However wide the region and whatever the graphics allow, the stitched image is one the
    // program can store and open again.
    void theHeightCapKeepsTheImageOpenable_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("ratio");
        QTest::newRow("full HD") << 1920 << 1.0;
        QTest::newRow("4K") << 3840 << 1.0;
        // The same width as the row before with another ratio, so only the limit from the graphics
        // hardware can change between the two.
        QTest::newRow("4K at twice the pixels") << 3840 << 2.0;
        QTest::newRow("8K") << 7680 << 1.0;
    }
    void theHeightCapKeepsTheImageOpenable()
    {
        QFETCH(int, width);
        QFETCH(double, ratio);
        const int cap = ScrollSession::heightCapFor(width, ratio);
        // A cap of 0 would pass the upper bounds below, yet nothing could be stitched with it.
        QVERIFY(cap > 0);
        QVERIFY(ImageLimits::fits(QSize(width, cap)));
        QVERIFY(cap <= CaptureRecordCodec::kMaxFrameSide);
        QVERIFY(cap <= GPUInfo::instance()->logicalMaxTextureSize(ratio));
    }

    void cancelThrowsTheCaptureAwayOnce()
    {
        QVERIFY(startOver(ScrollingPage::Varied, 1400));
        QTRY_COMPARE(m_session->stitchedHeight(), 360);
        const qulonglong generation = m_lifecycle.generation();
        QSignalSpy cancelled(m_session.get(), &ScrollSession::cancelled);
        m_session->cancel();
        // The first call has cleared m_active, so this one returns at once. The count of 1 also
        // covers the nested call through the lifecycle.
        m_session->cancel();
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(m_lifecycle.phase(), CaptureLifecycle::Canceled); // cancelled through the lifecycle
        QVERIFY(!m_session->isRunning());
        QCOMPARE(m_session->stitchedHeight(), 0);
        QCOMPARE(m_session->capturedFrames(), 0);
        QCOMPARE(m_preview.requestImage({}, nullptr, {}), QImage());
        // Uses the generation saved before the cancel; the inactive session must ignore it, so the
        // model stays without a frame.
        m_session->finalize(generation); // a late Done
        QCOMPARE(m_document->captureModel()->frameCount(), 0);
    }

    void doneWithNothingStitchedCancels()
    {
        CaptureModel::Options options;
        m_document = std::make_unique<Document>(new CaptureModel(&m_platform, options));
        const qulonglong generation = m_lifecycle.begin(m_document.get());
        m_lifecycle.transition(generation, CaptureLifecycle::Dragging);
        m_lifecycle.transition(generation, CaptureLifecycle::Scrolling);
        // A region off every screen grabs nothing.
        m_session->start(m_document.get(), QRect(-5000, -5000, 200, 200), 0);
        QVERIFY(m_session->isRunning());
        QSignalSpy cancelled(m_session.get(), &ScrollSession::cancelled);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("finalize: nothing to commit")));
        // With no image stitched, finalize() has already moved the lifecycle to Committing when it
        // turns to cancel(), so this also checks that a capture can be cancelled from that phase.
        m_session->finalize(generation);
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(m_lifecycle.phase(), CaptureLifecycle::Canceled);
    }
};

QTEST_MAIN(ScrollSessionTest)
#include "scroll_session_test.moc"
