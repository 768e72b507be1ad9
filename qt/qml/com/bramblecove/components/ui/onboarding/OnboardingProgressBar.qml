import QtQuick
import QtQuick.Shapes
import com.bramblecove.components

// The walkthrough's step pager: a capsule track with one bead per step and a larger numbered
// badge on the current step, which slides along the track when the step changes. A tap on any
// other bead asks for that step (`stepClicked`, counted from 1); the window decides what it does.
// The beads and the badge are four glyph outlines of the artwork, scaled by one art unit.
Item {
    id: root

    property int totalSteps: 6
    property int currentStep: 1
    property color dark: "#1E5872"
    property color light: "#FFFFFF"
    property color numberColor: "#1E5872"

    signal stepClicked(int step)

    readonly property real _sc: Theme.s(4.6)
    readonly property int _n: Math.max(1, totalSteps)
    readonly property real _curCx: 3.08
    readonly property real _curCy: 2.515
    readonly property real _dotCx: 1.76
    readonly property real _dotCy: 1.74
    readonly property real _spacing: 4.7 * _sc
    readonly property real _x0: _curCx * _sc + Theme.s(3)
    readonly property real _lastX: _centerX(_n - 1)
    readonly property real _lineEnd: _lastX + _dotCx * _sc + Theme.s(6)
    readonly property real _cy: height / 2
    property real _badgeX: _centerX(Math.max(0, Math.min(_n - 1, currentStep - 1)))
    Behavior on _badgeX {
        NumberAnimation {
            duration: Theme.animation.normal
            easing.type: Easing.OutCubic
        }
    }

    implicitWidth: _lineEnd + Theme.s(4)
    implicitHeight: 5.03 * _sc

    function _centerX(i) {
        return _x0 + i * _spacing;
    }

    // A disc of radius `r` about (cx, cy) merged through concave fillets with a horizontal
    // band from `left` to `right`, `h` above and below cy: the outline of a bead or a badge.
    function _swelling(cx, cy, r, left, right, h, fillet) {
        const dx = Math.sqrt(r * r - h * h);
        const meet = Math.asin(h / r) + 0.42;
        const ex = r * Math.cos(meet);
        const ey = r * Math.sin(meet);
        const tx = Math.sin(meet) * fillet * 0.55;
        const ty = Math.cos(meet) * fillet * 0.55;
        const f = n => n.toFixed(4);
        const startL = cx - dx - fillet;
        const startR = cx + dx + fillet;
        return "M" + f(left) + " " + f(cy - h) + "H" + f(startL) + "C" + f(cx - dx - fillet * 0.35) + " " + f(cy - h) + " " + f(cx - ex - tx) + " " + f(cy - ey + ty) + " " + f(cx - ex) + " " + f(cy - ey) + "A" + f(r) + " " + f(r) + " 0 0 1 " + f(cx + ex) + " " + f(cy - ey) + "C" + f(cx + ex + tx) + " " + f(cy - ey + ty) + " " + f(cx + dx + fillet * 0.35) + " " + f(cy - h) + " " + f(startR) + " " + f(cy - h) + "H" + f(right) + "V" + f(cy + h) + "H" + f(startR) + "C" + f(cx + dx + fillet * 0.35) + " " + f(cy + h) + " " + f(cx + ex + tx) + " " + f(cy + ey - ty) + " " + f(cx + ex) + " " + f(cy + ey) + "A" + f(r) + " " + f(r) + " 0 0 1 " + f(cx - ex) + " " + f(cy + ey) + "C" + f(cx - ex - tx) + " " + f(cy + ey - ty) + " " + f(cx - dx - fillet * 0.35) + " " + f(cy + h) + " " + f(startL) + " " + f(cy + h) + "H" + f(left) + "Z";
    }

    readonly property string _badgeBack: _swelling(3.08, 2.515, 2.515, 0, 6.16, 0.915, 0.6)
    readonly property string _badgeFront: _swelling(3.09, 2.535, 1.765, 0.65, 5.53, 0.29, 0.35)
    readonly property string _beadBack: _swelling(1.76, 1.745, 1.735, 0, 3.52, 0.995, 0.3)
    readonly property string _beadFront: _swelling(1.78, 1.73, 1.04, 0.34, 3.22, 0.3, 0.25)

    component Glyph: Shape {
        property string d
        property color fill
        property real gx
        property real gcx
        property real gcy
        x: gx - gcx * root._sc
        y: root._cy - gcy * root._sc
        preferredRendererType: Shape.CurveRenderer
        transform: Scale {
            xScale: root._sc
            yScale: root._sc
        }
        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillColor: fill
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: d
            }
        }
    }

    Repeater {
        model: root._n
        delegate: Glyph {
            required property int index
            d: root._beadBack
            fill: root.dark
            gx: root._centerX(index)
            gcx: root._dotCx
            gcy: root._dotCy
        }
    }
    Glyph {
        d: root._badgeBack
        fill: root.dark
        gx: root._badgeX
        gcx: root._curCx
        gcy: root._curCy
    }
    Rectangle {
        x: 0
        y: root._cy - root._sc
        width: root.width
        height: 2 * root._sc
        radius: height / 2
        color: root.dark
    }
    Rectangle {
        x: root._sc
        y: root._cy - 0.3 * root._sc
        width: root._lineEnd - root._sc
        height: 0.6 * root._sc
        radius: height / 2
        color: root.light
    }
    Repeater {
        model: root._n
        delegate: Glyph {
            required property int index
            d: root._beadFront
            fill: root.light
            gx: root._centerX(index)
            gcx: root._dotCx
            gcy: root._dotCy
        }
    }
    Glyph {
        d: root._badgeFront
        fill: root.light
        gx: root._badgeX
        gcx: root._curCx
        gcy: root._curCy
    }
    Text {
        objectName: "pagerNumber"
        x: root._badgeX - width / 2
        y: root._cy - height / 2
        text: Math.max(1, root.currentStep)
        font.family: "Inter"
        font.bold: true
        font.pixelSize: 2.6 * root._sc
        color: root.numberColor
    }

    Repeater {
        model: root._n
        delegate: Item {
            id: target
            required property int index
            readonly property bool clickable: index + 1 !== root.currentStep
            objectName: "pagerTarget"
            x: root._centerX(index) - width / 2
            width: root._spacing
            height: root.height
            HoverHandler {
                enabled: target.clickable
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                enabled: target.clickable
                onTapped: root.stepClicked(target.index + 1)
            }
        }
    }
}
