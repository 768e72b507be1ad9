/*
 * Describes the stream's properties and object types in two constant tables and answers lookups in
 * them. Lookups by number go through hash maps built on first use, while lookups by name scan the
 * rows. The tables meet in the property keys: a type row lists the keys it carries, and keyNamed
 * turns a name into a key by checking that type's keys against the property table. Rows are handed
 * out as pointers into the tables, with null for anything unlisted, so callers have to test the
 * result.
 */
#include "rive/runtime/Registry.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace rive {
namespace {

using W = WireType;
// Names repeat but keys do not: width is 7 on an Artboard, 20 on a Rectangle, 208 on an ImageAsset
// and 285 on a Text, so a name identifies a property only together with a type. The wire type
// decides which field of a Value carries the property, so a wrong one would have code read a field
// that was never written. Row order is free, as rows are found through a map.
constexpr PropertyDef kProperties[] = {
    {4, "name", W::String},
    {5, "parentId", W::Uint},
    {18, "opacity", W::Float},
    {15, "rotation", W::Float},
    {16, "scaleX", W::Float},
    {17, "scaleY", W::Float},
    {13, "x", W::Float},
    {14, "y", W::Float},
    {23, "blendModeValue", W::Uint},
    {129, "drawableFlags", W::Uint},
    {196, "clip", W::Uint},
    {7, "width", W::Float},
    {8, "height", W::Float},
    {494, "styleId", W::Uint},
    {706, "fractionalWidth", W::Float},
    {707, "fractionalHeight", W::Float},
    {11, "originX", W::Float},
    {12, "originY", W::Float},
    {236, "defaultStateMachineId", W::Uint},
    {583, "viewModelId", W::Uint},
    {128, "pathFlags", W::Uint},
    {770, "isHole", W::Uint},
    {20, "width", W::Float},
    {21, "height", W::Float},
    {123, "originX", W::Float},
    {124, "originY", W::Float},
    {164, "linkCornerRadius", W::Uint},
    {31, "cornerRadiusTL", W::Float},
    {161, "cornerRadiusTR", W::Float},
    {162, "cornerRadiusBL", W::Float},
    {163, "cornerRadiusBR", W::Float},
    {32, "isClosed", W::Uint},
    {24, "x", W::Float},
    {25, "y", W::Float},
    {26, "radius", W::Float},
    {82, "rotation", W::Float},
    {83, "distance", W::Float},
    {79, "rotation", W::Float},
    {80, "inDistance", W::Float},
    {81, "outDistance", W::Float},
    {84, "inRotation", W::Float},
    {85, "inDistance", W::Float},
    {86, "outRotation", W::Float},
    {87, "outDistance", W::Float},
    {41, "isVisible", W::Uint},
    {747, "blendModeValue", W::Uint},
    {40, "fillRule", W::Uint},
    {47, "thickness", W::Float},
    {48, "cap", W::Uint},
    {49, "join", W::Uint},
    {50, "transformAffectsStroke", W::Uint},
    {37, "colorValue", W::Color},
    {42, "startX", W::Float},
    {33, "startY", W::Float},
    {34, "endX", W::Float},
    {35, "endY", W::Float},
    {46, "opacity", W::Float},
    {38, "colorValue", W::Color},
    {39, "position", W::Float},
    {92, "sourceId", W::Uint},
    {93, "fillRule", W::Uint},
    {94, "isVisible", W::Uint},
    {121, "drawTargetId", W::Uint},
    {119, "drawableId", W::Uint},
    {120, "placementValue", W::Uint},
    {203, "name", W::String},
    {204, "assetId", W::Uint},
    {359, "cdnUuid", W::String},
    {362, "cdnBaseUrl", W::String},
    {207, "height", W::Float},
    {208, "width", W::Float},
    {1073, "samplerFilter", W::Uint},
    {1074, "samplerWrapX", W::Uint},
    {1075, "samplerWrapY", W::Uint},
    {212, "bytes", W::String},
    {911, "signature", W::String},
    {206, "assetId", W::Uint},
    {380, "originX", W::Float},
    {381, "originY", W::Float},
    {974, "fit", W::Uint},
    {975, "alignmentX", W::Float},
    {976, "alignmentY", W::Float},
    {1076, "samplerFilter", W::Uint},
    {1077, "samplerWrapX", W::Uint},
    {1078, "samplerWrapY", W::Uint},
    {55, "name", W::String},
    {56, "fps", W::Uint},
    {57, "duration", W::Uint},
    {58, "speed", W::Float},
    {59, "loopValue", W::Uint},
    {60, "workStart", W::Uint},
    {61, "workEnd", W::Uint},
    {62, "enableWorkArea", W::Uint},
    {376, "quantize", W::Uint},
    {51, "objectId", W::Uint},
    {53, "propertyKey", W::Uint},
    {67, "frame", W::Uint},
    {68, "interpolationType", W::Uint},
    {69, "interpolatorId", W::Uint},
    {70, "value", W::Float},
    {88, "value", W::Color},
    {181, "value", W::Uint},
    {122, "value", W::Uint},
    {63, "x1", W::Float},
    {64, "y1", W::Float},
    {65, "x2", W::Float},
    {66, "y2", W::Float},
    {138, "name", W::String},
    {140, "value", W::Float},
    {141, "value", W::Uint},
    {536, "flags", W::Uint},
    {292, "speed", W::Float},
    {149, "animationId", W::Uint},
    {151, "stateToId", W::Uint},
    {152, "flags", W::Uint},
    {158, "duration", W::Uint},
    {160, "exitTime", W::Uint},
    {349, "interpolationType", W::Uint},
    {350, "interpolatorId", W::Uint},
    {537, "randomWeight", W::Uint},
    {155, "inputId", W::Uint},
    {156, "opValue", W::Uint},
    {157, "value", W::Float},
    {224, "targetId", W::Uint},
    {225, "listenerTypeValue", W::Uint},
    {399, "eventId", W::Uint},
    {868, "viewModelPathIds", W::String},
    {980, "flags", W::Uint},
    {227, "inputId", W::Uint},
    {400, "nestedInputId", W::Uint},
    {228, "value", W::Uint},
    {229, "value", W::Float},
    {389, "eventId", W::Uint},
    {393, "occursValue", W::Uint},
    {392, "eventId", W::Uint},
    {557, "name", W::String},
    {981, "viewModelType", W::Uint},
    {875, "symbolTypeValue", W::Uint},
    {957, "componentProps", W::Uint},
    {574, "enumId", W::Uint},
    {572, "name", W::String},
    {578, "key", W::String},
    {579, "value", W::String},
    {566, "viewModelId", W::Uint},
    {554, "viewModelPropertyId", W::Uint},
    {575, "propertyValue", W::Float},
    {561, "propertyValue", W::String},
    {593, "propertyValue", W::Uint},
    {555, "propertyValue", W::Color},
    {560, "propertyValue", W::Uint},
    {687, "propertyValue", W::Uint},
    {586, "propertyKey", W::Uint},
    {587, "flags", W::Uint},
    {660, "converterId", W::Uint},
    {588, "sourcePathIds", W::String},
    // Text
    {281, "alignValue", W::Uint},
    {284, "sizingValue", W::Uint},
    {287, "overflowValue", W::Uint},
    {285, "width", W::Float},
    {286, "height", W::Float},
    {366, "originX", W::Float},
    {367, "originY", W::Float},
    {371, "paragraphSpacing", W::Float},
    {377, "originValue", W::Uint},
    {683, "wrapValue", W::Uint},
    {685, "verticalAlignValue", W::Uint},
    {703, "fitFromBaseline", W::Uint},
    {932, "textRunListSource", W::Uint},
    {1026, "verticalTrimValue", W::Uint},
    {274, "fontSize", W::Float},
    {370, "lineHeight", W::Float},
    {390, "letterSpacing", W::Float},
    {279, "fontAssetId", W::Uint},
    {272, "styleId", W::Uint},
    {268, "text", W::String},
    {289, "tag", W::Uint},
    {288, "axisValue", W::Float},
    {356, "tag", W::Uint},
    {357, "featureValue", W::Uint},
    // Audio
    {530, "volume", W::Float},
    {408, "assetId", W::Uint},
    // Focus
    {1033, "focusFlags", W::Uint},
    {956, "edgeBehaviorValue", W::Uint},
    {952, "targetId", W::Uint},
    {1011, "traversalKind", W::Uint},
    {650, "opValue", W::Uint},
    {977, "objectId", W::Uint},
    {978, "propertyKey", W::Uint},
    // Keyboard and text input
    {965, "listenerTypeValue", W::Uint},
    {962, "eventId", W::Uint},
    {963, "viewModelPathIds", W::String},
    {971, "keyType", W::Uint},
    {972, "keyPhase", W::Uint},
    {973, "modifiers", W::Uint},
    {817, "text", W::String},
    {818, "selectionRadius", W::Float},
    {979, "multiline", W::Uint},
    // Nested view models, lists, images, fonts and artboards
    {565, "viewModelReferenceId", W::Uint},
    {577, "propertyValue", W::Uint},
    {966, "listSource", W::Uint},
    {549, "viewModelId", W::Uint},
    {550, "viewModelInstanceId", W::Uint},
    {824, "propertyValue", W::Uint},
    {846, "propertyValue", W::Uint},
    {197, "artboardId", W::Uint},
    {582, "dataBindPathIds", W::String},
    {895, "isPaused", W::Uint},
    {907, "speed", W::Float},
    {908, "quantize", W::Float},
    {1014, "isStateful", W::Uint},
    {800, "listSource", W::Uint},
    {934, "artboardId", W::Uint},
    {935, "viewModelId", W::Uint},
};

using S = IndexSpace;
// Eight keys shared by many rows, written as a bare comma list so that it can stand inside a row's
// braces: name, parentId, opacity, rotation, scaleX, scaleY, x and y. A key added here reaches
// each row that uses NODE or PATH, and changes what hasKey and keyNamed answer for those types.
#define NODE 4, 5, 18, 15, 16, 17, 13, 14
// NODE is expanded where PATH is used, not where it is defined, so both macros have to stay
// defined to the end of the table. Rectangle, for instance, gets 8 keys from NODE, 2 from here and
// 9 of its own, 19 in all.
#define PATH NODE, 128, 770
// Type keys and property keys are numbered apart: 4 is Ellipse here and name above. A key listed
// in a row needs its own row in kProperties, otherwise hasKey finds it and keyNamed does not. The
// two cubic interpolators carry the same four keys, so the type alone tells
// LinearAnimationInstance::apply whether y1 and y2 are fractions or property values. They stand in
// the Component space, and apply does look them up among the artboard's components.
const TypeDef kTypes[] = {
    {23, "Backboard", S::None, {}},
    {1, "Artboard", S::None, {NODE, 23, 129, 196, 7, 8, 494, 706, 707, 11, 12, 236, 583}},
    {2, "Node", S::Component, {NODE}},
    {3, "Shape", S::Component, {NODE, 23, 129}},
    {7, "Rectangle", S::Component, {PATH, 20, 21, 123, 124, 164, 31, 161, 162, 163}},
    {4, "Ellipse", S::Component, {PATH, 20, 21, 123, 124}},
    {16, "PointsPath", S::Component, {PATH, 32}},
    {5, "StraightVertex", S::Component, {4, 5, 24, 25, 26}},
    {35, "CubicMirroredVertex", S::Component, {4, 5, 24, 25, 82, 83}},
    {34, "CubicAsymmetricVertex", S::Component, {4, 5, 24, 25, 79, 80, 81}},
    {6, "CubicDetachedVertex", S::Component, {4, 5, 24, 25, 84, 85, 86, 87}},
    {20, "Fill", S::Component, {4, 5, 41, 747, 40}},
    {24, "Stroke", S::Component, {4, 5, 41, 747, 47, 48, 49, 50}},
    {18, "SolidColor", S::Component, {4, 5, 37}},
    {22, "LinearGradient", S::Component, {4, 5, 42, 33, 34, 35, 46}},
    {17, "RadialGradient", S::Component, {4, 5, 42, 33, 34, 35, 46}},
    {19, "GradientStop", S::Component, {4, 5, 38, 39}},
    {42, "ClippingShape", S::Component, {4, 5, 92, 93, 94}},
    {49, "DrawRules", S::Component, {4, 5, 121}},
    {48, "DrawTarget", S::Component, {4, 5, 119, 120}},
    {128, "Event", S::Component, {4, 5}},
    {100, "Image", S::Component, {NODE, 23, 129, 206, 380, 381, 974, 975, 976, 1076, 1077, 1078}},
    {28, "CubicEaseInterpolator", S::Component, {63, 64, 65, 66}},
    {138, "CubicValueInterpolator", S::Component, {63, 64, 65, 66}},
    {105, "ImageAsset", S::Asset, {203, 204, 359, 362, 207, 208, 1073, 1074, 1075}},
    {106, "FileAssetContents", S::None, {212, 911}},
    {31, "LinearAnimation", S::Animation, {55, 56, 57, 58, 59, 60, 61, 62, 376}},
    {25, "KeyedObject", S::None, {51}},
    {26, "KeyedProperty", S::None, {53}},
    {30, "KeyFrameDouble", S::None, {67, 68, 69, 70}},
    {37, "KeyFrameColor", S::None, {67, 68, 69, 88}},
    {84, "KeyFrameBool", S::None, {67, 68, 69, 181}},
    {50, "KeyFrameId", S::None, {67, 68, 69, 122}},
    {171, "KeyFrameCallback", S::None, {67}},
    {53, "StateMachine", S::StateMachine, {55}},
    {56, "StateMachineNumber", S::Input, {138, 140}},
    {59, "StateMachineBool", S::Input, {138, 141}},
    {58, "StateMachineTrigger", S::Input, {138}},
    {57, "StateMachineLayer", S::Layer, {138}},
    {63, "EntryState", S::State, {536}},
    {62, "AnyState", S::State, {536}},
    {64, "ExitState", S::State, {536}},
    {61, "AnimationState", S::State, {536, 292, 149}},
    {65, "StateTransition", S::Transition, {151, 152, 158, 160, 349, 350, 537}},
    {70, "TransitionNumberCondition", S::None, {155, 156, 157}},
    {71, "TransitionBoolCondition", S::None, {155, 156}},
    {68, "TransitionTriggerCondition", S::None, {155}},
    {114, "StateMachineListenerSingle", S::Listener, {138, 224, 225, 399, 868}},
    {117, "ListenerBoolChange", S::None, {980, 227, 400, 228}},
    {118, "ListenerNumberChange", S::None, {980, 227, 400, 229}},
    {115, "ListenerTriggerChange", S::None, {980, 227, 400}},
    {168, "ListenerFireEvent", S::None, {980, 389}},
    {169, "StateMachineFireEvent", S::None, {393, 392}},
    {435, "ViewModel", S::ViewModel, {557, 981}},
    {431, "ViewModelPropertyNumber", S::ViewModelProperty, {557, 875, 957}},
    {443, "ViewModelPropertyString", S::ViewModelProperty, {557, 875, 957}},
    {448, "ViewModelPropertyBoolean", S::ViewModelProperty, {557, 875, 957}},
    {440, "ViewModelPropertyColor", S::ViewModelProperty, {557, 875, 957}},
    {439, "ViewModelPropertyEnumCustom", S::ViewModelProperty, {557, 875, 957, 574}},
    {502, "ViewModelPropertyTrigger", S::ViewModelProperty, {557, 875, 957}},
    {438, "DataEnumCustom", S::Enum, {572}},
    {445, "DataEnumValue", S::EnumValue, {578, 579}},
    {437, "ViewModelInstance", S::ViewModelInstance, {4, 5, 566}},
    {442, "ViewModelInstanceNumber", S::None, {4, 5, 554, 575}},
    {433, "ViewModelInstanceString", S::None, {4, 5, 554, 561}},
    {449, "ViewModelInstanceBoolean", S::None, {4, 5, 554, 593}},
    {426, "ViewModelInstanceColor", S::None, {4, 5, 554, 555}},
    {432, "ViewModelInstanceEnum", S::None, {4, 5, 554, 560}},
    {501, "ViewModelInstanceTrigger", S::None, {4, 5, 554, 687}},
    {446, "DataBind", S::None, {586, 587, 660}},
    {447, "DataBindContext", S::None, {586, 587, 660, 588}},
    {134, "Text", S::Component, {NODE, 23, 129, 281, 284, 287, 285, 286, 366, 367, 371, 377, 683, 685, 703, 932, 1026}},
    {573, "TextStyle", S::Component, {4, 5, 274, 370, 390, 279}},
    {137, "TextStylePaint", S::Component, {4, 5, 274, 370, 390, 279}},
    {135, "TextValueRun", S::Component, {4, 5, 272, 268}},
    {144, "TextStyleAxis", S::Component, {4, 5, 289, 288}},
    {164, "TextStyleFeature", S::Component, {4, 5, 356, 357}},
    {141, "FontAsset", S::Asset, {203, 204, 362, 359}},
    {406, "AudioAsset", S::Asset, {203, 204, 362, 359, 530}},
    {407, "AudioEvent", S::Component, {4, 5, 408}},
    {653, "FocusData", S::Component, {4, 5, 1033, 956}},
    {652, "FocusActionTarget", S::None, {980, 952}},
    {672, "FocusActionTraversal", S::None, {980, 1011}},
    {1037, "FocusActionClear", S::None, {980}},
    {1038, "TransitionFocusCondition", S::None, {650}},
    {667, "TransitionPropertyComponentComparator", S::None, {977, 978}},
    {654, "StateMachineListener", S::Listener, {138, 224}},
    {658, "ListenerInputType", S::None, {965}},
    {665, "ListenerInputTypeKeyboard", S::None, {965}},
    {659, "ListenerInputTypeEvent", S::None, {965, 962}},
    {660, "ListenerInputTypeViewModel", S::None, {965, 963}},
    {664, "KeyboardInput", S::Component, {971, 972, 973}},
    {569, "TextInput", S::Component, {NODE, 23, 129, 817, 818, 979}},
    {572, "TextInputText", S::Component, {NODE, 23, 129}},
    {571, "TextInputCursor", S::Component, {NODE, 23, 129}},
    {574, "TextInputSelection", S::Component, {NODE, 23, 129}},
    {575, "TextInputSelectedText", S::Component, {NODE, 23, 129}},
    {436, "ViewModelPropertyViewModel", S::ViewModelProperty, {557, 875, 957, 565}},
    {434, "ViewModelPropertyList", S::ViewModelProperty, {557, 875, 957}},
    {585, "ViewModelPropertyAssetImage", S::ViewModelProperty, {557, 875, 957}},
    {1034, "ViewModelPropertyAssetFont", S::ViewModelProperty, {557, 875, 957}},
    {598, "ViewModelPropertyArtboard", S::ViewModelProperty, {557, 875, 957}},
    {444, "ViewModelInstanceViewModel", S::None, {4, 5, 554, 577}},
    {441, "ViewModelInstanceList", S::None, {4, 5, 554, 966}},
    {427, "ViewModelInstanceListItem", S::None, {549, 550}},
    {587, "ViewModelInstanceAssetImage", S::None, {4, 5, 554, 824}},
    {1035, "ViewModelInstanceAssetFont", S::None, {4, 5, 554, 824}},
    {599, "ViewModelInstanceArtboard", S::None, {4, 5, 554, 846}},
    {92, "NestedArtboard", S::Component, {NODE, 23, 129, 197, 895, 907, 908, 1014, 582}},
    {559, "ArtboardComponentList", S::Component, {NODE, 23, 129, 800}},
    {648, "ArtboardListMapRule", S::Component, {4, 5, 934, 935}},
};
#undef PATH
#undef NODE

// Builds a lookup map on the first call and returns that same map from then on. The static belongs
// to one pair of Map and Fill, and as every lambda has a type of its own, each call site below
// gets a separate map. Two calls passing the same Map and function pointers of one type would
// instead share the map of whichever ran first.
template <typename Map, typename Fill>
const Map& lazyIndex(Fill fill)
{
    // Initialising a function-local static is thread-safe: if threads meet here on the first call,
    // one fills the map and the others wait. Afterwards the map is only read, which needs no lock.
    static const Map map = [&] {
        Map m;
        fill(m);
        return m;
    }();
    return map;
}

} // namespace

