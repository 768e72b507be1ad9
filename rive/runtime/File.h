#pragma once
// A parsed .riv file: its artboards (component lists, linear animations, state machines),
// embedded images, enums and view models. Made only by File::import, which checks every index
// and reference of the file; nothing read from a file can index past what it holds.

#include "rive/runtime/Audio.h"
#include "rive/runtime/Object.h"
#include "rive/runtime/Text.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rive {

template <typename T>
using rcp = std::shared_ptr<T>;

class ArtboardInstance;
class BindableArtboard;
class FileAsset;
class ViewModelInstance;

// Makes the render resources a file's images and paths are drawn with; a renderer draws
// only what its own factory made.
class Factory
{
public:
    virtual ~Factory() = default;
    // An encoded picture (any format Qt reads) as an image ready to draw; null when unreadable.
    virtual QImage decodeImage(const uint8_t* bytes, size_t size);
    // A TrueType/OpenType file as a font to shape and outline text with; null when unreadable.
    virtual std::shared_ptr<const Font> decodeFont(const uint8_t* bytes, size_t size);
    // An encoded sound as samples; null when unreadable. This one reads WAV.
    virtual std::shared_ptr<const AudioSource> decodeAudio(const uint8_t* bytes, size_t size);
};

// Resolves a file's assets during its import: called once for every image, font and audio
// asset, with the bytes the file carries for it (none for an asset the file only refers to).
// True when the loader handled the asset (FileAsset::decode, or nothing at all); false leaves
// the in-band bytes, if any, to the import's own decode.
class FileAssetLoader
{
public:
    virtual ~FileAssetLoader() = default;
    virtual bool loadContents(FileAsset& asset, const uint8_t* inBand, size_t size, Factory* factory);
};

// The varuints of an id-list blob (a data-bind path), at most 16 of them.
std::vector<uint32_t> readIdList(const std::string& blob);

enum class ImportResult { success = 0, unsupportedVersion = 1, malformed = 2 };

struct KeyFrame
{
    uint16_t type = 0;
    float seconds = 0.0f;
    uint32_t interpolation = 0;
    uint32_t interpolator = kNone; // component slot of a cubic interpolator
    Value value;
};

struct KeyedProperty
{
    uint32_t key = 0;
    WireType wire = WireType::Float;
    std::vector<KeyFrame> frames;
};

struct KeyedObject
{
    uint32_t objectId = 0;
    std::vector<KeyedProperty> properties;
};

enum class Loop { oneShot = 0, loop = 1, pingPong = 2 };

class LinearAnimation
{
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

struct StateMachineInputDef
{
    InputType type = InputType::none;
    std::string name;
    float number = 0.0f;
    bool boolean = false;
};

struct FireEvent
{
    uint32_t eventId = kNone;
    uint32_t occurs = 0; // 0 at start, 1 at end
};

struct TransitionCondition
{
    uint16_t type = 0;
    uint32_t inputId = kNone; // for a focus condition: the slot of the node with the FocusData
    uint32_t op = 0;
    float value = 0.0f;
};

struct StateTransitionDef
{
    uint32_t stateTo = kNone;
    uint32_t flags = 0;
    uint32_t duration = 0;
    uint32_t exitTime = 0;
    std::vector<TransitionCondition> conditions;
    std::vector<FireEvent> events;

