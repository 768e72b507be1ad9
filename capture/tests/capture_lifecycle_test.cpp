// Phases and generations of a capture: stale generations and disallowed moves are refused,
// cancellation and the Space policy behave as the overlay and the scrolling session rely on.

#include "capture/CaptureLifecycle.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using Phase = CaptureLifecycle::Phase;

// Drives a CaptureLifecycle directly, with plain QObjects standing as owners of a capture. begin()
// hands out a generation number, and transition() and accepts() take that number back, so a late
// call for an earlier capture is refused. The tests follow the phase, the generation and the
// signals through starting, moving, completing, cancelling, losing the owner and changing the
// Space. Spies are mostly attached after begin(), so that they count only what the step under test
// emits.
class CaptureLifecycleTest : public QObject
{
    Q_OBJECT

private slots:
    void beginWithoutOwnerStaysIdle()
    {
        CaptureLifecycle lifecycle;
        QSignalSpy changed(&lifecycle, &CaptureLifecycle::changed);
        // A start without an owner still uses up a generation, the first being 1, and still emits
        // changed() once, although the phase stays Idle.
        QCOMPARE(lifecycle.begin(nullptr), 1ull);
        QCOMPARE(lifecycle.phase(), CaptureLifecycle::Idle);
        QVERIFY(!lifecycle.isActive());
        QCOMPARE(changed.count(), 1);
    }

    void beginOverActiveCaptureCancelsItFirst()
    {
        CaptureLifecycle lifecycle;
        QObject first;
        QObject second;
        const qulonglong g1 = lifecycle.begin(&first);
        QList<QString> order;
        connect(&lifecycle, &CaptureLifecycle::changed, this, [&] { order << QStringLiteral("changed"); });
        QSignalSpy cancelled(&lifecycle, &CaptureLifecycle::cancellationRequested);
        connect(&lifecycle, &CaptureLifecycle::cancellationRequested, this, [&] { order << QStringLiteral("cancel"); });
        const qulonglong g2 = lifecycle.begin(&second);
        // Cancelling the running capture takes one generation and starting the new one takes
        // another, for example 1, then 2, then 3. Work that still carries the first number is
        // therefore refused from the cancellation on.
        QCOMPARE(g2, g1 + 2);
        // The old capture has already changed phase when its cancellation is announced, and both
        // come before the new capture's own change. The first begin() is not in the list because
        // the connections were made after it.
        QCOMPARE(order, (QList<QString>{"changed", "cancel", "changed"}));
        // The signal carries the owner of the cancelled capture, not the new one, so a receiver
        // can tell whether it is the one to stop.
        QCOMPARE(cancelled.at(0).at(0).value<QObject*>(), &first);
        QVERIFY(!lifecycle.accepts(g1));
        QVERIFY(lifecycle.accepts(g2));
    }

    void transitions_data()
    {
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("allowed");
        // The path is walked from Choosing, where begin() leaves a capture, so an empty path tests
        // a move out of Choosing itself.
        QTest::newRow("choosing to scrolling") << QList<int>{} << int(CaptureLifecycle::Scrolling) << false;
        QTest::newRow("dragging to scrolling")
            << QList<int>{CaptureLifecycle::Dragging} << int(CaptureLifecycle::Scrolling) << true;
        // Moving to the phase already held is allowed here and emits changed() like another move.
        QTest::newRow("choosing to choosing") << QList<int>{} << int(CaptureLifecycle::Choosing) << true;
        QTest::newRow("countdown to dragging")
            << QList<int>{CaptureLifecycle::Countdown} << int(CaptureLifecycle::Dragging) << false;
        QTest::newRow("countdown to committing")
            << QList<int>{CaptureLifecycle::Countdown} << int(CaptureLifecycle::Committing) << true;
        QTest::newRow("committing to choosing")
            << QList<int>{CaptureLifecycle::Committing} << int(CaptureLifecycle::Choosing) << false;
        // The end phases and Idle are refused as targets of transition(). Completed is reached
        // through complete() and Canceled through cancel(), as the tests below show.
        QTest::newRow("to completed") << QList<int>{} << int(CaptureLifecycle::Completed) << false;
        QTest::newRow("to canceled") << QList<int>{CaptureLifecycle::Dragging} << int(CaptureLifecycle::Canceled)
                                     << false;
        QTest::newRow("to idle") << QList<int>{} << int(CaptureLifecycle::Idle) << false;
    }

    void transitions()
    {
        QFETCH(QList<int>, path);
        QFETCH(int, target);
        QFETCH(bool, allowed);
        CaptureLifecycle lifecycle;
        QObject owner;
        const qulonglong g = lifecycle.begin(&owner);
        for (int step : path)
            QVERIFY(lifecycle.transition(g, Phase(step)));
        const Phase before = lifecycle.phase();
        QSignalSpy changed(&lifecycle, &CaptureLifecycle::changed);
        QCOMPARE(lifecycle.transition(g, Phase(target)), allowed);
        // A refused move must be silent as well as without effect: no signal, and the phase as it
        // was before.
        QCOMPARE(changed.count(), allowed ? 1 : 0);
        QCOMPARE(lifecycle.phase(), allowed ? Phase(target) : before);
        QVERIFY(!lifecycle.transition(g + 1, CaptureLifecycle::Choosing)); // stale or future generation
    }

