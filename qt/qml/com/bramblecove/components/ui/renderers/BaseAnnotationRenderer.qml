import QtQuick
import com.bramblecove.components
import "AnnotationShadow.js" as AnnotationShadow

// The frame around one annotation's renderer. The canvas places it over the annotation's local
// bounds grown by visualMargin on every side and puts the renderer's Loader into rendererWrapper.
// The frame owns the effects that apply to the annotation as a whole: the drop shadow and the text
// outline. The outline is switched by the renderer through a small protocol: a renderer with an
// updateEffects() function also has the signal textOutlineRequested(enabled, outlineColor,
// outlineWidth, opacity), which the frame stores and draws.
Item {
    id: root

    property string annotationId: ""
    property var annotation: null
    // The loaded renderer and its Loader, set by the canvas once the renderer has loaded.
    property Item contentItem: null
    property Item loaderItem: null
    // The annotation's rotation in degrees, handed to the shadow.
    property real rotationAngle: 0

    // An annotation casts the document's shadow when it asks for it, unless it is a spotlight or
    // a redaction, which darken or hide what lies under them.
    readonly property bool shadowActive: AnnotationShadow.casts(annotation, EditorTypes)
    // The container of the renderer and its effects: the frame itself, whose children the
    // shadow (z -2), the outline (z -1) and the renderer's wrapper (z 0) are.
    readonly property Item contentLayer: root
    // False while the host holds the shadow back (the canvas makes a few a frame).
    property bool shadowReleased: true
    // What the shadow's layers hold, estimated from ShadowEffect's sizes: its capture (a quarter
    // of the area a side, 256 to 1024 texels), the blur's levels (together about twice that at
    // most) and the finished shadow cached at half resolution around it, each texel with its
    // colour and its depth and stencil.
    // A renderer that draws from its annotation's properties alone keeps only the finished shadow
    // of where it can draw (see ShadowEffect), the blur's layers going once it is drawn.
    readonly property var _renderer: contentItem
    readonly property bool _stillShadow: !!_renderer && _renderer.drawsFromItsPropertiesOnly === true
    readonly property real _inkReach: _stillShadow && _renderer.inkReach !== undefined ? _renderer.inkReach : -1
    readonly property rect _inkRect: _inkReach < 0 ? Qt.rect(0, 0, 0, 0) : Qt.rect(visualMargin - _inkReach, visualMargin - _inkReach, Math.max(0, width - 2 * visualMargin) + 2 * _inkReach, Math.max(0, height - 2 * visualMargin) + 2 * _inkReach)
    // A renderer that says what it draws (drawingKey: everything its drawing depends on, measured
    // from its drawingOrigin) casts the same shadow as every other frame of the same size, turn
    // and ink reach with the same key at the same place in it: a host that shares shadows draws
    // that shadow once, and each such frame shows the one texture (see _acquireSharedShadow).
    // Read from the renderer itself, so that it is never behind the renderer as it comes.
    function _shareKeyNow() {
        return _shareKeyOf(contentItem);
    }
    function _shareKeyOf(r) {
        if (!r || r.drawsFromItsPropertiesOnly !== true || !loaderItem || typeof r.drawingKey !== "string" || r.drawingKey === "")
            return "";
        const origin = r.drawingOrigin;
        return [width, height, rotationAngle, r.inkReach !== undefined ? r.inkReach : -1, origin.x + loaderItem.x, origin.y + loaderItem.y, r.drawingKey].join("|");
    }
    function _sharesShadowNow() {
        return !!shadowHost && shadowHost.sharesShadows === true && _shareKeyNow() !== "";
    }
    readonly property string _shadowShareKey: _shareKeyNow()
    readonly property bool _shadowShared: _sharesShadowNow()
    readonly property real _ownShadowBytes: {
        const inked = _inkRect.width > 0 && _inkRect.height > 0;
        const cached = Math.min(2048, Math.ceil(((inked ? _inkRect.width : width) + 140) / 2) + 2) * Math.min(2048, Math.ceil(((inked ? _inkRect.height : height) + 140) / 2) + 2);
        if (_stillShadow)
            return 8 * cached;
        return _blurBytes + 8 * cached;
    }
    // What the blur's capture and levels hold while the shadow is drawn: at its full resolution,
    // and at its share of the host's shadow memory.
    readonly property real _shadowBlurBytes: shadowShare._blurBytes
    readonly property real _blurBytes: 8 * 3 * Math.min(1024, Math.max(256, Math.ceil(width * 0.25))) * Math.min(1024, Math.max(256, Math.ceil(height * 0.25)))
    // The host that holds the shadow back and whose shadow memory (shadowMemory) its textures
    // come from; it is told when a shadow held back goes.
    property var shadowHost: null
    Component.onDestruction: {
        // A shadow still held back leaves the host's queue with its renderer.
        if (shadowHost && !shadowReleased)
            shadowHost._forgetShadow(root);
    }

    // A shadow of its own takes a share of the host's shadow memory (see ShadowMemory), asked
    // once the renderer is there (the estimate is then what it draws); a shared one's textures
    // are the host's to count. Its textures are drawn at that share, all of them or less, never
    // none; once drawn, a changed share is taken as the host draws it again with the frames.
    ShadowShare {
        id: shadowShare
        readonly property real _blurBytes: root._blurBytes * texelScale * texelScale
        memory: root.shadowHost && root.shadowHost.shadowMemory ? root.shadowHost.shadowMemory : null
        wanted: root.shadowActive && !!root.contentItem && !root._shadowShared ? root._ownShadowBytes : 0
        drawn: shadowLoader.item !== null && shadowLoader.sourceComponent === ownShadow
        onChangeWaiting: {
            if (root.shadowHost && typeof root.shadowHost._rescaleShadow === "function")
                root.shadowHost._rescaleShadow(shadowShare);
            else
                shadowShare.take();
        }
    }
    readonly property alias rendererWrapper: wrapper
    readonly property real visualMargin: 80

    // The outline state lives here rather than in the effect, so a request that arrives before
    // the effect can draw is kept.
    property bool textOutlineEnabled: false
    property color textOutlineColor: "#000000"
    property real textOutlineWidth: 4.0
    property real textOutlineOpacity: 1.0
    readonly property bool textOutlineActive: visible && textOutlineEnabled

    function setTextOutlineEnabled(enabled, outlineColor, outlineWidth, opacity) {
        textOutlineEnabled = enabled;
        if (enabled) {
            if (outlineColor !== undefined)
                textOutlineColor = outlineColor;
            if (outlineWidth !== undefined)
                textOutlineWidth = outlineWidth;
            textOutlineOpacity = opacity !== undefined ? opacity : 1.0;
        } else {
            textOutlineOpacity = 1.0;
        }
    }

    function hasEffects(item) {
        return item !== null && item !== undefined && typeof item.updateEffects === "function";
    }

    // The renderer whose outline requests the frame listens to.
    property Item _effectsSource: null
    function _outlineRequestsOf(renderer) {
        return hasEffects(renderer) ? renderer.textOutlineRequested : undefined;
    }
    onContentItemChanged: {
        const previous = _outlineRequestsOf(_effectsSource);
        if (previous)
            previous.disconnect(root.setTextOutlineEnabled);
        const requests = _outlineRequestsOf(contentItem);
        _effectsSource = requests ? contentItem : null;
        if (requests)
            requests.connect(root.setTextOutlineEnabled);
        // Ask again now that the frame listens: a request made while the canvas filled the
        // renderer's inputs came before the connection existed.
        if (hasEffects(contentItem))
            Qt.callLater(contentItem.updateEffects);
    }

    // The renderer's own layer, which casts the shadow; the shadow and the outline lie beneath it.
    Item {
        id: wrapper
        width: root.width
        height: root.height
    }

    // Made only while the annotation casts a shadow and its renderer is there: its blur holds
    // textures of its own, or it shows the host's shared one. It has no size of its own, so that
    // the shared view keeps the place of the host's texture; a shadow of its own covers the frame.
    Loader {
        id: shadowLoader
        z: -2
        sourceComponent: {
            if (!root.shadowActive || !root.shadowReleased || !root.contentItem)
                return null;
            return root._sharesShadowNow() ? sharedShadow : ownShadow;
        }
        onLoaded: {
            if (sourceComponent === sharedShadow) {
                const view = item;
                view.frame = root;
                view.content = wrapper;
                view.key = Qt.binding(() => root._shareKeyNow());
                return;
            }
            item.width = Qt.binding(() => root.width);
            item.height = Qt.binding(() => root.height);
            item.annotation = Qt.binding(() => root.annotation);
            item.inkRect = Qt.binding(() => root._inkRect);
            item.stillWhenUnchanged = Qt.binding(() => root._stillShadow);
            item.texelScale = Qt.binding(() => shadowShare.texelScale);
            item.drawing = Qt.binding(() => root.contentItem);
            if (root.shadowHost && typeof root.shadowHost._noteShadowBlur === "function")
                root.shadowHost._noteShadowBlur(shadowShare._blurBytes, shadowShare.texelScale);
        }
    }

    Component {
        id: ownShadow
        ShadowEffect {
            // The renderer's content alone casts the shadow, not the outline.
            source: wrapper
            rotationAngle: root.rotationAngle
        }
    }

    // The host's shadow for this key, drawn where this frame's own would lie.
    Component {
        id: sharedShadow
        TextureView {
            id: sharedView
            // The frame, its renderer's container and the key, set as it is loaded.
            property var frame: null
            property Item content: null
            property string key: ""
            property string _heldKey: ""
            property var holder: null
            readonly property Item _cache: holder ? holder.cacheItem : null

            function _take() {
                const host = sharedView.frame ? sharedView.frame.shadowHost : null;
                if (sharedView._heldKey !== "" && host)
                    host._releaseSharedShadow(sharedView._heldKey, sharedView);
                sharedView._heldKey = host ? sharedView.key : "";
                sharedView.holder = sharedView._heldKey !== "" ? host._acquireSharedShadow(sharedView.key, sharedView) : null;
            }
            onKeyChanged: sharedView._take()
            Component.onDestruction: {
                const host = sharedView.frame ? sharedView.frame.shadowHost : null;
                if (sharedView._heldKey !== "" && host)
                    host._releaseSharedShadow(sharedView._heldKey, sharedView);
                sharedView._heldKey = "";
            }

            // Over the place of the host's texture in the frame.
            x: sharedView._cache ? sharedView._cache.x : 0
            y: sharedView._cache ? sharedView._cache.y : 0
            width: sharedView._cache ? sharedView._cache.width : 0
            height: sharedView._cache ? sharedView._cache.height : 0
            source: sharedView._cache
        }
    }

    // Made only while the outline is on: its passes and the captured content hold textures,
    // and most annotations never have one.
    property Item _outline: null
    onTextOutlineActiveChanged: {
        if (textOutlineActive && !_outline) {
            _outline = ModuleComponents.component("FrameOutline").createObject(root, {
                z: -1,
                content: wrapper,
                width: Qt.binding(() => root.width),
                height: Qt.binding(() => root.height),
                outlineColor: Qt.binding(() => root.textOutlineColor),
                outlineWidth: Qt.binding(() => root.textOutlineWidth),
                outlineOpacity: Qt.binding(() => root.textOutlineOpacity)
            });
        } else if (!textOutlineActive && _outline) {
            const gone = _outline;
            _outline = null;
            gone.visible = false;
            gone.destroy();
        }
    }
}
