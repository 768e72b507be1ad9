import QtQuick
import QtQuick.Effects
import QtQuick.Shapes
import com.bramblecove.components

// The chip that invites a click to change a colour: the colour in a disc inside a rainbow
// ring, over a checkerboard when transparency should show. It only reports the click.
Item {
    id: root

    property color color: "#FF0000"
    property bool showAlpha: true
    property bool selected: false
    property string tooltip: ""

    signal clicked

    implicitHeight: Theme.size.inputHeightSm
    implicitWidth: implicitHeight

    Item {
        id: chip
        anchors.fill: parent
        layer.enabled: root.selected
        layer.effect: Theme.colors.strongGlow

        Shape {
            objectName: "ring"
            anchors.fill: parent
            preferredRendererType: Shape.CurveRenderer

            ShapePath {
                strokeWidth: 0
                strokeColor: "transparent"
                fillGradient: ConicalGradient {
                    centerX: chip.width / 2
                    centerY: chip.height / 2
                    angle: 0
                    GradientStop {
                        position: 0.14
                        color: "#FFED00"
                    }
                    GradientStop {
                        position: 0.28
                        color: "#FF6E00"
                    }
                    GradientStop {
                        position: 0.42
                        color: "#E600FF"
                    }
                    GradientStop {
                        position: 0.58
                        color: "#8800FF"
                    }
                    GradientStop {
                        position: 0.72
                        color: "#0050FF"
                    }
                    GradientStop {
                        position: 0.86
                        color: "#00AAFF"
                    }
                    GradientStop {
                        position: 0.99
                        color: "#6EFF00"
                    }
                }

                PathAngleArc {
                    centerX: chip.width / 2
                    centerY: chip.height / 2
                    radiusX: chip.width / 2
                    radiusY: chip.height / 2
                    startAngle: 0
                    sweepAngle: 360
                }
            }
        }

        Item {
            id: inner
            width: chip.width * 0.75
            height: chip.height * 0.75
            x: (chip.width - width) / 2
            y: (chip.height - height) / 2

            Rectangle {
                objectName: "alphaBackdrop"
                anchors.fill: parent
                radius: width / 2
                visible: root.showAlpha
                color: Theme.colors.background
            }

            // The checkerboard fills the chip's square inset by 2 px, seen only inside the disc.
            Item {
                id: checkerMask
                anchors.fill: parent
                anchors.margins: 2
                visible: false
                layer.enabled: true

                Rectangle {
                    x: -2
                    y: -2
                    width: inner.width
                    height: inner.height
                    radius: width / 2
                }
            }

            Image {
                objectName: "checkerboard"
                anchors.fill: parent
                anchors.margins: 2
                visible: root.showAlpha
                source: "qrc:/qt/qml/com/bramblecove/components/icons/checkerboard.svg"
                fillMode: Image.Tile
                opacity: 0.3
                layer.enabled: visible
                layer.effect: MultiEffect {
                    maskEnabled: true
                    maskSource: checkerMask
                }
            }

            Rectangle {
                objectName: "colorDisc"
                anchors.fill: parent
                radius: width / 2
                color: root.color
                border.width: 1
                border.color: Theme.colors.foreground
            }
        }
    }

    HoverHandler {
        id: hoverHandler
        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        onTapped: root.clicked()
    }

    ThemedToolTip {
        text: root.tooltip
        visible: hoverHandler.hovered && root.tooltip !== ""
        delay: 1000
    }
}
