/*
 * Holds one global hotkey through a key grab and answers a refused one with alternatives.
 * registerHotkey drops the previous hotkey, tries the new grab and emits hotkeyConflict on
 * failure; a press travels from GlobalHotkey through onKeyGrabActivated to hotkeyActivated. System
 * shortcuts are tested in two ways: isSystemShortcut compares with a fixed list, while
 * conflictsWithSystemShortcut asks the display by grabbing. Neither decides whether registerHotkey
 * tries the grab.
 */
#include "platform/linux/LinuxHotkeyManager.h"

#include "core/Logger.h"
#include "platform/GlobalHotkey.h"
#include "platform/HotkeySequence.h"
#include "platform/sys/KeyGrabber.h"

#include <memory>

namespace {

const QString kConflictingApp = QStringLiteral("System or unknown application");

// Portable text does not change with the locale, so the comparisons and replacements below can
// rely on names such as "Meta+Shift+4".
QString portable(const QKeySequence& sequence)
{
    return sequence.toString(QKeySequence::PortableText);
}

} // namespace

LinuxHotkeyManager::LinuxHotkeyManager(QObject* parent)
{
    setParent(parent);
}

LinuxHotkeyManager::~LinuxHotkeyManager()
{
    unregisterHotkey();
}

bool LinuxHotkeyManager::registerHotkey(const QKeySequence& sequence)
{
    // The old grab goes before the new one is tried, so a failure leaves no hotkey at all, not
    // even the previous one.
    unregisterHotkey();
    // Kept even when the grab fails: isHotkeyRegistered looks at the grab, not at this, and the
    // next unregisterHotkey logs the sequence with grab state "none".
    m_sequence = sequence;

    // X11 cannot take a combination over from the client that grabbed it: one the desktop holds
    // for its own shortcuts fails here like any other held combination, with a conflict.
    if (grabHotkey(sequence)) {
        LOG_INFO("LinuxHotkeyManager",
                 QStringLiteral("Registered hotkey with an X11 key grab: %1").arg(portable(sequence)));
        return true;
    }

    LOG_ERROR("LinuxHotkeyManager", QStringLiteral("Failed to register hotkey: %1").arg(portable(sequence)));
    HotkeyConflict conflict;
    conflict.requested = sequence;
    conflict.conflictingApp = kConflictingApp;
    conflict.notSystemShortcut = !isSystemShortcut(sequence);
    conflict.suggestions = suggestAlternatives(sequence);
    emit hotkeyConflict(conflict);
    return false;
}

bool LinuxHotkeyManager::grabHotkey(const QKeySequence& sequence)
{
    // The unique_ptr deletes a refused hotkey on return. A held one is left to its Qt parent, this
    // manager, and m_hotkey merely tracks it.
    auto hotkey = std::make_unique<GlobalHotkey>(qhotkeySequence(portable(sequence)), true, this);
    if (!hotkey->isRegistered())
        return false;
    m_hotkey = hotkey.release();
    connect(m_hotkey, &GlobalHotkey::activated, this, &LinuxHotkeyManager::onKeyGrabActivated);
    return true;
}

void LinuxHotkeyManager::unregisterHotkey()
{
    if (!m_sequence.isEmpty() || m_hotkey) {
        const QString grabState = !m_hotkey                  ? QStringLiteral("none")
                                  : m_hotkey->isRegistered() ? QStringLiteral("held")
                                                             : QStringLiteral("stale");
        LOG_INFO("LinuxHotkeyManager",
                 QStringLiteral("Unregistering hotkey '%1' (key grab: %2)").arg(portable(m_sequence), grabState));
    }
    // Deleting the object clears the QPointer, and deleting null does nothing, so calling this
    // again with no hotkey left has no effect.
    delete m_hotkey;
    m_sequence = QKeySequence();
}

bool LinuxHotkeyManager::isHotkeyRegistered() const
{
    return m_hotkey && m_hotkey->isRegistered();
}

void LinuxHotkeyManager::onKeyGrabActivated()
{
    LOG_DEBUG("LinuxHotkeyManager", QStringLiteral("Key grab hotkey activated: %1").arg(portable(m_sequence)));
    emit hotkeyActivated();
}

