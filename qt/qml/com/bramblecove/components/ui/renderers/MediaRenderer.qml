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
        const t = wrapperRef ? wrapperRef.annotationTransform : null
        return t && t.m11 !== undefined ? Math.atan2(t.m12, t.m11) : 0
    }
    readonly property real wrapperX: wrapperRef ? wrapperRef.x : 0
    readonly property real wrapperY: wrapperRef ? wrapperRef.y : 0

    Image {
        id: mediaImage
        x: root.minX
        y: root.minY
        width: root.boundsWidth
        height: root.boundsHeight
        source: root.imageUrl
        fillMode: Image.Stretch
        smooth: true
        asynchronous: true
        mirror: root.flipX
        mirrorVertically: root.flipY

        onStatusChanged: {
            if (status === Image.Error)
                Logger.warn("MediaRenderer", "Failed to load image: " + root.imageUrl)
        }
    }

    // A low-resolution copy of the image as drawn, mirroring included, for the overlay.
    ShaderEffectSource {
        id: imageSource
        sourceItem: mediaImage
        textureSize: Qt.size(1024, 1024)
    }

    ShaderEffect {
        x: root.minX
        y: root.minY
        width: root.boundsWidth
        height: root.boundsHeight

        property var source: imageSource
        property vector4d artboard: Qt.vector4d(root.exportableBounds.x, root.exportableBounds.y,
                                                root.exportableBounds.width, root.exportableBounds.height)
        property vector2d wrapperPos: Qt.vector2d(root.wrapperX, root.wrapperY)
        property real rotationRad: root.rotationRad
        property real padding1: 0
        property vector4d mediaBounds: Qt.vector4d(root.minX, root.minY, root.boundsWidth, root.boundsHeight)
        property vector4d bgColor: Qt.vector4d(root.backgroundColor.r, root.backgroundColor.g,
                                               root.backgroundColor.b, root.backgroundColor.a)
        property real dimAmount: root.dimAmount
        property vector3d padding2: Qt.vector3d(0, 0, 0)

        vertexShader: "qrc:/shaders/ui/shaders/mediaclip.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/mediaclip.frag.qsb"
    }
}
