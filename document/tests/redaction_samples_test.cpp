// The samples redactions take of the capture come from one budget for all of them: whole while
// they fit, else an even share of it for every redaction that asks more, never none, so that a
// redaction past the budget is drawn at a lower resolution; what a redaction gives back goes to
// the others.
#include "document/TextureBudget.h"

#include <QTest>

#include <memory>
#include <vector>

class RedactionSamplesTest : public QObject
{
    Q_OBJECT

private slots:
    void sharedWithinOneBudget_data()
    {
        QTest::addColumn<QList<QSize>>("others"); // asked by other redactions
        QTest::addColumn<int>("othersCost");
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<int>("cost");
        QTest::addColumn<QSize>("granted");
        QTest::addColumn<QSize>("alone"); // once the others have gone
        const QSize blurOf8K(7680, 4320);
        QTest::newRow("alone: whole") << QList<QSize>{} << 1 << QSize(2000, 1000) << 1 << QSize(2000, 1000)
                                      << QSize(2000, 1000);
        QTest::newRow("all fit: whole") << QList<QSize>{{4096, 4096}, {3000, 3000}} << 1 << QSize(2000, 1000) << 1
                                        << QSize(2000, 1000) << QSize(2000, 1000);
        // The larger asks share what the smaller one leaves.
        QTest::newRow("small beside large ones: whole")
            << QList<QSize>{{6000, 6000}, {6000, 6000}} << 1 << QSize(1000, 1000) << 3 << QSize(1000, 1000)
            << QSize(1000, 1000);
        QTest::newRow("one of eight alike: as much as each other")
            << QList<QSize>(7, QSize(4000, 3000)) << 1 << QSize(4000, 3000) << 1 << QSize(2000, 1500)
            << QSize(4000, 3000);
        // Each blur of a 7680 x 4320 capture holds three textures of its samples.
        QTest::newRow("a blur of an 8K capture beside another")
            << QList<QSize>{blurOf8K} << 3 << blurOf8K << 3 << QSize(2715, 1527) << QSize(3840, 2160);
        QTest::newRow("nothing wanted: none")
            << QList<QSize>{{6000, 6000}} << 1 << QSize(0, 0) << 1 << QSize() << QSize();
    }

    void sharedWithinOneBudget()
    {
        QFETCH(QList<QSize>, others);
        QFETCH(int, othersCost);
        QFETCH(QSize, wanted);
        QFETCH(int, cost);
        QFETCH(QSize, granted);
        QFETCH(QSize, alone);
        QCOMPARE(RedactionSamples::pixelsGranted(), 0);
        std::vector<std::unique_ptr<RedactionSamples>> held;
        for (const QSize& size : std::as_const(others)) {
            held.push_back(std::make_unique<RedactionSamples>());
            held.back()->setCost(othersCost);
            held.back()->setWanted(size);
        }

        RedactionSamples samples;
        samples.setCost(cost);
        samples.setWanted(wanted);
        QCOMPARE(samples.granted(), granted);
        QCOMPARE(samples.sampled(), !granted.isEmpty());
        QVERIFY(RedactionSamples::pixelsGranted() <= RedactionSamples::kBudgetPixels);
        // Every redaction that asks has samples, the shape kept.
        for (const auto& other : held) {
            QVERIFY(other->sampled());
            QVERIFY(std::abs(double(other->granted().width()) / other->granted().height()
                             - double(other->wanted().width()) / other->wanted().height())
                    < 0.01);
        }

        // What the others give back comes to the redaction that stays.
        held.clear();
        QTRY_COMPARE(samples.granted(), alone);
        QCOMPARE(RedactionSamples::pixelsGranted() > 0, !alone.isEmpty());
        QVERIFY(RedactionSamples::pixelsGranted() <= RedactionSamples::kBudgetPixels);
    }

    // A thousand redactions of one size are all drawn alike, none of them without samples, and
    // their samples stay within the budget.
    void aThousandAlikeShareAlike()
    {
        std::vector<std::unique_ptr<RedactionSamples>> all;
        for (int i = 0; i < 1000; ++i) {
            all.push_back(std::make_unique<RedactionSamples>());
            all.back()->setCost(3);
            all.back()->setWanted(QSize(1920, 1080));
        }
        for (const auto& samples : all)
            QCOMPARE(samples->granted(), all.front()->granted());
        QVERIFY(all.front()->sampled());
        QVERIFY(all.front()->scale() < 1);
        QVERIFY(RedactionSamples::pixelsGranted() <= RedactionSamples::kBudgetPixels);
        all.clear();
        QCOMPARE(RedactionSamples::pixelsGranted(), 0);
    }
};

QTEST_MAIN(RedactionSamplesTest)
#include "redaction_samples_test.moc"
