import QtQuick

// A soft copy of another item: the source blurred through a five-level pyramid, optionally tinted
// to one colour and brightened, drawn straight into the scene. Every intermediate texture has an
// explicit pixel budget: the capture and the first level textureSize, the later levels half of it.
// While invisible, without a source or without a size it captures nothing and holds no textures.
Item {
    id: root

    property Item source: null
    property bool hideSource: false
    property real blur: 1
    // The widest blur in item units, and the padding added on every side.
    property real blurMax: 64
    property bool autoPaddingEnabled: true
    property real brightness: 0
    property bool colorize: false
    property color color: "black"
    property size textureSize: Qt.size(Math.min(1024, Math.max(1, Math.ceil(width))), Math.min(1024, Math.max(1, Math.ceil(height))))

    readonly property bool active: visible && source !== null && width > 0 && height > 0
    readonly property bool blurActive: active && blur > 0 && blurMax > 0
    readonly property real padding: autoPaddingEnabled ? Math.max(0, blurMax) : 0
    readonly property real paddedWidth: width + 2 * padding
    readonly property real paddedHeight: height + 2 * padding
    readonly property real firstWidth: Math.max(8, Math.ceil(paddedWidth / 16) * 8)
    readonly property real firstHeight: Math.max(8, Math.ceil(paddedHeight / 16) * 8)
    readonly property size reducedSize: Qt.size(Math.max(1, Math.ceil(textureSize.width / 2)), Math.max(1, Math.ceil(textureSize.height / 2)))
    // Blend weights of the capture and levels 1 to 5; they follow from blur and blurMax only.
    readonly property var weights: {
        const b = Math.min(1, Math.max(0, blur));
        const m = Math.max(0, blurMax);
        const level = Math.sqrt(b * m / 64) * 1.2 - 0.2;
        const w = [];
        let total = 0;
        for (let i = 0; i < 6; ++i) {
            const wi = Math.max(0, 1 - 2 * Math.abs(level - (0.1 + 0.2 * i)));
            w.push(wi);
            total += wi;
        }
        return w.map(wi => total > 0 ? wi / total : 0);
    }

    ShaderEffectSource {
        id: capture
        objectName: "boundedBlurSource"
        width: root.paddedWidth
        height: root.paddedHeight
        sourceItem: root.active ? root.source : null
        sourceRect: Qt.rect(-root.padding, -root.padding, root.paddedWidth, root.paddedHeight)
        textureSize: root.textureSize
        hideSource: root.hideSource
        live: true
        smooth: true
        visible: false
    }

    BoundedBlurPass {
        id: level1
        objectName: "boundedBlurLevel1"
        active: root.blurActive
        input: capture
        width: root.firstWidth
        height: root.firstHeight
        targetSize: root.textureSize
    }
    BoundedBlurPass {
        id: level2
        objectName: "boundedBlurLevel2"
        active: root.blurActive
        input: root.blurActive ? level1 : capture
        width: root.firstWidth / 2
        height: root.firstHeight / 2
        targetSize: root.reducedSize
    }
    BoundedBlurPass {
        id: level3
        objectName: "boundedBlurLevel3"
        active: root.blurActive
        input: root.blurActive ? level2 : capture
        width: root.firstWidth / 4
        height: root.firstHeight / 4
        targetSize: root.reducedSize
    }
    BoundedBlurPass {
        id: level4
        objectName: "boundedBlurLevel4"
        active: root.blurActive
        input: root.blurActive ? level3 : capture
        width: root.firstWidth / 8
        height: root.firstHeight / 8
        targetSize: root.reducedSize
    }
    BoundedBlurPass {
        id: level5
        objectName: "boundedBlurLevel5"
        active: root.blurActive
        input: root.blurActive ? level4 : capture
        width: root.firstWidth / 16
        height: root.firstHeight / 16
        targetSize: root.reducedSize
    }

    ShaderEffect {
        x: -root.padding
        y: -root.padding
        width: root.paddedWidth
        height: root.paddedHeight

        property var source: capture
        property var source1: root.blurActive ? level1 : capture
        property var source2: root.blurActive ? level2 : capture
        property var source3: root.blurActive ? level3 : capture
        property var source4: root.blurActive ? level4 : capture
        property var source5: root.blurActive ? level5 : capture
        property vector4d weights1: Qt.vector4d(root.weights[0], root.weights[1], root.weights[2], root.weights[3])
        property vector2d weights2: Qt.vector2d(root.weights[4], root.weights[5])
        property real brightness: root.brightness
        property int colorize: root.colorize ? 1 : 0
        property color color: root.color

        fragmentShader: "qrc:/shaders/ui/shaders/boundedblur.frag.qsb"
    }
}
