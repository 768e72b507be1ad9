/*
 * Runs a state machine against an artboard. Pointer and focus calls between advances run listener
 * actions, which set inputs, move focus or report events. advanceAndApply then works through
 * queued focus changes, view-model changes and unheard events, steps the layers through their
 * transitions and applies their animations, and finally advances the artboard. Layers share the
 * inputs, so a trigger stays set until every layer has seen it. The instance keeps pointers into
 * the machine definition and the artboard, and both must outlive it.
 */
#include "rive/runtime/StateMachineInstance.h"

#include "rive/runtime/ArtboardInstance.h"
#include "rive/runtime/LinearAnimationInstance.h"
#include "rive/runtime/ViewModelInstance.h"

#include <algorithm>

namespace rive {

// Inputs, layers and the per-listener vectors are built in definition order, so an index from the
// definition addresses the matching entry here. Layers start with no state; the first advance puts
// them into their entry state.
StateMachineInstance::StateMachineInstance(const StateMachine* machine, ArtboardInstance* artboard)
    : m_machine(machine)
    , m_artboard(artboard)
    , m_focus(this, artboard)
{
    artboard->setFocusManager(&m_focus);
    for (const StateMachineInputDef& def : machine->inputs) {
        SMIInput input;
        input.m_type = def.type;
        input.m_name = def.name;
        input.m_number = def.number;
        input.m_boolean = def.boolean;
        m_inputs.push_back(std::move(input));
    }
    for (const StateMachineLayerDef& def : machine->layers) {
        Layer layer;
        layer.def = &def;
        m_layers.push_back(std::move(layer));
    }
    m_hovered.assign(machine->listeners.size(), false);
    m_pressedOn.assign(machine->listeners.size(), false);
    for (const StateMachineListenerDef& listener : machine->listeners)
        m_watched.emplace_back(listener.inputs.size());
}

StateMachineInstance::~StateMachineInstance()
{
    // Another state machine on the same artboard may have installed its focus manager since, and
    // that one must stay.
    if (m_artboard->focusManager() == &m_focus)
        m_artboard->setFocusManager(nullptr);
}

SMIInput* StateMachineInstance::inputNamed(const std::string& name)
{
    // An input of type none keeps its slot so that the indices stay aligned, but it cannot be
    // found by name. The vector does not grow after construction, so the returned pointer lasts as
    // long as this instance.
    for (SMIInput& input : m_inputs)
        if (input.type() != InputType::none && input.name() == name)
            return &input;
    return nullptr;
}

// All conditions must hold, so a transition without any passes at once. For bool and focus
// conditions op 0 asks for equality with true and any other op for false.
bool StateMachineInstance::conditionsHold(const StateTransitionDef& transition) const
{
    for (const TransitionCondition& c : transition.conditions) {
        static const SMIInput noInput;
        // A focus condition's inputId names a node for the focus manager, not an input, so it must
        // not index m_inputs.
        const SMIInput& input = c.type == type::TransitionFocusCondition ? noInput : m_inputs[c.inputId];
        switch (c.type) {
        case type::TransitionTriggerCondition:
            if (!input.fired())
                return false;
            break;
        case type::TransitionBoolCondition:
            if (input.boolean() != (c.op == 0))
                return false;
            break;
        case type::TransitionFocusCondition: {
            const bool focused = m_focus.holdsFocus(c.inputId);
            if (focused != (c.op == 0))
                return false;
            break;
        }
        case type::TransitionNumberCondition: {
            const float v = input.number();
            // An op outside 0 to 5 leaves this false and blocks the transition.
            bool ok = false;
            switch (c.op) {
            case 0: ok = v == c.value; break;
            case 1: ok = v != c.value; break;
            case 2: ok = v <= c.value; break;
            case 3: ok = v >= c.value; break;
            case 4: ok = v < c.value; break;
            case 5: ok = v > c.value; break;
            }
            if (!ok)
                return false;
            break;
        }
        }
    }
    return true;
}

bool StateMachineInstance::exitTimeReached(const Layer& layer, const StateTransitionDef& transition) const
{
    // Without the flag, or with no animation to measure against, there is nothing to wait for.
    if (!(transition.flags & StateTransitionDef::EnableExitTime) || !layer.animation)
        return true;
    // The exit time is in milliseconds, or in percent of the playing animation's duration: 500
    // means 0.5 s, while 50 percent of a 2 s animation means 1 s.
    float exit = float(transition.exitTime) / 1000.0f;
    if (transition.flags & StateTransitionDef::ExitTimeIsPercentage)
        exit = float(transition.exitTime) / 100.0f * layer.animation->animation()->durationSeconds();
    return layer.animation->totalTime() >= exit;
}

// Callers pass occurs 1 for the state being left, and 0 for the transition taken and the state
// entered.
void StateMachineInstance::fireEvents(const std::vector<FireEvent>& events, uint32_t occurs)
{
    for (const FireEvent& e : events)
        if (e.occurs == occurs)
            report(e.eventId);
}

// An event is reported to the host at once; its sound and its listeners wait for the next
// advance.
void StateMachineInstance::report(uint32_t eventSlot)
{
    m_events.push_back(eventSlot);
    m_unheard.push_back(eventSlot);
}

void StateMachineInstance::hearEvents()
{
    // Listeners may report events of their own, heard in a further round (a bounded number).
    for (int round = 0; round < 8 && !m_unheard.empty(); ++round) {
        // The batch is moved out first because the actions below may append to m_unheard, which
        // would otherwise change the list during the search. Those new events form the next round.
        const std::vector<uint32_t> events = std::move(m_unheard);
        m_unheard.clear();
        for (uint32_t e : events)
            m_artboard->playAudioEvent(e);
        for (const StateMachineListenerDef& listener : m_machine->listeners)
            for (const ListenerInputDef& input : listener.inputs)
                if (input.type == uint32_t(ListenerType::event)
                    && std::find(events.begin(), events.end(), input.eventId) != events.end()) {
                    runActions(listener);
                    // One match is enough: a listener runs once per round even when several of its
                    // inputs match.
                    break;
                }
    }
    // Events still waiting after eight rounds are dropped, so listeners that keep triggering each
    // other cannot carry over into the next advance.
    m_unheard.clear();
}

// Compares revision counts rather than values. Several writes between two advances, say revision 3
// to 5, run a listener once.
void StateMachineInstance::watchViewModel()
{
    const auto& listeners = m_machine->listeners;
    for (size_t i = 0; i < listeners.size(); ++i) {
        bool changed = false;
        for (size_t k = 0; k < listeners[i].inputs.size(); ++k) {
            const ListenerInputDef& input = listeners[i].inputs[k];
            if (input.type != uint32_t(ListenerType::viewModel))
                continue;
            size_t property = 0;
            const ViewModelInstance* source = m_artboard->bindSource(input.viewModelPath, &property);
            const Watched now{source, property, source ? source->propertyRevision(property) : 0};
            Watched& before = m_watched[i][k];
            // A property seen for the first time, or reached through a different instance than
            // before, is merely recorded. A change needs the same instance and property with
            // another revision.
            if (source && before.instance == source && before.property == property && before.revision != now.revision)
                changed = true;
            before = now;
        }
        // The revisions are stored before the actions run, and a listener with several changed
        // properties runs once.
        if (changed)
            runActions(listeners[i]);
    }
}

// Events go out in the order left state, transition, entered state. The outgoing animation must
// stay in layer.animation until the mix length is computed, since a percentage refers to its
// duration.
void StateMachineInstance::enterState(Layer& layer, uint32_t index, const StateTransitionDef* via)
{
    const auto& states = layer.def->states;
    if (layer.state != kNone)
        fireEvents(states[layer.state].events, 1);
    if (via)
        fireEvents(via->events, 0);
    layer.state = index;
    const LayerStateDef& state = states[index];
    m_changedStates.push_back(&state);
    fireEvents(state.events, 0);
    float mix = 0;
    if (via && via->duration > 0) {
        // A duration of 250 mixes for 0.25 s; as a percentage, 25 of a 2 s animation gives 0.5 s.
        mix = float(via->duration) / 1000.0f;
        if ((via->flags & StateTransitionDef::DurationIsPercentage) && layer.animation)
            mix = float(via->duration) / 100.0f * layer.animation->animation()->durationSeconds();
    }
    // With a mix the outgoing animation lives on as previous, replacing one that was still fading;
    // without a mix it is dropped and the new state takes over at once.
    layer.previous = mix > 0 ? std::move(layer.animation) : nullptr;
    layer.mixDuration = mix;
    layer.mixTime = 0;
    layer.animation.reset();
    if (state.type == type::AnimationState && state.animationId != kNone)
        layer.animation = m_artboard->animationAt(state.animationId);
    layer.stateTime = 0;
}

// Takes at most one transition and tells whether it did. Transitions from the any state go first,
// and within a state the first one in list order that qualifies wins.
bool StateMachineInstance::tryTransition(Layer& layer)
{
    const auto& states = layer.def->states;
    auto attempt = [&](uint32_t from) {
        for (const StateTransitionDef& t : states[from].transitions) {
            if (t.flags & StateTransitionDef::Disabled)
                continue;
            if (t.stateTo == layer.state && from == layer.def->any)
                continue; // the any state does not restart the state already playing
            // Exit time is measured on the playing animation, so it is checked just for
            // transitions leaving the current state and not for those from the any state.
            if (!conditionsHold(t) || (from == layer.state && !exitTimeReached(layer, t)))
                continue;
            enterState(layer, t.stateTo, &t);
            return true;
        }
        return false;
    };
    // The entry state is set directly, not through enterState, so it does not count as a changed
    // state and starts no animation.
    if (layer.state == kNone)
        layer.state = layer.def->entry;
    if (attempt(layer.def->any))
        return true;
    return attempt(layer.state);
}

// The order matters: listeners run before the layers so that inputs they set can drive transitions
// in this same advance, and the artboard advances last, after the animations have written their
// values.
bool StateMachineInstance::advanceAndApply(float seconds)
{
    m_changedStates.clear();
    m_events.clear();
    bool keepGoing = false;
    // Focus and blur listeners of the moves since the last advance.
    m_focus.dropIneligible();
    // Moved out before the loop, because a focus action may queue further changes. Those wait for
    // the next advance, and the return value asks for it.
    const auto changes = std::move(m_focusChanges);
    m_focusChanges.clear();
    for (const auto& [node, change] : changes)
        for (const StateMachineListenerDef& l : m_machine->listeners)
            if (l.targetId == node && l.listensTo(change))
                runActions(l);
    watchViewModel();
    hearEvents();
    for (Layer& layer : m_layers) {
        // The playing state advances first; transitions then look at where it got to, and a
        // state they enter starts from its beginning on this frame.
        if (layer.animation) {
            // An animation exists only after enterState has run, so layer.state is a valid index
            // here.
            const float speed = layer.def->states[layer.state].speed;
            if (layer.animation->advance(seconds * speed))
                keepGoing = true;
            for (uint32_t e : layer.animation->firedEvents())
                report(e);
        }
        if (layer.previous) {
            layer.previous->advance(seconds);
            layer.mixTime += seconds;
            keepGoing = true;
        }
        layer.stateTime += seconds;
        // Must be read before the loop below, where tryTransition replaces kNone with the entry
        // state.
        const bool first = layer.state == kNone;
        // A chain of transitions may resolve in one advance; each state is entered at most once.
        for (size_t guard = 0; guard <= layer.def->states.size(); ++guard)
            if (!tryTransition(layer))
                break;
        if (first && m_changedStates.empty())
            keepGoing = true;
        // With a mix of 0.5 s and 0.1 s elapsed the new animation gets weight 0.2. On the frame a
        // timed transition is taken the weight is 0, so the old pose still shows in full.
        const float mix = layer.mixDuration > 0 ? std::min(1.0f, layer.mixTime / layer.mixDuration) : 1.0f;
        // The outgoing animation is applied first at full weight, then the new one is blended over
        // it; swapping them would hide the new one.
        if (layer.previous)
            layer.previous->apply(1.0f);
        if (layer.animation)
            layer.animation->apply(mix);
        if (mix >= 1.0f)
            layer.previous.reset();
    }
    // Triggers are cleared after all layers have run, so one firing can drive transitions in
    // several layers and along a chain within one advance.
    for (SMIInput& input : m_inputs)
        input.m_fired = false;
    if (m_artboard->advance(seconds))
        keepGoing = true;
    m_changedSinceAdvance = false;
    return keepGoing || !m_changedStates.empty() || !m_focusChanges.empty();
}

// The list is rebuilt by each advance, so read it before the next one. An index past the end gives
// null.
const LayerStateDef* StateMachineInstance::stateChangedByIndex(size_t index) const
{
    return index < m_changedStates.size() ? m_changedStates[index] : nullptr;
}

std::string StateMachineInstance::stateName(const LayerStateDef* state) const
{
    if (!state)
        return {};
    if (state->type == type::ExitState)
        return "exit";
    if (state->type == type::AnimationState && state->animationId < m_artboard->animationCount())
        return m_artboard->animationNameAt(state->animationId);
    return {};
}

// Counts layers with a playing animation; one that is fading out as previous is not included.
size_t StateMachineInstance::currentAnimationCount() const
{
    size_t n = 0;
    for (const Layer& layer : m_layers)
        n += layer.animation ? 1 : 0;
    return n;
}

const LinearAnimationInstance* StateMachineInstance::currentAnimationByIndex(size_t index) const
{
    // Layers without an animation do not use up an index: if the first and third layers of three
    // are playing, index 1 gives the third.
    for (const Layer& layer : m_layers)
        if (layer.animation && index-- == 0)
            return layer.animation.get();
    return nullptr;
}

std::string StateMachineInstance::reportedEventAt(size_t index) const
{
    if (index >= m_events.size() || m_artboard->isNull(m_events[index]))
        return {};
    return m_artboard->component(m_events[index]).s(key::Name);
}

// Actions run in list order, and input changes take effect at once for later actions. Reported
// events are queued for hearEvents, so a listener that reports an event does not run other
// listeners from inside this call.
void StateMachineInstance::runActions(const StateMachineListenerDef& listener)
{
    for (const ListenerActionDef& action : listener.actions) {
        switch (action.type) {
        case type::ListenerFireEvent: report(action.eventId); break;
        case type::FocusActionTarget: m_focus.focusNode(action.focusTarget); break;
        case type::FocusActionClear: m_focus.clearFocus(); break;
        case type::FocusActionTraversal:
            switch (action.traversal) {
            case 0: m_focus.focusNext(); break;
            case 1: m_focus.focusPrevious(); break;
            case 2: m_focus.focusUp(); break;
            case 3: m_focus.focusDown(); break;
            case 4: m_focus.focusLeft(); break;
            case 5: m_focus.focusRight(); break;
            }
            break;
        default: {
            SMIInput& input = m_inputs[action.inputId];
            switch (action.type) {
            case type::ListenerBoolChange:
                // A boolValue of 2 toggles, 1 sets true and any other value sets false.
                input.m_boolean = action.boolValue == 2 ? !input.m_boolean : action.boolValue == 1;
                break;
            case type::ListenerNumberChange: input.m_number = action.numberValue; break;
            case type::ListenerTriggerChange: input.m_fired = true; break;
            }
        }
        }
    }
}

// Runs the listeners of one type whose target is under the position.
void StateMachineInstance::fireWhere(ListenerType type, QPointF position)
{
    const auto& listeners = m_machine->listeners;
    for (size_t i = 0; i < listeners.size(); ++i)
        if (listeners[i].listensTo(type) && m_artboard->hitTest(listeners[i].targetId, position))
            runActions(listeners[i]);
}

// Reached from a pointer move and from the host's dragStart; whichever comes first while the press
// is held starts the drag, and the other then does nothing.
void StateMachineInstance::beginDrag(QPointF position)
{
    if (!m_pressed || m_dragStarted)
        return;
    // Only a press on a drag listener's target makes a drag.
    bool onDraggable = false;
    for (size_t i = 0; i < m_machine->listeners.size(); ++i)
        onDraggable = onDraggable || (m_pressedOn[i] && m_machine->listeners[i].listensTo(ListenerType::drag));
    if (!onDraggable)
        return;
    m_dragStarted = true;
    fireWhere(ListenerType::dragStart, position);
}

// Called from the release and from the host's dragEnd. m_dragEnded lets the first one act, and
// after the release the cleared m_dragStarted stops a late call.
void StateMachineInstance::finishDrag(QPointF position)
{
    if (!m_dragStarted || m_dragEnded)
        return;
    m_dragEnded = true;
    fireWhere(ListenerType::dragEnd, position);
    // A move at the release point follows the end of the drag.
    const auto& listeners = m_machine->listeners;
    for (size_t i = 0; i < listeners.size(); ++i) {
        const bool inside = m_artboard->hitTest(listeners[i].targetId, position);
        if ((inside && listeners[i].listensTo(ListenerType::move))
            || (inside && !m_hovered[i] && listeners[i].listensTo(ListenerType::enter))
            || (!inside && m_hovered[i] && listeners[i].listensTo(ListenerType::exit)))
            runActions(listeners[i]);
        // Storing the hover state here keeps the release that follows at the same position from
        // firing enter or exit a second time.
        m_hovered[i] = inside;
    }
}

// Events reported by pointer calls join those of the coming advance.
HitResult StateMachineInstance::pointerEvent(QPointF position, ListenerType kind)
{
    HitResult result = HitResult::none;
    // Focus handling and drag start or end come before the listener loop, so dragStart listeners
    // run ahead of the first drag, and dragEnd listeners ahead of up and click.
    if (kind == ListenerType::down && m_focus.pointerDown(position))
        result = HitResult::hit;
    if (kind == ListenerType::move && m_focus.pointerMove(position))
        result = HitResult::hit;
    if (kind == ListenerType::up)
        m_focus.pointerUp();
    if (kind == ListenerType::move && m_pressed)
        beginDrag(position);
    if (kind == ListenerType::up && m_pressed)
        finishDrag(position);
    const auto& listeners = m_machine->listeners;
    for (size_t i = 0; i < listeners.size(); ++i) {
        const StateMachineListenerDef& listener = listeners[i];
        // Pointer exit counts as outside every target, so the hovered listeners get their exit
        // whatever the position says.
        const bool inside = kind != ListenerType::exit && m_artboard->hitTest(listener.targetId, position);
        if (inside)
            result = HitResult::hit;
        // Matches are gathered into one flag, so a listener with both down and enter inputs runs
        // once for a press that does both.
        bool fires = false;
        for (const ListenerInputDef& input : listener.inputs) {
            switch (ListenerType(input.type)) {
            case ListenerType::enter: fires = fires || (inside && !m_hovered[i]); break;
            case ListenerType::exit: fires = fires || (!inside && m_hovered[i]); break;
            case ListenerType::down: fires = fires || (inside && kind == ListenerType::down); break;
            case ListenerType::up: fires = fires || (inside && kind == ListenerType::up); break;
            case ListenerType::move: fires = fires || (inside && kind == ListenerType::move); break;
            case ListenerType::click: fires = fires || (inside && kind == ListenerType::up && m_pressedOn[i]); break;
            // A drag listener follows the press that began on its target wherever it goes.
            case ListenerType::drag:
                fires = fires || (kind == ListenerType::move && m_pressed && m_pressedOn[i]);
                break;
            default: break;
            }
        }
        // Hover is updated after the inputs were compared with the old value, and before the
        // actions run.
        m_hovered[i] = inside;
        if (kind == ListenerType::down)
            m_pressedOn[i] = inside;
        if (fires)
            runActions(listener);
    }
    // The press state changes after the loop, because click and drag still need to know where the
    // press began while the release is handled.
    if (kind == ListenerType::down) {
        m_pressed = true;
        m_dragStarted = m_dragEnded = false;
    } else if (kind == ListenerType::up || kind == ListenerType::exit) {
        m_pressed = false;
        m_dragStarted = m_dragEnded = false;
        std::fill(m_pressedOn.begin(), m_pressedOn.end(), false);
    }
    return result;
}

// The pointer id is unused here and in the calls below: all pointers share one press and hover
// state.
HitResult StateMachineInstance::pointerDown(QPointF position, int)
{
    return pointerEvent(position, ListenerType::down);
}
HitResult StateMachineInstance::pointerMove(QPointF position, float, int)
{
    return pointerEvent(position, ListenerType::move);
}
HitResult StateMachineInstance::pointerUp(QPointF position, int)
{
    return pointerEvent(position, ListenerType::up);
}
HitResult StateMachineInstance::pointerExit(QPointF position, int)
{
    return pointerEvent(position, ListenerType::exit);
}

void StateMachineInstance::dragStart(QPointF position, float, bool, int, int)
{
    beginDrag(position);
}

void StateMachineInstance::dragEnd(QPointF position, float, int, int)
{
    finishDrag(position);
}

void StateMachineInstance::bindViewModelInstance(rcp<ViewModelInstance> instance)
{
    m_artboard->bindViewModelInstance(std::move(instance));
}

} // namespace rive
