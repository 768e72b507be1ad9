// Global hotkeys on a private X server: registration, key presses sent with XTest, a second
// client that holds a combination, lock keys, and a keyboard mapping change.
#include "platform/GlobalHotkey.h"
#include "platform/linux/LinuxHotkeyManager.h"
#include "platform/tests/XTestClient.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// Drives the hotkey classes against a live X server, with XTestClient as a second client that
// sends keys, holds grabs and moves keys in the keyboard mapping. Presses travel from that client
// through the server to the grab and come back as signals, which QSignalSpy objects count. Since a
// missing signal cannot be waited for, several tests send a later event and wait for that before
// they check a count. Lock state, grabs and the mapping belong to the server and outlive a test,
// so tests put back what they change. The suggestion tests need no key presses and only compare
// returned values.
QKeySequence sequence(const char* text)
{
    return QKeySequence(QString::fromLatin1(text), QKeySequence::PortableText);
}

} // namespace

class GlobalHotkeysTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the two slots by name: the one ending in _data fills the table, then the other
    // runs once for each row.
    void registeredHotkeyFiresOnKeyPress_data();
    void registeredHotkeyFiresOnKeyPress();
    void heldKeyFiresOnce();
    void combinationHeldByAnotherClientIsAConflictWithSuggestions();
    void sameCombinationTwiceInProcessFails();
    void unregisterReleasesTheGrab();
    void grabsFollowAKeyboardMappingChange();
    void unmovedGrabsStayThroughAMappingChange();
    void suggestions_data();
    void suggestions();
    void optimalHotkey_data();
    void optimalHotkey();
    void modifierKeysKeepTheirNames();
};

void GlobalHotkeysTest::registeredHotkeyFiresOnKeyPress_data()
{
    QTest::addColumn<QString>("hotkey");
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<int>>("modifierKeys");
    QTest::addColumn<int>("lockKey");

    const QList<int> superShift = {Qt::Key_Meta, Qt::Key_Shift};
    QTest::newRow("Super+Shift+2") << "Meta+Shift+2" << int(Qt::Key_2) << superShift << 0;
    // An X key grab matches one exact modifier state, and Caps Lock and NumLock count in it. The
    // hotkey must therefore also fire when such a bit is set on top of Super and Shift.
    QTest::newRow("with Caps Lock on") << "Meta+Shift+2" << int(Qt::Key_2) << superShift << int(Qt::Key_CapsLock);
    QTest::newRow("with NumLock on") << "Meta+Shift+2" << int(Qt::Key_2) << superShift << int(Qt::Key_NumLock);
    QTest::newRow("Ctrl+Alt+K") << "Ctrl+Alt+K" << int(Qt::Key_K) << QList<int>{Qt::Key_Control, Qt::Key_Alt} << 0;
    QTest::newRow("F9 alone") << "F9" << int(Qt::Key_F9) << QList<int>{} << 0;
}

void GlobalHotkeysTest::registeredHotkeyFiresOnKeyPress()
{
    QFETCH(QString, hotkey);
    QFETCH(int, key);
    QFETCH(QList<int>, modifierKeys);
    QFETCH(int, lockKey);

    LinuxHotkeyManager manager;
    QVERIFY(manager.registerHotkey(QKeySequence(hotkey, QKeySequence::PortableText)));
    QVERIFY(manager.isHotkeyRegistered());
    QSignalSpy activated(&manager, &PlatformHotkeyManager::hotkeyActivated);

    XTestClient other;
    // Zero in the table means no lock key. A tap switches the lock on and leaves it on for the
    // presses that follow.
    if (lockKey)
        other.tap(lockKey, {});
    other.tap(key, modifierKeys);
    // The wait ends with the first signal; 5000 ms is only the upper limit.
    QVERIFY(activated.wait(5000));
    QCOMPARE(activated.size(), 1);

    // The row for F9 alone skips this part, because there the plain key is the hotkey itself.
    if (!modifierKeys.isEmpty()) {
        // Without its modifiers the key is not the hotkey. The grabber reads the server's keys
        // in order, so once a later hotkey has fired the plain key has been judged.
        GlobalHotkey later(sequence("F8"), true);
        QVERIFY(later.isRegistered());
        QSignalSpy laterFired(&later, &GlobalHotkey::activated);
        other.tap(key, {});
        other.tap(Qt::Key_F8, {});
        QVERIFY(laterFired.wait(5000));
        QCOMPARE(activated.size(), 1);
    }
    // A second tap switches the lock off again. The state lives in the server, so the next row
    // would otherwise start with it on.
    if (lockKey)
        other.tap(lockKey, {});
}

