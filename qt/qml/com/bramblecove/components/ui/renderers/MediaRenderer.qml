import QtQuick
import com.bramblecove.components

// An imported image: the document's image asset stretched over the annotation's rectangle and
// mirrored by the annotation's flips. Where it reaches beyond the exportable area an overlay
// blends it towards the document's background colour, showing what an export will cut off.
Item {
    id: root

    property var annotation: null
    property rect exportableBounds: Qt.rect(0, 0, 0, 0)
    property color backgroundColor: "#1a1a1a"
    // Share of the background colour in the overflow.
    property real dimAmount: 0.8
    property Item wrapperRef: null
    property bool flipX: false
    property bool flipY: false
    // Emitted as a decoded image comes: what it draws changes then without its annotation.
    signal drawingChanged

    property string assetId: annotation ? annotation.assetId : ""
    property point startPoint: annotation ? annotation.startPoint : Qt.point(0, 0)
    property point endPoint: annotation ? annotation.endPoint : Qt.point(100, 100)

    readonly property real minX: Math.min(startPoint.x, endPoint.x)
    readonly property real minY: Math.min(startPoint.y, endPoint.y)
    readonly property real maxX: Math.max(startPoint.x, endPoint.x)
    readonly property real maxY: Math.max(startPoint.y, endPoint.y)
    readonly property real boundsWidth: maxX - minX
    readonly property real boundsHeight: maxY - minY
    readonly property string imageUrl: assetId === "" ? "" : "image://media/" + assetId
    readonly property real rotationRad: {
        const t = wrapperRef ? wrapperRef.annotationTransform : null;
        return t && t.m11 !== undefined ? Math.atan2(t.m12, t.m11) : 0;
    }
    readonly property real wrapperX: wrapperRef ? wrapperRef.x : 0
    readonly property real wrapperY: wrapperRef ? wrapperRef.y : 0

    // The image is decoded at the size it is drawn, never above its own: the rectangle in
    // document pixels (the pixels of the capture it lies on), times the export scale or the
    // screen pixels a document pixel takes at the zoom (asked again once a zoom gesture pauses),
    // where either draws it larger. The decoded size keeps the image's aspect and covers the
    // rectangle however it is stretched, in steps of a factor of two in pixels, so that resizing
    // or zooming seldom decodes it again.
    readonly property real _shownScale: EditorSession.settledZoom * (Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1)
    readonly property real _drawScale: Math.max(1, EditorSession.exportScale, _shownScale)
    readonly property size decodedSize: _decodedSizeOf(annotation, _drawScale)
    function _decodedSizeOf(a, scale) {
        if (!a)
            return Qt.size(-1, -1);
        const step = value => Math.pow(2, Math.ceil(2 * Math.log(value) / Math.LN2 - 0.001) / 2);
        const w = Math.min(16384, Math.max(1, Math.abs(a.endPoint.x - a.startPoint.x) * scale));
        const h = Math.min(16384, Math.max(1, Math.abs(a.endPoint.y - a.startPoint.y) * scale));
        if (!(a.originalWidth > 0) || !(a.originalHeight > 0))
            return Qt.size(Math.ceil(step(w)), Math.ceil(step(h)));
        const f = Math.min(1, step(Math.max(w / a.originalWidth, h / a.originalHeight)));
        return Qt.size(Math.max(1, Math.ceil(a.originalWidth * f)), Math.max(1, Math.ceil(a.originalHeight * f)));
    }
    // Size and source are set together, from the annotation itself, so that the image is asked
    // for once, at its size, and not first at the size of a rectangle not yet its own; an
    // annotation that goes (its document closing) changes neither, so nothing is asked for on
    // its way out.
    function _askForImage() {
        if (!annotation)
            return;
        mediaImage.sourceSize = _decodedSizeOf(annotation, _drawScale);
        mediaImage.source = annotation.assetId ? "image://media/" + annotation.assetId : "";
    }
    onAnnotationChanged: _askForImage()
    onDecodedSizeChanged: _askForImage()
    onAssetIdChanged: _askForImage()
    Component.onCompleted: _askForImage()

    Image {
        id: mediaImage
        x: root.minX
        y: root.minY
        width: root.boundsWidth
        height: root.boundsHeight
        // A new decoded size replaces the image once it has come.
        retainWhileLoading: true
        fillMode: Image.Stretch
        smooth: true
        asynchronous: true
        mirror: root.flipX
        mirrorVertically: root.flipY

        onStatusChanged: {
            if (status === Image.Error)
                Logger.warn("MediaRenderer", "Failed to load image: " + mediaImage.source);
            else if (status === Image.Ready)
                root.drawingChanged();
        }
    }

    // Samples the image's own texture, mirrored as the image draws it: no copy of it is made. A
    // capture of the image for the overlay would take 4 MiB for each imported image at 1024 x
    // 1024, gigabytes in a document that shows a picture many times.
    ShaderEffect {
        x: root.minX
        y: root.minY
        width: root.boundsWidth
        height: root.boundsHeight

        property var source: mediaImage
        property vector4d artboard: Qt.vector4d(root.exportableBounds.x, root.exportableBounds.y, root.exportableBounds.width, root.exportableBounds.height)
        property vector2d wrapperPos: Qt.vector2d(root.wrapperX, root.wrapperY)
        property real rotationRad: root.rotationRad
        property real flipX: root.flipX ? 1 : 0
        property vector4d mediaBounds: Qt.vector4d(root.minX, root.minY, root.boundsWidth, root.boundsHeight)
        property vector4d bgColor: Qt.vector4d(root.backgroundColor.r, root.backgroundColor.g, root.backgroundColor.b, root.backgroundColor.a)
        property real dimAmount: root.dimAmount
        property real flipY: root.flipY ? 1 : 0

        vertexShader: "qrc:/shaders/ui/shaders/mediaclip.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/mediaclip.frag.qsb"
    }
}
