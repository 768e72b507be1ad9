#pragma once

#include "core/EditorTypes.h"
#include "document/ToggleOption.h"
#include "document/annotations/Annotation.h"
#include "document/annotations/AnnotationStyle.h"
#include "document/annotations/VariableAxes.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// A box of text drawn on a capture. The box spans `startPoint` (top-left) to `endPoint`
// (bottom-right) and is measured from the text and the font: its width follows the text until
// the user fixes it (`widthCommitted`), after which the text wraps inside it and only the height
// follows. The sticky note shares its option lists, hit tests and text limit.
//
// GUI thread only: every measurement uses the font system synchronously.
class TextAnnotation : public Annotation
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint NOTIFY startPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint NOTIFY endPointChanged DESIGNABLE false)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged DESIGNABLE false)
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName NOTIFY fontNameChanged DESIGNABLE false)
    Q_PROPERTY(
        VariableAxes variableAxes READ variableAxes WRITE setVariableAxes NOTIFY variableAxesChanged DESIGNABLE false)
    Q_PROPERTY(EditorTypes::FontStyle fontStyle READ fontStyle WRITE setFontStyle NOTIFY fontStyleChanged)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(ToggleOption textAlignment READ textAlignment WRITE setTextAlignment NOTIFY textAlignmentChanged)
    Q_PROPERTY(ToggleOption textFormatting READ textFormatting WRITE setTextFormatting NOTIFY textFormattingChanged)
    ANNOTATION_COLOR(QColor(QStringLiteral("#A2EAEB")))
    Q_PROPERTY(
        bool widthCommitted READ widthCommitted WRITE setWidthCommitted NOTIFY widthCommittedChanged DESIGNABLE false)
    ANNOTATION_SHADOW(true)
    Q_PROPERTY(
        double largestWordWidth READ largestWordWidth NOTIFY largestWordWidthChanged DESIGNABLE false STORED false)
    Q_PROPERTY(bool isHeightClamped READ isHeightClamped NOTIFY isHeightClampedChanged DESIGNABLE false STORED false)
    ANNOTATION_PROPERTY_INFO(startPoint, "Start Point", "Top-left corner of text", "", "0", "")
    ANNOTATION_PROPERTY_INFO(endPoint, "End Point", "Bottom-right corner of text", "", "0", "")
    ANNOTATION_PROPERTY_INFO(text, "Text", "Text content", "", "0", "")
    ANNOTATION_PROPERTY_INFO(fontName, "Font Name", "Font family name", "", "0", "")
    ANNOTATION_PROPERTY_INFO(variableAxes, "Variable Axes", "Variable font axes (weight, width, optical size)", "", "0",
                             "")
    ANNOTATION_PROPERTY_INFO(fontStyle, "Font", "Font style", "icons/font_selection.qml", "1", "")
    ANNOTATION_RANGED_PROPERTY_INFO(fontSize, "Size", "Font size", "icons/font_size.qml", "8.0", "300.0", "2", "")
    ANNOTATION_PROPERTY_INFO(textAlignment, "Alignment", "Text alignment", "", "3", "")
    ANNOTATION_PROPERTY_INFO(textFormatting, "Formatting", "Text formatting", "", "4", "")
    ANNOTATION_PROPERTY_INFO(color, "Color", "Text color", "", "100", "")
    ANNOTATION_PROPERTY_INFO(widthCommitted, "Width Committed", "Width constraint committed", "", "0", "")
    ANNOTATION_PROPERTY_INFO(shadowEnabled, "Shadow", "Enable drop shadow", "icons/shadow.qml", "90", "shadow")

