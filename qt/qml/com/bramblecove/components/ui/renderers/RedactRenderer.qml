import QtQuick
import QtQuick.Effects
import com.bramblecove.components

// A redaction: hides what the captured image shows inside the annotation's rectangle, as a
// mosaic (Pixelate), a blur (Blur) or solid black (Secure). It samples the canvas's captured-image
// layer directly under its rectangle, so it always hides the raw capture and never another
// annotation. The samples are taken once and again only when the region or the image changes.
Item {
    id: root

    property var annotation: null
    property string annotationId: ""
    property Item wrapperRef: null
    property rect exportableBounds: Qt.rect(0, 0, 0, 0)
    property rect dimensions: Qt.rect(0, 0, 0, 0)

    readonly property real localMinX: annotation ? Math.min(annotation.startPoint.x, annotation.endPoint.x) : 0
    readonly property real localMinY: annotation ? Math.min(annotation.startPoint.y, annotation.endPoint.y) : 0
    readonly property real rectWidth: annotation ? Math.max(1, Math.abs(annotation.endPoint.x - annotation.startPoint.x)) : 1
    readonly property real rectHeight: annotation ? Math.max(1, Math.abs(annotation.endPoint.y - annotation.startPoint.y)) : 1
    readonly property Item sourceImage: EditorSession.combinedImageItem
    readonly property real wrapperX: wrapperRef ? wrapperRef.x : 0
    readonly property real wrapperY: wrapperRef ? wrapperRef.y : 0
    readonly property real srcX: wrapperX + localMinX
    readonly property real srcY: wrapperY + localMinY
    readonly property rect sourceRect: Qt.rect(srcX, srcY, rectWidth, rectHeight)
    readonly property int effectType: annotation ? annotation.effectType : 0
    // One texel per canvas pixel, whatever the zoom, up to the largest redaction the editor
    // makes: one read from a file may be larger than a texture can be (it then hides what it
    // covers in coarser samples).
    readonly property size samplesSize: Qt.size(Math.min(rectWidth, SizeConstraints.maxAnnotationWidth), Math.min(rectHeight, SizeConstraints.maxAnnotationHeight))
    // The blur's textures, at the screen's pixels, unless that is more than the samples above.
    readonly property size blurTextureSize: rectWidth > SizeConstraints.maxAnnotationWidth || rectHeight > SizeConstraints.maxAnnotationHeight ? samplesSize : Qt.size(0, 0)

    // The intensity as a fraction; a stored value outside 0 to 100 is held inside it.
    readonly property real intensityFraction: annotation ? Math.min(1, Math.max(0, annotation.intensity / 100)) : 0.5
    // A blur redaction always blurs enough to hide what lies under it: intensity 0 gives the
    // lightest blur that still leaves nothing readable, 100 the strongest.
    readonly property real minimumBlur: 0.5
    readonly property real blurAmount: minimumBlur + (1 - minimumBlur) * intensityFraction

    property bool _alive: true

    function scheduleSourceUpdates() {
        if (imageSource.sourceItem)
            imageSource.scheduleUpdate();
        if (blurImageSource.sourceItem)
            blurImageSource.scheduleUpdate();
    }

    function _deferredSourceUpdates() {
        if (_alive && sourceImage)
            scheduleSourceUpdates();
    }

    ShaderEffectSource {
        id: imageSource
        sourceItem: root.sourceImage
        sourceRect: root.sourceRect
        live: false
        visible: false
        textureSize: root.samplesSize
    }

    Connections {
        target: root
        function onWrapperXChanged() {
            root.scheduleSourceUpdates();
        }
        function onWrapperYChanged() {
            root.scheduleSourceUpdates();
        }
        function onLocalMinXChanged() {
            root.scheduleSourceUpdates();
        }
        function onLocalMinYChanged() {
            root.scheduleSourceUpdates();
        }
        function onRectWidthChanged() {
            root.scheduleSourceUpdates();
        }
        function onRectHeightChanged() {
            root.scheduleSourceUpdates();
        }
        function onSourceRectChanged() {
            root.scheduleSourceUpdates();
        }
        function onEffectTypeChanged() {
            root.scheduleSourceUpdates();
        }
        function onAnnotationChanged() {
            if (root.sourceImage)
                Qt.callLater(root._deferredSourceUpdates);
        }
    }

    Connections {
        target: EditorEvents
        function onCombinedImageChanged(combinedImage) {
            if (root.sourceImage)
                Qt.callLater(root._deferredSourceUpdates);
        }
    }

    ShaderEffect {
        id: shaderEffect
        x: root.localMinX
        y: root.localMinY
        width: root.rectWidth
        height: root.rectHeight
        visible: root.sourceImage !== null && root.effectType !== 1

        property var source: imageSource
        property int effectType: root.effectType
        property real intensity: root.intensityFraction
        property vector2d regionSize: Qt.vector2d(root.rectWidth, root.rectHeight)
        property vector2d regionOffset: Qt.vector2d(root.srcX, root.srcY)
        property vector4d secureColor: Qt.vector4d(0, 0, 0, 1)
        property vector4d exportableBounds: Qt.vector4d(root.exportableBounds.x, root.exportableBounds.y, root.exportableBounds.width, root.exportableBounds.height)
        property vector4d cropBounds: Qt.vector4d(root.dimensions.x, root.dimensions.y, root.dimensions.width, root.dimensions.height)

        vertexShader: "qrc:/shaders/ui/shaders/redact.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/redact.frag.qsb"
    }

    Item {
        id: blurContainer
        x: root.localMinX
        y: root.localMinY
        width: root.rectWidth
        height: root.rectHeight
        clip: true
        visible: root.sourceImage !== null && root.effectType === 1

        ShaderEffectSource {
            id: blurImageSource
            anchors.fill: parent
            sourceItem: root.sourceImage
            sourceRect: root.sourceRect
            wrapMode: ShaderEffectSource.ClampToEdge
            live: false
            visible: false
            textureSize: root.blurTextureSize
        }

        MultiEffect {
            anchors.fill: parent
            source: blurImageSource
            blurEnabled: true
            // Padding would fade the blur's alpha towards the edges and let the sharp image show.
            autoPaddingEnabled: false
            blur: root.blurAmount
            blurMax: 64
            layer.enabled: blurContainer.visible
            layer.textureSize: root.blurTextureSize
            layer.effect: ShaderEffect {
                property var originalSource: blurImageSource
                fragmentShader: "qrc:/shaders/ui/shaders/redactblur.frag.qsb"
            }
        }
    }

    Component.onCompleted: {
        if (sourceImage)
            Qt.callLater(_deferredSourceUpdates);
    }
    Component.onDestruction: _alive = false
}
