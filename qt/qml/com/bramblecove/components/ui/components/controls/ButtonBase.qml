import QtQuick
import QtQuick.Effects
import com.bramblecove.components

// The base of the compact toolbar-style buttons: a rounded fill that reacts to hover, press,
// selection (accent fill, border and glow) and disabling, with an accent corner badge for the
// emphasized style. Left button only; no keyboard focus. Derived buttons add the content.
Item {
    id: root

    enum Style {
        Default = 0,
        Emphasized = 1
    }

    property bool isSelected: false
    property bool handleMouseEvents: true
    property bool showBackground: false
    property bool sunken: false
    property int style: ButtonBase.Style.Default
    property int cursorShape: Qt.PointingHandCursor
    readonly property bool isHovered: enabled && mouseArea.containsMouse
    readonly property bool isPressed: enabled && mouseArea.pressed

    signal clicked
    signal pressed

    opacity: enabled ? 1.0 : 0.5

    Rectangle {
        id: background
        objectName: "background"
        anchors.fill: parent
        radius: Theme.radius.xs
        color: {
            const sunkenStandalone = root.showBackground && root.sunken;
            if (root.isSelected)
                return root.isPressed ? Theme.colors.accentActive : Theme.colors.accent;
            if (root.isPressed)
                return sunkenStandalone ? Theme.colors.surface : Theme.colors.surfaceActive;
            if (root.isHovered)
                return sunkenStandalone ? Theme.colors.surfacePressed : Theme.colors.surfaceHover;
            if (!root.showBackground)
                return "transparent";
            return root.sunken ? Theme.colors.background : Theme.colors.surface;
        }
        border.width: root.isSelected ? 1 : 0
        border.color: root.isSelected ? Theme.colors.accentActive : "transparent"
        layer.enabled: root.isSelected
        layer.effect: Theme.colors.strongGlow

        Behavior on color {
            ColorAnimation {
                duration: 150
            }
        }
        Behavior on border.color {
            ColorAnimation {
                duration: 150
            }
        }
    }

    Item {
        id: badge
        objectName: "badge"
        anchors.fill: parent
        visible: root.style === ButtonBase.Style.Emphasized && !root.isSelected
        layer.enabled: visible
        layer.effect: MultiEffect {
            maskEnabled: true
            maskSource: badgeMask
            maskThresholdMin: 0.5
            maskSpreadAtMin: 1.0
        }

        Rectangle {
            width: Theme.s(8)
            height: Theme.s(8)
            x: -width / 2
            y: -height / 2
            rotation: 45
            color: Theme.colors.accent
        }
    }

    Rectangle {
        id: badgeMask
        anchors.fill: parent
        radius: Theme.radius.xs
        visible: false
        layer.enabled: true
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        enabled: root.enabled && root.handleMouseEvents
        hoverEnabled: root.enabled
        acceptedButtons: Qt.LeftButton
        cursorShape: root.enabled ? root.cursorShape : Qt.ArrowCursor
        onPressed: root.pressed()
        onClicked: root.clicked()
    }
}
