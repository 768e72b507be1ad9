pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import com.bramblecove.components

// A horizontal slider with a rounded track, an accent fill that ends under the handle's
// centre, a round handle and optional notch dots at every step; `large` merges track and
// handle into one pill for the settings window. Lengths are logical pixels, not scaled.
Slider {
    id: root

    property bool large: false
    property real trackHeight: large ? handleSize : 4
    property real handleSize: 12
    property bool showNotches: false
    readonly property real _handleOverhang: 2
    readonly property real _renderedHandleSize: Math.max(handleSize, trackHeight + 2 * _handleOverhang)
    readonly property real _notchDiameter: 4
    readonly property real _notchGap: 4
    readonly property bool _hasNotches: showNotches && stepSize > 0
    readonly property real _notchSpace: _hasNotches ? _notchDiameter + _notchGap : 0
    readonly property real _handleCenterStart: leftPadding + _renderedHandleSize / 2
    readonly property real _handleCenterRange: availableWidth - _renderedHandleSize
    readonly property real _trackCenterY: (height - _notchSpace) / 2

    // Every step value from `from` up to `to`, with a tolerance for the drift of repeated adding.
    leftPadding: _renderedHandleSize / 2
    rightPadding: _renderedHandleSize / 2
    bottomPadding: _notchSpace
    snapMode: Slider.SnapOnRelease

    background: Item {
        implicitWidth: 200
        implicitHeight: Math.max(root._renderedHandleSize, root.trackHeight) + root._notchSpace

        Rectangle {
            id: track
            objectName: "track"
            x: root.leftPadding
            y: root._trackCenterY - root.trackHeight / 2
            width: root.availableWidth
            height: root.trackHeight
            radius: 999
            color: Theme.colors.surfaceActive
        }

        Rectangle {
            objectName: "fill"
            x: track.x
            y: track.y
            height: track.height
            width: root._renderedHandleSize / 2 + root.visualPosition * root._handleCenterRange
            radius: 999
            color: Theme.colors.accent
        }

        Repeater {
            objectName: "notches"
            model: {
                const values = [];
                if (!root._hasNotches)
                    return values;
                for (let v = root.from; v <= root.to + root.stepSize / 1000; v += root.stepSize)
                    values.push(v);
                return values;
            }

            Rectangle {
                required property var modelData
                width: root._notchDiameter
                height: root._notchDiameter
                radius: width / 2
                color: Theme.colors.foregroundMuted
                x: root._handleCenterStart + (modelData - root.from) / (root.to - root.from) * root._handleCenterRange - width / 2
                y: track.y + track.height + root._notchGap
            }
        }
    }

    handle: Rectangle {
        objectName: "handle"
        x: root.leftPadding + root.visualPosition * (root.availableWidth - root._renderedHandleSize)
        y: root._trackCenterY - root._renderedHandleSize / 2
        width: root._renderedHandleSize
        height: root._renderedHandleSize
        radius: width / 2
        color: Theme.colors.foreground
        border.width: 1
        border.pixelAligned: true
        border.color: root.pressed || root.hovered ? Theme.colors.accent : Theme.colors.borderStrong

        Behavior on border.color {
            ColorAnimation {
                duration: 100
            }
        }
    }
}
