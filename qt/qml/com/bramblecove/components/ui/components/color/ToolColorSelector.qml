import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// The editor's persistent colour selector: the colour-controls and eyedropper buttons above
// the half-arc wheel, and the colour popup beside them. It holds one colour; assigning
// selectedColor only shows it, while every user edit goes through editColor and is announced on
// the event bus.
Item {
    id: root

    property color selectedColor: "#FF0000"
    property point wheelIndicatorPosition: Qt.point(-1, -1)
    property bool wheelIsDragging: false
    property point lastComputedPosition: Qt.point(-1, -1)
    readonly property point indicatorPosition: {
        if (wheelIsDragging && wheelIndicatorPosition.x >= 0)
            return wheelIndicatorPosition;
        if (colorWheel.activeQuarter === 0)
            return lastComputedPosition;
        const p = colorWheel.getPositionForColor(selectedColor);
        return p ? Qt.point(p.x, p.y) : Qt.point(-1, -1);
    }
    property bool popupOpen: false
    readonly property bool colorInputFocused: popup.colorInputFocused

    signal dropperModeSelected

    implicitWidth: Theme.s(240)
    implicitHeight: mainLayout.implicitHeight
    clip: false

    function _endDragSession() {
        const stack = EditorSession.currentDocument ? EditorSession.currentDocument.commandStack : null;
        if (stack)
            stack.endDragSession();
    }

    function editColor(newColor, discrete) {
        const isDiscrete = discrete === true;
        if (isDiscrete)
            _endDragSession();
        selectedColor = newColor;
        EditorEvents.colorSelectorColorChanged(newColor);
        if (isDiscrete)
            _endDragSession();
    }

    function _requestHistory(color) {
        EditorEvents.addToColorHistoryRequested(ColorUtil.toHex(color, true, true));
    }

    function _recordSource(source) {
        const segmentation = {};
        segmentation[AnalyticsEvents.keySource] = source;
        AnalyticsService.recordEvent(AnalyticsEvents.colorSourceUsed, segmentation);
    }

    onIndicatorPositionChanged: {
        if (!(wheelIsDragging && wheelIndicatorPosition.x >= 0) && colorWheel.activeQuarter !== 0)
            lastComputedPosition = indicatorPosition;
    }

    onSelectedColorChanged: {
        if (!wheelIsDragging)
            wheelIndicatorPosition = Qt.point(-1, -1);
    }

    ColumnLayout {
        id: mainLayout
        objectName: "mainLayout"
        width: root.width
        spacing: 0

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: Theme.spacing.xs
            spacing: Theme.spacing.xs

            ToolColorSelectorButton {
                id: controlsButton
                objectName: "controlsButton"
                tooltip: qsTr("Color Controls")
                iconComponent: Qt.createComponent("qrc:/qt/qml/com/bramblecove/components/icons/color_config.qml")
                active: root.popupOpen
                onClicked: root.popupOpen = !root.popupOpen
            }

            ToolColorSelectorButton {
                id: dropperButton
                objectName: "dropperButton"
                tooltip: qsTr("Eyedropper (I)")
                iconComponent: Qt.createComponent("qrc:/qt/qml/com/bramblecove/components/icons/eyedropper.qml")
                active: EditorSession.eyedropperActive
                onClicked: {
                    EditorSession.eyedropperActive = !EditorSession.eyedropperActive;
                    root.dropperModeSelected();
                }
            }
        }

        Item {
            id: wheelContainer
            objectName: "wheelContainer"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.s(90)

            ToolColorSelectorWheel {
                id: colorWheel
                objectName: "colorWheel"
                width: Theme.s(180)
                height: Theme.s(90)
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                selectedColor: root.selectedColor
                indicatorPosition: root.indicatorPosition

                onWheelPressed: {
                    root.wheelIsDragging = true;
                    root._endDragSession();
                    if (root.popupOpen)
                        popup.clearInputFocus();
                }
                onColorSelectedAtPosition: (color, position) => {
                    if (position.x >= 0)
                        root.wheelIndicatorPosition = position;
                    root.editColor(Qt.rgba(color.r, color.g, color.b, root.selectedColor.a));
                }
                onIsDraggingChanged: {
                    root.wheelIsDragging = isDragging;
                    if (isDragging)
                        return;
                    root._requestHistory(root.selectedColor);
                    root._recordSource(AnalyticsEvents.valSourceWheel);
                }
            }

            ToolColorSelectorArcs {
                id: colorArcs
                objectName: "colorArcs"
                anchors.fill: parent
                selector: root
            }
        }
    }

    // In the window's overlay, opening above the controls button.
    ToolColorSelectorPopup {
        id: popup
        objectName: "colorPopup"
        anchorItem: controlsButton
        visible: root.popupOpen
        selectedColor: root.selectedColor
        showHslSliders: false
        onColorChanged: newColor => root.editColor(newColor)
        onColorCommitted: newColor => {
            root._endDragSession();
            root._requestHistory(newColor);
        }
        onClosed: root.popupOpen = false
    }

    Connections {
        target: EditorEvents
        function onBackgroundClicked() {
            root.popupOpen = false;
        }
    }
}
