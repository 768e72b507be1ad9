import QtQuick
import com.bramblecove.components

// The texture source of the robot's visor: the face rig drawn through an LED-matrix pass into
// a 512 x 1024 item, the whole texture space of the visor mesh, whose front takes the top half.
// It is parked outside the window, yet visible and part of the item tree, so that it animates
// and its layer refreshes. The 2.02 : 1 face is squeezed into a square that the visor stretches
// back; black elsewhere emits nothing. The dots fade to the plain face as the camera recedes,
// since dots smaller than a screen pixel only alias.
// A focus scope from the start: a 3D texture that samples an item makes it one, which an
// item in a window can no longer become once it has children.
FocusScope {
    id: faceTextureSource
    objectName: "faceTextureSource"

    // The start-up has begun: the layer and the pass's source are on only from then.
    property bool started: false
    property bool sceneActive: true
    // The robot's crown node (null before the robot has loaded) and the camera's position.
    property var head: null
    property vector3d cameraPosition
    property real faceOffsetY: 40
    readonly property alias faceRig: faceRig
    readonly property real dotMix: {
        if (!head)
            return 1;
        const d = cameraPosition.minus(head.scenePosition).length();
        return Math.max(0, Math.min(1, (900 - d) / 450));
    }

    x: -width * 4
    y: 0
    width: 512
    height: 1024
    visible: true
    layer.enabled: started
    layer.textureSize: Qt.size(width, height)
    layer.mipmap: true

    // Black emits nothing: nothing glows outside the face.
    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    // Stays visible: an invisible source builds only part of its nodes for the layer. It is a
    // luminance mask; the visor material gives the face its colour.
    FaceRig {
        id: faceRig
        objectName: "faceRig"
        sceneActive: faceTextureSource.sceneActive
        visible: true
        expression: "neutral happy"
        ledColor: "white"
    }

    ShaderEffect {
        objectName: "ledMatrix"
        x: 0
        y: faceTextureSource.faceOffsetY
        width: 512
        height: 512
        property var source: ShaderEffectSource {
            sourceItem: faceTextureSource.started ? faceRig : null
            hideSource: true
            live: true
        }
        property size gridSize: Qt.size(128, 128)
        property real dotRadius: 0.5
        property real softness: 0.06
        property real dotMix: faceTextureSource.dotMix
        fragmentShader: "qrc:/shaders/ui/shaders/ledmatrix.frag.qsb"
    }
}
