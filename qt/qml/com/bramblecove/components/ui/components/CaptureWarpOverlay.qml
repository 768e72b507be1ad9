import QtQuick
import com.bramblecove.components

// Carries a new capture from where it was taken into the preview folder's top card slot: the
// image, a subdivided plane, flows corner first into the card, swells once and settles, over a
// card-coloured placeholder that grows in step. Rectangles are given in one coordinate space,
// of which `windowOrigin` is this overlay's top-left.
Item {
    id: overlay

    property string sourceImagePath: ""
    property rect sourceRect: Qt.rect(0, 0, 0, 0)
    property rect nativeSourceRect: Qt.rect(0, 0, 0, 0)
    property rect targetRect: Qt.rect(0, 0, 0, 0)
    property rect cardRect: Qt.rect(0, 0, 0, 0)
    property point windowOrigin: Qt.point(0, 0)
    property int anchorCorner: 0
    property int durationMs: 500
    readonly property real _stretchEnd: 0.62
    readonly property real _bouncePeakAmplitude: 0.09
    readonly property real _bounceScale: warp.t < _stretchEnd ? 1.0 : 1.0 + _bouncePeakAmplitude * Math.sin((warp.t - _stretchEnd) / (1.0 - _stretchEnd) * Math.PI)

    signal finished

    function play() {
        visible = true;
        animator.restart();
    }

    anchors.fill: parent
    visible: false

    Image {
        id: srcImage
        source: overlay.sourceImagePath
        visible: false
        cache: false
    }

    ShaderEffectSource {
        id: croppedSrc
        sourceItem: srcImage
        sourceRect: overlay.nativeSourceRect
        live: false
        hideSource: true
        visible: false
    }

    Rectangle {
        id: cardPlaceholder
        x: overlay.cardRect.x - overlay.windowOrigin.x
        y: overlay.cardRect.y - overlay.windowOrigin.y
        width: overlay.cardRect.width
        height: overlay.cardRect.height
        color: Theme.colors.surface
        radius: Theme.radius.sm
        border.width: 1
        border.color: Qt.rgba(0.55, 0.55, 0.55, 0.6)
        opacity: Math.min(1, Math.max(0, 2 * warp.t))
        scale: overlay._bounceScale
    }

    ShaderEffect {
        id: warp
        x: overlay.sourceRect.x - overlay.windowOrigin.x
        y: overlay.sourceRect.y - overlay.windowOrigin.y
        width: overlay.sourceRect.width
        height: overlay.sourceRect.height
        mesh: GridMesh {
            resolution: Qt.size(48, 48)
        }
        vertexShader: "qrc:/shaders/ui/shaders/capture_warp.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/capture_warp.frag.qsb"

        property variant source: croppedSrc
        property real t: 0.0
        property real staggerScale: 0.4
        property point anchorUV: overlay.anchorCorner === 1 ? Qt.point(1, 1) : Qt.point(0, 1)
        property point targetTopLeftPx: Qt.point(overlay.targetRect.x - overlay.windowOrigin.x - x, overlay.targetRect.y - overlay.windowOrigin.y - y)
        property point targetSizePx: Qt.point(overlay.targetRect.width, overlay.targetRect.height)
    }

    NumberAnimation {
        id: animator
        target: warp
        property: "t"
        from: 0.0
        to: 1.0
        duration: overlay.durationMs
        easing.type: Easing.OutCubic
        onFinished: {
            overlay.visible = false;
            overlay.finished();
        }
    }
}
