import QtQuick
import QtQuick.Shapes
import com.bramblecove.components

// A numbered counter: a shaded sticker disc, a filled ellipse or an open ring in the counter's
// colour with its number on top. The number is the counter's place among the document's counters
// in the order they were added, asked of the composition model whenever the annotations change.
Item {
    id: counterRenderer

    property var annotation: null
    property string annotationId: ""

    property color counterColor: annotation ? annotation.color : "#A2EAEB"
    property int counterStyle: annotation ? annotation.counterStyle : 0
    property point startPoint: annotation ? annotation.startPoint : Qt.point(0, 0)
    property point endPoint: annotation ? annotation.endPoint : Qt.point(60, 60)

    readonly property real minX: Math.min(startPoint.x, endPoint.x)
    readonly property real minY: Math.min(startPoint.y, endPoint.y)
    readonly property real maxX: Math.max(startPoint.x, endPoint.x)
    readonly property real maxY: Math.max(startPoint.y, endPoint.y)
    readonly property real centerX: (minX + maxX) / 2
    readonly property real centerY: (minY + maxY) / 2
    readonly property real radiusX: (maxX - minX) / 2
    readonly property real radiusY: (maxY - minY) / 2
    readonly property real radius: Math.min(radiusX, radiusY)

    property int displayNumber: 0
    readonly property color contrastColor: ColorUtil.isDark(counterColor) ? "#FFFFFF" : "#000000"

    function updateDisplayNumber() {
        const doc = EditorSession.currentDocument;
        if (annotationId === "" || !doc || !doc.compositionModel)
            return;
        displayNumber = doc.compositionModel.getCounterDisplayNumber(annotationId);
    }

    onAnnotationIdChanged: updateDisplayNumber()
    Component.onCompleted: updateDisplayNumber()

    Connections {
        target: EditorSession.currentDocument ? EditorSession.currentDocument.compositionModel : null
        function onAnnotationsChanged() {
            counterRenderer.updateDisplayNumber();
        }
    }

    Connections {
        target: EditorSession
        function onCurrentDocumentChanged() {
            counterRenderer.updateDisplayNumber();
        }
    }

    ShaderEffect {
        id: stickerEffect

        readonly property real stickerPadding: 0.15 * counterRenderer.radius

        x: counterRenderer.centerX - counterRenderer.radius - stickerPadding
        y: counterRenderer.centerY - counterRenderer.radius - stickerPadding
        width: 2 * (counterRenderer.radius + stickerPadding)
        height: width
        visible: counterRenderer.counterStyle === 0

        property real padding: stickerPadding / Math.max(1, width)
        property real aaWidth: Math.max(0.005, 1.5 / Math.max(1, width))
        property real rimHighlight: 0.2
        property real rimShadow: 0.3
        property real rimHighlightSoftness: 0.05
        property real rimShadowSoftness: 0.05
        property color stickerColor: counterRenderer.counterColor
        property real stickerSize: width

        vertexShader: "qrc:/shaders/ui/shaders/sticker.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/sticker.frag.qsb"
    }

    Shape {
        id: circleShape
        anchors.fill: parent
        visible: counterRenderer.counterStyle !== 0
        preferredRendererType: Shape.CurveRenderer
        antialiasing: true
        smooth: true
        vendorExtensionsEnabled: true
        asynchronous: false

        ShapePath {
            readonly property bool open: counterRenderer.counterStyle === 2
            fillColor: open ? "transparent" : counterRenderer.counterColor
            strokeColor: counterRenderer.counterColor
            strokeWidth: open ? Math.max(2, counterRenderer.radius * 0.08) : 0
            startX: counterRenderer.centerX + counterRenderer.radiusX
            startY: counterRenderer.centerY

            PathArc {
                x: counterRenderer.centerX
                y: counterRenderer.centerY - counterRenderer.radiusY
                radiusX: counterRenderer.radiusX
                radiusY: counterRenderer.radiusY
                direction: PathArc.Counterclockwise
            }
            PathArc {
                x: counterRenderer.centerX - counterRenderer.radiusX
                y: counterRenderer.centerY
                radiusX: counterRenderer.radiusX
                radiusY: counterRenderer.radiusY
                direction: PathArc.Counterclockwise
            }
            PathArc {
                x: counterRenderer.centerX
                y: counterRenderer.centerY + counterRenderer.radiusY
                radiusX: counterRenderer.radiusX
                radiusY: counterRenderer.radiusY
                direction: PathArc.Counterclockwise
            }
            PathArc {
                x: counterRenderer.centerX + counterRenderer.radiusX
                y: counterRenderer.centerY
                radiusX: counterRenderer.radiusX
                radiusY: counterRenderer.radiusY
                direction: PathArc.Counterclockwise
            }
        }
    }

    Text {
        id: numberText
        x: counterRenderer.centerX - width / 2
        y: counterRenderer.centerY - height / 2
        text: counterRenderer.displayNumber > 0 ? String(counterRenderer.displayNumber) : ""
        font.pixelSize: Math.max(8, counterRenderer.radius * 0.85)
        font.weight: Font.Bold
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: counterRenderer.counterStyle === 2 ? counterRenderer.counterColor : counterRenderer.contrastColor
    }
}
