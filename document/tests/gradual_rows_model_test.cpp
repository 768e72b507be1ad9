/*
 * Runs one change of an eight-row string list per data row and checks what a batch-limited model
 * over it then shows, holds back and later releases. Each data row gives the batch size, the
 * change as a short text, the texts shown afterwards and the number still waiting. The test sets
 * the batch and the source first, then attaches the model tester, then makes the change, so a
 * wrong signal fails as well as a wrong result.
 */
#include "document/GradualRowsModel.h"

#include <QAbstractItemModelTester>
#include <QStringListModel>
#include <QTest>

// The first rows of a list model shown a batch at a time: what a change of the source does to
// the rows shown, checked by Qt's model tester at every signal.
class GradualRowsModelTest : public QObject
{
    Q_OBJECT

    static QStringList shown(const GradualRowsModel& rows)
    {
        QStringList texts;
        for (int row = 0; row < rows.rowCount(); ++row)
            texts.append(rows.data(rows.index(row), Qt::DisplayRole).toString());
        return texts;
    }

private slots:
    void sourceChangesWhileRowsAreShown_data()
    {
        QTest::addColumn<int>("firstRows");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("pending");
        const auto list = [](const char* texts) { return QString::fromLatin1(texts).split(QLatin1Char(' ')); };
        QTest::newRow("the first rows at once") << 4 << "none" << list("a b c d") << 4;
        QTest::newRow("inserted among the shown") << 4 << "insert 2" << list("a b x c d") << 4;
        QTest::newRow("inserted past the shown waits") << 4 << "insert 6" << list("a b c d") << 5;
        // The range takes d, e and f: d was shown, e and f were waiting. Nothing moves up to fill
        // d's place, so three rows stay and g and h wait.
        QTest::newRow("removed across the last shown") << 4 << "remove 3 5" << list("a b c") << 2;
        QTest::newRow("removed past the shown") << 4 << "remove 6 7" << list("a b c d") << 2;
        QTest::newRow("moved while some wait") << 4 << "move 6 0" << list("g a b c") << 4;
        QTest::newRow("changed among the shown") << 4 << "set 1" << list("a x c d") << 4;
        QTest::newRow("all shown: inserted at the end") << 8 << "insert 8" << list("a b c d e f g h x") << 0;
        QTest::newRow("all shown: moved") << 8 << "move 6 0" << list("g a b c d e f h") << 0;
        // A paste of a long list: as many as a new source shows first, the rest in their turn.
        QTest::newRow("all shown: a few inserted together at the end")
            << 8 << "insert 8 3" << list("a b c d e f g h x x x") << 0;
        // With the batch at 8, eight of the twelve new rows join the eight already shown, 16 in
        // all, and 12 - 8 = 4 wait.
        QTest::newRow("all shown: many inserted together at the end")
            << 8 << "insert 8 12" << list("a b c d e f g h x x x x x x x x") << 4;
    }
    void sourceChangesWhileRowsAreShown()
    {
        QFETCH(int, firstRows);
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        QFETCH(int, pending);
        QStringListModel source(QString::fromLatin1("a b c d e f g h").split(QLatin1Char(' ')));
        GradualRowsModel rows;
        rows.setFirstRows(firstRows);
        rows.setSourceModel(&source);
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QStringList words = change.split(QLatin1Char(' '));
        // A missing word reads as 0, so "none" matches no branch below and "insert 2" gets b = 0,
        // which the maximum turns into one row.
        const int a = words.value(1).toInt();
        const int b = words.value(2).toInt();
        if (words.first() == QLatin1String("insert")) {
            const int count = std::max(1, b);
            QVERIFY(source.insertRows(a, count));
            for (int row = a; row < a + count; ++row)
                QVERIFY(source.setData(source.index(row), QStringLiteral("x")));
        } else if (words.first() == QLatin1String("remove")) {
            // The second number is the last row, included: "3 5" removes 5 - 3 + 1 = 3 rows.
            QVERIFY(source.removeRows(a, b - a + 1));
        } else if (words.first() == QLatin1String("move")) {
            QVERIFY(source.moveRows(QModelIndex(), a, 1, QModelIndex(), b));
        } else if (words.first() == QLatin1String("set")) {
            QVERIFY(source.setData(source.index(a), QStringLiteral("x")));
        }
        QCOMPARE(shown(rows), expected);
        QCOMPARE(rows.pendingRows(), pending);
        QCOMPARE(rows.complete(), pending == 0);
        // The rest come in their order, and then the rows are the source's.
        rows.showMore(1);
        // At most one more row appears; the minimum covers the cases with none waiting. After
        // "remove 3 5" it is min(5, 3 + 1) = 4.
        QCOMPARE(rows.rowCount(), std::min(source.rowCount(), int(expected.size()) + 1));
        rows.showAll();
        QVERIFY(rows.complete());
        QCOMPARE(shown(rows), source.stringList());
    }
};

QTEST_GUILESS_MAIN(GradualRowsModelTest)
#include "gradual_rows_model_test.moc"
