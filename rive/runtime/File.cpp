#include "rive/runtime/File.h"

#include "rive/runtime/ArtboardInstance.h"
#include "rive/runtime/BinaryReader.h"
#include "rive/runtime/ViewModelInstance.h"

#include <QLoggingCategory>

#include <algorithm>
#include <limits>
#include <unordered_map>

Q_LOGGING_CATEGORY(lcRiveRuntime, "rive.runtime")

namespace rive {

float LinearAnimation::startSeconds() const {
  return enableWorkArea && workStart != kNone ? float(workStart) / float(fps ? fps : 1) : 0.0f;
}

float LinearAnimation::endSeconds() const {
  return enableWorkArea && workEnd != kNone ? float(workEnd) / float(fps ? fps : 1) : durationSeconds();
}

namespace {

bool isContainerType(uint16_t t) {
  switch (t) {
    case type::Artboard: case type::Node: case type::Shape: case type::Ellipse:
    case type::Rectangle: case type::PointsPath: case type::Fill: case type::Stroke:
    case type::LinearGradient: case type::RadialGradient: case type::Image:
    case type::DrawRules: case type::Event:
      return true;
    default:
      return false;
  }
}

bool isInterpolator(uint16_t t) {
  return t == type::CubicEaseInterpolator || t == type::CubicValueInterpolator;
}

bool isDrawable(uint16_t t) { return t == type::Shape || t == type::Image; }

Value defaultInstanceValue(uint16_t propertyType) {
  Value v;
  if (propertyType == type::ViewModelPropertyColor)
    v.color = 0xFF000000u;
  return v;
}

uint16_t instanceTypeFor(uint16_t propertyType) {
  switch (propertyType) {
    case type::ViewModelPropertyNumber: return type::ViewModelInstanceNumber;
    case type::ViewModelPropertyString: return type::ViewModelInstanceString;
    case type::ViewModelPropertyBoolean: return type::ViewModelInstanceBoolean;
    case type::ViewModelPropertyColor: return type::ViewModelInstanceColor;
    case type::ViewModelPropertyEnumCustom: return type::ViewModelInstanceEnum;
    case type::ViewModelPropertyTrigger: return type::ViewModelInstanceTrigger;
    default: return 0;
  }
}

// A hosted asset's 16-byte id in the text form its address uses.
std::string uuidText(const std::string& bytes) {
  if (bytes.size() != 16)
    return std::string();
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10)
      text += '-';
    text += digits[uint8_t(bytes[i]) >> 4];
    text += digits[uint8_t(bytes[i]) & 15];
  }
  return text;
}

}  // namespace

// Reads the object stream into a File, attaching every object to the most recent open object
// of its parent kind, and checks each artboard's references when the artboard closes.
class FileImporter {
public:

  FileImporter(File& file, Factory* factory, FileAssetLoader* loader)
      : m_file(file), m_factory(factory), m_loader(loader) {}

  bool add(Object&& object, const TypeDef* def);
  bool finish();

private:
  enum class NullTaker { None, Artboard, StateMachine, Layer, KeyedProperty };

  bool closeArtboard();
  bool resolveArtboard(Artboard& artboard);
  void addNull(uint32_t typeKey);
  void addComponent(Object&& object);
  void addKeyFrame(const Object& object);
  void addStateObject(Object&& object, const TypeDef* def);
  void addViewModelObject(Object&& object, const TypeDef* def);

  File& m_file;
  Factory* m_factory;
  FileAssetLoader* m_loader;
  std::vector<bool> m_assetResolved;  // per asset: its contents were read or loaded
  bool m_backboard = false;
  Artboard* m_artboard = nullptr;
  LinearAnimation* m_animation = nullptr;
  KeyedObject* m_keyedObject = nullptr;
  KeyedProperty* m_keyedProperty = nullptr;
  StateMachine* m_machine = nullptr;
  StateMachineLayerDef* m_layer = nullptr;
  LayerStateDef* m_state = nullptr;
  StateTransitionDef* m_transition = nullptr;
  std::vector<FireEvent>* m_lastEvents = nullptr;
  StateMachineListenerDef* m_listener = nullptr;
  ViewModel* m_viewModel = nullptr;
  ViewModelInstanceDef* m_instance = nullptr;
  const ViewModel* m_instanceModel = nullptr;
  DataEnumDef* m_enum = nullptr;
  ImageAssetDef* m_asset = nullptr;
  int64_t m_lastComponent = -1;  // slot of the last object read if it was a component
  NullTaker m_nullTaker = NullTaker::None;
};

