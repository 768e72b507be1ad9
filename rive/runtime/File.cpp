/*
 * Turns a RIVE byte stream into a File of artboards, view models, enums and assets, and builds
 * instances from them on request. File::import decodes one object at a time and hands it to
 * FileImporter, which attaches it by stream order: its cursors remember the last open artboard,
 * animation, state machine and so on. References that may point forward are checked by
 * resolveArtboard when the next artboard starts or the file ends. Objects refer to one another by
 * index, so an unusable component keeps its slot as a null entry. InstanceCopier later turns
 * stored view model data into live instances.
 */
#include "rive/runtime/File.h"

#include "rive/runtime/ArtboardInstance.h"
#include "rive/runtime/BinaryReader.h"
#include "rive/runtime/ViewModelInstance.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>

Q_LOGGING_CATEGORY(lcRiveRuntime, "rive.runtime")

namespace rive {

float LinearAnimation::startSeconds() const
{
    // Work area bounds are frame numbers: start 30 at 60 fps gives 0.5 seconds. An fps of 0 counts
    // as 1 to avoid dividing by zero.
    return enableWorkArea && workStart != kNone ? float(workStart) / float(fps ? fps : 1) : 0.0f;
}

float LinearAnimation::endSeconds() const
{
    // Without an enabled work area, or with its end unset, the animation runs to its full
    // duration.
    return enableWorkArea && workEnd != kNone ? float(workEnd) / float(fps ? fps : 1) : durationSeconds();
}

namespace {

// Types that may have children. A component whose parent is of a type not listed here is turned
// into a null by resolveArtboard, together with its own descendants.
bool isContainerType(uint16_t t)
{
    switch (t) {
    case type::Artboard:
    case type::Node:
    case type::Shape:
    case type::Ellipse:
    case type::Rectangle:
    case type::PointsPath:
    case type::Fill:
    case type::Stroke:
    case type::LinearGradient:
    case type::RadialGradient:
    case type::Image:
    case type::DrawRules:
    case type::Event:
    case type::AudioEvent:
    case type::Text:
    case type::TextStyle:
    case type::TextStylePaint:
    case type::TextInput:
    case type::TextInputText:
    case type::TextInputCursor:
    case type::TextInputSelection:
    case type::TextInputSelectedText:
    case type::NestedArtboard:
    case type::ArtboardComponentList: return true;
    default: return false;
    }
}

bool isTextInputPart(uint16_t t)
{
    return t == type::TextInputText || t == type::TextInputCursor || t == type::TextInputSelection
           || t == type::TextInputSelectedText;
}

// The parent a component must have, where its kind asks for one.
bool parentAccepted(uint16_t child, uint16_t parent)
{
    // A text input takes styles as a text does, but value runs belong to a text alone.
    if (child == type::TextStyle || child == type::TextStylePaint)
        return parent == type::Text || parent == type::TextInput;
    if (child == type::TextValueRun)
        return parent == type::Text;
    if (child == type::ArtboardListMapRule)
        return parent == type::ArtboardComponentList;
    return true;
}

bool isInterpolator(uint16_t t)
{
    return t == type::CubicEaseInterpolator || t == type::CubicValueInterpolator;
}

bool isEventType(uint16_t t)
{
    return t == type::Event || t == type::AudioEvent;
}

// The value a property has before a stored instance sets it. References start as kNone because 0
// is a valid index, and colors start as opaque black.
Value defaultInstanceValue(uint16_t propertyType)
{
    Value v;
    if (propertyType == type::ViewModelPropertyColor)
        v.color = 0xFF000000u;
    if (propertyType == type::ViewModelPropertyAssetImage || propertyType == type::ViewModelPropertyAssetFont
        || propertyType == type::ViewModelPropertyArtboard || propertyType == type::ViewModelPropertyViewModel)
        v.u = kNone;
    return v;
}

// Maps a property kind to the object type that stores its value. addViewModelObject drops a value
// whose type differs from the result, so a new property kind needs a case here to be loaded.
uint16_t instanceTypeFor(uint16_t propertyType)
{
    switch (propertyType) {
    case type::ViewModelPropertyNumber: return type::ViewModelInstanceNumber;
    case type::ViewModelPropertyString: return type::ViewModelInstanceString;
    case type::ViewModelPropertyBoolean: return type::ViewModelInstanceBoolean;
    case type::ViewModelPropertyColor: return type::ViewModelInstanceColor;
    case type::ViewModelPropertyEnumCustom: return type::ViewModelInstanceEnum;
    case type::ViewModelPropertyTrigger: return type::ViewModelInstanceTrigger;
    case type::ViewModelPropertyViewModel: return type::ViewModelInstanceViewModel;
    case type::ViewModelPropertyList: return type::ViewModelInstanceList;
    case type::ViewModelPropertyAssetImage: return type::ViewModelInstanceAssetImage;
    case type::ViewModelPropertyAssetFont: return type::ViewModelInstanceAssetFont;
    case type::ViewModelPropertyArtboard: return type::ViewModelInstanceArtboard;
    default: return 0;
    }
}

// A hosted asset's 16-byte id in the text form its address uses: the bytes in the order
// 3 2 1 0 - 5 4 - 7 6 - 9 8 - 15 14 13 12 11 10.
std::string uuidText(const std::string& bytes)
{
    // An id of another length, including an absent one, gives an empty text.
    if (bytes.size() != 16)
        return std::string();
    static const char digits[] = "0123456789abcdef";
    // Each -1 stands for a dash. Bytes 00 to 0f in sequence come out as
    // 03020100-0504-0706-0908-0f0e0d0c0b0a.
    static const int order[] = {3, 2, 1, 0, -1, 5, 4, -1, 7, 6, -1, 9, 8, -1, 15, 14, 13, 12, 11, 10};
    std::string text;
    for (int i : order) {
        if (i < 0) {
            text += '-';
            continue;
        }
        // The cast to uint8_t keeps a byte above 0x7F from being negative, which would give a
        // negative index into digits.
        text += digits[uint8_t(bytes[size_t(i)]) >> 4];
        text += digits[uint8_t(bytes[size_t(i)]) & 15];
    }
    return text;
}

bool isAssetType(uint16_t t)
{
    return t == type::ImageAsset || t == type::FontAsset || t == type::AudioAsset;
}

bool isListenerInputType(uint16_t t)
{
    return t == type::ListenerInputType || t == type::ListenerInputTypeKeyboard || t == type::ListenerInputTypeEvent
           || t == type::ListenerInputTypeViewModel;
}

// Focus actions do not work on a state machine input, so resolveArtboard keeps them without
// checking their input id.
bool isFocusAction(uint16_t t)
{
    return t == type::FocusActionTarget || t == type::FocusActionTraversal || t == type::FocusActionClear;
}

} // namespace

// Unpacks a blob of consecutive varints into ids: bytes 00 81 01 give {0, 129}. Used for data bind
// paths and for listener view model paths.
std::vector<uint32_t> readIdList(const std::string& blob)
{
    std::vector<uint32_t> path;
    BinaryReader reader(reinterpret_cast<const uint8_t*>(blob.data()), blob.size());
    // At most 16 ids are taken and the rest of the blob is ignored.
    while (!reader.atEnd() && !reader.failed() && path.size() < 16) {
        const uint64_t v = reader.readVarUint();
        // A varint cut off by the end of the blob is left out, while the ids before it are kept.
        // Larger values are clamped to kNone instead of being truncated to some other valid index.
        if (!reader.failed())
            path.push_back(uint32_t(std::min<uint64_t>(v, kNone)));
    }
    return path;
}

// Reads the object stream into a File, attaching every object to the most recent open object
// of its parent kind, and checks each artboard's references when the artboard closes.
class FileImporter
{
public:
    // The loader may be null, and so may the factory, for which FileAsset::decode has a fallback.
    FileImporter(File& file, Factory* factory, FileAssetLoader* loader)
        : m_file(file)
        , m_factory(factory)
        , m_loader(loader)
    {
    }

