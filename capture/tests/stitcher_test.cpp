// Stitching grabs of a scrolled page: the results of each step, a whole page put back together
// exactly, and content that repeats, where a guessed overlap would corrupt the image silently.
#include "capture/Stitcher.h"

#include <QPainter>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

constexpr int FrameHeight = 300;

// A page of bands of varied height, shade and extent: no stretch of it repeats.
QImage variedPage(int width, int height)
{
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    quint32 seed = 12345;
    const auto next = [&seed](int limit) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % quint32(limit));
    };
    for (int y = 0; y < height;) {
        const int rows = 4 + next(24);
        painter.fillRect(next(width / 3), y, width / 3 + next(2 * width / 3), rows,
                         QColor(next(256), next(256), next(256)));
        y += rows + next(6);
    }
    return page;
}

// A list of like items, one every `period` rows. With `numbered`, each item also carries a mark
// of its own in columns that a sparse sampling of every fifth column never reads.
QImage listPage(int width, int height, int period, bool numbered)
{
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(QColor(245, 245, 245));
    QPainter painter(&page);
    for (int item = 0; item * period < height; ++item) {
        const int top = item * period;
        painter.fillRect(20, top + 8, width / 2, period / 3, QColor(60, 60, 60));
        if (numbered) {
            for (int bit = 0; bit < 10; ++bit) {
                if (item & (1 << bit))
                    painter.fillRect(width - 200 + bit * 15 + 2, top + 8, 1, period / 3, Qt::black);
            }
        }
    }
    return page;
}

// A page whose every row differs a little from the one above: a band moved by a row or two
// still nearly matches.
QImage shadedPage(int width, int height)
{
    QImage page(width, height, QImage::Format_RGB32);
    QPainter painter(&page);
    for (int y = 0; y < height; ++y)
        painter.fillRect(0, y, width, 1, QColor(y % 256, (y / 256 * 40) % 256, 128));
    return page;
}

// A text listing as a terminal shows it: light glyphs on a dark ground, lines of varied length
// with blank rows between them. On a character grid every glyph takes one 9-pixel cell; without
// one, glyphs advance by their own widths and lines by 19 rows. The glyphs are fixed patterns of
// thin strokes, one per letter of a small alphabet, so lines of like words look alike.
QImage textListing(int width, int height, bool grid)
{
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(QColor(24, 26, 30));
    quint32 seed = 777;
    const auto next = [&seed](int limit) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % quint32(limit));
    };
    constexpr int Letters = 40;
    QList<QList<QRect>> glyphs;
    QList<int> advances;
    for (int letter = 0; letter < Letters; ++letter) {
        QList<QRect> strokes;
        const int glyphWidth = grid ? 7 : 4 + next(6);
        for (int stroke = 0; stroke < 3; ++stroke) {
            if (next(2) == 0)
                strokes.append(QRect(next(glyphWidth - 1), next(4), 1, 5 + next(7))); // a stem
            else
                strokes.append(QRect(next(3), 2 + next(9), 2 + next(glyphWidth - 3), 1)); // a bar
        }
        glyphs.append(strokes);
        advances.append(grid ? 9 : glyphWidth + 2);
    }
    const int lineHeight = grid ? 18 : 19;
    QPainter painter(&page);
    for (int top = 6; top + lineHeight <= height; top += lineHeight) {
        if (next(9) == 0)
            continue; // an empty line
        int x = 12;
        const int end = 12 + next(width - 24);
        while (x + 12 < end) {
            const int word = 2 + next(9);
            for (int i = 0; i < word && x + 12 < end; ++i) {
                const int letter = next(Letters);
                for (const QRect& stroke : glyphs[letter])
                    painter.fillRect(stroke.translated(x, top + 3), QColor(200, 204, 208));
                x += advances[letter];
            }
            x += grid ? 9 : 5; // the space
        }
    }
    return page;
}

// What the last append of a frame scrolled to `offset` found, for a failure's message.
QString attempt(const Stitcher& stitcher, int offset, Stitcher::AppendResult result)
{
    return QStringLiteral("scroll to %1: %2 dy %3 avg %4 verify %5 fixed %6/%7")
        .arg(offset)
        .arg(Stitcher::resultName(result))
        .arg(stitcher.lastDy())
        .arg(stitcher.lastPrimaryAvg())
        .arg(stitcher.lastVerifyAvg())
        .arg(stitcher.fixedTopRows())
        .arg(stitcher.fixedBottomRows());
}

