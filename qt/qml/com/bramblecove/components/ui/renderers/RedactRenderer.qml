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
    // The layer is sampled only while it lies in this renderer's window: an editor window that is
    // going keeps its redactions a while after the next one's layer has come.
    readonly property Item _sampledImage: sourceImage && _rootOf(sourceImage) === _rootOf(root) ? sourceImage : null
    function _rootOf(item) {
        let top = item;
        while (top.parent)
            top = top.parent;
        return top;
    }
    readonly property real wrapperX: wrapperRef ? wrapperRef.x : 0
    readonly property real wrapperY: wrapperRef ? wrapperRef.y : 0
    readonly property real srcX: wrapperX + localMinX
    readonly property real srcY: wrapperY + localMinY
    readonly property rect sourceRect: Qt.rect(srcX, srcY, rectWidth, rectHeight)
    readonly property int effectType: annotation ? annotation.effectType : 0
    // The part of the region that can show the capture, in canvas coordinates: what lies within
    // the exportable rectangle (the artboard). Beyond it a redaction is opaque black whatever lies
    // under it, so only this part is sampled and shaded; a redaction read from a file that reaches
    // far past the capture costs what one the editor makes over the artboard costs.
    readonly property bool _hasExportable: exportableBounds.width > 0 && exportableBounds.height > 0
    readonly property real _sampledLeft: _hasExportable ? Math.max(srcX, exportableBounds.x) : srcX
    readonly property real _sampledTop: _hasExportable ? Math.max(srcY, exportableBounds.y) : srcY
    readonly property real _sampledRight: _hasExportable ? Math.min(srcX + rectWidth, exportableBounds.x + exportableBounds.width) : srcX + rectWidth
    readonly property real _sampledBottom: _hasExportable ? Math.min(srcY + rectHeight, exportableBounds.y + exportableBounds.height) : srcY + rectHeight
    readonly property bool _sampledEmpty: _sampledRight <= _sampledLeft || _sampledBottom <= _sampledTop
    readonly property rect sampledRect: _sampledEmpty ? Qt.rect(srcX, srcY, 0, 0) : Qt.rect(_sampledLeft, _sampledTop, _sampledRight - _sampledLeft, _sampledBottom - _sampledTop)
    // The same in local coordinates.
    readonly property real _shadedX: sampledRect.x - wrapperX
    readonly property real _shadedY: sampledRect.y - wrapperY
    // One texel per canvas pixel, whatever the zoom, up to the largest redaction the editor makes,
    // while every redaction's samples fit their budget; past it, fewer, so that each redaction
    // still shows its style (see RedactionSamples). The solid style samples nothing.
    readonly property bool _samplesCapture: effectType === 0 || effectType === 1
    readonly property size _wantedSamples: _samplesCapture && !_sampledEmpty ? Qt.size(Math.ceil(Math.min(sampledRect.width, SizeConstraints.maxAnnotationWidth)), Math.ceil(Math.min(sampledRect.height, SizeConstraints.maxAnnotationHeight))) : Qt.size(0, 0)
    readonly property size _grantedSamples: samples.granted
    // With fewer samples than the region has pixels the blur is made at their size and drawn
    // magnified over the region, its radius scaled with it, so that every texture it holds is of
    // that size: it looks as it does at full size, only softer.
    readonly property bool _blurReduced: samples.sampled && (samples.granted.width < sampledRect.width || samples.granted.height < sampledRect.height)
    readonly property real _blurStageWidth: _blurReduced ? samples.granted.width : sampledRect.width
    readonly property real _blurStageHeight: _blurReduced ? samples.granted.height : sampledRect.height
    readonly property size blurTextureSize: _blurReduced ? samples.granted : Qt.size(0, 0)

    // The intensity as a fraction; a stored value outside 0 to 100 is held inside it.
    readonly property real intensityFraction: annotation ? Math.min(1, Math.max(0, annotation.intensity / 100)) : 0.5
    // A blur redaction always blurs enough to hide what lies under it: intensity 0 gives the
    // lightest blur that still leaves nothing readable, 100 the strongest.
    readonly property real minimumBlur: 0.5
    readonly property real blurAmount: minimumBlur + (1 - minimumBlur) * intensityFraction

    property bool _alive: true

    RedactionSamples {
        id: samples
        wanted: root._wantedSamples
        // The blur holds its capture, the levels of its blur and its layer.
        cost: root.effectType === 1 ? 3 : 1
    }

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
        sourceItem: root._sampledImage
        sourceRect: root.sampledRect
        live: false
        visible: false
        textureSize: root.effectType === 0 ? root._grantedSamples : Qt.size(1, 1)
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
        function onSampledRectChanged() {
            root.scheduleSourceUpdates();
        }
        function on_GrantedSamplesChanged() {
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

    // The region beyond the artboard, opaque black as the shader draws it there.
    Item {
        id: beyondArtboard
        visible: root.sourceImage !== null && root.effectType !== 1 && root._hasExportable && (root._sampledEmpty || root.sampledRect.width < root.rectWidth || root.sampledRect.height < root.rectHeight)
        x: root.localMinX
        y: root.localMinY
        width: root.rectWidth
        height: root.rectHeight
        // The shaded part within the region; with none, all of it lies beyond.
        readonly property real shadedLeft: root._sampledEmpty ? 0 : root._shadedX - root.localMinX
        readonly property real shadedTop: root._sampledEmpty ? 0 : root._shadedY - root.localMinY
        readonly property real shadedRight: root._sampledEmpty ? 0 : shadedLeft + root.sampledRect.width
        readonly property real shadedBottom: root._sampledEmpty ? 0 : shadedTop + root.sampledRect.height

        Rectangle {
            width: parent.width
            height: beyondArtboard.shadedTop
            color: "black"
        }
        Rectangle {
            y: beyondArtboard.shadedBottom
            width: parent.width
            height: parent.height - beyondArtboard.shadedBottom
            color: "black"
        }
        Rectangle {
            y: beyondArtboard.shadedTop
            width: beyondArtboard.shadedLeft
            height: beyondArtboard.shadedBottom - beyondArtboard.shadedTop
            color: "black"
        }
        Rectangle {
            x: beyondArtboard.shadedRight
            y: beyondArtboard.shadedTop
            width: parent.width - beyondArtboard.shadedRight
            height: beyondArtboard.shadedBottom - beyondArtboard.shadedTop
            color: "black"
        }
    }

    ShaderEffect {
        id: shaderEffect
        x: root._shadedX
        y: root._shadedY
        width: root.sampledRect.width
        height: root.sampledRect.height
        visible: root.sourceImage !== null && root.effectType !== 1 && !root._sampledEmpty

        property var source: imageSource
        property int effectType: root.effectType
        property real intensity: root.intensityFraction
        property vector2d regionSize: Qt.vector2d(root.sampledRect.width, root.sampledRect.height)
        property vector2d regionOffset: Qt.vector2d(root.sampledRect.x, root.sampledRect.y)
        property vector4d secureColor: Qt.vector4d(0, 0, 0, 1)
        property vector4d exportableBounds: Qt.vector4d(root.exportableBounds.x, root.exportableBounds.y, root.exportableBounds.width, root.exportableBounds.height)
        property vector4d cropBounds: Qt.vector4d(root.dimensions.x, root.dimensions.y, root.dimensions.width, root.dimensions.height)

        vertexShader: "qrc:/shaders/ui/shaders/redact.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/redact.frag.qsb"
    }

    Item {
        id: blurContainer
        x: root._shadedX
        y: root._shadedY
        width: root.sampledRect.width
        height: root.sampledRect.height
        clip: true
        visible: root.sourceImage !== null && root.effectType === 1 && !root._sampledEmpty

        Item {
            id: blurStage
            width: root._blurStageWidth
            height: root._blurStageHeight
            transform: Scale {
                xScale: blurContainer.width / Math.max(1, blurStage.width)
                yScale: blurContainer.height / Math.max(1, blurStage.height)
            }

            ShaderEffectSource {
                id: blurImageSource
                anchors.fill: parent
                sourceItem: root._sampledImage
                sourceRect: root.sampledRect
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
                blurMax: root._blurReduced ? Math.max(1, Math.round(64 * blurStage.width / Math.max(1, blurContainer.width))) : 64
                layer.enabled: blurContainer.visible
                layer.textureSize: root.blurTextureSize
                layer.effect: ShaderEffect {
                    property var originalSource: blurImageSource
                    fragmentShader: "qrc:/shaders/ui/shaders/redactblur.frag.qsb"
                }
            }
        }
    }

    Component.onCompleted: {
        if (sourceImage)
            Qt.callLater(_deferredSourceUpdates);
    }
    Component.onDestruction: _alive = false
}
