import QtQuick
import QtQuick.Window
import com.bramblecove.components

// A small stand-in for the annotation canvas: a window that shows a known image as the captured
// layer and draws every row of a real document's composition model the way the canvas does, one
// transform wrapper per row holding a renderer frame, the renderer loaded by the annotation's
// type and its inputs filled by the renderer contract.
Window {
    id: stage

    property var document: null
    property url imageUrl
    // Canvas-coordinate crop and exportable rectangle.
    property rect crop: Qt.rect(0, 0, width, height)
    property rect exportable: crop
    // Types drawn by another component than their own renderer.
    property var overrides: ({})
    property bool withSpotlight: true

    readonly property var renderers: ({
            "arrow": arrowRenderer,
            "line": lineRenderer,
            "rectangle": rectangleRenderer,
            "ellipse": ellipseRenderer,
            "spotlight": spotlightRenderer,
            "redact": redactRenderer,
            "media": mediaRenderer,
            "counter": counterRenderer,
            "pen": penRenderer,
            "highlight": highlighterRenderer,
            "outlined": outlinedRenderer
        })

    function rendererFor(type) {
        const name = overrides[type] !== undefined ? overrides[type] : type;
        return renderers[name] !== undefined ? renderers[name] : null;
    }

    width: 640
    height: 400
    color: "white"

    // The captured-image layer announces itself once it exists and again when its image is ready.
    Component.onCompleted: EditorEvents.combinedImageChanged(capturedImage)

    Component {
        id: arrowRenderer
        ArrowRenderer {}
    }
    Component {
        id: lineRenderer
        LineRenderer {}
    }
    Component {
        id: rectangleRenderer
        RectangleRenderer {}
    }
    Component {
        id: ellipseRenderer
        EllipseRenderer {}
    }
    Component {
        id: spotlightRenderer
        SpotlightRenderer {}
    }
    Component {
        id: redactRenderer
        RedactRenderer {}
    }
    Component {
        id: mediaRenderer
        MediaRenderer {}
    }
    Component {
        id: counterRenderer
        CounterRenderer {}
    }
    Component {
        id: penRenderer
        PenRenderer {}
    }
    Component {
        id: highlighterRenderer
        HighlighterRenderer {}
    }
    Component {
        id: outlinedRenderer
        OutlinedTestRenderer {}
    }

    Item {
        id: canvas
        objectName: "canvas"
        width: stage.width
        height: stage.height

        // The captured-image layer: only the image, clipped to the crop.
        Item {
            id: capturedImage
            objectName: "capturedImage"
            width: canvas.width
            height: canvas.height

            Item {
                x: stage.crop.x
                y: stage.crop.y
                width: stage.crop.width
                height: stage.crop.height
                clip: true

                Image {
                    x: -stage.crop.x
                    y: -stage.crop.y
                    source: stage.imageUrl
                    smooth: false
                    cache: false
                    onStatusChanged: {
                        if (status === Image.Ready)
                            EditorEvents.combinedImageChanged(capturedImage);
                    }
                }
            }
        }

        SpotlightOutlines {
            anchors.fill: parent
            z: 400
            exportableBounds: stage.exportable
        }

        SpotlightOverlay {
            x: stage.exportable.x
            y: stage.exportable.y
            width: stage.exportable.width
            height: stage.exportable.height
            z: 500
            visible: stage.withSpotlight && hasActiveSpotlights
            document: stage.document
            dimensions: stage.exportable
        }

        Repeater {
            model: stage.document ? stage.document.compositionModel : null

            delegate: Item {
                id: wrapper

                required property var annotation
                required property string annotationId
                required property var annotationTransform
                required property bool flipX
                required property bool flipY
                required property real annotationOpacity
                required property bool visibleOnFrame
                required property int annotationLayer

                readonly property real angle: annotationTransform && annotationTransform.m11 !== undefined ? Math.atan2(annotationTransform.m12, annotationTransform.m11) * 180 / Math.PI : 0
                readonly property rect annotationBounds: {
                    if (!annotation)
                        return Qt.rect(0, 0, 100, 100);
                    annotation.controlPoints;
                    return stage.document.compositionModel.getLocalBounds(annotationId);
                }

                x: annotationTransform && annotationTransform.m31 !== undefined ? annotationTransform.m31 : 0
                y: annotationTransform && annotationTransform.m32 !== undefined ? annotationTransform.m32 : 0
                z: annotation && annotation.type === "redact" ? annotationLayer + 1 : 1000 + annotationLayer + 1
                opacity: annotationOpacity
                visible: visibleOnFrame
                transform: Rotation {
                    angle: wrapper.angle
                }

                BaseAnnotationRenderer {
                    id: frame
                    x: wrapper.annotationBounds.x - visualMargin
                    y: wrapper.annotationBounds.y - visualMargin
                    width: wrapper.annotationBounds.width + 2 * visualMargin
                    height: wrapper.annotationBounds.height + 2 * visualMargin
                    annotationId: wrapper.annotationId
                    annotation: wrapper.annotation
                    rotationAngle: wrapper.angle

                    Loader {
                        id: loader
                        parent: frame.rendererWrapper
                        x: frame.visualMargin - wrapper.annotationBounds.x
                        y: frame.visualMargin - wrapper.annotationBounds.y
                        sourceComponent: wrapper.annotation ? stage.rendererFor(wrapper.annotation.type) : null

                        onLoaded: {
                            const r = item;
                            r.annotation = wrapper.annotation;
                            if ("annotationId" in r)
                                r.annotationId = wrapper.annotationId;
                            if ("canvasRef" in r)
                                r.canvasRef = canvas;
                            if ("dimensions" in r)
                                r.dimensions = Qt.binding(() => stage.crop);
                            if ("exportableBounds" in r)
                                r.exportableBounds = Qt.binding(() => stage.exportable);
                            if ("wrapperRef" in r)
                                r.wrapperRef = wrapper;
                            if ("backgroundColor" in r)
                                r.backgroundColor = Qt.binding(() => stage.document ? stage.document.backgroundColor : "#1a1a1a");
                            if ("flipX" in r)
                                r.flipX = Qt.binding(() => wrapper.flipX);
                            if ("flipY" in r)
                                r.flipY = Qt.binding(() => wrapper.flipY);
                            frame.loaderItem = loader;
                            frame.contentItem = r;
                        }
                    }
                }
            }
        }
    }
}
