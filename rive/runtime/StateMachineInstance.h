#pragma once
// A running state machine on an artboard instance: its inputs, the current state of each
// layer with the animation that state plays (mixed with the previous one during a timed
// transition), listeners fed by pointer input, and the events reported on each advance.

#include "rive/runtime/File.h"

#include <QPointF>

#include <memory>
#include <string>
#include <vector>

namespace rive {

class ArtboardInstance;
class LinearAnimationInstance;

enum class HitResult { none = 0, hit = 1, hitOpaque = 2 };

class SMIInput {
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

class StateMachineInstance {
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

  void bindViewModelInstance(rcp<ViewModelInstance> instance);

private:
  struct Layer {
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
  HitResult pointerEvent(QPointF position, uint32_t listenerType);

  const StateMachine* m_machine;
  ArtboardInstance* m_artboard;
  std::vector<SMIInput> m_inputs;
  std::vector<Layer> m_layers;
  std::vector<const LayerStateDef*> m_changedStates;
  std::vector<uint32_t> m_events;  // component slots of reported events
  std::vector<bool> m_hovered;     // per listener
  bool m_changedSinceAdvance = true;
};

}  // namespace rive
