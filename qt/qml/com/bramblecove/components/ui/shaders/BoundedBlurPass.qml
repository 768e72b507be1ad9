import QtQuick
import QtQuick.Window

// One level of BoundedBlur's pyramid. It is never drawn (opacity 0); its layer, sized to the
// level's physical pixels but never above targetSize, is what the next level and the composite
// sample.
ShaderEffect {
    id: pass

    required property bool active
    required property Item input
    required property size targetSize

    property var source: input
    // One unit of the level's own size, in normalised texture coordinates.
    property vector2d sampleOffset: Qt.vector2d(1 / Math.max(1, width), 1 / Math.max(1, height))

    opacity: 0
    visible: active
    layer.enabled: active
    layer.smooth: true
    layer.textureSize: Qt.size(Math.min(targetSize.width, Math.max(1, Math.ceil(width * Screen.devicePixelRatio))), Math.min(targetSize.height, Math.max(1, Math.ceil(height * Screen.devicePixelRatio))))

    fragmentShader: "qrc:/shaders/ui/shaders/boundedblurpass.frag.qsb"
}
