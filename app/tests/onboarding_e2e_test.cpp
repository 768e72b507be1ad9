// The walkthrough with the real executable on fresh settings, under a window manager with a
// tray host: "I agree", then every narrated section with its settings panel; a shortcut and
// the save folder changed in the panels take effect; "Start Capturing" closes and destroys the
// window and shows the first-capture prompt, which the next capture closes; "Show Onboarding"
// from the tray opens a fresh walkthrough at its first step. The maker's catalogue and
// newsletter sign-up answer from loopback. Pictures of every step, panel and the prompt are
// saved in both themes.
#include "app/tests/RunningQuillora.h"
#include "app/tests/TrayMenu.h"
#include "test-support/LoopbackHttpsServer.h"
#include "test-support/XDesktop.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace XDesktop;

namespace {

QSettings storedSettings()
{
    return QSettings(QStringLiteral("bramblecove"), QStringLiteral("quillora"));
}

QString screenshotDir()
{
    const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir;
}

// A picture of one window as the X server shows it.
void saveWindowPicture(const QString& window, const QString& name)
{
    const QImage picture = windowPicture(window);
    // The pictures are for people to look at, not something the walkthrough is judged by: one
    // that import could not take on a busy server is said and left out.
    if (picture.isNull())
        qInfo("no picture of window %s (onboarding picture %s left out)", qPrintable(window), qPrintable(name));
    else
        picture.save(screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QString windowTitle(const QString& window)
{
    return xdotoolOutput({QStringLiteral("getwindowname"), window}).trimmed();
}

} // namespace

class OnboardingEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    LoopbackHttpsServer m_web;

    QString m_window;
    QPoint m_origin;

    QPoint at(int x, int y) const { return m_origin + QPoint(x, y); }

    // The footer's main button ("Continue", "Next: …", "Start Capturing") ends 24 px from the
    // window's right edge in the 48 px footer band.
    void pressAdvance()
    {
        click(at(985, 652));
        QTest::qWait(150);
    }

    // How many presses the narration has answered: a new line, or a line typed out at once.
    static qsizetype answers(RunningQuillora& app)
    {
        app.logged({});
        return app.log.count(QStringLiteral("[Onboarding] step ")) + app.log.count(QStringLiteral(" typed out"));
    }

    // Presses the main button until the narration reports `line` of the section, typed out.
    // One press at a time, each answered before the next: presses made while the window is
    // busy (the first frames of a framing compile their shaders) would arrive in a burst and
    // run past the line.
    bool advanceTo(RunningQuillora& app, int step, int line, int of)
    {
        const QString wanted = QStringLiteral("step %1 line %2 of %3").arg(step).arg(line).arg(of);
        const QString heldOff = QStringLiteral("press held off while the framing moves");
        // Presses held off while the framing moves are made again a moment later, for as long as
        // a loaded machine takes to move it (a minute at most).
        int heldOffPresses = 0;
        for (int press = 0; press < 30 && !app.logged(wanted); ++press) {
            // A program that has ended answers no press: that is the failure to report, with its
            // log, rather than thirty presses' waits.
            if (app.process.state() == QProcess::NotRunning) {
                qInfo("the application ended (exit code %d) while the walkthrough waited for %s",
                      app.process.exitCode(), qPrintable(wanted));
                return false;
            }
            const qsizetype before = answers(app);
            const qsizetype heldBefore = app.count(heldOff);
            pressAdvance();
            // A press that goes unanswered (the closing line's last one) is only followed by
            // the next.
            static_cast<void>(
                QTest::qWaitFor([&] { return answers(app) > before || app.count(heldOff) > heldBefore; }, 30000));
            if (app.count(heldOff) > heldBefore && answers(app) == before && ++heldOffPresses < 120) {
                --press;
                QTest::qWait(350);
            }
        }
        // Once more completes the typing if it still runs; then the line stands.
        return QTest::qWaitFor([&] { return app.logged(wanted); }, 5000);
    }

private slots:
    void initTestCase();
    void walkthroughWithItsSettingsPanels_data();
    void walkthroughWithItsSettingsPanels();
};

void OnboardingEndToEnd::initTestCase()
{
    QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("web"))));
    const QString failure = m_web.start(m_root.filePath(QStringLiteral("web")));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QByteArray catalogue = R"({"products": [
        {"app": "quillora", "name": "Quillora", "url": "https://example.org/quillora"},
        {"app": "tidepool", "name": "Tidepool", "url": "https://example.org/tidepool",
         "tagline": "Notes that drift into place", "banner": {"background": "#204060", "foreground": "#ffffff"}}]})";
    m_web.answer("/store", {200, catalogue, {{"Content-Type", "application/json"}}});
    m_web.answer("/signup", {200, "{}", {{"Content-Type", "application/json"}}});
}

void OnboardingEndToEnd::walkthroughWithItsSettingsPanels_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("dark") << QStringLiteral("dark");
}

