// The permission probe answers from an X connection, before any application object exists.
#include "platform/linux/PermissionProbe.h"

#include <QTest>

// Calls the probe once per table row inside the test's own process, steering it through the
// DISPLAY variable, and expects 0 for a known name with a display, 1 for one without, and 2 for
// another name.
class PermissionProbeTest : public QObject
{
    Q_OBJECT

private slots:
    void answersWithTheExitCodes_data();
    void answersWithTheExitCodes();
};

void PermissionProbeTest::answersWithTheExitCodes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("displayReachable");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("screen-recording, display") << QByteArray("screen-recording") << true << 0;
    QTest::newRow("accessibility, display") << QByteArray("accessibility") << true << 0;
    QTest::newRow("screen-recording, no display") << QByteArray("screen-recording") << false << 1;
    QTest::newRow("accessibility, no display") << QByteArray("accessibility") << false << 1;
    QTest::newRow("other name") << QByteArray("camera") << true << 2;
    // An unknown name gives 2 rather than 1 even when no server can be reached.
    QTest::newRow("other name, no display") << QByteArray("microphone") << false << 2;
    QTest::newRow("case differs") << QByteArray("Accessibility") << true << 2;
    QTest::newRow("empty") << QByteArray("") << true << 2;
}

void PermissionProbeTest::answersWithTheExitCodes()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, displayReachable);
    QFETCH(int, exitCode);

    const QByteArray display = qgetenv("DISPLAY");
    // The rows with a display need a real server to start from.
    QVERIFY(!display.isEmpty());
    if (!displayReachable)
        qputenv("DISPLAY", ":4093"); // no server there
    const int answer = linuxCheckPermissionInThisProcess(name.constData());
    // Put back before the comparison, because a failing QCOMPARE returns at once and would leave
    // later rows without their display.
    qputenv("DISPLAY", display);
    QCOMPARE(answer, exitCode);
}

QTEST_APPLESS_MAIN(PermissionProbeTest)
#include "permissionprobe_test.moc"
