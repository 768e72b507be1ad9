#pragma once

#include "platform/PlatformHotkeyManager.h"

#include <QKeySequence>
#include <QPointer>

class GlobalHotkey;

// The platform's one global hotkey (the region-capture hotkey), a GlobalHotkey over an X11 key
// grab. A combination that another program of the desktop already holds (the window manager's
// own shortcuts among them) cannot be taken over on X11: registering it fails with a conflict
// and suggested alternatives, and conflictsWithSystemShortcut() finds such combinations with a
// probing grab.
//
// GUI thread only.
class LinuxHotkeyManager : public PlatformHotkeyManager
{
    Q_OBJECT

public:
    explicit LinuxHotkeyManager(QObject* parent = nullptr);
    ~LinuxHotkeyManager() override;

    bool registerHotkey(const QKeySequence& sequence) override;
    void unregisterHotkey() override;
    bool isHotkeyRegistered() const override;
    bool isSystemShortcut(const QKeySequence& sequence) override;
    bool conflictsWithSystemShortcut(const QKeySequence& sequence) override;
    QStringList getConflictingApps(const QKeySequence& sequence) override;
    int normalizeModifierKey(int qtKey) const override;
    QStringList suggestAlternatives(const QKeySequence& sequence) override;
    QKeySequence suggestOptimalHotkey(const QKeySequence& sequence) override;

private slots:
    // A press of the registered combination, from its key grab.
    void onKeyGrabActivated();

private:
    bool grabHotkey(const QKeySequence& sequence);

    QPointer<GlobalHotkey> m_hotkey;
    QKeySequence m_sequence;
};
