import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ff6e6e6e"

    implicitWidth: 8
    implicitHeight: 8
    transform: [
        Scale {
            xScale: root.width / 8
            yScale: root.height / 8
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg {
                path: "M8,4C8,6.20914,6.20914,8,4,8C1.79086,8,0,6.20914,0,4C0,1.79086,1.79086,0,4,0C6.20914,0,8,1.79086,8,4ZM6.406,1.594L6.406,3.594L5.653,2.841L2.841,5.652L3.594,6.405L1.594,6.405L1.594,4.405L2.347,5.158L5.159,2.347L4.406,1.594L6.406,1.594Z"
            }
        }
    }
}
