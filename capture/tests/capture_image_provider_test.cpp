/*
 * Exercises the image table behind the "capture" provider by calling it directly, without a QML
 * engine. Frames go in through setScreenshot() under a plain id and come back through
 * requestImage(), which drops a "?n" suffix and scales to the requested size. An id ending in
 * "_blur" is answered with a blurred copy, derived on demand from the frame whose id precedes the
 * ending. Each test builds its own provider and fills it with solid colours, so no state passes
 * between tests and a wrong frame shows as a wrong pixel.
 */
#include <QtTest>

#include "capture/CaptureImageProvider.h"

// The "capture" provider's table as QML reads it: ids with cache-busting suffixes, lazy blurred
// copies, requested sizes, and the bulk removals the editor and the documents use.
class CaptureImageProviderTest : public QObject
{
    Q_OBJECT

private:
    static QImage filled(int w, int h, QColor colour)
    {
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        return image;
    }

private slots:
    void querySuffixIsIgnored()
    {
        CaptureImageProvider provider;
        provider.setScreenshot(filled(40, 30, Qt::red), QStringLiteral("abc_0"));
        QSize size;
        const QImage a = provider.requestImage(QStringLiteral("abc_0?1"), &size, QSize(-1, -1));
        const QImage b = provider.requestImage(QStringLiteral("abc_0?7"), nullptr, QSize(-1, -1));
        const QImage c = provider.requestImage(QStringLiteral("abc_0"), nullptr, QSize(-1, -1));
        QCOMPARE(size, QSize(40, 30));
        QCOMPARE(a.pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(b.size(), QSize(40, 30));
        QCOMPARE(c.size(), QSize(40, 30));
    }

    void missReportsEmptySize()
    {
        CaptureImageProvider provider;
        // The size starts at 5 x 5 so that a provider which leaves it untouched on a miss fails
        // the comparison with 0 x 0.
        QSize size(5, 5);
        QVERIFY(provider.requestImage(QStringLiteral("nothing?3"), &size, QSize()).isNull());
        QCOMPARE(size, QSize(0, 0));
        // A blur of an uncached frame is a miss as well.
        QVERIFY(provider.requestImage(QStringLiteral("nothing_blur?3"), &size, QSize()).isNull());
        QCOMPARE(size, QSize(0, 0));
    }

    void requestedSize_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expected");
        // A box keeps the aspect ratio: 200 / 1600 is 0.125, and 900 x 0.125 is 112.5, which comes
        // out as 112. A side of 0 or less sets no bound, so the other side alone decides the
        // scale, and with neither side set the frame keeps its own size.
        QTest::newRow("fit box") << QSize(200, 200) << QSize(200, 112);
        QTest::newRow("unset") << QSize(-1, -1) << QSize(1600, 900);
        QTest::newRow("own size") << QSize(1600, 900) << QSize(1600, 900);
        QTest::newRow("width only") << QSize(800, 0) << QSize(800, 450);
        QTest::newRow("width only, other side unset") << QSize(400, -1) << QSize(400, 225);
        QTest::newRow("height only") << QSize(0, 90) << QSize(160, 90);
        QTest::newRow("zero both") << QSize(0, 0) << QSize(1600, 900);
    }

    void requestedSize()
    {
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        CaptureImageProvider provider;
        provider.setScreenshot(filled(1600, 900, Qt::blue), QStringLiteral("f_1"));
        QSize size;
        const QImage image = provider.requestImage(QStringLiteral("f_1?0"), &size, requested);
        // The size reported is the stored frame's, whatever size was requested; only the returned
        // image is scaled.
        QCOMPARE(size, QSize(1600, 900));
        QCOMPARE(image.size(), expected);
    }

    void blurIsMadeOnceAndDroppedWithItsSource()
    {
        CaptureImageProvider provider;
        provider.setScreenshot(filled(1600, 900, QColor(200, 200, 200)), QStringLiteral("u_2"));
        const QImage blur = provider.requestImage(QStringLiteral("u_2_blur?0"), nullptr, QSize());
        // The blurred copy is a square of fixed size whatever the frame's shape, so a 16:9 frame
        // leaves margins above and below, where row 10 lies.
        QCOMPARE(blur.size(), QSize(1024, 1024));
        QVERIFY(provider.hasScreenshot(QStringLiteral("u_2_blur")));
        // Darkened by a quarter in the drawn area, transparent in the margins.
        const QColor centre = blur.pixelColor(512, 512);
        // 200 less a quarter is 150; the tolerance of 2 leaves room for rounding in the scaling
        // and blurring.
        QVERIFY(qAbs(centre.red() - 150) <= 2);
        QCOMPARE(blur.pixelColor(512, 10).alpha(), 0);

        // Storing a new frame under the same id has to drop the cached blur, or the next blur
        // request would still answer with the grey one.
        provider.setScreenshot(filled(100, 100, Qt::green), QStringLiteral("u_2"));
        QVERIFY(!provider.hasScreenshot(QStringLiteral("u_2_blur")));
        const QImage again = provider.requestImage(QStringLiteral("u_2_blur?1"), nullptr, QSize());
        QCOMPARE(again.size(), QSize(1024, 1024));
        // A square frame fills the whole square, so the corner that would be margin for a wide
        // frame is opaque here. Green of 255 darkened by a quarter is about 191, well above the
        // limit of 150.
        QCOMPARE(again.pixelColor(10, 10).alpha(), 255);
        QVERIFY(again.pixelColor(512, 512).green() > 150);
    }