    void cancelOnlyActsWhileActive()
    {
        CaptureLifecycle lifecycle;
        QSignalSpy changed(&lifecycle, &CaptureLifecycle::changed);
        lifecycle.cancel();
        QCOMPARE(changed.count(), 0);
        QObject owner;
        const qulonglong g = lifecycle.begin(&owner);
        // Only the owner can complete its capture; a call from another object returns false and
        // leaves the phase at Choosing.
        QVERIFY(!lifecycle.complete(this));
        QCOMPARE(lifecycle.phase(), CaptureLifecycle::Choosing);
        QVERIFY(lifecycle.complete(&owner));
        QCOMPARE(lifecycle.phase(), CaptureLifecycle::Completed);
        changed.clear();
        // A completed capture is no longer active, so cancelling it emits nothing and does not use
        // up a generation.
        lifecycle.cancel();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(lifecycle.generation(), g);
    }

    void destroyedOwnerEndsTheCaptureSilently()
    {
        CaptureLifecycle lifecycle;
        auto owner = std::make_unique<QObject>();
        const qulonglong g = lifecycle.begin(owner.get());
        QSignalSpy changed(&lifecycle, &CaptureLifecycle::changed);
        owner.reset();
        QVERIFY(!lifecycle.isActive());
        QVERIFY(!lifecycle.accepts(g));
        // An expected message that never arrives fails the test, so this line also checks that the
        // Space change was really handled, with "ignore" as its outcome.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("space-changed action=ignore"));
        lifecycle.activeSpaceChanged();
        QCOMPARE(changed.count(), 0);
    }

    void spaceChangePolicy_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("action");
        QTest::newRow("choosing") << int(CaptureLifecycle::Choosing) << "refresh";
        QTest::newRow("dragging") << int(CaptureLifecycle::Dragging) << "cancel";
        QTest::newRow("countdown") << int(CaptureLifecycle::Countdown) << "continue";
        QTest::newRow("committing") << int(CaptureLifecycle::Committing) << "continue";
        QTest::newRow("scrolling") << int(CaptureLifecycle::Scrolling) << "cancel";
    }

    void spaceChangePolicy()
    {
        QFETCH(int, phase);
        QFETCH(QString, action);
        CaptureLifecycle lifecycle;
        QObject owner;
        const qulonglong g = lifecycle.begin(&owner);
        // Scrolling can't be entered from Choosing directly, so the capture goes through Dragging
        // first.
        if (phase == CaptureLifecycle::Scrolling)
            QVERIFY(lifecycle.transition(g, CaptureLifecycle::Dragging));
        if (phase != CaptureLifecycle::Choosing)
            QVERIFY(lifecycle.transition(g, Phase(phase)));
        QSignalSpy refresh(&lifecycle, &CaptureLifecycle::refreshRequested);
        QSignalSpy cancelled(&lifecycle, &CaptureLifecycle::cancellationRequested);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("space-changed action=%1 ").arg(action)));
        lifecycle.activeSpaceChanged();
        if (action == QLatin1String("refresh")) {
            QCOMPARE(refresh.count(), 1);
            // A refresh stays in Choosing but moves to a new generation, which the signal carries.
            // Grabs begun for the old Space still hold the old number and are refused.
            QCOMPARE(refresh.at(0).at(0).toULongLong(), g + 1);
            QCOMPARE(lifecycle.phase(), CaptureLifecycle::Choosing);
            QVERIFY(!lifecycle.accepts(g));
            QVERIFY(lifecycle.accepts(g + 1));
        } else if (action == QLatin1String("cancel")) {
            QCOMPARE(cancelled.count(), 1);
            QCOMPARE(lifecycle.phase(), CaptureLifecycle::Canceled);
        } else {
            // During a countdown or a commit the capture goes on untouched, so the number its
            // pending work holds must stay valid.
            QCOMPARE(lifecycle.generation(), g);
            QCOMPARE(lifecycle.phase(), Phase(phase));
        }
    }

    void abandonedCaptureIsRecovered()
    {
        CaptureLifecycle lifecycle;
        QObject owner;
        lifecycle.begin(&owner);
        // Either flag alone is enough to keep the capture alive; it counts as abandoned only when
        // both are false.
        QVERIFY(!lifecycle.cancelIfAbandoned(true, false));
        QVERIFY(!lifecycle.cancelIfAbandoned(false, true));
        QVERIFY(lifecycle.isActive());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Recovering abandoned capture phase=Choosing generation=1"));
        QVERIFY(lifecycle.cancelIfAbandoned(false, false));
        QCOMPARE(lifecycle.phase(), CaptureLifecycle::Canceled);
    }
};

QTEST_GUILESS_MAIN(CaptureLifecycleTest)
#include "capture_lifecycle_test.moc"