// Assets the file only refers to go to the loader once everything is read.
bool FileImporter::finish() {
  if (!closeArtboard())
    return false;
  for (size_t i = 0; m_loader && i < m_file.m_assets.size(); ++i)
    if (!m_assetResolved[i])
      m_loader->loadContents(m_file.m_assets[i], nullptr, 0, m_factory);
  return true;
}

void FileImporter::addNull(uint32_t typeKey) {
  if (std::find(m_file.m_skippedTypes.begin(), m_file.m_skippedTypes.end(), typeKey) ==
      m_file.m_skippedTypes.end()) {
    m_file.m_skippedTypes.push_back(typeKey);
    qCInfo(lcRiveRuntime) << "Skipping objects of type" << typeKey << "that this player does not play";
  }
  m_lastComponent = -1;
  switch (m_nullTaker) {
    case NullTaker::KeyedProperty: break;
    case NullTaker::Layer: m_layer->states.push_back(LayerStateDef{}); m_state = nullptr; break;
    case NullTaker::StateMachine: m_machine->inputs.push_back(StateMachineInputDef{}); break;
    case NullTaker::Artboard: {
      ComponentDef def;
      def.null = true;
      m_artboard->components.push_back(std::move(def));
      break;
    }
    case NullTaker::None: break;
  }
}

void FileImporter::addComponent(Object&& object) {
  ComponentDef def;
  def.parent = isInterpolator(object.type) ? kNone : uint32_t(object.u(key::ParentId, 0));
  def.object = std::move(object);
  m_lastComponent = int64_t(m_artboard->components.size());
  m_artboard->components.push_back(std::move(def));
}

void FileImporter::addKeyFrame(const Object& object) {
  if (!m_keyedProperty || !m_animation)
    return;
  KeyFrame frame;
  frame.type = object.type;
  frame.seconds = float(object.u(key::Frame)) / float(m_animation->fps ? m_animation->fps : 1);
  frame.interpolation = uint32_t(object.u(key::InterpolationType));
  frame.interpolator = object.id(key::InterpolatorId);
  switch (object.type) {
    case type::KeyFrameDouble: frame.value.f = object.f(key::KeyDoubleValue); break;
    case type::KeyFrameColor: frame.value.color = object.color(key::KeyColorValue, 0); break;
    case type::KeyFrameBool: frame.value.u = object.b(key::KeyBoolValue, false); break;
    case type::KeyFrameId: frame.value.u = object.id(key::KeyIdValue); break;
    default: break;
  }
  m_keyedProperty->frames.push_back(std::move(frame));
}

