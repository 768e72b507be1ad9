/*
 * Keeps a text box in step with its text and font. A change of text, font, axes or size stores the
 * value, signals it and calls updateBoundsFromFontSize, which works out a size in fittedBoxSize
 * and applies it through placeFittedBox and placeBox. Resizing goes the other way: a new box sets
 * either the wrap width or the font size, from which the height is measured again. Word widths are
 * cached between measurements under a key of the font. While stored state is being read the box is
 * left alone, and it is fitted once afterwards.
 */
#include "document/annotations/TextAnnotation.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/ClassInfoValue.h"
#include "document/annotations/ShapeGeometry.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

OptionItem option(const char* label, const char* icon, const char* group)
{
    return OptionItem{QString::fromLatin1(label), QString::fromLatin1(icon), QString::fromLatin1(group)};
}

// qFuzzyCompare is relative: rounding noise in large coordinates is ignored, but any step away
// from exactly zero counts as a change.
bool differs(const QPointF& a, const QPointF& b)
{
    return !qFuzzyCompare(a.x(), b.x()) || !qFuzzyCompare(a.y(), b.y());
}

QPointF topLeftOf(const QPointF& a, const QPointF& b)
{
    return QPointF(qMin(a.x(), b.x()), qMin(a.y(), b.y()));
}

// The fallback serves both a missing class info and one whose text is not a number.
double classInfoNumber(const QMetaObject* meta, const char* key, double fallback)
{
    bool ok = false;
    const double value = classInfoValue(meta, QLatin1String(key)).toDouble(&ok);
    return ok ? value : fallback;
}

} // namespace

// The default end point only lasts until the last line here, which fits the box to an empty text.
TextAnnotation::TextAnnotation(QObject* parent)
    : Annotation(parent)
{
    m_textAlignment.indices = {0};
    m_textAlignment.options = alignmentOptions();
    m_textFormatting.options = formattingOptions();
    updateBoundsFromFontSize();
}

// The creator makes the annotation without a parent, so whoever calls it takes ownership.
void TextAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("text"),
                                                          []() -> Annotation* { return new TextAnnotation(); });
}

QList<OptionItem> TextAnnotation::alignmentOptions()
{
    return {option("Left", "icons/align_left.qml", "alignment"),
            option("Center", "icons/align_center.qml", "alignment"),
            option("Right", "icons/align_right.qml", "alignment")};
}

// The order is part of the contract: selections are stored as positions in this list, and the code
// tests 0 for bold and 1 for italic. A new option belongs at the end.
QList<OptionItem> TextAnnotation::formattingOptions()
{
    return {option("Bold", "icons/bold.qml", ""), option("Italic", "icons/italic.qml", ""),
            option("Underline", "icons/underline.qml", ""), option("Strikethrough", "icons/strikethrough.qml", "")};
}

// With three options, indices {2, 1} give {2}, while {7}, an empty list or a value that is not a
// number give the fallback. The fallback itself is not checked against the options, so the caller
// must pass one that is in range.
ToggleOption TextAnnotation::normalizedAlignment(const ToggleOption& alignment, int fallbackIndex)
{
    ToggleOption result;
    result.options = alignment.options.isEmpty() ? alignmentOptions() : alignment.options;
    int index = fallbackIndex;
    if (!alignment.indices.isEmpty()) {
        bool ok = false;
        const int first = alignment.indices.first().toInt(&ok);
        if (ok && first >= 0 && first < result.options.size())
            index = first;
    }
    result.indices = {index};
    return result;
}

bool TextAnnotation::hasOption(const ToggleOption& option, int index)
{
    return std::any_of(option.indices.cbegin(), option.indices.cend(), [index](const QVariant& value) {
        bool ok = false;
        // A value that cannot be converted yields 0, which would pass for the first option without
        // the check of `ok`. The conversion has to stand on the left, because it sets `ok` before
        // the right side reads it.
        return value.toInt(&ok) == index && ok;
    });
}

bool TextAnnotation::boxContains(const QPointF& a, const QPointF& b, const QPointF& point, double tolerance)
{
    return ShapeGeometry::containsInclusive(
        ShapeGeometry::spannedRect(a, b).adjusted(-tolerance, -tolerance, tolerance, tolerance), point);
}

