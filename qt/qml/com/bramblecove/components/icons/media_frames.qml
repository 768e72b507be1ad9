// Generated from SVG file media_frames.svg
// Two stacked photo frames, the front one holding a two-peaked ridge under a sun: marks captures
// of several frames. Path space 1200 x 1200, natural size 14 x 14.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 14
    implicitHeight: 14
    transform: [
        Scale {
            xScale: root.width / 1200
            yScale: root.height / 1200
        }
    ]

    Shape {
        id: _qt_node0
        preferredRendererType: Shape.CurveRenderer

        // The sun: a ring between radii 52.5 and 127.5.
        ShapePath {
            id: _qt_shapePath_0
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 367.5 150 A 127.5 127.5 0 1 1 367.5 405 A 127.5 127.5 0 1 1 367.5 150 Z " + "M 367.5 225 A 52.5 52.5 0 1 0 367.5 330 A 52.5 52.5 0 1 0 367.5 225 Z"
            }
        }

        // Both frames as one outline, with the front frame's inside (above and below the ridge)
        // and the uncovered inside of the back frame as holes.
        ShapePath {
            id: _qt_shapePath_1
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 112.5 0 L 832.5 0 A 112.5 112.5 0 0 1 945 112.5 L 945 225 L 1087.5 225 " + "A 112.5 112.5 0 0 1 1200 337.5 L 1200 1087.5 A 112.5 112.5 0 0 1 1087.5 1200 " + "L 367.5 1200 A 112.5 112.5 0 0 1 255 1087.5 L 255 975 L 112.5 975 " + "A 112.5 112.5 0 0 1 0 862.5 L 0 112.5 A 112.5 112.5 0 0 1 112.5 0 Z " + "M 945 300 L 945 975 L 330 975 L 330 1087.5 A 37.5 37.5 0 0 0 367.5 1125 " + "L 1087.5 1125 A 37.5 37.5 0 0 0 1125 1087.5 L 1125 337.5 A 37.5 37.5 0 0 0 1087.5 300 Z " + "M 75 112.5 L 75 700 L 330 480 L 480 620 L 650 430 L 870 640 L 870 112.5 " + "A 37.5 37.5 0 0 0 832.5 75 L 112.5 75 A 37.5 37.5 0 0 0 75 112.5 Z " + "M 75 816 L 75 862.5 A 37.5 37.5 0 0 0 112.5 900 L 832.5 900 A 37.5 37.5 0 0 0 870 862.5 " + "L 870 756 L 650 546 L 480 736 L 330 596 Z"
            }
        }
    }
}
