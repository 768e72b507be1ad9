// The real executable as an untrusted X client (the display under access control, Quillora
// given an untrusted cookie as a remote session's forwarding gives one): the display refuses it
// the screen and global shortcuts, which the permission probe answers, so after the splash the
// permissions window opens and says so; its how-to animation plays and pauses from a click, and the timeline's scrub
// bar seeks it. Pictures of the player at three positions go under screenshots/.
#include "app/tests/RunningQuillora.h"
#include "test-support/XDesktop.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The player's square in the window's fixed 960 x 530 layout: the right column, below the
// 30-pixel title strip, 20 pixels in from the right edge.
const QRect kPlayer(460, 30, 480, 480);
// The scrub bar's track, centred in the controls along the player's bottom edge.
constexpr int kScrubLeft = 560;
constexpr int kScrubWidth = 300;
constexpr int kScrubY = 481;

QImage playerPicture(const QString& window)
{
    return XDesktop::windowPicture(window).convertToFormat(QImage::Format_RGB32).copy(kPlayer);
}

// The mean difference of two pictures' channels, 0 to 255.
double meanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 255.0;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            sum += qAbs(qRed(pa[x]) - qRed(pb[x])) + qAbs(qGreen(pa[x]) - qGreen(pb[x]))
                   + qAbs(qBlue(pa[x]) - qBlue(pb[x]));
    }
    return sum / (3.0 * a.width() * a.height());
}

