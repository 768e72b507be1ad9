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
    // The annotation whose renderer casts the shadow, and whether that renderer draws from the
    // annotation's properties alone (see `stillWhenUnchanged`).
    property var annotation: null
    property bool stillWhenUnchanged: false
    // The renderer that draws the content, whose drawingChanged() signal, where it has one, says
    // that its drawing changed in a way its annotation's properties do not show.
    property var drawing: null
    // Where such a renderer can draw, in this item's coordinates (empty: anywhere in it): the
    // cache then holds only the shadow of that area, on the same texels as the whole would be.
    property rect inkRect: Qt.rect(0, 0, 0, 0)
    // Whether it draws one shadow for every annotation that casts the same (see
    // BaseAnnotationRenderer): it is then never shown itself, and its source is any one of those
    // annotations' content, which it follows only while it blurs.
    property bool holding: false
    // The finished shadow, for those that show it.
    readonly property Item cacheItem: cache
    // What each side of its textures (the blur's capture and the cache) is drawn at: less than 1
    // where the shadows' memory has no room for every shadow at its full resolution (see
    // ShadowMemory); the shadow is then drawn softer, never left out.
    property real texelScale: 1
    // The blur's capture at that scale.
    readonly property size _captureSize: Qt.size(Math.max(1, Math.ceil(shadowTextureSize.width * texelScale)), Math.max(1, Math.ceil(shadowTextureSize.height * texelScale)))

    readonly property Document _doc: EditorSession.currentDocument
    readonly property color shadowColor: _doc ? _doc.shadowColor : "#80000000"
    readonly property real shadowBlur: _doc ? _doc.shadowBlur : 15
    readonly property real shadowOffsetX: _doc ? _doc.shadowOffsetX : 4
    readonly property real shadowOffsetY: _doc ? _doc.shadowOffsetY : 4
    readonly property real shadowScale: 0.25
    readonly property size shadowTextureSize: Qt.size(Math.min(1024, Math.max(256, Math.ceil(width * shadowScale))), Math.min(1024, Math.max(256, Math.ceil(height * shadowScale))))
    readonly property real angleRad: -rotationAngle * Math.PI / 180
    readonly property real adjustedOffsetX: shadowOffsetX * Math.cos(angleRad) - shadowOffsetY * Math.sin(angleRad)
    readonly property real adjustedOffsetY: shadowOffsetX * Math.sin(angleRad) + shadowOffsetY * Math.cos(angleRad)

    // How far the blurred, offset content can reach past the frame: the blur's radius and the
    // offset. The cached texture covers no more, since every pixel of it is blended on each frame.
    readonly property real spread: Math.ceil(64 * Math.sqrt(Math.min(1, Math.max(0, shadowBlur / 50)))) + 2 + Math.ceil(Math.max(Math.abs(adjustedOffsetX), Math.abs(adjustedOffsetY)))
    readonly property real _resolution: (shadowBlur > 0 ? 0.5 : 1) * Screen.devicePixelRatio * texelScale
    // The blurred shadow covers the frame and its spread; the cache's texels over all of it.
    readonly property real _blurredWidth: width + 2 * spread
    readonly property real _blurredHeight: height + 2 * spread
    readonly property int _texelsX: Math.min(2048, Math.max(1, Math.ceil(_blurredWidth * _resolution)))
    readonly property int _texelsY: Math.min(2048, Math.max(1, Math.ceil(_blurredHeight * _resolution)))
    // The cached part in texels of that grid, [first, last): the ink grown by the spread on every
    // side and a texel more, so that its border texels are as clear as the rest of the frame's.
    readonly property rect _cachedTexels: {
        if (!_still || inkRect.width <= 0 || inkRect.height <= 0)
            return Qt.rect(0, 0, _texelsX, _texelsY);
        const tx = _blurredWidth / _texelsX;
        const ty = _blurredHeight / _texelsY;
        const left = Math.max(0, Math.floor(inkRect.x / tx) - 1);
        const top = Math.max(0, Math.floor(inkRect.y / ty) - 1);
        const right = Math.min(_texelsX, Math.ceil((inkRect.x + inkRect.width + 2 * spread) / tx) + 1);
        const bottom = Math.min(_texelsY, Math.ceil((inkRect.y + inkRect.height + 2 * spread) / ty) + 1);
        if (right <= left || bottom <= top)
            return Qt.rect(0, 0, _texelsX, _texelsY);
        return Qt.rect(left, top, right - left, bottom - top);
    }

    // The finished shadow is kept as a texture of its own: moving or zooming the canvas draws that
    // texture, and the blur runs again only when the content or the document's shadow changes. A
    // blurred shadow loses nothing at half the resolution; a hard one keeps its exact edges.
    // A renderer that draws from its annotation's properties alone changes only with them, with
    // its frame's size or with the shadow's settings: its shadow is drawn once into the cache and
    // the blur's own textures (its capture and its levels) go until one of those changes. Any
    // other renderer's shadow follows its content as it changes, unless it is drawn at less than
    // its full resolution (past the shadows' memory): it is then drawn once as such a renderer's
    // is, and again as its renderer says its drawing changed, so that however many there are,
    // none holds the blur's textures and passes past its drawing.
    readonly property bool _still: holding || ((stillWhenUnchanged || texelScale < 1) && annotation !== null && annotation !== undefined)
    // Whether the blur, its items and its textures are there (the cache then follows them as
    // they change), and the frames drawn since the last change: the blur goes after the third,
    // when what a change set off has come through every layer.
    property bool _blurring: true
    property int _quietFrames: 0
    // Whether the blur draws: always for a renderer that may change by itself, else until its
    // shadow is in the cache.
    readonly property bool _blurDrawn: _blurring || !_still

    function _redraw() {
        _blurring = true;
        _quietFrames = 0;
        if (_still)
            cache.scheduleUpdate();
    }

    on_StillChanged: _redraw()
    onWidthChanged: _redraw()
    onHeightChanged: _redraw()
    onSourceChanged: if (!holding || _blurring)
        _redraw()
    onShadowColorChanged: _redraw()
    onShadowBlurChanged: _redraw()
    onAdjustedOffsetXChanged: _redraw()
    onAdjustedOffsetYChanged: _redraw()
    on_ResolutionChanged: _redraw()
    on_CaptureSizeChanged: _redraw()
    on_CachedTexelsChanged: _redraw()
    Component.onCompleted: _redraw()

    Connections {
        target: shadowEffect._still ? shadowEffect.annotation : null
        function onAnyPropertyChanged() {
            shadowEffect._redraw();
        }
    }

    Connections {
        target: shadowEffect._still ? shadowEffect.drawing : null
        ignoreUnknownSignals: true
        function onDrawingChanged() {
            shadowEffect._redraw();
        }
    }

    // A new scene graph starts with empty textures.
    Connections {
        target: shadowEffect._still ? shadowEffect.Window.window : null
        function onSceneGraphInitialized() {
            shadowEffect._redraw();
        }
    }

    ShaderEffectSource {
        id: cache
        readonly property real texelWidth: shadowEffect._blurredWidth / shadowEffect._texelsX
        readonly property real texelHeight: shadowEffect._blurredHeight / shadowEffect._texelsY
        x: blurred.x + sourceRect.x
        y: blurred.y + sourceRect.y
        width: sourceRect.width
        height: sourceRect.height
        sourceItem: shadowEffect.width > 0 && shadowEffect.height > 0 ? blurred : null
        sourceRect: Qt.rect(shadowEffect._cachedTexels.x * texelWidth, shadowEffect._cachedTexels.y * texelHeight, shadowEffect._cachedTexels.width * texelWidth, shadowEffect._cachedTexels.height * texelHeight)
        hideSource: true
        live: shadowEffect._blurDrawn
        smooth: true
        textureSize: Qt.size(shadowEffect._cachedTexels.width, shadowEffect._cachedTexels.height)
        onScheduledUpdateCompleted: {
            if (!shadowEffect._still || !shadowEffect._blurring)
                return;
            if (++shadowEffect._quietFrames >= 3)
                shadowEffect._blurring = false;
            else
                scheduleUpdate();
        }
    }

    Item {
        id: blurred
        x: -shadowEffect.spread
        y: -shadowEffect.spread
        width: shadowEffect._blurredWidth
        height: shadowEffect._blurredHeight
        visible: shadowEffect._blurDrawn

        // Made only while it draws: its items and their scene-graph nodes go with it.
        Loader {
            active: shadowEffect._blurDrawn
            sourceComponent: BoundedBlur {
                colorize: true
                blurMax: 64
            }
            onLoaded: {
                item.x = Qt.binding(() => shadowEffect.spread + shadowEffect.adjustedOffsetX);
                item.y = Qt.binding(() => shadowEffect.spread + shadowEffect.adjustedOffsetY);
                item.width = Qt.binding(() => shadowEffect.width);
                item.height = Qt.binding(() => shadowEffect.height);
                item.color = Qt.binding(() => shadowEffect.shadowColor);
                item.blur = Qt.binding(() => shadowEffect.shadowBlur / 50);
                item.textureSize = Qt.binding(() => shadowEffect._captureSize);
                item.source = Qt.binding(() => shadowEffect.source);
            }
        }
    }
}
