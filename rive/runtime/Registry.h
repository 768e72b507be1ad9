/*
 * Ties numeric type and property keys to names, wire types and index spaces, and declares the
 * lookups over them. Code that starts from names goes from typeDefNamed() to a TypeDef, from its
 * keyNamed() to a property key, and from propertyDef() to the wire type that decides how the value
 * is encoded. The type and key enums give C++ code the same numbers by name, for types and
 * properties that need special handling. Both sides have to agree, since the composer compares
 * typeKey fields from the lookups directly with the enum values.
 */
#pragma once
// The type and property keys of the .riv subset this runtime reads and writes, with each
// property's wire type. The reader uses it to decode known keys (and to skip known keys on the
// wrong object); the writer and the source compiler use it to turn names into keys.

#include <cstdint>
#include <string_view>
#include <vector>

namespace rive {

// Booleans, ids and byte blobs have no wire type of their own. The composer writes true as Uint 1,
// an object reference as a Uint index, and both packed id lists and embedded file contents as
// String.
enum class WireType : uint8_t { Uint = 0, String = 1, Float = 2, Color = 3 };

// Which index space an object counts in (component slots, animations, inputs, ...).
enum class IndexSpace : uint8_t {
  // The scope of a number differs by space. In the composer, components, animations and state
  // machines restart per artboard, inputs per state machine, states per layer, properties per view
  // model and values per enum, while view models, enums and assets run through the whole file.
  // Layer, Listener, Transition and ViewModelInstance objects get no number there.
  None, Component, Animation, StateMachine, Input, Layer, State, Listener, Transition,
  ViewModel, ViewModelProperty, ViewModelInstance, Enum, EnumValue, Asset
};

// Found by key alone, so a key has one wire type whichever object carries it.
struct PropertyDef {
  uint16_t key;
  const char* name;
  WireType wire;
};

struct TypeDef {
  uint16_t typeKey;
  const char* name;
  IndexSpace space;
  // The properties the type accepts, by number only; their names and wire types are in
  // PropertyDef.
  std::vector<uint16_t> keys;

