// The changelog's Markdown reshaped for readers and rendered as rich text: what is dropped,
// how release headings and dates come out, their spacing and the rules between releases.
#include "services/ChangelogService.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Checks ChangelogService on three levels: the reshaped Markdown as exact text, the HTML as a
// string, and the blocks QTextDocument makes of that HTML. Rows of Markdown go through sanitize
// and renderHtml, which must agree on whether anything is left to show. The layout test passes
// renderHtml's output through blocksOf, so margins are measured as Qt's rich text reads them.
// Several inputs start with this preamble, whose empty pending sections must leave no trace.
const QString kIntro = QStringLiteral(
    "# Changelog\n\nAll notable changes.\n\n## [Unreleased]\n\n### Added\n\n### Changed\n\n### Fixed\n\n");

struct RenderedBlock
{
    // Heading level as QTextBlockFormat reports it: 0 for a plain paragraph, 2 for a release, 3
    // for a section. A failed lookup in the layout test returns -1.
    int level;
    QString text;
    int top;
    int bottom;
    bool rule; // one of the coloured lines between releases
};

// Lets QTextDocument parse the HTML and lists its blocks in document order, so neighbours in the
// list are neighbours on the page. Margins are rounded to whole pixels to allow exact comparison.
QList<RenderedBlock> blocksOf(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    QList<RenderedBlock> blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        // A rule's block holds just a zero-width space, U+200B, and is recognised by that. If the
        // service's filler character changes, this test must change with it.
        blocks.append({format.headingLevel(), block.text(), qRound(format.topMargin()), qRound(format.bottomMargin()),
                       block.text() == QString(QChar(0x200B))});
    }
    return blocks;
}

} // namespace

