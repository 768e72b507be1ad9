// Code scan: a QR code of three finder patterns and twenty modules. Path space 1200 x 1200.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 24
    implicitHeight: 24
    transform: [
        Scale {
            xScale: root.width / 1200
            yScale: root.height / 1200
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: "M120 120h330v330h-330z M167 167h236v236h-236z M214 214h142v142h-142z M750 120h330v330h-330z M797 167h236v236h-236z M844 214h142v142h-142z M120 750h330v330h-330z M167 797h236v236h-236z M214 844h142v142h-142z M540 120h66v66h-66z M540 260h66v66h-66z M540 400h66v66h-66z M120 540h66v66h-66z M260 540h66v66h-66z M400 540h66v66h-66z M540 540h66v66h-66z M680 540h66v66h-66z M820 540h66v66h-66z M960 540h66v66h-66z M540 680h66v66h-66z M760 680h66v66h-66z M1014 680h66v66h-66z M600 820h66v66h-66z M900 760h66v66h-66z M820 900h66v66h-66z M1014 900h66v66h-66z M700 1014h66v66h-66z M900 1014h66v66h-66z M1014 1014h66v66h-66z"
            }
        }
    }
}