bool TextAnnotation::boxIntersects(const QPointF& a, const QPointF& b, const QRectF& rect)
{
    // QRectF::intersects is false for a rectangle without width or height and for two that only
    // share an edge, so a flat box is not hit.
    return ShapeGeometry::spannedRect(a, b).intersects(rect);
}

QString TextAnnotation::limitText(const QString& text, int maxLength)
{
    if (maxLength <= 0)
        return QString();
    if (text.size() <= maxLength)
        return text;
    // A cut inside a grapheme moves back to its start: two letters and an emoji of two code units,
    // limited to 3, give the two letters. If the first grapheme alone exceeds the limit, the
    // result is empty.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(maxLength);
    if (!graphemes.isAtBoundary())
        graphemes.toPreviousBoundary();
    return text.left(qMax(0, int(graphemes.position())));
}

AnnotationSpec TextAnnotation::spec() const
{
    AnnotationSpec s;
    s.tooltip = QStringLiteral("Draw Text");
    s.icon = QStringLiteral("icons/text.qml");
    s.cursor = Qt::IBeamCursor;
    s.requiredPoints = 1;
    s.controlPointVisibility = int(EditorTypes::ControlPointVisibility::Hidden);
    s.showBoundingBox = true;
    s.editable = true;
    s.needsKeyboardFocus = true;
    s.defaultsGroup = QStringLiteral("text");
    return s;
}

void TextAnnotation::finalizeCreation()
{
    if (m_text.isEmpty())
        updateBoundsFromFontSize();
    Annotation::finalizeCreation();
}

void TextAnnotation::setStartPoint(const QPointF& point)
{
    if (!differs(point, m_startPoint))
        return;
    m_startPoint = point;
    emit startPointChanged();
    emit geometryChanged();
}

void TextAnnotation::setEndPoint(const QPointF& point)
{
    if (!differs(point, m_endPoint))
        return;
    m_endPoint = point;
    emit endPointChanged();
    emit geometryChanged();
    // An empty text has no size of its own, so the box being dragged gets the placeholder size at
    // once. Equal corners are left as they are.
    if (m_text.isEmpty() && m_endPoint != m_startPoint)
        updateBoundsFromFontSize();
}

void TextAnnotation::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
    updateBoundsFromFontSize();
    emit largestWordWidthChanged();
}

void TextAnnotation::setFontName(const QString& name)
{
    if (name == m_fontName)
        return;
    m_fontName = name;
    emit fontNameChanged();
    updateBoundsFromFontSize();
    emit largestWordWidthChanged();
}

void TextAnnotation::setVariableAxes(const VariableAxes& axes)
{
    if (axes == m_variableAxes)
        return;
    m_variableAxes = axes;
    emit variableAxesChanged();
    updateBoundsFromFontSize();
    emit largestWordWidthChanged();
}

// The style is not part of the measuring font, so the word widths stay the same and
// largestWordWidthChanged is not emitted.
void TextAnnotation::setFontStyle(EditorTypes::FontStyle style)
{
    if (style == m_fontStyle)
        return;
    m_fontStyle = style;
    emit fontStyleChanged();
    updateBoundsFromFontSize();
}

double TextAnnotation::clampedFontSize(double size) const
{
    const double minimum = classInfoNumber(metaObject(), "fontSize.min", 8.0);
    const double maximum = classInfoNumber(metaObject(), "fontSize.max", 200.0);
    // With the range 8 to 300, a request for 350 gives 300 and one for 3 gives 8.
    return qMax(minimum, qMin(maximum, size));
}

void TextAnnotation::setFontSize(double size)
{
    // The clamped value is compared, so asking for 400 at a size of 300 neither signals nor fits
    // the box. updateFromBounds allows for this.
    const double clamped = clampedFontSize(size);
    if (qFuzzyCompare(clamped, m_fontSize))
        return;
    m_fontSize = clamped;
    emit fontSizeChanged();
    updateBoundsFromFontSize();
    emit largestWordWidthChanged();
}

void TextAnnotation::setTextAlignment(const ToggleOption& alignment)
{
    const ToggleOption normalized = normalizedAlignment(alignment, 0);
    if (normalized == m_textAlignment)
        return;
    m_textAlignment = normalized;
    emit textAlignmentChanged();
}

