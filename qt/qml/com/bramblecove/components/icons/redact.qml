// Blur and redaction: a pixelation mosaic of six greys taken from the active theme; `color` is
// accepted and not drawn with, so the mosaic reads the same whatever its host asks for. The
// build serves this same file as icons/blur.qml too.
import QtQuick
import QtQuick.Shapes
import com.bramblecove.components
import "../ui/style"

Item {
    id: root

    property color color: "#808080"
    readonly property color baseGrey: Theme.colors.redactIconBase
    readonly property color grey1: baseGrey
    readonly property color grey2: ColorUtil.lighten(baseGrey, 30)
    readonly property color grey3: ColorUtil.darken(baseGrey, 10)
    readonly property color grey4: ColorUtil.darken(baseGrey, 20)
    readonly property color grey5: ColorUtil.lighten(baseGrey, 45)
    readonly property color grey6: ColorUtil.lighten(baseGrey, 15)

    implicitWidth: 30
    implicitHeight: 21
    transform: [
        Scale {
            xScale: root.width / 30
            yScale: root.height / 21
        }
    ]

    Shape {
        id: _qt_node1
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            id: _qt_shapePath_0
            strokeColor: "transparent"
            fillColor: root.grey1
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 0 0.5 L 5 0.5 L 5 5.5 L 0 5.5 L 0 0.5 "
            }
        }
    }

    Shape {
        id: _qt_node2
        preferredRendererType: Shape.CurveRenderer
        transform: Matrix4x4 {
            matrix: PlanarTransform.fromAffineMatrix(-1, 0, 0, -1, 60, 21)
        }

        ShapePath {
            id: _qt_shapePath_1
            strokeColor: "transparent"
            fillColor: root.grey1
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 30 10.5 L 35 10.5 L 35 15.5 L 30 15.5 L 30 10.5 "
            }
        }
    }

    Shape {
        id: _qt_node3
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            id: _qt_shapePath_2
            strokeColor: "transparent"
            fillColor: root.grey1
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 0 10.5 L 5 10.5 L 5 15.5 L 0 15.5 L 0 10.5 "
            }
        }
    }

    Shape {
        id: _qt_node4
        preferredRendererType: Shape.CurveRenderer
        transform: Matrix4x4 {
            matrix: PlanarTransform.fromAffineMatrix(-1, 0, 0, -1, 60, 41)
        }

        ShapePath {
            id: _qt_shapePath_3
            strokeColor: "transparent"
            fillColor: root.grey1
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 30 20.5 L 35 20.5 L 35 25.5 L 30 25.5 L 30 20.5 "
            }
        }
    }

    Shape {
        id: _qt_node5
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            id: _qt_shapePath_4
            strokeColor: "transparent"
            fillColor: root.grey2
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 5 0.5 L 10 0.5 L 10 5.5 L 5 5.5 L 5 0.5 "
            }
        }
    }

    Shape {
        id: _qt_node6
        preferredRendererType: Shape.CurveRenderer
        transform: Matrix4x4 {
            matrix: PlanarTransform.fromAffineMatrix(-1, 0, 0, -1, 50, 21)
        }

        ShapePath {
            id: _qt_shapePath_5
            strokeColor: "transparent"
            fillColor: root.grey2
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 25 10.5 L 30 10.5 L 30 15.5 L 25 15.5 L 25 10.5 "
            }
        }
    }

    Shape {
        id: _qt_node7
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            id: _qt_shapePath_6
            strokeColor: "transparent"
            fillColor: root.grey2
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 5 10.5 L 10 10.5 L 10 15.5 L 5 15.5 L 5 10.5 "
            }
        }
    }

    Shape {
        id: _qt_node8
        preferredRendererType: Shape.CurveRenderer
        transform: Matrix4x4 {
            matrix: PlanarTransform.fromAffineMatrix(-1, 0, 0, -1, 50, 41)
        }

        ShapePath {
            id: _qt_shapePath_7
            strokeColor: "transparent"
            fillColor: root.grey2
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 25 20.5 L 30 20.5 L 30 25.5 L 25 25.5 L 25 20.5 "
            }
        }
    }

    Shape {
        id: _qt_node9
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            id: _qt_shapePath_8
            strokeColor: "transparent"
            fillColor: root.grey3
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 10 0.5 L 15 0.5 L 15 5.5 L 10 5.5 L 10 0.5 "
            }
        }
    }

    Shape {
        id: _qt_node10
        preferredRendererType: Shape.CurveRenderer
        transform: Matrix4x4 {
            matrix: PlanarTransform.fromAffineMatrix(-1, 0, 0, -1, 40, 21)
        }

        ShapePath {
            id: _qt_shapePath_9
            strokeColor: "transparent"
            fillColor: root.grey3
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 20 10.5 L 25 10.5 L 25 15.5 L 20 15.5 L 20 10.5 "
            }
        }
    }

    Shape {
        id: _qt_node11
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            id: _qt_shapePath_10
            strokeColor: "transparent"
            fillColor: root.grey3
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 10 10.5 L 15 10.5 L 15 15.5 L 10 15.5 L 10 10.5 "
            }
        }
    }

    Shape {
        id: _qt_node12
        preferredRendererType: Shape.CurveRenderer
        transform: Matrix4x4 {
            matrix: PlanarTransform.fromAffineMatrix(-1, 0, 0, -1, 40, 41)
        }

        ShapePath {
            id: _qt_shapePath_11
            strokeColor: "transparent"
            fillColor: root.grey3
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 20 20.5 L 25 20.5 L 25 25.5 L 20 25.5 L 20 20.5 "
            }
        }
    }

    Shape {
        id: _qt_node13
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            id: _qt_shapePath_12
            strokeColor: "transparent"
            fillColor: root.grey4
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 15 0.5 L 20 0.5 L 20 5.5 L 15 5.5 L 15 0.5 "
            }
        }
    }

    Shape {
        id: _qt_node14
        preferredRendererType: Shape.CurveRenderer
        transform: Matrix4x4 {
            matrix: PlanarTransform.fromAffineMatrix(-1, 0, 0, -1, 30, 21)
        }

        ShapePath {
            id: _qt_shapePath_13
            strokeColor: "transparent"
            fillColor: root.grey4
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 15 10.5 L 20 10.5 L 20 15.5 L 15 15.5 L 15 10.5 "
            }
        }
    }

    Shape {
        id: _qt_node15
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            id: _qt_shapePath_14
            strokeColor: "transparent"
            fillColor: root.grey4
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 15 10.5 L 20 10.5 L 20 15.5 L 15 15.5 L 15 10.5 "
            }
        }
    }

    Shape {
        id: _qt_node16
        preferredRendererType: Shape.CurveRenderer
        transform: Matrix4x4 {
            matrix: PlanarTransform.fromAffineMatrix(-1, 0, 0, -1, 30, 41)
        }

        ShapePath {
            id: _qt_shapePath_15
            strokeColor: "transparent"
            fillColor: root.grey4
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 15 20.5 L 20 20.5 L 20 25.5 L 15 25.5 L 15 20.5 "
            }
        }
    }

    Shape {
        id: _qt_node17
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            id: _qt_shapePath_16
            strokeColor: "transparent"
            fillColor: root.grey5
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 20 0.5 L 25 0.5 L 25 5.5 L 20 5.5 L 20 0.5 "
            }
        }
    }

    Shape {
        id: _qt_node18
        preferredRendererType: Shape.CurveRenderer
        transform: Matrix4x4 {
            matrix: PlanarTransform.fromAffineMatrix(-1, 0, 0, -1, 20, 21)
        }

        ShapePath {
            id: _qt_shapePath_17
            strokeColor: "transparent"
            fillColor: root.grey5
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 10 10.5 L 15 10.5 L 15 15.5 L 10 15.5 L 10 10.5 "
            }
        }
    }

    Shape {
        id: _qt_node19
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            id: _qt_shapePath_18
            strokeColor: "transparent"
            fillColor: root.grey5
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 20 10.5 L 25 10.5 L 25 15.5 L 20 15.5 L 20 10.5 "
            }
        }
    }

    Shape {
        id: _qt_node20
        preferredRendererType: Shape.CurveRenderer
        transform: Matrix4x4 {
            matrix: PlanarTransform.fromAffineMatrix(-1, 0, 0, -1, 20, 41)
        }

        ShapePath {
            id: _qt_shapePath_19
            strokeColor: "transparent"
            fillColor: root.grey5
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 10 20.5 L 15 20.5 L 15 25.5 L 10 25.5 L 10 20.5 "
            }
        }
    }

    Shape {
        id: _qt_node21
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            id: _qt_shapePath_20
            strokeColor: "transparent"
            fillColor: root.grey6
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 25 0.5 L 30 0.5 L 30 5.5 L 25 5.5 L 25 0.5 "
            }
        }
    }

    Shape {
        id: _qt_node22
        preferredRendererType: Shape.CurveRenderer
        transform: Matrix4x4 {
            matrix: PlanarTransform.fromAffineMatrix(-1, 0, 0, -1, 10, 21)
        }

        ShapePath {
            id: _qt_shapePath_21
            strokeColor: "transparent"
            fillColor: root.grey6
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 5 10.5 L 10 10.5 L 10 15.5 L 5 15.5 L 5 10.5 "
            }
        }
    }

    Shape {
        id: _qt_node23
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            id: _qt_shapePath_22
            strokeColor: "transparent"
            fillColor: root.grey6
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 25 10.5 L 30 10.5 L 30 15.5 L 25 15.5 L 25 10.5 "
            }
        }
    }

    Shape {
        id: _qt_node24
        preferredRendererType: Shape.CurveRenderer
        transform: Matrix4x4 {
            matrix: PlanarTransform.fromAffineMatrix(-1, 0, 0, -1, 10, 41)
        }

        ShapePath {
            id: _qt_shapePath_23
            strokeColor: "transparent"
            fillColor: root.grey6
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 5 20.5 L 10 20.5 L 10 25.5 L 5 25.5 L 5 20.5 "
            }
        }
    }
}