QImage frameAt(const QImage& page, int offset)
{
    return page.copy(0, offset, page.width(), FrameHeight);
}

QImage gray(int width, int height, int level)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(level);
    return image;
}

} // namespace

class StitcherTest : public QObject
{
    Q_OBJECT

private slots:
    void firstFrameSeedsTheImage()
    {
        Stitcher stitcher;
        QImage frame = frameAt(variedPage(400, 600), 0).convertToFormat(QImage::Format_ARGB32);
        frame.setDevicePixelRatio(2.0);
        QCOMPARE(stitcher.appendFrame(QImage()), Stitcher::NoMatch);
        QCOMPARE(stitcher.appendFrame(frame), Stitcher::Seeded);
        QCOMPARE(stitcher.image().format(), QImage::Format_RGB32);
        QCOMPARE(stitcher.image().devicePixelRatio(), 1.0);
        QCOMPARE(stitcher.image().size(), QSize(400, FrameHeight));
    }

    // One append after a seed, by what the frame shows.
    void appendResults_data()
    {
        QTest::addColumn<int>("scrolledBy");
        QTest::addColumn<int>("widthChange");
        QTest::addColumn<int>("frameHeight");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("newRows");
        QTest::newRow("same frame") << 0 << 0 << FrameHeight << int(Stitcher::NoScroll) << FrameHeight - 80 << 0;
        QTest::newRow("up by 30") << 30 << 0 << FrameHeight << int(Stitcher::Appended) << FrameHeight - 110 << 30;
        QTest::newRow("up by 150") << 150 << 0 << FrameHeight << int(Stitcher::Appended) << FrameHeight - 230 << 150;
        QTest::newRow("a pixel wider") << 30 << 1 << FrameHeight << int(Stitcher::NoMatch) << -1 << 0;
        QTest::newRow("a pixel narrower") << 30 << -1 << FrameHeight << int(Stitcher::NoMatch) << -1 << 0;
        QTest::newRow("as tall as the band") << 30 << 0 << 80 << int(Stitcher::NoMatch) << -1 << 0;
        // past the overlap nothing of the band is left to find
        QTest::newRow("up by more than the overlap") << 260 << 0 << FrameHeight << int(Stitcher::NoMatch) << -1 << 0;
    }
    void appendResults()
    {
        QFETCH(int, scrolledBy);
        QFETCH(int, widthChange);
        QFETCH(int, frameHeight);
        QFETCH(int, result);
        QFETCH(int, dy);
        QFETCH(int, newRows);
        const QImage page = variedPage(400, 1200);
        Stitcher stitcher;
        stitcher.appendFrame(frameAt(page, 100));
        const QImage frame = page.copy(0, 100 + scrolledBy, 400 + widthChange, frameHeight);
        QCOMPARE(int(stitcher.appendFrame(frame)), result);
        QCOMPARE(int(stitcher.lastResult()), result);
        if (dy >= 0)
            QCOMPARE(stitcher.lastDy(), dy);
        QCOMPARE(stitcher.lastNewRows(), newRows);
        QCOMPARE(stitcher.image().height(), FrameHeight + newRows);
        QCOMPARE(stitcher.image(), page.copy(0, 100, 400, FrameHeight + newRows));
    }