void GlobalHotkeysTest::heldKeyFiresOnce()
{
    GlobalHotkey hotkey(sequence("Ctrl+Shift+H"), true);
    QVERIFY(hotkey.isRegistered());
    QSignalSpy activated(&hotkey, &GlobalHotkey::activated);
    QSignalSpy released(&hotkey, &GlobalHotkey::released);

    XTestClient other;
    // Key events carry keycodes, not symbols, so the code is looked up in the server's current
    // mapping.
    const xcb_keycode_t h = other.keycode(Qt::Key_H);
    other.key(other.keycode(Qt::Key_Control), true);
    other.key(other.keycode(Qt::Key_Shift), true);
    // Presses of a key that is already down are the server's auto-repeat.
    other.key(h, true);
    other.key(h, true);
    other.key(h, true);
    other.key(h, false);
    other.key(other.keycode(Qt::Key_Shift), false);
    other.key(other.keycode(Qt::Key_Control), false);
    // The release was sent after all three presses, so once it is reported the repeats have been
    // judged and the count is final. If repeats counted, it would be 3 instead of 1.
    QVERIFY(released.wait(5000));
    QCOMPARE(activated.size(), 1);
}

void GlobalHotkeysTest::combinationHeldByAnotherClientIsAConflictWithSuggestions()
{
    XTestClient other;
    // X grants a key combination to one client at a time, so this grab makes the manager's own
    // attempt fail.
    QVERIFY(other.grab(Qt::Key_4, Qt::MetaModifier | Qt::ShiftModifier));

    LinuxHotkeyManager manager;
    QSignalSpy conflicts(&manager, &PlatformHotkeyManager::hotkeyConflict);
    const QKeySequence held = sequence("Meta+Shift+4");
    QVERIFY(manager.conflictsWithSystemShortcut(held));
    // The expected message must be announced before the call that logs it, and the test fails if
    // it never comes.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression("\\[LinuxHotkeyManager\\] Failed to register hotkey: Meta\\+Shift\\+4$"));
    QVERIFY(!manager.registerHotkey(held));
    QVERIFY(!manager.isHotkeyRegistered());

    // The spy was in place before the conflict check above, so a count of one also shows that
    // merely asking emits nothing; only the failed registration does.
    QCOMPARE(conflicts.size(), 1);
    const auto conflict = conflicts.first().first().value<HotkeyConflict>();
    QCOMPARE(conflict.requested, held);
    QCOMPARE(conflict.conflictingApp, QStringLiteral("System or unknown application"));
    QVERIFY(!conflict.notSystemShortcut);
    QCOMPARE(conflict.suggestions, manager.suggestAlternatives(held));
    QVERIFY(!conflict.suggestions.isEmpty());

    // Once the other client lets go, the same combination registers.
    other.ungrab(Qt::Key_4, Qt::MetaModifier | Qt::ShiftModifier);
    QVERIFY(!manager.conflictsWithSystemShortcut(held));
    QVERIFY(manager.registerHotkey(held));
}

void GlobalHotkeysTest::sameCombinationTwiceInProcessFails()
{
    GlobalHotkey first(sequence("Meta+Shift+X"), true);
    QVERIFY(first.isRegistered());
    // The first object still holds the combination. The failure code has to tell this case from a
    // grab held by another program, since X refuses a grab only when a different client has it.
    GlobalHotkey second(sequence("Meta+Shift+X"), true);
    QVERIFY(!second.isRegistered());
    QCOMPARE(second.lastFailure(), GlobalHotkey::Failure::HeldInThisProcess);

    // The combination this process holds is not reported as the system's.
    LinuxHotkeyManager manager;
    QVERIFY(!manager.conflictsWithSystemShortcut(sequence("Meta+Shift+X")));
    // Asking about a conflict must not cost the present holder its registration.
    QVERIFY(first.isRegistered());

    // setRegistered() reports the state after the call, so a successful release gives false. Only
    // then can the second object take the combination.
    QVERIFY(!first.setRegistered(false));
    QVERIFY(second.setRegistered(true));
}

