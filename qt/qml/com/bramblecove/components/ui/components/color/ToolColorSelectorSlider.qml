import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Effects
import com.bramblecove.components

// The slider of the colour popups: a pill-shaped gradient track, over a checkerboard for
// opacity, with a colour chip as its handle. Users supply range, value and colours.
Slider {
    id: root

    property color leftColor: "#000000"
    property color rightColor: "#FFFFFF"
    property color middleColor: Qt.rgba((leftColor.r + rightColor.r) / 2, (leftColor.g + rightColor.g) / 2, (leftColor.b + rightColor.b) / 2, (leftColor.a + rightColor.a) / 2)
    property var gradientStops: null
    property color handleColor: "#FF0000"
    property bool showAlphaBackground: false
    property bool handleShowAlpha: false
    property real trackHeight: Theme.s(16)

    padding: 0
    leftPadding: 0
    rightPadding: 0
    topPadding: 0
    bottomPadding: 0
    implicitHeight: Theme.s(17)

    background: Item {
        x: root.leftPadding
        width: root.availableWidth
        height: root.height

        Item {
            objectName: "checkerboard"
            visible: root.showAlphaBackground
            width: parent.width
            height: root.trackHeight
            anchors.verticalCenter: parent.verticalCenter

            Image {
                id: checker
                anchors.fill: parent
                source: "qrc:/qt/qml/com/bramblecove/components/icons/checkerboard.svg"
                fillMode: Image.Tile
                opacity: 0.3
                layer.enabled: root.showAlphaBackground
                layer.effect: MultiEffect {
                    maskEnabled: true
                    maskSource: pillMask
                    maskThresholdMin: 0.5
                    maskSpreadAtMin: 1.0
                }
            }

            Rectangle {
                id: pillMask
                anchors.fill: parent
                radius: height / 2
                visible: false
                layer.enabled: true
                layer.smooth: true
            }
        }

        Rectangle {
            objectName: "track"
            width: parent.width
            height: root.trackHeight
            anchors.verticalCenter: parent.verticalCenter
            radius: height / 2
            border.width: 1
            border.color: Theme.colors.border
            color: "transparent"
            gradient: root.gradientStops === null ? threeStops : null

            Gradient {
                id: threeStops
                orientation: Gradient.Horizontal
                GradientStop {
                    position: 0.0
                    color: root.leftColor
                }
                GradientStop {
                    position: 0.5
                    color: root.middleColor
                }
                GradientStop {
                    position: 1.0
                    color: root.rightColor
                }
            }

            Canvas {
                id: stopsCanvas
                objectName: "stopsCanvas"
                anchors.fill: parent
                anchors.margins: 1
                visible: root.gradientStops !== null
                antialiasing: true
                renderTarget: Canvas.Image
                renderStrategy: Canvas.Cooperative

                onPaint: {
                    const stops = root.gradientStops;
                    if (stops === null || width <= 0 || height <= 0)
                        return;
                    const ctx = getContext("2d");
                    ctx.reset();
                    const w = width;
                    const h = height;
                    const r = Math.min(w, h) / 2;
                    ctx.beginPath();
                    ctx.moveTo(r, 0);
                    ctx.lineTo(w - r, 0);
                    ctx.arcTo(w, 0, w, r, r);
                    ctx.lineTo(w, h - r);
                    ctx.arcTo(w, h, w - r, h, r);
                    ctx.lineTo(r, h);
                    ctx.arcTo(0, h, 0, h - r, r);
                    ctx.lineTo(0, r);
                    ctx.arcTo(0, 0, r, 0, r);
                    ctx.closePath();
                    ctx.clip();
                    const gradient = ctx.createLinearGradient(0, 0, w, 0);
                    for (let i = 0; i < stops.length; ++i)
                        gradient.addColorStop(stops[i].position, stops[i].color);
                    ctx.fillStyle = gradient;
                    ctx.fillRect(0, 0, w, h);
                }
                onWidthChanged: requestPaint()
                onHeightChanged: requestPaint()

                Connections {
                    target: root
                    function onGradientStopsChanged() {
                        stopsCanvas.requestPaint();
                    }
                }
            }
        }
    }

    handle: Item {
        objectName: "handle"
        x: root.leftPadding + root.visualPosition * (root.availableWidth - width)
        y: root.topPadding + root.availableHeight / 2 - height / 2
        width: Theme.s(17)
        height: Theme.s(17)

        ColorButton {
            anchors.fill: parent
            color: root.handleColor
            showAlpha: root.handleShowAlpha
            outlineColor: Theme.colors.foreground
            enabled: false
            layer.enabled: true
            layer.effect: MultiEffect {
                shadowEnabled: true
                shadowColor: "black"
                shadowOpacity: 1.0
                shadowBlur: 0.4
                shadowVerticalOffset: Theme.s(1)
                shadowHorizontalOffset: 0
            }
        }
    }
}