    // What is followed: from a scroll of one row to one of the frame height less the band, where
    // the band is found at the frame's very top; a row more leaves no whole band to find.
    void scrollsAreFollowedUpToTheFrameLessItsBand_data()
    {
        QTest::addColumn<bool>("shaded");
        QTest::addColumn<int>("frameHeight");
        QTest::addColumn<int>("scrolledBy");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("newRows");
        // where the band moved a row past the top nearly matches there: it is not placed at a guess
        QTest::newRow("shaded: the frame less its band") << true << 300 << 220 << int(Stitcher::Appended) << 0 << 220;
        QTest::newRow("shaded: a row more") << true << 300 << 221 << int(Stitcher::NoMatch) << -1 << 0;
        QTest::newRow("shaded: two rows more") << true << 300 << 222 << int(Stitcher::NoMatch) << -1 << 0;
        for (int height : {300, 800}) {
            // (a move of one row leaves the rows that run on unchanged at both ends of the frame
            // looking fixed, so the band's position is not the frame's)
            QTest::addRow("%d rows: one row", height) << false << height << 1 << int(Stitcher::Appended) << -1 << 1;
            QTest::addRow("%d rows: the frame less its band", height)
                << false << height << height - 80 << int(Stitcher::Appended) << 0 << height - 80;
            QTest::addRow("%d rows: a row more", height)
                << false << height << height - 79 << int(Stitcher::NoMatch) << -1 << 0;
        }
    }
    void scrollsAreFollowedUpToTheFrameLessItsBand()
    {
        QFETCH(bool, shaded);
        QFETCH(int, frameHeight);
        QFETCH(int, scrolledBy);
        QFETCH(int, result);
        QFETCH(int, dy);
        QFETCH(int, newRows);
        const QImage page = shaded ? shadedPage(400, 2400) : variedPage(400, 2400);
        Stitcher stitcher;
        QCOMPARE(stitcher.appendFrame(page.copy(0, 100, 400, frameHeight)), Stitcher::Seeded);
        QCOMPARE(int(stitcher.appendFrame(page.copy(0, 100 + scrolledBy, 400, frameHeight))), result);
        if (dy >= 0)
            QCOMPARE(stitcher.lastDy(), dy);
        QCOMPARE(stitcher.lastNewRows(), newRows);
        QCOMPARE(stitcher.image(), page.copy(0, 100, 400, frameHeight + newRows));
        // The next frame of the same scroll is followed from where the last one left off.
        if (result == Stitcher::Appended) {
            QCOMPARE(stitcher.appendFrame(page.copy(0, 100 + 2 * scrolledBy, 400, frameHeight)), Stitcher::Appended);
            QCOMPARE(stitcher.image(), page.copy(0, 100, 400, frameHeight + 2 * newRows));
        }
    }

    void aUniformFrameIsUnchanged()
    {
        QImage blank(400, FrameHeight, QImage::Format_RGB32);
        blank.fill(Qt::white);
        Stitcher stitcher;
        stitcher.appendFrame(blank);
        QCOMPARE(stitcher.appendFrame(blank), Stitcher::NoScroll);
        QCOMPARE(stitcher.lastDy(), 0);
    }

    void scrollingThroughAPageRebuildsItExactly()
    {
        const QImage page = variedPage(640, 2400);
        Stitcher stitcher;
        int offset = 0;
        stitcher.appendFrame(frameAt(page, offset));
        for (int step : {7, 23, 61, 130, 0, 1, 200, 45, 90, 180, 33, 120, 150, 210, 77, 160, 99, 140, 55}) {
            offset += step;
            if (offset + FrameHeight > page.height())
                break;
            const Stitcher::AppendResult result = stitcher.appendFrame(frameAt(page, offset));
            QVERIFY2(result == (step == 0 ? Stitcher::NoScroll : Stitcher::Appended),
                     qPrintable(QStringLiteral("scroll of %1: %2").arg(step).arg(Stitcher::resultName(result))));
        }
        QCOMPARE(stitcher.image(), page.copy(0, 0, 640, offset + FrameHeight));
    }

    // The rows above the band decide between positions whose bands match alike.
    void theRowsAboveTheBandConfirmTheMatch()
    {
        QImage page = variedPage(400, 1200);
        // two identical bands 100 rows apart, with different rows above each
        const QImage band = page.copy(0, 500, 400, 80);
        QPainter(&page).drawImage(0, 400, band);
        Stitcher stitcher;
        stitcher.appendFrame(page.copy(0, 280, 400, FrameHeight)); // ends with the band at 500
        QCOMPARE(stitcher.appendFrame(page.copy(0, 330, 400, FrameHeight)), Stitcher::Appended);
        QCOMPARE(stitcher.lastNewRows(), 50);
        QCOMPARE(stitcher.image(), page.copy(0, 280, 400, FrameHeight + 50));
    }

    // Items that differ only in columns the sparse sampling skips tie there; every column then
    // tells them apart.
    void likeItemsAreToldApartOnEveryColumn()
    {
        const QImage page = listPage(1000, 2000, 40, true);
        Stitcher stitcher;
        int offset = 0;
        stitcher.appendFrame(frameAt(page, offset));
        for (int step : {50, 90, 130, 60, 30, 170}) {
            offset += step;
            QCOMPARE(stitcher.appendFrame(frameAt(page, offset)), Stitcher::Appended);
            QVERIFY(!stitcher.lastAmbiguous());
        }
        QCOMPARE(stitcher.image(), page.copy(0, 0, 1000, offset + FrameHeight));
    }

