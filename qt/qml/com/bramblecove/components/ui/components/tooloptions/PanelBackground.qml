import QtQuick
import com.bramblecove.components

// The options panel's background: a body layer inset by one pixel over a rim layer whose
// gradient ends in an even mix of the bar colour and the accent, so the rim shows as a
// one-pixel accent-tinted outline.
Item {
    id: root

    ToolOptionsPanelBackground {
        objectName: "rimLayer"
        anchors.fill: parent
        borderWidth: 0
        shaderTopColor: Theme.colors.menuBarBG
        shaderBottomColor: ColorUtil.mix(Theme.colors.menuBarBG, Theme.colors.accent, 50)
    }

    ToolOptionsPanelBackground {
        objectName: "bodyLayer"
        anchors.fill: parent
        anchors.margins: 1
        borderWidth: 0
        shaderTopColor: Theme.colors.menuBarBG
        shaderBottomColor: Theme.colors.menuBarBGBorderSubtle
    }
}
