// The error scan of the real executable's output, run over a wrapper that prints one ERROR line
// as the log writes it and then becomes the executable: the scan reports the line, so the test
// must fail (its registration is WILL_FAIL, and fails unless the probe's line is what failed it).
#include "app/tests/RunningQuillora.h"

#include <QSettings>
#include <QTest>

class ErrorScanTest : public QObject
{
    Q_OBJECT

private slots:
    void anErrorLineFailsTheTest()
    {
        QSettings settings(QStringLiteral("bramblecove"), QStringLiteral("quillora"));
        settings.setValue(QStringLiteral("legal/accepted"), true);
        settings.setValue(QStringLiteral("onboarding/dontShowAgain"), true);
        settings.sync();
        RunningQuillora app;
        QTRY_VERIFY2_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), qPrintable(app.log), 30000);
        QVERIFY2(app.logged(QStringLiteral("[Probe]")), qPrintable(app.log));
    }
};

QTEST_MAIN(ErrorScanTest)
#include "error_scan_test.moc"