void FileImporter::addStateObject(Object&& o, const TypeDef* def) {
  const uint16_t t = o.type;
  if (def->space == IndexSpace::Input) {
    StateMachineInputDef input;
    input.type = InputType(t);
    input.name = o.s(key::SmName);
    input.number = o.f(key::SmNumberValue);
    input.boolean = o.b(key::SmBoolValue, false);
    m_machine->inputs.push_back(std::move(input));
    return;
  }
  if (t == type::StateMachineLayer) {
    m_machine->layers.push_back({o.s(key::SmName), {}, kNone, kNone, kNone});
    m_layer = &m_machine->layers.back();
    m_state = nullptr;
    m_transition = nullptr;
    m_nullTaker = NullTaker::Layer;
    return;
  }
  if (t == type::StateMachineListener) {
    m_machine->listeners.push_back({o.s(key::SmName), o.id(key::ListenerTarget),
                                    uint32_t(o.u(key::ListenerType)), {}});
    m_listener = &m_machine->listeners.back();
    return;
  }
  if (t == type::ListenerBoolChange || t == type::ListenerNumberChange ||
      t == type::ListenerTriggerChange || t == type::ListenerFireEvent) {
    if (!m_listener)
      return;
    ListenerActionDef action;
    action.type = t;
    action.inputId = o.id(key::ActionInputId);
    action.boolValue = uint32_t(o.u(key::BoolChangeValue, 1));
    action.numberValue = o.f(key::NumberChangeValue);
    action.eventId = o.id(key::ActionEventId);
    m_listener->actions.push_back(action);
    return;
  }
  if (def->space == IndexSpace::State) {
    if (!m_layer)
      return;
    LayerStateDef state;
    state.type = t;
    state.animationId = o.id(key::AnimationId);
    state.speed = o.f(key::StateSpeed, 1.0f);
    const uint32_t index = uint32_t(m_layer->states.size());
    if (t == type::EntryState) m_layer->entry = index;
    if (t == type::AnyState) m_layer->any = index;
    if (t == type::ExitState) m_layer->exit = index;
    m_layer->states.push_back(std::move(state));
    m_state = &m_layer->states.back();
    m_transition = nullptr;
    m_lastEvents = &m_state->events;
    return;
  }
  if (t == type::StateTransition) {
    if (!m_state)
      return;
    StateTransitionDef transition;
    transition.stateTo = o.id(key::StateToId);
    transition.flags = uint32_t(o.u(key::TransitionFlags));
    transition.duration = uint32_t(o.u(key::MixDuration));
    transition.exitTime = uint32_t(o.u(key::ExitTime));
    m_state->transitions.push_back(std::move(transition));
    m_transition = &m_state->transitions.back();
    m_lastEvents = &m_transition->events;
    return;
  }
  if (t == type::TransitionNumberCondition || t == type::TransitionBoolCondition ||
      t == type::TransitionTriggerCondition) {
    if (!m_transition)
      return;
    const uint32_t input = o.id(key::InputId);
    const InputType wanted = t == type::TransitionNumberCondition ? InputType::number
                             : t == type::TransitionBoolCondition ? InputType::boolean
                                                                  : InputType::trigger;
    if (input >= m_machine->inputs.size() || m_machine->inputs[input].type != wanted)
      return;  // a condition on a missing or mistyped input is dropped
    m_transition->conditions.push_back({t, input, uint32_t(o.u(key::OpValue)), o.f(key::ConditionValue)});
    return;
  }
  if (t == type::StateMachineFireEvent && m_lastEvents)
    m_lastEvents->push_back({o.id(key::FireEventId), uint32_t(o.u(key::Occurs))});
}

void FileImporter::addViewModelObject(Object&& o, const TypeDef* def) {
  const uint16_t t = o.type;
  if (t == type::ViewModel) {
    m_file.m_viewModels.push_back(std::make_unique<ViewModel>());
    m_viewModel = m_file.m_viewModels.back().get();
    m_viewModel->name = o.s(key::VmName);
    return;
  }
  if (def->space == IndexSpace::ViewModelProperty) {
    if (m_viewModel)
      m_viewModel->properties.push_back({t, o.s(key::VmName), o.id(key::EnumId)});
    return;
  }
  if (t == type::ViewModelInstance) {
    m_instance = nullptr;
    const uint64_t index = o.u(key::VmInstanceOf, 0);
    if (index >= m_file.m_viewModels.size())
      return;
    ViewModel* model = m_file.m_viewModels[size_t(index)].get();
    ViewModelInstanceDef instance;
    instance.name = o.s(key::Name);
    for (const ViewModelPropertyDef& p : model->properties)
      instance.values.push_back(defaultInstanceValue(p.type));
    model->instances.push_back(std::move(instance));
    m_instance = &model->instances.back();
    m_instanceModel = model;
    return;
  }
  if (t == type::DataEnumCustom) {
    m_file.m_enums.push_back({o.s(key::EnumName), {}});
    m_enum = &m_file.m_enums.back();
    return;
  }
  if (t == type::DataEnumValue) {
    if (m_enum)
      m_enum->keys.push_back(o.s(key::EnumValueKey));
    return;
  }
  // An instance value: it must name a property of its instance's view model, of its kind.
  if (!m_instance)
    return;
  const uint64_t property = o.u(key::VmInstanceProperty, 0);
  if (property >= m_instance->values.size() ||
      instanceTypeFor(m_instanceModel->properties[size_t(property)].type) != t)
    return;
  Value& v = m_instance->values[size_t(property)];
  switch (t) {
    case type::ViewModelInstanceNumber: v.f = o.f(575); break;
    case type::ViewModelInstanceString: v.s = o.s(561); break;
    case type::ViewModelInstanceBoolean: v.u = o.b(593, false); break;
    case type::ViewModelInstanceColor: v.color = o.color(555, 0xFF000000u); break;
    case type::ViewModelInstanceEnum: v.u = o.u(560); break;
    default: break;
  }
}

