#pragma once
// A parsed .riv file: its artboards (component lists, linear animations, state machines),
// embedded images, enums and view models. Made only by File::import, which checks every index
// and reference of the file; nothing read from a file can index past what it holds.

#include "rive/runtime/Object.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rive {

template <typename T>
using rcp = std::shared_ptr<T>;

class ArtboardInstance;
class ViewModelInstance;
struct ImageAssetDef;

// Makes the render resources a file's images and paths are drawn with; a renderer draws
// only what its own factory made.
class Factory {
public:
  virtual ~Factory() = default;
  // An encoded picture (any format Qt reads) as an image ready to draw; null when unreadable.
  virtual QImage decodeImage(const uint8_t* bytes, size_t size);
};

// Resolves a file's assets during its import: called once for every image asset, with the
// bytes the file carries for it (none for an asset the file only refers to). True when the
// loader gave the asset its contents (ImageAssetDef::decode); false leaves the in-band bytes,
// if any, to the import's own decode.
class FileAssetLoader {
public:
  virtual ~FileAssetLoader() = default;
  virtual bool loadContents(ImageAssetDef& asset, const uint8_t* inBand, size_t size, Factory* factory);
};

enum class ImportResult { success = 0, unsupportedVersion = 1, malformed = 2 };

struct KeyFrame {
  uint16_t type = 0;
  float seconds = 0.0f;
  uint32_t interpolation = 0;
  uint32_t interpolator = kNone;  // component slot of a cubic interpolator
  Value value;
};

struct KeyedProperty {
  uint32_t key = 0;
  WireType wire = WireType::Float;
  std::vector<KeyFrame> frames;
};

struct KeyedObject {
  uint32_t objectId = 0;
  std::vector<KeyedProperty> properties;
};

enum class Loop { oneShot = 0, loop = 1, pingPong = 2 };

class LinearAnimation {
public:
  std::string name;
  uint32_t fps = 60;
  uint32_t duration = 60;
  float speed = 1.0f;
  Loop loop = Loop::oneShot;
  uint32_t workStart = kNone;
  uint32_t workEnd = kNone;
  bool enableWorkArea = false;
  std::vector<KeyedObject> objects;

  float durationSeconds() const { return float(duration) / float(fps ? fps : 1); }
  float startSeconds() const;
  float endSeconds() const;
};

enum class InputType { number = 56, boolean = 59, trigger = 58, none = 0 };

struct StateMachineInputDef {
  InputType type = InputType::none;
  std::string name;
  float number = 0.0f;
  bool boolean = false;
};

struct FireEvent {
  uint32_t eventId = kNone;
  uint32_t occurs = 0;  // 0 at start, 1 at end
};

struct TransitionCondition {
  uint16_t type = 0;
  uint32_t inputId = kNone;
  uint32_t op = 0;
  float value = 0.0f;
};

struct StateTransitionDef {
  uint32_t stateTo = kNone;
  uint32_t flags = 0;
  uint32_t duration = 0;
  uint32_t exitTime = 0;
  std::vector<TransitionCondition> conditions;
  std::vector<FireEvent> events;

  enum : uint32_t { Disabled = 1, DurationIsPercentage = 2, EnableExitTime = 4, ExitTimeIsPercentage = 8 };
};

struct LayerStateDef {
  uint16_t type = 0;  // 0 for a placeholder left by an unknown object
  uint32_t animationId = kNone;
  float speed = 1.0f;
  std::vector<StateTransitionDef> transitions;
  std::vector<FireEvent> events;
};

struct StateMachineLayerDef {
  std::string name;
  std::vector<LayerStateDef> states;
  uint32_t entry = kNone, any = kNone, exit = kNone;
};

struct ListenerActionDef {
  uint16_t type = 0;
  uint32_t inputId = kNone;
  uint32_t boolValue = 1;
  float numberValue = 0.0f;
  uint32_t eventId = kNone;
};

struct StateMachineListenerDef {
  std::string name;
  uint32_t targetId = kNone;
  uint32_t listenerType = 0;
  std::vector<ListenerActionDef> actions;
};

