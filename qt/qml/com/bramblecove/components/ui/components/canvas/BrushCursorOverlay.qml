import QtQuick
import com.bramblecove.components

// The pointer of the pen and highlighter: the outline of the stroke the tool would draw, centred
// on the pointer at the current zoom (a circle for the pen, a rounded square for the
// highlighter, grown or shrunk to a nearby text line's height while the highlighter would snap
// to it). Each outline is a dark ring inside a light halo so that it reads on any image. It
// lives in viewport pixels, above everything in the viewport, and takes no input.
Item {
    id: root

    property real viewportMouseX: 0
    property real viewportMouseY: 0
    property real zoomLevel: 1.0
    property bool mouseInCanvas: false

    readonly property bool isPen: EditorSession.tools.selectedToolType === EditorTypes.ToolType.Pen
    readonly property bool isHighlighter: EditorSession.tools.selectedToolType === EditorTypes.ToolType.Highlight
    readonly property bool isActive: (isPen || isHighlighter) && !EditorSession.isPanning && mouseInCanvas && EditorSession.selection.hoveredId === ""
    property real brushSize: 0
    readonly property bool snappedToLine: isHighlighter && EditorSession.drawing.snapToLine && !EditorSession.drawing.altHeld && !EditorSession.drawing.shiftHeld
    readonly property real snapLineHeight: EditorSession.drawing.snapLineRect.height
    readonly property real snapScale: snappedToLine && snapLineHeight > 0 && brushSize > 0 ? snapLineHeight / brushSize : 1.0
    readonly property real displayWidth: brushSize * zoomLevel * snapScale
    readonly property real displayHeight: brushSize * zoomLevel * snapScale
    readonly property real effectiveWidth: Math.max(6, displayWidth)
    readonly property real effectiveHeight: Math.max(6, displayHeight)

    visible: isActive
    enabled: false
    z: 100000
    width: effectiveWidth
    height: effectiveHeight
    x: viewportMouseX - width / 2
    y: viewportMouseY - height / 2

    Behavior on width {
        NumberAnimation {
            duration: 120
            easing.type: Easing.OutCubic
        }
    }
    Behavior on height {
        NumberAnimation {
            duration: 120
            easing.type: Easing.OutCubic
        }
    }

    function updateBrushSize() {
        if (!isPen && !isHighlighter) {
            brushSize = 0;
            return;
        }
        const defaults = AnnotationToolManager.getDefaultProperties();
        const width = defaults ? Number(defaults.strokeWidth) : 0;
        brushSize = width > 0 ? width : 15;
    }

    Component.onCompleted: updateBrushSize()

    Connections {
        target: EditorSession.tools
        function onSelectedToolTypeChanged() {
            root.updateBrushSize();
        }
        function onLastUsedPropertiesChanged() {
            root.updateBrushSize();
        }
    }

    Rectangle {
        objectName: "penHalo"
        visible: root.isPen
        anchors.centerIn: parent
        width: parent.width + 2
        height: parent.height + 2
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: "white"
        opacity: 0.8
    }

    Rectangle {
        objectName: "penRing"
        visible: root.isPen
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: "black"
        opacity: 0.5
    }

    Rectangle {
        objectName: "highlighterHalo"
        visible: root.isHighlighter
        anchors.centerIn: parent
        width: parent.width + 2
        height: parent.height + 2
        radius: 0.15 * Math.min(width, height)
        color: "transparent"
        border.width: 1
        border.color: "white"
        opacity: 0.8
    }

    Rectangle {
        objectName: "highlighterRing"
        visible: root.isHighlighter
        anchors.fill: parent
        radius: 0.15 * Math.min(width, height)
        color: "transparent"
        border.width: 1
        border.color: "black"
        opacity: 0.5
    }

    Rectangle {
        objectName: "brushDotBacking"
        anchors.centerIn: parent
        visible: root.effectiveWidth > 12 || root.effectiveHeight > 12
        width: 5
        height: 5
        radius: 2.5
        color: "white"
        opacity: 0.8
    }

    Rectangle {
        objectName: "brushDot"
        anchors.centerIn: parent
        visible: root.effectiveWidth > 12 || root.effectiveHeight > 12
        width: 3
        height: 3
        radius: 1.5
        color: "black"
        opacity: 0.5
    }
}