    enum : uint32_t { Disabled = 1, DurationIsPercentage = 2, EnableExitTime = 4, ExitTimeIsPercentage = 8 };
};

struct LayerStateDef
{
    uint16_t type = 0; // 0 for a placeholder left by an unknown object
    uint32_t animationId = kNone;
    float speed = 1.0f;
    std::vector<StateTransitionDef> transitions;
    std::vector<FireEvent> events;
};

struct StateMachineLayerDef
{
    std::string name;
    std::vector<LayerStateDef> states;
    uint32_t entry = kNone, any = kNone, exit = kNone;
};

struct ListenerActionDef
{
    uint16_t type = 0;
    uint32_t inputId = kNone;
    uint32_t boolValue = 1;
    float numberValue = 0.0f;
    uint32_t eventId = kNone;
    uint32_t focusTarget = kNone; // FocusActionTarget: slot of a node with a FocusData child
    uint32_t traversal = 0;       // FocusActionTraversal: 0 next, 1 previous, 2 up, 3 down, 4 left, 5 right
};

enum class ListenerType : uint32_t {
    enter = 0,
    exit = 1,
    down = 2,
    up = 3,
    move = 4,
    event = 5,
    click = 6,
    textInput = 8,
    dragStart = 9,
    dragEnd = 10,
    viewModel = 11,
    drag = 12,
    focus = 13,
    blur = 14,
    keyboard = 15
};

// One key filter of a keyboard listener: a key code (kNone any), phase bits (1 down, 2 repeat,
// 4 up) and the exact modifier bits (1 shift, 2 ctrl, 4 alt, 8 meta).
struct KeyboardFilter
{
    uint32_t key = kNone;
    uint32_t phase = 0;
    uint32_t modifiers = 0;
};

struct ListenerInputDef
{
    uint32_t type = 0;
    bool keyboard = false; // from a ListenerInputTypeKeyboard: only these take keys
    std::vector<KeyboardFilter> filters;
    uint32_t eventId = kNone;            // event: the slot of the event it hears
    std::vector<uint32_t> viewModelPath; // viewModel: view model index, then property indices
};

struct StateMachineListenerDef
{
    std::string name;
    uint32_t targetId = kNone;
    // A listener fires when any of its inputs matches: one for the single-type listener, its
    // ListenerInputType children for the other kind.
    std::vector<ListenerInputDef> inputs;
    std::vector<ListenerActionDef> actions;

    bool listensTo(ListenerType type) const;
};

class StateMachine
{
public:
    std::string name;
    std::vector<StateMachineInputDef> inputs;
    std::vector<StateMachineListenerDef> listeners;
    std::vector<StateMachineLayerDef> layers;
};

struct DataBindDef
{
    uint32_t target = 0; // component slot
    uint32_t propertyKey = 0;
    uint32_t flags = 0;
    // View model index, then property indices: all but the last are nested view-model properties.
    std::vector<uint32_t> path;
};

// One component slot of an artboard; a null slot has no type.
struct ComponentDef
{
    Object object;
    bool null = false;
    uint32_t parent = kNone;
};

class Artboard
{
public:
    std::string name;
    std::vector<ComponentDef> components; // slot 0 is the artboard itself
    std::vector<std::unique_ptr<LinearAnimation>> animations;
    std::vector<std::unique_ptr<StateMachine>> stateMachines;
    std::vector<DataBindDef> dataBinds;

    size_t index = 0; // in the file's artboards
    float width() const { return components[0].object.f(key::Width); }
    float height() const { return components[0].object.f(key::Height); }
    uint32_t viewModelId() const { return components[0].object.id(key::ArtboardViewModelId); }
};

enum class AssetKind : uint8_t { image, font, audio };

// An image, font or audio asset of a file; images, fonts and sounds share one index space.
class FileAsset
{
public:
    AssetKind kind = AssetKind::image;
    std::string name;
    uint32_t assetId = 0; // the file's own id, renumbered where two assets share one
    std::string cdnUuid;  // as text (8-4-4-4-12 hex digits); empty for an asset not hosted
    std::string cdnBaseUrl = "https://public.rive.app/cdn/uuid";
    float volume = 1.0f; // audio: multiplies every play
    QImage image;
    std::shared_ptr<const Font> font;
    std::shared_ptr<const AudioSource> audio;