class StateMachine {
public:
  std::string name;
  std::vector<StateMachineInputDef> inputs;
  std::vector<StateMachineListenerDef> listeners;
  std::vector<StateMachineLayerDef> layers;
};

struct DataBindDef {
  uint32_t target = 0;  // component slot
  uint32_t propertyKey = 0;
  uint32_t flags = 0;
  std::vector<uint32_t> path;  // view model index, property index
};

// One component slot of an artboard; a null slot has no type.
struct ComponentDef {
  Object object;
  bool null = false;
  uint32_t parent = kNone;
};

class Artboard {
public:
  std::string name;
  std::vector<ComponentDef> components;  // slot 0 is the artboard itself
  std::vector<std::unique_ptr<LinearAnimation>> animations;
  std::vector<std::unique_ptr<StateMachine>> stateMachines;
  std::vector<DataBindDef> dataBinds;

  float width() const { return components[0].object.f(key::Width); }
  float height() const { return components[0].object.f(key::Height); }
  uint32_t viewModelId() const { return components[0].object.id(key::ArtboardViewModelId); }
};

struct ImageAssetDef {
  std::string name;
  std::string cdnUuid;  // as text (8-4-4-4-12 hex digits); empty for an asset not hosted
  std::string cdnBaseUrl = "https://public.rive.app/cdn/uuid";
  QImage image;

  std::string fileExtension() const { return "png"; }
  // Decodes encoded bytes through the factory into the asset's image; false when unreadable.
  bool decode(const uint8_t* bytes, size_t size, Factory* factory);
};

struct ViewModelPropertyDef {
  uint16_t type = 0;
  std::string name;
  uint32_t enumId = kNone;
};

struct ViewModelInstanceDef {
  std::string name;
  std::vector<Value> values;  // one per property of the view model
};

class ViewModel {
public:
  std::string name;
  std::vector<ViewModelPropertyDef> properties;
  std::vector<ViewModelInstanceDef> instances;
};

struct DataEnumDef {
  std::string name;
  std::vector<std::string> keys;
};

class File {
public:
  ~File();

  static std::unique_ptr<File> import(const uint8_t* data, size_t size, Factory* factory,
                                      ImportResult* result, FileAssetLoader* loader = nullptr);

  size_t artboardCount() const { return m_artboards.size(); }
  std::string artboardNameAt(size_t index) const;
  const Artboard* artboard(size_t index) const;
  std::unique_ptr<ArtboardInstance> artboardAt(size_t index) const;
  std::unique_ptr<ArtboardInstance> artboardNamed(const std::string& name) const;
  std::unique_ptr<ArtboardInstance> artboardDefault() const;

  size_t viewModelCount() const { return m_viewModels.size(); }
  const ViewModel* viewModel(size_t index) const;
  const ViewModel* viewModelNamed(const std::string& name) const;
  const std::vector<DataEnumDef>& enums() const { return m_enums; }
  const std::vector<ImageAssetDef>& imageAssets() const { return m_assets; }

  rcp<ViewModelInstance> createViewModelInstance(const std::string& viewModel,
                                                 const std::string& instance) const;
  rcp<ViewModelInstance> createViewModelInstance(const std::string& viewModel) const;
  rcp<ViewModelInstance> createDefaultViewModelInstance(const ArtboardInstance* artboard) const;
  rcp<ViewModelInstance> createViewModelInstance(size_t viewModelIndex, size_t instanceIndex) const;

  // Types met in the file that this runtime does not play; each is logged once per file.
  const std::vector<uint32_t>& skippedTypes() const { return m_skippedTypes; }

private:
  friend class FileImporter;
  std::vector<std::unique_ptr<Artboard>> m_artboards;
  std::vector<std::unique_ptr<ViewModel>> m_viewModels;
  std::vector<DataEnumDef> m_enums;
  std::vector<ImageAssetDef> m_assets;
  std::vector<uint32_t> m_skippedTypes;
};

}  // namespace rive