// Asks the type's row, not an object: a key can belong to a type and still be absent from an
// Object of it, whose find then returns null. A linear search is enough for rows this short; the
// longest, Text, has 24 keys.
bool TypeDef::hasKey(uint32_t key) const
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Resolves a property name within this type, which makes the repeated names usable: value gives
// 70, a Float, on a KeyFrameDouble but 88, a Color, on a KeyFrameColor. Keys are tried in row
// order and the first match wins, so a second key of the same name in one row would stay hidden.
// The comparison is exact, case included.
uint32_t TypeDef::keyNamed(std::string_view wanted) const
{
    for (uint16_t k : keys) {
        const PropertyDef* def = propertyDef(k);
        // A key without a row in kProperties has no name to compare, so it is passed over instead
        // of being read through a null pointer.
        if (def && wanted == def->name)
            return k;
    }
    // 0 can stand for not found because no row of kProperties uses it as a key.
    return 0;
}

// The list is kept by hand and matches the rows of kTypes that carry both blendModeValue (23) and
// drawableFlags (129), with one exception: Artboard has both keys and answers false. A new
// drawable type therefore needs a case here as well as its row, since nothing derives one from the
// other.
bool isDrawableType(uint16_t t)
{
    switch (t) {
    case type::Shape:
    case type::Image:
    case type::Text:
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

// Accepts any number and gives null when kProperties has no such key, which keyNamed relies on.
// The first call pays for building the map. The pointer leads into a static table, so it may be
// kept for the life of the program.
const PropertyDef* propertyDef(uint32_t key)
{
    const auto& map = lazyIndex<std::unordered_map<uint32_t, const PropertyDef*>>([](auto& m) {
        // The loop has to go by reference: the map stores the address of the table row, and a copy
        // in the loop variable would leave each entry pointing at a dead local. Since emplace
        // keeps the first entry, a repeated key would make its later row unreachable.
        for (const PropertyDef& p : kProperties)
            m.emplace(p.key, &p);
    });
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

// Works as propertyDef does but with a map of its own, so 128 gives the Event type here and the
// pathFlags property there. A null result has to be ruled out before hasKey or keyNamed is called
// on it.
const TypeDef* typeDef(uint32_t typeKey)
{
    const auto& map = lazyIndex<std::unordered_map<uint32_t, const TypeDef*>>([](auto& m) {
        for (const TypeDef& t : kTypes)
            m.emplace(t.typeKey, &t);
    });
    auto it = map.find(typeKey);
    return it == map.end() ? nullptr : it->second;
}

// Compares names row by row without an index, so the cost grows with the table and a repeated
// lookup is better kept by the caller. The match is exact: Ellipse is found, ellipse gives null.
// Together with keyNamed it leads from two names to a key, for example from Ellipse and height to
// 21, which Object's accessors then take.
const TypeDef* typeDefNamed(std::string_view name)
{
    for (const TypeDef& t : kTypes)
        if (name == t.name)
            return &t;
    return nullptr;
}

} // namespace rive
