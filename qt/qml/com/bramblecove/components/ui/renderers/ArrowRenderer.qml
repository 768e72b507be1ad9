import QtQuick
import QtQuick.Shapes

// An arrow annotation: one filled polygon, the outline that the annotation computes (and also
// hit-tests against), with no stroke, so a translucent colour covers every pixel once.
Shape {
    id: arrowShape

    property var annotation: null
    // It draws from the annotation's properties alone (its drop shadow is drawn once for them).
    readonly property bool drawsFromItsPropertiesOnly: true

    property color arrowColor: annotation ? annotation.color : "#A2EAEB"
    // The vertex method has no change signal: the binding reads every geometry property first so
    // that a change of any of them rebuilds the polygon.
    property var vertices: {
        const a = annotation;
        if (!a)
            return [];
        a.startPoint;
        a.endPoint;
        a.controlPoint;
        a.strokeWidth;
        a.taperRatio;
        a.headTaperRatio;
        a.headTaperOffset;
        a.headWidthRatio;
        a.headLengthRatio;
        a.hasDoubleHead;
        a.rounded;
        return a.computePolygonVertices();
    }

    // Everything its drawing depends on, measured from drawingOrigin: its colour and outline.
    readonly property point drawingOrigin: vertices.length > 0 ? vertices[0] : Qt.point(0, 0)
    readonly property string drawingKey: {
        const origin = drawingOrigin;
        const parts = ["arrow", arrowColor];
        for (let i = 0; i < vertices.length; ++i)
            parts.push(vertices[i].x - origin.x, vertices[i].y - origin.y);
        return parts.join(",");
    }

    preferredRendererType: Shape.CurveRenderer
    antialiasing: true
    smooth: true
    vendorExtensionsEnabled: true
    asynchronous: false

    ShapePath {
        strokeColor: "transparent"
        strokeWidth: -1
        fillColor: arrowShape.arrowColor

        PathPolyline {
            path: arrowShape.vertices
        }
    }
}
