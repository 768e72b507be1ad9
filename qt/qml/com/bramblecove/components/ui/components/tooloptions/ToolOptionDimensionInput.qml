import QtQuick
import QtQuick.Layouts
import com.bramblecove.components

// The artboard's export size: a width and a height field in export pixels and the aspect lock.
// It never writes the document: every commit and every tap on the lock leaves as one request
// map, which the artboard applies and clamps. The height includes the window-chrome strip the
// export draws above the crop, which the stored rectangle does not hold.
ToolOptionControlBase {
    id: root

    property var value: ({})

    signal edited(var newValue)
    signal editingFinished

    property int _x: 0
    property int _y: 0
    property int _width: 0
    property int _storedHeight: 0
    property int _maxValue: 8192
    readonly property int _height: _storedHeight > 0 ? _storedHeight + EditorSession.chromeHeight : 0
    readonly property bool _locked: EditorSession.aspectRatio > 0

    implicitWidth: Theme.s(140)

    function _number(map, key, fallback) {
        const v = map[key];
        return v === undefined || v === null || isNaN(Number(v)) ? fallback : Math.round(Number(v));
    }

    function _syncFromValue() {
        let map = {};
        if (typeof value === "string") {
            if (value !== "") {
                try {
                    const parsed = JSON.parse(value);
                    if (parsed && typeof parsed === "object")
                        map = parsed;
                } catch (e) {
                    map = {};
                }
            }
        } else if (value && typeof value === "object") {
            map = value;
        }
        _x = _number(map, "x", 0);
        _y = _number(map, "y", 0);
        _width = _number(map, "width", 0);
        _storedHeight = _number(map, "height", 0);
        _maxValue = _number(map, "maxValue", 8192);
        widthField.text = String(_width);
        heightField.text = String(_height);
    }

    function _emit(w, h, locked, fromArrow, lockToggle) {
        edited({
            x: _x,
            y: _y,
            width: w,
            height: h,
            locked: locked === true,
            maxValue: _maxValue,
            fromArrow: fromArrow === true,
            lockToggle: lockToggle === true
        });
    }

    function _roundHalfUp(v) {
        return Math.floor(v + 0.5);
    }

    // The committed text of a field as a whole number, or NaN.
    function _read(text) {
        const match = /^-?(\d+(\.\d*)?|\.\d+)/.exec(text);
        return match ? _roundHalfUp(Number(match[0])) : NaN;
    }

    function _commitWidth(text, fromArrow) {
        const w = _read(text);
        if (isNaN(w) || w < 1 || w === _width)
            return;
        const ratio = EditorSession.aspectRatio;
        if (ratio > 0)
            _emit(w, _roundHalfUp(w / ratio), true, fromArrow, false);
        else
            _emit(w, _height, false, fromArrow, false);
    }

    function _commitHeight(text, fromArrow) {
        const h = _read(text);
        if (isNaN(h) || h < 1 || h === _height)
            return;
        const ratio = EditorSession.aspectRatio;
        if (ratio > 0)
            _emit(_roundHalfUp(h * ratio), h, true, fromArrow, false);
        else
            _emit(_width, h, false, fromArrow, false);
    }

    function _toggleLock() {
        _emit(_width, _height, !_locked, false, true);
    }

    // A field of a whole number of export pixels; Escape puts back the size it shows.
    component DimensionField: TextInput {
        required property int shown

        numeric: true
        focus: false
        isDimensionInput: true
        from: 1
        decimals: 0
        stepSize: 1
        Layout.leftMargin: Theme.spacing.xxs
        Layout.preferredWidth: Theme.s(30)
        Layout.fillHeight: true
        onCanceled: text = String(shown)
    }

    component FieldDivider: VerticalDivider {
        Layout.leftMargin: Theme.spacing.xs
        Layout.fillHeight: true
        Layout.topMargin: -Theme.spacing.xs
        Layout.bottomMargin: -Theme.spacing.xs
    }

    onValueChanged: _syncFromValue()
    on_HeightChanged: heightField.text = String(_height)
    Component.onCompleted: _syncFromValue()

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ThemedIconLoader {
            source: "qrc:/qt/qml/com/bramblecove/components/icons/dim_w.qml"
            iconColor: Theme.colors.foregroundMuted
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: Theme.s(10)
            Layout.preferredHeight: Theme.s(6)
        }

        DimensionField {
            id: widthField
            objectName: "widthField"
            to: root._maxValue
            shown: root._width
            onAccepted: root._commitWidth(text, _arrowKeyPress)
            onEditingFinished: root.editingFinished()
        }

        FieldDivider {}

        ThemedIconLoader {
            source: "qrc:/qt/qml/com/bramblecove/components/icons/dim_h.qml"
            iconColor: Theme.colors.foregroundMuted
            Layout.leftMargin: Theme.spacing.xs
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: Theme.s(6)
            Layout.preferredHeight: Theme.s(8)
        }

        DimensionField {
            id: heightField
            objectName: "heightField"
            to: root._maxValue
            shown: root._height
            onAccepted: root._commitHeight(text, _arrowKeyPress)
            onEditingFinished: root.editingFinished()
        }

        FieldDivider {}

        Rectangle {
            id: lockButton
            objectName: "lockButton"
            Layout.leftMargin: Theme.spacing.xs
            Layout.alignment: Qt.AlignVCenter
            Layout.fillHeight: true
            Layout.preferredWidth: height
            color: root._locked ? Theme.colors.accent : lockHover.hovered ? Theme.colors.surfaceHover : "transparent"

            Behavior on color {
                ColorAnimation {
                    duration: 100
                }
            }

            ThemedIconLoader {
                anchors.centerIn: parent
                width: Theme.s(11)
                height: Theme.s(11)
                source: "qrc:/qt/qml/com/bramblecove/components/icons/constraint.qml"
                iconColor: root._locked ? Theme.colors.accentForeground : Theme.colors.foregroundMuted
            }

            HoverHandler {
                id: lockHover
                cursorShape: Qt.PointingHandCursor
            }

            TapHandler {
                onTapped: root._toggleLock()
            }
        }
    }
}
