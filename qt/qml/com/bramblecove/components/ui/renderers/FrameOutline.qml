import QtQuick

// The text outline a frame draws beneath its renderer (see BaseAnnotationRenderer): the
// renderer's content captured as a texture and outlined. The frame makes one only while the
// outline is on and binds its inputs.
Item {
    id: frameOutline

    // The frame's renderer container, whose content is outlined.
    property Item content: null
    property color outlineColor: "#000000"
    property real outlineWidth: 4.0
    property real outlineOpacity: 1.0

    OutlineEffect {
        anchors.fill: parent
        source: contentSource
        outlineColor: frameOutline.outlineColor
        outlineWidth: frameOutline.outlineWidth
        outlineOpacity: frameOutline.outlineOpacity
    }

    ShaderEffectSource {
        id: contentSource
        anchors.fill: parent
        sourceItem: frameOutline.content
        live: true
        smooth: true
        hideSource: false
        visible: false
    }
}
