// One canvas's drop shadows share its shadow memory: every shadow that asks gets a share, whole
// while the asks fit, else an even one, within the memory whatever their number; a shadow already
// drawn takes a changed share only when told to (its host draws them again a few at a time), one
// not drawn follows at once.
#include "document/TextureBudget.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include <memory>
#include <vector>

class ShadowMemoryTest : public QObject
{
    Q_OBJECT

private slots:
    void everyShadowHasAShareWithinTheMemory_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("scale"); // each side of every shadow
        // Shadows of 32 MiB each in 128 MiB.
        QTest::newRow("four fit whole") << 4 << 1.0;
        QTest::newRow("five: half the pixels each") << 5 << std::sqrt(0.5);
        QTest::newRow("ten: a quarter") << 10 << 0.5;
        QTest::newRow("a thousand: one pixel in 256") << 1000 << 0.0625;
    }

    void everyShadowHasAShareWithinTheMemory()
    {
        QFETCH(int, count);
        QFETCH(double, scale);
        ShadowMemory memory;
        memory.setLimit(128.0 * 1024 * 1024);
        std::vector<std::unique_ptr<ShadowShare>> shares;
        for (int i = 0; i < count; ++i) {
            shares.push_back(std::make_unique<ShadowShare>());
            shares.back()->setMemory(&memory);
            shares.back()->setWanted(32.0 * 1024 * 1024);
        }
        for (const auto& share : shares) {
            QCOMPARE(share->texelScale(), scale);
            QVERIFY(!share->waiting());
        }
        QVERIFY(memory.granted() > 0 && memory.granted() <= memory.limit());
    }

    // Shadows known to be coming are counted before they ask: the first drawn is drawn at the
    // share the whole set settles at, and keeps it as the rest come, one after another.
    void theShadowsStillToComeAreCountedBeforeTheyAsk()
    {
        ShadowMemory memory;
        memory.setLimit(128.0 * 1024 * 1024);
        memory.setExpected(10);
        std::vector<std::unique_ptr<ShadowShare>> shares;
        std::vector<std::unique_ptr<QSignalSpy>> waits;
        for (int i = 0; i < 10; ++i) {
            memory.setExpected(memory.expected() - 1);
            shares.push_back(std::make_unique<ShadowShare>());
            shares.back()->setMemory(&memory);
            shares.back()->setWanted(32.0 * 1024 * 1024);
            QCOMPARE(shares.back()->texelScale(), 0.5);
            shares.back()->setDrawn(true);
            waits.push_back(std::make_unique<QSignalSpy>(shares.back().get(), &ShadowShare::changeWaiting));
        }
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(shares[size_t(i)]->texelScale(), 0.5);
            QCOMPARE(waits[size_t(i)]->count(), 0);
        }
        QVERIFY(memory.granted() > 0 && memory.granted() <= memory.limit());

        // Those that never came give their place back: the shares grow to what the rest take.
        memory.setExpected(0);
        shares.resize(4);
        QTRY_COMPARE(shares.front()->scale(), 1.0);
        memory.setExpected(4);
        QCOMPARE(shares.front()->scale(), std::sqrt(0.5));
    }

    // A drawn shadow's share changes as others come and go, and waits to be taken; one not drawn
    // follows at once; the memory going first leaves its shares whole.
    void aDrawnShadowTakesItsShareWhenTold()
    {
        ShadowMemory memory;
        memory.setLimit(100);
        ShadowShare drawn;
        drawn.setMemory(&memory);
        drawn.setWanted(100);
        drawn.setDrawn(true);
        QCOMPARE(drawn.texelScale(), 1.0);
        QSignalSpy waits(&drawn, &ShadowShare::changeWaiting);

        auto other = std::make_unique<ShadowShare>();
        other->setMemory(&memory);
        other->setWanted(100);
        QCOMPARE(other->texelScale(), std::sqrt(0.5));
        QCOMPARE(drawn.scale(), std::sqrt(0.5));
        QCOMPARE(drawn.texelScale(), 1.0);
        QVERIFY(drawn.waiting());
        QCOMPARE(waits.count(), 1);
        drawn.take();
        QCOMPARE(drawn.texelScale(), std::sqrt(0.5));
        QVERIFY(!drawn.waiting());

        // What the other gives back comes once the event loop is back, and waits again.
        other.reset();
        QTRY_COMPARE(drawn.scale(), 1.0);
        QCOMPARE(waits.count(), 2);
        QCOMPARE(drawn.texelScale(), std::sqrt(0.5));
        drawn.setDrawn(false);
        QCOMPARE(drawn.texelScale(), 1.0);

        auto gone = std::make_unique<ShadowMemory>();
        ShadowShare left;
        left.setMemory(gone.get());
        left.setWanted(50);
        gone.reset();
        QCOMPARE(left.memory(), nullptr);
        left.setWanted(80);
        QCOMPARE(left.texelScale(), 1.0);
    }
};

QTEST_MAIN(ShadowMemoryTest)
#include "shadow_memory_test.moc"
