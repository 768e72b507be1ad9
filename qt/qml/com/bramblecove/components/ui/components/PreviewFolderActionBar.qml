import QtQuick
import com.bramblecove.components

// The bar of icon buttons over the hovered card of the preview folder. It records a tap's
// analytics event and emits one request per button; the folder carries the requests out.
// Hover comes from the global cursor, mapped through the card's rotation.
Rectangle {
    id: bar

    property string captureError: ""
    property bool previewAvailable: true
    property point globalCursor: Qt.point(0, 0)
    property bool hasGlobalCursor: false
    property real windowOriginX: 0
    property real windowOriginY: 0
    property Item mapRoot: null
    readonly property color _bgTint: Theme.colors.background
    readonly property color _fgTint: Theme.colors.foreground

    signal editRequested
    signal copyRequested
    signal saveRequested
    signal shareRequested(point pos)
    signal deleteRequested
    signal revealRequested

    readonly property var _entries: (captureError === "" && previewAvailable) ? [
        {
            kind: "edit",
            tip: qsTr("Edit")
        },
        {
            kind: "copy",
            tip: qsTr("Copy")
        },
        {
            kind: "save",
            tip: qsTr("Save As…")
        },
        {
            kind: "share",
            tip: qsTr("Share")
        },
        {
            kind: "trash",
            tip: qsTr("Delete")
        }
    ] : [captureError !== "" ? {
            kind: "info",
            tip: captureError
        } : {
            kind: "edit",
            tip: qsTr("Edit")
        },
        {
            kind: "panel_folder",
            tip: qsTr("Show in folder")
        },
        {
            kind: "trash",
            tip: qsTr("Delete")
        }
    ]

    implicitHeight: Theme.s(34)
    implicitWidth: buttonRow.width + Theme.s(14) * 2
    width: implicitWidth
    height: implicitHeight
    color: Qt.rgba(_bgTint.r, _bgTint.g, _bgTint.b, 0.78)
    radius: Theme.radius.md
    border.width: 1
    border.color: Qt.rgba(_fgTint.r, _fgTint.g, _fgTint.b, 0.10)

    function _record(name, extra) {
        const segmentation = extra || {};
        segmentation[AnalyticsEvents.keySource] = AnalyticsEvents.valSourcePreviewFolder;
        AnalyticsService.recordEvent(name, segmentation);
    }

    function _tap(kind, button) {
        switch (kind) {
        case "info":
            button.showReason = true;
            break;
        case "panel_folder":
            revealRequested();
            break;
        case "edit":
            {
                const extra = {};
                extra[AnalyticsEvents.keyAction] = AnalyticsEvents.valEdit;
                _record(AnalyticsEvents.uiAction, extra);
                editRequested();
                break;
            }
        case "copy":
            _record(AnalyticsEvents.copyToClipboard);
            copyRequested();
            break;
        case "save":
            saveRequested();
            break;
        case "share":
            {
                _record(AnalyticsEvents.sharedViaOs);
                const local = mapRoot ? button.mapToItem(mapRoot, button.width / 2, button.height) : Qt.point(0, 0);
                shareRequested(Qt.point(local.x + windowOriginX, local.y + windowOriginY));
                break;
            }
        case "trash":
            deleteRequested();
            break;
        }
    }

    Row {
        id: buttonRow
        anchors.centerIn: parent
        spacing: Theme.spacing.xs

        Repeater {
            model: bar._entries

            Rectangle {
                id: btn

                required property var modelData
                property bool showReason: false
                readonly property bool _hovered: {
                    if (!bar.hasGlobalCursor || !bar.mapRoot)
                        return false;
                    void bar.x;
                    void bar.y;
                    void width;
                    void height;
                    // The card carrying the bar slides and turns under a pointer that stays
                    // still: the button under the pointer changes with it.
                    const card = bar.parent;
                    if (card) {
                        void card.x;
                        void card.y;
                        void card.rotation;
                    }
                    const p = bar.mapRoot.mapToItem(btn, bar.globalCursor.x - bar.windowOriginX, bar.globalCursor.y - bar.windowOriginY);
                    return p.x >= 0 && p.x <= width && p.y >= 0 && p.y <= height;
                }
                objectName: "previewFolderAction_" + modelData.kind

                width: Theme.s(24)
                height: Theme.s(24)
                radius: Theme.radius.sm
                color: _hovered ? Qt.rgba(bar._fgTint.r, bar._fgTint.g, bar._fgTint.b, 0.12) : "transparent"
                Behavior on color {
                    ColorAnimation {
                        duration: 100
                    }
                }

                on_HoveredChanged: if (!_hovered)
                    showReason = false
                readonly property bool _shownUnderPointer: _hovered && visible
                on_ShownUnderPointerChanged: if (_shownUnderPointer)
                    Logger.debug("PreviewFolder", "Pointer over a card's " + modelData.kind + " button")
                Connections {
                    target: bar
                    function onVisibleChanged() {
                        if (!bar.visible)
                            btn.showReason = false;
                    }
                }

                ThemedIconLoader {
                    anchors.centerIn: parent
                    width: Theme.s(14)
                    height: Theme.s(14)
                    source: "qrc:/qt/qml/com/bramblecove/components/icons/" + btn.modelData.kind + ".qml"
                    iconColor: Theme.colors.foreground
                }

                // A press and release with the pointer kept still is a tap on the button pressed,
                // also where the card slid or turned on meanwhile (its slide-out on hover, the
                // fan) and took the button from under the pointer: the button moved, not the
                // pointer. A release where the pointer itself left the button is none.
                TapHandler {
                    // Where on the button it was pressed, in the button's place at the press.
                    property point _pressedAt: Qt.point(0, 0)
                    // The press goes on to the card beneath: a tap on a button is also a click
                    // on its card, and a press dragged on from the bar the card's drag-out.
                    onGrabChanged: (transition, point) => {
                        if (transition === PointerDevice.GrabPassive)
                            point.accepted = false;
                    }
                    onPressedChanged: if (pressed)
                        _pressedAt = point.position
                    function _act() {
                        bar._tap(btn.modelData.kind, btn);
                    }
                    onTapped: _act()
                    onCanceled: released => {
                        if (released.state !== EventPoint.Released)
                            return;
                        const x = _pressedAt.x + released.scenePosition.x - released.scenePressPosition.x;
                        const y = _pressedAt.y + released.scenePosition.y - released.scenePressPosition.y;
                        if (x >= 0 && x <= btn.width && y >= 0 && y <= btn.height)
                            _act();
                    }
                }

                ThemedToolTip {
                    parent: btn
                    text: btn.modelData.tip
                    visible: (btn._hovered || btn.showReason) && btn.modelData.tip !== "" && bar.visible
                    delay: btn.showReason ? 0 : 600
                    timeout: btn.modelData.kind === "info" ? 0 : 5000
                    width: Math.min(implicitWidth, Theme.s(320))
                    x: (btn.width - width) / 2
                    y: -height - Theme.spacing.sm
                }
            }
        }
    }
}
