// A crossed-out picture: a frame broken at two corners, a broken horizon under a small sun and a
// slash across it, stroked with rounded ends. Path space 24 x 24. The drawing is also offered as
// an SVG image for native menus, from the same path.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffffffff"
    readonly property string pathData: "M 9 3 L 19 3 Q 21 3 21 5 L 21 15 M 15 21 L 5 21 Q 3 21 3 19 L 3 9 " + "M 3 16 L 8 11 M 16 13 L 21 18 M 3 3 L 21 21 M 17 7 A 1 1 0 0 1 15 7 A 1 1 0 0 1 17 7"
    // The same drawing as an SVG image, in the current colour, for menus that take image URLs.
    readonly property url nativeSource: "data:image/svg+xml," + encodeURIComponent("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 24 24\">" + "<path d=\"" + pathData + "\" fill=\"none\" stroke=\"" + root.color.toString() + "\" stroke-width=\"1.5\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/></svg>")

    implicitWidth: 24
    implicitHeight: 24
    transform: Scale {
        xScale: root.width / 24
        yScale: root.height / 24
    }

    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg {
                path: root.pathData
            }
        }
    }
}
