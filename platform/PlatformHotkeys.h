#pragma once

#include "platform/HotkeyConflict.h"

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class PlatformHotkeyManager;
class QKeyEvent;

namespace sys {
class KeyboardCapture;
}

// The global hotkey and the keys typed for one: registering the region capture's combination,
// the combinations the desktop holds with free ones in their place, and recording a new
// combination from the keyboard. Answers neutrally when the hotkey manager is missing.
// Published to QML as the singleton `PlatformHotkeys`; owned by CrossPlatformManager.
//
// GUI thread.
class PlatformHotkeys : public QObject
{
    Q_OBJECT

public:
    explicit PlatformHotkeys(PlatformHotkeyManager* hotkeyManager, QObject* parent = nullptr);
    ~PlatformHotkeys() override;

    // A press of the registered combination is hotkeyActivated().
    bool registerHotkey(const QKeySequence& sequence);
    void unregisterHotkey();

    Q_INVOKABLE bool conflictsWithSystemShortcut(const QString& sequence);
    // The key code a modifier key has in stored hotkeys; any other key unchanged.
    Q_INVOKABLE int normalizeCaptureModifier(int qtKey);

    // Key recording: the next combination typed is keyRecorded(), Escape is
    // keyRecordingCanceled().
    Q_INVOKABLE void startKeyRecording();
    Q_INVOKABLE void stopKeyRecording();
    bool isKeyRecording() const { return m_keyRecording; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A press of the registered combination, after the DEBUG line "Hotkey activated".
    void hotkeyActivated();
    void hotkeyConflict(HotkeyConflict conflict);
    void keyRecorded(QString hotkey);
    void keyRecordingCanceled();

private slots:
    void onHotkeyActivated();
    void onHotkeyConflict(HotkeyConflict conflict);

private:
    void endKeyRecording();
    void onKeyMonitorResult(int key, int modifiers);
    QString buildRecordedHotkey(QKeyEvent* event) const;

    PlatformHotkeyManager* m_hotkeyManager = nullptr;
    bool m_keyRecording = false;
    std::unique_ptr<sys::KeyboardCapture> m_keyRecordingMonitor;
    quint64 m_keyRecordingGeneration = 0;
};
