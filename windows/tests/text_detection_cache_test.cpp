/*
 * Runs the text detection cache against a working recogniser and checks what it stores, signals
 * and answers. The setup renders sentences to a PNG and stores it as two frames of a capture; each
 * test then makes its own cache, so no result carries over from one to the next. A detection
 * starts in one call and ends later with a signal, so the tests wait on spies. Lines come back as
 * maps and are turned into rectangles to be compared. The platform is held by the test class and
 * so outlives the caches that are given its pointer.
 */
#include "windows/TextDetectionCache.h"

#include "../../document/tests/ArchiveFixture.h"
#include "../../recognition/tests/ScreenLayouts.h"
#include "../../recognition/tests/TextImages.h"

#include "capture/CaptureModel.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The highlighter's text lines: one background recognition per frame of a real stored capture
// frame, within what the artboard shows of it, the nearest-line query over what it found, and
// clearing while a recognition runs.
class TextDetectionCacheTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<CrossPlatformManager> m_platform;
    std::unique_ptr<CaptureModel> m_capture;

    // A key the map lacks reads as 0, so an empty map, the answer for no line, becomes an empty
    // rectangle at the origin and cannot pass for a found line.
    static QRectF rectOf(const QVariant& value)
    {
        const QVariantMap m = value.toMap();
        return QRectF(m.value(QStringLiteral("x")).toDouble(), m.value(QStringLiteral("y")).toDouble(),
                      m.value(QStringLiteral("width")).toDouble(), m.value(QStringLiteral("height")).toDouble());
    }

