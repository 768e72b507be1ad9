#pragma once

#include <QObject>

#include <memory>

class ActiveSpaceObserver;

// The desktop around the application: the login item (launch at login), switches of the active
// desktop, whether a compositing manager runs, and the user's motion preference. Published to
// QML as the singleton `PlatformDesktop`; owned by CrossPlatformManager.
//
// GUI thread.
class PlatformDesktop : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool startupEnabled READ startupEnabled NOTIFY startupEnabledChanged)
    // The user asked the desktop for reduced motion; follows the setting while the application
    // runs.
    Q_PROPERTY(bool reducedMotion READ reducedMotion NOTIFY reducedMotionChanged)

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

    bool reducedMotion() const;

signals:
    void activeSpaceChanged();
    void startupEnabledChanged();
    void reducedMotionChanged();

private:
    void applyStartupEnabled(bool enabled);

    std::unique_ptr<ActiveSpaceObserver> m_activeSpaceObserver;
    quint64 m_motionHandle = 0;
    bool m_startupEnabled = false;
    bool m_startupEnabledKnown = false;
    // Raised by every login-item refresh: only the newest refresh's answer is applied.
    quint64 m_startupRefreshGeneration = 0;
};
