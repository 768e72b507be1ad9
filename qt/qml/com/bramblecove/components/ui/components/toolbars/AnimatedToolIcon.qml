import QtQuick
import com.bramblecove.components

// One frame of a horizontal sprite strip, played forward to its last frame while `playing` is
// true and back to the first when it turns false; the icon grows from its bottom edge to
// activeScale on the way forward. The strip's file name tells its frames and rate
// ("name_10f_60fps.png"). An optional mask strip, laid out like the sprite strip, marks the
// region that takes tintColor (a multiply at full strength; the tint's alpha only switches it).
Item {
    id: root

    property url source: ""
    property bool playing: false
    property int frameCount: _parsedFrameCount > 0 ? _parsedFrameCount : 1
    property int frameDuration: _parsedFps > 0 ? Math.round(1000 / _parsedFps) : 42
    property real activeScale: 1.0
    property url maskSource: ""
    property color tintColor: "transparent"
    property real iconScale: 1.0
    property int currentFrame: 0

    readonly property int _parsedFrameCount: {
        const match = String(source).match(/_(\d+)f[._]/);
        return match ? parseInt(match[1]) : 0;
    }
    readonly property int _parsedFps: {
        const match = String(source).match(/_(\d+)fps[._]/);
        return match ? parseInt(match[1]) : 0;
    }
    readonly property real _frameW: frameCount > 0 ? sheetInfo.sourceSize.width / frameCount : 1
    readonly property real _frameH: sheetInfo.sourceSize.height > 0 ? sheetInfo.sourceSize.height : 1
    readonly property real _fitScale: Math.min(width / _frameW, height / _frameH)
    readonly property real _displayFrameW: _frameW * _fitScale
    readonly property real _displayFrameH: _frameH * _fitScale
    readonly property bool _tinted: String(maskSource) !== "" && tintColor.a > 0

    implicitWidth: 24
    implicitHeight: 24
    transformOrigin: Item.Bottom
    scale: iconScale

    onPlayingChanged: {
        forwardAnim.stop();
        reverseAnim.stop();
        forwardScaleAnim.stop();
        reverseScaleAnim.stop();
        if (playing) {
            currentFrame = 0;
            forwardAnim.start();
            iconScale = 1.0;
            forwardScaleAnim.start();
        } else {
            reverseAnim.from = currentFrame;
            reverseAnim.duration = currentFrame * frameDuration;
            reverseAnim.start();
            reverseScaleAnim.from = iconScale;
            reverseScaleAnim.duration = reverseAnim.duration;
            reverseScaleAnim.start();
        }
    }

    Image {
        id: sheetInfo
        source: root.source
        width: 0
        height: 0
        visible: false
    }

    Item {
        id: frameViewport
        width: root._displayFrameW
        height: root._displayFrameH
        anchors.centerIn: parent
        clip: true

        Image {
            id: spriteSheet
            source: root.source
            x: -root.currentFrame * frameViewport.width
            y: 0
            width: frameViewport.width * root.frameCount
            height: frameViewport.height
            fillMode: Image.Stretch
            smooth: true
            mipmap: true
            layer.enabled: root._tinted
            layer.smooth: true
            layer.effect: ShaderEffect {
                property var mask: maskSheet
                property color tintColor: Qt.rgba(root.tintColor.r, root.tintColor.g, root.tintColor.b, 1.0)
                vertexShader: "qrc:/shaders/ui/shaders/tipmask.vert.qsb"
                fragmentShader: "qrc:/shaders/ui/shaders/tipmask.frag.qsb"
            }
        }

        Image {
            id: maskSheet
            source: root.maskSource
            width: spriteSheet.width
            height: spriteSheet.height
            smooth: true
            mipmap: true
            visible: false
        }
    }

    NumberAnimation {
        id: forwardAnim
        target: root
        property: "currentFrame"
        from: 0
        to: root.frameCount - 1
        duration: (root.frameCount - 1) * root.frameDuration
        easing.type: Easing.Linear
    }

    NumberAnimation {
        id: reverseAnim
        target: root
        property: "currentFrame"
        to: 0
        easing.type: Easing.Linear
    }

    NumberAnimation {
        id: forwardScaleAnim
        target: root
        property: "iconScale"
        from: 1.0
        to: root.activeScale
        duration: forwardAnim.duration
        easing.type: Easing.OutCubic
    }

    NumberAnimation {
        id: reverseScaleAnim
        target: root
        property: "iconScale"
        to: 1.0
        easing.type: Easing.InCubic
    }
}