public:
    static constexpr double MAX_TEXT_HEIGHT = 2048.0;
    static constexpr double MAX_UNCOMMITTED_WIDTH = 2000.0;

    explicit TextAnnotation(QObject* parent = nullptr);
    // Registers the type string and its creator with the annotation factory.
    static void registerType();

    QPointF startPoint() const { return m_startPoint; }
    QPointF endPoint() const { return m_endPoint; }
    QString text() const { return m_text; }
    QString fontName() const { return m_fontName; }
    VariableAxes variableAxes() const { return m_variableAxes; }
    EditorTypes::FontStyle fontStyle() const { return m_fontStyle; }
    double fontSize() const { return m_fontSize; }
    ToggleOption textAlignment() const { return m_textAlignment; }
    ToggleOption textFormatting() const { return m_textFormatting; }
    bool widthCommitted() const { return m_widthCommitted; }
    bool isHeightClamped() const { return m_isHeightClamped; }
    // The widest word of the text in the measuring font. Each word's width is kept for the font it
    // was measured in, so a keystroke measures only the word it changed.
    double largestWordWidth() const { return calculateLargestWordWidth(); }

    void setStartPoint(const QPointF& point);
    void setEndPoint(const QPointF& point);
    void setText(const QString& text);
    void setFontName(const QString& name);
    void setVariableAxes(const VariableAxes& axes);
    void setFontStyle(EditorTypes::FontStyle style);
    // Clamped to the range of the "fontSize.min" and "fontSize.max" class infos.
    void setFontSize(double size);
    void setTextAlignment(const ToggleOption& alignment);
    void setTextFormatting(const ToggleOption& formatting);
    void setWidthCommitted(bool committed);

    // The text's size: wrapped inside maxWidth when it is positive, else on its natural lines.
    QSizeF measureText(double maxWidth) const;
    void updateBoundsFromFontSize();

    // The longest start of `text` of at most `maxLength` UTF-16 code units that ends on a
    // grapheme boundary, so that a length limit never splits an emoji or a combined letter.
    Q_INVOKABLE static QString limitText(const QString& text, int maxLength);

    // The option lists of alignment (Left, Center, Right) and formatting (Bold, Italic,
    // Underline, Strikethrough), shared with the sticky note.
    static QList<OptionItem> alignmentOptions();
    static QList<OptionItem> formattingOptions();
    // One alignment index kept: the first of `alignment`'s when in range, else `fallbackIndex`;
    // the default options when `alignment` has none.
    static ToggleOption normalizedAlignment(const ToggleOption& alignment, int fallbackIndex);
    static bool hasOption(const ToggleOption& option, int index);
    // The box between two corners widened by `tolerance` on every side, edges included.
    static bool boxContains(const QPointF& a, const QPointF& b, const QPointF& point, double tolerance);
    static bool boxIntersects(const QPointF& a, const QPointF& b, const QRectF& rect);

    QString type() const override { return QStringLiteral("text"); }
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
    void fontNameChanged();
    void variableAxesChanged();
    void fontStyleChanged();
    void fontSizeChanged();
    void textAlignmentChanged();
    void textFormattingChanged();
    void widthCommittedChanged();
    void largestWordWidthChanged();
    void isHeightClampedChanged();

private:
    Q_INVOKABLE void setTextAlignment(int index);
    Q_INVOKABLE void commitWidth();

    QFont measuringFont() const;
    double calculateLargestWordWidth() const;
    // Measures the words of the text (only those not measured before in this font).
    void measureWords() const;
    // The size range of the class infos (8 to 300), used by every path that changes the size.
    double clampedFontSize(double size) const;
    void setHeightClamped(bool clamped);
    // startPoint to the top-left of the two corners and endPoint to startPoint + size.
    void placeBox(const QSizeF& size);
    // The stored properties, none of their setters measuring the box meanwhile.
    void readStoredState(const QCborMap& map);
    // The box the text and the font give, its height not yet bounded; none without a font.
    // Changes nothing but the measuring caches.
    std::optional<QSizeF> fittedBoxSize() const;
    // The box of fittedBoxSize placed, its height bounded (and said so) for a text.
    void placeFittedBox(std::optional<QSizeF> size);

    QPointF m_startPoint;
    QPointF m_endPoint = QPointF(100, 50);
    QString m_text;
    QString m_fontName = QStringLiteral("Inter");
    VariableAxes m_variableAxes;
    EditorTypes::FontStyle m_fontStyle = EditorTypes::FontStyle::Standard;
    double m_fontSize = 24.0;
    ToggleOption m_textAlignment;
    ToggleOption m_textFormatting;
    bool m_widthCommitted = false;
    bool m_isHeightClamped = false;
    bool m_isRestoring = false;

    // What measureWords measured: the font it measured in (as a key of everything the measuring
    // font is made of), each word's width in it, and for the text it last measured the widest
    // word and the largest sum of the widths of one line's words (less than that line's width,
    // which adds the spaces).
    mutable QString m_measuredFontKey;
    mutable QHash<QString, double> m_wordWidths;
    mutable QString m_measuredText;
    mutable double m_measuredLargestWord = 0.0;
    mutable double m_measuredLongestLineWords = 0.0;
};
