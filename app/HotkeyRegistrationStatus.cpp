/*
 * Keeps the set of failed hotkeys and the issue summary, and emits a signal only when either
 * really changes.
 */
#include "app/HotkeyRegistrationStatus.h"

#include <QTimer>

void HotkeyRegistrationStatus::retryFailedRegistrations()
{
    if (m_retryPending)
        return;
    m_retryPending = true;
    QTimer::singleShot(0, this, [this] {
        // Reset before the signal, so a listener may ask for a further retry.
        m_retryPending = false;
        emit retryRequested();
    });
}

void HotkeyRegistrationStatus::recordOutcome(const QString& id, bool wanted, bool registered)
{
    const bool failed = wanted && !registered;
    // Equal means no change: a repeated failure, or a success that had no failure before it.
    if (failed == m_failedIds.contains(id))
        return;
    if (failed)
        m_failedIds.insert(id);
    else
        m_failedIds.remove(id);
    emit registrationChanged(id, !failed);
}

void HotkeyRegistrationStatus::setIssues(int count, const QString& labels)
{
    if (count == m_issueCount && labels == m_issueLabels)
        return;
    m_issueCount = count;
    m_issueLabels = labels;
    emit issuesChanged();
}
