// Pressure: the outline of one freehand pen stroke that swells and tapers to hairline points. Path space 17 x 21.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ff6e6e6e"

    implicitWidth: 17
    implicitHeight: 21
    transform: [
        Scale {
            xScale: root.width / 17
            yScale: root.height / 21
        }
    ]

    Shape {
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 15.1849 0.089074 C 7.53007 0.089074 4.03365 10.8107 1.22191e-05 17.3166 C 3.4604 12.072 7.92364 7.41168 12.8901 3.56267 C 11.598 8.73087 1.94023 16.647 6.96841 18.4069 C 9.13012 17.4341 11.159 16.1436 13.0302 14.6883 C 13.1322 16.7284 11.355 20.8053 13.3977 20.8053 C 14.7322 20.8053 15.501 19.1588 16.4929 18.2661 C 15.4711 19.0325 14.466 20.041 13.2028 20.2305 C 14.0716 17.3344 15.7613 14.5516 15.7613 11.528 C 15.7613 10.9851 14.9702 10.5936 14.4273 10.5936 C 11.9856 10.5936 10.7493 13.8062 8.90415 15.4054 C 10.6429 10.4376 13.9259 6.15374 16.4624 1.54193 C 16.4624 0.897053 15.8298 0.089074 15.1849 0.089074 Z"
            }
        }
    }
}
