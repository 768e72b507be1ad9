import QtQuick
import com.bramblecove.components

// Everything of the artboard background that lies behind the captured image: the surround
// colour, the configurable fill (solid, procedural gradient or image) and the drop shadow of
// the crop block (the crop plus the window-chrome strip above it). The editor canvas places it
// inside the item that every export grabs, so what it paints is part of each exported image.
// Purely visual; every value is a binding over the document.
//
// All geometry is in canvas pixels (the capture's native pixels). The parent's local
// coordinates are canvas coordinates minus the origin of `exportableBounds`.
Item {
    id: root

    required property Document document
    required property rect cropDimensions
    required property rect exportableBounds
    property string captureImageUrl: ""
    property bool dimmed: false
    property bool blurBackdropShowing: false

    readonly property bool bgEnabled: !!document && document.backgroundEnabled === true
    readonly property rect artboard: {
        if (!document)
            return Qt.rect(0, 0, 0, 0);
        const base = document.artboardRect;
        if (!base)
            return Qt.rect(0, 0, 0, 0);
        if (!(base.width > 0))
            return Qt.rect(base.x, base.y, base.width, base.height);
        if (_chromeActive)
            return Qt.rect(base.x, base.y - _chromeHeight, base.width, base.height + _chromeHeight);
        return Qt.rect(base.x, base.y, base.width, base.height);
    }
    // Radii as the shapes can draw them: a radius beyond half the shorter side would leave the
    // rounded-rectangle masks without an inside, and the fill or shadow would vanish.
    readonly property int cornerRadius: Math.max(0, Math.min(document ? document.cornerRadius : 0, Math.floor(Math.min(cropDimensions.width, cropDimensions.height) / 2)))
    readonly property int outerRadius: bgEnabled ? Math.max(0, Math.min(document.backgroundCornerRadius, Math.floor(Math.min(width, height) / 2))) : 0
    readonly property var fill: document ? document.backgroundFill : null
    readonly property int fillType: fill ? fill.type : -1
    readonly property bool hasImageFill: bgEnabled && fillType === 2

    readonly property var _shadow: document ? document.artboardShadow : null
    readonly property int shadowOpacity: bgEnabled && _shadow && _shadow.opacity !== undefined ? _shadow.opacity : 0
    readonly property real shadowBlurPx: _shadow && _shadow.blur !== undefined ? _shadow.blur : 0
    readonly property real shadowDistance: _shadow && _shadow.distance !== undefined ? _shadow.distance : 0
    readonly property real shadowAngleDeg: _shadow && _shadow.angle !== undefined ? _shadow.angle : 90.0
    readonly property color shadowCastColor: _shadow && _shadow.color !== undefined ? _shadow.color : "#000000"
    readonly property real _shadowAngleRad: shadowAngleDeg * Math.PI / 180
    readonly property real _shadowOffsetX: shadowDistance * Math.cos(_shadowAngleRad)
    readonly property real _shadowOffsetY: shadowDistance * Math.sin(_shadowAngleRad)
    readonly property bool shadowActive: shadowOpacity > 0 && bgEnabled && artboard.width > 0

    readonly property var _chromeIndices: {
        const chrome = document ? document.windowChrome : undefined;
        return chrome && chrome.indices ? chrome.indices : [];
    }
    readonly property bool _chromeActive: _chromeIndices.length > 0
    readonly property int _chromeStyle: _chromeActive ? _chromeIndices[0] : -1
    readonly property real _chromeDpr: EditorSession.viewport.devicePixelRatio > 0 ? EditorSession.viewport.devicePixelRatio : 1.0
    readonly property int _chromeHeight: _chromeActive ? Math.floor((_chromeStyle === 1 ? 32 : 28) * _chromeDpr + 0.5) : 0

    readonly property int presetIndex: {
        const raw = fill && fill.presetIndex !== undefined ? fill.presetIndex : 0;
        return Math.max(0, Math.min(GradientPresets.count - 1, raw));
    }
    readonly property CaptureModel _captureModel: document ? document.captureModel : null
    // Only the "Capture" preset reads the capture's palette, so palette refreshes re-evaluate
    // nothing here otherwise.
    readonly property var _harmonizedColors: {
        const baked = GradientPresets.presets[GradientPresets.harmonizedIndex].colors;
        if (presetIndex !== GradientPresets.harmonizedIndex)
            return baked;
        const palette = _captureModel ? _captureModel.harmonizedPalette : undefined;
        return palette && palette.length >= 4 ? palette : baked;
    }
    readonly property var _activeColors: {
        if (presetIndex === GradientPresets.harmonizedIndex)
            return _harmonizedColors;
        const stored = fill ? fill.gradientColors : undefined;
        return stored && stored.length > 0 ? stored : GradientPresets.colorsFor(presetIndex);
    }

    readonly property bool _placedOnArtboard: bgEnabled && artboard.width > 0
    readonly property point _offset: _placedOnArtboard ? Qt.point(artboard.x - exportableBounds.x, artboard.y - exportableBounds.y) : Qt.point(0, 0)

    x: _offset.x
    y: _offset.y
    width: _placedOnArtboard ? artboard.width : (parent ? parent.width : 0)
    height: _placedOnArtboard ? artboard.height : (parent ? parent.height : 0)

    function _colorVec(c) {
        const k = Qt.color(c);
        return Qt.vector4d(k.r, k.g, k.b, k.a);
    }

    function _colorAt(i) {
        return i < _activeColors.length ? _colorVec(_activeColors[i]) : Qt.vector4d(0, 0, 0, 1);
    }

    readonly property real _fillOpacity: dimmed ? 0.1 : 1.0

    Rectangle {
        id: canvasRect
        objectName: "canvasRect"
        anchors.fill: parent
        visible: !SettingsManager.exportTransparent && !root.blurBackdropShowing
        color: root.document ? root.document.backgroundColor : "#1c1c1c"
    }

    Rectangle {
        id: solidRect
        objectName: "solidRect"
        anchors.fill: parent
        visible: root.bgEnabled && root.fillType === 0
        color: root.fill && root.fill.solidColor !== undefined ? root.fill.solidColor : "#ffffff"
        radius: root.outerRadius
        opacity: root._fillOpacity
        Behavior on opacity {
            NumberAnimation {
                duration: 200
                easing.type: Easing.OutCubic
            }
        }
    }

    ShaderEffect {
        id: gradientRect
        objectName: "gradientRect"
        anchors.fill: parent
        visible: root.bgEnabled && root.fillType === 1
        opacity: root._fillOpacity
        Behavior on opacity {
            NumberAnimation {
                duration: 200
                easing.type: Easing.OutCubic
            }
        }

        property vector2d size: Qt.vector2d(width, height)
        property real radius: root.outerRadius
        property int preset: root.presetIndex
        property int colorCount: root._activeColors ? root._activeColors.length : 4
        property real scale: root.fill && root.fill.noiseScale !== undefined ? root.fill.noiseScale : 1.0
        property real warp: root.fill && root.fill.noiseIntensity !== undefined ? root.fill.noiseIntensity : 1.0
        property real grain: root.fill && root.fill.gradientGrain !== undefined ? root.fill.gradientGrain : 0.015
        property real gradientRotation: root.fill && root.fill.gradientRotation !== undefined ? root.fill.gradientRotation : 0.0
        property vector4d color0: root._colorAt(0)
        property vector4d color1: root._colorAt(1)
        property vector4d color2: root._colorAt(2)
        property vector4d color3: root._colorAt(3)
        property vector4d color4: root._colorAt(4)
        property vector4d color5: root._colorAt(5)

        vertexShader: "qrc:/shaders/ui/shaders/gradientnoise.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/gradientnoise.frag.qsb"
    }

    Item {
        id: imageItem
        objectName: "imageItem"
        anchors.fill: parent
        visible: root.hasImageFill
        opacity: root._fillOpacity
        Behavior on opacity {
            NumberAnimation {
                duration: 200
                easing.type: Easing.OutCubic
            }
        }

        readonly property int _imageMode: root.fill && root.fill.imageMode !== undefined ? root.fill.imageMode : -1
        readonly property bool _rounded: visible && root.outerRadius > 0
        // The layer takes the GPU's whole texture limit, so a wide artboard keeps its sharpness.
        readonly property real _layerScale: GPUInfo.maxTextureSize > 0 ? GPUInfo.layerScale(width, height) : 1.0

        clip: !_rounded
        layer.enabled: _rounded
        layer.smooth: true
        layer.textureSize: GPUInfo.maxTextureSize > 0 ? GPUInfo.layerTextureSize(width, height) : Qt.size(1, 1)
        layer.effect: ShaderEffect {
            readonly property vector2d size: Qt.vector2d(imageItem.width * imageItem._layerScale, imageItem.height * imageItem._layerScale)
            readonly property real _r: root.outerRadius * imageItem._layerScale
            readonly property vector4d radius: Qt.vector4d(_r, _r, _r, _r)
            vertexShader: "qrc:/shaders/ui/shaders/roundedimage.vert.qsb"
            fragmentShader: "qrc:/shaders/ui/shaders/roundedimage.frag.qsb"
        }

        Item {
            id: blurContainer
            anchors.fill: parent

            Image {
                id: bgImage
                objectName: "bgImage"
                anchors.fill: parent
                fillMode: Image.PreserveAspectCrop
                smooth: true
                source: {
                    if (!root.hasImageFill)
                        return "";
                    if (imageItem._imageMode === 0)
                        return root.captureImageUrl;
                    if (imageItem._imageMode === 1 && root.fill.imageAssetId)
                        return "image://media/" + root.fill.imageAssetId;
                    return "";
                }
            }

            BoundedBlur {
                anchors.fill: parent
                visible: imageItem._imageMode === 0
                source: visible ? bgImage : null
                hideSource: true
                blurMax: 128
                blur: 1.0
                brightness: -0.05
            }
        }
    }

    Item {
        id: shadowRect
        objectName: "shadowRect"
        z: 0.5
        visible: root.shadowActive
        x: root.cropDimensions.x - root.exportableBounds.x - root._offset.x + root._shadowOffsetX
        y: root.cropDimensions.y - root.exportableBounds.y - root._offset.y + root._shadowOffsetY - root._chromeHeight
        width: root.cropDimensions.width
        height: root.cropDimensions.height + root._chromeHeight
        opacity: root.shadowOpacity / 100

        Rectangle {
            id: shadowShape
            anchors.fill: parent
            color: root.shadowCastColor
            radius: root.cornerRadius
        }

        BoundedBlur {
            anchors.fill: parent
            source: shadowShape
            hideSource: true
            blurMax: 128
            blur: Math.min(1.0, root.shadowBlurPx / 128)
        }
    }
}
