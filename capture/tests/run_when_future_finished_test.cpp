#include <QPromise>
#include <QtTest>

#include <memory>

#include "capture/FutureWatch.h"
#include "capture/RunWhenFutureFinished.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"

// The wait of a new capture for the stream stop of the last retired frame thread: at once when
// none runs, after the stop that runs, after a stop queued while it waited, after a cancelled
// stop, for every waiter of one stop, and never once its context is gone.
class RunWhenFutureFinishedTest : public QObject
{
    Q_OBJECT

    // Runs the event loop until `future`'s own watchers, made before this call, have been told
    // that it finished.
    static void settleWatchersOf(const QFuture<void>& future)
    {
        QObject context;
        bool told = false;
        whenFinished(future, &context, [&told](const QFuture<void>&) { told = true; });
        QTRY_VERIFY(told);
    }

    CrossPlatformManager m_platform;

    void queueStop(const QFuture<void>& stop) { m_platform.capture()->setCaptureThreadRetirement(stop); }

private slots:
    void cleanup() { queueStop(QFuture<void>()); }

    void runsAtOnceWithoutARunningStop_data()
    {
        QTest::addColumn<bool>("withPlatform");
        QTest::newRow("no stop under way") << true;
        QTest::newRow("no platform") << false;
    }

    void runsAtOnceWithoutARunningStop()
    {
        QFETCH(bool, withPlatform);
        QObject context;
        int runs = 0;
        runWhenFutureFinished(withPlatform ? &m_platform : nullptr, &context, [&runs] { ++runs; });
        QCOMPARE(runs, 1);
    }

    void waitsForEveryStopQueuedMeanwhile_data()
    {
        QTest::addColumn<bool>("cancelFirst");
        QTest::newRow("finished") << false;
        QTest::newRow("cancelled") << true;
    }

    void waitsForEveryStopQueuedMeanwhile()
    {
        QFETCH(bool, cancelFirst);
        QPromise<void> first;
        first.start();
        queueStop(first.future());
        QObject context;
        int runs = 0;
        runWhenFutureFinished(&m_platform, &context, [&runs] { ++runs; });
        QCOMPARE(runs, 0);

        QPromise<void> second;
        second.start();
        queueStop(second.future());
        if (cancelFirst)
            first.future().cancel();
        first.finish();
        settleWatchersOf(first.future());
        QCOMPARE(runs, 0);

        second.finish();
        QTRY_COMPARE(runs, 1);
        settleWatchersOf(second.future());
        QCOMPARE(runs, 1);
    }

    void everyWaiterRuns()
    {
        QPromise<void> stop;
        stop.start();
        queueStop(stop.future());
        QObject context;
        int first = 0, second = 0;
        runWhenFutureFinished(&m_platform, &context, [&first] { ++first; });
        runWhenFutureFinished(&m_platform, &context, [&second] { ++second; });
        stop.finish();
        QTRY_COMPARE(first, 1);
        QTRY_COMPARE(second, 1);
    }

    void contextGoneDropsTheCallback()
    {
        QPromise<void> stop;
        stop.start();
        queueStop(stop.future());
        auto context = std::make_unique<QObject>();
        int runs = 0;
        runWhenFutureFinished(&m_platform, context.get(), [&runs] { ++runs; });
        context.reset();
        stop.finish();
        settleWatchersOf(stop.future());
        QCOMPARE(runs, 0);
    }
};

QTEST_MAIN(RunWhenFutureFinishedTest)
#include "run_when_future_finished_test.moc"
