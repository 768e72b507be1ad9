/*
 * Holds one global shortcut at a time and reports its presses through hotkeyActivated.
 * registerHotkey drops the previous shortcut, asks KeyGrabber whether another client holds the new
 * one, then creates a GlobalHotkey whose activated signal is relayed. If that object does not
 * register, hotkeyConflict carries the refused sequence with suggested replacements. The shortcut
 * tables and suggestions work on PortableText strings, so they depend on its exact spelling.
 */
#include "platform/macos/MacOSHotkeyManager.h"

#include "app/Logger.h"
#include "platform/GlobalHotkey.h"
#include "platform/HotkeySequence.h"
#include "platform/sys/KeyGrabber.h"

namespace {

// Stands in for the holder's name in conflict reports, because a refused X11 key grab does not
// tell which client owns the combination.
const QString kConflictingApp = QStringLiteral("System or unknown application");

QString portable(const QKeySequence& sequence)
{
    return sequence.toString(QKeySequence::PortableText);
}

} // namespace

MacOSHotkeyManager::MacOSHotkeyManager(QObject* parent)
{
    setParent(parent);
}

MacOSHotkeyManager::~MacOSHotkeyManager()
{
    unregisterHotkey();
    delete qhotkeyObject;
}

bool MacOSHotkeyManager::registerHotkey(const QKeySequence& sequence)
{
    unregisterHotkey();
    // Set after unregisterHotkey, which clears it, and before the attempts below, so the
    // activation slots log the right sequence. It stays set when registration fails.
    currentSequence = sequence;

    // tryEventTapRegistration declines on X11, so a combination found to be held elsewhere still
    // goes on to GlobalHotkey, and that attempt decides the result.
    if (conflictsWithSystemShortcut(sequence) && tryEventTapRegistration()) {
        usingEventTap = true;
        LOG_INFO("MacOSHotkeyManager",
                 QStringLiteral("Registered hotkey using Event Tap (system-level interception): %1")
                     .arg(portable(sequence)));
        return true;
    }
    if (tryQHotkeyFallback(sequence)) {
        usingEventTap = false;
        LOG_INFO("MacOSHotkeyManager", QStringLiteral("Registered hotkey using QHotkey (Carbon): %1")
                                           .arg(portable(sequence)));
        return true;
    }

    LOG_ERROR("MacOSHotkeyManager", QStringLiteral("Failed to register hotkey: %1").arg(portable(sequence)));
    HotkeyConflict conflict;
    conflict.requested = sequence;
    conflict.conflictingApp = kConflictingApp;
    // Tells whether the sequence is outside the fixed list, not whether it is free: a refused
    // Ctrl+Shift+S gives true even though another client may hold it.
    conflict.notSystemShortcut = !isSystemShortcut(sequence);
    conflict.suggestions = suggestAlternatives(sequence);
    emit hotkeyConflict(conflict);
    return false;
}

bool MacOSHotkeyManager::tryEventTapRegistration()
{
    // X11 has no way to take a combination over from the client that grabbed it.
    LOG_DEBUG("MacOSHotkeyManager",
              QStringLiteral("A combination held by another client cannot be intercepted on X11"));
    return false;
}

bool MacOSHotkeyManager::tryQHotkeyFallback(const QKeySequence& sequence)
{
    // Only the hotkey object gets the converted sequence; currentSequence keeps the caller's form
    // for logs and conflict reports.
    const QKeySequence converted = qhotkeySequence(portable(sequence));
    delete qhotkeyObject;
    auto* hotkey = new GlobalHotkey(converted, true, this);
    // Registration is attempted during construction, so the outcome can be read at once. The
    // object is stored and connected only on success.
    if (!hotkey->isRegistered()) {
        delete hotkey;
        return false;
    }
    qhotkeyObject = hotkey;
    connect(hotkey, &GlobalHotkey::activated, this, &MacOSHotkeyManager::onQHotkeyActivated);
    return true;
}

void MacOSHotkeyManager::unregisterHotkey()
{
    if (!currentSequence.isEmpty() || usingEventTap || qhotkeyObject) {
        // Read before the teardown below, since afterwards the object can no longer tell whether
        // it still held its grab.
        const QString hotkeyState = !qhotkeyObject               ? QStringLiteral("none")
                                    : qhotkeyObject->isRegistered() ? QStringLiteral("registered")
                                                                    : QStringLiteral("stale");
        LOG_INFO("MacOSHotkeyManager",
                 QStringLiteral("Unregistering hotkey '%1' (eventTap=%2, qhotkey=%3)")
                     .arg(portable(currentSequence),
                          usingEventTap ? QStringLiteral("yes") : QStringLiteral("no"), hotkeyState));
    }
    if (qhotkeyObject) {
        qhotkeyObject->setRegistered(false);
        delete qhotkeyObject;
    }
    currentSequence = QKeySequence();
    usingEventTap = false;
}

bool MacOSHotkeyManager::isHotkeyRegistered() const
{
    if (usingEventTap)
        return false;
    return qhotkeyObject && qhotkeyObject->isRegistered();
}

// Compares whole strings, so an entry must list its modifiers in the order PortableText writes
// them: Meta, Ctrl, Alt, Shift. The list is fixed and does not look at what the desktop has bound.
bool MacOSHotkeyManager::isSystemShortcut(const QKeySequence& sequence)
{
    static const QStringList systemShortcuts = {
        QStringLiteral("Meta+Shift+3"), QStringLiteral("Meta+Shift+4"), QStringLiteral("Meta+Shift+5"),
        QStringLiteral("Meta+Space"),   QStringLiteral("Meta+Tab"),     QStringLiteral("Meta+Shift+Tab"),
        QStringLiteral("Meta+H"),       QStringLiteral("Meta+Alt+H"),   QStringLiteral("Meta+Q"),
        QStringLiteral("Meta+W"),       QStringLiteral("Meta+Alt+Esc"), QStringLiteral("Meta+Ctrl+Q"),
    };
    return systemShortcuts.contains(portable(sequence));
}