class ChangelogTest : public QObject
{
    Q_OBJECT

private slots:
    void reshapingKeepsOnlyWhatReadersNeed_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("reshaped");
        QTest::newRow("only unreleased work") << kIntro << QString();
        QTest::newRow("no release at all") << QStringLiteral("# Changelog\n\nNothing yet.\n") << QString();
        // The brackets go, the date moves to its own paragraph, the empty Added section disappears
        // and the blank line between the two items is closed up. The item's indented second line
        // stays with it.
        QTest::newRow("release with date and sections")
            << kIntro
                   + QStringLiteral(
                       "## [1.3.3] - 2026-10-21\n\n### Added\n\n### Fixed\n\n- One\n  more line\n\n- Two\n")
            << QStringLiteral("## 1.3.3\n\n2026-10-21\n\n\n### Fixed\n\n- One\n  more line\n- Two");
        QTest::newRow("heading without date")
            << QStringLiteral("## [1.0.0]\nThe first release.\n") << QStringLiteral("## 1.0.0\nThe first release.");
        // A section is kept only once content follows it, so the closing Fixed heading goes
        // although no later heading ends it.
        QTest::newRow("two releases, pending section dropped at the end")
            << kIntro + QStringLiteral("## [1.1.0] - 2026-01-05\n- A\n## [1.0.0] - 2025-09-22\n### Fixed\n")
            << QStringLiteral("## 1.1.0\n\n2026-01-05\n\n- A\n\n---\n\n## 1.0.0\n\n2025-09-22\n");
        QTest::newRow("a bracket that never closes is no release")
            << QStringLiteral("## [1.0.0 - oops\n## [0.9.0] - 2025-01-01\n_note_\n")
            << QStringLiteral("## 0.9.0\n\n2025-01-01\n\n_note_");
        // Unreleased is skipped just while looking for the first release; after 1.0.0 it is kept
        // like any other heading.
        QTest::newRow("a later unreleased heading is a release")
            << QStringLiteral("## [1.0.0]\n- A\n## [Unreleased]\n- B\n")
            << QStringLiteral("## 1.0.0\n- A\n\n---\n\n## Unreleased\n- B");
    }
    void reshapingKeepsOnlyWhatReadersNeed()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, reshaped);
        QCOMPARE(ChangelogService::sanitize(markdown), reshaped);
        // Rendering must be empty exactly when the reshaped text is, so a changelog with no
        // release yields no stray markup.
        QCOMPARE(ChangelogService::renderHtml(markdown, QStringLiteral("DejaVu Sans"), 14, QStringLiteral("#112233"))
                     .isEmpty(),
                 reshaped.isEmpty());
    }

    void firstReleaseLineSkipsUnreleasedAndMalformedHeadings()
    {
        QCOMPARE(ChangelogService::firstReleaseLine({QStringLiteral("## [Unreleased]"), QStringLiteral("## [x"),
                                                     QStringLiteral("##  [1.0.0]"), QStringLiteral("## [1.0.0] - d")}),
                 3);
        QCOMPARE(ChangelogService::firstReleaseLine({QStringLiteral("## [Unreleased]")}), -1);
        QCOMPARE(ChangelogService::firstReleaseLine({}), -1);
    }

    void releasesAreSpacedAndDividedByOneRuleEach_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<int>("releaseGap");
        QTest::addColumn<int>("sectionGap");
        QTest::addColumn<int>("headingGap");
        QTest::addColumn<QString>("ruleColour");
        // The expected gaps fit 2, 1.4 and 0.3 times the text size, rounded: for 13 that is 26,
        // 18.2 to 18 and 3.9 to 4. At 15 the last one is 4.5 and becomes 5.
        QTest::newRow("body size 13") << 13 << "#d0d0d0" << 26 << 18 << 4 << "#d0d0d0";
        QTest::newRow("size 15, halves go up") << 15 << "#202020" << 30 << 21 << 5 << "#202020";
        // Zero and negative sizes give the same gaps as size 14, the size used in the row without
        // a colour.
        QTest::newRow("no size") << 0 << "#d0d0d0" << 28 << 20 << 4 << "#d0d0d0";
        QTest::newRow("negative size") << -3 << "#d0d0d0" << 28 << 20 << 4 << "#d0d0d0";
        QTest::newRow("no colour") << 14 << "" << 28 << 20 << 4 << "#808080";
    }
    void releasesAreSpacedAndDividedByOneRuleEach()
    {
        QFETCH(int, size);
        QFETCH(QString, colour);
        QFETCH(int, releaseGap);
        QFETCH(int, sectionGap);
        QFETCH(int, headingGap);
        QFETCH(QString, ruleColour);
        const QString markdown = kIntro
                                 + QStringLiteral("## [1.3.3] - 2026-10-21\n\n### Fixed\n\n- Kept\n\n"
                                                  "## [1.3.2]\n\nA paragraph release.\n\n"
                                                  "## [1.3.1] - 2026-09-15\n\n_A note._\n\n### Added\n\n- New\n");
        const QString html = ChangelogService::renderHtml(markdown, QStringLiteral("DejaVu Sans"), size, colour);
        QVERIFY(!html.contains(QLatin1String("<hr")));
        // Three releases need two rules. The rule carries the gap above itself and has no bottom
        // margin, so the space below it comes from the next heading's top margin.
        QCOMPARE(html.count(QStringLiteral("background-color:%1; font-size:1px; margin-top:%2px; margin-bottom:0px;")
                                .arg(ruleColour)
                                .arg(releaseGap)),
                 2);

        const QList<RenderedBlock> blocks = blocksOf(html);
        QList<RenderedBlock> releases;
        for (const RenderedBlock& block : blocks) {
            if (block.level == 2)
                releases.append(block);
        }
        // Also guards the at() calls below: a failed QCOMPARE returns from the test before a short
        // list is indexed.
        QCOMPARE(releases.size(), 3);
        QCOMPARE(releases.at(0).text, QStringLiteral("1.3.3"));
        QCOMPARE(releases.at(0).top, 0);
        QCOMPARE(releases.at(1).top, releaseGap);
        QCOMPARE(releases.at(1).bottom, 0);
        // Returns the block following the first one with this text. When there is none, the -1
        // values make the next comparison fail instead of reading past the end.
        auto after = [&blocks](const QString& text) {
            for (qsizetype i = 0; i + 1 < blocks.size(); ++i) {
                if (blocks.at(i).text == text)
                    return blocks.at(i + 1);
            }
            return RenderedBlock{-1, {}, -1, -1, false};
        };
        // The date right before a section heading leaves the gap to the heading.
        const RenderedBlock date = after(QStringLiteral("1.3.3"));
        QCOMPARE(date.text, QStringLiteral("2026-10-21"));
        QCOMPARE(date.top, 0);
        QCOMPARE(date.bottom, 0);
        const RenderedBlock fixed = after(QStringLiteral("2026-10-21"));
        QCOMPARE(fixed.level, 3);
        QCOMPARE(fixed.top, sectionGap);
        QCOMPARE(fixed.bottom, headingGap);
        // A release without a date: its first paragraph takes the date's place.
        const RenderedBlock paragraph = after(QStringLiteral("1.3.2"));
        QCOMPARE(paragraph.text, QStringLiteral("A paragraph release."));
        QCOMPARE(paragraph.bottom, sectionGap);
        // Exactly one rule before each later release, none before the first.
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            // Looks one block back for the rule and two back to make sure it is not doubled; the i
            // < 2 test keeps that second look inside the list.
            if (blocks.at(i).level == 2 && blocks.at(i).text != QLatin1String("1.3.3"))
                QVERIFY2(i > 0 && blocks.at(i - 1).rule && (i < 2 || !blocks.at(i - 2).rule),
                         qPrintable(blocks.at(i).text));
        }
        QVERIFY(!blocks.first().rule);
    }

    void headingsAreBoldAndOnlySectionsItalic()
    {
        QTextDocument document;
        document.setHtml(ChangelogService::renderHtml(QStringLiteral("## [2.0.0] - 2027-01-01\n### Added\n- Thing\n"),
                                                      QStringLiteral("DejaVu Sans"), 14, QStringLiteral("#cccccc")));
        bool sawRelease = false;
        bool sawSection = false;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            // Reads the format of the block's first fragment, where the text's weight and slant
            // are set.
            const QTextCharFormat format = block.begin().fragment().charFormat();
            if (block.text() == QLatin1String("2.0.0")) {
                sawRelease = true;
                QCOMPARE(format.fontWeight(), 700);
                QVERIFY(!format.fontItalic());
            } else if (block.text() == QLatin1String("Added")) {
                sawSection = true;
                QCOMPARE(format.fontWeight(), 700);
                QVERIFY(format.fontItalic());
            } else if (block.text() == QLatin1String("2027-01-01")) {
                QVERIFY(format.fontWeight() <= 400);
                QVERIFY(!format.fontItalic());
            }
        }
        // Without these flags the test would pass when neither heading was found, since the checks
        // above run only on a match.
        QVERIFY(sawRelease && sawSection);
    }

    // This test carries no changelog resource.
    void aMissingChangelogWarnsOnceAndRendersNothing()
    {
        // Must come before the first html() call. The test fails if no matching warning arrives,
        // and the second call must still return empty text.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("CHANGELOG.md resource is missing")));
        ChangelogService service;
        QVERIFY(service.html(QStringLiteral("DejaVu Sans"), 14, QStringLiteral("#cccccc")).isEmpty());
        QVERIFY(service.html(QStringLiteral("DejaVu Sans"), 14, QStringLiteral("#cccccc")).isEmpty());
        QVERIFY(service.rawChangelog().isEmpty());
    }
};

// QTextDocument works with fonts, which need a GUI application object, so the main without one
// would not do here.
QTEST_MAIN(ChangelogTest)
#include "changelog_test.moc"