    // Items that are exactly alike leave several scrolls possible: the frame is refused, never
    // stitched at the smallest one.
    void identicalItemsAreRefusedNotGuessed()
    {
        const QImage page = listPage(1000, 2000, 40, false);
        Stitcher stitcher;
        stitcher.appendFrame(frameAt(page, 0));
        QCOMPARE(stitcher.appendFrame(frameAt(page, 50)), Stitcher::NoMatch);
        QVERIFY(stitcher.lastAmbiguous());
        QCOMPARE(stitcher.image(), frameAt(page, 0));
    }

    // A caret that blinks in a page that did not move is no scroll.
    void aBlinkingCaretIsNoScroll()
    {
        QImage page = variedPage(400, 1200);
        Stitcher stitcher;
        stitcher.appendFrame(frameAt(page, 100));
        QPainter(&page).fillRect(200, 100 + 260, 2, 18, Qt::black);
        QCOMPARE(stitcher.appendFrame(frameAt(page, 100)), Stitcher::NoScroll);
        QCOMPARE(stitcher.image().height(), FrameHeight);
    }

    // A header and a footer that stay put while the page between them scrolls: matching works
    // on the rows between them, and the image holds each once, around the whole page.
    void fixedHeaderAndFooterAppearOnce_data()
    {
        QTest::addColumn<int>("header");
        QTest::addColumn<int>("footer");
        QTest::newRow("header and footer") << 44 << 36;
        QTest::newRow("footer taller than the band") << 0 << 100;
        QTest::newRow("header only") << 60 << 0;
    }

    void fixedHeaderAndFooterAppearOnce()
    {
        QFETCH(int, header);
        QFETCH(int, footer);
        const QImage body = variedPage(500, 1500);
        const int view = FrameHeight - header - footer;
        const auto frame = [&](int offset) {
            QImage image(500, FrameHeight, QImage::Format_RGB32);
            QPainter painter(&image);
            painter.drawImage(QPoint(0, header), body, QRect(0, offset, 500, view));
            painter.fillRect(0, 0, 500, header, QColor(30, 50, 110));
            painter.fillRect(0, FrameHeight - footer, 500, footer, QColor(110, 20, 40));
            painter.fillRect(10, FrameHeight - footer + 4, 80, std::max(0, footer - 8), Qt::white);
            return image;
        };
        Stitcher stitcher;
        QCOMPARE(stitcher.appendFrame(frame(0)), Stitcher::Seeded);
        QCOMPARE(stitcher.appendFrame(frame(0)), Stitcher::NoScroll);
        int offset = 0;
        for (int step : {40, 70, 25, 90, 60, 33, 80}) {
            offset += step;
            const Stitcher::AppendResult result = stitcher.appendFrame(frame(offset));
            QVERIFY2(result == Stitcher::Appended, qPrintable(attempt(stitcher, offset, result)));
        }
        QCOMPARE(stitcher.fixedTopRows(), header);
        QCOMPARE(stitcher.fixedBottomRows(), footer);
        QImage expected(500, header + offset + view + footer, QImage::Format_RGB32);
        QPainter painter(&expected);
        painter.drawImage(QPoint(0, 0), frame(0), QRect(0, 0, 500, header));
        painter.drawImage(QPoint(0, header), body, QRect(0, 0, 500, offset + view));
        painter.drawImage(QPoint(0, header + offset + view), frame(0), QRect(0, FrameHeight - footer, 500, footer));
        painter.end();
        QCOMPARE(stitcher.image(), expected);
    }