void OnboardingEndToEnd::walkthroughWithItsSettingsPanels()
{
    QFETCH(QString, theme);
    const QString firstFolder = m_root.filePath(theme + QStringLiteral("-first"));
    const QString chosenFolder = m_root.filePath(theme + QStringLiteral("-chosen"));
    QVERIFY(QDir().mkpath(chosenFolder));
    {
        QSettings settings = storedSettings();
        settings.clear();
        settings.setValue(QStringLiteral("capture/saveDirectory"), firstFolder);
        settings.setValue(QStringLiteral("appearance/themeMode"), theme);
        settings.setValue(QStringLiteral("web/storeApiUrl"), m_web.url(QStringLiteral("/store")).toString());
        settings.setValue(QStringLiteral("web/newsletterSignupUrl"), m_web.url(QStringLiteral("/signup")).toString());
    }

    // The real executable trusts the test's authority as a system would: through SSL_CERT_FILE.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SSL_CERT_FILE"), m_web.caFile());
    RunningQuillora app({}, QStringLiteral("DEBUG"), environment);
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
    m_window = waitForVisibleWindow(QStringLiteral("Before you begin"), 30000);
    QVERIFY2(!m_window.isEmpty(), qPrintable(app.log.right(3000)));
    m_origin = windowGeometry(m_window).topLeft();
    // The staged start-up: nothing loads before both windows have shown a frame; the scene
    // reaches the renderer behind the cover in batches and is revealed; then the robot greets
    // with the first uncovered frame behind it.
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("scene start-up: asset-construction-start")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("scene start-up: asset-construction-end")), 120000);
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("scene start-up: scene-presented")), 120000);
    QVERIFY2(app.logged(QStringLiteral("clip crossfade ready: ")), qPrintable(app.log.right(3000)));
    QTest::qWait(1500);
    saveWindowPicture(m_window, QStringLiteral("onboarding_%1_legal").arg(theme));

    // I agree leads the legal step's action row. The window is read again where the window
    // manager has it now, and a click a loaded machine did not answer is made again.
    m_origin = windowGeometry(m_window).topLeft();
    const auto accepted = [] { return storedSettings().value(QStringLiteral("legal/accepted")).toBool(); };
    for (int attempt = 0; attempt < 3 && !accepted(); ++attempt) {
        click(at(90, 489));
        static_cast<void>(QTest::qWaitFor(accepted, 10000));
    }
    QVERIFY2(accepted(), qPrintable(app.log.right(3000)));

    // Shortcuts: on its last line the panel offers the capture shortcuts; the screen shortcut
    // is recorded anew in its field.
    QVERIFY2(advanceTo(app, 1, 2, 2), qPrintable(app.log.right(3000)));
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("settings of step 1 shown")), 10000);
    QTest::qWait(800);
    saveWindowPicture(m_window, QStringLiteral("onboarding_%1_step1_shortcuts").arg(theme));
    // The desk monitor plays the section's machine.
    QVERIFY2(app.logged(QStringLiteral("\"shortcuts\" sequence: ")), qPrintable(app.log.right(3000)));
    // The Screen row's recorder takes the keys once its click is in: a click a loaded machine
    // has not answered yet is made again with the keys.
    const auto screenHotkeyStored = [] {
        return storedSettings().value(QStringLiteral("capture/screenHotkey")).toString() == u"Ctrl+Alt+K";
    };
    for (int attempt = 0; attempt < 4 && !screenHotkeyStored(); ++attempt) {
        click(at(174, 176));
        QTest::qWait(400);
        QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k")}), 0);
        static_cast<void>(QTest::qWaitFor(screenHotkeyStored, 10000));
    }
    QVERIFY(screenHotkeyStored());

    // Capture History: the save folder is chosen with the panel's Browse.
    pressAdvance();
    QVERIFY2(advanceTo(app, 2, 3, 3), qPrintable(app.log.right(3000)));
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("settings of step 2 shown")), 10000);
    QTest::qWait(800);
    saveWindowPicture(m_window, QStringLiteral("onboarding_%1_step2_save_directory").arg(theme));
    // Browse; a click a loaded machine did not answer (the panel still sliding in) is made again.
    QString dialog;
    for (int attempt = 0; attempt < 3 && dialog.isEmpty(); ++attempt) {
        click(at(298, 105));
        dialog = waitForVisibleWindow(QStringLiteral("Select Save Directory"), 10000);
    }
    QVERIFY2(!dialog.isEmpty(), qPrintable(app.log.right(3000)));
    QTest::qWait(800);
    saveWindowPicture(dialog, QStringLiteral("onboarding_%1_step2_folder_dialog").arg(theme));
    QCOMPARE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog}), 0);
    QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+l")}), 0);
    QTest::qWait(300);
    // Into the folder that holds the chosen one, which is its first entry and is highlighted.
    QCOMPARE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), m_root.path()}), 0);
    QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}), 0);
    QTest::qWait(800);
    saveWindowPicture(dialog, QStringLiteral("onboarding_%1_step2_folder_chosen").arg(theme));
    // The chosen folder is selected with a click (the highlight alone leaves Open disabled),
    // then the dialog's Open button at its bottom right.
    const QRect dialogFrame = windowGeometry(dialog);
    QVERIFY2(!dialogFrame.isEmpty(), qPrintable(app.log.right(3000)));
    click(dialogFrame.topLeft() + QPoint(110, 100));
    QTest::qWait(300);
    click(dialogFrame.bottomRight() - QPoint(175, 34));
    QTRY_COMPARE_WITH_TIMEOUT(storedSettings().value(QStringLiteral("capture/saveDirectory")).toString(), chosenFolder,
                              10000);

    // Screenshots and The Editor.
    pressAdvance();
    QVERIFY2(advanceTo(app, 3, 3, 3), qPrintable(app.log.right(3000)));
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("settings of step 3 shown")), 10000);
    QTest::qWait(800);
    saveWindowPicture(m_window, QStringLiteral("onboarding_%1_step3_screenshots").arg(theme));
    pressAdvance();
    QVERIFY2(advanceTo(app, 4, 6, 6), qPrintable(app.log.right(3000)));
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("settings of step 4 shown")), 10000);
    QTest::qWait(800);
    saveWindowPicture(m_window, QStringLiteral("onboarding_%1_step4_editor").arg(theme));

    // The closing step lists the other app from the catalogue (and says so in a line of its
    // own) and signs the reader up; then Start Capturing a beat after its last line.
    pressAdvance();
    QVERIFY2(advanceTo(app, 5, 3, 3), qPrintable(app.log.right(3000)));
    QTest::qWait(1200);
    m_web.clearRequests();
    click(at(160, 131)); // the e-mail field
    QTest::qWait(300);
    QCOMPARE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                      QStringLiteral("reader@example.org")}),
             0);
    QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_web.requests().isEmpty(), 10000);
    QCOMPARE(m_web.requests().first().method, QByteArray("POST"));
    QCOMPARE(m_web.requests().first().path, QByteArray("/signup"));
    QCOMPARE(m_web.requests().first().body,
             QByteArray("email=reader%40example.org&source=quillora_onboarding&newsletter-confirm="));
    QTest::qWait(800);
    saveWindowPicture(m_window, QStringLiteral("onboarding_%1_step5_closing").arg(theme));
    // The first press may only finish the line still being typed; the next one starts capturing
    // (the prompt is made when first asked for, which takes its time on a loaded machine, and a
    // busy window may leave presses unanswered).
    const QString closing = QStringLiteral("Onboarding window scheduled for destruction");
    for (int press = 0; press < 10 && !app.logged(closing); ++press) {
        pressAdvance();
        static_cast<void>(QTest::qWaitFor([&] { return app.logged(closing); }, 4000));
    }
    QVERIFY2(app.logged(closing), qPrintable(app.log.right(3000)));
    const QString prompt = waitForVisibleWindow(QStringLiteral("Take your first screenshot"), 30000);
    QVERIFY(!prompt.isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return !isViewable(m_window); }, 5000));
    // Recorded as the window closes, which it does once the prompt has been made and shown.
    QTRY_VERIFY_WITH_TIMEOUT(storedSettings().value(QStringLiteral("onboarding/dontShowAgain")).toBool(), 15000);
    QTest::qWait(500);
    saveWindowPicture(prompt, QStringLiteral("onboarding_%1_first_capture_prompt").arg(theme));

    // The recorded shortcut captures the screen into the chosen folder, and the prompt goes.
    QCOMPARE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k")}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(chosenFolder).entryList({QStringLiteral("*.quillpack")}, QDir::Files).isEmpty(),
                             30000);
    QVERIFY(QTest::qWaitFor([&] { return !isViewable(prompt); }, 10000));
    QVERIFY(!QDir(firstFolder).exists() || QDir(firstFolder).isEmpty());

    // "Show Onboarding" from the tray: a fresh window on its first step. From the menu's end:
    // Quit, Settings, Check for Updates..., Show Splash Screen, Launch at Startup, Show Onboarding.
    QString again;
    QVERIFY2(
        chooseFromTrayMenu(
            app, 6, [&] { return !(again = XDesktop::visibleWindow(QStringLiteral("Before you begin"))).isEmpty(); }),
        qPrintable(app.log.right(3000)));
    QCOMPARE(windowTitle(again), QStringLiteral("Before you begin"));
    // The log comes through a pipe and can trail the window by a moment.
    QTRY_COMPARE_WITH_TIMEOUT(app.count(QStringLiteral("Created new Onboarding window instance")), 2, 5000);
}

QTEST_MAIN(OnboardingEndToEnd)
#include "onboarding_e2e_test.moc"
