import QtQuick

// The Rainbow reticle: outside the selection a 50 % dim, a white line on the border and a
// rainbow band around it, with a bright spot that runs around it clockwise once a second.
Item {
    id: root

    property rect selectionBounds: Qt.rect(0, 0, 0, 0)
    property bool animating: true
    property real saturation: 1.0
    property real glowIntensity: 0.85
    property real sweepBaseBrightness: 1.0
    property real glowPadding: 15
    property real glowRadius: 10

    ShaderEffect {
        id: effect
        objectName: "rainbowShader"
        anchors.fill: parent

        property real time: 0
        property real glowIntensity: root.glowIntensity
        property real glowPadding: root.glowPadding
        property real glowRadius: root.glowRadius
        property real saturation: root.saturation
        property real sweepTime
        property real sweepBaseBrightness: root.sweepBaseBrightness
        property vector2d resolution: Qt.vector2d(width, height)
        property vector2d selRectPos: Qt.vector2d(root.selectionBounds.x, root.selectionBounds.y)
        property vector2d selRectSize: Qt.vector2d(root.selectionBounds.width, root.selectionBounds.height)

        vertexShader: "qrc:/shaders/ui/shaders/reticleglow.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/rainbowreticle.frag.qsb"

        NumberAnimation on sweepTime {
            running: root.visible && root.animating
            from: 0
            to: 1
            duration: 1000
            loops: Animation.Infinite
        }
    }
}
