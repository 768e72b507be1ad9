// The global hotkeys on a real X display: registration outcomes, the issue summary, presses
// (sent through XTest by xdotool) and re-registration when a setting changes.
#include "app/CountdownEscapeHotkey.h"
#include "app/GlobalHotkeys.h"
#include "app/HotkeyRegistrationStatus.h"
#include "capture/CaptureLifecycle.h"
#include "core/HotkeyIds.h"
#include "core/SettingsManager.h"
#include "platform/CrossPlatformManager.h"
#include "platform/GlobalHotkey.h"
#include "platform/PlatformHotkeys.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Drives the hotkey classes in this process against the X server, with xdotool sending the key
// presses from a child process. A press reaches the test through the event loop, so expected
// effects are polled with QTRY macros, while effects that must not come get a fixed wait. Two
// tests follow the countdown's Escape through the phases of a CaptureLifecycle; two others
// register actions with GlobalHotkeys and read the result from HotkeyRegistrationStatus. Settings
// live in one SettingsManager shared by the tests, so a combination set in one is still there in
// the next.
class GlobalHotkeysTest : public QObject
{
    Q_OBJECT

    // The tests give actions to a few of the table's hotkeys only.
    const QuilloraTest::AllowedWarnings m_unhandled{"has no action handler — skipped"};

private slots:
    void statusSignalsOnlyChanges();
    void sharedCombinationIsReportedAndTheEarlierOneRuns();
    void regionHotkeyRunsItsActionAndFollowsItsSetting();
    void escapeCancelsOnlyDuringTheCountdown_data();
    void escapeCancelsOnlyDuringTheCountdown();
    void escapeIsReleasedWhenTheCountdownsDocumentGoes();
};

void GlobalHotkeysTest::escapeCancelsOnlyDuringTheCountdown_data()
{
    // The phases in which the overlay lets the keyboard go, and the path the overlay takes there.
    QTest::addColumn<QList<CaptureLifecycle::Phase>>("path");
    // One step, straight from Choosing to Countdown.
    QTest::newRow("countdown") << QList<CaptureLifecycle::Phase>{CaptureLifecycle::Countdown};
    // Two steps: Escape must leave the phase alone in Dragging and cancel only once Scrolling is
    // reached.
    QTest::newRow("scrolling") << QList<CaptureLifecycle::Phase>{CaptureLifecycle::Dragging,
                                                                 CaptureLifecycle::Scrolling};
}

void GlobalHotkeysTest::escapeCancelsOnlyDuringTheCountdown()
{
    QFETCH(QList<CaptureLifecycle::Phase>, path);
    CaptureLifecycle lifecycle;
    installCountdownEscapeHotkey(&lifecycle);
    QObject owner;
    // The generation names this capture and goes with each later transition; the owner stays alive
    // to the end of the test, so only Escape can end the capture.
    const qulonglong generation = lifecycle.begin(&owner);
    auto pressEscape = [] {
        return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    };
    // Choosing: Escape is nobody's global key.
    QCOMPARE(pressEscape(), 0);
    // No change is expected, so there is nothing to poll for: the wait gives a press that was
    // wrongly grabbed time to arrive before the phase is read.
    QTest::qWait(200);
    QCOMPARE(lifecycle.phase(), CaptureLifecycle::Choosing);

    for (CaptureLifecycle::Phase phase : path) {
        if (phase == CaptureLifecycle::Dragging) {
            // Dragging keeps the overlay's own Escape.
            QVERIFY(lifecycle.transition(generation, phase));
            QCOMPARE(pressEscape(), 0);
            QTest::qWait(200);
            QCOMPARE(lifecycle.phase(), CaptureLifecycle::Dragging);
            continue;
        }
        QVERIFY(lifecycle.transition(generation, phase));
    }
    // The loop has left the lifecycle in the row's last phase, Countdown or Scrolling, where the
    // same key press now has to cancel.
    QCOMPARE(pressEscape(), 0);
    QTRY_COMPARE(lifecycle.phase(), CaptureLifecycle::Canceled);
}

void GlobalHotkeysTest::escapeIsReleasedWhenTheCountdownsDocumentGoes()
{
    CaptureLifecycle lifecycle;
    installCountdownEscapeHotkey(&lifecycle);
    // Held by pointer so that the test can destroy the owner in mid-countdown, while the lifecycle
    // lives on.
    auto owner = std::make_unique<QObject>();
    QVERIFY(lifecycle.transition(lifecycle.begin(owner.get()), CaptureLifecycle::Countdown));
    // Not cancelled: the document goes (closed, saved away), and the capture with it.
    owner.reset();
    GlobalHotkey probe(QKeySequence(Qt::Key_Escape), false);
    // The comma expression makes a new attempt at each poll and then reads its outcome, as the key
    // may be let go only some turns later. The inner parentheses keep the macro from taking the
    // comma as a separator.
    QTRY_VERIFY((probe.setRegistered(true), probe.isRegistered()));
}

