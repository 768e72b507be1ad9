// Flattens the occupied part of an item into one texture and shows it in the item's place, so
// that an opacity set here fades the item's overlapping children as one picture. `bounds` is
// both the part of `item` to flatten (in the item's coordinates) and this layer's geometry (in
// the parent's): use it as a sibling of an item that sits at the parent's origin.
import QtQuick

ShaderEffectSource {
    required property Item item
    required property rect bounds
    property bool active: true

    sourceItem: active ? item : null
    sourceRect: bounds
    x: bounds.x
    y: bounds.y
    width: bounds.width
    height: bounds.height
    hideSource: true
    visible: active
}