  // The composer asks this before adding an implied parentId, so a type without that key is
  // written without one.
  bool hasKey(uint32_t key) const;
  // The key this type knows under name, or 0.
  uint32_t keyNamed(std::string_view name) const;
};

const PropertyDef* propertyDef(uint32_t key);
// Whether objects of the type take part in draw order (shapes, images, texts, fields and their
// parts, nested artboards and artboard lists).
bool isDrawableType(uint16_t typeKey);
// The parameter is wider than the 16-bit typeKey, so a number such as 65537 reaches the lookup
// whole instead of wrapping to 1, which is Artboard.
const TypeDef* typeDef(uint32_t typeKey);
const TypeDef* typeDefNamed(std::string_view name);

namespace type {
// Unscoped inside a namespace, so type::Shape needs its qualifier yet compares with a uint16_t or
// uint32_t without a cast. The numbers identify types in the file, so changing one changes what
// existing files mean. The list is not in numeric order, and the enum itself would accept a
// duplicate silently.
enum : uint16_t {
  Artboard = 1, Node = 2, Shape = 3, Ellipse = 4, StraightVertex = 5, CubicDetachedVertex = 6,
  Rectangle = 7, PointsPath = 16, RadialGradient = 17, SolidColor = 18, GradientStop = 19,
  Fill = 20, LinearGradient = 22, Backboard = 23, Stroke = 24, KeyedObject = 25,
  KeyedProperty = 26, CubicEaseInterpolator = 28, KeyFrameDouble = 30, LinearAnimation = 31,
  CubicAsymmetricVertex = 34, CubicMirroredVertex = 35, KeyFrameColor = 37, ClippingShape = 42,
  DrawTarget = 48, DrawRules = 49, KeyFrameId = 50, StateMachine = 53, StateMachineNumber = 56,
  StateMachineLayer = 57, StateMachineTrigger = 58, StateMachineBool = 59, AnimationState = 61,
  AnyState = 62, EntryState = 63, ExitState = 64, StateTransition = 65,
  TransitionTriggerCondition = 68, TransitionNumberCondition = 70, TransitionBoolCondition = 71,
  KeyFrameBool = 84, Image = 100, ImageAsset = 105, FileAssetContents = 106,
  StateMachineListenerSingle = 114, ListenerTriggerChange = 115, ListenerBoolChange = 117,
  ListenerNumberChange = 118, Event = 128, CubicValueInterpolator = 138, ListenerFireEvent = 168,
  StateMachineFireEvent = 169, KeyFrameCallback = 171, ViewModelInstanceColor = 426,
  ViewModelPropertyNumber = 431, ViewModelInstanceEnum = 432, ViewModelInstanceString = 433,
  ViewModel = 435, ViewModelInstance = 437, DataEnumCustom = 438, ViewModelPropertyEnumCustom = 439,
  ViewModelPropertyColor = 440, ViewModelInstanceNumber = 442, ViewModelPropertyString = 443,
  DataEnumValue = 445, DataBind = 446, DataBindContext = 447, ViewModelPropertyBoolean = 448,
  ViewModelInstanceBoolean = 449, ViewModelInstanceTrigger = 501, ViewModelPropertyTrigger = 502,
  NestedArtboard = 92, Text = 134, TextValueRun = 135, TextStylePaint = 137, FontAsset = 141,
  TextStyleAxis = 144, TextStyleFeature = 164, AudioAsset = 406, AudioEvent = 407,
  ViewModelInstanceListItem = 427, ViewModelPropertyList = 434, ViewModelPropertyViewModel = 436,
  ViewModelInstanceList = 441, ViewModelInstanceViewModel = 444, ArtboardComponentList = 559,
  TextInput = 569, TextInputCursor = 571, TextInputText = 572, TextStyle = 573,
  TextInputSelection = 574, TextInputSelectedText = 575, ViewModelPropertyAssetImage = 585,
  ViewModelInstanceAssetImage = 587, ViewModelPropertyArtboard = 598, ViewModelInstanceArtboard = 599,
  ArtboardListMapRule = 648, FocusActionTarget = 652, FocusData = 653, StateMachineListener = 654,
  ListenerInputType = 658, ListenerInputTypeEvent = 659, ListenerInputTypeViewModel = 660,
  KeyboardInput = 664, ListenerInputTypeKeyboard = 665, TransitionPropertyComponentComparator = 667,
  FocusActionTraversal = 672, ViewModelPropertyAssetFont = 1034, ViewModelInstanceAssetFont = 1035,
  FocusActionClear = 1037, TransitionFocusCondition = 1038,
};
}

namespace key {
// No entry is 0, because keyNamed() returns 0 for a name the type does not know.
enum : uint16_t {
  // ParentId holds a component slot, where the artboard is 0 and its components count from 1.
  Name = 4, ParentId = 5, Width = 7, Height = 8, ArtboardOriginX = 11, ArtboardOriginY = 12,
  X = 13, Y = 14, Rotation = 15, ScaleX = 16, ScaleY = 17, Opacity = 18, PathWidth = 20,
  PathHeight = 21, BlendMode = 23, VertexX = 24, VertexY = 25, VertexRadius = 26,
  CornerTL = 31, IsClosed = 32, StartY = 33, EndX = 34, EndY = 35, SolidColorValue = 37,
  StopColor = 38, StopPosition = 39, FillRule = 40, PaintVisible = 41, StartX = 42,
  GradientOpacity = 46, Thickness = 47, Cap = 48, Join = 49, TransformAffectsStroke = 50,
  ObjectId = 51, PropertyKey = 53, AnimationName = 55, Fps = 56, Duration = 57, Speed = 58,
  Loop = 59, WorkStart = 60, WorkEnd = 61, EnableWorkArea = 62, X1 = 63, Y1 = 64, X2 = 65,
  // The composer writes InterpolatorId only with InterpolationType 2; types 0 (hold) and 1
  // (linear) need no curve object.
  Y2 = 66, Frame = 67, InterpolationType = 68, InterpolatorId = 69, KeyDoubleValue = 70,
  InDistanceAsym = 80, OutDistanceAsym = 81, RotationAsym = 79, RotationMirrored = 82,
  DistanceMirrored = 83, InRotation = 84, InDistance = 85, OutRotation = 86, OutDistance = 87,
  KeyColorValue = 88, ClipSourceId = 92, ClipFillRule = 93, ClipVisible = 94,
  DrawableId = 119, Placement = 120, DrawTargetId = 121, KeyIdValue = 122, PathOriginX = 123,
  PathOriginY = 124, DrawableFlags = 129, SmName = 138, SmNumberValue = 140, SmBoolValue = 141,
  AnimationId = 149, StateToId = 151, TransitionFlags = 152, InputId = 155, OpValue = 156,
  ConditionValue = 157, MixDuration = 158, ExitTime = 160, CornerTR = 161, CornerBL = 162,
  CornerBR = 163, LinkCornerRadius = 164, KeyBoolValue = 181, ClipArtboard = 196,
  AssetName = 203, AssetCdnUuid = 359, AssetCdnBaseUrl = 362, ImageAssetId = 206, AssetHeight = 207, AssetWidth = 208, AssetBytes = 212,
  ListenerTarget = 224, ListenerType = 225, ActionInputId = 227, BoolChangeValue = 228,
  NumberChangeValue = 229, DefaultStateMachineId = 236, StateSpeed = 292, ImageOriginX = 380,
  // EventTrigger can also be the key of a keyed property; by default its frames are then
  // KeyFrameCallback objects, written with a frame number and no value.
  ImageOriginY = 381, ActionEventId = 389, FireEventId = 392, Occurs = 393, EventTrigger = 395,
  ListenerEventId = 399, ListenerViewModelPath = 868, InputEventId = 962, InputViewModelPath = 963,
  StateFlags = 536, VmInstanceProperty = 554, VmColorValue = 555,
  VmName = 557, VmEnumValue = 560, VmStringValue = 561, VmInstanceOf = 566, EnumName = 572,
  EnumId = 574, VmNumberValue = 575, EnumValueKey = 578, EnumValueText = 579,
  ArtboardViewModelId = 583, BindPropertyKey = 586, BindFlags = 587, BindSourcePath = 588,
  VmBoolValue = 593,
  TextAlign = 281, TextSizing = 284, TextOverflow = 287, TextWidth = 285, TextHeight = 286,
  TextOriginX = 366, TextOriginY = 367, ParagraphSpacing = 371, TextOriginValue = 377, TextWrap = 683,
  TextVerticalAlign = 685, TextFitFromBaseline = 703, TextVerticalTrim = 1026, FontSize = 274,
  LineHeight = 370, LetterSpacing = 390, FontAssetId = 279,
  RunStyleId = 272, RunText = 268, AudioVolume = 530, AudioEventAsset = 408, FocusFlags = 1033,
  EdgeBehavior = 956, FocusTargetId = 952, TraversalKind = 1011, FocusConditionOp = 650,
  ComparatorObjectId = 977, InputTypeValue = 965, KeyType = 971, KeyPhase = 972, KeyModifiers = 973,
  InputText = 817, Multiline = 979, VmReferenceId = 565, VmNestedValue = 577, ListItemViewModel = 549,
  ListItemInstance = 550, VmAssetValue = 824, VmArtboardValue = 846, NestedArtboardId = 197,
  NestedBindPath = 582, ListSource = 800, MapRuleArtboard = 934, MapRuleViewModel = 935,
};
}

}  // namespace rive
