import QtQuick
import com.bramblecove.components

// One annotation's drop shadow: the annotation's content captured at a quarter of its resolution,
// blurred, tinted with the document's shadow colour and drawn at the document's shadow offset.
// The offset is turned back by the annotation's rotation, so the shadow falls in the same canvas
// direction however the annotation is rotated.
Item {
    id: shadowEffect

    property var source: null
    // The rotation the wrapper applies around this effect, in degrees.
    property real rotationAngle: 0

    readonly property Document _doc: EditorSession.currentDocument
    readonly property color shadowColor: _doc ? _doc.shadowColor : "#80000000"
    readonly property real shadowBlur: _doc ? _doc.shadowBlur : 15
    readonly property real shadowOffsetX: _doc ? _doc.shadowOffsetX : 4
    readonly property real shadowOffsetY: _doc ? _doc.shadowOffsetY : 4
    readonly property real shadowScale: 0.25
    readonly property size shadowTextureSize: Qt.size(Math.min(1024, Math.max(256, Math.ceil(width * shadowScale))),
                                                      Math.min(1024, Math.max(256, Math.ceil(height * shadowScale))))
    readonly property real angleRad: -rotationAngle * Math.PI / 180
    readonly property real adjustedOffsetX: shadowOffsetX * Math.cos(angleRad) - shadowOffsetY * Math.sin(angleRad)
    readonly property real adjustedOffsetY: shadowOffsetX * Math.sin(angleRad) + shadowOffsetY * Math.cos(angleRad)

    BoundedBlur {
        x: shadowEffect.adjustedOffsetX
        y: shadowEffect.adjustedOffsetY
        width: shadowEffect.width
        height: shadowEffect.height
        source: shadowEffect.source
        colorize: true
        color: shadowEffect.shadowColor
        blur: shadowEffect.shadowBlur / 50
        blurMax: 64
        textureSize: shadowEffect.shadowTextureSize
    }
}
