#pragma once
// A running state machine on an artboard instance: its inputs, the current state of each
// layer with the animation that state plays (mixed with the previous one during a timed
// transition), listeners fed by pointer input, and the events reported on each advance.

#include "rive/runtime/File.h"
#include "rive/runtime/FocusManager.h"

#include <QPointF>

#include <memory>
#include <string>
#include <vector>

namespace rive {

class ArtboardInstance;
class LinearAnimationInstance;

enum class HitResult { none = 0, hit = 1, hitOpaque = 2 };

class SMIInput
{
public:
    InputType type() const { return m_type; }
    const std::string& name() const { return m_name; }
    float number() const { return m_number; }
    void number(float value) { m_number = value; }
    bool boolean() const { return m_boolean; }
    void boolean(bool value) { m_boolean = value; }
    void fire() { m_fired = true; }
    bool fired() const { return m_fired; }

private:
    friend class StateMachineInstance;
    InputType m_type = InputType::none;
    std::string m_name;
    float m_number = 0.0f;
    bool m_boolean = false;
    bool m_fired = false;
};

class StateMachineInstance
{
public:
    StateMachineInstance(const StateMachine* machine, ArtboardInstance* artboard);
    ~StateMachineInstance();

    const std::string& name() const { return m_machine->name; }
    const StateMachine* stateMachine() const { return m_machine; }
    ArtboardInstance* artboard() const { return m_artboard; }

    size_t inputCount() const { return m_inputs.size(); }
    SMIInput* input(size_t index) { return index < m_inputs.size() ? &m_inputs[index] : nullptr; }
    SMIInput* inputNamed(const std::string& name);

    // Advances every layer (taking the transitions whose conditions hold), applies the playing
    // animations to the artboard and then advances the artboard. True while anything still moves.
    bool advanceAndApply(float seconds);

    size_t stateChangedCount() const { return m_changedStates.size(); }
    const LayerStateDef* stateChangedByIndex(size_t index) const;
    // The name the state reports: its animation's name, "exit" for an exit state, else empty.
    std::string stateName(const LayerStateDef* state) const;

    size_t currentAnimationCount() const;
    const LinearAnimationInstance* currentAnimationByIndex(size_t index) const;

    size_t reportedEventCount() const { return m_events.size(); }
    std::string reportedEventAt(size_t index) const;

    HitResult pointerDown(QPointF position, int pointerId = 0);
    HitResult pointerMove(QPointF position, float timeStamp = 0.0f, int pointerId = 0);
    HitResult pointerUp(QPointF position, int pointerId = 0);
    HitResult pointerExit(QPointF position, int pointerId = 0);
    // A drag the host recognised: the state machine starts one at the first move after a press
    // on a drag listener's target by itself, and these join that same gesture (each fires at
    // most once per press).
    void dragStart(QPointF position, float timeStamp = 0.0f, bool disablePointer = false, int pointerId = 0,
                   int button = 0);
    void dragEnd(QPointF position, float timeStamp = 0.0f, int pointerId = 0, int button = 0);

    FocusManager& focusManager() { return m_focus; }
    bool hasFocusNodes() const { return m_focus.hasFocusNodes(); }
    bool focusNext() { return m_focus.focusNext(); }
    bool focusPrevious() { return m_focus.focusPrevious(); }
    bool focusLeft() { return m_focus.focusLeft(); }
    bool focusRight() { return m_focus.focusRight(); }
    bool focusUp() { return m_focus.focusUp(); }
    bool focusDown() { return m_focus.focusDown(); }
    void clearFocus() { m_focus.clearFocus(); }
    FocusManager::State focusState() const { return m_focus.focusState(); }
    bool keyInput(int key, int modifiers, bool pressed, bool repeat)
    {
        return m_focus.keyInput(key, modifiers, pressed, repeat);
    }
    bool textInput(const std::string& text) { return m_focus.textInput(text); }

    void bindViewModelInstance(rcp<ViewModelInstance> instance);

    // For the focus manager: runs a listener's actions now; queues a focus or blur of a node,
    // whose listeners run at the next advance.
    void runActions(const StateMachineListenerDef& listener);
    void queueFocusChange(uint32_t node, ListenerType change) { m_focusChanges.emplace_back(node, change); }

private:
    struct Layer
    {
        const StateMachineLayerDef* def = nullptr;
        uint32_t state = kNone;
        std::unique_ptr<LinearAnimationInstance> animation;
        std::unique_ptr<LinearAnimationInstance> previous;
        float mixTime = 0, mixDuration = 0;
        float stateTime = 0;
    };

    bool conditionsHold(const StateTransitionDef& transition) const;
    bool exitTimeReached(const Layer& layer, const StateTransitionDef& transition) const;
    bool tryTransition(Layer& layer);
    void enterState(Layer& layer, uint32_t state, const StateTransitionDef* via);
    void fireEvents(const std::vector<FireEvent>& events, uint32_t occurs);
    void report(uint32_t eventSlot);
    HitResult pointerEvent(QPointF position, ListenerType kind);
    void fireWhere(ListenerType type, QPointF position);
    // Plays the sounds of the events reported since the last advance and runs their listeners.
    void hearEvents();
    // Runs the listeners whose view-model property changed since the last advance.
    void watchViewModel();
    void beginDrag(QPointF position);
    void finishDrag(QPointF position);

    const StateMachine* m_machine;
    ArtboardInstance* m_artboard;
    std::vector<SMIInput> m_inputs;
    std::vector<Layer> m_layers;
    std::vector<const LayerStateDef*> m_changedStates;
    std::vector<uint32_t> m_events;  // component slots of reported events
    std::vector<uint32_t> m_unheard; // reported, their listeners not yet run
    // Per listener and input: the view-model property it watches as last seen (the instance
    // only compared, never followed) and that property's change count then.
    struct Watched
    {
        const ViewModelInstance* instance = nullptr;
        size_t property = 0;
        uint64_t revision = 0;
    };
    std::vector<std::vector<Watched>> m_watched;
    std::vector<bool> m_hovered;   // per listener
    std::vector<bool> m_pressedOn; // per listener: the held press began on its target
    bool m_pressed = false;
    bool m_dragStarted = false;
    bool m_dragEnded = false;
    bool m_changedSinceAdvance = true;
    std::vector<std::pair<uint32_t, ListenerType>> m_focusChanges;
    FocusManager m_focus;
};

} // namespace rive