    bool add(Object&& object, const TypeDef* def);
    bool finish();

private:
    // Which list receives a placeholder when an object of an unknown type is read. It follows the
    // most recently opened artboard, state machine, layer or keyed property.
    enum class NullTaker { None, Artboard, StateMachine, Layer, KeyedProperty };

    bool closeArtboard();
    bool resolveArtboard(Artboard& artboard);
    void resolvePendingAsset();
    void addNull(uint32_t typeKey);
    void addComponent(Object&& object);
    void addKeyFrame(const Object& object);
    void addStateObject(Object&& object, const TypeDef* def);
    void addViewModelObject(Object&& object, const TypeDef* def);

    File& m_file;
    Factory* m_factory;
    FileAssetLoader* m_loader;
    // Grows together with File::m_assets, so back() is the entry of m_asset.
    std::vector<bool> m_assetResolved; // per asset: its contents were read or loaded
    int64_t m_highestAssetId = -1;
    // Set once a backboard was read. Artboards, assets and view model objects that come before it
    // are ignored.
    bool m_backboard = false;
    Artboard* m_artboard = nullptr;
    LinearAnimation* m_animation = nullptr;
    // Points into the animation's object vector, whose growth can move the elements, so add() sets
    // it again after each push and clears m_keyedProperty with it.
    KeyedObject* m_keyedObject = nullptr;
    KeyedProperty* m_keyedProperty = nullptr;
    StateMachine* m_machine = nullptr;
    StateMachineLayerDef* m_layer = nullptr;
    LayerStateDef* m_state = nullptr;
    StateTransitionDef* m_transition = nullptr;
    // Fire events name no owner in the stream; they go to the state or transition that was read
    // last.
    std::vector<FireEvent>* m_lastEvents = nullptr;
    StateMachineListenerDef* m_listener = nullptr;
    ListenerInputDef* m_keyboardInput = nullptr; // the listener's last input, when it takes keys
    TransitionCondition* m_focusCondition = nullptr;
    int64_t m_listValue = -1; // property index of the instance's open list value
    ViewModel* m_viewModel = nullptr;
    ViewModelInstanceDef* m_instance = nullptr;
    // The view model m_instance belongs to, needed to check the kind of each value that follows.
    const ViewModel* m_instanceModel = nullptr;
    DataEnumDef* m_enum = nullptr;
    FileAsset* m_asset = nullptr;
    int64_t m_lastComponent = -1; // slot of the last object read if it was a component
    NullTaker m_nullTaker = NullTaker::None;
};

// An asset without contents in the file goes to the loader when the next asset starts or the
// file ends.
void FileImporter::resolvePendingAsset()
{
    // m_asset is tested first because m_assetResolved is empty until the first asset is read.
    if (!m_asset || m_assetResolved.back())
        return;
    m_assetResolved.back() = true;
    // Null data with size 0 tells the loader that the file holds no bytes for this asset. The
    // result is not used: an asset the loader does not supply does not fail the import.
    if (m_loader)
        m_loader->loadContents(*m_asset, nullptr, 0, m_factory);
}

// No further artboard follows to close the last one, so its references are checked here, and a
// failure rejects the file. The last asset likewise has no successor to trigger its loading.
bool FileImporter::finish()
{
    if (!closeArtboard())
        return false;
    resolvePendingAsset();
    return true;
}

// Called for objects whose type has no definition. They cannot be played, but where other objects
// count positions they still have to occupy one.
void FileImporter::addNull(uint32_t typeKey)
{
    // Each unknown type is recorded and logged once, however many objects of it the file has.
    if (std::find(m_file.m_skippedTypes.begin(), m_file.m_skippedTypes.end(), typeKey) == m_file.m_skippedTypes.end()) {
        m_file.m_skippedTypes.push_back(typeKey);
        qCInfo(lcRiveRuntime) << "Skipping objects of type" << typeKey << "that this player does not play";
    }
    // A data bind after a skipped object must not attach to the component before it.
    m_lastComponent = -1;
    switch (m_nullTaker) {
    // Key frames are not referred to by index, so nothing has to be kept in place.
    case NullTaker::KeyedProperty: break;
    case NullTaker::Layer:
        // Transitions name their target by index in the layer. With states entry, unknown,
        // animation, a stateTo of 2 still finds the animation because the unknown one holds index
        // 1.
        m_layer->states.push_back(LayerStateDef{});
        // Transitions that follow belong to the skipped state and are dropped with it.
        m_state = nullptr;
        break;
    // Conditions and actions refer to inputs by index, so an unknown object here takes an input's
    // place.
    case NullTaker::StateMachine: m_machine->inputs.push_back(StateMachineInputDef{}); break;
    case NullTaker::Artboard: {
        ComponentDef def;
        // Parent ids, keyed objects and event ids are component slots, so the slot must exist even
        // though nothing is in it.
        def.null = true;
        m_artboard->components.push_back(std::move(def));
        break;
    }
    case NullTaker::None: break;
    }
}

void FileImporter::addComponent(Object&& object)
{
    ComponentDef def;
    // Interpolators hang under no parent. For others a missing parent id means 0, the artboard
    // itself. This has to be read before the object is moved away on the next line.
    def.parent = isInterpolator(object.type) ? kNone : uint32_t(object.u(key::ParentId, 0));
    def.object = std::move(object);
    // The size before the push is the new component's slot, which a data bind coming directly
    // after it uses as its target.
    m_lastComponent = int64_t(m_artboard->components.size());
    m_artboard->components.push_back(std::move(def));
}

// Appends a frame to the open keyed property, in file order; resolveArtboard sorts the frames
// later. Without an open property the frame is dropped.
void FileImporter::addKeyFrame(const Object& object)
{
    if (!m_keyedProperty || !m_animation)
        return;
    KeyFrame frame;
    frame.type = object.type;
    // Times are stored in seconds, so the fps must already be known: frame 45 at 60 fps becomes
    // 0.75. An fps of 0 counts as 1.
    frame.seconds = float(object.u(key::Frame)) / float(m_animation->fps ? m_animation->fps : 1);
    frame.interpolation = uint32_t(object.u(key::InterpolationType));
    frame.interpolator = object.id(key::InterpolatorId);
    // Only the member of Value that fits the frame type is filled. Callback frames carry no value,
    // just a time.
    switch (object.type) {
    case type::KeyFrameDouble: frame.value.f = object.f(key::KeyDoubleValue); break;
    case type::KeyFrameColor: frame.value.color = object.color(key::KeyColorValue, 0); break;
    case type::KeyFrameBool: frame.value.u = object.b(key::KeyBoolValue, false); break;
    case type::KeyFrameId: frame.value.u = object.id(key::KeyIdValue); break;
    default: break;
    }
    m_keyedProperty->frames.push_back(std::move(frame));
}

// Attaches one object to the open state machine. add() calls this only while m_machine is set, but
// the layer, state, transition or listener may be missing, and then the object is dropped.
void FileImporter::addStateObject(Object&& o, const TypeDef* def)
{
    const uint16_t t = o.type;
    if (def->space == IndexSpace::Input) {
        StateMachineInputDef input;
        // The cast relies on the InputType values being equal to the type keys of the inputs.
        input.type = InputType(t);
        input.name = o.s(key::SmName);
        input.number = o.f(key::SmNumberValue);
        input.boolean = o.b(key::SmBoolValue, false);
        m_machine->inputs.push_back(std::move(input));
        return;
    }
    if (t == type::StateMachineLayer) {
        // The three kNone indexes are filled when the entry, any and exit states are read.
        // resolveArtboard rejects a layer where one is still missing.
        m_machine->layers.push_back({o.s(key::SmName), {}, kNone, kNone, kNone});
        m_layer = &m_machine->layers.back();
        m_state = nullptr;
        m_transition = nullptr;
        // Unknown objects now count as states of this layer and no longer as inputs.
        m_nullTaker = NullTaker::Layer;
        return;
    }
    if (t == type::StateMachineListenerSingle || t == type::StateMachineListener) {
        StateMachineListenerDef listener;
        listener.name = o.s(key::SmName);
        listener.targetId = o.id(key::ListenerTarget);
        // This form holds its input in its own properties, while the other form gets its inputs
        // from the objects that follow it.
        if (t == type::StateMachineListenerSingle)
            listener.inputs.push_back({uint32_t(o.u(key::ListenerType)),
                                       false,
                                       {},
                                       o.id(key::ListenerEventId),
                                       readIdList(o.s(key::ListenerViewModelPath))});
        m_machine->listeners.push_back(std::move(listener));
        m_listener = &m_machine->listeners.back();
        m_keyboardInput = nullptr;
        return;
    }
    if (isListenerInputType(t)) {
        if (!m_listener)
            return;
        // The event id and the path are read only for the input kinds that use them; other kinds
        // get kNone and an empty path.
        m_listener->inputs.push_back({uint32_t(o.u(key::InputTypeValue)),
                                      t == type::ListenerInputTypeKeyboard,
                                      {},
                                      t == type::ListenerInputTypeEvent ? o.id(key::InputEventId) : kNone,
                                      t == type::ListenerInputTypeViewModel ? readIdList(o.s(key::InputViewModelPath))
                                                                            : std::vector<uint32_t>{}});
        // Keyboard filters come as separate objects after their input, so the input is remembered.
        // Another kind of input clears it, and later filters then have no input to join.
        m_keyboardInput = t == type::ListenerInputTypeKeyboard ? &m_listener->inputs.back() : nullptr;
        return;
    }
    if (t == type::ListenerBoolChange || t == type::ListenerNumberChange || t == type::ListenerTriggerChange
        || t == type::ListenerFireEvent || isFocusAction(t)) {
        if (!m_listener)
            return;
        // The fields are filled for every action kind alike. resolveArtboard checks the event id
        // or the input id, depending on the type.
        ListenerActionDef action;
        action.type = t;
        action.inputId = o.id(key::ActionInputId);
        // A boolean change without a stored value counts as 1.
        action.boolValue = uint32_t(o.u(key::BoolChangeValue, 1));
        action.numberValue = o.f(key::NumberChangeValue);
        action.eventId = o.id(key::ActionEventId);
        action.focusTarget = o.id(key::FocusTargetId);
        action.traversal = uint32_t(o.u(key::TraversalKind));
        m_listener->actions.push_back(action);
        // An action ends the list of key filters of the input before it.
        m_keyboardInput = nullptr;
        return;
    }
    if (def->space == IndexSpace::State) {
        if (!m_layer)
            return;
        LayerStateDef state;
        state.type = t;
        state.animationId = o.id(key::AnimationId);
        state.speed = o.f(key::StateSpeed, 1.0f);
        // Taken before the push, so it is the position the state is about to get. If a layer holds
        // two entry states, the later one wins.
        const uint32_t index = uint32_t(m_layer->states.size());
        if (t == type::EntryState)
            m_layer->entry = index;
        if (t == type::AnyState)
            m_layer->any = index;
        if (t == type::ExitState)
            m_layer->exit = index;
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
        // The target may be a state that has not been read yet, so its index is checked only when
        // the artboard closes.
        transition.stateTo = o.id(key::StateToId);
        transition.flags = uint32_t(o.u(key::TransitionFlags));
        transition.duration = uint32_t(o.u(key::MixDuration));
        transition.exitTime = uint32_t(o.u(key::ExitTime));
        m_state->transitions.push_back(std::move(transition));
        m_transition = &m_state->transitions.back();
        m_focusCondition = nullptr;
        // Fire events from here on belong to the transition and not to the state it leaves.
        m_lastEvents = &m_transition->events;
        return;
    }
    if (t == type::TransitionFocusCondition) {
        m_focusCondition = nullptr;
        if (!m_transition)
            return;
        // The condition starts with kNone in the place of an input; the comparator object that
        // follows puts the component to watch there.
        m_transition->conditions.push_back({t, kNone, uint32_t(o.u(key::FocusConditionOp)), 0.0f});
        m_focusCondition = &m_transition->conditions.back();
        return;
    }
    if (t == type::TransitionPropertyComponentComparator) {
        // A comparator without a focus condition before it is ignored.
        if (m_focusCondition)
            m_focusCondition->inputId = uint32_t(std::min<uint64_t>(o.u(key::ComparatorObjectId), kNone));
        return;
    }
    if (t == type::TransitionNumberCondition || t == type::TransitionBoolCondition
        || t == type::TransitionTriggerCondition) {
        if (!m_transition)
            return;
        // The input is looked up at once, so it must come earlier in the stream than the
        // condition. A number condition, for example, is kept only if its input is a number.
        const uint32_t input = o.id(key::InputId);
        const InputType wanted = t == type::TransitionNumberCondition ? InputType::number
                                 : t == type::TransitionBoolCondition ? InputType::boolean
                                                                      : InputType::trigger;
        if (input >= m_machine->inputs.size() || m_machine->inputs[input].type != wanted)
            return; // a condition on a missing or mistyped input is dropped
        m_transition->conditions.push_back({t, input, uint32_t(o.u(key::OpValue)), o.f(key::ConditionValue)});
        return;
    }
    // A fire event read before any state or transition has no owner and is dropped.
    if (t == type::StateMachineFireEvent && m_lastEvents)
        m_lastEvents->push_back({o.id(key::FireEventId), uint32_t(o.u(key::Occurs))});
}

// Handles view models, their properties, stored instances and enums. Instances rely on order:
// their view model and its properties must have been read already, because the values are laid out
// by them.
void FileImporter::addViewModelObject(Object&& o, const TypeDef* def)
{
    const uint16_t t = o.type;
    if (t == type::ViewModel) {
        m_file.m_viewModels.push_back(std::make_unique<ViewModel>());
        m_viewModel = m_file.m_viewModels.back().get();
        m_viewModel->name = o.s(key::VmName);
        return;
    }
    if (def->space == IndexSpace::ViewModelProperty) {
        // The last field is the view model a nested property refers to, 0 if none is stored; for
        // other kinds it is kNone.
        if (m_viewModel)
            m_viewModel->properties.push_back(
                {t, o.s(key::VmName), o.id(key::EnumId),
                 t == type::ViewModelPropertyViewModel ? uint32_t(o.u(key::VmReferenceId, 0)) : kNone});
        return;
    }
    if (t == type::ViewModelInstance) {
        // Cleared first, so that when the view model is unknown the values that follow are dropped
        // instead of changing the previous instance.
        m_instance = nullptr;
        const uint64_t index = o.u(key::VmInstanceOf, 0);
        if (index >= m_file.m_viewModels.size())
            return;
        ViewModel* model = m_file.m_viewModels[size_t(index)].get();
        ViewModelInstanceDef instance;
        instance.name = o.s(key::Name);
        // One value per property in the same order, so that values[i] belongs to properties[i]
        // even where the file stores nothing for it.
        for (const ViewModelPropertyDef& p : model->properties)
            instance.values.push_back(defaultInstanceValue(p.type));
        instance.items.resize(model->properties.size());
        model->instances.push_back(std::move(instance));
        m_instance = &model->instances.back();
        m_instanceModel = model;
        // List items have no place to go until a list value of this instance has been read.
        m_listValue = -1;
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
    // A list item joins the instance's open list value.
    if (t == type::ViewModelInstanceListItem) {
        // The two ids are stored unchecked. InstanceCopier::copy returns null for a pair that
        // names nothing.
        if (m_instance && m_listValue >= 0)
            m_instance->items[size_t(m_listValue)].emplace_back(o.id(key::ListItemViewModel),
                                                                o.id(key::ListItemInstance));
        return;
    }
    // An instance value: it must name a property of its instance's view model, of its kind.
    if (!m_instance)
        return;
    const uint64_t property = o.u(key::VmInstanceProperty, 0);
    // A dropped value leaves the property at its default from defaultInstanceValue.
    if (property >= m_instance->values.size()
        || instanceTypeFor(m_instanceModel->properties[size_t(property)].type) != t)
        return;
    Value& v = m_instance->values[size_t(property)];
    switch (t) {
    case type::ViewModelInstanceNumber: v.f = o.f(575); break;
    case type::ViewModelInstanceString: v.s = o.s(561); break;
    case type::ViewModelInstanceBoolean: v.u = o.b(593, false); break;
    case type::ViewModelInstanceColor: v.color = o.color(555, 0xFF000000u); break;
    case type::ViewModelInstanceEnum: v.u = o.u(560); break;
    case type::ViewModelInstanceViewModel: v.u = o.u(key::VmNestedValue, 0); break;
    case type::ViewModelInstanceAssetImage:
    case type::ViewModelInstanceAssetFont: v.u = o.id(key::VmAssetValue); break;
    case type::ViewModelInstanceArtboard: v.u = o.id(key::VmArtboardValue); break;
    // The value itself holds nothing; it opens the list that the following items are added to.
    case type::ViewModelInstanceList: m_listValue = int64_t(property); break;
    default: break;
    }
}

// Sorts an object by its type and attaches it to what is open. False means that an artboard closed
// by this object failed its checks; an object that cannot be placed is skipped and still gives
// true.
bool FileImporter::add(Object&& o, const TypeDef* def)
{
    if (!def) {
        addNull(o.type);
        return true;
    }
    const uint16_t t = o.type;
    const bool wasComponent = m_lastComponent >= 0;
    const int64_t lastComponent = m_lastComponent;
    // Cleared for each object, so a bind can only attach to the component directly before it.
    // Components set it again, and the two bind types restore it.
    m_lastComponent = -1;

    if (t == type::Backboard) {
        m_backboard = true;
        return true;
    }
    if (t == type::Artboard) {
        // The start of an artboard is the end of the one before it, whose references can now be
        // checked.
        if (!closeArtboard())
            return false;
        // m_artboard is null at this point, so the components and animations of the ignored
        // artboard are skipped as well.
        if (!m_backboard)
            return true;
        m_file.m_artboards.push_back(std::make_unique<Artboard>());
        m_artboard = m_file.m_artboards.back().get();
        m_artboard->name = o.s(key::Name);
        m_artboard->index = m_file.m_artboards.size() - 1;
        // The artboard is its own component 0. Parent id 0 therefore means the artboard, and a
        // bind right after it has the artboard as target.
        ComponentDef root;
        root.object = std::move(o);
        m_artboard->components.push_back(std::move(root));
        m_lastComponent = 0;
        m_animation = nullptr;
        m_machine = nullptr;
        m_nullTaker = NullTaker::Artboard;
        return true;
    }
    if (t == type::KeyboardInput) {
        // A key filter of the last keyboard input type, and also a slot of the open artboard.
        if (m_machine && m_keyboardInput)
            m_keyboardInput->filters.push_back(
                {o.id(key::KeyType), uint32_t(o.u(key::KeyPhase)), uint32_t(o.u(key::KeyModifiers))});
        if (m_artboard) {
            // The slot is marked null, so nothing can use it as a component, yet the components
            // after it keep the numbers the file gives them.
            ComponentDef slot;
            slot.object = std::move(o);
            slot.null = true;
            m_artboard->components.push_back(std::move(slot));
        }
        return true;
    }
    if (def->space == IndexSpace::Component) {
        if (m_artboard)
            addComponent(std::move(o));
        return true;
    }
    if (t == type::DataBindContext) {
        // A bind with no component directly before it is dropped. The path is checked against the
        // view models when the artboard closes.
        if (m_artboard && wasComponent) {
            DataBindDef bind;
            bind.target = uint32_t(lastComponent);
            bind.propertyKey = uint32_t(o.u(key::BindPropertyKey));
            bind.flags = uint32_t(o.u(key::BindFlags));
            bind.path = readIdList(o.s(key::BindSourcePath));
            m_artboard->dataBinds.push_back(std::move(bind));
        }
        m_lastComponent = lastComponent; // a bind is not a target for the next bind
        return true;
    }
    if (t == type::DataBind) {
        // This type is not stored, but it must not separate a component from a bind that follows.
        m_lastComponent = lastComponent;
        return true;
    }
    if (isAssetType(t)) {
        if (!m_backboard)
            return true;
        // Must run before the new asset is added, while m_asset and m_assetResolved.back() still
        // describe the previous one.
        resolvePendingAsset();
        FileAsset asset;
        asset.kind = t == type::FontAsset    ? AssetKind::font
                     : t == type::AudioAsset ? AssetKind::audio
                                             : AssetKind::image;
        asset.name = o.s(key::AssetName);
        const uint64_t id = o.u(204, 0);
        // An id already taken becomes one more than the highest seen so far.
        bool taken = false;
        for (const FileAsset& a : m_file.m_assets)
            taken = taken || a.assetId == id;
        // With ids 0 and 5 already present, a second 5 becomes 6. The clamp keeps an id read from
        // the file from being kNone, which stands for no asset.
        asset.assetId = uint32_t(taken ? uint64_t(m_highestAssetId + 1) : std::min<uint64_t>(id, kNone - 1));
        m_highestAssetId = std::max<int64_t>(m_highestAssetId, int64_t(asset.assetId));
        asset.cdnUuid = uuidText(o.s(key::AssetCdnUuid));
        // Without a stored address the asset keeps its default one, whereas a stored empty text
        // replaces it.
        if (o.find(key::AssetCdnBaseUrl))
            asset.cdnBaseUrl = o.s(key::AssetCdnBaseUrl);
        asset.volume = o.f(key::AudioVolume, 1.0f);
        m_file.m_assets.push_back(std::move(asset));
        m_assetResolved.push_back(false);
        m_asset = &m_file.m_assets.back();
        return true;
    }
    if (t == type::FileAssetContents) {
        // Contents belong to the asset read last, and only its first contents count.
        if (m_asset && !m_assetResolved.back()) {
            const std::string bytes = o.s(key::AssetBytes);
            const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
            // The loader is asked first, even when the file embeds the bytes. Only if it declines
            // are they decoded here.
            if (!m_loader || !m_loader->loadContents(*m_asset, data, bytes.size(), m_factory))
                m_asset->decode(data, bytes.size(), m_factory);
            // Set even when decoding fails, so the loader is not asked again for this asset.
            m_assetResolved.back() = true;
        }
        return true;
    }
    if (def->space == IndexSpace::ViewModel || def->space == IndexSpace::ViewModelProperty
        || def->space == IndexSpace::ViewModelInstance || def->space == IndexSpace::Enum
        || def->space == IndexSpace::EnumValue
        || (t >= 426 && t <= 449 && t != type::DataBind && t != type::DataBindContext)
        || t == type::ViewModelInstanceTrigger || t == type::ViewModelInstanceAssetImage
        || t == type::ViewModelInstanceAssetFont || t == type::ViewModelInstanceArtboard) {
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
        // Values above 2 become 2, so a stored 7 does not end up as an unknown Loop.
        animation->loop = Loop(std::min<uint64_t>(o.u(key::Loop), 2));
        animation->workStart = o.id(key::WorkStart);
        animation->workEnd = o.id(key::WorkEnd);
        animation->enableWorkArea = o.b(key::EnableWorkArea, false);
        m_artboard->animations.push_back(std::move(animation));
        m_animation = m_artboard->animations.back().get();
        // Keyed objects and properties from the previous animation are closed; frames read before
        // a new property opens are dropped.
        m_keyedObject = nullptr;
        m_keyedProperty = nullptr;
        return true;
    }
    if (t == type::KeyedObject) {
        if (!m_animation)
            return true;
        // The id is a component slot. Whether it exists is checked when the artboard closes.
        m_animation->objects.push_back({uint32_t(std::min<uint64_t>(o.u(key::ObjectId), kNone)), {}});
        m_keyedObject = &m_animation->objects.back();
        m_keyedProperty = nullptr;
        return true;
    }
    if (t == type::KeyedProperty) {
        if (!m_keyedObject)
            return true;
        // The wire type is a placeholder that resolveArtboard replaces with the one that belongs
        // to the key.
        m_keyedObject->properties.push_back(
            {uint32_t(std::min<uint64_t>(o.u(key::PropertyKey), kNone)), WireType::Float, {}});
        m_keyedProperty = &m_keyedObject->properties.back();
        // From here to the next state machine or artboard, unknown objects leave no placeholder.
        m_nullTaker = NullTaker::KeyedProperty;
        return true;
    }
    if (t == type::KeyFrameDouble || t == type::KeyFrameColor || t == type::KeyFrameBool || t == type::KeyFrameId
        || t == type::KeyFrameCallback) {
        addKeyFrame(o);
        return true;
    }
    if (t == type::StateMachine) {
        if (!m_artboard)
            return true;
        m_artboard->stateMachines.push_back(std::make_unique<StateMachine>());
        m_machine = m_artboard->stateMachines.back().get();
        m_machine->name = o.s(key::AnimationName);
        // Everything nested belongs to the previous machine, so it is closed before objects of
        // this one arrive.
        m_layer = nullptr;
        m_state = nullptr;
        m_transition = nullptr;
        m_listener = nullptr;
        m_keyboardInput = nullptr;
        m_focusCondition = nullptr;
        m_lastEvents = nullptr;
        m_nullTaker = NullTaker::StateMachine;
        return true;
    }
    // What is left are the parts of a state machine; without an open one they are dropped.
    if (m_machine)
        addStateObject(std::move(o), def);
    return true;
}

// Ends the open artboard, if there is one, and checks it. The cursors inside it are cleared first
// so that later objects cannot attach to it. View models, enums and assets belong to the file, so
// their cursors stay.
bool FileImporter::closeArtboard()
{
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

// Checks the references inside a finished artboard. Some faults are repaired by nulling a
// component or dropping an entry, others return false and reject the whole file. Components are
// settled first, because the later steps test their null flags.
bool FileImporter::resolveArtboard(Artboard& artboard)
{
    auto& components = artboard.components;
    const size_t count = components.size();

    // The parts of an editable field belong to one; a style or a run whose parent is of another
    // kind is dropped.
    for (size_t i = 1; i < count; ++i) {
        ComponentDef& c = components[i];
        if (c.null)
            continue;
        // The parent id comes straight from the file, so it is compared with the count before it
        // is used as an index.
        const bool parentKnown = c.parent < count && !components[c.parent].null;
        // A misplaced part of a text input rejects the file, unlike a misplaced style or run,
        // which only loses its slot.
        if (isTextInputPart(c.object.type) && (!parentKnown || components[c.parent].object.type != type::TextInput))
            return false;
        if (parentKnown && !parentAccepted(c.object.type, components[c.parent].object.type))
            c.null = true;
    }

    // A component whose parent is missing, not a container, or part of a cycle becomes a null
    // that keeps its slot; so do the components under it.
    std::vector<int8_t> state(count, 0); // 0 unknown, 1 visiting, 2 valid, 3 null
    // The artboard is valid by definition and is where a sound chain of parents ends.
    state[0] = 2;
    for (size_t i = 1; i < count; ++i) {
        std::vector<size_t> chain;
        size_t at = i;
        // Climbs from slot i until it meets a slot already decided or a reason to stop, collecting
        // the slots passed. With parents 3 to 2 to 1 to 0 the chain is 3, 2, 1, and slots 1 and 2
        // need no climb if decided earlier.
        while (state[at] == 0) {
            state[at] = 1;
            chain.push_back(at);
            const ComponentDef& c = components[at];
            // Both cases are decided without looking at the parent: a null is invalid, and an
            // interpolator needs no parent.
            if (c.null || (isInterpolator(c.object.type)))
                break;
            if (c.parent >= count || components[c.parent].null || !isContainerType(components[c.parent].object.type)) {
                break;
            }
            at = c.parent;
        }
        // The topmost slot reached decides for the whole chain. The chain is empty when slot i was
        // decided by an earlier climb, and its result is then kept.
        const ComponentDef& last = components[chain.empty() ? i : chain.back()];
        bool valid;
        if (chain.empty())
            valid = state[i] == 2;
        else if (last.null)
            valid = false;
        else if (isInterpolator(last.object.type))
            valid = true;
        else if (last.parent >= count || components[last.parent].null
                 || !isContainerType(components[last.parent].object.type))
            valid = false;
        else
            valid = state[last.parent] == 2; // 1 means a cycle, 3 a null ancestor
        // If slots 4 and 5 are each other's parent, the climb from 4 collects both, finds 4 still
        // at state 1 above 5, and marks both null.
        for (size_t c : chain)
            state[c] = valid ? 2 : 3;
    }
    for (size_t i = 1; i < count; ++i)
        if (state[i] != 2)
            components[i].null = true;

    // False for an index out of range and for a null slot, so callers can pass ids from the file
    // without checking them first.
    auto isType = [&](uint32_t slot, auto pred) {
        return slot < count && !components[slot].null && pred(components[slot].object.type);
    };

    for (size_t i = 1; i < count; ++i) {
        const ComponentDef& c = components[i];
        if (c.null)
            continue;
        // A draw target without a live drawable rejects the file.
        if (c.object.type == type::DrawTarget && !isType(c.object.id(key::DrawableId), isDrawableType))
            return false;
    }

    for (auto& animation : artboard.animations) {
        auto& objects = animation->objects;
        // Animation of a missing component is dropped and the rest of the animation stays. The
        // lines below depend on this when they index components without a check.
        objects.erase(
            std::remove_if(objects.begin(), objects.end(),
                           [&](const KeyedObject& k) { return k.objectId >= count || components[k.objectId].null; }),
            objects.end());
        for (KeyedObject& keyed : objects) {
            const Object& target = components[keyed.objectId].object;
            const TypeDef* def = typeDef(target.type);
            auto& props = keyed.properties;
            // A property stays only if the target's type has that key. The event trigger key is
            // judged separately and stays on event types alone.
            props.erase(std::remove_if(props.begin(), props.end(),
                                       [&](const KeyedProperty& p) {
                if (p.key == key::EventTrigger)
                    return !isEventType(target.type);
                return !def || !def->hasKey(p.key);
            }),
                        props.end());
            for (KeyedProperty& p : props) {
                const PropertyDef* pd = propertyDef(p.key);
                // The wire type tells which kind of value the frames hold. It comes from the
                // property key, so it replaces the placeholder set in add().
                p.wire = pd ? pd->wire : WireType::Uint;
                // A frame may go without an interpolator, but one that is named has to exist, or
                // the file is rejected.
                for (const KeyFrame& f : p.frames)
                    if (f.interpolator != kNone
                        && !isType(f.interpolator, [](uint16_t t) { return isInterpolator(t); }))
                        return false;
                // Frames may be stored in any order. The stable sort keeps two frames at the same
                // time in file order, so which of them comes last does not change.
                std::stable_sort(p.frames.begin(), p.frames.end(),
                                 [](const KeyFrame& a, const KeyFrame& b) { return a.seconds < b.seconds; });
            }
        }
    }

    for (auto& machine : artboard.stateMachines) {
        for (StateMachineLayerDef& layer : machine->layers) {
            // Every layer needs its entry, any and exit states.
            if (layer.entry == kNone || layer.any == kNone || layer.exit == kNone)
                return false;
            for (LayerStateDef& s : layer.states) {
                // An animation state without an animation is allowed, but an index past the
                // artboard's animations is not.
                if (s.type == type::AnimationState && s.animationId != kNone
                    && s.animationId >= artboard.animations.size())
                    return false;
                // In a layer of three states only 0 to 2 are accepted, so a transition with no
                // target rejects the file. Placeholders for unknown states count as states here.
                for (StateTransitionDef& tr : s.transitions)
                    if (tr.stateTo >= layer.states.size())
                        return false;
                // An event id that names no live event only loses its entry; the state or
                // transition stays.
                auto dropBadEvents = [&](std::vector<FireEvent>& events) {
                    events.erase(std::remove_if(events.begin(), events.end(),
                                                [&](const FireEvent& e) { return !isType(e.eventId, isEventType); }),
                                 events.end());
                };
                dropBadEvents(s.events);
                for (StateTransitionDef& tr : s.transitions)
                    dropBadEvents(tr.events);
            }
        }
        for (StateMachineListenerDef& listener : machine->listeners) {
            auto& actions = listener.actions;
            // Fire actions need a live event and focus actions pass unchecked. The others must
            // name an existing input of the matching type, so a boolean change on a number input
            // is dropped.
            actions.erase(std::remove_if(actions.begin(), actions.end(),
                                         [&](const ListenerActionDef& a) {
                if (a.type == type::ListenerFireEvent)
                    return !isType(a.eventId, isEventType);
                if (isFocusAction(a.type))
                    return false;
                if (a.inputId >= machine->inputs.size())
                    return true;
                const InputType in = machine->inputs[a.inputId].type;
                return (a.type == type::ListenerBoolChange && in != InputType::boolean)
                       || (a.type == type::ListenerNumberChange && in != InputType::number)
                       || (a.type == type::ListenerTriggerChange && in != InputType::trigger);
            }),
                          actions.end());
        }
    }

    auto& binds = artboard.dataBinds;
    // A bind's path walks from a view model through nested view-model properties to its property.
    binds.erase(std::remove_if(binds.begin(), binds.end(),
                               [&](const DataBindDef& b) {
        // The path starts with a view model index and needs at least one property index after it.
        // Only view models read before the artboard closes are known here.
        if (components[b.target].null || b.path.size() < 2 || b.path[0] >= m_file.m_viewModels.size())
            return true;
        const ViewModel* vm = m_file.m_viewModels[b.path[0]].get();
        // For path {0, 2, 1}, property 2 of view model 0 must be a nested view model, and 1 is
        // then a property of the model it refers to.
        for (size_t i = 1; i < b.path.size(); ++i) {
            if (b.path[i] >= vm->properties.size())
                return true;
            // The last step may be a property of any kind, so only the steps before it are tested
            // for nesting.
            if (i + 1 == b.path.size())
                break;
            const ViewModelPropertyDef& p = vm->properties[b.path[i]];
            if (p.type != type::ViewModelPropertyViewModel || p.referenceId >= m_file.m_viewModels.size())
                return true;
            vm = m_file.m_viewModels[p.referenceId].get();
        }
        return false;
    }),
                binds.end());

    // An accepted artboard therefore has at least one animation or state machine, even if that
    // machine is empty.
    if (artboard.animations.empty() && artboard.stateMachines.empty()) {
        artboard.stateMachines.push_back(std::make_unique<StateMachine>());
        artboard.stateMachines.back()->name = "Auto Generated State Machine";
    }
    return true;
}

File::~File() = default;

bool StateMachineListenerDef::listensTo(ListenerType wanted) const
{
    // A keyboard type counts only on an input that came as a keyboard input object. The single
    // listener form sets that flag to false, so it does not listen to keys.
    for (const ListenerInputDef& input : inputs)
        if (input.type == uint32_t(wanted) && (wanted != ListenerType::keyboard || input.keyboard))
            return true;
    return false;
}

QImage Factory::decodeImage(const uint8_t* bytes, size_t size)
{
    // QImage takes the size as an int, so larger data is refused instead of being passed with a
    // wrong length.
    if (!bytes || size == 0 || size > size_t(std::numeric_limits<int>::max()))
        return QImage();
    return QImage::fromData(bytes, int(size));
}

std::shared_ptr<const Font> Factory::decodeFont(const uint8_t* bytes, size_t size)
{
    return Font::fromBytes(bytes, size);
}

std::shared_ptr<const AudioSource> Factory::decodeAudio(const uint8_t* bytes, size_t size)
{
    return decodeWav(bytes, size);
}

// The base loader supplies nothing. Embedded bytes are then decoded by the importer, and an asset
// without any stays empty.
bool FileAssetLoader::loadContents(FileAsset&, const uint8_t*, size_t, Factory*)
{
    return false;
}

std::string FileAsset::fileExtension() const
{
    // The extension follows from the kind alone; the actual bytes are not looked at.
    switch (kind) {
    case AssetKind::font: return "ttf";
    case AssetKind::audio: return "wav";
    default: return "png";
    }
}

// Decodes the bytes into the member for this asset's kind and tells whether that worked. A failure
// also overwrites what was there before with a null result.
bool FileAsset::decode(const uint8_t* bytes, size_t size, Factory* factory)
{
    // Stands in when the caller has no factory, so decoding does not depend on the host supplying
    // one.
    Factory fallback;
    Factory* f = factory ? factory : &fallback;
    switch (kind) {
    case AssetKind::image: image = f->decodeImage(bytes, size); return !image.isNull();
    case AssetKind::font: font = f->decodeFont(bytes, size); return font != nullptr;
    case AssetKind::audio: audio = f->decodeAudio(bytes, size); return audio != nullptr;
    }
    return false;
}

bool File::hasAudio() const
{
    for (const FileAsset& a : m_assets)
        if (a.isAudio())
            return true;
    return false;
}

// Creates the bindable artboard on first request and returns the same object afterwards, so
// repeated calls with one index give equal pointers. Null for an index out of range.
rcp<BindableArtboard> File::bindableArtboardAt(size_t index) const
{
    if (index >= m_artboards.size())
        return nullptr;
    if (m_bindables.size() < m_artboards.size())
        m_bindables.resize(m_artboards.size());
    if (!m_bindables[index])
        m_bindables[index] = std::make_shared<BindableArtboard>(this, index);
    return m_bindables[index];
}

rcp<BindableArtboard> File::bindableArtboardNamed(const std::string& name) const
{
    // If several artboards share the name, the first one is found.
    for (size_t i = 0; i < m_artboards.size(); ++i)
        if (m_artboards[i]->name == name)
            return bindableArtboardAt(i);
    return nullptr;
}

// Reads the header, the list of property keys, their packed wire types and then objects until the
// data ends. Null on failure, with the reason in result if the caller passed one; a partly filled
// File is discarded.
std::unique_ptr<File> File::import(const uint8_t* data, size_t size, Factory* factory, ImportResult* result,
                                   FileAssetLoader* loader)
{
    auto fail = [&](ImportResult r) {
        if (result)
            *result = r;
        return std::unique_ptr<File>();
    };
    // The size is tested before the first four bytes are looked at.
    if (!data || size < 4 || std::string_view(reinterpret_cast<const char*>(data), 4) != "RIVE")
        return fail(ImportResult::malformed);
    BinaryReader reader(data + 4, size - 4);
    const uint64_t major = reader.readVarUint();
    reader.readVarUint(); // minor: any value of the same major is read
    reader.readVarUint(); // file id
    // One check covers the three reads above, because the failure flag is not cleared by a later
    // read.
    if (reader.failed())
        return fail(ImportResult::malformed);
    if (major != 7)
        return fail(ImportResult::unsupportedVersion);

    // A property key, 0 ending a list of them; false when the data is cut or the key out of range.
    auto readKey = [&reader](uint32_t& key) {
        const uint64_t k = reader.readVarUint();
        key = uint32_t(k);
        // A key beyond 32 bits is refused, since the truncated number could pass for another key.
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
    // A word holds the wire types of up to four keys, two bits each from the lowest up. Word 0x39
    // gives 1, 2, 3 and 0. Five keys take two words, the second used for one key.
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
        // Types are kept in 16 bits, so a larger one is rejected instead of wrapping to a known
        // type.
        if (reader.failed() || typeKey > 0xFFFF)
            return fail(ImportResult::malformed);
        // Null for an unknown type. Its properties must still be read, as the stream gives no
        // object length to jump by.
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
            // The built-in wire type has priority over the table in the file, which serves keys
            // this code does not know. Without either, the length of the value is unknown and
            // reading cannot go on.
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
            // A value the object's type does not use has been read only to get past it.
            if (def && pd && def->hasKey(uint32_t(k)))
                object.slot(uint32_t(k)) = std::move(v);
        }
        if (!importer.add(std::move(object), def))
            return fail(ImportResult::malformed);
    }
    // Required after the last object: it checks the final artboard and sends the last asset to the
    // loader.
    if (!importer.finish())
        return fail(ImportResult::malformed);
    if (result)
        *result = ImportResult::success;
    return file;
}

std::string File::artboardNameAt(size_t index) const
{
    return index < m_artboards.size() ? m_artboards[index]->name : std::string();
}

const Artboard* File::artboard(size_t index) const
{
    return index < m_artboards.size() ? m_artboards[index].get() : nullptr;
}

std::unique_ptr<ArtboardInstance> File::artboardAt(size_t index) const
{
    if (index >= m_artboards.size())
        return nullptr;
    // Each call makes a new instance from the same stored definition.
    return std::make_unique<ArtboardInstance>(this, m_artboards[index].get());
}

std::unique_ptr<ArtboardInstance> File::artboardNamed(const std::string& name) const
{
    for (size_t i = 0; i < m_artboards.size(); ++i)
        if (m_artboards[i]->name == name)
            return artboardAt(i);
    return nullptr;
}

std::unique_ptr<ArtboardInstance> File::artboardDefault() const
{
    // The first artboard in the file is the default; a file without artboards gives null.
    return artboardAt(0);
}

const ViewModel* File::viewModel(size_t index) const
{
    return index < m_viewModels.size() ? m_viewModels[index].get() : nullptr;
}

// Null without an artboard, when its definition names no view model, or when the index it names
// does not exist.
const ViewModel* File::defaultArtboardViewModel(const ArtboardInstance* artboard) const
{
    if (!artboard)
        return nullptr;
    const uint32_t index = artboard->definition()->viewModelId();
    return index == kNone ? nullptr : viewModel(index);
}

namespace {

// Copies of stored instances for one request: each stored instance maps to one shared copy,
// so a nested value and list items naming the same instance see each other's changes.
class InstanceCopier
{
public:
    explicit InstanceCopier(const File* file)
        : m_file(file)
    {
    }

    // Copies a stored instance with its nested values and list items. Null if the pair of indexes
    // names nothing.
    rcp<ViewModelInstance> copy(size_t vmIndex, size_t instanceIndex)
    {
        const ViewModel* vm = m_file->viewModel(vmIndex);
        if (!vm || instanceIndex >= vm->instances.size())
            return nullptr;
        const auto key = std::make_pair(vmIndex, instanceIndex);
        // Found copies are shared, so two list items naming the same instance get the same object.
        for (const auto& [k, made] : m_made)
            if (k == key)
                return made;
        for (const auto& k : m_building)
            if (k == key)
                return nullptr; // an instance that would contain itself gets no nested copy
        const ViewModelInstanceDef& stored = vm->instances[instanceIndex];
        auto instance = std::make_shared<ViewModelInstance>(m_file, vmIndex, stored.values);
        instance->setName(stored.name);
        // Marks the copy as unfinished while its children are copied. If A holds B and B holds A,
        // the inner request for A finds this mark and gets null, which ends the recursion.
        m_building.push_back(key);
        for (size_t p = 0; p < vm->properties.size(); ++p) {
            const ViewModelPropertyDef& def = vm->properties[p];
            // kNone means that the file stores no nested instance for this property.
            if (def.type == type::ViewModelPropertyViewModel && stored.values[p].u != kNone)
                instance->setNested(p, copy(def.referenceId, size_t(stored.values[p].u)));
            if (def.type == type::ViewModelPropertyList && p < stored.items.size())
                for (const auto& [itemVm, itemInstance] : stored.items[p])
                    instance->insertItem(p, copy(itemVm, itemInstance), SIZE_MAX);
        }
        m_building.pop_back();
        // Entered only once complete; until then m_building answers for it.
        m_made.emplace_back(key, instance);
        return instance;
    }

    // Builds an instance from defaults alone, ignoring stored ones. Each nested property gets a
    // blank of its own, and none is shared.
    rcp<ViewModelInstance> blank(size_t vmIndex, int depth = 0)
    {
        const ViewModel* vm = m_file->viewModel(vmIndex);
        // A view model that refers to itself would nest without end, so depths 0 to 16 are built
        // and the next level is null.
        if (!vm || depth > 16)
            return nullptr;
        std::vector<Value> values;
        for (const ViewModelPropertyDef& p : vm->properties)
            values.push_back(defaultInstanceValue(p.type));
        auto instance = std::make_shared<ViewModelInstance>(m_file, vmIndex, std::move(values));
        for (size_t p = 0; p < vm->properties.size(); ++p)
            if (vm->properties[p].type == type::ViewModelPropertyViewModel)
                instance->setNested(p, blank(vm->properties[p].referenceId, depth + 1));
        return instance;
    }

private:
    const File* m_file;
    std::vector<std::pair<std::pair<size_t, size_t>, rcp<ViewModelInstance>>> m_made;
    std::vector<std::pair<size_t, size_t>> m_building;
};

} // namespace

rcp<ViewModelInstance> File::createViewModelInstance(size_t vmIndex, size_t instanceIndex) const
{
    const ViewModel* vm = viewModel(vmIndex);
    if (!vm)
        return nullptr;
    // An index past the stored instances gives a blank one, so a view model without stored
    // instances still yields something for index 0.
    if (instanceIndex >= vm->instances.size())
        return createBlankViewModelInstance(vmIndex);
    // A new copier for each call, so copies from separate calls share nothing.
    return InstanceCopier(this).copy(vmIndex, instanceIndex);
}

rcp<ViewModelInstance> File::createBlankViewModelInstance(size_t vmIndex) const
{
    return InstanceCopier(this).blank(vmIndex);
}

// Finds both by name. Unlike the lookup by index, an unknown instance name gives null and not a
// blank one. Only the first view model with the name is searched.
rcp<ViewModelInstance> File::createViewModelInstance(const std::string& viewModel, const std::string& instance) const
{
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

rcp<ViewModelInstance> File::createViewModelInstance(const std::string& viewModel) const
{
    for (size_t i = 0; i < m_viewModels.size(); ++i)
        if (m_viewModels[i]->name == viewModel)
            return createViewModelInstance(i, 0);
    return nullptr;
}

rcp<ViewModelInstance> File::createDefaultViewModelInstance(const ArtboardInstance* artboard) const
{
    if (!artboard)
        return nullptr;
    const uint32_t index = artboard->definition()->viewModelId();
    // As with a lookup by name of the view model alone, this gives the first stored instance or a
    // blank one.
    return index == kNone ? nullptr : createViewModelInstance(index, 0);
}

} // namespace rive
