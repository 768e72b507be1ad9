// Generated from SVG file bulleted_list.svg
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffbcbcbc"

    implicitWidth: 11
    implicitHeight: 12
    transform: [
        Scale {
            xScale: root.width / 11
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
                path: "M 1.06738 0.485107 L 2.14046 0.485107 L 2.14046 1.48511 L 1.06738 1.48511 L 1.06738 0.485107 "
            }
        }
        ShapePath {
            id: _qt_shapePath_1
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 1.06738 1.48511 L 2.14046 1.48511 L 2.14046 2.48511 L 1.06738 2.48511 L 1.06738 1.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_2
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 1.06738 2.48511 L 2.14046 2.48511 L 2.14046 3.48511 L 1.06738 3.48511 L 1.06738 2.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_3
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M -0.00585938 1.48511 L 1.06722 1.48511 L 1.06722 2.48511 L -0.00585938 2.48511 L -0.00585938 1.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_4
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 2.14014 1.48511 L 3.21322 1.48511 L 3.21322 2.48511 L 2.14014 2.48511 L 2.14014 1.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_5
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 1.06738 4.48511 L 2.14046 4.48511 L 2.14046 5.48511 L 1.06738 5.48511 L 1.06738 4.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_6
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 1.06738 5.48511 L 2.14046 5.48511 L 2.14046 6.48511 L 1.06738 6.48511 L 1.06738 5.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_7
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 1.06738 6.48511 L 2.14046 6.48511 L 2.14046 7.48511 L 1.06738 7.48511 L 1.06738 6.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_8
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M -0.00585938 5.48511 L 1.06722 5.48511 L 1.06722 6.48511 L -0.00585938 6.48511 L -0.00585938 5.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_9
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 2.14014 5.48511 L 3.21322 5.48511 L 3.21322 6.48511 L 2.14014 6.48511 L 2.14014 5.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_10
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 4.28662 5.48511 L 5.3597 5.48511 L 5.3597 6.48511 L 4.28662 6.48511 L 4.28662 5.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_11
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 5.35986 5.48511 L 6.43294 5.48511 L 6.43294 6.48511 L 5.35986 6.48511 L 5.35986 5.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_12
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 6.43262 5.48511 L 7.5057 5.48511 L 7.5057 6.48511 L 6.43262 6.48511 L 6.43262 5.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_13
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 7.50586 5.48511 L 8.57894 5.48511 L 8.57894 6.48511 L 7.50586 6.48511 L 7.50586 5.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_14
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 8.5791 5.48511 L 9.65218 5.48511 L 9.65218 6.48511 L 8.5791 6.48511 L 8.5791 5.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_15
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 9.65186 5.48511 L 10.7249 5.48511 L 10.7249 6.48511 L 9.65186 6.48511 L 9.65186 5.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_16
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 4.28662 1.48511 L 5.3597 1.48511 L 5.3597 2.48511 L 4.28662 2.48511 L 4.28662 1.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_17
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 5.35986 1.48511 L 6.43294 1.48511 L 6.43294 2.48511 L 5.35986 2.48511 L 5.35986 1.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_18
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 6.43262 1.48511 L 7.5057 1.48511 L 7.5057 2.48511 L 6.43262 2.48511 L 6.43262 1.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_19
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 7.50586 1.48511 L 8.57894 1.48511 L 8.57894 2.48511 L 7.50586 2.48511 L 7.50586 1.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_20
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 8.5791 1.48511 L 9.65218 1.48511 L 9.65218 2.48511 L 8.5791 2.48511 L 8.5791 1.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_21
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 9.65186 1.48511 L 10.7249 1.48511 L 10.7249 2.48511 L 9.65186 2.48511 L 9.65186 1.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_22
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 4.28662 9.48511 L 5.3597 9.48511 L 5.3597 10.4851 L 4.28662 10.4851 L 4.28662 9.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_23
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 5.35986 9.48511 L 6.43294 9.48511 L 6.43294 10.4851 L 5.35986 10.4851 L 5.35986 9.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_24
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 6.43262 9.48511 L 7.5057 9.48511 L 7.5057 10.4851 L 6.43262 10.4851 L 6.43262 9.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_25
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 7.50586 9.48511 L 8.57894 9.48511 L 8.57894 10.4851 L 7.50586 10.4851 L 7.50586 9.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_26
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 8.5791 9.48511 L 9.65218 9.48511 L 9.65218 10.4851 L 8.5791 10.4851 L 8.5791 9.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_27
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 9.65186 9.48511 L 10.7249 9.48511 L 10.7249 10.4851 L 9.65186 10.4851 L 9.65186 9.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_28
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 1.06738 8.48511 L 2.14046 8.48511 L 2.14046 9.48511 L 1.06738 9.48511 L 1.06738 8.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_29
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 1.06738 9.48511 L 2.14046 9.48511 L 2.14046 10.4851 L 1.06738 10.4851 L 1.06738 9.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_30
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 1.06738 10.4851 L 2.14046 10.4851 L 2.14046 11.4851 L 1.06738 11.4851 L 1.06738 10.4851 "
            }
        }
        ShapePath {
            id: _qt_shapePath_31
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M -0.00585938 9.48511 L 1.06722 9.48511 L 1.06722 10.4851 L -0.00585938 10.4851 L -0.00585938 9.48511 "
            }
        }
        ShapePath {
            id: _qt_shapePath_32
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 2.14014 9.48511 L 3.21322 9.48511 L 3.21322 10.4851 L 2.14014 10.4851 L 2.14014 9.48511 "
            }
        }
    }
}
