// The error scan of the real executable's output, run with a probe in front of the executable
// that prints one message of a kind the scan must report (app/tests/error_scan_probe.cpp) and
// then becomes the executable: a test that does not declare the message fails (the
// registrations of anUndeclaredMessageFailsTheTest are WILL_FAIL, and fail unless the probe's
// message is what failed them), and one that declares it passes.
#include "app/tests/RunningQuillora.h"

#include <QSettings>
#include <QTest>

class ErrorScanTest : public QObject
{
    Q_OBJECT

    static void skipFirstStart()
    {
        QSettings settings(QStringLiteral("bramblecove"), QStringLiteral("quillora"));
        settings.setValue(QStringLiteral("legal/accepted"), true);
        settings.setValue(QStringLiteral("onboarding/dontShowAgain"), true);
        settings.sync();
    }

private slots:
    void anUndeclaredMessageFailsTheTest()
    {
        skipFirstStart();
        RunningQuillora app;
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), qPrintable(app.log), 60000);
    }

    void aDeclaredMessagePasses()
    {
        skipFirstStart();
        RunningQuillora app;
        app.expectOutput(QStringLiteral("\\[Probe\\] a fault the error scan must report$"));
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), qPrintable(app.log), 60000);
        QVERIFY2(app.logged(QStringLiteral("[Probe]")), qPrintable(app.log));
    }
};

QTEST_MAIN(ErrorScanTest)
#include "error_scan_test.moc"
