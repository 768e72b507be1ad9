import QtQuick

// The Intelligence reticle: outside the selection a 50 % dim, with a slowly animated band of
// four blended colours glowing against the border. It draws only while `active`; `animating`
// freezes its time without hiding it.
Item {
    id: root

    property rect selectionBounds: Qt.rect(0, 0, 0, 0)
    property bool active: false
    property bool animating: true
    property real saturation: 1.0
    property real glowIntensity: 1.0
    property real sweepBaseBrightness: 1.0
    property real glowPadding: 60
    property real glowRadius: 18

    ShaderEffect {
        id: effect
        objectName: "glowShader"
        anchors.fill: parent
        visible: root.active

        property real time
        property real glowIntensity: root.glowIntensity
        property real glowPadding: root.glowPadding
        property real glowRadius: root.glowRadius
        property real saturation: root.saturation
        property real sweepTime: 0
        property real sweepBaseBrightness: root.sweepBaseBrightness
        property vector2d resolution: Qt.vector2d(width, height)
        property vector2d selRectPos: Qt.vector2d(root.selectionBounds.x, root.selectionBounds.y)
        property vector2d selRectSize: Qt.vector2d(root.selectionBounds.width, root.selectionBounds.height)

        vertexShader: "qrc:/shaders/ui/shaders/reticleglow.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/reticleglow.frag.qsb"

        // Every start begins at phase 0; a stop leaves the time where it was.
        NumberAnimation on time {
            id: timeAnimation
            running: root.active && root.animating
            from: 0
            to: 12
            duration: 12000
            loops: Animation.Infinite
        }
    }
}
