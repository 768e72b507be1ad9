#include <QPromise>
#include <QtTest>

#include <memory>

#include "capture/StreamTeardown.h"

// The wait of a new capture for the stream stops of retired frame threads: at once when none
// runs, after the stop that runs, after a stop queued while it waited, after a cancelled stop,
// for every waiter of one stop, and never once its context is gone.
class StreamTeardownTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { StreamTeardown::setLast(QFuture<void>()); }

    void runsAtOnceWithoutARunningStop()
    {
        QObject context;
        int runs = 0;
        StreamTeardown::whenSettled(&context, [&runs] { ++runs; });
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
        StreamTeardown::setLast(first.future());
        QObject context;
        int runs = 0;
        StreamTeardown::whenSettled(&context, [&runs] { ++runs; });
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);

        QPromise<void> second;
        second.start();
        StreamTeardown::setLast(second.future());
        if (cancelFirst)
            first.future().cancel();
        first.finish();
        QTest::qWait(20);
        QCOMPARE(runs, 0);

        second.finish();
        QTRY_COMPARE(runs, 1);
        QTest::qWait(20);
        QCOMPARE(runs, 1);
    }

    void everyWaiterRuns()
    {
        QPromise<void> stop;
        stop.start();
        StreamTeardown::setLast(stop.future());
        QObject context;
        int first = 0, second = 0;
        StreamTeardown::whenSettled(&context, [&first] { ++first; });
        StreamTeardown::whenSettled(&context, [&second] { ++second; });
        stop.finish();
        QTRY_COMPARE(first, 1);
        QTRY_COMPARE(second, 1);
    }

    void contextGoneDropsTheCallback()
    {
        QPromise<void> stop;
        stop.start();
        StreamTeardown::setLast(stop.future());
        auto context = std::make_unique<QObject>();
        int runs = 0;
        StreamTeardown::whenSettled(context.get(), [&runs] { ++runs; });
        context.reset();
        stop.finish();
        QTest::qWait(20);
        QCOMPARE(runs, 0);
    }
};

QTEST_MAIN(StreamTeardownTest)
#include "stream_teardown_test.moc"
