/*
 * Wraps a runtime state machine instance as a QObject: pointer input goes straight to the
 * instance, and its hit results come back as the Qt enum. advance() steps the instance, then
 * drainStateChanges() and publishCurrentState() read what that step produced and hand it over
 * through onOwnThread. Two pairs of members keep the sides apart: the m_played pair is compared
 * where the advance runs, while the m_currentState pair is written by showCurrentState() on the
 * object's own thread.
 */
#include "rive/qt/RiveStateMachine.h"

#include "rive/qt/RiveOwnThread.h"

#include "rive/runtime/ArtboardInstance.h"
#include "rive/runtime/LinearAnimationInstance.h"

namespace {

RiveStateMachine::HitResult toHitResult(rive::HitResult result)
{
    // Runtime results other than the two hits fall to None.
    switch (result) {
    case rive::HitResult::hitOpaque: return RiveStateMachine::HitOpaque;
    case rive::HitResult::hit: return RiveStateMachine::Hit;
    default: return RiveStateMachine::None;
    }
}

} // namespace

RiveStateMachine::RiveStateMachine(std::unique_ptr<rive::StateMachineInstance> instance, QObject* parent)
    : QObject(parent)
    , m_instance(std::move(instance))
{
}

RiveStateMachine::~RiveStateMachine() = default;

QString RiveStateMachine::name() const
{
    return m_instance ? QString::fromStdString(m_instance->name()) : QString();
}

RiveStateMachine::HitResult RiveStateMachine::pointerDown(const QPointF& pos, int pointerId)
{
    return m_instance ? toHitResult(m_instance->pointerDown(pos, pointerId)) : None;
}

RiveStateMachine::HitResult RiveStateMachine::pointerMove(const QPointF& pos, int pointerId)
{
    // The runtime call takes a float between the position and the id, and 0.0f is passed for it.
    return m_instance ? toHitResult(m_instance->pointerMove(pos, 0.0f, pointerId)) : None;
}

RiveStateMachine::HitResult RiveStateMachine::pointerUp(const QPointF& pos, int pointerId)
{
    return m_instance ? toHitResult(m_instance->pointerUp(pos, pointerId)) : None;
}

RiveStateMachine::HitResult RiveStateMachine::pointerExit(const QPointF& pos, int pointerId)
{
    return m_instance ? toHitResult(m_instance->pointerExit(pos, pointerId)) : None;
}

bool RiveStateMachine::advance(float seconds)
{
    // False reads as "no more work", so a view driving a wrapper without an instance settles.
    if (!m_instance)
        return false;
    const bool more = m_instance->advanceAndApply(seconds);
    drainStateChanges();
    publishCurrentState();
    return more;
}

// The first argument numbers the changes of this advance; the runtime reports no layer names.
void RiveStateMachine::drainStateChanges()
{
    for (size_t i = 0; i < m_instance->stateChangedCount(); ++i) {
        const rive::LayerStateDef* state = m_instance->stateChangedByIndex(i);
        if (!state)
            continue;
        // States of another type still emit the signal, with a null name.
        const QString stateName = state->type == rive::type::AnimationState
                                      ? QString::fromStdString(m_instance->stateName(state))
                                      : QString();
        // The strings are captured by value, so the handed-over call does not depend on the
        // runtime's state pointer.
        onOwnThread(this, [this, layer = QString::number(i), stateName] { emit stateChanged(layer, stateName); });
    }
}

void RiveStateMachine::publishCurrentState()
{
    double time = 0.0;
    QString timeline;
    const size_t count = m_instance->currentAnimationCount();
    // The last of the current animations is reported: with three, index 2. The test on count also
    // keeps count - 1 from wrapping round at zero.
    if (const rive::LinearAnimationInstance* playing =
            count ? m_instance->currentAnimationByIndex(count - 1) : nullptr) {
        time = double(playing->time());
        timeline = QString::fromStdString(playing->name());
    }
    if (timeline == m_playedTimeline && time == m_playedTime)
        return;
    m_playedTimeline = timeline;
    m_playedTime = time;
    onOwnThread(this, [this, timeline, time] { showCurrentState(timeline, time); });
}

void RiveStateMachine::showCurrentState(const QString& timeline, double time)
{
    // Both members are stored before either signal goes out, so a handler of the first signal
    // reads a timeline and time that belong together.
    const bool timelineChanged = timeline != m_currentStateTimeline;
    const bool timeChanged = time != m_currentStateTime;
    m_currentStateTimeline = timeline;
    m_currentStateTime = time;
    if (timelineChanged)
        emit currentStateTimelineChanged();
    if (timeChanged)
        emit currentStateTimeChanged();
}

void RiveStateMachine::bindViewModelInstance(rive::rcp<rive::ViewModelInstance> instance)
{
    // A null instance is ignored, which leaves an earlier binding in place.
    if (m_instance && instance)
        m_instance->bindViewModelInstance(std::move(instance));
}
