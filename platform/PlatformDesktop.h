#pragma once

#include <QObject>

#include <memory>

class ActiveSpaceObserver;

// The desktop around the application: the login item (launch at login), switches of the active
// desktop, and whether a compositing manager runs. Published to QML as the singleton
// `PlatformDesktop`; owned by CrossPlatformManager.
//
// GUI thread.
class PlatformDesktop : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool startupEnabled READ startupEnabled NOTIFY startupEnabledChanged)

public:
    explicit PlatformDesktop(QObject* parent = nullptr);
    ~PlatformDesktop() override;

    // The last known launch-at-login state; false until the first answer.
    bool startupEnabled() const { return m_startupEnabled; }
    void setStartupEnabled(bool enabled);
    // Asks the login item again off the GUI thread; startupEnabledChanged() tells a change.
    Q_INVOKABLE void refreshStartupEnabled();
    Q_INVOKABLE bool isStartupEnabled();

    // Whether a compositing manager runs, which translucent windows need to show as such.
    Q_INVOKABLE bool compositingManagerRunning() const;

signals:
    void activeSpaceChanged();
    void startupEnabledChanged();

private:
    void applyStartupEnabled(bool enabled);

    std::unique_ptr<ActiveSpaceObserver> m_activeSpaceObserver;
    bool m_startupEnabled = false;
    bool m_startupEnabledKnown = false;
    // Raised by every login-item refresh: only the newest refresh's answer is applied.
    quint64 m_startupRefreshGeneration = 0;
};
