// Generated from SVG file scrub.svg
// The timeline tool: a strip of film crossed by a playhead in the accent colour.
import QtQuick
import QtQuick.Shapes
import "../ui/style"

Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 30
    implicitHeight: 20
    transform: [
        Scale {
            xScale: root.width / 30
            yScale: root.height / 20
        }
    ]

    Shape {
        id: _qt_node0
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            id: _qt_shapePath_0
            strokeColor: "transparent"
            fillColor: Qt.rgba(root.color.r, root.color.g, root.color.b, 0.35)
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 0 4.44446 L 30 4.44446 L 30 16.6667 L 0 16.6667 L 0 4.44446 "
            }
        }

        ShapePath {
            id: _qt_shapePath_1
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 2.22222 5.55556 L 3.33333 5.55556 L 3.33333 6.66667 L 2.22222 6.66667 L 2.22222 5.55556 "
            }
        }

        ShapePath {
            id: _qt_shapePath_2
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 2.22222 14.4444 L 3.33333 14.4444 L 3.33333 15.5556 L 2.22222 15.5556 L 2.22222 14.4444 "
            }
        }

        ShapePath {
            id: _qt_shapePath_3
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 4.44444 5.55556 L 5.55556 5.55556 L 5.55556 6.66667 L 4.44444 6.66667 L 4.44444 5.55556 "
            }
        }

        ShapePath {
            id: _qt_shapePath_4
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 4.44444 14.4444 L 5.55556 14.4444 L 5.55556 15.5556 L 4.44444 15.5556 L 4.44444 14.4444 "
            }
        }

        ShapePath {
            id: _qt_shapePath_5
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 6.66667 5.55556 L 7.77778 5.55556 L 7.77778 6.66667 L 6.66667 6.66667 L 6.66667 5.55556 "
            }
        }

        ShapePath {
            id: _qt_shapePath_6
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 11.1111 7.77778 L 18.8889 7.77778 L 18.8889 13.3333 L 11.1111 13.3333 L 11.1111 7.77778 "
            }
        }

        ShapePath {
            id: _qt_shapePath_7
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 2.22222 7.77778 L 10 7.77778 L 10 13.3333 L 2.22222 13.3333 L 2.22222 7.77778 "
            }
        }

        ShapePath {
            id: _qt_shapePath_8
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 20 7.77778 L 27.7778 7.77778 L 27.7778 13.3333 L 20 13.3333 L 20 7.77778 "
            }
        }

        ShapePath {
            id: _qt_shapePath_9
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 0 7.77778 L 1.11111 7.77778 L 1.11111 13.3333 L 0 13.3333 L 0 7.77778 "
            }
        }

        ShapePath {
            id: _qt_shapePath_10
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 28.8889 7.77778 L 30 7.77778 L 30 13.3333 L 28.8889 13.3333 L 28.8889 7.77778 "
            }
        }

        ShapePath {
            id: _qt_shapePath_11
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 6.66667 14.4444 L 7.77778 14.4444 L 7.77778 15.5556 L 6.66667 15.5556 L 6.66667 14.4444 "
            }
        }

        ShapePath {
            id: _qt_shapePath_12
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 8.88889 5.55556 L 10 5.55556 L 10 6.66667 L 8.88889 6.66667 L 8.88889 5.55556 "
            }
        }

        ShapePath {
            id: _qt_shapePath_13
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 8.88889 14.4444 L 10 14.4444 L 10 15.5556 L 8.88889 15.5556 L 8.88889 14.4444 "
            }
        }

        ShapePath {
            id: _qt_shapePath_14
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 11.1111 5.55556 L 12.2222 5.55556 L 12.2222 6.66667 L 11.1111 6.66667 L 11.1111 5.55556 "
            }
        }

        ShapePath {
            id: _qt_shapePath_15
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 11.1111 14.4444 L 12.2222 14.4444 L 12.2222 15.5556 L 11.1111 15.5556 L 11.1111 14.4444 "
            }
        }

        ShapePath {
            id: _qt_shapePath_16
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 13.3333 5.55556 L 14.4444 5.55556 L 14.4444 6.66667 L 13.3333 6.66667 L 13.3333 5.55556 "
            }
        }

        ShapePath {
            id: _qt_shapePath_17
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 13.3333 14.4444 L 14.4444 14.4444 L 14.4444 15.5556 L 13.3333 15.5556 L 13.3333 14.4444 "
            }
        }

        ShapePath {
            id: _qt_shapePath_18
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 15.5556 5.55556 L 16.6667 5.55556 L 16.6667 6.66667 L 15.5556 6.66667 L 15.5556 5.55556 "
            }
        }

        ShapePath {
            id: _qt_shapePath_19
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 15.5556 14.4444 L 16.6667 14.4444 L 16.6667 15.5556 L 15.5556 15.5556 L 15.5556 14.4444 "
            }
        }

        ShapePath {
            id: _qt_shapePath_20
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 17.7778 5.55556 L 18.8889 5.55556 L 18.8889 6.66667 L 17.7778 6.66667 L 17.7778 5.55556 "
            }
        }

        ShapePath {
            id: _qt_shapePath_21
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 17.7778 14.4444 L 18.8889 14.4444 L 18.8889 15.5556 L 17.7778 15.5556 L 17.7778 14.4444 "
            }
        }

        ShapePath {
            id: _qt_shapePath_22
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 20 5.55556 L 21.1111 5.55556 L 21.1111 6.66667 L 20 6.66667 L 20 5.55556 "
            }
        }

        ShapePath {
            id: _qt_shapePath_23
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 20 14.4444 L 21.1111 14.4444 L 21.1111 15.5556 L 20 15.5556 L 20 14.4444 "
            }
        }

        ShapePath {
            id: _qt_shapePath_24
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 22.2222 5.55556 L 23.3333 5.55556 L 23.3333 6.66667 L 22.2222 6.66667 L 22.2222 5.55556 "
            }
        }

        ShapePath {
            id: _qt_shapePath_25
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 22.2222 14.4444 L 23.3333 14.4444 L 23.3333 15.5556 L 22.2222 15.5556 L 22.2222 14.4444 "
            }
        }

        ShapePath {
            id: _qt_shapePath_26
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 24.4444 5.55556 L 25.5556 5.55556 L 25.5556 6.66667 L 24.4444 6.66667 L 24.4444 5.55556 "
            }
        }

        ShapePath {
            id: _qt_shapePath_27
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 24.4444 14.4444 L 25.5556 14.4444 L 25.5556 15.5556 L 24.4444 15.5556 L 24.4444 14.4444 "
            }
        }

        ShapePath {
            id: _qt_shapePath_28
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 26.6667 5.55556 L 27.7778 5.55556 L 27.7778 6.66667 L 26.6667 6.66667 L 26.6667 5.55556 "
            }
        }

        ShapePath {
            id: _qt_shapePath_29
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 26.6667 14.4444 L 27.7778 14.4444 L 27.7778 15.5556 L 26.6667 15.5556 L 26.6667 14.4444 "
            }
        }

        ShapePath {
            id: _qt_shapePath_30
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 0 5.55556 L 1.11111 5.55556 L 1.11111 6.66667 L 0 6.66667 L 0 5.55556 "
            }
        }

        ShapePath {
            id: _qt_shapePath_31
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 28.8889 5.55556 L 30 5.55556 L 30 6.66667 L 28.8889 6.66667 L 28.8889 5.55556 "
            }
        }

        ShapePath {
            id: _qt_shapePath_32
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 0 14.4444 L 1.11111 14.4444 L 1.11111 15.5556 L 0 15.5556 L 0 14.4444 "
            }
        }

        ShapePath {
            id: _qt_shapePath_33
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 28.8889 14.4444 L 30 14.4444 L 30 15.5556 L 28.8889 15.5556 L 28.8889 14.4444 "
            }
        }

        ShapePath {
            id: _qt_shapePath_34
            strokeColor: "transparent"
            fillColor: Theme.colors.accent
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathQuadratic | ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M 15.5557 0 L 16.6668 0 L 16.6668 20 L 15.5557 20 L 15.5557 0 "
            }
        }
    }
}