private slots:
    void initTestCase()
    {
        // The platform is made without a display here: only its text recogniser is used.
        const QuilloraTest::AllowedWarnings noDisplay{"Screen capture unavailable: No X11 display"};
        QVERIFY(m_dir.isValid());
        m_platform = std::make_unique<CrossPlatformManager>();
        // The long waits below need a recogniser. A check that fails here ends the run before the
        // first test, instead of letting each wait time out.
        QVERIFY(m_platform->capture()->isTextDetectionAvailable());
        const QString path = m_dir.filePath(QStringLiteral("lines.png"));
        QVERIFY(TextImages::render(path, TextImages::sentences(), TextImages::fonts().first(), 28, false));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Decoded only to learn the size; the capture is given the encoded bytes.
        const QImage image = QImage::fromData(bytes);
        m_capture = std::make_unique<CaptureModel>(nullptr);
        // The same bytes twice make frames 0 and 1: a second valid frame for the request that is
        // dropped, while an index such as 7 lies outside the capture.
        QVERIFY(ArchiveFixture::fillCapture(m_capture.get(), {bytes, bytes}, image.size()));
    }

    void detectsEachFrameOnceAndAnswersTheNearestLine()
    {
        TextDetectionCache cache(m_platform.get());
        QVERIFY(cache.property("available").toBool());
        QCOMPARE(cache.getRegions(0), QVariantList());
        QVERIFY(cache.findNearestLine(0, 10, 10, 40).isEmpty());

        QSignalSpy completed(&cache, &TextDetectionCache::detectionCompleted);
        QSignalSpy detecting(&cache, &TextDetectionCache::detectingChanged);
        // A recogniser that gives up on a loaded machine answers no lines; that frame is
        // cleared and recognised again.
        for (int attempt = 0; attempt < 3 && cache.getRegions(0).size() != 3; ++attempt) {
            // With the cache cleared, frame 0 is recognised anew instead of being answered from
            // what is stored; with the spies cleared, the counts below belong to this attempt
            // alone.
            cache.clear();
            completed.clear();
            detecting.clear();
            cache.detectForFrame(0, m_capture.get());
            QVERIFY(cache.isDetecting());
            cache.detectForFrame(1, m_capture.get()); // dropped: one recognition at a time
            QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 120000);
            QCOMPARE(completed.first().at(0).toInt(), 0);
            // One change when the recognition starts and one when it ends; the dropped request
            // adds none.
            QCOMPARE(detecting.count(), 2);
            QVERIFY(!cache.hasResults(1));
        }
        // The signal carries the frame first and the number of lines second.
        QCOMPARE(completed.first().at(1).toInt(), 3);

        const QVariantList regions = cache.getRegions(0);
        QCOMPARE(regions.size(), 3);
        const QRectF line = rectOf(regions.at(1));
        const double middle = line.top() + line.height() / 2;
        const double threshold = std::max(40.0, line.height());
        QCOMPARE(rectOf(cache.findNearestLine(0, line.center().x(), middle + 3, threshold)), line);
        // A point left of the text still finds the line within one line height. For a line
        // starting at x = 100 and 30 high, the point is at 71, just inside 70.
        QCOMPARE(rectOf(cache.findNearestLine(0, line.left() - line.height() + 1, middle, threshold)), line);
        // The smallest left edge less the height of the same line, over all the regions. One pixel
        // further left is out of reach of each of them, so no neighbouring line can answer
        // instead.
        double leftmost = line.left();
        for (const QVariant& region : regions)
            leftmost = std::min(leftmost, rectOf(region).left() - rectOf(region).height());
        QVERIFY(cache.findNearestLine(0, leftmost - 1, middle, threshold).isEmpty());
        // The point lies on the line itself, yet a threshold of 0 finds nothing.
        QVERIFY(cache.findNearestLine(0, line.center().x(), middle, 0).isEmpty());
        const QRectF last = rectOf(regions.at(2));
        QVERIFY(cache.findNearestLine(0, last.center().x(), last.center().y() + 500, 40).isEmpty());

        // A cached frame answers at once, without a new recognition.
        cache.detectForFrame(0, m_capture.get());
        // The last attempt left one signal in the spy, so the cached answer makes two. It is
        // counted without a wait, as the signal comes within the call.
        QCOMPARE(completed.count(), 2);
        QVERIFY(!cache.isDetecting());
    }

    // A small region capture keeps the whole screen as its frame: the whole frame is recognised,
    // once, whatever part of it the artboard shows, its lines in the frame's pixels.
    void recognisesTheWholeFrameOnce()
    {
        QImage screen(1920, 1080, QImage::Format_RGB32);
        screen.fill(Qt::white);
        {
            // The block ends the painter before the image is saved.
            QPainter painter(&screen);
            painter.setFont(ScreenLayouts::font(28));
            painter.setPen(Qt::black);
            // The baseline starts inside the selection made below, which spans x 1200 to 1560 and
            // y 700 to 880. The sentences start at x = 80, well outside it.
            painter.drawText(1260, 760, QStringLiteral("Harbour lanterns glow"));
            for (int i = 0; i < TextImages::sentences().size(); ++i)
                painter.drawText(80, 120 + 60 * i, TextImages::sentences().at(i));
        }
        QByteArray png;
        {
            QBuffer buffer(&png);
            QVERIFY(buffer.open(QIODevice::WriteOnly) && screen.save(&buffer, "PNG"));
        }
        CaptureModel capture(nullptr);
        QVERIFY(ArchiveFixture::fillCapture(&capture, {png}, screen.size()));
        capture.updateCurrentSelection(1200, 700, 360, 180);

        TextDetectionCache cache(m_platform.get());
        QSignalSpy completed(&cache, &TextDetectionCache::detectionCompleted);
        cache.detectForFrame(0, &capture);
        QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, 120000);
        QVERIFY(cache.hasResults(0));
        const QVariantList regions = cache.getRegions(0);
        QCOMPARE(completed.last().at(1).toInt(), regions.size());
        // One line wholly inside the area is enough. The areas are in pixels of the whole screen
        // image, not relative to the selection.
        const auto found = [&regions](const QRectF& area) {
            for (const QVariant& region : regions)
                if (area.contains(rectOf(region)))
                    return true;
            return false;
        };
        QVERIFY(found(QRectF(1250, 725, 360, 45)));
        // With three sentences the area is 240 high and ends at y = 320, below the last baseline
        // at 240.
        QVERIFY(found(QRectF(40, 80, 1800, 60 * TextImages::sentences().size() + 60)));

        // The artboard moved to the sentences: the frame's lines answer at once.
        capture.updateCurrentSelection(40, 80, 900, 200);
        QVERIFY(cache.hasResults(0));
        cache.detectForFrame(0, &capture);
        QVERIFY(!cache.isDetecting());
        QCOMPARE(completed.count(), 2);
        QCOMPARE(completed.last().at(1).toInt(), regions.size());
    }

    // Clearing does not stop the recognition under way: the cache stays busy until it ends, then
    // drops its lines without a signal.
    void clearingWhileDetectingDropsTheResult()
    {
        TextDetectionCache cache(m_platform.get());
        QSignalSpy completed(&cache, &TextDetectionCache::detectionCompleted);
        cache.detectForFrame(1, m_capture.get());
        QVERIFY(cache.isDetecting());
        cache.clear();
        QVERIFY(cache.isDetecting());
        QTRY_VERIFY_WITH_TIMEOUT(!cache.isDetecting(), 120000);
        QCOMPARE(completed.count(), 0);
        QVERIFY(!cache.hasResults(1));
    }

    void nothingStartsWithoutAFrameOrARecogniser()
    {
        TextDetectionCache unavailable(nullptr);
        QVERIFY(!unavailable.isAvailable());
        unavailable.detectForFrame(0, m_capture.get());
        QVERIFY(!unavailable.isDetecting());

        TextDetectionCache cache(m_platform.get());
        cache.detectForFrame(0, nullptr);
        // The capture holds frames 0 and 1 only, so this request has no image to work on and must
        // not leave the cache busy.
        cache.detectForFrame(7, m_capture.get());
        QVERIFY(!cache.isDetecting());
        QVERIFY(!cache.hasResults(7));
    }
};

QTEST_MAIN(TextDetectionCacheTest)
#include "text_detection_cache_test.moc"
