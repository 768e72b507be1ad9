import QtQuick as QQ
import com.bramblecove.components

// The Qt Quick text element with the interface font, the foreground colour and native glyph
// rendering as defaults; users override font and colour with tokens and palette roles.
QQ.Text {
    font: Theme.defaultFont
    color: Theme.colors.foreground
    antialiasing: true
    renderType: QQ.Text.NativeRendering
}