void TextAnnotation::setTextAlignment(int index)
{
    // The index passes through the other overload, so one outside the options becomes 0.
    ToggleOption alignment;
    alignment.indices = {index};
    alignment.options = m_textAlignment.options;
    setTextAlignment(alignment);
}

void TextAnnotation::setTextFormatting(const ToggleOption& formatting)
{
    if (formatting == m_textFormatting)
        return;
    m_textFormatting = formatting;
    // Bold is expressed through the weight axis, so a changed selection replaces whatever weight
    // was set before: 550 becomes 400 when bold is not among the options.
    const double weight = hasOption(formatting, 0) ? 700.0 : 400.0;
    if (m_variableAxes.weight == weight) {
        emit textFormattingChanged();
        return;
    }
    m_variableAxes.weight = weight;
    emit variableAxesChanged();
    updateBoundsFromFontSize();
    emit largestWordWidthChanged();
    emit textFormattingChanged();
}

// Only the flag changes here. The box keeps its size until something measures it again.
void TextAnnotation::setWidthCommitted(bool committed)
{
    if (committed == m_widthCommitted)
        return;
    m_widthCommitted = committed;
    emit widthCommittedChanged();
}

void TextAnnotation::commitWidth()
{
    setWidthCommitted(true);
}

void TextAnnotation::setHeightClamped(bool clamped)
{
    if (clamped == m_isHeightClamped)
        return;
    m_isHeightClamped = clamped;
    emit isHeightClampedChanged();
}

QFont TextAnnotation::measuringFont() const
{
    QFont font(m_fontName);
    // The size is cut to whole pixels, 24.9 to 24, and kept at 1 or more because QFont refuses a
    // pixel size of zero.
    font.setPixelSize(qMax(1, int(m_fontSize)));
    font.setVariableAxis(QFont::Tag("wght"), float(m_variableAxes.weight));
    font.setVariableAxis(QFont::Tag("opsz"), float(m_variableAxes.opticalSize));
    font.setItalic(hasOption(m_textFormatting, 1));
    return font;
}

void TextAnnotation::measureWords() const
{
    // The key must name everything measuringFont sets, with the same rounding of the size. A font
    // setting added there but not here would leave widths of the old font in use.
    const QString fontKey = m_fontName + QLatin1Char('|') + QString::number(qMax(1, int(m_fontSize))) + QLatin1Char('|')
                            + QString::number(m_variableAxes.weight) + QLatin1Char('|')
                            + QString::number(m_variableAxes.opticalSize) + QLatin1Char('|')
                            + QString::number(hasOption(m_textFormatting, 1));
    if (fontKey != m_measuredFontKey) {
        m_measuredFontKey = fontKey;
        m_wordWidths.clear();
    } else if (m_text == m_measuredText) {
        return;
    }
    // Bounded: a long edit session measures new words all the while.
    constexpr qsizetype maxKeptWords = 8192;
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    // The limit is checked before the pass, not during it, so a single text with more words than
    // this is still measured whole, and the table is emptied on the next pass.
    if (m_wordWidths.size() > maxKeptWords)
        m_wordWidths.clear();
    // The metrics are made at the first unknown word, so a text made of known words builds no font
    // at all.
    std::optional<QFontMetricsF> metrics;
    double widest = 0.0;
    double longestLine = 0.0;
    for (const QString& line : m_text.split(QLatin1Char('\n'))) {
        double lineWords = 0.0;
        for (const QString& word : line.split(whitespace, Qt::SkipEmptyParts)) {
            auto known = m_wordWidths.constFind(word);
            if (known == m_wordWidths.constEnd()) {
                if (!metrics)
                    metrics.emplace(measuringFont());
                known = m_wordWidths.insert(word, metrics->horizontalAdvance(word));
            }
            // Lines with words of 20 and 20, and of 35, give a widest word of 35 and a longest
            // line of 40.
            widest = qMax(widest, known.value());
            lineWords += known.value();
        }
        longestLine = qMax(longestLine, lineWords);
    }
    m_measuredText = m_text;
    m_measuredLargestWord = widest;
    m_measuredLongestLineWords = longestLine;
}

double TextAnnotation::calculateLargestWordWidth() const
{
    if (m_text.isEmpty())
        return 0.0;
    measureWords();
    return m_measuredLargestWord;
}

