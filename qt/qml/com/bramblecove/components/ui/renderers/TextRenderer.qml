pragma ComponentBehavior: Bound

import QtQuick
import QtQuick as QQ
import com.bramblecove.components

// Draws one text annotation in its local coordinates: plain text in its style (Standard,
// Outlined through the renderer frame's outline, or on a Box), and, while the editor session
// edits it, an in-place field whose every change is an undoable command. An "Overflow" badge
// under the box tells when the text does not fit.
QQ.Item {
    id: textRenderer

    property string annotationId: ""
    property var annotation: null
    property var wrapperRef: null
    // The text as it stood when the current edit began; Escape restores it.
    property string originalText: ""

    // At rest it draws from the annotation's properties alone (its drop shadow is drawn once for
    // them); while edited, the field's caret and selection change by themselves.
    readonly property bool drawsFromItsPropertiesOnly: !isEditing
    // It draws within its box (the text is clipped to it), a Box style's background as far
    // again as its padding.
    readonly property real inkReach: (fontStyle === EditorTypes.FontStyle.Box ? boxPadding : 0) + 2

    property color textColor: annotation ? annotation.color : "#A2EAEB"
    property real fontSize: annotation ? annotation.fontSize : 16.0
    property string fontName: annotation ? annotation.fontName : "Inter"
    property var fontVariableAxes: {
        const axes = annotation ? annotation.variableAxes : undefined;
        if (!axes)
            return ({});
        return {
            "wdth": axes.width === 0 ? 100.0 : axes.width,
            "wght": axes.weight === 0 ? 400.0 : axes.weight,
            "opsz": axes.opticalSize
        };
    }
    readonly property int fontWeight: {
        const w = fontVariableAxes["wght"] ? fontVariableAxes["wght"] : 400;
        return w >= 700 ? QQ.Font.Bold : w >= 600 ? QQ.Font.DemiBold : w >= 500 ? QQ.Font.Medium : QQ.Font.Normal;
    }
    readonly property bool isItalic: hasFormatting(1)
    property string textContent: annotation ? annotation.text : ""
    property int fontStyle: annotation ? annotation.fontStyle : 0
    property var textAlignment: annotation ? annotation.textAlignment : null
    property int textAlignmentValue: textAlignment && textAlignment.indices.length > 0 ? textAlignment.indices[0] : 0
    property var textFormatting: annotation ? annotation.textFormatting : null
    property var textFormattingIndices: textFormatting && textFormatting.indices ? textFormatting.indices : []
    property point startPoint: annotation ? annotation.startPoint : Qt.point(0, 0)
    property point endPoint: annotation ? annotation.endPoint : Qt.point(100, 50)

    readonly property real minX: Math.min(startPoint.x, endPoint.x)
    readonly property real minY: Math.min(startPoint.y, endPoint.y)
    readonly property real maxX: Math.max(startPoint.x, endPoint.x)
    readonly property real maxY: Math.max(startPoint.y, endPoint.y)
    readonly property real boundsWidth: maxX - minX
    readonly property real boundsHeight: maxY - minY
    readonly property bool isTextClipped: textContent !== "" && ((annotation && annotation.isHeightClamped) || textElement.contentHeight > boundsHeight + 1)
    readonly property int maxTextLength: 2500
    readonly property real largestWordWidth: annotation ? annotation.largestWordWidth : 0
    readonly property int wrapMode: largestWordWidth > 0 && boundsWidth >= largestWordWidth ? QQ.Text.WordWrap : QQ.Text.WrapAnywhere
    readonly property color contrastColor: textColor.a === 0 ? "#000000" : (ColorUtil.isDark(textColor) ? "#FFFFFF" : "#000000")
    readonly property bool isEditing: annotationId !== "" && EditorSession.editing.editingAnnotationId === annotationId
    readonly property int horizontalAlignment: textAlignmentValue === 1 ? QQ.Text.AlignHCenter : textAlignmentValue === 2 ? QQ.Text.AlignRight : QQ.Text.AlignLeft
    readonly property real boxPadding: Math.max(8, 0.3 * fontSize)
    readonly property real boxRadius: Math.max(4, 0.2 * fontSize)

    signal textOutlineRequested(bool enabled, color outlineColor, real outlineWidth, real opacity)

    function hasFormatting(index) {
        for (let i = 0; i < textFormattingIndices.length; ++i) {
            if (textFormattingIndices[i] === index)
                return true;
        }
        return false;
    }

    function updateEffects() {
        if (fontStyle === EditorTypes.FontStyle.Outlined) {
            const width = Math.max(5, Math.round(Math.sqrt(fontSize) * 0.55) + 3);
            const opacity = textColor.a === 0 ? 1.0 : Math.min(1.0, Math.max(0.0, textColor.a));
            textOutlineRequested(true, contrastColor, width, opacity);
        } else {
            textOutlineRequested(false, "#000000", 4.0, 1.0);
        }
    }

    onFontStyleChanged: updateEffects()
    onFontSizeChanged: updateEffects()
    onAnnotationChanged: updateEffects()
    onTextColorChanged: updateEffects()
    QQ.Component.onCompleted: Qt.callLater(updateEffects)

    QQ.Item {
        id: displayContainer
        objectName: "displayContainer"
        x: textRenderer.minX
        y: textRenderer.minY
        width: textRenderer.boundsWidth
        height: textRenderer.boundsHeight
        visible: !textRenderer.isEditing

        QQ.Rectangle {
            id: backgroundRect
            objectName: "backgroundRect"
            z: 0
            visible: textRenderer.fontStyle === EditorTypes.FontStyle.Box
            x: -textRenderer.boxPadding
            y: -textRenderer.boxPadding
            width: parent.width + 2 * textRenderer.boxPadding
            height: parent.height + 2 * textRenderer.boxPadding
            radius: textRenderer.boxRadius
            color: textRenderer.contrastColor
        }

        QQ.Text {
            id: textElement
            objectName: "textElement"
            z: 1
            anchors.fill: parent
            clip: true
            text: textRenderer.textContent
            textFormat: QQ.Text.PlainText
            color: textRenderer.textColor
            wrapMode: textRenderer.wrapMode
            horizontalAlignment: textRenderer.horizontalAlignment
            verticalAlignment: QQ.Text.AlignTop
            renderType: QQ.Text.NativeRendering
            antialiasing: true
            smooth: true
            font.family: textRenderer.fontName
            font.pixelSize: Math.max(1, Math.trunc(textRenderer.fontSize))
            font.weight: textRenderer.fontWeight
            font.italic: textRenderer.isItalic
            font.underline: textRenderer.hasFormatting(2)
            font.strikeout: textRenderer.hasFormatting(3)
            font.variableAxes: textRenderer.fontVariableAxes
            // Only the lines that reach into the box are laid out and drawn, the rest being
            // clipped away, and one more, so that a text that does not fit still measures taller
            // than its box.
            maximumLineCount: lineMetrics.height > 0 ? Math.max(1, Math.ceil(textRenderer.boundsHeight / lineMetrics.height) + 1) : 2147483647
        }
        QQ.FontMetrics {
            id: lineMetrics
            font: textElement.font
        }
    }

    // The in-place field, made the first time the annotation is edited and kept from then on:
    // a text nobody edits holds no text document, caret or field of its own.
    property bool _fieldMade: false

    QQ.Loader {
        active: textRenderer.isEditing || textRenderer._fieldMade
        onLoaded: textRenderer._fieldMade = true
        sourceComponent: QQ.Item {
            id: editContainer
            objectName: "editContainer"
            QQ.Component.onCompleted: textInput.beginEditing()
            x: textRenderer.minX
            y: textRenderer.minY
            width: textRenderer.boundsWidth
            height: textRenderer.boundsHeight
            visible: textRenderer.isEditing
            onVisibleChanged: {
                if (visible)
                    textInput.beginEditing();
            }

            QQ.Rectangle {
                id: editBackgroundRect
                objectName: "editBackgroundRect"
                z: 0
                visible: backgroundRect.visible
                x: backgroundRect.x
                y: backgroundRect.y
                width: backgroundRect.width
                height: backgroundRect.height
                radius: backgroundRect.radius
                color: backgroundRect.color
            }

            TextAnnotationField {
                id: textInput
                objectName: "textInput"
                z: 1
                anchors.fill: parent
                clip: true
                annotation: textRenderer.annotation
                annotationId: textRenderer.annotationId
                editing: textRenderer.isEditing
                maxTextLength: textRenderer.maxTextLength
                caretFontSize: textRenderer.fontSize
                caretColor: textRenderer.textColor
                onOriginalTextChanged: textRenderer.originalText = textInput.originalText
                text: textRenderer.textContent
                color: textRenderer.textColor
                wrapMode: textRenderer.wrapMode
                horizontalAlignment: textRenderer.horizontalAlignment
                font: textElement.font
            }
        }
    }

    // The "Overflow" badge, on the row (above every renderer).
    readonly property bool _badgeShown: isTextClipped && !!wrapperRef && !!wrapperRef.boundingBoxVisible
    QQ.Rectangle {
        id: clippingIndicator
        objectName: "clippingIndicator"
        parent: textRenderer.wrapperRef ? textRenderer.wrapperRef : textRenderer
        z: 9999
        visible: textRenderer._badgeShown

        readonly property real scaledFontSize: Math.min(Math.max(12, 0.02 * textRenderer.boundsWidth), 24)
        readonly property real horizontalPadding: Math.max(Theme.spacing.md, 0.8 * scaledFontSize)

        width: scaledFontSize + Theme.spacing.xs + clippingLabel.implicitWidth + 2 * horizontalPadding
        height: clippingLabel.implicitHeight + 2 * Theme.spacing.xs
        radius: height / 2
        color: Theme.colors.accent
        x: textRenderer.minX + (textRenderer.boundsWidth - width) / 2
        y: textRenderer.minY + textRenderer.boundsHeight + Theme.spacing.lg

        QQ.Row {
            anchors.centerIn: parent
            spacing: Theme.spacing.xs

            QQ.Loader {
                id: warningIcon
                objectName: "warningIcon"
                width: clippingIndicator.scaledFontSize
                height: clippingIndicator.scaledFontSize
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/qt/qml/com/bramblecove/components/icons/warning.qml"
                onLoaded: item.color = Theme.colors.accentForeground
            }

            QQ.Text {
                id: clippingLabel
                objectName: "clippingLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Overflow")
                font.family: Theme.typography.labelSmall.family
                font.pixelSize: Math.round(clippingIndicator.scaledFontSize)
                font.weight: QQ.Font.DemiBold
                color: Theme.colors.accentForeground
            }
        }
    }
}
