#pragma once

#include "document/ToggleOption.h"
#include "document/annotations/Annotation.h"
#include "document/annotations/AnnotationStyle.h"
#include "document/annotations/TextAnnotation.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

// A coloured note with text. The user sets the note's box and the text adapts to it: the
// renderer draws the text at the largest size that fits (`computeFittedFontSize`); typing grows
// the height between the base height (width / 0.875) and twice that, and a text that cannot fit
// even then is refused. A resize keeps the note wide enough for its text at 12 pixels.
//
// GUI thread only: every measurement lays the text out synchronously.
class StickyNoteAnnotation : public Annotation
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint NOTIFY startPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint NOTIFY endPointChanged DESIGNABLE false)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged DESIGNABLE false)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged DESIGNABLE false STORED false)
    Q_PROPERTY(ToggleOption textAlignment READ textAlignment WRITE setTextAlignment NOTIFY textAlignmentChanged)
    Q_PROPERTY(ToggleOption textFormatting READ textFormatting WRITE setTextFormatting NOTIFY textFormattingChanged)
    ANNOTATION_COLOR(QColor(QStringLiteral("#FCE19C")))
    ANNOTATION_SHADOW(true)
    ANNOTATION_PROPERTY_INFO(startPoint, "Start Point", "Top-left corner of note", "", "0", "")
    ANNOTATION_PROPERTY_INFO(endPoint, "End Point", "Bottom-right corner of note", "", "0", "")
    ANNOTATION_PROPERTY_INFO(text, "Text", "Note content", "", "0", "")
    ANNOTATION_RANGED_PROPERTY_INFO(fontSize, "Size", "Font size", "", "8.0", "300.0", "0", "")
    ANNOTATION_PROPERTY_INFO(textAlignment, "Alignment", "Text alignment", "", "2", "")
    ANNOTATION_PROPERTY_INFO(textFormatting, "Formatting", "Text formatting", "", "3", "")
    ANNOTATION_PROPERTY_INFO(color, "Color", "Note background color", "", "100", "")
    ANNOTATION_PROPERTY_INFO(shadowEnabled, "Shadow", "Enable drop shadow", "icons/shadow.qml", "90", "shadow")

public:
    static constexpr double NOTE_PADDING = 24.0;
    // Width over height of a note at its base height.
    static constexpr double BASE_ASPECT = 0.875;
    static constexpr double MIN_FONT_SIZE = 12.0;
    static constexpr double MIN_WIDTH = 80.0;

    explicit StickyNoteAnnotation(QObject* parent = nullptr);
    // Registers the type string and its creator with the annotation factory.
    static void registerType();

    QPointF startPoint() const { return m_startPoint; }
    QPointF endPoint() const { return m_endPoint; }
    QString text() const { return m_text; }
    double fontSize() const { return m_fontSize; }
    ToggleOption textAlignment() const { return m_textAlignment; }
    ToggleOption textFormatting() const { return m_textFormatting; }

    void setStartPoint(const QPointF& point);
    void setEndPoint(const QPointF& point);
    // Refuses, silently, a text that would need more than twice the base height.
    void setText(const QString& text);
    void setFontSize(double size);
    void setTextAlignment(const ToggleOption& alignment);
    void setTextFormatting(const ToggleOption& formatting);

    // The largest whole pixel size at which the text fits inside the padded box.
    Q_INVOKABLE double computeFittedFontSize() const;
    Q_INVOKABLE double measureTextHeight(double atFontSize) const;
    // The height the note takes for `candidateText` at its width; -1 when the text cannot fit.
    Q_INVOKABLE double computeTargetHeight(const QString& candidateText) const;
    // The narrowest width at which the text fits at 12 pixels in a box of that aspect ratio.
    double computeMinWidth(double aspect);
    // Laid out centred and wrapped at word boundaries: (ideal width, height).
    QSizeF measureNoteText(const QString& text, bool bold, bool italic, double pixelSize, double width) const;
    // The note's text limit cuts between graphemes, as the text annotation's does.
    Q_INVOKABLE static QString limitText(const QString& text, int maxLength)
    {
        return TextAnnotation::limitText(text, maxLength);
    }

    QString type() const override { return QStringLiteral("sticky_note"); }
    void finalizeCreation() override;
    AnnotationSpec spec() const override;
    QList<ControlPoint> getControlPoints() const override;
    bool updateControlPoint(const QString& id, const QPointF& position) override;
    void onControlPointChanged(const QString& id) override;
    bool updateFromBounds(const QRectF& newBounds, EditorTypes::ResizeSource source) override;
    bool containsPoint(const QPointF& point, double toleranceMultiplier) const override;
    bool intersectsRect(const QRectF& rect) const override;
    void fromCbor(const QCborMap& map) override;
    using Annotation::containsPoint;
    using Annotation::updateFromBounds;

signals:
    void startPointChanged();
    void endPointChanged();
    void textChanged();
    void fontSizeChanged();
    void textAlignmentChanged();
    void textFormattingChanged();

private:
    double noteWidth() const;
    bool isBold() const;
    bool isItalic() const;
    // The largest whole size from 12 to `upper` at which `text` fits (cw x ch), laid out at cw - 1.
    int searchFittingSize(const QString& text, int upper, double cw, double ch) const;

    QPointF m_startPoint;
    QPointF m_endPoint = QPointF(175, 200);
    QString m_text;
    double m_fontSize = 24.0;
    ToggleOption m_textAlignment;
    ToggleOption m_textFormatting;
    QString m_cachedMinWidthText;
    double m_cachedMinWidthAspect = 0.0;
    double m_cachedMinWidth = 0.0;
    bool m_isRestoring = false;
    // Set once the note has its box: by its first finalization or by restoring stored state, so
    // that reloading or recreating a note never resets a size the user or the text gave it.
    bool m_boxPlaced = false;
};
