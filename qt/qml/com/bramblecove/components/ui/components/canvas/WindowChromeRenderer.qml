import QtQuick
import QtQuick.Shapes

// A decorative window title bar drawn above the crop, so that an export looks like a
// screenshot of a window: 0 a light bar with three coloured lights (the "macOS" style), 1 a
// dark bar with glyph buttons (the "Windows" style), anything else nothing. Every size follows
// the bar's height, which the host has already scaled by the capture's pixel ratio; the colours
// imitate real windows and therefore do not follow the application's theme.
Item {
    id: root

    property int style: 0

    readonly property real _macLightSize: _round(height * 12 / 28)
    readonly property real _macLightGap: _round(height * 8 / 28)
    readonly property real _macLeftMargin: _round(height * 20 / 28)
    readonly property int _macBorderWidth: Math.max(1, _round(height / 56))
    readonly property int _macRadius: _round(height * 10 / 28)
    readonly property real _winButtonWidth: _round(height * 46 / 32)
    readonly property real _winIconSize: _round(height * 10 / 32)
    readonly property int _winIconStroke: Math.max(1, _round(height / 32))

    function _round(v) {
        return Math.floor(v + 0.5);
    }

    Rectangle {
        id: macBg
        objectName: "macBg"
        anchors.fill: parent
        visible: root.style === 0
        clip: true
        topLeftRadius: root._macRadius
        topRightRadius: root._macRadius
        bottomLeftRadius: 0
        bottomRightRadius: 0
        gradient: Gradient {
            GradientStop {
                position: 0.0
                color: "#EDEDED"
            }
            GradientStop {
                position: 1.0
                color: "#D6D6D6"
            }
        }

        Rectangle {
            objectName: "macSeparator"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: root._macBorderWidth
            color: "#BFBFBF"
        }

        Row {
            objectName: "macButtons"
            anchors.left: parent.left
            anchors.leftMargin: root._macLeftMargin
            anchors.verticalCenter: parent.verticalCenter
            spacing: root._macLightGap

            Repeater {
                model: [["#FF5F57", "#E0443E"], ["#FEBC2E", "#DEA123"], ["#28C840", "#1AAB29"]]

                Rectangle {
                    required property var modelData
                    width: root._macLightSize
                    height: root._macLightSize
                    radius: width / 2
                    antialiasing: true
                    color: modelData[0]
                    border.width: root._macBorderWidth
                    border.color: modelData[1]
                }
            }
        }
    }

    Rectangle {
        id: winBg
        objectName: "winBg"
        anchors.fill: parent
        visible: root.style === 1
        clip: true
        color: "#202020"

        Row {
            objectName: "winButtons"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            spacing: 0

            Item {
                width: root._winButtonWidth
                height: parent.height

                Rectangle {
                    anchors.centerIn: parent
                    width: root._winIconSize
                    height: root._winIconStroke
                    color: "#FFFFFF"
                }
            }

            Item {
                width: root._winButtonWidth
                height: parent.height

                Rectangle {
                    anchors.centerIn: parent
                    width: root._winIconSize
                    height: root._winIconSize
                    color: "transparent"
                    border.width: root._winIconStroke
                    border.color: "#FFFFFF"
                }
            }

            Item {
                width: root._winButtonWidth
                height: parent.height

                Shape {
                    anchors.centerIn: parent
                    width: root._winIconSize
                    height: root._winIconSize
                    preferredRendererType: Shape.CurveRenderer
                    antialiasing: true

                    ShapePath {
                        strokeColor: "#FFFFFF"
                        strokeWidth: root._winIconStroke
                        fillColor: "transparent"
                        startX: 0
                        startY: 0
                        PathLine {
                            x: root._winIconSize
                            y: root._winIconSize
                        }
                    }

                    ShapePath {
                        strokeColor: "#FFFFFF"
                        strokeWidth: root._winIconStroke
                        fillColor: "transparent"
                        startX: root._winIconSize
                        startY: 0
                        PathLine {
                            x: 0
                            y: root._winIconSize
                        }
                    }
                }
            }
        }
    }
}
