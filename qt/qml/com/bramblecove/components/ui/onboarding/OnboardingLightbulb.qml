import QtQuick
import QtQuick.Shapes
import com.bramblecove.components

// The yellow light bulb that marks a tip, drawn to any height `px`.
Item {
    id: bulb

    property real px: Theme.s(13)

    implicitHeight: px
    implicitWidth: px * 2.36 / 2.64

    Shape {
        anchors.fill: parent
        preferredRendererType: Shape.CurveRenderer
        transform: Scale {
            xScale: bulb.width / 2.36
            yScale: bulb.height / 2.64
        }

        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillColor: "#FFE600"
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M0.42 1.15A0.755 0.755 0 1 1 1.93 1.15C1.93 1.5 1.72 1.7 1.62 1.85L1.58 1.99H0.76L0.72 1.85C0.62 1.7 0.42 1.5 0.42 1.15Z" + "M1.1 0.93L1.14 1.5H1.22L1.26 0.93Z" + "M1.27 1.63A0.09 0.09 0 1 0 1.09 1.63A0.09 0.09 0 1 0 1.27 1.63Z" + "M0.76 2.12H1.58V2.5Q1.58 2.64 1.44 2.64H0.9Q0.76 2.64 0.76 2.5Z" + "M1.12 0.06A0.06 0.06 0 0 1 1.24 0.06V0.27A0.06 0.06 0 0 1 1.12 0.27Z" + "M0.06 1.12H0.27A0.06 0.06 0 0 1 0.27 1.24H0.06A0.06 0.06 0 0 1 0.06 1.12Z" + "M2.09 1.12H2.3A0.06 0.06 0 0 1 2.3 1.24H2.09A0.06 0.06 0 0 1 2.09 1.12Z" + "M0.348 0.432L0.508 0.592A0.06 0.06 0 0 0 0.592 0.508L0.432 0.348A0.06 0.06 0 0 0 0.348 0.432Z" + "M1.938 0.348L1.778 0.508A0.06 0.06 0 0 0 1.862 0.592L2.022 0.432A0.06 0.06 0 0 0 1.938 0.348Z" + "M0.495 1.77L0.345 1.94A0.06 0.06 0 0 0 0.435 2.02L0.585 1.85A0.06 0.06 0 0 0 0.495 1.77Z" + "M1.792 1.846L1.922 2.016A0.06 0.06 0 0 0 2.018 1.944L1.888 1.774A0.06 0.06 0 0 0 1.792 1.846Z"
            }
        }
    }
}