    // A listing scrolled by whole lines is followed through, however its glyphs fall on the
    // sampled columns: a band that looks unchanged on them never hides the position where it
    // matches exactly.
    void aTextListingIsFollowedThrough_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<int>("frameHeight");
        QTest::addColumn<int>("lines");
        for (int width : {1200, 1366, 1600, 1920}) {
            QTest::addRow("%d px on a character grid", width) << width << true << 588 << 3;
            QTest::addRow("%d px, a line a step", width) << width << true << 588 << 1;
            QTest::addRow("%d px without a grid", width) << width << false << 588 << 3;
        }
        QTest::newRow("1920 px, a short view") << 1920 << true << 300 << 5;
    }
    void aTextListingIsFollowedThrough()
    {
        QFETCH(int, width);
        QFETCH(bool, grid);
        QFETCH(int, frameHeight);
        QFETCH(int, lines);
        const QImage page = textListing(width, 3000, grid);
        const int step = lines * (grid ? 18 : 19);
        Stitcher stitcher;
        QCOMPARE(stitcher.appendFrame(page.copy(0, 0, width, frameHeight)), Stitcher::Seeded);
        int offset = 0;
        while (offset + step + frameHeight <= page.height()) {
            offset += step;
            const Stitcher::AppendResult result = stitcher.appendFrame(page.copy(0, offset, width, frameHeight));
            QVERIFY2(result == Stitcher::Appended, qPrintable(attempt(stitcher, offset, result)));
        }
        QCOMPARE(stitcher.image(), page.copy(0, 0, width, offset + frameHeight));
        // The end of the listing: the same frame again adds nothing.
        QCOMPARE(stitcher.appendFrame(page.copy(0, offset, width, frameHeight)), Stitcher::NoScroll);
    }

    void theHeightLimitCutsTheLastRowsAndThenStops()
    {
        const QImage page = variedPage(400, 1400);
        Stitcher::Config config;
        config.maxHeight = 1000;
        Stitcher stitcher(config);
        int offset = 0;
        stitcher.appendFrame(frameAt(page, offset));
        while (stitcher.image().height() < 990) {
            offset += std::min(100, 990 - stitcher.image().height());
            QCOMPARE(stitcher.appendFrame(frameAt(page, offset)), Stitcher::Appended);
        }
        QCOMPARE(stitcher.image().height(), 990);
        QCOMPARE(stitcher.appendFrame(frameAt(page, offset + 30)), Stitcher::Appended);
        QCOMPARE(stitcher.lastNewRows(), 10);
        QCOMPARE(stitcher.appendFrame(frameAt(page, offset + 60)), Stitcher::SizeLimitReached);
        QCOMPARE(stitcher.image().height(), 1000);
        QCOMPARE(stitcher.image(), page.copy(0, 0, 400, 1000));
    }

    void clearDropsTheImage()
    {
        Stitcher stitcher;
        stitcher.appendFrame(frameAt(variedPage(400, 600), 0));
        stitcher.clear();
        QVERIFY(stitcher.image().isNull());
        QCOMPARE(stitcher.appendFrame(frameAt(variedPage(400, 600), 0)), Stitcher::Seeded);
    }

    void meanDifference_data()
    {
        QTest::addColumn<int>("levelA");
        QTest::addColumn<int>("levelB");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("expected");
        QTest::newRow("identical") << 90 << 90 << 10 << 0.0;
        QTest::newRow("no rows") << 0 << 255 << 0 << 0.0;
        QTest::newRow("black against white") << 0 << 255 << 10 << 255.0;
        QTest::newRow("ten levels apart") << 100 << 110 << 4 << 10.0;
    }
    void meanDifference()
    {
        QFETCH(int, levelA);
        QFETCH(int, levelB);
        QFETCH(int, rows);
        QFETCH(double, expected);
        QCOMPARE(Stitcher::meanAbsDiffGrayscale(gray(101, 10, levelA), 0, gray(101, 10, levelB), 0, rows, 7), expected);
    }

    // Columns 0, step, 2 x step ... are read, and the sum is divided by the columns read.
    void meanDifferenceSamplesEveryStepthColumn()
    {
        QImage a = gray(10, 1, 0);
        const QImage b = gray(10, 1, 0);
        a.scanLine(0)[3] = 200; // read with step 3 (columns 0, 3, 6, 9), skipped with step 2
        QCOMPARE(Stitcher::meanAbsDiffGrayscale(a, 0, b, 0, 1, 3), 50.0);
        QCOMPARE(Stitcher::meanAbsDiffGrayscale(a, 0, b, 0, 1, 2), 0.0);
        QCOMPARE(Stitcher::meanAbsDiffGrayscale(a, 0, b, 0, 1, 1), 20.0);
    }
};

QTEST_GUILESS_MAIN(StitcherTest)
#include "stitcher_test.moc"
