pragma ComponentBehavior: Bound

import QtQuick
import QtQuick as QQ
import com.bramblecove.components

// Draws one sticky note in its local coordinates: a card with a darker band at its top and the
// note's text at the largest size that fits. While the editor session edits the note, the user
// types on it directly; every change is an undoable command, and a text the note refuses (it
// would not fit even at twice the base height) puts the field back to the accepted one.
QQ.Item {
    id: noteRenderer

    property string annotationId: ""
    property var annotation: null
    // The text at the start of the current edit; Escape restores it.
    property string originalText: ""

    property string textContent: annotation ? annotation.text : ""
    property color noteColor: annotation ? annotation.color : "#FCE19C"
    property var textAlignment: annotation ? annotation.textAlignment : null
    readonly property int textAlignmentValue: textAlignment && textAlignment.indices.length > 0 ? textAlignment.indices[0] : 1
    property var textFormatting: annotation ? annotation.textFormatting : null
    readonly property var textFormattingIndices: textFormatting && textFormatting.indices ? textFormatting.indices : []
    readonly property bool isBold: hasFormatting(0)
    readonly property bool isItalic: hasFormatting(1)
    readonly property bool isUnderline: hasFormatting(2)
    readonly property bool isStrikethrough: hasFormatting(3)
    property point startPoint: annotation ? annotation.startPoint : Qt.point(0, 0)
    property point endPoint: annotation ? annotation.endPoint : Qt.point(200, 200)
    readonly property real minX: Math.min(startPoint.x, endPoint.x)
    readonly property real minY: Math.min(startPoint.y, endPoint.y)
    readonly property real boundsWidth: Math.abs(endPoint.x - startPoint.x)
    readonly property real boundsHeight: Math.abs(endPoint.y - startPoint.y)
    readonly property real notePadding: 24
    // Refreshed on each text and geometry change of the note rather than bound to its corners,
    // so that a resize runs the size search once per change.
    property real fittedFontSize: 18
    readonly property color textColor: ColorUtil.isDark(noteColor) ? "#FFFFFF" : "#000000"
    readonly property bool isEditing: annotationId !== "" && EditorSession.editing.editingAnnotationId === annotationId
    readonly property int maxTextLength: 500
    readonly property color noteColorDark: Qt.darker(noteColor, 1.2)
    readonly property int horizontalAlignment: textAlignmentValue === 0 ? QQ.Text.AlignLeft : textAlignmentValue === 2 ? QQ.Text.AlignRight : QQ.Text.AlignHCenter

    function hasFormatting(index) {
        for (let i = 0; i < textFormattingIndices.length; ++i) {
            if (textFormattingIndices[i] === index)
                return true;
        }
        return false;
    }

    function refitFont() {
        fittedFontSize = annotation ? annotation.computeFittedFontSize() : 18;
    }

    onAnnotationChanged: refitFont()

    QQ.Connections {
        target: noteRenderer.annotation
        ignoreUnknownSignals: true
        function onTextChanged() {
            noteRenderer.refitFont();
        }
        function onGeometryChanged() {
            noteRenderer.refitFont();
        }
    }

    component Card: QQ.Rectangle {
        anchors.fill: parent
        radius: 2
        gradient: QQ.Gradient {
            QQ.GradientStop {
                position: 0.0
                color: noteRenderer.noteColorDark
            }
            QQ.GradientStop {
                position: 0.2
                color: noteRenderer.noteColor
            }
            QQ.GradientStop {
                position: 1.0
                color: noteRenderer.noteColor
            }
        }
    }

    QQ.Item {
        id: displayContainer
        objectName: "displayContainer"
        x: noteRenderer.minX
        y: noteRenderer.minY
        width: noteRenderer.boundsWidth
        height: noteRenderer.boundsHeight
        visible: !noteRenderer.isEditing

        Card {
            id: noteBackground
            objectName: "noteBackground"
        }

        QQ.Text {
            id: textElement
            objectName: "textElement"
            anchors.fill: parent
            anchors.margins: noteRenderer.notePadding
            text: noteRenderer.textContent
            textFormat: QQ.Text.PlainText
            color: noteRenderer.textColor
            wrapMode: QQ.Text.Wrap
            horizontalAlignment: noteRenderer.horizontalAlignment
            verticalAlignment: QQ.Text.AlignVCenter
            renderType: QQ.Text.NativeRendering
            antialiasing: true
            smooth: true
            font.family: "Inter"
            font.pixelSize: Math.max(1, Math.round(noteRenderer.fittedFontSize))
            font.bold: noteRenderer.isBold
            font.italic: noteRenderer.isItalic
            font.underline: noteRenderer.isUnderline
            font.strikeout: noteRenderer.isStrikethrough
        }
    }

    // The in-place field, made the first time the note is edited and kept from then on: a note
    // nobody edits holds no text document, caret or field of its own. A renderer made while its
    // note is edited continues that edit.
    property bool _fieldMade: false

    QQ.Loader {
        active: noteRenderer.isEditing || noteRenderer._fieldMade
        onLoaded: noteRenderer._fieldMade = true
        sourceComponent: QQ.Item {
            id: editContainer
            objectName: "editContainer"
            QQ.Component.onCompleted: textInput.beginEditing()
            x: noteRenderer.minX
            y: noteRenderer.minY
            width: noteRenderer.boundsWidth
            height: noteRenderer.boundsHeight
            visible: noteRenderer.isEditing
            onVisibleChanged: {
                if (visible)
                    textInput.beginEditing();
            }

            Card {}

            TextAnnotationField {
                id: textInput
                objectName: "textInput"
                z: 1
                anchors.fill: parent
                anchors.margins: noteRenderer.notePadding
                annotation: noteRenderer.annotation
                annotationId: noteRenderer.annotationId
                editing: noteRenderer.isEditing
                maxTextLength: noteRenderer.maxTextLength
                caretFontSize: noteRenderer.fittedFontSize
                caretColor: noteRenderer.textColor
                onOriginalTextChanged: noteRenderer.originalText = textInput.originalText
                accepts: function (candidate) {
                    return !noteRenderer.annotation || noteRenderer.annotation.computeTargetHeight(candidate) >= 0;
                }
                text: noteRenderer.textContent
                color: noteRenderer.textColor
                wrapMode: QQ.TextEdit.Wrap
                horizontalAlignment: noteRenderer.horizontalAlignment
                verticalAlignment: QQ.TextEdit.AlignVCenter
                font: textElement.font
            }
        }
    }
}
