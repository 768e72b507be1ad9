/*
 * Tracks one capture at a time as a phase plus a generation number. begin cancels a running
 * capture and opens the next, transition moves the phase where allowed permits it, and complete,
 * cancel or cancelIfAbandoned ends it. A beginning, a cancellation and a space change that leads
 * to a refresh raise the generation, so a number handed out earlier stops passing accepts. The new
 * state is in place before changed is emitted.
 */
#include "capture/CaptureLifecycle.h"

#include "core/Logger.h"

#include <QMetaEnum>

CaptureLifecycle::CaptureLifecycle(QObject* parent)
    : QObject(parent)
{
}

bool CaptureLifecycle::isActive() const
{
    return !m_owner.isNull() && m_phase >= Choosing && m_phase <= Committing;
}

// Beginning over a running capture raises the generation twice: from 4, cancel makes it 5 and the
// new capture gets 6. For a null owner a number is returned too, but accepts refuses it.
qulonglong CaptureLifecycle::begin(QObject* owner)
{
    cancel();
    ++m_generation;
    m_owner = owner;
    m_phase = owner ? Choosing : Idle;
    emit changed();
    return m_generation;
}

void CaptureLifecycle::cancel()
{
    if (!isActive())
        return;
    ++m_generation;
    m_phase = Canceled;
    // Remembered before the member is cleared, since cancellationRequested still has to name the
    // owner; it turns null if a slot of changed destroys that object.
    QPointer<QObject> former = m_owner;
    m_owner.clear();
    emit changed();
    emit cancellationRequested(former.data());
}

bool CaptureLifecycle::accepts(qulonglong generation) const
{
    return isActive() && generation == m_generation;
}

bool CaptureLifecycle::allowed(Phase from, Phase to)
{
    switch (from) {
    case Choosing: return to == Choosing || to == Dragging || to == Countdown || to == Committing;
    case Dragging: return to == Dragging || to == Choosing || to == Countdown || to == Scrolling || to == Committing;
    case Countdown: return to == Countdown || to == Committing;
    case Scrolling: return to == Scrolling || to == Committing;
    case Committing: return to == Committing;
    default: return false;
    }
}

bool CaptureLifecycle::transition(qulonglong generation, Phase phase)
{
    if (!accepts(generation) || !allowed(m_phase, phase))
        return false;
    m_phase = phase;
    emit changed();
    return true;
}

bool CaptureLifecycle::complete(QObject* owner)
{
    if (!isActive() || owner != m_owner.data())
        return false;
    m_phase = Completed;
    emit changed();
    return true;
}

QString CaptureLifecycle::phaseName(Phase phase)
{
    return QString::fromLatin1(QMetaEnum::fromType<Phase>().valueToKey(phase));
}

bool CaptureLifecycle::cancelIfAbandoned(bool overlayVisible, bool captureBusy)
{
    if (!isActive() || overlayVisible || captureBusy)
        return false;
    LOG_WARN("CaptureLifecycle", QStringLiteral("Recovering abandoned capture phase=%1 generation=%2")
                                     .arg(phaseName(m_phase))
                                     .arg(m_generation));
    cancel();
    return true;
}

void CaptureLifecycle::activeSpaceChanged()
{
    QString action = QStringLiteral("ignore");
    if (isActive()) {
        switch (m_phase) {
        case Choosing: action = QStringLiteral("refresh"); break;
        case Countdown:
        case Committing: action = QStringLiteral("continue"); break;
        default: action = QStringLiteral("cancel"); break;
        }
    }
    LOG_INFO("CaptureLifecycle", QStringLiteral("space-changed action=%1 phase=%2 generation=%3")
                                     .arg(action, phaseName(m_phase))
                                     .arg(m_generation));
    if (action == QLatin1String("refresh")) {
        // The phase stays Choosing under a new number, so work scheduled for the old space is
        // refused.
        ++m_generation;
        emit changed();
        emit refreshRequested(m_generation);
    } else if (action == QLatin1String("cancel")) {
        cancel();
    }
}