bool FileImporter::add(Object&& o, const TypeDef* def) {
  if (!def) {
    addNull(o.type);
    return true;
  }
  const uint16_t t = o.type;
  const bool wasComponent = m_lastComponent >= 0;
  const int64_t lastComponent = m_lastComponent;
  m_lastComponent = -1;

  if (t == type::Backboard) {
    m_backboard = true;
    return true;
  }
  if (t == type::Artboard) {
    if (!closeArtboard())
      return false;
    if (!m_backboard)
      return true;
    m_file.m_artboards.push_back(std::make_unique<Artboard>());
    m_artboard = m_file.m_artboards.back().get();
    m_artboard->name = o.s(key::Name);
    ComponentDef root;
    root.object = std::move(o);
    m_artboard->components.push_back(std::move(root));
    m_lastComponent = 0;
    m_animation = nullptr;
    m_machine = nullptr;
    m_nullTaker = NullTaker::Artboard;
    return true;
  }
  if (def->space == IndexSpace::Component) {
    if (m_artboard)
      addComponent(std::move(o));
    return true;
  }
  if (t == type::DataBindContext) {
    if (m_artboard && wasComponent) {
      DataBindDef bind;
      bind.target = uint32_t(lastComponent);
      bind.propertyKey = uint32_t(o.u(key::BindPropertyKey));
      bind.flags = uint32_t(o.u(key::BindFlags));
      const std::string path = o.s(key::BindSourcePath);
      BinaryReader reader(reinterpret_cast<const uint8_t*>(path.data()), path.size());
      while (!reader.atEnd() && !reader.failed() && bind.path.size() < 16)
        bind.path.push_back(uint32_t(std::min<uint64_t>(reader.readVarUint(), kNone)));
      m_artboard->dataBinds.push_back(std::move(bind));
    }
    m_lastComponent = lastComponent;  // a bind is not a target for the next bind
    return true;
  }
  if (t == type::DataBind) {
    m_lastComponent = lastComponent;
    return true;
  }
  if (t == type::ImageAsset) {
    if (!m_backboard)
      return true;
    ImageAssetDef asset;
    asset.name = o.s(key::AssetName);
    asset.cdnUuid = uuidText(o.s(key::AssetCdnUuid));
    if (o.find(key::AssetCdnBaseUrl))
      asset.cdnBaseUrl = o.s(key::AssetCdnBaseUrl);
    m_file.m_assets.push_back(std::move(asset));
    m_assetResolved.push_back(false);
    m_asset = &m_file.m_assets.back();
    return true;
  }
  if (t == type::FileAssetContents) {
    if (m_asset && !m_assetResolved.back()) {
      const std::string bytes = o.s(key::AssetBytes);
      const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
      if (!m_loader || !m_loader->loadContents(*m_asset, data, bytes.size(), m_factory))
        m_asset->decode(data, bytes.size(), m_factory);
      m_assetResolved.back() = true;
    }
    return true;
  }
  if (def->space == IndexSpace::ViewModel || def->space == IndexSpace::ViewModelProperty ||
      def->space == IndexSpace::ViewModelInstance || def->space == IndexSpace::Enum ||
      def->space == IndexSpace::EnumValue || def->typeKey == type::ViewModelInstanceNumber ||
      (t >= 426 && t <= 449) || t == type::ViewModelInstanceTrigger) {
    if (m_backboard)
      addViewModelObject(std::move(o), def);
    return true;
  }
  if (t == type::LinearAnimation) {
    if (!m_artboard)
      return true;
    auto animation = std::make_unique<LinearAnimation>();
    animation->name = o.s(key::AnimationName);
    animation->fps = uint32_t(o.u(key::Fps, 60));
    animation->duration = uint32_t(o.u(key::Duration, 60));
    animation->speed = o.f(key::Speed, 1.0f);
    animation->loop = Loop(std::min<uint64_t>(o.u(key::Loop), 2));
    animation->workStart = o.id(key::WorkStart);
    animation->workEnd = o.id(key::WorkEnd);
    animation->enableWorkArea = o.b(key::EnableWorkArea, false);
    m_artboard->animations.push_back(std::move(animation));
    m_animation = m_artboard->animations.back().get();
    m_keyedObject = nullptr;
    m_keyedProperty = nullptr;
    return true;
  }
  if (t == type::KeyedObject) {
    if (!m_animation)
      return true;
    m_animation->objects.push_back({uint32_t(std::min<uint64_t>(o.u(key::ObjectId), kNone)), {}});
    m_keyedObject = &m_animation->objects.back();
    m_keyedProperty = nullptr;
    return true;
  }
  if (t == type::KeyedProperty) {
    if (!m_keyedObject)
      return true;
    m_keyedObject->properties.push_back({uint32_t(std::min<uint64_t>(o.u(key::PropertyKey), kNone)), WireType::Float, {}});
    m_keyedProperty = &m_keyedObject->properties.back();
    m_nullTaker = NullTaker::KeyedProperty;
    return true;
  }
  if (t == type::KeyFrameDouble || t == type::KeyFrameColor || t == type::KeyFrameBool ||
      t == type::KeyFrameId || t == type::KeyFrameCallback) {
    addKeyFrame(o);
    return true;
  }
  if (t == type::StateMachine) {
    if (!m_artboard)
      return true;
    m_artboard->stateMachines.push_back(std::make_unique<StateMachine>());
    m_machine = m_artboard->stateMachines.back().get();
    m_machine->name = o.s(key::AnimationName);
    m_layer = nullptr;
    m_state = nullptr;
    m_transition = nullptr;
    m_listener = nullptr;
    m_lastEvents = nullptr;
    m_nullTaker = NullTaker::StateMachine;
    return true;
  }
  if (m_machine)
    addStateObject(std::move(o), def);
  return true;
}