void GlobalHotkeysTest::statusSignalsOnlyChanges()
{
    HotkeyRegistrationStatus status;
    QSignalSpy changed(&status, &HotkeyRegistrationStatus::registrationChanged);
    // The flags say whether a combination is set and whether it registered. Set but not registered
    // is a failure; the identical second report must not signal again.
    status.recordOutcome(QStringLiteral("a"), true, false);
    status.recordOutcome(QStringLiteral("a"), true, false);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!status.isRegistered(QStringLiteral("a")));
    status.recordOutcome(QStringLiteral("a"), false, false); // unset now: no longer a failure
    QCOMPARE(changed.count(), 2);
    // The signal's second argument carries the new state, here true because an unset hotkey counts
    // as registered.
    QCOMPARE(changed.last().at(1).toBool(), true);
    QVERIFY(status.isRegistered(QString()));

    QSignalSpy retries(&status, &HotkeyRegistrationStatus::retryRequested);
    status.retryFailedRegistrations();
    status.retryFailedRegistrations();
    status.retryFailedRegistrations();
    QTRY_COMPARE(retries.count(), 1);
    // Three requests must end in one signal. The poll above stops at the first, so this pause lets
    // any surplus one arrive before the count is read again.
    QTest::qWait(20);
    QCOMPARE(retries.count(), 1);

    QSignalSpy issues(&status, &HotkeyRegistrationStatus::issuesChanged);
    status.setIssues(1, QStringLiteral("x"));
    status.setIssues(1, QStringLiteral("x"));
    status.setIssues(2, QStringLiteral("x"));
    // Of three calls the middle one repeats the first; the last changes only the number, which is
    // enough to signal: 2 in all.
    QCOMPARE(issues.count(), 2);
}

void GlobalHotkeysTest::sharedCombinationIsReportedAndTheEarlierOneRuns()
{
    SettingsManager* settings = SettingsManager::instance();
    // Window capture's combination is not set here: the test relies on its setting being
    // Meta+Shift+W already, which the press further down confirms.
    settings->setHotkey(HotkeyIds::screenCapture, QStringLiteral("Meta+Shift+W"));
    CrossPlatformManager platform;
    HotkeyRegistrationStatus status;
    GlobalHotkeys hotkeys(&platform, settings, &status, [] { return false; });
    QStringList ran;
    // The second one's combination is taken.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("Hotkey \\[screenCapture\\] FAILED to register: Meta\\+Shift\\+W"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Hotkey issues: Screen capture"));
    // The list's order decides who wins: window capture comes first and takes the combination. The
    // expected warnings have to be declared before this call, since it is what prints them.
    hotkeys.registerGlobalHotkeys({
        {HotkeyIds::windowCapture, [&] { ran << HotkeyIds::windowCapture; }},
        {HotkeyIds::screenCapture, [&] { ran << HotkeyIds::screenCapture; }},
    });
    QVERIFY(status.isRegistered(HotkeyIds::windowCapture));
    QVERIFY(!status.isRegistered(HotkeyIds::screenCapture));
    QCOMPARE(status.issueCount(), 1);
    QCOMPARE(status.issueLabels(), QStringLiteral("Screen capture"));

    // The key xdotool calls "super" is the one Qt writes as "Meta".
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+shift+w")}), 0);
    QTRY_COMPARE(ran, QStringList{HotkeyIds::windowCapture});

    // Moved to a free combination: registered, and the summary clears on the next turn.
    settings->setHotkey(HotkeyIds::screenCapture, QStringLiteral("Meta+Shift+K"));
    // Read without waiting, so the new registration has to be done by the time setHotkey returns;
    // only the summary may lag.
    QVERIFY(status.isRegistered(HotkeyIds::screenCapture));
    QTRY_COMPARE(status.issueCount(), 0);
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+shift+k")}), 0);
    QTRY_COMPARE(ran, (QStringList{HotkeyIds::windowCapture, HotkeyIds::screenCapture}));
}

void GlobalHotkeysTest::regionHotkeyRunsItsActionAndFollowsItsSetting()
{
    SettingsManager* settings = SettingsManager::instance();
    settings->setHotkey(HotkeyIds::regionCapture, QStringLiteral("Meta+Shift+Y"));
    CrossPlatformManager platform;
    HotkeyRegistrationStatus status;
    GlobalHotkeys hotkeys(&platform, settings, &status, [] { return false; });
    int ran = 0;
    hotkeys.registerGlobalHotkeys({{HotkeyIds::regionCapture, [&] { ++ran; }}});
    QVERIFY(status.isRegistered(HotkeyIds::regionCapture));
    // Its presses come through the platform's hotkey service, once each.
    QSignalSpy pressed(platform.hotkeys(), &PlatformHotkeys::hotkeyActivated);
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+shift+y")}), 0);
    QTRY_COMPARE(ran, 1);
    // Compared exactly, so a press delivered twice would show here even if the action had been
    // polled at 1 in between.
    QCOMPARE(pressed.count(), 1);

    // Re-registered under a new combination: the old one is let go, the new one runs once.
    settings->setHotkey(HotkeyIds::regionCapture, QStringLiteral("Meta+Shift+U"));
    QVERIFY(status.isRegistered(HotkeyIds::regionCapture));
    // The old combination goes first and must add nothing: after both presses the action and the
    // signal each stand at 2, one from before and one from the new combination.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+shift+y")}), 0);
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+shift+u")}), 0);
    QTRY_COMPARE(ran, 2);
    QCOMPARE(pressed.count(), 2);

    // While a hotkey is being recorded, pressing this one records its combination instead.
    QSignalSpy recorded(platform.hotkeys(), &PlatformHotkeys::keyRecorded);
    platform.hotkeys()->startKeyRecording();
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+shift+u")}), 0);
    QTRY_COMPARE(recorded.count(), 1);
    QCOMPARE(recorded.first().first().toString(), QStringLiteral("Meta+Shift+U"));
    // The count stays at 2, so the recorded press did not also run the action, and recording has
    // ended by itself after one combination.
    QCOMPARE(ran, 2);
    QVERIFY(!platform.hotkeys()->isKeyRecording());
}

QTEST_MAIN(GlobalHotkeysTest)
#include "global_hotkeys_test.moc"
