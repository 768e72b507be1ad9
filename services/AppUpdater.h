#pragma once

#include <QObject>
#include <QString>

// The software updater as the interface and the application see it: whether a check may start
// now, whether this run has found an update, and the events of an update's life. The one
// implementation reads the build server's update feed (FeedUpdater).
//
// Threads: GUI thread.
class AppUpdater : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool hasUpdateAvailable READ hasUpdateAvailable NOTIFY hasUpdateAvailableChanged)
    // The channel whose feed this run reads ("stable" or "beta"), fixed at start-up.
    Q_PROPERTY(QString runningUpdateChannel READ runningUpdateChannel CONSTANT)

public:
    using QObject::QObject;
    ~AppUpdater() override = default;

    // Found during this run; never goes back.
    bool hasUpdateAvailable() const { return m_hasUpdateAvailable; }
    QString runningUpdateChannel() const { return m_runningUpdateChannel; }
    // Set once, before the interface reads it.
    void setRunningUpdateChannel(const QString& channel) { m_runningUpdateChannel = channel; }

signals:
    void canCheckForUpdatesChanged(bool canCheck);
    void hasUpdateAvailableChanged(bool available);
    // The application must quit now so that the update can be installed.
    void updateReadyToInstallOnQuit();
    void updateFound(const QString& version);
    void updateInstalling(const QString& version);
    void updateSkipped(const QString& version);
    void updatePostponed(const QString& version);

public slots:
    virtual bool canCheckForUpdates() const = 0;
    // A check the user asked for; it answers in the updater's own window.
    virtual void checkForUpdates() = 0;
    // The scheduled background checks, on or off.
    virtual void setAutomaticChecksEnabled(bool enabled) = 0;

protected:
    // Marks the run as having found an update (signalled once) and reports the update.
    void reportUpdateFound(const QString& version)
    {
        if (!m_hasUpdateAvailable) {
            m_hasUpdateAvailable = true;
            emit hasUpdateAvailableChanged(true);
        }
        emit updateFound(version);
    }

private:
    bool m_hasUpdateAvailable = false;
    QString m_runningUpdateChannel;
};