bool FileImporter::closeArtboard() {
  if (!m_artboard)
    return true;
  Artboard* artboard = m_artboard;
  m_artboard = nullptr;
  m_animation = nullptr;
  m_machine = nullptr;
  m_keyedObject = nullptr;
  m_keyedProperty = nullptr;
  m_layer = nullptr;
  m_state = nullptr;
  m_transition = nullptr;
  m_listener = nullptr;
  m_lastEvents = nullptr;
  m_lastComponent = -1;
  m_nullTaker = NullTaker::None;
  return resolveArtboard(*artboard);
}

bool FileImporter::resolveArtboard(Artboard& artboard) {
  auto& components = artboard.components;
  const size_t count = components.size();

  // A component whose parent is missing, not a container, or part of a cycle becomes a null
  // that keeps its slot; so do the components under it.
  std::vector<int8_t> state(count, 0);  // 0 unknown, 1 visiting, 2 valid, 3 null
  state[0] = 2;
  for (size_t i = 1; i < count; ++i) {
    std::vector<size_t> chain;
    size_t at = i;
    while (state[at] == 0) {
      state[at] = 1;
      chain.push_back(at);
      const ComponentDef& c = components[at];
      if (c.null || (isInterpolator(c.object.type)))
        break;
      if (c.parent >= count || components[c.parent].null || !isContainerType(components[c.parent].object.type)) {
        break;
      }
      at = c.parent;
    }
    const ComponentDef& last = components[chain.empty() ? i : chain.back()];
    bool valid;
    if (chain.empty())
      valid = state[i] == 2;
    else if (last.null)
      valid = false;
    else if (isInterpolator(last.object.type))
      valid = true;
    else if (last.parent >= count || components[last.parent].null ||
             !isContainerType(components[last.parent].object.type))
      valid = false;
    else
      valid = state[last.parent] == 2;  // 1 means a cycle, 3 a null ancestor
    for (size_t c : chain)
      state[c] = valid ? 2 : 3;
  }
  for (size_t i = 1; i < count; ++i)
    if (state[i] != 2)
      components[i].null = true;

  auto isType = [&](uint32_t slot, auto pred) {
    return slot < count && !components[slot].null && pred(components[slot].object.type);
  };

  for (size_t i = 1; i < count; ++i) {
    const ComponentDef& c = components[i];
    if (c.null)
      continue;
    if (c.object.type == type::DrawTarget &&
        !isType(c.object.id(key::DrawableId), isDrawable))
      return false;
  }

  for (auto& animation : artboard.animations) {
    auto& objects = animation->objects;
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [&](const KeyedObject& k) { return k.objectId >= count || components[k.objectId].null; }),
                  objects.end());
    for (KeyedObject& keyed : objects) {
      const Object& target = components[keyed.objectId].object;
      const TypeDef* def = typeDef(target.type);
      auto& props = keyed.properties;
      props.erase(std::remove_if(props.begin(), props.end(), [&](const KeyedProperty& p) {
                    if (p.key == key::EventTrigger)
                      return target.type != type::Event;
                    return !def || !def->hasKey(p.key);
                  }),
                  props.end());
      for (KeyedProperty& p : props) {
        const PropertyDef* pd = propertyDef(p.key);
        p.wire = pd ? pd->wire : WireType::Uint;
        for (const KeyFrame& f : p.frames)
          if (f.interpolator != kNone &&
              !isType(f.interpolator, [](uint16_t t) { return isInterpolator(t); }))
            return false;
        std::stable_sort(p.frames.begin(), p.frames.end(),
                         [](const KeyFrame& a, const KeyFrame& b) { return a.seconds < b.seconds; });
      }
    }
  }

  for (auto& machine : artboard.stateMachines) {
    for (StateMachineLayerDef& layer : machine->layers) {
      if (layer.entry == kNone || layer.any == kNone || layer.exit == kNone)
        return false;
      for (LayerStateDef& s : layer.states) {
        if (s.type == type::AnimationState && s.animationId != kNone &&
            s.animationId >= artboard.animations.size())
          return false;
        for (StateTransitionDef& tr : s.transitions)
          if (tr.stateTo >= layer.states.size())
            return false;
        auto dropBadEvents = [&](std::vector<FireEvent>& events) {
          events.erase(std::remove_if(events.begin(), events.end(), [&](const FireEvent& e) {
                         return !isType(e.eventId, [](uint16_t t) { return t == type::Event; });
                       }),
                       events.end());
        };
        dropBadEvents(s.events);
        for (StateTransitionDef& tr : s.transitions)
          dropBadEvents(tr.events);
      }
    }
    for (StateMachineListenerDef& listener : machine->listeners) {
      auto& actions = listener.actions;
      actions.erase(std::remove_if(actions.begin(), actions.end(), [&](const ListenerActionDef& a) {
                      if (a.type == type::ListenerFireEvent)
                        return !isType(a.eventId, [](uint16_t t) { return t == type::Event; });
                      if (a.inputId >= machine->inputs.size())
                        return true;
                      const InputType in = machine->inputs[a.inputId].type;
                      return (a.type == type::ListenerBoolChange && in != InputType::boolean) ||
                             (a.type == type::ListenerNumberChange && in != InputType::number) ||
                             (a.type == type::ListenerTriggerChange && in != InputType::trigger);
                    }),
                    actions.end());
    }
  }

  auto& binds = artboard.dataBinds;
  binds.erase(std::remove_if(binds.begin(), binds.end(), [&](const DataBindDef& b) {
                if (components[b.target].null || b.path.size() != 2 || b.path[0] >= m_file.m_viewModels.size())
                  return true;
                return b.path[1] >= m_file.m_viewModels[b.path[0]]->properties.size();
              }),
              binds.end());

  if (artboard.animations.empty() && artboard.stateMachines.empty()) {
    artboard.stateMachines.push_back(std::make_unique<StateMachine>());
    artboard.stateMachines.back()->name = "Auto Generated State Machine";
  }
  return true;
}

