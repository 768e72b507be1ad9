#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class CrossPlatformManager;
class GlobalHotkey;
class HotkeyRegistrationStatus;
class SettingsManager;
struct HotkeyConflict;

// The global hotkeys of the hotkey table, kept in step with their settings. The region capture's
// combination is the platform hotkey manager's, registered through PlatformHotkeys, which reports
// a refused combination as a conflict with suggestions and its presses as hotkeyActivated();
// every other one is a GlobalHotkey made here. A press runs the hotkey's action unless a
// key is being recorded, a code scan runs, or an earlier hotkey owns the same combination.
// GUI thread.
class GlobalHotkeys : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    GlobalHotkeys(CrossPlatformManager* platform, SettingsManager* settings, HotkeyRegistrationStatus* status,
                  std::function<bool()> codeScanActive, QObject* parent = nullptr);

    // Registers every definition that has an action (the others are skipped with a warning)
    // and connects the issue scan and the settings.
    void registerGlobalHotkeys(const QHash<QString, Action>& actions);
    void refreshHotkeyIssues();
    void reregisterHotkey(const QString& id, const QString& value);
    void retryFailedHotkeys();
    void applyExperimentalHotkeys();
    void logHotkeyConflict(const HotkeyConflict& conflict);

    GlobalHotkey* hotkey(const QString& id) const;

private:
    struct HotkeyBinding
    {
        QString id;
        bool platformRoute = false;
        QPointer<GlobalHotkey> hotkey;
        Action action;
    };

    // Runs the binding's presses through onHotkeyPressed: the platform route's from
    // PlatformHotkeys, every other one's from its GlobalHotkey. Called once for each binding.
    void listenToPresses(qsizetype index);
    void onHotkeyPressed(const HotkeyBinding& binding);
    void scheduleIssueScan();

    CrossPlatformManager* m_platform;
    SettingsManager* m_settings;
    HotkeyRegistrationStatus* m_status;
    std::function<bool()> m_codeScanActive;
    QList<HotkeyBinding> m_bindings;
};
