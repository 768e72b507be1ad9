// Without an X server (a Wayland session without X11, or no display at all) every capture fails
// through the engine's own error path, and nothing blocks.

#include "platform/linux/LinuxCaptureEngine.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

// Takes one LinuxCaptureEngine through its image captures, window lookups, stream calls and
// permission probe with DISPLAY empty, expecting null images and empty lookups. Two signal spies
// cover what return values cannot show: the captures must report errors, and the probe must not
// announce a restored permission.
class CaptureEngineWithoutXTest : public QObject
{
    Q_OBJECT

private slots:
    void capturesReportThePermissionError()
    {
        // The test also fails if this warning never comes, so the line demands it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Screen capture unavailable: No X11 display"));
        const QuilloraTest::AllowedWarnings refusals{
            "\\[LinuxCaptureEngine\\] (Failed to get shareable content: No X11 display|prepareForScreen failed)"};
        // The caller's environment must ensure this, as nothing here clears DISPLAY.
        QVERIFY(qgetenv("DISPLAY").isEmpty());
        LinuxCaptureEngine engine;
        QSignalSpy errors(&engine, &PlatformCaptureEngine::captureError);
        QVERIFY(engine.captureScreen(0).isNull());
        QVERIFY(engine.captureWindow(42).isNull());
        QVERIFY(engine.captureArea(QRect(0, 0, 10, 10), false, nullptr).isNull());
        QVERIFY(engine.captureDesktop(0).isNull());
        // Four captures, one error each, counted before the later calls could add any.
        QCOMPARE(errors.count(), 4);
        for (const QList<QVariant>& error : errors)
            QCOMPARE(error.at(0).toString(), QStringLiteral("Screen recording permission required"));
        QVERIFY(engine.listWindows().isEmpty());
        QCOMPARE(engine.getWindowAtPoint(QPoint(1, 1)).windowId, 0);
        engine.switchToScreen(0);
        QVERIFY(!engine.isStreamRunning());
        QVERIFY(engine.captureFrameImage().isNull());

        QSignalSpy restored(&engine, &PlatformCaptureEngine::screenRecordingPermissionRestored);
        engine.probeScreenRecordingPermission();
        // Keeps the event loop running, so a signal sent late would still be counted.
        QTest::qWait(200);
        QCOMPARE(restored.count(), 0); // still no server
    }
};

QTEST_MAIN(CaptureEngineWithoutXTest)
#include "capture_engine_without_x_test.moc"
