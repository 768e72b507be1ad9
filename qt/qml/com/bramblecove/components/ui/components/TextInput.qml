import QtQuick
import QtQuick as QQ
import com.bramblecove.components

// A compact boxed one-line input of the tool options and colour popups. In numeric mode it
// filters keystrokes by form, clamps to [from, to] on commit, steps with Up and Down, commits
// on Enter and on every focus loss, and cancels on Escape (the user restores its own value).
QQ.FocusScope {
    id: root

    property bool isDimensionInput: false
    property string text: ""
    property bool _suppressBlurCommit: false
    property bool _arrowKeyPress: false
    property string placeholderText: ""
    property var validator: null
    property bool numeric: false
    property bool selectAllOnFocus: true
    property int horizontalAlignment: Qt.AlignHCenter
    property font font: Theme.typography.labelSmallCondensed
    property bool showBorder: true
    property real borderWidth: 1
    property real radius: Theme.radius.xs
    property real from: 0
    property real to: 100
    property int decimals: 2
    property real stepSize: 1

    signal accepted
    signal canceled
    signal textEdited(string newText)
    signal editingFinished

    implicitWidth: Theme.s(60)
    implicitHeight: Theme.s(24)
    focus: true

    // The longest leading part of the text that forms a decimal number, or NaN.
    function _readNumber(text) {
        const match = /^-?(\d+(\.\d*)?|\.\d+)/.exec(text);
        return match ? Number(match[0]) : NaN;
    }

    function _writeNumber(value) {
        if (decimals <= 0)
            return String(Math.floor(value + 0.5));
        let written = value.toFixed(decimals);
        if (written.indexOf(".") >= 0)
            written = written.replace(/0+$/, "").replace(/\.$/, "");
        return written === "-0" ? "0" : written;
    }

    function _clampValue(value) {
        return Math.min(Math.max(value, from), to);
    }

    function _clampText() {
        const value = _readNumber(field.text);
        if (!isNaN(value))
            field.text = _writeNumber(_clampValue(value));
    }

    function _step(up) {
        let current = _readNumber(field.text);
        if (isNaN(current))
            current = 0;
        current = _clampValue(current);
        let next = current;
        if (stepSize > 0) {
            const base = Math.floor(current / stepSize + 0.5) * stepSize;
            next = up ? Math.min(to, base + stepSize) : Math.max(from, base - stepSize);
        }
        field.text = _writeNumber(next);
        _arrowKeyPress = true;
        accepted();
        _arrowKeyPress = false;
    }

    onTextChanged: {
        if (field.text !== text)
            field.text = text;
    }

    QQ.RegularExpressionValidator {
        id: numericPattern
        regularExpression: /^-?[0-9]*\.?[0-9]*$/
    }

    QQ.Rectangle {
        id: box
        anchors.fill: parent
        color: Theme.colors.surface
        radius: root.radius
        border.width: root.showBorder ? root.borderWidth : 0
        border.color: field.activeFocus ? Theme.colors.borderStrong : "transparent"
    }

    QQ.MouseArea {
        anchors.fill: parent
        onPressed: {
            field.forceActiveFocus();
            if (root.selectAllOnFocus)
                field.selectAll();
        }
    }

    QQ.Item {
        id: frame
        anchors.fill: parent
        anchors.margins: Theme.spacing.xs

        QQ.TextInput {
            id: field

            property bool isDimensionInput: root.isDimensionInput

            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            focus: true
            activeFocusOnTab: true
            font: root.font
            color: Theme.colors.foregroundSubtle
            horizontalAlignment: root.horizontalAlignment
            selectByMouse: true
            selectionColor: Theme.colors.foreground
            selectedTextColor: Theme.colors.background
            wrapMode: QQ.TextInput.NoWrap
            clip: true
            validator: root.numeric ? numericPattern : root.validator

            onTextChanged: {
                if (root.text !== text)
                    root.text = text;
                if (!root.numeric) {
                    root.textEdited(text);
                    return;
                }
                const value = root._readNumber(text);
                if (!isNaN(value))
                    root.textEdited(String(root._clampValue(value)));
            }

            onActiveFocusChanged: {
                if (activeFocus) {
                    if (root.selectAllOnFocus)
                        selectAll();
                    return;
                }
                deselect();
                cursorPosition = 0;
                if (root.numeric)
                    root._clampText();
                if (root._suppressBlurCommit)
                    root.canceled();
                else
                    root.accepted();
                root._suppressBlurCommit = false;
                root.editingFinished();
            }

            QQ.Keys.onPressed: event => {
                switch (event.key) {
                case Qt.Key_Up:
                case Qt.Key_Down:
                    event.accepted = true;
                    if (root.numeric)
                        root._step(event.key === Qt.Key_Up);
                    break;
                case Qt.Key_Return:
                case Qt.Key_Enter:
                    event.accepted = true;
                    if (root.numeric)
                        root._clampText();
                    root.accepted();
                    focus = false;
                    break;
                case Qt.Key_Escape:
                    event.accepted = true;
                    root._suppressBlurCommit = true;
                    focus = false;
                    break;
                }
            }
        }

        QQ.Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            font: field.font
            horizontalAlignment: field.horizontalAlignment
            color: Theme.colors.foregroundMuted
            text: root.placeholderText
            visible: field.text.length === 0 && !field.activeFocus
        }
    }
}
