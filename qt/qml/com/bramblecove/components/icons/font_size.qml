// Generated from SVG file font_size.svg
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "transparent"
    readonly property color alternateColor: Qt.rgba(color.r, color.g, color.b, 0.6)

    implicitWidth: 13
    implicitHeight: 10
    transform: [
        Scale {
            xScale: root.width / 13
            yScale: root.height / 10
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
                path: "M 5.57715 7.37854 L 7.33317 7.37854 L 7.33317 9.01496 L 5.57715 9.01496 L 5.57715 7.37854 "
            }
        }

        ShapePath {
            id: _qt_shapePath_1
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 6.45516 5.74221 L 8.21117 5.74221 L 8.21117 7.37858 L 6.45516 7.37858 L 6.45516 5.74221 "
            }
        }

        ShapePath {
            id: _qt_shapePath_2
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 7.33316 4.10583 L 9.08918 4.10583 L 9.08918 5.74221 L 7.33316 5.74221 L 7.33316 4.10583 "
            }
        }

        ShapePath {
            id: _qt_shapePath_3
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 8.21117 2.46946 L 9.08918 2.46946 L 9.08918 3.28764 L 8.21117 3.28764 L 8.21117 2.46946 "
            }
        }

        ShapePath {
            id: _qt_shapePath_4
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 9.08918 2.46946 L 9.96718 2.46946 L 9.96718 3.28764 L 9.08918 3.28764 L 9.08918 2.46946 "
            }
        }

        ShapePath {
            id: _qt_shapePath_5
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 8.21117 3.28764 L 9.08918 3.28764 L 9.08918 4.10583 L 8.21117 4.10583 L 8.21117 3.28764 "
            }
        }

        ShapePath {
            id: _qt_shapePath_6
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 9.08918 0.833081 L 10.8452 0.833081 L 10.8452 2.46946 L 9.08918 2.46946 L 9.08918 0.833081 "
            }
        }

        ShapePath {
            id: _qt_shapePath_7
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 10.8452 0.0148926 L 11.7232 0.0148926 L 11.7232 0.833081 L 10.8452 0.833081 L 10.8452 0.0148926 "
            }
        }

        ShapePath {
            id: _qt_shapePath_8
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 10.8452 0.833081 L 12.6012 0.833081 L 12.6012 2.46946 L 10.8452 2.46946 L 10.8452 0.833081 "
            }
        }

        ShapePath {
            id: _qt_shapePath_9
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 10.8452 2.46946 L 12.6012 2.46946 L 12.6012 4.10583 L 10.8452 4.10583 L 10.8452 2.46946 "
            }
        }

        ShapePath {
            id: _qt_shapePath_10
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 10.8452 4.10583 L 12.6012 4.10583 L 12.6012 5.74221 L 10.8452 5.74221 L 10.8452 4.10583 "
            }
        }

        ShapePath {
            id: _qt_shapePath_11
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 10.8452 5.74221 L 12.6012 5.74221 L 12.6012 7.37858 L 10.8452 7.37858 L 10.8452 5.74221 "
            }
        }

        ShapePath {
            id: _qt_shapePath_12
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 10.8452 7.37858 L 12.6012 7.37858 L 12.6012 9.01496 L 10.8452 9.01496 L 10.8452 7.37858 "
            }
        }

        ShapePath {
            id: _qt_shapePath_13
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 9.08918 4.92402 L 10.8452 4.92402 L 10.8452 5.74221 L 9.08918 5.74221 L 9.08918 4.92402 "
            }
        }

        ShapePath {
            id: _qt_shapePath_14
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 0.211914 7.92401 L 1.3825 7.92401 L 1.3825 9.01492 L 0.211914 9.01492 L 0.211914 7.92401 "
            }
        }

        ShapePath {
            id: _qt_shapePath_15
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 0.797208 6.83309 L 1.9678 6.83309 L 1.9678 7.92401 L 0.797208 7.92401 L 0.797208 6.83309 "
            }
        }

        ShapePath {
            id: _qt_shapePath_16
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 1.3825 5.74218 L 2.55309 5.74218 L 2.55309 6.83309 L 1.3825 6.83309 L 1.3825 5.74218 "
            }
        }

        ShapePath {
            id: _qt_shapePath_17
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 1.9678 4.65126 L 2.55309 4.65126 L 2.55309 5.19672 L 1.9678 5.19672 L 1.9678 4.65126 "
            }
        }

        ShapePath {
            id: _qt_shapePath_18
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 2.55309 4.65126 L 3.13839 4.65126 L 3.13839 5.19672 L 2.55309 5.19672 L 2.55309 4.65126 "
            }
        }

        ShapePath {
            id: _qt_shapePath_19
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 1.9678 5.19672 L 2.55309 5.19672 L 2.55309 5.74218 L 1.9678 5.74218 L 1.9678 5.19672 "
            }
        }

        ShapePath {
            id: _qt_shapePath_20
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 2.55309 3.56035 L 3.72368 3.56035 L 3.72368 4.65126 L 2.55309 4.65126 L 2.55309 3.56035 "
            }
        }

        ShapePath {
            id: _qt_shapePath_21
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 3.72368 3.01489 L 4.30898 3.01489 L 4.30898 3.56035 L 3.72368 3.56035 L 3.72368 3.01489 "
            }
        }

        ShapePath {
            id: _qt_shapePath_22
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 3.72368 3.56035 L 4.89427 3.56035 L 4.89427 4.65126 L 3.72368 4.65126 L 3.72368 3.56035 "
            }
        }

        ShapePath {
            id: _qt_shapePath_23
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 3.72368 4.65126 L 4.89427 4.65126 L 4.89427 5.74218 L 3.72368 5.74218 L 3.72368 4.65126 "
            }
        }

        ShapePath {
            id: _qt_shapePath_24
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 3.72368 5.74218 L 4.89427 5.74218 L 4.89427 6.83309 L 3.72368 6.83309 L 3.72368 5.74218 "
            }
        }

        ShapePath {
            id: _qt_shapePath_25
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 3.72368 6.83309 L 4.89427 6.83309 L 4.89427 7.92401 L 3.72368 7.92401 L 3.72368 6.83309 "
            }
        }

        ShapePath {
            id: _qt_shapePath_26
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 3.72368 7.92401 L 4.89427 7.92401 L 4.89427 9.01492 L 3.72368 9.01492 L 3.72368 7.92401 "
            }
        }

        ShapePath {
            id: _qt_shapePath_27
            strokeColor: "transparent"
            fillColor: root.alternateColor
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 2.55309 6.28763 L 3.72368 6.28763 L 3.72368 6.83309 L 2.55309 6.83309 L 2.55309 6.28763 "
            }
        }
    }
}
