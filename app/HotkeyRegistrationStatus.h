#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

// Which hotkeys failed to register although they were wanted, and the one-line summary of
// hotkey problems the tray and the settings show. QML reaches it as "hotkeyStatus". GUI thread.
class HotkeyRegistrationStatus : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int issueCount READ issueCount NOTIFY issuesChanged)
    Q_PROPERTY(QString issueLabels READ issueLabels NOTIFY issuesChanged)

public:
    explicit HotkeyRegistrationStatus(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    Q_INVOKABLE bool isRegistered(const QString& id) const { return !m_failedIds.contains(id); }
    // Several calls within one event-loop turn ask for one retry.
    Q_INVOKABLE void retryFailedRegistrations()
    {
        if (m_retryPending)
            return;
        m_retryPending = true;
        QTimer::singleShot(0, this, [this] {
            m_retryPending = false;
            emit retryRequested();
        });
    }

    // A hotkey fails when it was wanted and did not register; the signal tells a change only.
    void recordOutcome(const QString& id, bool wanted, bool registered)
    {
        const bool failed = wanted && !registered;
        if (failed == m_failedIds.contains(id))
            return;
        if (failed)
            m_failedIds.insert(id);
        else
            m_failedIds.remove(id);
        emit registrationChanged(id, !failed);
    }

    void setIssues(int count, const QString& labels)
    {
        if (count == m_issueCount && labels == m_issueLabels)
            return;
        m_issueCount = count;
        m_issueLabels = labels;
        emit issuesChanged();
    }

    int issueCount() const { return m_issueCount; }
    QString issueLabels() const { return m_issueLabels; }

signals:
    void retryRequested();
    void registrationChanged(QString id, bool registered);
    void issuesChanged();

private:
    bool m_retryPending = false;
    QSet<QString> m_failedIds;
    int m_issueCount = 0;
    QString m_issueLabels;
};
