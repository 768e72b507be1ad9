// Generated from SVG file rounded_corners.svg
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffbcbcbc"

    implicitWidth: 11
    implicitHeight: 11
    transform: [
        Scale {
            xScale: root.width / 11
            yScale: root.height / 11
        }
    ]

    Shape {
        id: _qt_node0
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            id: _qt_shapePath_0
            strokeColor: root.color
            strokeWidth: 1
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 4
            fillColor: "transparent"
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic
            PathSvg {
                path: "M 1 4.25415 L 1 2.75415 Q 1 2.23332 1.3 1.81665 Q 1.705 1.25415 2.5 1.25415 L 3.7 1.25415 L 4 1.25415 "
            }
        }

        ShapePath {
            id: _qt_shapePath_1
            strokeColor: root.color
            strokeWidth: 1
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 4
            fillColor: "transparent"
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic
            PathSvg {
                path: "M 10 6.75415 L 10 8.25415 Q 10 8.77498 9.7 9.19165 Q 9.295 9.75415 8.5 9.75415 L 7.3 9.75415 L 7 9.75415 "
            }
        }

        ShapePath {
            id: _qt_shapePath_2
            strokeColor: root.color
            strokeWidth: 1
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 4
            fillColor: "transparent"
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic
            PathSvg {
                path: "M 7 1.25415 L 8.5 1.25415 Q 9.02083 1.25415 9.4375 1.55415 Q 10 1.95915 10 2.75415 L 10 3.95415 L 10 4.25415 "
            }
        }

        ShapePath {
            id: _qt_shapePath_3
            strokeColor: root.color
            strokeWidth: 1
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 4
            fillColor: "transparent"
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic
            PathSvg {
                path: "M 4 9.75415 L 2.5 9.75415 Q 1.97917 9.75415 1.5625 9.45415 Q 1 9.04915 1 8.25415 L 1 7.05415 L 1 6.75415 "
            }
        }
    }
}