File::~File() = default;

QImage Factory::decodeImage(const uint8_t* bytes, size_t size) {
  if (!bytes || size == 0 || size > size_t(std::numeric_limits<int>::max()))
    return QImage();
  return QImage::fromData(bytes, int(size));
}

bool FileAssetLoader::loadContents(ImageAssetDef&, const uint8_t*, size_t, Factory*) { return false; }

bool ImageAssetDef::decode(const uint8_t* bytes, size_t size, Factory* factory) {
  Factory fallback;
  image = (factory ? factory : &fallback)->decodeImage(bytes, size);
  return !image.isNull();
}

std::unique_ptr<File> File::import(const uint8_t* data, size_t size, Factory* factory, ImportResult* result,
                                   FileAssetLoader* loader) {
  auto fail = [&](ImportResult r) {
    if (result)
      *result = r;
    return std::unique_ptr<File>();
  };
  if (!data || size < 4 || std::string_view(reinterpret_cast<const char*>(data), 4) != "RIVE")
    return fail(ImportResult::malformed);
  BinaryReader reader(data + 4, size - 4);
  const uint64_t major = reader.readVarUint();
  reader.readVarUint();  // minor: any value of the same major is read
  reader.readVarUint();  // file id
  if (reader.failed())
    return fail(ImportResult::malformed);
  if (major != 7)
    return fail(ImportResult::unsupportedVersion);

  // A property key, 0 ending a list of them; false when the data is cut or the key out of range.
  auto readKey = [&reader](uint32_t& key) {
    const uint64_t k = reader.readVarUint();
    key = uint32_t(k);
    return !reader.failed() && k <= kNone;
  };
  std::vector<uint32_t> tocKeys;
  for (;;) {
    uint32_t k;
    if (!readKey(k))
      return fail(ImportResult::malformed);
    if (k == 0)
      break;
    tocKeys.push_back(k);
    if (tocKeys.size() > size)
      return fail(ImportResult::malformed);
  }
  std::unordered_map<uint32_t, WireType> toc;
  for (size_t i = 0; i < tocKeys.size(); i += 4) {
    const uint32_t word = reader.readUint32();
    for (size_t j = 0; j < 4 && i + j < tocKeys.size(); ++j)
      toc[tocKeys[i + j]] = WireType((word >> (2 * j)) & 3);
  }
  if (reader.failed())
    return fail(ImportResult::malformed);

  auto file = std::unique_ptr<File>(new File);
  FileImporter importer(*file, factory, loader);
  while (!reader.atEnd()) {
    const uint64_t typeKey = reader.readVarUint();
    if (reader.failed() || typeKey > 0xFFFF)
      return fail(ImportResult::malformed);
    const TypeDef* def = typeDef(uint32_t(typeKey));
    Object object;
    object.type = uint16_t(typeKey);
    for (;;) {
      uint32_t k;
      if (!readKey(k))
        return fail(ImportResult::malformed);
      if (k == 0)
        break;
      const PropertyDef* pd = propertyDef(uint32_t(k));
      WireType wire;
      if (pd) {
        wire = pd->wire;
      } else if (auto it = toc.find(uint32_t(k)); it != toc.end()) {
        wire = it->second;
      } else {
        qCWarning(lcRiveRuntime) << "Unknown property key" << k << "missing from the table of contents";
        return fail(ImportResult::malformed);
      }
      Value v;
      switch (wire) {
        case WireType::Uint: v.u = reader.readVarUint(); break;
        case WireType::Float: v.f = reader.readFloat(); break;
        case WireType::Color: v.color = reader.readUint32(); break;
        case WireType::String: v.s = reader.readString(); break;
      }
      if (reader.failed())
        return fail(ImportResult::malformed);
      if (def && pd && def->hasKey(uint32_t(k)))
        object.slot(uint32_t(k)) = std::move(v);
    }
    if (!importer.add(std::move(object), def))
      return fail(ImportResult::malformed);
  }
  if (!importer.finish())
    return fail(ImportResult::malformed);
  if (result)
    *result = ImportResult::success;
  return file;
}

