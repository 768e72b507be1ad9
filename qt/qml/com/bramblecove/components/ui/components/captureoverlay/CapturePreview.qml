import QtQuick
import QtQuick as QQ
import com.bramblecove.components

// The capture overlay's heads-up display: a miniature of the screen being captured with the
// pointer (while aiming) or the selection (while dragging) drawn on it to scale, and a readout
// of the pointer's coordinates or the selection's size. It stays where the host parks it: the
// overlay lags the pointer's own crosshair by a frame or two, so nothing here follows it.
//
// Every property change repaints the whole overlay: while the user only aims, the host feeds
// `cursorPoint` from a sampler at `aimSampleHz` rather than on every pointer move.
Item {
    id: root

    property size screenSize: Qt.size(0, 0)
    property point cursorPoint: Qt.point(0, 0)
    property rect selection: Qt.rect(0, 0, 0, 0)
    property bool selecting: false
    property url previewSource: ""
    readonly property int aimSampleHz: 30
    readonly property real thumbMaxEdge: Theme.s(80)

    readonly property bool _screenPresent: screenSize.width > 0 && screenSize.height > 0
    readonly property real _scale: _screenPresent ? Math.min(thumbMaxEdge / screenSize.width, thumbMaxEdge / screenSize.height) : 0
    property bool aFront: true

    implicitWidth: panel.width
    implicitHeight: panel.height

    // Qt empties an image the moment its source changes, so two layers take turns: the new
    // picture loads into the hidden one, which comes to the front once it is ready.
    function _load(source) {
        if (String(source) === "") {
            layerA.source = "";
            layerB.source = "";
            return;
        }
        var hidden = aFront ? layerB : layerA;
        if (String(hidden.source) !== String(source))
            hidden.source = source;
    }

    onPreviewSourceChanged: _load(previewSource)
    Component.onCompleted: _load(previewSource)

    component ThumbLayer: Image {
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        cache: false
        sourceSize: Qt.size(Math.max(1, Math.round(width)), Math.max(1, Math.round(height)))
    }

    Rectangle {
        id: panel
        objectName: "previewPanel"
        width: row.width + Theme.s(20)
        height: row.height + Theme.s(10)
        color: Qt.rgba(0, 0, 0, 0.65)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.2)
        radius: Theme.s(6)

        Row {
            id: row
            anchors.centerIn: parent
            spacing: Theme.s(10)

            Rectangle {
                id: miniature
                objectName: "previewMiniature"
                anchors.verticalCenter: parent.verticalCenter
                visible: root._screenPresent
                width: Math.max(1, Math.round(root.screenSize.width * root._scale))
                height: Math.max(1, Math.round(root.screenSize.height * root._scale))
                color: Qt.rgba(1, 1, 1, 0.08)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.25)
                radius: Theme.s(2)
                clip: true

                Item {
                    anchors.fill: parent
                    opacity: 0.9

                    ThumbLayer {
                        id: layerA
                        objectName: "thumbLayerA"
                        opacity: root.aFront ? 1 : 0
                        onStatusChanged: {
                            if (status === Image.Ready && !root.aFront)
                                root.aFront = true;
                        }
                    }
                    ThumbLayer {
                        id: layerB
                        objectName: "thumbLayerB"
                        opacity: root.aFront ? 0 : 1
                        onStatusChanged: {
                            if (status === Image.Ready && root.aFront)
                                root.aFront = false;
                        }
                    }
                }

                Rectangle {
                    objectName: "previewSelection"
                    visible: root.selecting && root.selection.width > 0 && root.selection.height > 0
                    x: root.selection.x * root._scale
                    y: root.selection.y * root._scale
                    width: Math.max(1, root.selection.width * root._scale)
                    height: Math.max(1, root.selection.height * root._scale)
                    color: Qt.rgba(1, 1, 1, 0.22)
                    border.width: 1
                    border.color: "#FFFFFF"
                }

                Rectangle {
                    objectName: "previewPointer"
                    visible: !root.selecting
                    width: Theme.s(4)
                    height: width
                    radius: width / 2
                    x: root.cursorPoint.x * root._scale - width / 2
                    y: root.cursorPoint.y * root._scale - height / 2
                    color: "#FFFFFF"
                    border.width: 1
                    border.color: Qt.rgba(0, 0, 0, 0.6)
                }
            }

            Text {
                id: readout
                objectName: "previewReadout"
                anchors.verticalCenter: parent.verticalCenter
                width: widest.width
                horizontalAlignment: QQ.Text.AlignHCenter
                textFormat: QQ.Text.PlainText
                color: "white"
                font.family: Theme.defaultFont.family
                font.pixelSize: Theme.s(13)
                font.weight: Font.Medium
                text: root.selecting ? Math.trunc(root.selection.width) + " × " + Math.trunc(root.selection.height) : Math.trunc(root.cursorPoint.x) + ", " + Math.trunc(root.cursorPoint.y)

                // Proportional figures: sized to the widest readout so the panel keeps still.
                TextMetrics {
                    id: widest
                    font: readout.font
                    text: "8888 × 8888"
                }
            }
        }
    }
}
