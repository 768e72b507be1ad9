#pragma once

#include "platform/HotkeyConflict.h"

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QStringList>

// One global hotkey of the platform. Sequences pass in the stored hotkey convention, in which
// "Meta" is the Command (Super) key and "Ctrl" the Control key. A press of the registered
// combination is hotkeyActivated(). GUI thread.
class PlatformHotkeyManager : public QObject
{
    Q_OBJECT

public:
    ~PlatformHotkeyManager() override = default;

signals:
    // A press of the registered combination.
    void hotkeyActivated();
    void hotkeyConflict(HotkeyConflict conflict);

public slots:
    // Makes the sequence the one global hotkey, replacing any earlier registration; true when
    // a registration is in place afterwards. A failure may emit hotkeyConflict.
    virtual bool registerHotkey(const QKeySequence& sequence) = 0;
    virtual void unregisterHotkey() = 0;
    virtual bool isHotkeyRegistered() const = 0;
    // Whether the sequence is one of the platform's fixed system shortcuts.
    virtual bool isSystemShortcut(const QKeySequence& sequence) = 0;
    // Whether the platform currently uses the sequence itself (a live test).
    virtual bool conflictsWithSystemShortcut(const QKeySequence& sequence) = 0;
    virtual QStringList getConflictingApps(const QKeySequence& sequence) = 0;
    // Maps a Qt modifier key code onto the code the stored convention uses for the same
    // physical key; other keys unchanged.
    virtual int normalizeModifierKey(int qtKey) const = 0;
    // The name of a Qt key as a stored hotkey text writes it; empty for a key that cannot be
    // part of a hotkey. The default looks at the key alone.
    virtual QString keyDisplayName(int key, quint32 nativeScanCode, Qt::KeyboardModifiers modifiers);
    // Alternative sequences in portable text, best first.
    virtual QStringList suggestAlternatives(const QKeySequence& sequence) = 0;
    virtual QKeySequence suggestOptimalHotkey(const QKeySequence& sequence) = 0;

protected:
    PlatformHotkeyManager()
        : QObject(nullptr)
    {
    }
};
