import QtQuick

// The Glass reticle: around the selection a band, up to 200 px wide, of the screen image
// (`sourceItem`) blurred, pulled like a lens towards the selection and grained. No dim and no
// border; the selection itself stays clear.
Item {
    id: root

    property rect selectionBounds: Qt.rect(0, 0, 0, 0)
    property var sourceItem: null

    ShaderEffectSource {
        id: texture
        sourceItem: root.sourceItem
        mipmap: true
        hideSource: false
        live: true
        visible: false
    }

    ShaderEffect {
        objectName: "glassShader"
        anchors.fill: parent
        property var source: texture
        property vector2d resolution: Qt.vector2d(width, height)
        property vector2d selRectPos: Qt.vector2d(root.selectionBounds.x, root.selectionBounds.y)
        property vector2d selRectSize: Qt.vector2d(root.selectionBounds.width, root.selectionBounds.height)

        vertexShader: "qrc:/shaders/ui/shaders/glassreticle.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/glassreticle.frag.qsb"
    }
}
