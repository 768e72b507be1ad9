// The frame watch on the real X server: a frame is drawn from its beginning to its end while the
// interface thread goes on; its end is told with its number, a window grab is no frame, and a
// window hidden draws nothing more.
#include "document/FrameWatch.h"

#include <QQuickWindow>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <atomic>

namespace {

// How long a held render thread waits to be let go: only an interface thread that blocked in the
// frame, which alone can let it go, makes it wait that long.
constexpr int kHoldBoundMs = 20000;

} // namespace

class TestFrameWatch : public QObject
{
    Q_OBJECT
    QQuickWindow window;
    FrameWatch watch;
    QSemaphore letGo;
    std::atomic<bool> holdNext{false};
    std::atomic<bool> holding{false};
    std::atomic<bool> timedOut{false};

private slots:
    void initTestCase()
    {
        window.resize(200, 160);
        window.setColor(Qt::darkCyan);
        // On the render thread: the frame asked to be held waits there until the test lets it go.
        connect(&window, &QQuickWindow::beforeRendering, this, [this] {
            if (!holdNext.exchange(false))
                return;
            holding = true;
            if (!letGo.tryAcquire(1, kHoldBoundMs))
                timedOut = true;
            holding = false;
        }, Qt::DirectConnection);
        QSignalSpy windowChanged(&watch, &FrameWatch::windowChanged);
        watch.setWindow(&window);
        watch.setWindow(&window);
        QCOMPARE(windowChanged.count(), 1);
        QSignalSpy ended(&watch, &FrameWatch::frameEnded);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(ended.count() > 0 || ended.wait());
    }

    void aFrameIsDrawnFromItsBeginningToItsEnd()
    {
        QTRY_VERIFY(!watch.drawing());
        const int before = watch.framesBegun();
        QSignalSpy ended(&watch, &FrameWatch::frameEnded);
        holdNext = true;
        window.update();
        QTRY_VERIFY(holding.load());
        QVERIFY(watch.drawing());
        QCOMPARE(watch.framesBegun(), before + 1);
        // The interface thread goes on meanwhile.
        bool ran = false;
        QMetaObject::invokeMethod(this, [&ran] { ran = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(ran);
        // The end of the frame before may still be on its way; the held frame's is not.
        const auto heldFrameEnded = [&] {
            return std::any_of(ended.cbegin(), ended.cend(),
                               [&](const QList<QVariant>& end) { return end.first().toInt() == before + 1; });
        };
        QVERIFY(!heldFrameEnded());

        letGo.release();
        QTRY_VERIFY(heldFrameEnded());
        QVERIFY(!timedOut.load());
        QVERIFY(!watch.drawing());
    }

    void aGrabIsNoFrame()
    {
        QTRY_VERIFY(!watch.drawing());
        const int before = watch.framesBegun();
        QVERIFY(!window.grabWindow().isNull());
        QCOMPARE(watch.framesBegun(), before);
        QVERIFY(!watch.drawing());
    }

    void aHiddenWindowDrawsNoMore()
    {
        QSignalSpy ended(&watch, &FrameWatch::frameEnded);
        holdNext = true;
        window.update();
        QTRY_VERIFY(holding.load());
        QVERIFY(watch.drawing());
        letGo.release();
        window.hide();
        QVERIFY(!watch.drawing());
        QTRY_VERIFY(ended.count() > 0);
        QVERIFY(!timedOut.load());
    }

    // A check that failed while a frame was held lets it go, so the next check starts between frames.
    void cleanup()
    {
        if (holding.load())
            letGo.release();
        QTRY_VERIFY(!holding.load());
    }

    void cleanupTestCase()
    {
        letGo.release();
        window.hide();
    }
};

QTEST_MAIN(TestFrameWatch)
#include "frame_watch_test.moc"