std::string File::artboardNameAt(size_t index) const {
  return index < m_artboards.size() ? m_artboards[index]->name : std::string();
}

const Artboard* File::artboard(size_t index) const {
  return index < m_artboards.size() ? m_artboards[index].get() : nullptr;
}

std::unique_ptr<ArtboardInstance> File::artboardAt(size_t index) const {
  if (index >= m_artboards.size())
    return nullptr;
  return std::make_unique<ArtboardInstance>(this, m_artboards[index].get());
}

std::unique_ptr<ArtboardInstance> File::artboardNamed(const std::string& name) const {
  for (size_t i = 0; i < m_artboards.size(); ++i)
    if (m_artboards[i]->name == name)
      return artboardAt(i);
  return nullptr;
}

std::unique_ptr<ArtboardInstance> File::artboardDefault() const { return artboardAt(0); }

const ViewModel* File::viewModel(size_t index) const {
  return index < m_viewModels.size() ? m_viewModels[index].get() : nullptr;
}

const ViewModel* File::viewModelNamed(const std::string& name) const {
  for (const auto& vm : m_viewModels)
    if (vm->name == name)
      return vm.get();
  return nullptr;
}

rcp<ViewModelInstance> File::createViewModelInstance(size_t vmIndex, size_t instanceIndex) const {
  const ViewModel* vm = viewModel(vmIndex);
  if (!vm)
    return nullptr;
  std::vector<Value> values;
  if (instanceIndex < vm->instances.size())
    values = vm->instances[instanceIndex].values;
  else
    for (const ViewModelPropertyDef& p : vm->properties)
      values.push_back(defaultInstanceValue(p.type));
  return std::make_shared<ViewModelInstance>(this, vmIndex, std::move(values));
}

rcp<ViewModelInstance> File::createViewModelInstance(const std::string& viewModel,
                                                     const std::string& instance) const {
  for (size_t i = 0; i < m_viewModels.size(); ++i) {
    if (m_viewModels[i]->name != viewModel)
      continue;
    const auto& instances = m_viewModels[i]->instances;
    for (size_t j = 0; j < instances.size(); ++j)
      if (instances[j].name == instance)
        return createViewModelInstance(i, j);
    return nullptr;
  }
  return nullptr;
}

rcp<ViewModelInstance> File::createViewModelInstance(const std::string& viewModel) const {
  for (size_t i = 0; i < m_viewModels.size(); ++i)
    if (m_viewModels[i]->name == viewModel)
      return createViewModelInstance(i, 0);
  return nullptr;
}

rcp<ViewModelInstance> File::createDefaultViewModelInstance(const ArtboardInstance* artboard) const {
  if (!artboard)
    return nullptr;
  const uint32_t index = artboard->definition()->viewModelId();
  return index == kNone ? nullptr : createViewModelInstance(index, 0);
}

}  // namespace rive