// Finds out by trying: it grabs the combination briefly and reads the result. Only HeldElsewhere
// counts as a conflict; an unknown key or an absent display answers false and leaves the failure
// to the real registration.
bool MacOSHotkeyManager::conflictsWithSystemShortcut(const QKeySequence& sequence)
{
    if (sequence.isEmpty())
        return false;
    KeyGrabber* grabber = KeyGrabber::instance();
    if (!grabber)
        return false;
    // Only the first combination is tested, so "Ctrl+K, Ctrl+S" is judged by Ctrl+K alone.
    const QKeyCombination combination = sequence[0];
    const int key = combination.key();
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    // A combination this process holds is ours, not the system's.
    if (grabber->isGrabbed(key, modifiers))
        return false;
    switch (grabber->grab(key, modifiers)) {
    case KeyGrabber::GrabResult::Grabbed:
        // The trial grab has to be given back, or this process would keep holding a key that no
        // hotkey object manages.
        grabber->ungrab(key, modifiers);
        return false;
    case KeyGrabber::GrabResult::HeldElsewhere:
        LOG_INFO("MacOSHotkeyManager",
                 QStringLiteral("Hotkey %1 is held by another program of the desktop").arg(portable(sequence)));
        return true;
    case KeyGrabber::GrabResult::UnknownKey:
    case KeyGrabber::GrabResult::NoDisplay:
        return false;
    }
    return false;
}

QStringList MacOSHotkeyManager::getConflictingApps(const QKeySequence& sequence)
{
    Q_UNUSED(sequence);
    return {kConflictingApp};
}

int MacOSHotkeyManager::normalizeModifierKey(int qtKey) const
{
    // Qt on Linux already names the keys as the stored convention does (Meta is Super).
    return qtKey;
}

// Builds the list from most to least specific: fixed picks for the three screenshot shortcuts,
// then the same keys with Meta swapped for Ctrl and Alt, then general fallbacks. Meta+Q gives
// Ctrl+Q, Alt+Q, Meta+Shift+9, Ctrl+Shift+S, Alt+Shift+S.
QStringList MacOSHotkeyManager::suggestAlternatives(const QKeySequence& sequence)
{
    const QString text = portable(sequence);
    QStringList suggestions;
    if (text == QLatin1String("Meta+Shift+4"))
        suggestions << QStringLiteral("Meta+Shift+5") << QStringLiteral("Meta+Shift+3")
                    << QStringLiteral("Meta+Shift+9");
    if (text == QLatin1String("Meta+Shift+3"))
        suggestions << QStringLiteral("Meta+Shift+9") << QStringLiteral("Meta+Shift+5")
                    << QStringLiteral("Ctrl+Shift+4");
    if (text == QLatin1String("Meta+Shift+5"))
        suggestions << QStringLiteral("Meta+Shift+9") << QStringLiteral("Meta+Shift+8")
                    << QStringLiteral("Ctrl+Shift+5");
    if (text.contains(QLatin1String("Meta"))) {
        // replace() changes the string it is called on, so each variant starts from its own copy
        // of the text.
        suggestions << QString(text).replace(QLatin1String("Meta"), QLatin1String("Ctrl"));
        suggestions << QString(text).replace(QLatin1String("Meta"), QLatin1String("Alt"));
    }
    suggestions << QStringLiteral("Meta+Shift+9") << QStringLiteral("Ctrl+Shift+S")
                << QStringLiteral("Alt+Shift+S");
    // The fixed picks can repeat a fallback, as Meta+Shift+9 does for Meta+Shift+4; the first
    // occurrence stays, which keeps the order of preference.
    suggestions.removeDuplicates();
    // Keeps the refused sequence from being offered back: for Ctrl+Shift+S the result is
    // Meta+Shift+9 and Alt+Shift+S.
    suggestions.removeAll(text);
    return suggestions;
}

QKeySequence MacOSHotkeyManager::suggestOptimalHotkey(const QKeySequence& sequence)
{
    if (!isSystemShortcut(sequence))
        return sequence;
    // Handled apart because the first suggestion for this one is Meta+Shift+5, itself in the
    // system list. Others take their first suggestion, so Meta+H becomes Ctrl+H.
    if (portable(sequence) == QLatin1String("Meta+Shift+4"))
        return QKeySequence(QStringLiteral("Meta+Shift+9"), QKeySequence::NativeText);
    const QStringList alternatives = suggestAlternatives(sequence);
    return QKeySequence(alternatives.isEmpty() ? QStringLiteral("Meta+Shift+9") : alternatives.first(),
                        QKeySequence::NativeText);
}

void MacOSHotkeyManager::onNativeHotkeyActivated()
{
    LOG_DEBUG("MacOSHotkeyManager", QStringLiteral("Native hotkey activated: %1").arg(portable(currentSequence)));
    emit hotkeyActivated();
}

void MacOSHotkeyManager::onQHotkeyActivated()
{
    LOG_DEBUG("MacOSHotkeyManager", QStringLiteral("QHotkey fallback activated: %1").arg(portable(currentSequence)));
    emit hotkeyActivated();
}