void saveScreenshot(const QImage& image, const QString& name)
{
    const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

class UntrustedClientEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_saves;

    static QProcessEnvironment untrustedEnvironment()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XAUTHORITY"), qEnvironmentVariable("QUILLORA_TEST_UNTRUSTED_XAUTHORITY"));
        return environment;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariableIsSet("QUILLORA_TEST_UNTRUSTED_XAUTHORITY"),
                 "run through the test launcher with --untrusted");
    }

    // The permission probe of a fresh process answers for the display it is given.
    void probeAnswersForTheClientsTrust_data()
    {
        QTest::addColumn<QString>("permission");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("screen recording, trusted") << QStringLiteral("screen-recording") << true << 0;
        QTest::newRow("accessibility, trusted") << QStringLiteral("accessibility") << true << 0;
        QTest::newRow("screen recording, untrusted") << QStringLiteral("screen-recording") << false << 1;
        QTest::newRow("accessibility, untrusted") << QStringLiteral("accessibility") << false << 1;
    }
    void probeAnswersForTheClientsTrust()
    {
        QFETCH(QString, permission);
        QFETCH(bool, trusted);
        QFETCH(int, exitCode);
        QProcess probe;
        probe.setProcessEnvironment(trusted ? QProcessEnvironment::systemEnvironment() : untrustedEnvironment());
        probe.start(RunningQuillora::binary(), {QStringLiteral("--check-permission"), permission});
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitCode(), exitCode);
    }

    void permissionsWindowExplainsAndPlays()
    {
        {
            QSettings settings(QStringLiteral("bramblecove"), QStringLiteral("quillora"));
            settings.setValue(QStringLiteral("legal/accepted"), true);
            settings.setValue(QStringLiteral("onboarding/dontShowAgain"), true);
            settings.setValue(QStringLiteral("capture/saveDirectory"), m_saves.path());
        }
        RunningQuillora app({}, QStringLiteral("DEBUG"), untrustedEnvironment());
        // An untrusted client may grab no keys: its hotkeys are refused.
        app.expectOutput(QStringLiteral("\\[ERROR\\] \\[LinuxHotkeyManager\\] Failed to register hotkey: "));
        app.expectOutput(QStringLiteral("\\[PlatformHotkeys\\] Hotkey conflict: "));
        app.expectOutput(QStringLiteral("\\[Main\\] (Hotkey \\[\\w+\\] FAILED to register: |Hotkey issues: )"));
        // Nor read the screen, nor use the keyboard and screen extensions the security extension
        // hides from it.
        app.expectOutput(
            QStringLiteral("\\[LinuxCaptureEngine\\] Screen capture unavailable: The X server does not let "
                           "this client read the screen$"));
        app.expectOutput(QStringLiteral("qt\\.qpa\\.xcb: XKeyboard extension not present on the X server$"));
        app.expectOutput(QStringLiteral("There is no XRandR 1\\.2 and later version available"));
        // The start-up summary that says so (checked below).
        app.expectOutput(
            QStringLiteral("\\[Main\\] (Permissions needed:|  - Screen capture \\(access to the X display\\)|"
                           "  - Key grabs \\(for global hotkeys\\)|Permission instructions: The X server treats "
                           "Quillora as an untrusted client)"));

        QTRY_VERIFY2_WITH_TIMEOUT(
            app.logged(QStringLiteral("Permissions missing, showing permissions window after splash")),
            qPrintable(app.log), 60000);
        const QString window = XDesktop::waitForVisibleWindow(QStringLiteral("^Permissions$"), 30000);
        QVERIFY2(!window.isEmpty(), qPrintable(app.log));
        QVERIFY2(app.logged(QStringLiteral("Screen recording status: 1")), qPrintable(app.log));
        QVERIFY2(app.logged(QStringLiteral("Accessibility status: 1")), qPrintable(app.log));
        // The start-up summary says what the display refused and how to grant it.
        for (const char* line : {"Permissions needed:", "  - Screen capture (access to the X display)",
                                 "  - Key grabs (for global hotkeys)", "Permission instructions: "})
            QVERIFY2(app.logged(QString::fromLatin1(line)), line);
        QVERIFY(!app.logged(QStringLiteral("All required permissions granted!")));
        const QPoint origin = XDesktop::windowGeometry(window).topLeft();
        QTest::qWait(1500); // the window's opening transition

        // A click on the player plays the how-to; a second one pauses it.
        const QImage still = playerPicture(window);
        QVERIFY(!still.isNull());
        XDesktop::click(origin + kPlayer.center());
        QTest::qWait(1500);
        const QImage playing = playerPicture(window);
        QVERIFY2(meanDifference(still, playing) > 0.5, "the animation does not play");
        // Paused once two pictures 700 ms apart agree: a loaded machine answers the click late,
        // and a click it lost (the animation still moving 10 s on) is made again.
        const auto stands = [&] {
            const QImage paused = playerPicture(window);
            QTest::qWait(700);
            return meanDifference(paused, playerPicture(window)) < 0.2;
        };
        bool paused = false;
        for (int attempt = 0; attempt < 3 && !paused; ++attempt) {
            XDesktop::click(origin + kPlayer.center());
            paused = QTest::qWaitFor(stands, 10000);
        }
        QVERIFY2(paused, "the animation does not pause");

        // The scrub bar seeks the paused animation; a loaded machine may show a seek late, so
        // each one after the first is waited for until the picture moves.
        QList<QImage> positions;
        for (const int percent : {20, 50, 80}) {
            XDesktop::click(origin + QPoint(kScrubLeft + kScrubWidth * percent / 100, kScrubY));
            if (!positions.isEmpty()) {
                const QImage before = positions.last();
                QVERIFY2(QTest::qWaitFor([&] { return meanDifference(before, playerPicture(window)) > 0.5; }, 10000),
                         qPrintable(QStringLiteral("the scrub bar does not seek to %1 %").arg(percent)));
            }
            QTest::qWait(600);
            positions.append(playerPicture(window));
            saveScreenshot(XDesktop::windowPicture(window), QStringLiteral("permissions-untrusted-%1").arg(percent));
        }
        for (int i = 0; i < positions.size(); ++i) {
            for (int j = i + 1; j < positions.size(); ++j)
                QVERIFY2(meanDifference(positions[i], positions[j]) > 0.5,
                         qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
        }

        // Closing the window ends the wait: the launch checks run and show nothing more here.
        QVERIFY2(XDesktop::closeWithWindowManager(window, 30000), qPrintable(app.log));
        QCOMPARE(app.process.state(), QProcess::Running);
    }
};

QTEST_MAIN(UntrustedClientEndToEnd)
#include "untrusted_client_e2e_test.moc"
