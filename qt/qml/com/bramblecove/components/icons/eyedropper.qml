// Eyedropper in two tones of one colour: a soft body silhouette under the full-strength tube
// (from the collar down to the tip, its upper edge the wavy line of what it holds) and bulb.
// Path space 19 x 18.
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
                path: "M1.66098,17.2081L3.01399,16.9567L10.8854,9.49951L12.3307,10.8712L12.619,10.5663L7.84286,6.041L7.55403,6.34592L8.97274,7.68749C8.25181,8.85833,7.73685,8.37048,7.57501,9.01166C6.69959,10.3289,6.18464,9.841,5.95658,10.5449C5.08116,11.8621,4.56621,11.3742,4.33816,12.0781C3.46274,13.3953,2.94778,12.9075,2.71973,13.6114C1.84431,14.9286,1.32936,14.4407,1.10131,15.1446L0.835885,16.4265C0.72647,16.5301,0.665,16.6707,0.665,16.8173C0.665,16.9638,0.72647,17.1044,0.835885,17.2081C0.9453,17.3117,1.0937,17.37,1.24844,17.37C1.40317,17.37,1.55157,17.3117,1.66098,17.2081Z"
            }
            PathSvg {
                path: "M8.142,6.22579L9.47044,4.9685L9.98699,5.45745L14.4151,1.26652C14.8458,0.85896,15.4298,0.63,16.0388,0.63C16.6478,0.63,17.2319,0.85896,17.6624,1.26652C18.093,1.67407,18.335,2.22682,18.335,2.80319C18.335,3.37956,18.093,3.93232,17.6624,4.33987L13.2343,8.53081L13.751,9.01975L12.4225,10.277L8.142,6.22579Z"
            }
        }
    }
}