    void renameMovesFrameAndBlur()
    {
        CaptureImageProvider provider;
        provider.setScreenshot(filled(10, 10, Qt::red), QStringLiteral("u_2"));
        provider.requestImage(QStringLiteral("u_2_blur"), nullptr, QSize());
        // The target id is already taken by a blue frame, so the rename has to overwrite it; the
        // red pixel read back below shows which of the two survived.
        provider.setScreenshot(filled(10, 10, Qt::blue), QStringLiteral("u_1"));
        provider.renameScreenshot(QStringLiteral("u_2"), QStringLiteral("u_1"));
        QVERIFY(!provider.hasScreenshot(QStringLiteral("u_2")));
        QVERIFY(!provider.hasScreenshot(QStringLiteral("u_2_blur")));
        QVERIFY(provider.hasScreenshot(QStringLiteral("u_1_blur")));
        QCOMPARE(provider.requestImage(QStringLiteral("u_1"), nullptr, QSize()).pixelColor(1, 1), QColor(Qt::red));
        // Renaming an id to itself must keep the entry; inserting under the new id and then
        // removing the old one would lose it.
        provider.renameScreenshot(QStringLiteral("u_1"), QStringLiteral("u_1"));
        QVERIFY(provider.hasScreenshot(QStringLiteral("u_1")));
    }

    void bulkRemovals()
    {
        CaptureImageProvider provider;
        const QStringList ids{QStringLiteral("aaa_0"),  QStringLiteral("aaa_0_blur"),   QStringLiteral("bbb_3"),
                              QStringLiteral("frozen"), QStringLiteral("live_preview"), QStringLiteral("live_thumb")};
        for (const QString& id : ids)
            provider.setScreenshot(filled(4, 4, Qt::white), id);
        provider.clearExcept(QStringLiteral("aaa"));
        QVERIFY(provider.hasScreenshot(QStringLiteral("aaa_0")));
        QVERIFY(provider.hasScreenshot(QStringLiteral("aaa_0_blur")));
        // The first two ids belong to the kept prefix "aaa"; the remaining four must be gone.
        for (const QString& id : ids.mid(2))
            QVERIFY2(!provider.hasScreenshot(id), qPrintable(id));

        provider.setScreenshot(filled(4, 4, Qt::white), QStringLiteral("live_preview"));
        provider.removeMatching(QStringLiteral("live_preview"));
        QVERIFY(!provider.hasScreenshot(QStringLiteral("live_preview")));
        provider.removeMatching(QStringLiteral("aaa_"));
        QVERIFY(!provider.hasScreenshot(QStringLiteral("aaa_0")));
    }

    void concurrentReadersAndWriters()
    {
        CaptureImageProvider provider;
        provider.setScreenshot(filled(64, 64, Qt::red), QStringLiteral("c_0"));
        QAtomicInt misses;
        QThreadPool pool;
        pool.setMaxThreadCount(4);
        for (int t = 0; t < 4; ++t) {
            pool.start([&] {
                for (int i = 0; i < 200; ++i) {
                    const QImage image =
                        provider.requestImage(QStringLiteral("c_0_blur?%1").arg(i), nullptr, QSize(32, 0));
                    if (image.isNull())
                        misses.ref();
                }
            });
        }
        // Each replacement drops the blur, so the readers keep meeting the moment when it has to
        // be made again. The frame itself is replaced and never removed, which is why a null image
        // counts as a miss: a reader then saw a gap between the old frame and the new one.
        for (int i = 0; i < 200; ++i)
            provider.setScreenshot(filled(64, 64, i % 2 ? Qt::red : Qt::blue), QStringLiteral("c_0"));
        // The workers hold references to the provider and the counter, so they must end before the
        // counter is judged and the locals go out of scope.
        pool.waitForDone();
        QCOMPARE(misses.loadRelaxed(), 0);
    }
};

QTEST_GUILESS_MAIN(CaptureImageProviderTest)
#include "capture_image_provider_test.moc"
