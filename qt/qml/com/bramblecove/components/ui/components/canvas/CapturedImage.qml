import QtQuick
import com.bramblecove.components

// The sharp captured frame, clipped to the crop with the document's corner radius, over the
// background fill. It spans the whole canvas in canvas coordinates, so that redaction renderers
// can sample it there, and it holds the opacity of the blurred backdrop the canvas draws.
Item {
    id: root

    required property string imageUrl
    required property rect dimensions
    required property real canvasWidth
    required property real canvasHeight
    property bool blurBackgroundActive: false
    property int cornerRadius: 0
    property bool squareTopCorners: false
    property bool initialFadeComplete: false
    readonly property real blurTargetOpacity: blurBackgroundActive ? 0.7 : 0
    property real blurOpacity: initialFadeComplete ? blurTargetOpacity : 1.0
    property real flashOpacity: 0
    property bool _suppressBlurAnimation: false
    readonly property Document _fadeDocument: EditorSession.currentDocument

    // The rounded-corner layer: one texture of at most the renderer's largest side, so that a wide
    // capture keeps its sharpness, with the same scale on both axes.
    readonly property real _layerScale: GPUInfo.maxTextureSize > 0 ? GPUInfo.layerScale(imageContainer.width, imageContainer.height) : 1.0
    // A radius larger than half the shorter side would leave the corner mask undefined.
    readonly property real _clampedRadius: Math.max(0, Math.min(cornerRadius, Math.min(imageContainer.width, imageContainer.height) / 2))

    width: canvasWidth
    height: canvasHeight

    Behavior on blurOpacity {
        enabled: !root._suppressBlurAnimation
        NumberAnimation {
            duration: 500
            easing.type: Easing.InOutQuad
        }
    }

    SequentialAnimation {
        id: flashAnimation
        PropertyAction {
            target: root
            property: "flashOpacity"
            value: 0.5
        }
        NumberAnimation {
            target: root
            property: "flashOpacity"
            to: 0
            duration: 650
            easing.type: Easing.InOutQuad
        }
    }

    Timer {
        id: initialFadeTimer
        interval: 300
        repeat: false
        onTriggered: root.initialFadeComplete = true
    }

    function _announce() {
        EditorEvents.combinedImageChanged(root);
    }

    function _frameTransformed() {
        _announce();
        flashAnimation.restart();
    }

    onVisibleChanged: {
        if (visible && !initialFadeComplete && !initialFadeTimer.running)
            initialFadeTimer.start();
    }

    on_FadeDocumentChanged: {
        if (!_fadeDocument)
            return;
        _suppressBlurAnimation = true;
        initialFadeComplete = false;
        _suppressBlurAnimation = false;
        if (visible)
            initialFadeTimer.restart();
    }

    onImageUrlChanged: {
        if (imageUrl !== "")
            _announce();
    }

    onDimensionsChanged: {
        if (dimensions.width > 0 && dimensions.height > 0)
            _announce();
    }

    Connections {
        target: root._fadeDocument ? root._fadeDocument : null
        ignoreUnknownSignals: true
        function onFrameRotationChanged() {
            root._frameTransformed();
        }
        function onFrameFlipXChanged() {
            root._frameTransformed();
        }
        function onFrameFlipYChanged() {
            root._frameTransformed();
        }
    }

    Item {
        id: imageContainer
        objectName: "imageContainer"
        x: root.dimensions.x
        y: root.dimensions.y
        width: root.dimensions.width
        height: root.dimensions.height
        clip: root.cornerRadius <= 0

        layer.enabled: root.cornerRadius > 0
        layer.smooth: true
        layer.textureSize: GPUInfo.maxTextureSize > 0 ? GPUInfo.layerTextureSize(width, height) : Qt.size(1, 1)
        layer.effect: ShaderEffect {
            readonly property vector2d size: Qt.vector2d(imageContainer.width * root._layerScale, imageContainer.height * root._layerScale)
            readonly property real _r: root._clampedRadius * root._layerScale
            readonly property real _rTop: root.squareTopCorners ? 0 : _r
            readonly property vector4d radius: Qt.vector4d(_rTop, _rTop, _r, _r)
            vertexShader: "qrc:/shaders/ui/shaders/roundedimage.vert.qsb"
            fragmentShader: "qrc:/shaders/ui/shaders/roundedimage.frag.qsb"
        }

        Rectangle {
            objectName: "backgroundFill"
            anchors.fill: parent
            visible: !!root._fadeDocument && root._fadeDocument.backgroundEnabled === true
            color: EditorSession.backgroundColor
        }

        Image {
            id: sourceImage
            objectName: "sourceImage"
            x: -root.dimensions.x
            y: -root.dimensions.y
            width: root.canvasWidth
            height: root.canvasHeight
            source: root.imageUrl
            smooth: true
            mipmap: false
            cache: false
            asynchronous: false
            rotation: root._fadeDocument ? root._fadeDocument.frameRotation : 0
            transform: Scale {
                origin.x: sourceImage.width / 2
                origin.y: sourceImage.height / 2
                xScale: root._fadeDocument && root._fadeDocument.frameFlipX ? -1 : 1
                yScale: root._fadeDocument && root._fadeDocument.frameFlipY ? -1 : 1
            }
            Component.onCompleted: root._announce()
        }
    }
}