QSizeF TextAnnotation::measureText(double maxWidth) const
{
    const QFontMetricsF metrics(measuringFont());
    if (maxWidth > 0) {
        const double widestWord = calculateLargestWordWidth();
        // Wrapping at words needs room for the widest one. In a narrower box the text may break
        // anywhere, so that a long word does not stick out.
        const int wrap = (maxWidth >= widestWord && widestWord > 0) ? Qt::TextWordWrap : Qt::TextWrapAnywhere;
        return metrics.boundingRect(QRectF(0, 0, maxWidth, 10000), Qt::AlignLeft | Qt::AlignTop | wrap, m_text).size();
    }
    // An empty text still splits into one empty line, so its size is zero wide and one line high.
    // Three lines of height 30 give 90.
    const QStringList lines = m_text.split(QLatin1Char('\n'));
    double width = 0.0;
    for (const QString& line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    return QSizeF(width, metrics.height() * lines.size());
}

void TextAnnotation::placeBox(const QSizeF& size)
{
    // Corners dragged the wrong way round are put in order: from (100, 50) and (20, 10), a size of
    // 60 by 30 gives (20, 10) to (80, 40). Both points are stored before the first signal, so no
    // listener sees half a box.
    const QPointF start = topLeftOf(m_startPoint, m_endPoint);
    const bool startMoved = start != m_startPoint;
    m_startPoint = start;
    m_endPoint = start + QPointF(size.width(), size.height());
    if (startMoved)
        emit startPointChanged();
    emit endPointChanged();
    emit geometryChanged();
}

std::optional<QSizeF> TextAnnotation::fittedBoxSize() const
{
    if (m_fontName.isEmpty() || m_fontSize <= 0)
        return std::nullopt;
    const double w = std::abs(m_endPoint.x() - m_startPoint.x());
    if (m_text.isEmpty()) {
        const QFontMetricsF metrics(measuringFont());
        // Without a committed width the empty box is five average characters wide, which gives it
        // a visible extent before anything is typed.
        const double width = (w > 0 && m_widthCommitted) ? w : 5.0 * metrics.averageCharWidth();
        return QSizeF(width, metrics.height());
    }
    // A committed width of zero cannot wrap anything, so the natural size is used instead.
    if (m_widthCommitted)
        return w > 0 ? QSizeF(w, measureText(w).height()) : measureText(0);
    // A line whose words alone are wider than the widest box wraps at that width: the lines
    // are then not measured whole (a long text's every keystroke would lay it out twice).
    measureWords();
    // The slack is a tenth of the font size but at least 4: a natural width of 200 becomes 204 at
    // size 24 and 206 at size 60. The height is then measured at this final width, since the cap
    // of 2000 may add lines.
    const double width = m_measuredLongestLineWords >= MAX_UNCOMMITTED_WIDTH
                             ? MAX_UNCOMMITTED_WIDTH
                             : qMin(measureText(0).width() + qMax(0.1 * m_fontSize, 4.0), MAX_UNCOMMITTED_WIDTH);
    return QSizeF(width, measureText(width).height());
}

void TextAnnotation::placeFittedBox(std::optional<QSizeF> size)
{
    if (!size)
        return;
    if (!m_text.isEmpty()) {
        // A height of 2100 is cut to 2048 and flagged, while exactly 2048 is not. The flag is set
        // before the box is placed, so listeners to the geometry already find it right.
        const bool clamped = size->height() > MAX_TEXT_HEIGHT;
        if (clamped)
            size->setHeight(MAX_TEXT_HEIGHT);
        setHeightClamped(clamped);
    }
    placeBox(*size);
}

void TextAnnotation::updateBoundsFromFontSize()
{
    if (!m_isRestoring)
        placeFittedBox(fittedBoxSize());
}

QList<ControlPoint> TextAnnotation::getControlPoints() const
{
    return ShapeGeometry::cornerControlPoints(m_startPoint, m_endPoint);
}

bool TextAnnotation::updateControlPoint(const QString& id, const QPointF& position)
{
    if (id == QLatin1String("start")) {
        m_startPoint = position;
        emit startPointChanged();
        emit geometryChanged();
    } else if (id == QLatin1String("end")) {
        m_endPoint = position;
        emit endPointChanged();
        emit geometryChanged();
        // The font is scaled to fit the dragged box in both directions: a natural size of 200 by
        // 30 at font size 24, dragged to 300 by 60, takes the smaller factor 1.5 and gives 36. A
        // corner dragged past the start gives a negative factor, which clamping turns into the
        // minimum size.
        const QSizeF natural = measureText(0);
        if (natural.width() > 0 && natural.height() > 0) {
            const double scale = qMin((m_endPoint.x() - m_startPoint.x()) / natural.width(),
                                      (m_endPoint.y() - m_startPoint.y()) / natural.height());
            const double size = clampedFontSize(m_fontSize * scale);
            if (!qFuzzyCompare(size, m_fontSize)) {
                // Written directly, because setFontSize would fit the box again and move the
                // corner away from the pointer.
                m_fontSize = size;
                emit fontSizeChanged();
            }
        }
    } else {
        return false;
    }
    emit controlPointUpdated(id, position);
    return true;
}

void TextAnnotation::onControlPointChanged(const QString& id)
{
    Q_UNUSED(id);
}

bool TextAnnotation::updateFromBounds(const QRectF& newBounds, EditorTypes::ResizeSource source)
{
    using Source = EditorTypes::ResizeSource;
    const QRectF box = newBounds.normalized();
    const double width = box.width();
    switch (source) {
    case Source::None:
        m_startPoint = box.topLeft();
        m_endPoint = box.bottomRight();
        break;
    case Source::East:
    case Source::West: {
        // A side handle sets the width alone. The top edge stays, the height follows from the text
        // wrapped at the new width, and the width counts as committed from then on.
        m_startPoint.setX(box.left());
        const double height = measureText(width).height();
        m_endPoint = QPointF(box.left() + width, m_startPoint.y() + qMin(height, MAX_TEXT_HEIGHT));
        setHeightClamped(height > MAX_TEXT_HEIGHT);
        setWidthCommitted(true);
        break;
    }
    case Source::SouthEast:
        m_startPoint.setX(box.left());
        m_endPoint.setX(box.left() + width);
        break;
    default: {
        const double height = m_endPoint.y() - m_startPoint.y();
        const double currentWidth = m_endPoint.x() - m_startPoint.x();
        // Height differences up to 0.1 count as a plain move, so rounding does not change the font
        // size. A box going from 40 to 60 high takes size 24 to 36.
        if (height > 0 && std::abs(box.height() - height) > 0.1) {
            // The font scales with the box; the box update that follows gives the box the
            // height of its text, also when the size is already at a limit of its range.
            const double size = clampedFontSize(m_fontSize * (box.height() / height));
            // The start is stored and signalled here because placeBox will find it already in
            // place and stay silent about it.
            m_startPoint = box.topLeft();
            emit startPointChanged();
            // The end keeps the old width, which a committed text wraps at, and lies level with
            // the top, so that placeBox picks this start as the top-left corner. The height comes
            // from the fit below.
            m_endPoint = QPointF(box.left() + currentWidth, box.top());
            // setFontSize returns early for an unchanged size, so the fit has to be called
            // directly or the box would stay without height.
            if (qFuzzyCompare(size, m_fontSize))
                updateBoundsFromFontSize();
            else
                setFontSize(size);
            return true;
        }
        m_startPoint = box.topLeft();
        m_endPoint = QPointF(box.left() + currentWidth, box.top() + height);
        break;
    }
    }
    emit startPointChanged();
    emit endPointChanged();
    emit geometryChanged();
    return true;
}

bool TextAnnotation::containsPoint(const QPointF& point, double toleranceMultiplier) const
{
    return boxContains(m_startPoint, m_endPoint, point, getScaledTolerance(5.0, toleranceMultiplier));
}

bool TextAnnotation::intersectsRect(const QRectF& rect) const
{
    return boxIntersects(m_startPoint, m_endPoint, rect);
}

void TextAnnotation::readStoredState(const QCborMap& map)
{
    // The flag turns off updateBoundsFromFontSize while the base class reads, so the box is not
    // fitted to a mixture of old and restored values.
    m_isRestoring = true;
    Annotation::fromCbor(map);
    m_isRestoring = false;
}

void TextAnnotation::fromCbor(const QCborMap& map)
{
    readStoredState(map);
    // One fit with everything restored replaces the stored height by the one the font gives now. A
    // committed width above zero is kept.
    updateBoundsFromFontSize();
}
