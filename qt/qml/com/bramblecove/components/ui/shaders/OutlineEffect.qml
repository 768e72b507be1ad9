import QtQuick

// A solid outline around the inked (non-transparent) parts of a texture source: the silhouette
// grown by outlineWidth units with a one-unit soft edge. It draws only the grown silhouette and
// sits behind its siblings, so the source drawn over it blends on top. Two separable passes: the
// horizontal one stores each pixel's distance to ink along its row in an intermediate layer, the
// vertical one turns those into a Euclidean distance and colours the band.
Item {
    id: root

    // A ShaderEffectSource or an item with a layer; its alpha channel is the ink.
    property var source: null
    property color outlineColor: "#000000"
    property real outlineWidth: 4.0
    property real outlineOpacity: 1.0
    // One search step is one unit of the source item, whatever its texture resolution.
    property vector2d sourceSize: source ? Qt.vector2d(source.width, source.height) : Qt.vector2d(100, 100)

    readonly property bool active: visible && source !== null

    z: -1
    visible: source !== null

    ShaderEffect {
        id: horizontalPass
        anchors.fill: parent
        // Never drawn itself; only its layer is sampled.
        opacity: 0
        visible: root.active
        layer.enabled: root.active
        layer.smooth: true

        property var source: root.source
        property real outlineWidth: root.outlineWidth
        property vector2d sourceSize: root.sourceSize

        vertexShader: "qrc:/shaders/ui/shaders/outlinedilate_h.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/outlinedilate_h.frag.qsb"
    }

    ShaderEffect {
        anchors.fill: parent

        // The raw source while inactive keeps a valid texture provider without the layer's memory.
        property var source: root.active ? horizontalPass : root.source
        property color outlineColor: root.outlineColor
        property real outlineWidth: root.outlineWidth
        property real outlineOpacity: root.outlineOpacity
        property vector2d sourceSize: root.sourceSize

        vertexShader: "qrc:/shaders/ui/shaders/outlinedilate_v.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/outlinedilate_v.frag.qsb"
    }
}
