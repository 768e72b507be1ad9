#pragma once

#include <QObject>
#include <QString>

class QWindow;

// The calls the interface makes for system features an X11 desktop does not have: a tray item's
// autosave name and template tint, a reopen handler for a clicked application icon, fitting a
// window to its monitor by the system, and the end of background throttling. They do nothing
// but log (at debug level), and they sit here rather than among the platform services so that
// those hold only what Linux does. Published to QML as the singleton `LinuxAbsentFeatures`;
// owned by CrossPlatformManager, which ends background throttling through it at start.
//
// GUI thread.
class LinuxAbsentFeatures : public QObject
{
    Q_OBJECT

public:
    // `reopenTarget` would receive appIconActivated from a reopen handler.
    explicit LinuxAbsentFeatures(QObject* reopenTarget, QObject* parent = nullptr);

    // Tray items keep no autosave name and are not tinted on X11.
    Q_INVOKABLE void setTrayAutosaveName(const QString& name);
    Q_INVOKABLE void setTrayIconTemplate(bool isTemplate);
    // No application icon can be clicked to reopen the application.
    Q_INVOKABLE void installAppReopenHandler();
    // The window manager places windows on their monitors; nothing to fit.
    Q_INVOKABLE void fitWindowToItsMonitorNative(QWindow* window);
    // Background processes are not throttled, so there is nothing to end.
    void beginLatencyCriticalActivity();

private:
    QObject* m_reopenTarget = nullptr;
};