    bool isImage() const { return kind == AssetKind::image; }
    bool isFont() const { return kind == AssetKind::font; }
    bool isAudio() const { return kind == AssetKind::audio; }
    std::string fileExtension() const;
    // Decodes encoded bytes through the factory into the asset's contents; false when unreadable.
    bool decode(const uint8_t* bytes, size_t size, Factory* factory);
};

struct ViewModelPropertyDef
{
    uint16_t type = 0;
    std::string name;
    uint32_t enumId = kNone;
    uint32_t referenceId = kNone; // a nested view model's view model index
};

struct ViewModelInstanceDef
{
    std::string name;
    std::vector<Value> values; // one per property of the view model
    // Per property: the list items, each (view model index, instance index).
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> items;
};

class ViewModel
{
public:
    std::string name;
    std::vector<ViewModelPropertyDef> properties;
    std::vector<ViewModelInstanceDef> instances;
};

struct DataEnumDef
{
    std::string name;
    std::vector<std::string> keys;
};

class File
{
public:
    ~File();

    static std::unique_ptr<File> import(const uint8_t* data, size_t size, Factory* factory, ImportResult* result,
                                        FileAssetLoader* loader = nullptr);

    size_t artboardCount() const { return m_artboards.size(); }
    std::string artboardNameAt(size_t index) const;
    const Artboard* artboard(size_t index) const;
    std::unique_ptr<ArtboardInstance> artboardAt(size_t index) const;
    std::unique_ptr<ArtboardInstance> artboardNamed(const std::string& name) const;
    std::unique_ptr<ArtboardInstance> artboardDefault() const;

    size_t viewModelCount() const { return m_viewModels.size(); }
    const ViewModel* viewModel(size_t index) const;
    // The view model the file assigns to the artboard an instance shows; null when none.
    const ViewModel* defaultArtboardViewModel(const ArtboardInstance* artboard) const;
    const std::vector<DataEnumDef>& enums() const { return m_enums; }
    const std::vector<FileAsset>& assets() const { return m_assets; }
    // An asset the host may give contents later (a font or sound that arrives late).
    FileAsset* asset(size_t index) { return index < m_assets.size() ? &m_assets[index] : nullptr; }
    bool hasAudio() const;

    // Artboards as view-model values: the same object for one artboard for the file's life.
    rcp<BindableArtboard> bindableArtboardNamed(const std::string& name) const;
    rcp<BindableArtboard> bindableArtboardAt(size_t index) const;

    rcp<ViewModelInstance> createViewModelInstance(const std::string& viewModel, const std::string& instance) const;
    rcp<ViewModelInstance> createViewModelInstance(const std::string& viewModel) const;
    rcp<ViewModelInstance> createDefaultViewModelInstance(const ArtboardInstance* artboard) const;
    rcp<ViewModelInstance> createViewModelInstance(size_t viewModelIndex, size_t instanceIndex) const;
    // A fresh instance with every value at its default: nested instances blank, lists empty.
    rcp<ViewModelInstance> createBlankViewModelInstance(size_t viewModelIndex) const;

    // Types met in the file that this runtime does not play; each is logged once per file.
    const std::vector<uint32_t>& skippedTypes() const { return m_skippedTypes; }

private:
    friend class FileImporter;
    std::vector<std::unique_ptr<Artboard>> m_artboards;
    std::vector<std::unique_ptr<ViewModel>> m_viewModels;
    std::vector<DataEnumDef> m_enums;
    std::vector<FileAsset> m_assets;
    std::vector<uint32_t> m_skippedTypes;
    mutable std::vector<rcp<BindableArtboard>> m_bindables;
};

class BindableArtboard
{
public:
    BindableArtboard(const File* file, size_t index)
        : m_file(file)
        , m_index(index)
    {
    }
    const File* file() const { return m_file; }
    size_t index() const { return m_index; }
    std::string name() const { return m_file->artboardNameAt(m_index); }

private:
    const File* m_file;
    size_t m_index;
};

} // namespace rive
