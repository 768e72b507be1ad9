import QtQuick
import QtQuick.Window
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

    // How far the blurred, offset content can reach past the frame: the blur's radius and the
    // offset. The cached texture covers no more, since every pixel of it is blended on each frame.
    readonly property real spread: Math.ceil(64 * Math.sqrt(Math.min(1, Math.max(0, shadowBlur / 50)))) + 2
                                   + Math.ceil(Math.max(Math.abs(adjustedOffsetX), Math.abs(adjustedOffsetY)))

    // The finished shadow is kept as a texture of its own: moving or zooming the canvas draws that
    // texture, and the blur runs again only when the content or the document's shadow changes. A
    // blurred shadow loses nothing at half the resolution; a hard one keeps its exact edges.
    Item {
        id: cache
        x: -shadowEffect.spread
        y: -shadowEffect.spread
        width: shadowEffect.width + 2 * shadowEffect.spread
        height: shadowEffect.height + 2 * shadowEffect.spread
        readonly property real resolution: (shadowEffect.shadowBlur > 0 ? 0.5 : 1) * Screen.devicePixelRatio
        layer.enabled: shadowEffect.width > 0 && shadowEffect.height > 0
        layer.smooth: true
        layer.textureSize: Qt.size(Math.min(2048, Math.max(1, Math.ceil(width * resolution))),
                                   Math.min(2048, Math.max(1, Math.ceil(height * resolution))))

        BoundedBlur {
            x: shadowEffect.spread + shadowEffect.adjustedOffsetX
            y: shadowEffect.spread + shadowEffect.adjustedOffsetY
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
}