void GlobalHotkeysTest::unregisterReleasesTheGrab()
{
    XTestClient other;
    {
        LinuxHotkeyManager manager;
        QVERIFY(manager.registerHotkey(sequence("Meta+Alt+J")));
        // The other client's grab serves as a probe: it fails while the manager holds the
        // combination and succeeds once it has let go.
        QVERIFY(!other.grab(Qt::Key_J, Qt::MetaModifier | Qt::AltModifier));
        manager.unregisterHotkey();
        QVERIFY(!manager.isHotkeyRegistered());
        QVERIFY(other.grab(Qt::Key_J, Qt::MetaModifier | Qt::AltModifier));
        // The probe itself now holds the combination and must give it back, or the registration
        // that follows would conflict with it.
        other.ungrab(Qt::Key_J, Qt::MetaModifier | Qt::AltModifier);
        // Registered once more so that the destructor, which runs at the end of this block, has a
        // grab to release.
        QVERIFY(manager.registerHotkey(sequence("Meta+Alt+J")));
    }
    // Deleting the manager released it too.
    QVERIFY(other.grab(Qt::Key_J, Qt::MetaModifier | Qt::AltModifier));
    other.ungrab(Qt::Key_J, Qt::MetaModifier | Qt::AltModifier);
}

void GlobalHotkeysTest::grabsFollowAKeyboardMappingChange()
{
    GlobalHotkey hotkey(sequence("Ctrl+Shift+Y"), true);
    QVERIFY(hotkey.isRegistered());
    QSignalSpy activated(&hotkey, &GlobalHotkey::activated);

    XTestClient other;
    // Kept for the end of the test, when the key is moved back to where it was.
    const xcb_keycode_t oldCode = other.keycode(Qt::Key_Y);
    const xcb_keycode_t spare = 250; // unused by the server's default keyboard
    other.moveKey(oldCode, spare);
    // tap() is useful here only if the lookup follows the move; otherwise it would press the old
    // key and prove nothing about the new grab.
    QCOMPARE(other.keycode(Qt::Key_Y), spare);
    // Let the grabber see the change and grab again.
    QTest::qWait(200);

    // This press goes out with keycode 250, which a grab made for the old keycode does not cover.
    // The hotkey fires only if it was grabbed again.
    other.tap(Qt::Key_Y, {Qt::Key_Control, Qt::Key_Shift});
    QVERIFY(activated.wait(5000));
    QVERIFY(hotkey.isRegistered());
    // The mapping is shared by the whole server, so later tests would find Y on the spare keycode
    // without this.
    other.moveKey(spare, oldCode);
}

void GlobalHotkeysTest::unmovedGrabsStayThroughAMappingChange()
{
    GlobalHotkey hotkey(sequence("Ctrl+Shift+H"), true);
    QVERIFY(hotkey.isRegistered());
    QSignalSpy activated(&hotkey, &GlobalHotkey::activated);

    XTestClient other;
    const xcb_keycode_t h = other.keycode(Qt::Key_H);
    other.key(other.keycode(Qt::Key_Control), true);
    other.key(other.keycode(Qt::Key_Shift), true);
    other.key(h, true);
    // The first press must have been judged before the mapping changes, or the later one could not
    // count as its repeat.
    QVERIFY(activated.wait(5000));

    // A mapping change of another key (as a tool typing text makes) leaves the held hotkey's
    // grab alone: the server's next repeat of the held key is still a repeat, not a new press.
    const xcb_keycode_t z = other.keycode(Qt::Key_Z);
    const xcb_keycode_t spare = 251;
    // Control and Shift stay down throughout, so the marker hotkey includes them; a grab on plain
    // F8 would not match the tap below, which adds no modifiers of its own.
    GlobalHotkey later(sequence("Ctrl+Shift+F8"), true); // fires after the repeat was judged
    QVERIFY(later.isRegistered());
    QSignalSpy laterFired(&later, &GlobalHotkey::activated);
    other.moveKey(z, spare);
    // Gives the grabber time to handle the mapping change before the repeat is sent.
    QTest::qWait(200);
    // H has not been released since its first press. Had its grab been dropped and made anew, this
    // could pass for a fresh press and raise the count to 2.
    other.key(h, true);
    other.tap(Qt::Key_F8, {});
    QVERIFY(laterFired.wait(5000));
    QCOMPARE(activated.size(), 1);

    other.key(h, false);
    other.key(other.keycode(Qt::Key_Shift), false);
    other.key(other.keycode(Qt::Key_Control), false);
    other.moveKey(spare, z);
    QTest::qWait(200);
    other.tap(Qt::Key_H, {Qt::Key_Control, Qt::Key_Shift});
    // After a real release, the next press counts again, 1 + 1 = 2, which shows that the grab
    // still works after both mapping changes.
    QTRY_COMPARE(activated.size(), 2);
}

