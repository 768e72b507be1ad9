// The samples redactions take of the capture come from one budget for all of them: whole while
// they fit, coarser within what is left while the style still shows as it is, else none (the
// redaction is then drawn solid), and given back when a redaction goes.
#include "document/TextureBudget.h"

#include <QTest>

#include <memory>

class RedactionSamplesTest : public QObject
{
    Q_OBJECT

private slots:
    void grantedWithinOneBudget_data()
    {
        QTest::addColumn<qint64>("heldBefore"); // by other redactions
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<int>("cost");
        QTest::addColumn<double>("coarsest");
        QTest::addColumn<QSize>("granted");
        const qint64 budget = RedactionSamples::kBudgetPixels;
        QTest::newRow("fits: whole") << qint64(0) << QSize(2000, 1000) << 1 << 0.2 << QSize(2000, 1000);
        QTest::newRow("fits just: whole") << budget - 2000 * 1000 << QSize(2000, 1000) << 1 << 0.2 << QSize(2000, 1000);
        QTest::newRow("a quarter left: half a side")
            << budget - 1000 * 1000 << QSize(2000, 2000) << 1 << 0.2 << QSize(1000, 1000);
        QTest::newRow("a blur costs three")
            << budget - 3 * 500 * 500 << QSize(1000, 1000) << 3 << 0.25 << QSize(500, 500);
        QTest::newRow("coarser than the style shows: none")
            << budget - 1000 * 1000 << QSize(5000, 5000) << 1 << 0.25 << QSize();
        QTest::newRow("nothing left: none") << budget << QSize(10, 10) << 1 << 0.2 << QSize();
        QTest::newRow("nothing wanted: none") << qint64(0) << QSize(0, 0) << 1 << 0.2 << QSize();
    }

    void grantedWithinOneBudget()
    {
        QFETCH(qint64, heldBefore);
        QFETCH(QSize, wanted);
        QFETCH(int, cost);
        QFETCH(double, coarsest);
        QFETCH(QSize, granted);
        QCOMPARE(RedactionSamples::pixelsGranted(), 0);
        // Others hold what the row says, in redactions of at most a side of 4096.
        std::vector<std::unique_ptr<RedactionSamples>> others;
        for (qint64 left = heldBefore; left > 0;) {
            const qint64 width = std::min<qint64>(left, 4096);
            const qint64 height = std::min<qint64>(left / width, 4096);
            others.push_back(std::make_unique<RedactionSamples>());
            others.back()->setCoarsest(1);
            others.back()->setWanted(QSize(int(width), int(height)));
            QVERIFY(others.back()->sampled());
            left -= width * height;
        }
        QCOMPARE(RedactionSamples::pixelsGranted(), heldBefore);

        RedactionSamples samples;
        samples.setCost(cost);
        samples.setCoarsest(coarsest);
        samples.setWanted(wanted);
        QCOMPARE(samples.granted(), granted);
        QCOMPARE(samples.sampled(), !granted.isEmpty());
        QVERIFY(RedactionSamples::pixelsGranted() <= RedactionSamples::kBudgetPixels);

        // What the others give back is there for a redaction that asks again.
        others.clear();
        samples.setWanted(QSize());
        samples.setWanted(wanted);
        QCOMPARE(samples.granted(), wanted.isEmpty() ? QSize() : wanted);
        QCOMPARE(RedactionSamples::pixelsGranted(), qint64(wanted.width()) * wanted.height() * cost);
    }
};

QTEST_MAIN(RedactionSamplesTest)
#include "redaction_samples_test.moc"
