import QtQuick
import com.bramblecove.components
import QtQuick as QQ

// The floating assembly at the bottom centre of the editor: the colour selector, the tool bar,
// the tool options panel (or, for the Timeline tool, the frame timeline) and the tab that
// counts the selection. Its bottom edge stays put and it grows upward: a panel slides out from
// under the tool bar while the bar rises by the panel's height, and the colour selector rises
// from behind the bar whenever the current options have a colour. One shadow for all of it.
Item {
    id: root

    readonly property real toolbarHeight: toolbar.implicitHeight
    // The colour selector rises above the tool bar for tools with a colour: the canvas centres
    // above both, so that the bar does not cover the artboard's bottom edge and its handles.
    readonly property real colorSelectorHeight: colorSelector.implicitHeight
    readonly property bool colorInputFocused: colorSelector.colorInputFocused === true
    property bool isColorSelectorVisible: {
        const model = AnnotationToolManager.propertiesModel;
        if (!model || model.count === 0)
            return false;
        for (let i = 0; i < model.count; ++i) {
            const type = model.get(i).type;
            if (type === PropertyTypes.colorType)
                return true;
            if (type === PropertyTypes.backgroundFillType && _fillIsSolid())
                return true;
        }
        return false;
    }
    readonly property bool isTimelineActive: {
        const doc = EditorSession.currentDocument;
        return EditorSession.tools.selectedToolType === EditorTypes.ToolType.Timeline && !!doc && !!doc.captureModel && doc.captureModel.hasMultipleFrames === true;
    }
    readonly property bool anyPanelVisible: optionsPanel.shouldShow || frameTimeline.shouldShow
    // The tool bar's lift, which the colour selector follows.
    readonly property real _panelOffset: optionsPanel.shouldShow ? -optionsPanel.height : frameTimeline.shouldShow ? -frameTimeline.height : 0
    // Re-read whenever the document's fill changes.
    property int _fillRevision: 0

    implicitHeight: Theme.s(500)
    implicitWidth: Math.max(toolbar.width, optionsPanel.width)
    clip: false
    layer.enabled: visible && opacity > 0
    layer.effect: Theme.colors.shadowStrong

    Behavior on implicitHeight {
        NumberAnimation {
            duration: 200
            easing.type: Easing.OutCubic
        }
    }

    function _fillIsSolid() {
        _fillRevision;
        const doc = EditorSession.currentDocument;
        return !!doc && !!doc.backgroundFill && doc.backgroundFill.type === 0;
    }

    function updateColorSelectorFromModel() {
        const model = AnnotationToolManager.propertiesModel;
        if (!model)
            return;
        for (let i = 0; i < model.count; ++i) {
            const row = model.get(i);
            if (row.type === PropertyTypes.colorType && row.colorValue) {
                colorSelector.selectedColor = row.colorValue;
                return;
            }
            if (row.type === PropertyTypes.backgroundFillType && _fillIsSolid()) {
                colorSelector.selectedColor = EditorSession.currentDocument.backgroundFill.solidColor;
                return;
            }
        }
    }

    onIsColorSelectorVisibleChanged: {
        if (isColorSelectorVisible)
            updateColorSelectorFromModel();
        else
            colorSelector.popupOpen = false;
    }

    Connections {
        target: AnnotationToolManager.propertiesModel
        function onCountChanged() {
            if (root.isColorSelectorVisible)
                root.updateColorSelectorFromModel();
        }
    }

    Connections {
        target: EditorEvents
        function onColorPropertyValueChanged(propertyName, newColor) {
            if (root.isColorSelectorVisible)
                colorSelector.selectedColor = newColor;
        }
        function onEyedropperColorPicked(newColor) {
            if (root.isColorSelectorVisible)
                colorSelector.editColor(newColor, true);
        }
    }

    Connections {
        target: EditorSession.currentDocument
        ignoreUnknownSignals: true
        function onBackgroundFillChanged() {
            root._fillRevision++;
            if (root.isColorSelectorVisible)
                root.updateColorSelectorFromModel();
        }
    }

    Item {
        id: panelClipContainer
        objectName: "panelClipContainer"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 1
        width: parent.width
        height: root.isTimelineActive ? frameTimeline.height : optionsPanel.height
        clip: true
        z: optionsPanel.isFullyVisible || frameTimeline.isFullyVisible ? 2 : 0

        ToolOptionsPanel {
            id: optionsPanel
            objectName: "optionsPanel"

            property bool shouldShow: AnnotationToolManager.propertiesModel.count > 0 && !root.isTimelineActive
            property bool isFullyVisible: false

            anchors.bottom: parent.bottom
            x: parent.width / 2 - width / 2
            minimumWidth: selectionIndicator.width + 4 * Theme.radius.sm
            opacity: 1
            transform: Translate {
                y: optionsPanel.shouldShow ? 0 : -optionsPanel.height
                Behavior on y {
                    NumberAnimation {
                        id: optionsSlide
                        duration: 200
                        easing.type: Easing.OutCubic
                        onRunningChanged: if (!running && optionsPanel.shouldShow)
                            optionsPanel.isFullyVisible = true
                    }
                }
            }
            onShouldShowChanged: isFullyVisible = false
        }

        Timeline {
            id: frameTimeline
            objectName: "frameTimeline"

            property bool shouldShow: root.isTimelineActive
            property bool isFullyVisible: false

            anchors.bottom: parent.bottom
            x: parent.width / 2 - width / 2
            timelineWidth: toolbar.width - 2 * Theme.spacing.huge
            opacity: 1
            transform: Translate {
                y: frameTimeline.shouldShow ? 0 : -frameTimeline.height
                Behavior on y {
                    NumberAnimation {
                        duration: 200
                        easing.type: Easing.OutCubic
                        onRunningChanged: if (!running && frameTimeline.shouldShow)
                            frameTimeline.isFullyVisible = true
                    }
                }
            }
            onShouldShowChanged: isFullyVisible = false
        }
    }

    Rectangle {
        id: selectionIndicator
        objectName: "selectionIndicator"

        readonly property bool shouldShow: EditorSession.selection.selectedIds.length > 0 && optionsPanel.shouldShow
        readonly property var typeInfo: EditorSession.selection.selectedIds.length > 0 ? AnnotationToolManager.getSelectedTypesInfo() : null

        y: panelClipContainer.y + panelClipContainer.height - 1
        anchors.horizontalCenter: parent.horizontalCenter
        width: tabRow.implicitWidth + 2 * Theme.spacing.sm
        height: tabRow.implicitHeight + 2 * Theme.spacing.xxs
        z: -1
        topLeftRadius: 0
        topRightRadius: 0
        bottomLeftRadius: Theme.radius.xxs
        bottomRightRadius: Theme.radius.xxs
        color: Theme.colors.accent
        clip: true
        opacity: shouldShow ? 1 : 0
        transform: Translate {
            y: selectionIndicator.shouldShow ? 0 : -selectionIndicator.height
            Behavior on y {
                NumberAnimation {
                    duration: 150
                    easing.type: Easing.OutCubic
                }
            }
        }

        Behavior on opacity {
            NumberAnimation {
                duration: 150
                easing.type: Easing.OutCubic
            }
        }

        Row {
            id: tabRow
            anchors.centerIn: parent
            spacing: Theme.spacing.xs

            ThemedIconLoader {
                objectName: "selectionTypeIcon"
                anchors.verticalCenter: parent.verticalCenter
                visible: !!selectionIndicator.typeInfo && !selectionIndicator.typeInfo.isMixed && !!selectionIndicator.typeInfo.icon
                source: selectionIndicator.typeInfo && selectionIndicator.typeInfo.icon ? selectionIndicator.typeInfo.icon : ""
                iconColor: Theme.colors.foreground
                iconHeight: Theme.s(9)
            }

            Rectangle {
                objectName: "multiPill"
                anchors.verticalCenter: parent.verticalCenter
                visible: !!selectionIndicator.typeInfo && selectionIndicator.typeInfo.isMixed === true
                width: multiText.implicitWidth + Theme.s(2)
                height: multiText.implicitHeight
                radius: Theme.radius.xxs
                color: Theme.colors.foreground

                Text {
                    id: multiText
                    anchors.centerIn: parent
                    text: "MULTI"
                    textFormat: QQ.Text.PlainText
                    font: Theme.typography.labelTiny
                    color: Theme.colors.accent
                }
            }

            Text {
                objectName: "selectionCount"
                anchors.verticalCenter: parent.verticalCenter
                text: EditorSession.selection.selectedIds.length + " Selected"
                textFormat: QQ.Text.PlainText
                font: Theme.typography.labelSmallCondensed
                color: Theme.colors.foreground
            }
        }
    }

    Item {
        id: colorSelectorClipContainer
        objectName: "colorSelectorClipContainer"
        anchors.bottom: toolbar.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.max(root.width, Theme.s(240))
        height: root.height
        clip: true
        z: -1

        ToolColorSelector {
            id: colorSelector
            objectName: "colorSelector"
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            transform: Translate {
                y: root.isColorSelectorVisible ? root._panelOffset : root._panelOffset + Theme.s(120)
                Behavior on y {
                    NumberAnimation {
                        duration: 200
                        easing.type: Easing.OutCubic
                    }
                }
            }
        }
    }

    ToolBar {
        id: toolbar
        objectName: "toolbar"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 0
        anchors.horizontalCenter: parent.horizontalCenter
        transform: Translate {
            y: root._panelOffset
            Behavior on y {
                NumberAnimation {
                    duration: 200
                    easing.type: Easing.OutCubic
                }
            }
        }
    }
}