void GlobalHotkeysTest::suggestions_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QStringList>("expected");
    // Order matters in this list. Other digits with the same modifiers come first (5, 3, 9), then
    // the same key with Ctrl or Alt in place of Meta, then the two S combinations.
    QTest::newRow("Meta+Shift+4") << "Meta+Shift+4"
                                  << QStringList{"Meta+Shift+5", "Meta+Shift+3", "Meta+Shift+9", "Ctrl+Shift+4",
                                                 "Alt+Shift+4",  "Ctrl+Shift+S", "Alt+Shift+S"};
    // With 9 requested, no other digit is offered, and the requested combination itself is left
    // out.
    QTest::newRow("Meta+Shift+9") << "Meta+Shift+9"
                                  << QStringList{"Ctrl+Shift+9", "Alt+Shift+9", "Ctrl+Shift+S", "Alt+Shift+S"};
    // Ctrl+Shift+S is a usual suggestion, but it is dropped here because it is the one requested.
    QTest::newRow("without Meta") << "Ctrl+Shift+S" << QStringList{"Meta+Shift+9", "Alt+Shift+S"};
}

void GlobalHotkeysTest::suggestions()
{
    QFETCH(QString, requested);
    QFETCH(QStringList, expected);
    LinuxHotkeyManager manager;
    QCOMPARE(manager.suggestAlternatives(QKeySequence(requested, QKeySequence::PortableText)), expected);
}

void GlobalHotkeysTest::optimalHotkey_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<bool>("systemShortcut");
    QTest::addColumn<QString>("optimal");
    // Meta+Shift with 3, 4 or 5 leads to the fixed answer Meta+Shift+9. The other Meta rows keep
    // their key and swap Meta for Ctrl, so Meta+Alt+H becomes Ctrl+Alt+H.
    QTest::newRow("Meta+Shift+4") << "Meta+Shift+4" << true << "Meta+Shift+9";
    QTest::newRow("Meta+Shift+3") << "Meta+Shift+3" << true << "Meta+Shift+9";
    QTest::newRow("Meta+Shift+5") << "Meta+Shift+5" << true << "Meta+Shift+9";
    QTest::newRow("Meta+Q") << "Meta+Q" << true << "Ctrl+Q";
    QTest::newRow("Meta+Alt+H") << "Meta+Alt+H" << true << "Ctrl+Alt+H";
    // A combination that is not a system shortcut comes back unchanged.
    QTest::newRow("Ctrl+Shift+3") << "Ctrl+Shift+3" << false << "Ctrl+Shift+3";
}

void GlobalHotkeysTest::optimalHotkey()
{
    QFETCH(QString, requested);
    QFETCH(bool, systemShortcut);
    QFETCH(QString, optimal);
    LinuxHotkeyManager manager;
    const QKeySequence sequence(requested, QKeySequence::PortableText);
    QCOMPARE(manager.isSystemShortcut(sequence), systemShortcut);
    QCOMPARE(manager.suggestOptimalHotkey(sequence).toString(QKeySequence::PortableText), optimal);
    // The same general entry is expected for every row, even for the one that is not a system
    // shortcut.
    QCOMPARE(manager.getConflictingApps(sequence), QStringList{"System or unknown application"});
}

void GlobalHotkeysTest::modifierKeysKeepTheirNames()
{
    // Qt on Linux already calls Super "Meta" and Control "Ctrl", as stored hotkeys do.
    LinuxHotkeyManager manager;
    // Each key must come back as it went in. Swapping Control and Meta, as Qt does on macOS, would
    // change what stored hotkeys mean; the letter A stands for keys that are no modifiers.
    for (int key : {int(Qt::Key_Control), int(Qt::Key_Meta), int(Qt::Key_Shift), int(Qt::Key_Alt), int(Qt::Key_A)})
        QCOMPARE(manager.normalizeModifierKey(key), key);
}

QTEST_MAIN(GlobalHotkeysTest)
#include "globalhotkeys_test.moc"
