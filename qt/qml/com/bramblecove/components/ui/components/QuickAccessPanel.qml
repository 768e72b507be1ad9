pragma ComponentBehavior: Bound

import QtQuick
import com.bramblecove.components

// A small floating grid of the capture modes and the two surfaces users reach for next (the
// folder pane and the settings), for starting a capture without a hotkey or the tray menu. The
// window manager creates it on first use and asks it to show at the cursor; it goes away on
// Escape, when it loses the focus, and when a tile is chosen.
Window {
    id: quickAccessPanel

    readonly property int shadowMargin: Theme.s(24)
    readonly property int contentPadding: Theme.spacing.md
    readonly property int tileWidth: Theme.s(76)
    readonly property int tileHeight: Theme.s(64)
    readonly property int tileSpacing: Theme.spacing.xs
    readonly property int iconSize: Theme.s(22)
    readonly property int logoSize: Theme.s(26)
    readonly property int columns: 3

    readonly property bool _ocrAvailable: OcrService !== null && OcrService.isAvailable()
    readonly property string _iconBase: "qrc:/qt/qml/com/bramblecove/components/icons/"
    readonly property var actions: [
        {
            label: qsTr("Region"),
            mode: EditorTypes.CaptureMode.Region,
            icon: "capture_region",
            enabled: true
        },
        {
            label: qsTr("Window"),
            mode: EditorTypes.CaptureMode.Window,
            icon: "capture_window",
            enabled: true
        },
        {
            label: qsTr("Screen"),
            mode: EditorTypes.CaptureMode.Screen,
            icon: "capture_screen",
            enabled: true
        },
        {
            label: qsTr("Scrolling"),
            mode: EditorTypes.CaptureMode.ScrollingRegion,
            icon: "capture_scrolling",
            enabled: true
        },
        {
            label: qsTr("OCR"),
            mode: EditorTypes.CaptureMode.OcrRegion,
            icon: "capture_ocr",
            enabled: _ocrAvailable
        },
        {
            label: qsTr("Scan Codes"),
            mode: EditorTypes.CaptureMode.ScanCodes,
            icon: "capture_qr",
            enabled: true
        },
        {
            label: qsTr("Delayed"),
            mode: EditorTypes.CaptureMode.DelayedRegion,
            icon: "capture_delayed",
            enabled: true
        },
        {
            label: qsTr("Folder Pane"),
            mode: -1,
            icon: "panel_folder",
            enabled: true,
            run: () => WindowManager.showPreviewFolder()
        },
        {
            label: qsTr("Settings"),
            mode: -1,
            icon: "panel_settings",
            enabled: true,
            run: () => WindowManager.showWindow(WindowManager.Settings)
        }
    ]
    // Set once the window has really held the focus since it was last shown.
    property bool _everActivated: false
    // Whether the panel has asked for the focus back since it last showed.
    property bool _focusAskedBack: false

    visible: false
    color: "transparent"
    title: "__quillora_quick_access_panel__"
    flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowStaysOnTopHint
    width: panelChrome.width + 2 * shadowMargin
    height: panelChrome.height + 2 * shadowMargin

    function showAt(cursorPos) {
        WindowGeometry.centerAt(quickAccessPanel, cursorPos);
        _focusAskedBack = false;
        visible = true;
        raise();
        requestActivate();
    }

    function dismiss() {
        _everActivated = false;
        _focusAskedBack = false;
        visible = false;
    }

    function runAction(action) {
        dismiss();
        if (action.mode >= 0)
            CaptureInitializer.startCapture(action.mode, AnalyticsEvents.valSourceQuickAccessPanel);
        else if (action.run)
            action.run();
    }

    function _shapeToCard() {
        WindowGeometry.shapeToCard(quickAccessPanel, Qt.rect(panelChrome.x, panelChrome.y, panelChrome.width, panelChrome.height), Theme.radius.xs);
    }

    onVisibleChanged: {
        // The system's own outline of a frameless transparent window holds only once shown.
        if (visible) {
            PlatformWindows.setWindowHasShadow(quickAccessPanel, false);
            _shapeToCard();
        }
    }
    onWidthChanged: if (visible)
        _shapeToCard()
    onHeightChanged: if (visible)
        _shapeToCard()

    // The panel gives way when it loses the focus to another window, of this application or
    // another, once it has held the focus since it showed: as the toolkit reported it, or as the
    // display gave it (the toolkit says nothing when the panel shows while still reported
    // active, the activation an earlier show asked for having come while it was hidden). A loss
    // that comes before, that of an earlier show arriving late, is not its. A loss of the focus
    // to no window at all is the window manager's, not the user's (it parks the focus on nothing
    // as windows come and go, late on a slow machine): the panel takes the focus back, the
    // first time, rather than vanishing as it shows; should the focus go again, it gives way. It
    // takes it back only as of the moment it saw the focus on nothing, so that a window the user
    // turned to since keeps it however late the request comes on a slow machine. An activation
    // that arrives while the panel is hidden (one it asked for before) is not its.
    onActiveChanged: {
        if (!visible)
            return;
        if (active) {
            _everActivated = true;
            return;
        }
        if (!_everActivated && !PlatformWindows.focusHeldSinceShown(quickAccessPanel))
            return;
        if (_focusAskedBack || !PlatformWindows.refocusWhileUnfocused(quickAccessPanel)) {
            dismiss();
            return;
        }
        _focusAskedBack = true;
    }

    Connections {
        target: WindowManager
        function onShowQuickAccessPanelRequested(cursorPos) {
            quickAccessPanel.showAt(cursorPos);
        }
    }

    Shortcut {
        sequence: "Escape"
        onActivated: quickAccessPanel.dismiss()
    }

    RimmedPanel {
        id: panelChrome
        x: quickAccessPanel.shadowMargin
        y: quickAccessPanel.shadowMargin
        width: content.implicitWidth + 2 * quickAccessPanel.contentPadding
        height: content.implicitHeight + 2 * quickAccessPanel.contentPadding

        Row {
            id: content
            anchors.centerIn: parent
            spacing: quickAccessPanel.contentPadding

            Item {
                width: quickAccessPanel.logoSize
                height: quickAccessPanel.logoSize
                anchors.verticalCenter: parent.verticalCenter

                ThemedIconLoader {
                    anchors.centerIn: parent
                    source: quickAccessPanel._iconBase + "quillmark.qml"
                    iconHeight: quickAccessPanel.logoSize
                    iconColor: Theme.colors.foreground
                    opacity: 0.55
                }
            }

            VerticalDivider {
                anchors.verticalCenter: parent.verticalCenter
                height: grid.implicitHeight
            }

            Grid {
                id: grid
                columns: quickAccessPanel.columns
                rowSpacing: quickAccessPanel.tileSpacing
                columnSpacing: quickAccessPanel.tileSpacing

                Repeater {
                    model: quickAccessPanel.actions

                    delegate: Item {
                        id: tile
                        required property var modelData
                        readonly property bool isEnabled: modelData.enabled
                        readonly property bool isHovered: hover.hovered && isEnabled
                        readonly property bool isPressed: tap.pressed && isEnabled
                        readonly property color contentColor: isHovered || isPressed ? Theme.colors.accentForeground : Theme.colors.foreground
                        objectName: "quickAccessTile_" + modelData.icon
                        width: quickAccessPanel.tileWidth
                        height: quickAccessPanel.tileHeight

                        Rectangle {
                            anchors.fill: parent
                            radius: Theme.radius.xxs
                            color: tile.isPressed ? Theme.colors.accentActive : tile.isHovered ? Theme.colors.accent : "transparent"
                        }

                        Column {
                            anchors.centerIn: parent
                            spacing: Theme.spacing.xs

                            Item {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: quickAccessPanel.tileWidth - 2 * quickAccessPanel.tileSpacing
                                height: quickAccessPanel.iconSize

                                ThemedIconLoader {
                                    anchors.centerIn: parent
                                    visible: tile.modelData.icon !== ""
                                    source: tile.modelData.icon !== "" ? quickAccessPanel._iconBase + tile.modelData.icon + ".qml" : ""
                                    iconHeight: quickAccessPanel.iconSize
                                    iconColor: tile.contentColor
                                    opacity: tile.isEnabled ? 1.0 : 0.35
                                }
                            }

                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: tile.modelData.label
                                font: Theme.typography.labelMedium
                                color: tile.contentColor
                                opacity: tile.isEnabled ? 1.0 : 0.35
                                horizontalAlignment: Text.AlignHCenter
                            }
                        }

                        HoverHandler {
                            id: hover
                            enabled: tile.isEnabled
                            cursorShape: Qt.PointingHandCursor
                        }

                        TapHandler {
                            id: tap
                            enabled: tile.isEnabled
                            acceptedButtons: Qt.LeftButton
                            onTapped: quickAccessPanel.runAction(tile.modelData)
                        }
                    }
                }
            }
        }
    }
}
