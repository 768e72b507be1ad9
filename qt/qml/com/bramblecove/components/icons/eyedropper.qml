// Eyedropper in two tones of one colour: a soft body silhouette under the full-strength
// tube and bulb. Path space 19 x 18.
import QtQuick
import QtQuick.Shapes

Item {
    id: root

    property color color: "#ffffffff"
    property real bodyOpacity: 0.4
    readonly property color _bodyColor: Qt.rgba(color.r, color.g, color.b, color.a * bodyOpacity)

    implicitWidth: 19
    implicitHeight: 18
    transform: [
        Scale {
            xScale: root.width / 19
            yScale: root.height / 18
        }
    ]

    Shape {
        id: _qt_node0
        preferredRendererType: Shape.CurveRenderer

        ShapePath {
            id: _qt_shapePath_body
            strokeColor: "transparent"
            fillColor: root._bodyColor
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M2.13121,17.6536C1.89709,17.8754,1.57954,18,1.24844,18C0.91733,18,0.599786,17.8754,0.365659,17.6536C0.131531,17.4318,0,17.131,0,16.8173C0,16.5036,0.131531,16.2028,0.365659,15.981L0.623135,14.6916L8.38422,7.33903L7.20719,6.22394L9.4877,4.06346L10.0026,4.55131L13.9384,0.822732C14.4944,0.295945,15.2486,0,16.035,0C16.8213,0,17.5755,0.295945,18.1316,0.822732C18.6876,1.34952,19,2.06399,19,2.80898C19,3.55397,18.6876,4.26845,18.1316,4.79523L14.1958,8.52381L14.7108,9.01166L12.4303,11.1721L11.2533,10.0571L3.49216,17.4097L2.13121,17.6536Z"
            }
        }

        ShapePath {
            id: _qt_shapePath_detail
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            pathHints: ShapePath.PathNonIntersecting | ShapePath.PathNonOverlappingControlPointTriangles
            PathSvg {
                path: "M1.65304,17.2006L3.01399,16.9567L10.8854,9.49951L8.97274,7.68749C8.25181,8.85833,7.73685,8.37048,7.57501,9.01166C6.69959,10.3289,6.18464,9.841,5.95658,10.5449C5.08116,11.8621,4.56621,11.3742,4.33816,12.0781C3.46274,13.3953,2.94778,12.9075,2.71973,13.6114C1.84431,14.9286,1.32936,14.4407,1.10131,15.1446L0.84383,16.434C0.736522,16.5356,0.676236,16.6735,0.676236,16.8173C0.676236,16.961,0.736522,17.0989,0.84383,17.2006C0.951138,17.3022,1.09668,17.3594,1.24844,17.3594C1.40019,17.3594,1.54573,17.3022,1.65304,17.2006Z"
            }
            PathSvg {
                path: "M8.16353,6.22394L9.4877,4.96946L10.0026,5.45731L14.4165,1.27574C14.8458,0.869094,15.4279,0.640645,16.035,0.640645C16.642,0.640645,17.2242,0.869094,17.6534,1.27574C18.0826,1.68238,18.3238,2.2339,18.3238,2.80898C18.3238,3.38406,18.0826,3.93559,17.6534,4.34223L13.2395,8.52381L13.7545,9.01166L12.4303,10.2661L8.16353,6.22394Z"
            }
        }
    }
}