bool LinuxHotkeyManager::isSystemShortcut(const QKeySequence& sequence)
{
    static const QStringList systemShortcuts = {
        QStringLiteral("Meta+Shift+3"), QStringLiteral("Meta+Shift+4"), QStringLiteral("Meta+Shift+5"),
        QStringLiteral("Meta+Space"),   QStringLiteral("Meta+Tab"),     QStringLiteral("Meta+Shift+Tab"),
        QStringLiteral("Meta+H"),       QStringLiteral("Meta+Alt+H"),   QStringLiteral("Meta+Q"),
        QStringLiteral("Meta+W"),       QStringLiteral("Meta+Alt+Esc"), QStringLiteral("Meta+Ctrl+Q"),
    };
    // The whole text must match: "Meta+Shift+4" does, while "Meta+Shift+4, A", a sequence of two
    // combinations, does not.
    return systemShortcuts.contains(portable(sequence));
}

bool LinuxHotkeyManager::conflictsWithSystemShortcut(const QKeySequence& sequence)
{
    if (sequence.isEmpty())
        return false;
    sys::KeyGrabber* grabber = sys::KeyGrabber::instance();
    if (!grabber)
        return false;
    // Only the first combination is probed: for "Ctrl+K, Ctrl+C" that is Ctrl+K. The empty check
    // above keeps index 0 in range.
    const QKeyCombination combination = sequence[0];
    const int key = combination.key();
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    // A combination this process holds is ours, not the system's.
    if (grabber->isGrabbed(key, modifiers))
        return false;
    switch (grabber->grab(key, modifiers)) {
    // The probe got the combination, so nobody else holds it. It is given back at once, or it
    // would stay grabbed with no hotkey behind it.
    case sys::KeyGrabber::GrabResult::Grabbed: grabber->ungrab(key, modifiers); return false;
    case sys::KeyGrabber::GrabResult::HeldElsewhere:
        LOG_INFO("LinuxHotkeyManager",
                 QStringLiteral("Hotkey %1 is held by another program of the desktop").arg(portable(sequence)));
        return true;
    // An unknown key or a missing display proves no conflict, so neither is reported as one.
    case sys::KeyGrabber::GrabResult::UnknownKey:
    case sys::KeyGrabber::GrabResult::NoDisplay: return false;
    }
    return false;
}

QStringList LinuxHotkeyManager::getConflictingApps(const QKeySequence& sequence)
{
    Q_UNUSED(sequence);
    // X11 does not say which client holds a refused combination, so the answer is one fixed label.
    return {kConflictingApp};
}

int LinuxHotkeyManager::normalizeModifierKey(int qtKey) const
{
    // Qt on Linux already names the keys as the stored convention does (Meta is Super).
    return qtKey;
}

QStringList LinuxHotkeyManager::suggestAlternatives(const QKeySequence& sequence)
{
    const QString text = portable(sequence);
    // Order is preference. Choices for particular combinations come first, then the Meta swaps,
    // then general ones: Meta+Q gives Ctrl+Q, Alt+Q, Meta+Shift+9, Ctrl+Shift+S, Alt+Shift+S.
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
        suggestions << QString(text).replace(QLatin1String("Meta"), QLatin1String("Ctrl"));
        suggestions << QString(text).replace(QLatin1String("Meta"), QLatin1String("Alt"));
    }
    suggestions << QStringLiteral("Meta+Shift+9") << QStringLiteral("Ctrl+Shift+S") << QStringLiteral("Alt+Shift+S");
    // The first of equal entries is kept, so the order survives: for Meta+Shift+4, Meta+Shift+9 is
    // added twice and stays third. The requested combination is then taken out of its own
    // alternatives.
    suggestions.removeDuplicates();
    suggestions.removeAll(text);
    return suggestions;
}

QKeySequence LinuxHotkeyManager::suggestOptimalHotkey(const QKeySequence& sequence)
{
    if (!isSystemShortcut(sequence))
        return sequence;
    // Handled apart because the first alternative for Meta+Shift+4 is Meta+Shift+5, which is
    // itself on the system list.
    if (portable(sequence) == QLatin1String("Meta+Shift+4"))
        return QKeySequence(QStringLiteral("Meta+Shift+9"), QKeySequence::NativeText);
    const QStringList alternatives = suggestAlternatives(sequence);
    return QKeySequence(alternatives.isEmpty() ? QStringLiteral("Meta+Shift+9") : alternatives.first(),
                        QKeySequence::NativeText);
}
