// The frame thread on a real display: the rolling buffer fills, keeps to its time window and
// count cap, deletes evicted files, records the input state, stops within its deadlines, and
// refuses previews of a stale generation.

#include "capture/CaptureThread.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"
#include "platform/linux/LinuxCaptureEngine.h"

#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Every test builds its own CaptureThread, but all share one platform object and so one capture
// engine. A test that changes the engine, such as its clock, has to put it back before the next
// one runs.
class CaptureThreadTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_platform = new CrossPlatformManager(this);
        QVERIFY(m_platform->capture()->getCaptureEngine());
    }

    void rollingBufferKeepsItsWindowAndDeletesEvictedFiles()
    {
        // Declared before the thread, so the thread is destroyed first and the folder is removed
        // only after it.
        QTemporaryDir scratch;
        const QString folder = scratch.filePath(QStringLiteral("frames"));
        QCursor::setPos(123, 456);
        // The window system may apply the move late. Recording must not start before it shows,
        // because every buffered frame is compared with this position below.
        QTRY_COMPARE(QCursor::pos(), QPoint(123, 456));

        CaptureThread thread(m_platform, nullptr);
        thread.setFramesPath(folder);
        thread.setWindowDuration(300);
        QSignalSpy first(&thread, &CaptureThread::firstFrameReady);
        QSignalSpy thumbnails(&thread, &CaptureThread::frameThumbnailReady);
        QSignalSpy errors(&thread, &CaptureThread::captureError);
        thread.setThumbnailsWanted(true);
        thread.startCapturing(30, 0, false, true);
        QVERIFY(thread.isCapturing());
        // Never more frames hold their full-size pixels than the storage's bound.
        int mostHoldingPixels = 0;
        QDeadlineTimer deadline(30000); // a loaded machine runs the encoder slowly
        while (thumbnails.count() < 20 && !deadline.hasExpired()) {
            // The count falls again as files are written, so the highest value seen is kept, not
            // the last one.
            mostHoldingPixels = qMax(mostHoldingPixels, thread.framesHoldingPixels());
            QTest::qWait(1);
        }
        QVERIFY(thumbnails.count() >= 20);
        // Longer than the 300 ms window, so frames taken before this wait are too old to be kept
        // when the thread stops.
        QTest::qWait(400);
        thread.stopCapturing(false);
        QVERIFY2(mostHoldingPixels <= CaptureStorage::pixelHoldLimit(), qPrintable(QString::number(mostHoldingPixels)));
        QVERIFY(!thread.isRunning());
        QVERIFY(!thread.isCapturing());
        QCOMPARE(first.count(), 1);
        QCOMPARE(errors.count(), 0);
        QVERIFY(thread.currentFps() >= 1 && thread.currentFps() <= 60);

        // This call takes the frames out of the thread, and a second call at the end has to return
        // nothing. All checks below therefore use this one list.
        const QList<FrameData> frames = thread.getFrameBuffer();
        QVERIFY(!frames.isEmpty());
        // 60 frames a second is the highest rate, which gives 300 * 60 / 1000 = 18 frames in the
        // window, plus 5 spare: at most 23.
        QVERIFY(frames.size() <= 300 * 60 / 1000 + 5);
        QVERIFY(frames.last().timestamp - frames.first().timestamp <= 300);
        QVERIFY(frames.first().diskIndex > 0); // older frames were evicted
        for (int i = 1; i < frames.size(); ++i)
            QVERIFY(frames[i].diskIndex > frames[i - 1].diskIndex);
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        for (const FrameData& frame : frames) {
            QCOMPARE(QSize(frame.width, frame.height), screen);
            QCOMPARE(frame.inputEvent.mouseX, 123);
            QCOMPARE(frame.inputEvent.mouseY, 456);
            QCOMPARE(frame.inputEvent.buttons, 0);
        }
        const QImage thumbnail = thumbnails.last().at(0).value<QImage>();
        QCOMPARE(thumbnail.size(), QSize(256, 144));

        // Files may still be being written after the stop. Without this wait the listing could
        // miss some, and frames could still hold their pixels.
        thread.waitForPendingWrites();
        QCOMPARE(thread.framesHoldingPixels(), 0);
        QDir dir(folder);
        QStringList expected;
        for (const FrameData& frame : frames)
            expected << QStringLiteral("%1.webp").arg(frame.diskIndex);
        QStringList files = dir.entryList(QDir::Files, QDir::Name);
        // The directory is listed in text order, not by number: 10.webp comes before 9.webp.
        // Sorting the expected names as text too makes the lists comparable, and an evicted file
        // left behind would show up as an extra name.
        std::sort(expected.begin(), expected.end());
        QCOMPARE(files, expected);
        // The masked bits must all be clear: a folder with mode 0700 passes, one with 0755 does
        // not.
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                 QFileDevice::Permissions());
        QVERIFY(thread.getFrameBuffer().isEmpty());
    }

    void framesAreScaledToThumbnailsOnlyWhileWanted()
    {
        QTemporaryDir scratch;
        CaptureThread thread(m_platform, nullptr);
        thread.setFramesPath(scratch.filePath(QStringLiteral("frames")));
        thread.setWindowDuration(5000);
        QSignalSpy thumbnails(&thread, &CaptureThread::frameThumbnailReady);
        // Frames taken out of the buffer as they come: the count only grows.
        int grabbed = 0;
        // Each call empties the buffer, so the sizes are added up: calls that yield 1, 0 and 2
        // frames make 3. QTRY_VERIFY can evaluate its condition again after it has held, which is
        // harmless only because the total never falls.
        const auto grabbedAtLeast = [&](int count) {
            grabbed += int(thread.getFrameBuffer().size());
            return grabbed >= count;
        };
        thread.startCapturing(30, 0, false, true);
        QTRY_VERIFY(grabbedAtLeast(2));
        // Two frames have been recorded by now, so a count of zero means thumbnails were left out,
        // not that the loop had yet to start.
        QCOMPARE(thumbnails.count(), 0);
        thread.setThumbnailsWanted(true);
        QTRY_VERIFY(thumbnails.count() > 0);
        thread.setThumbnailsWanted(false);
        const int whenUnwanted = int(thumbnails.count());
        const int before = grabbed;
        QTRY_VERIFY(grabbedAtLeast(before + 3));
        QVERIFY(thumbnails.count() <= whenUnwanted + 1); // one frame may have been under way
        thread.stopCapturing(false);
        thread.waitForPendingWrites();
    }

    void stopWakesAPausedLoopAndBoundedStopEndsTheStream()
    {
        CaptureThread thread(m_platform, nullptr);
        QSignalSpy thumbnails(&thread, &CaptureThread::frameThumbnailReady);
        QSignalSpy finished(&thread, &CaptureThread::framesCaptured);
        thread.setThumbnailsWanted(true);
        thread.startCapturing(100, 0, true, true);
        // The 100 asked for is cut to the upper limit of 60.
        QCOMPARE(thread.currentFps(), 60);
        QTRY_VERIFY(thumbnails.count() > 0);
        thread.pauseCapturing();
        // Lets a frame already under way finish before the count is taken as the baseline.
        QTest::qWait(100);
        const int whilePaused = int(thumbnails.count());
        QTest::qWait(200);
        QCOMPARE(thumbnails.count(), whilePaused); // nothing is grabbed while paused
        thread.stopCapturing(true);
        QVERIFY(!thread.isRunning());
        QTRY_COMPARE(finished.count(), 1);
        // The cast is not checked at run time; it holds only while the platform supplies the Linux
        // engine.
        auto* engine = static_cast<LinuxCaptureEngine*>(m_platform->capture()->getCaptureEngine());
        QVERIFY(!engine->isStreamRunning());

        CaptureThread idle(m_platform, nullptr);
        const quint64 generation = idle.previewGeneration();
        idle.stopCapturing(true); // never started: only the generation moves
        QCOMPARE(idle.previewGeneration(), generation + 1);
    }

    void previewOfAStaleGenerationIsRefused()
    {
        auto* engine = static_cast<LinuxCaptureEngine*>(m_platform->capture()->getCaptureEngine());
        qint64 clock = 0;
        // Each reading is 1000 ms after the last (1000, 2000, 3000), so frames look at least a
        // second apart however fast the test runs. The lambda refers to a local variable, so the
        // engine must not keep it beyond this test.
        engine->setClock([&clock] { return clock += 1000; });
        CaptureThread thread(m_platform, nullptr);
        QList<QSize> previews;
        // With this as context, a preview emitted on another thread is queued to the test's
        // thread, so the list needs no lock.
        connect(&thread, &CaptureThread::previewFrameReady, this,
                [&](const QImage& image) { previews.append(image.size()); });
        thread.startCapturing(30, 0, true, false); // preview only
        QTRY_VERIFY(!previews.isEmpty());          // the real stream's previews arrive
        QCOMPARE(previews.first(), QGuiApplication::primaryScreen()->geometry().size() / 4);

        // Previews are a quarter of the source size, so this image arrives as 10 x 10, which tells
        // it apart from those of the real screen.
        const QImage marker(40, 40, QImage::Format_ARGB32_Premultiplied);
        engine->processSampleBuffer(marker, engine->streamGeneration());
        // No event loop may run between the injected frame and this call, or the preview would be
        // delivered while still current.
        thread.pauseCapturing(); // before the posted preview runs
        previews.clear();
        QTest::qWait(100);
        QVERIFY(!previews.contains(QSize(10, 10)));

        thread.resumeCapturing();
        // The same image must get through after resuming, which shows that the pause caused the
        // refusal and not the image or its route.
        engine->processSampleBuffer(marker, engine->streamGeneration());
        QTRY_VERIFY(previews.contains(QSize(10, 10)));
        thread.stopCapturing(true);
        // Replaces the lambda that refers to the local clock before that variable goes out of
        // scope.
        engine->setClock([] { return QDateTime::currentMSecsSinceEpoch(); });
    }

    void withoutAPlatformEveryFrameFails()
    {
        CaptureThread thread(nullptr, nullptr);
        QSignalSpy errors(&thread, &CaptureThread::captureError);
        // Has to be registered before the start; the test also fails if the message never comes.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("No platform manager available"));
        thread.startCapturing(5, 0, false, true);
        QTRY_VERIFY(errors.count() >= 1);
        thread.stopCapturing(false);
        QCOMPARE(errors.first().at(0).toString(), QStringLiteral("Failed to capture frame"));
        QVERIFY(thread.getFrameBuffer().isEmpty());
    }

private:
    CrossPlatformManager* m_platform = nullptr;
};

// Starts a GUI application, which the cursor and screen calls need.
QTEST_MAIN(CaptureThreadTest)
#include "capture_thread_test.moc"
