import QtQuick
import QtQuick.Shapes
import com.bramblecove.components

// The folder silhouette of the preview folder: one path drawn as a soft shadow, a gradient body
// and two one-pixel edges, with the wordmark, the capture count and total size, and the
// open-folder and delete-all buttons in a column near the body's outer edge. No layer effects:
// an effect's enlarged area would bleed past the chrome and clip the rollover card.
Item {
    id: root

    property int captureCount: 0
    property string sizeText: ""
    property bool mirrored: false
    readonly property alias openFolderHovered: openFolderHover.hovered
    readonly property alias deleteAllHovered: trashHover.hovered

    readonly property real svgW: 149
    readonly property real svgH: 216
    readonly property real bodyLeftSvg: 12
    readonly property real bodyRightSvg: 124
    readonly property real bodyTopSvg: 0
    readonly property real bodyBottomSvg: 191
    readonly property real chromeScale: width / svgW
    readonly property string folderPath: "M 128.656 0.000271 C 133.1 -0.036 136.722 3.555 136.722 7.999 V 33.9417 C 136.722 46.2534 124.02 47.3684 124.02 55.135 C 124.02 62.9017 124.199 77.2451 124.02 95.928 C 123.819 116.779 124.02 127.957 124.02 136.125 C 124.02 144.293 136.721 144.487 136.722 156.894 V 182.979 C 136.722 187.371 133.18 190.938 128.787 190.974 L 20.0654 191.864 C 15.6218 191.9 12 188.307 12 183.864 V 8.88894 C 12 4.49628 15.5421 0.925 19.9346 0.889 L 128.656 0.000271 Z M 120.692 61.1536 C 120.049 61.154 119.526 61.676 119.526 62.32 V 130.332 C 119.526 130.976 120.049 131.498 120.692 131.498 C 121.336 131.498 121.859 130.976 121.859 130.332 V 62.32 C 121.859 61.676 121.336 61.154 120.692 61.154 Z"
    readonly property real contentX: px(bodyLeftSvg + 14)
    readonly property real contentRightX: px(svgW - bodyLeftSvg - 14)

    signal openFolderRequested
    signal deleteAllRequested

    implicitWidth: Theme.s(136)
    implicitHeight: Theme.s(197)

    function px(svgVal) {
        return Math.floor(svgVal / svgW * width + 0.5);
    }
    function py(svgVal) {
        return Math.floor(svgVal / svgH * height + 0.5);
    }
    function contentLeft(itemWidth) {
        return mirrored ? contentRightX - itemWidth : contentX;
    }

    // One silhouette layer: the folder path scaled from SVG units, optionally moved down by
    // `shiftPx`, and mirrored about the chrome's centre for the right corner.
    component Silhouette: Shape {
        id: layer
        property real shiftPx: 0
        anchors.fill: parent
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true
        smooth: true
        transform: [
            Scale {
                xScale: root.chromeScale
                yScale: root.height / root.svgH
            },
            Translate {
                y: layer.shiftPx
            },
            Scale {
                origin.x: root.width / 2
                xScale: root.mirrored ? -1 : 1
            }
        ]
    }

    Repeater {
        model: [2, 5, 9, 14]
        Silhouette {
            required property int modelData
            shiftPx: modelData * root.chromeScale
            opacity: 0.08
            ShapePath {
                strokeColor: "transparent"
                fillColor: "black"
                fillRule: ShapePath.OddEvenFill
                PathSvg {
                    path: root.folderPath
                }
            }
        }
    }

    Silhouette {
        id: folderShape
        ShapePath {
            strokeColor: "transparent"
            fillRule: ShapePath.OddEvenFill
            fillGradient: LinearGradient {
                x1: 74.3608
                y1: 0
                x2: 74.3608
                y2: 191.929
                GradientStop {
                    position: 0.0
                    color: Theme.colors.surfaceActive
                }
                GradientStop {
                    position: 1.0
                    color: Theme.colors.surface
                }
            }
            PathSvg {
                path: root.folderPath
            }
        }
    }

    // The folder's own outline, body and tab without the shadow: what a window shaped to what
    // it shows keeps of the chrome.
    readonly property alias outline: outlineItem
    Item {
        id: outlineItem
        readonly property real radius: root.px(8)
        x: root.mirrored ? root.width - root.px(136.722) : root.px(root.bodyLeftSvg)
        width: root.px(136.722 - root.bodyLeftSvg)
        height: root.py(191.9)
    }

    Item {
        anchors.fill: parent
        clip: true
        Silhouette {
            shiftPx: 0.5
            opacity: 0.25
            ShapePath {
                strokeColor: "white"
                strokeWidth: 1 / root.chromeScale
                fillColor: "transparent"
                fillRule: ShapePath.OddEvenFill
                PathSvg {
                    path: root.folderPath
                }
            }
        }
    }

    Item {
        anchors.fill: parent
        clip: true
        Silhouette {
            shiftPx: -1
            opacity: 0.36
            ShapePath {
                strokeColor: "black"
                strokeWidth: 1 / root.chromeScale
                fillColor: "transparent"
                fillRule: ShapePath.OddEvenFill
                PathSvg {
                    path: root.folderPath
                }
            }
        }
    }

    Loader {
        id: wordmarkLoader
        readonly property real targetWidth: root.px(root.bodyRightSvg - root.bodyLeftSvg - 28)
        width: Math.round(targetWidth * 0.85)
        height: Math.round(width * 11 / 53)
        x: root.contentLeft(width)
        y: root.py(root.bodyTopSvg + 16)
        source: "qrc:/qt/qml/com/bramblecove/components/icons/quillora_wordmark.qml"
        onLoaded: if (item && item.color !== undefined)
            item.color = Qt.binding(() => Theme.colors.foreground)
    }

    Column {
        id: labels
        width: root.px(root.bodyRightSvg - root.bodyLeftSvg - 28)
        x: root.contentLeft(width)
        y: root.py(root.bodyBottomSvg - 80)
        spacing: Theme.s(2)

        Text {
            objectName: "previewFolderCount"
            width: parent.width
            horizontalAlignment: root.mirrored ? Text.AlignRight : Text.AlignLeft
            text: root.captureCount + " " + (root.captureCount === 1 ? "shot" : "shots")
            textFormat: Text.PlainText
            color: Theme.colors.foreground
            font.family: Theme.interItalicFont.status === FontLoader.Ready ? Theme.interItalicFont.name : "Inter"
            font.pixelSize: Theme.s(12)
            font.weight: Font.Medium
            font.italic: true
            font.letterSpacing: -0.05 * Theme.s(12)
        }

        Text {
            objectName: "previewFolderSize"
            width: parent.width
            horizontalAlignment: root.mirrored ? Text.AlignRight : Text.AlignLeft
            text: root.sizeText
            textFormat: Text.PlainText
            color: Theme.colors.foregroundSubtle
            font.family: Theme.archivoFont.status === FontLoader.Ready ? Theme.archivoFont.name : "Archivo"
            font.pixelSize: Theme.s(10)
            font.weight: Font.Normal
        }
    }

    Row {
        id: actionRow
        x: root.contentLeft(width)
        y: root.py(root.bodyBottomSvg - 40)
        spacing: Theme.spacing.xs
        layoutDirection: root.mirrored ? Qt.RightToLeft : Qt.LeftToRight

        Item {
            id: openFolderBtn
            objectName: "previewFolderOpenFolder"
            width: Theme.s(24)
            height: Theme.s(19)

            Shape {
                anchors.fill: parent
                preferredRendererType: Shape.CurveRenderer
                antialiasing: true
                smooth: true
                transform: Scale {
                    xScale: openFolderBtn.width / 20
                    yScale: openFolderBtn.height / 16
                }
                ShapePath {
                    strokeColor: "transparent"
                    fillColor: openFolderHover.hovered ? Theme.colors.surfaceHover : Theme.colors.surfacePressed
                    PathSvg {
                        path: "M8.87191 0.083 C8.5235 0.0 8.16472 0.0 7.75783 0.0 L4.16146 0.0 C3.63431 0.0 3.17955 0.0 2.80497 0.0307 C2.40963 0.063 2.01641 0.1343 1.63803 0.3271 C1.07354 0.6147 0.6146 1.0736 0.32698 1.6381 C0.13419 2.0165 0.06287 2.4097 0.03057 2.8051 C0 3.1796 0 3.6344 0 4.1615 V11.8386 C0 12.3658 0 12.8206 0.03057 13.1951 C0.06287 13.5905 0.13419 13.9837 0.32698 14.3621 C0.6146 14.9266 1.07355 15.3855 1.63803 15.6731 C2.01641 15.8659 2.40963 15.9372 2.80497 15.9695 C3.17952 16.0 3.63425 16.0 4.16136 16.0 H15.8385 C16.3656 16.0 16.8205 16.0 17.195 15.9695 C17.5904 15.9372 17.9836 15.8659 18.362 15.6731 C18.9265 15.3855 19.3854 14.9266 19.673 14.3621 C19.8658 13.9837 19.9371 13.5905 19.9694 13.1951 C20 12.8206 20 12.3658 20 11.8387 V6.1615 C20 5.6344 20 5.1796 19.9694 4.8051 C19.9371 4.4097 19.8658 4.0165 19.673 3.6381 C19.3854 3.0736 18.9265 2.6147 18.362 2.3271 C17.9836 2.1343 17.5904 2.063 17.195 2.0307 C16.8205 2.0 16.3657 2.0 15.8386 2.0 L11.4142 2.0 L10.5855 1.1713 C10.298 0.8833 10.0446 0.6294 9.73907 0.4422 C9.47065 0.2777 9.17802 0.1565 8.87191 0.083 Z"
                    }
                }
            }

            Loader {
                width: Theme.s(9)
                height: Theme.s(9)
                anchors.centerIn: parent
                anchors.verticalCenterOffset: Theme.s(1)
                source: "qrc:/qt/qml/com/bramblecove/components/icons/up_right_arrow.qml"
                onLoaded: item.color = Qt.binding(() => Theme.colors.foreground)
            }

            HoverHandler {
                id: openFolderHover
            }
            TapHandler {
                onTapped: root.openFolderRequested()
            }

            ThemedToolTip {
                parent: openFolderBtn
                text: qsTr("Open save folder")
                visible: openFolderHover.hovered && root.visible
                delay: 600
                margins: 0
                x: (openFolderBtn.width - implicitWidth) / 2
                y: -implicitHeight - Theme.spacing.xs
            }
        }

        Item {
            id: trashBtn
            objectName: "previewFolderDeleteAll"
            property color _tint: trashHover.hovered ? Theme.colors.danger : Theme.colors.foreground
            Behavior on _tint {
                ColorAnimation {
                    duration: 100
                }
            }
            width: Theme.s(20)
            height: Theme.s(19)
            visible: root.captureCount > 0

            Loader {
                width: Theme.s(14)
                height: Theme.s(14)
                anchors.centerIn: parent
                source: "qrc:/qt/qml/com/bramblecove/components/icons/trash.qml"
                onLoaded: item.color = Qt.binding(() => trashBtn._tint)
            }

            HoverHandler {
                id: trashHover
            }
            TapHandler {
                onTapped: root.deleteAllRequested()
            }

            ThemedToolTip {
                parent: trashBtn
                text: qsTr("Delete all captures in the save folder")
                visible: trashHover.hovered && root.visible
                delay: 600
                margins: 0
                x: (trashBtn.width - implicitWidth) / 2
                y: -implicitHeight - Theme.spacing.xs
            }
        }
    }
}
