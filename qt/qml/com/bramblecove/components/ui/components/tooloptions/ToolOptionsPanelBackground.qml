import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// One layer of the options panel's background: a body with rounded bottom corners between two
// top "ears" that flare into the bar above, repainted as one silhouette with a vertical
// two-colour gradient.
RowLayout {
    id: root

    property bool applyShader: true
    property color shaderTopColor: Theme.colors.menuBarBG
    property color shaderBottomColor: Theme.colors.menuBarBGBorderSubtle
    property color borderColor: Theme.colors.menuBarBGBorder
    property real borderWidth: 1
    property alias centerPanelGradient: centerPanel.gradient

    readonly property string _earSource: "qrc:/qt/qml/com/bramblecove/components/icons/panel_convex_corner.svg"

    spacing: 0
    clip: false

    layer.enabled: applyShader
    layer.smooth: true
    layer.effect: ShaderEffect {
        property color topColor: root.shaderTopColor
        property color bottomColor: root.shaderBottomColor
        vertexShader: "qrc:/shaders/ui/shaders/panelgradient.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/panelgradient.frag.qsb"
    }

    Image {
        Layout.alignment: Qt.AlignTop
        Layout.preferredWidth: Theme.radius.sm
        Layout.preferredHeight: Theme.radius.sm
        source: root._earSource
        sourceSize: Qt.size(Theme.radius.sm * 2, Theme.radius.sm * 2)
        smooth: true
        antialiasing: true
    }

    Rectangle {
        id: centerPanel
        objectName: "centerPanel"
        Layout.alignment: Qt.AlignTop
        Layout.fillWidth: true
        Layout.fillHeight: true
        color: "white"
        topLeftRadius: 0
        topRightRadius: 0
        bottomLeftRadius: Theme.radius.sm
        bottomRightRadius: Theme.radius.sm
        border.width: root.borderWidth
        border.color: root.borderColor
    }

    Image {
        Layout.alignment: Qt.AlignTop
        Layout.preferredWidth: Theme.radius.sm
        Layout.preferredHeight: Theme.radius.sm
        source: root._earSource
        sourceSize: Qt.size(Theme.radius.sm * 2, Theme.radius.sm * 2)
        smooth: true
        antialiasing: true
        mirror: true
    }
}
