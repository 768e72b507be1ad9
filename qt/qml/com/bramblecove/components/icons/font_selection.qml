// Generated from SVG file font_selection.svg
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffbcbcbc"

    implicitWidth: 9
    implicitHeight: 12
    transform: [
        Scale {
            xScale: root.width / 9
            yScale: root.height / 12
        }
    ]

    Shape {
        id: _qt_node0
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            id: _qt_shapePath_0
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 0.168945 9.01489 L 2.31511 9.01489 L 2.31511 11.0149 L 0.168945 11.0149 L 0.168945 9.01489 "
            }
        }

        ShapePath {
            id: _qt_shapePath_1
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 1.24219 7.01489 L 3.38836 7.01489 L 3.38836 9.01489 L 1.24219 9.01489 L 1.24219 7.01489 "
            }
        }

        ShapePath {
            id: _qt_shapePath_2
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 2.31494 5.01489 L 4.46111 5.01489 L 4.46111 7.01489 L 2.31494 7.01489 L 2.31494 5.01489 "
            }
        }

        ShapePath {
            id: _qt_shapePath_3
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 3.38818 3.01489 L 4.46126 3.01489 L 4.46126 4.01489 L 3.38818 4.01489 L 3.38818 3.01489 "
            }
        }

        ShapePath {
            id: _qt_shapePath_4
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 4.46143 3.01489 L 5.53451 3.01489 L 5.53451 4.01489 L 4.46143 4.01489 L 4.46143 3.01489 "
            }
        }

        ShapePath {
            id: _qt_shapePath_5
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 3.38818 4.01489 L 4.46126 4.01489 L 4.46126 5.01489 L 3.38818 5.01489 L 3.38818 4.01489 "
            }
        }

        ShapePath {
            id: _qt_shapePath_6
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 4.46143 1.01489 L 6.6076 1.01489 L 6.6076 3.01489 L 4.46143 3.01489 L 4.46143 1.01489 "
            }
        }

        ShapePath {
            id: _qt_shapePath_7
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 6.60742 0.0148926 L 7.6805 0.0148926 L 7.6805 1.01489 L 6.60742 1.01489 L 6.60742 0.0148926 "
            }
        }

        ShapePath {
            id: _qt_shapePath_8
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 6.60742 1.01489 L 8.75358 1.01489 L 8.75358 3.01489 L 6.60742 3.01489 L 6.60742 1.01489 "
            }
        }

        ShapePath {
            id: _qt_shapePath_9
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 6.60742 3.01489 L 8.75358 3.01489 L 8.75358 5.01489 L 6.60742 5.01489 L 6.60742 3.01489 "
            }
        }

        ShapePath {
            id: _qt_shapePath_10
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 6.60742 5.01489 L 8.75358 5.01489 L 8.75358 7.01489 L 6.60742 7.01489 L 6.60742 5.01489 "
            }
        }

        ShapePath {
            id: _qt_shapePath_11
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 6.60742 7.01489 L 8.75358 7.01489 L 8.75358 9.01489 L 6.60742 9.01489 L 6.60742 7.01489 "
            }
        }

        ShapePath {
            id: _qt_shapePath_12
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 6.60742 9.01489 L 8.75358 9.01489 L 8.75358 11.0149 L 6.60742 11.0149 L 6.60742 9.01489 "
            }
        }

        ShapePath {
            id: _qt_shapePath_13
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 4.46143 6.01489 L 6.6076 6.01489 L 6.6076 7.01489 L 4.46143 7.01489 L 4.46143 6.01489 "
            }
        }
    }
}
