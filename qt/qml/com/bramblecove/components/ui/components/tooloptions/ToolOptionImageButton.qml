import QtQuick
import QtQuick.Dialogs
import com.bramblecove.components

// The image source of the artboard's background: a square preview that opens a popover with
// the blurred capture and an imported picture. It never writes the document; its parent turns
// the three signals into edits of the background fill, and binds `imageMode` and
// `imageAssetId` back from it.
Item {
    id: root

    property int imageMode: 0
    property string imageAssetId: ""
    property bool popoverOpen: false

    signal imageModeEdited(int newMode)
    signal imageImported(string assetId)
    signal imageRemoved

    readonly property var _doc: EditorSession.currentDocument
    readonly property string _blurUrl: _doc && _doc.captureModel ? _doc.captureModel.blurImageProviderUrl : ""
    readonly property string _assetUrl: imageAssetId !== "" ? "image://media/" + imageAssetId : ""
    readonly property bool _hasCustomImage: imageAssetId !== ""
    readonly property string _previewUrl: imageMode === 1 && _hasCustomImage ? _assetUrl : _blurUrl
    readonly property var _nameFilters: {
        const manager = _doc ? _doc.assetManager : null;
        return manager ? manager.fileDialogFilters().split(";;") : [qsTr("Image files (*.png *.jpg *.jpeg *.webp)")];
    }

    implicitHeight: Theme.s(22)
    implicitWidth: implicitHeight

    // The import asked for whose picture is still being read.
    property string _pendingAssetId: ""
    readonly property var _assets: _doc ? _doc.assetManager : null

    on_AssetsChanged: _pendingAssetId = ""

    // Imports the picture at `url` into the document's assets and reports it once it is in; a
    // failed import (the asset manager logs why) reports nothing and leaves the fill as it was.
    function _importFile(url) {
        if (!_assets || !url || String(url) === "")
            return;
        _pendingAssetId = _assets.importAsset(url);
    }

    Connections {
        target: root._assets
        function onImportCompleted(assetId) {
            if (assetId === "" || assetId !== root._pendingAssetId)
                return;
            root._pendingAssetId = "";
            root.imageImported(assetId);
            root.imageModeEdited(1);
        }
        function onImportError(assetId, error) {
            if (assetId !== "" && assetId === root._pendingAssetId)
                root._pendingAssetId = "";
        }
    }

    function _removeImage() {
        imageRemoved();
        imageModeEdited(0);
    }

    Rectangle {
        objectName: "face"
        anchors.fill: parent
        radius: Theme.radius.xxs
        clip: true
        color: faceHover.hovered || root.popoverOpen ? Theme.colors.surfaceHover : Theme.colors.surface

        Behavior on color {
            ColorAnimation {
                duration: 100
            }
        }

        Image {
            objectName: "preview"
            anchors.fill: parent
            anchors.margins: 2
            source: root._previewUrl
            visible: root._previewUrl !== ""
            fillMode: Image.PreserveAspectFit
            smooth: true
        }

        Text {
            anchors.centerIn: parent
            text: "?"
            visible: root._previewUrl === ""
            font: Theme.typography.labelSmallCondensed
            color: Theme.colors.foregroundMuted
        }
    }

    HoverHandler {
        id: faceHover
        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        onTapped: root.popoverOpen = !root.popoverOpen
    }

    Connections {
        target: EditorEvents
        function onDismissPopupsRequested() {
            root.popoverOpen = false;
        }
    }

    ToolPopover {
        id: popover
        objectName: "imagePopover"
        anchorItem: root
        // Escape closes the popover only while the keyboard focus is inside it.
        focus: true
        visible: root.popoverOpen
        onClosed: root.popoverOpen = false

        Column {
            spacing: Theme.spacing.xxs

            Row {
                spacing: Theme.spacing.xs

                Rectangle {
                    id: blurTile
                    objectName: "blurTile"
                    readonly property real borderWidth: root.imageMode === 0 ? 2 : 1
                    width: Theme.s(48)
                    height: Theme.s(48)
                    radius: Theme.radius.xs
                    color: "transparent"
                    border.width: borderWidth
                    border.color: root.imageMode === 0 ? Theme.colors.accent : Theme.colors.border

                    Image {
                        anchors.fill: parent
                        anchors.margins: blurTile.borderWidth
                        source: root._blurUrl
                        fillMode: Image.PreserveAspectCrop
                        smooth: true
                    }

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.imageModeEdited(0)
                    }
                }

                Rectangle {
                    id: imageTile
                    objectName: "imageTile"
                    readonly property real borderWidth: root.imageMode === 1 ? 2 : 1
                    width: Theme.s(48)
                    height: Theme.s(48)
                    radius: Theme.radius.xs
                    color: Theme.colors.surface
                    clip: true
                    border.width: borderWidth
                    border.color: root.imageMode === 1 ? Theme.colors.accent : Theme.colors.border

                    Image {
                        anchors.fill: parent
                        anchors.margins: imageTile.borderWidth
                        visible: root._hasCustomImage
                        source: root._hasCustomImage ? root._assetUrl : ""
                        fillMode: Image.PreserveAspectCrop
                        smooth: true
                    }

                    Loader {
                        id: plusIcon
                        anchors.centerIn: parent
                        width: Theme.s(14)
                        height: Theme.s(14)
                        visible: !root._hasCustomImage
                        source: "qrc:/qt/qml/com/bramblecove/components/icons/plus.qml"
                    }

                    Binding {
                        target: plusIcon.item
                        when: plusIcon.item !== null
                        property: "color"
                        value: Theme.colors.foregroundMuted
                    }

                    HoverHandler {
                        id: tileHover
                    }

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: {
                            if (root._hasCustomImage)
                                root.imageModeEdited(1);
                            else
                                fileDialog.open();
                        }
                    }

                    RemoveBadge {
                        objectName: "removeBadge"
                        z: 10
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.topMargin: Theme.spacing.xxs
                        anchors.rightMargin: Theme.spacing.xxs
                        badgeSize: Theme.s(16)
                        visible: root._hasCustomImage && tileHover.hovered
                        onClicked: root._removeImage()
                    }
                }
            }

            Row {
                spacing: Theme.spacing.xs

                Text {
                    width: Theme.s(48)
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("Blur")
                    font: Theme.typography.labelSmallCondensed
                    color: Theme.colors.foreground
                }

                Text {
                    width: Theme.s(48)
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("Image")
                    font: Theme.typography.labelSmallCondensed
                    color: Theme.colors.foreground
                }
            }
        }
    }

    FileDialog {
        id: fileDialog
        title: qsTr("Select Background Image")
        fileMode: FileDialog.OpenFile
        nameFilters: root._nameFilters
        onAccepted: root._importFile(selectedFile)
    }
}
