import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// The floating bar of tools at the bottom of the editor: tool buttons (three of them gather a
// group of tools behind a dropdown), the animated pen and highlighter tiles, media import, text
// recognition of the artboard, and an accent dot that springs under the selected button. It
// holds no tool state: it reads EditorSession.tools.selectedToolType and asks for every change
// on EditorEvents.
Item {
    id: toolBar

    property color currentToolColor: "white"
    property Item selectedButton: null
    property bool initialPositioning: true
    property bool _ocrAvailable: false

    readonly property string _assets: "qrc:/qt/qml/com/bramblecove/components/assets/"
    readonly property var pointerTools: [_entry(EditorTypes.ToolType.Select, "Select", _assets + "cursor_select.png"),
        {
            type: EditorTypes.ToolType.Pan,
            text: "Pan",
            icon: _assets + "hand_open.png",
            shortcut: ""
        }
    ]
    readonly property var shapeTools: [_entry(EditorTypes.ToolType.Arrow, "Arrow", AnnotationToolManager.getToolIcon(EditorTypes.arrowType)), _entry(EditorTypes.ToolType.Line, "Line", AnnotationToolManager.getToolIcon(EditorTypes.lineType)), _entry(EditorTypes.ToolType.Rectangle, "Rectangle", AnnotationToolManager.getToolIcon(EditorTypes.rectangleType)), _entry(EditorTypes.ToolType.Ellipse, "Ellipse", AnnotationToolManager.getToolIcon(EditorTypes.ellipseType))]
    readonly property var textTools: [_entry(EditorTypes.ToolType.Text, "Text", AnnotationToolManager.getToolIcon(EditorTypes.textType)), _entry(EditorTypes.ToolType.StickyNote, "Sticky Note", AnnotationToolManager.getToolIcon(EditorTypes.stickyNoteType))]
    readonly property bool _hasMultipleFrames: {
        const doc = EditorSession.currentDocument;
        return !!doc && !!doc.captureModel && doc.captureModel.hasMultipleFrames === true;
    }

    implicitWidth: Math.max(contentRow.implicitWidth + 2 * Theme.spacing.xl, Theme.s(600))
    implicitHeight: Theme.s(56)

    function _entry(type, text, icon) {
        const key = EditorSession.toolShortcuts[type];
        return {
            type: type,
            text: text,
            icon: icon,
            shortcut: key ? key : ""
        };
    }

    function _popupModel(entries) {
        return entries.map(entry => ({
                    text: entry.text,
                    icon: entry.icon,
                    shortcut: entry.shortcut
                }));
    }

    function _tooltip(type, name) {
        return EditorSession.toolTooltip(type, name);
    }

    function _isToolOf(entries, type) {
        return entries.some(entry => entry.type === type);
    }

    function _requestTool(type) {
        if (type === EditorTypes.ToolType.Select)
            EditorEvents.selectModeRequested();
        else
            EditorEvents.toolRequested(type);
    }

    function _chooseFromGroup(entries, index) {
        if (index < 0 || index >= entries.length)
            return;
        _requestTool(entries[index].type);
    }

    function _followGroupFace(button, entries, type) {
        for (let i = 0; i < entries.length; ++i) {
            if (entries[i].type === type) {
                button.selectedPopupIndex = i;
                return;
            }
        }
    }

    function updateToolColorFromModel() {
        const model = AnnotationToolManager.propertiesModel;
        if (!model)
            return;
        for (let i = 0; i < model.count; ++i) {
            const row = model.get(i);
            if (row.type === PropertyTypes.colorType && row.colorValue) {
                currentToolColor = row.colorValue;
                return;
            }
        }
    }

    function findSelectedButton() {
        const items = contentRow.children;
        for (let i = 0; i < items.length; ++i) {
            const item = items[i];
            if (item.isSelected !== undefined && item.isSelected === true)
                return item;
        }
        return null;
    }

    function _updateSelectedButton() {
        selectedButton = findSelectedButton();
    }

    // The pen and highlighter tiles: the tool's sprite strip plays forward and takes the tool
    // colour on its tip while the tool is current; the animation is their selected state.
    component ToolTile: Item {
        id: tile

        required property int toolType
        required property string sprite
        required property string iconName
        property string tooltip: ""
        readonly property bool isActive: EditorSession.tools.selectedToolType === toolType

        Layout.fillHeight: true
        Layout.preferredWidth: height

        AnimatedToolIcon {
            objectName: tile.iconName
            anchors.fill: parent
            source: toolBar._assets + tile.sprite + "_10f_60fps.png"
            maskSource: toolBar._assets + tile.sprite + "_mask_10f_60fps.png"
            playing: tile.isActive
            tintColor: tile.isActive ? toolBar.currentToolColor : "transparent"
            activeScale: 1.2
        }

        MouseArea {
            id: tileMouseArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: EditorEvents.toolRequested(tile.toolType)
        }

        ThemedToolTip {
            parent: tile
            text: tile.tooltip
            visible: tileMouseArea.containsMouse
            delay: 1000
            y: -(implicitHeight + Theme.spacing.sm)
        }
    }

    Component.onCompleted: {
        _ocrAvailable = OcrService.isAvailable();
        Qt.callLater(() => {
            if (!toolBar) // destroyed meanwhile, with its window
                return;
            toolBar._updateSelectedButton();
            toolBar.initialPositioning = false;
        });
    }

    Connections {
        target: EditorSession.tools
        function onSelectedToolTypeChanged() {
            const type = EditorSession.tools.selectedToolType;
            toolBar._followGroupFace(pointerButton, toolBar.pointerTools, type);
            toolBar._followGroupFace(shapesButton, toolBar.shapeTools, type);
            toolBar._followGroupFace(textToolsButton, toolBar.textTools, type);
            Qt.callLater(toolBar._updateSelectedButton);
        }
    }

    Connections {
        target: AnnotationToolManager.propertiesModel
        function onCountChanged() {
            toolBar.updateToolColorFromModel();
        }
    }

    Connections {
        target: EditorEvents
        function onColorPropertyValueChanged(propertyName, newColor) {
            toolBar.currentToolColor = newColor;
        }
        function onColorSelectorColorChanged(newColor) {
            toolBar.currentToolColor = newColor;
        }
    }

    // Clicks on empty parts of the bar stop here instead of reaching the canvas.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: false
    }

    Rectangle {
        id: bgBorder
        anchors.fill: parent
        radius: Theme.radius.sm
        gradient: Gradient {
            GradientStop {
                position: 0.3
                color: Theme.colors.menuBarBGBorder
            }
            GradientStop {
                position: 1.0
                color: Theme.colors.menuBarBGBorderSubtle
            }
        }
    }

    Rectangle {
        id: container
        anchors.fill: parent
        anchors.margins: 1
        radius: Theme.radius.sm
        clip: false
        gradient: Gradient {
            GradientStop {
                position: 0.0
                color: Theme.colors.menuBarBGSubtle
            }
            GradientStop {
                position: 1.0
                color: Theme.colors.menuBarBG
            }
        }

        RowLayout {
            id: contentRow
            objectName: "contentRow"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            spacing: Theme.spacing.xl

            ToolBarButton {
                id: pointerButton
                objectName: "pointerButton"
                Layout.alignment: Qt.AlignVCenter
                popupModel: toolBar._popupModel(toolBar.pointerTools)
                isSelected: toolBar._isToolOf(toolBar.pointerTools, EditorSession.tools.selectedToolType)
                tooltip: {
                    const entry = toolBar.pointerTools[selectedPopupIndex] || toolBar.pointerTools[0];
                    return toolBar._tooltip(entry.type, entry.text);
                }
                onClicked: {
                    const entry = toolBar.pointerTools[selectedPopupIndex] || toolBar.pointerTools[0];
                    toolBar._requestTool(entry.type);
                }
                onPopupItemClicked: index => toolBar._chooseFromGroup(toolBar.pointerTools, index)
            }

            VerticalDivider {
                Layout.fillHeight: true
                Layout.topMargin: Theme.spacing.md
                Layout.bottomMargin: Theme.spacing.md
            }

            ToolTile {
                id: penButton
                objectName: "penButton"
                toolType: EditorTypes.ToolType.Pen
                sprite: "pen"
                iconName: "penIcon"
                tooltip: toolBar._tooltip(EditorTypes.ToolType.Pen, "Pen")
                Layout.leftMargin: -Theme.spacing.sm
                Layout.rightMargin: -Theme.spacing.lg
            }

            ToolTile {
                id: highlighterButton
                objectName: "highlighterButton"
                toolType: EditorTypes.ToolType.Highlight
                sprite: "highlighter"
                iconName: "highlighterIcon"
                tooltip: toolBar._tooltip(EditorTypes.ToolType.Highlight, "Highlighter")
                Layout.leftMargin: -Theme.spacing.lg
                Layout.rightMargin: -Theme.spacing.sm
            }

            VerticalDivider {
                Layout.fillHeight: true
                Layout.topMargin: Theme.spacing.md
                Layout.bottomMargin: Theme.spacing.md
            }

            ToolBarButton {
                id: shapesButton
                objectName: "shapesButton"
                Layout.alignment: Qt.AlignVCenter
                popupModel: toolBar._popupModel(toolBar.shapeTools)
                isSelected: toolBar._isToolOf(toolBar.shapeTools, EditorSession.tools.selectedToolType)
                tooltip: {
                    const entry = toolBar.shapeTools[selectedPopupIndex] || toolBar.shapeTools[0];
                    return toolBar._tooltip(entry.type, entry.text);
                }
                onClicked: EditorEvents.toolRequested(EditorTypes.ToolType.Arrow)
                onPopupItemClicked: index => toolBar._chooseFromGroup(toolBar.shapeTools, index)
            }

            ToolBarButton {
                id: textToolsButton
                objectName: "textToolsButton"
                Layout.alignment: Qt.AlignVCenter
                popupModel: toolBar._popupModel(toolBar.textTools)
                isSelected: toolBar._isToolOf(toolBar.textTools, EditorSession.tools.selectedToolType)
                tooltip: {
                    const entry = toolBar.textTools[selectedPopupIndex] || toolBar.textTools[0];
                    return toolBar._tooltip(entry.type, entry.text);
                }
                onClicked: EditorEvents.toolRequested(EditorTypes.ToolType.Text)
                onPopupItemClicked: index => toolBar._chooseFromGroup(toolBar.textTools, index)
            }

            ToolBarButton {
                objectName: "spotlightButton"
                Layout.alignment: Qt.AlignVCenter
                iconSource: AnnotationToolManager.getToolIcon(EditorTypes.spotlightType)
                isSelected: EditorSession.tools.selectedToolType === EditorTypes.ToolType.Spotlight
                tooltip: toolBar._tooltip(EditorTypes.ToolType.Spotlight, "Spotlight")
                onClicked: EditorEvents.toolRequested(EditorTypes.ToolType.Spotlight)
            }

            ToolBarButton {
                objectName: "redactButton"
                Layout.alignment: Qt.AlignVCenter
                iconSource: AnnotationToolManager.getToolIcon(EditorTypes.redactType)
                isSelected: EditorSession.tools.selectedToolType === EditorTypes.ToolType.Redact
                tooltip: toolBar._tooltip(EditorTypes.ToolType.Redact, "Redact")
                onClicked: EditorEvents.toolRequested(EditorTypes.ToolType.Redact)
            }

            ToolBarButton {
                objectName: "mediaButton"
                Layout.alignment: Qt.AlignVCenter
                iconSource: "qrc:/qt/qml/com/bramblecove/components/icons/media.qml"
                isSelected: false
                tooltip: "Media"
                onClicked: EditorEvents.mediaImportRequested()
            }

            ToolBarButton {
                objectName: "counterButton"
                Layout.alignment: Qt.AlignVCenter
                iconSource: AnnotationToolManager.getToolIcon(EditorTypes.counterType)
                isSelected: EditorSession.tools.selectedToolType === EditorTypes.ToolType.Counter
                tooltip: toolBar._tooltip(EditorTypes.ToolType.Counter, "Counter")
                onClicked: EditorEvents.toolRequested(EditorTypes.ToolType.Counter)
            }

            VerticalDivider {
                Layout.fillHeight: true
                Layout.topMargin: Theme.spacing.md
                Layout.bottomMargin: Theme.spacing.md
            }

            ToolBarButton {
                objectName: "artboardButton"
                Layout.alignment: Qt.AlignVCenter
                iconSource: "qrc:/qt/qml/com/bramblecove/components/icons/crop.qml"
                isSelected: EditorSession.tools.selectedToolType === EditorTypes.ToolType.Artboard
                tooltip: toolBar._tooltip(EditorTypes.ToolType.Artboard, "Artboard")
                onClicked: EditorEvents.toolRequested(EditorTypes.ToolType.Artboard)
            }

            ToolBarButton {
                id: ocrButton
                objectName: "ocrButton"
                Layout.alignment: Qt.AlignVCenter
                visible: toolBar._ocrAvailable
                iconText: "OCR"
                isSelected: false
                tooltip: "OCR Artboard — copy text to clipboard"
                onClicked: EditorEvents.ocrArtboardRequested()
            }

            ToolBarButton {
                objectName: "timelineButton"
                Layout.alignment: Qt.AlignVCenter
                visible: toolBar._hasMultipleFrames
                iconSource: "qrc:/qt/qml/com/bramblecove/components/icons/scrub.qml"
                isSelected: EditorSession.tools.selectedToolType === EditorTypes.ToolType.Timeline
                tooltip: toolBar._tooltip(EditorTypes.ToolType.Timeline, "Timeline")
                onClicked: EditorEvents.toolRequested(EditorTypes.ToolType.Timeline)
            }
        }

        Rectangle {
            id: selectionIndicator
            objectName: "selectionIndicator"
            readonly property real targetX: toolBar.selectedButton ? contentRow.x + toolBar.selectedButton.x + toolBar.selectedButton.width / 2 - width / 2 : 0
            // Where the dot rests while no button is selected: it fades out in place.
            property real _heldX: 0
            onTargetXChanged: if (toolBar.selectedButton)
                _heldX = targetX
            width: Theme.s(4)
            height: Theme.s(4)
            radius: width / 2
            color: Theme.colors.accent
            y: parent.height - Theme.s(6) - height
            x: toolBar.selectedButton ? targetX : _heldX
            opacity: toolBar.selectedButton ? 1 : 0
            visible: opacity > 0

            Behavior on x {
                enabled: !toolBar.initialPositioning
                SpringAnimation {
                    spring: 2
                    damping: 0.2
                    mass: 0.25
                    epsilon: 0.25
                }
            }
            Behavior on opacity {
                NumberAnimation {
                    duration: 150
                }
            }
        }
    }
}
