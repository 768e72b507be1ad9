/*
 * Keeps a sticky note's box and its text in step. New text may change the box height or be
 * refused, and a resize by a handle is held to a width at which the text still fits. Both rest on
 * measuring the wrapped text at trial sizes, by binary search. Loading bypasses the text check
 * through the restoring flag, and m_boxPlaced keeps the default size from replacing a loaded one.
 */
#include "document/annotations/StickyNoteAnnotation.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/ShapeGeometry.h"
#include "document/annotations/TextAnnotation.h"

#include <QFont>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

namespace {

// Padding on two opposite sides, taken off a width or a height.
constexpr double kPadding2 = 2 * StickyNoteAnnotation::NOTE_PADDING;

bool differs(const QPointF& a, const QPointF& b)
{
    return !qFuzzyCompare(a.x(), b.x()) || !qFuzzyCompare(a.y(), b.y());
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::lround would give -3.
int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

} // namespace

StickyNoteAnnotation::StickyNoteAnnotation(QObject* parent)
    : Annotation(parent)
{
    // Index 1 is also the default that setTextAlignment passes for normalising.
    m_textAlignment.indices = {1};
    m_textAlignment.options = TextAnnotation::alignmentOptions();
    m_textFormatting.options = TextAnnotation::formattingOptions();
}

void StickyNoteAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("sticky_note"),
                                                          []() -> Annotation* { return new StickyNoteAnnotation(); });
}

AnnotationSpec StickyNoteAnnotation::spec() const
{
    AnnotationSpec s;
    s.tooltip = QStringLiteral("Place Sticky Note");
    s.icon = QStringLiteral("icons/sticky_note.qml");
    s.cursor = Qt::CrossCursor;
    // One point places the note; finalizeCreation derives the opposite corner.
    s.requiredPoints = 1;
    s.controlPointVisibility = int(EditorTypes::ControlPointVisibility::Hidden);
    s.showBoundingBox = true;
    s.editable = true;
    s.needsKeyboardFocus = true;
    s.defaultsGroup = QStringLiteral("stickynote");
    return s;
}

void StickyNoteAnnotation::finalizeCreation()
{
    // The default size of 175 by 200 is applied once. Later calls, and notes read by fromCbor,
    // keep their own end point.
    if (!m_boxPlaced) {
        m_boxPlaced = true;
        m_endPoint = m_startPoint + QPointF(175, 200);
        emit endPointChanged();
        emit geometryChanged();
    }
    Annotation::finalizeCreation();
}

void StickyNoteAnnotation::setStartPoint(const QPointF& point)
{
    if (!differs(point, m_startPoint))
        return;
    m_startPoint = point;
    emit startPointChanged();
    emit geometryChanged();
}

void StickyNoteAnnotation::setEndPoint(const QPointF& point)
{
    if (!differs(point, m_endPoint))
        return;
    m_endPoint = point;
    emit endPointChanged();
    emit geometryChanged();
}

void StickyNoteAnnotation::setText(const QString& text)
{
    if (text == m_text)
        return;
    // During loading the text is taken as it is: it cannot be refused and does not move the end
    // corner.
    if (m_isRestoring) {
        m_text = text;
        emit textChanged();
        return;
    }
    // A negative height means the text cannot fit, so the edit is dropped with no signal and the
    // old text stays.
    const double height = computeTargetHeight(text);
    if (height < 0)
        return;
    m_text = text;
    emit textChanged();
    // The start corner and width stay and the height follows the text, so the end corner lands to
    // the right of and below the start.
    const QPointF end(m_startPoint.x() + noteWidth(), m_startPoint.y() + height);
    if (differs(end, m_endPoint)) {
        m_endPoint = end;
        emit endPointChanged();
        emit geometryChanged();
    }
}

void StickyNoteAnnotation::setFontSize(double size)
{
    if (qFuzzyCompare(size, m_fontSize))
        return;
    m_fontSize = size;
    emit fontSizeChanged();
}

void StickyNoteAnnotation::setTextAlignment(const ToggleOption& alignment)
{
    // Normalised before comparing, so different inputs with the same normalised result count as no
    // change.
    const ToggleOption normalized = TextAnnotation::normalizedAlignment(alignment, 1);
    if (normalized == m_textAlignment)
        return;
    m_textAlignment = normalized;
    emit textAlignmentChanged();
}

void StickyNoteAnnotation::setTextFormatting(const ToggleOption& formatting)
{
    if (formatting == m_textFormatting)
        return;
    m_textFormatting = formatting;
    emit textFormattingChanged();
    // The cached minimum width is keyed by text and aspect, not by bold or italic. Blanking the
    // text key makes non-empty text be measured again with the new style.
    m_cachedMinWidthText.clear();
    emit geometryChanged();
}

double StickyNoteAnnotation::noteWidth() const
{
    return std::abs(m_endPoint.x() - m_startPoint.x());
}

bool StickyNoteAnnotation::isBold() const
{
    return TextAnnotation::hasOption(m_textFormatting, 0);
}

bool StickyNoteAnnotation::isItalic() const
{
    return TextAnnotation::hasOption(m_textFormatting, 1);
}

// Lays the text out in a temporary QTextDocument and returns the width it really uses and its full
// height, document margins included. Empty text or a width of zero or less gives 0 by 0.
QSizeF StickyNoteAnnotation::measureNoteText(const QString& text, bool bold, bool italic, double pixelSize,
                                             double width) const
{
    if (width <= 0 || text.isEmpty())
        return QSizeF(0, 0);
    QFont font(QStringLiteral("Inter"));
    // QFont takes whole pixel sizes above zero, hence the rounding and the floor of 1.
    font.setPixelSize(qMax(1, int(std::lround(pixelSize))));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    QTextDocument document;
    document.setDefaultFont(font);
    QTextOption option(Qt::AlignHCenter);
    // Words are not split, so a long one can make idealWidth exceed the given width; callers
    // compare the width to detect this.
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    document.setTextWidth(width);
    document.setPlainText(text);
    return QSizeF(document.idealWidth(), document.size().height());
}

// Binary search for the largest whole font size up to `upper` whose text fits in cw by ch. It
// relies on larger sizes needing more room. If none fits it still returns the minimum size, so a
// caller that must know has to measure again.
int StickyNoteAnnotation::searchFittingSize(const QString& text, int upper, double cw, double ch) const
{
    int lo = int(MIN_FONT_SIZE);
    int hi = upper;
    int best = int(MIN_FONT_SIZE);
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        // Wraps one unit narrower than the width it is checked against, leaving a little slack.
        const QSizeF size = measureNoteText(text, isBold(), isItalic(), mid, cw - 1);
        if (size.width() <= cw && size.height() <= ch) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

// Returns the size at which the text fills the present box, without storing it in m_fontSize. A
// box with no room inside its padding gets the minimum size.
double StickyNoteAnnotation::computeFittedFontSize() const
{
    const double width = noteWidth();
    const double height = std::abs(m_endPoint.y() - m_startPoint.y());
    const double cw = width - kPadding2;
    const double ch = height - kPadding2;
    if (cw <= 0 || ch <= 0)
        return MIN_FONT_SIZE;
    // With nothing to measure, the size follows the height: 200 gives 24, within the minimum and
    // 72.
    if (m_text.isEmpty())
        return qBound(MIN_FONT_SIZE, 0.12 * height, 72.0);
    // The search starts from 30% of the width, at most 240: a width of 175 gives 52.5, rounded to
    // 53, if the minimum is not larger.
    const int upper = 0.3 * width > 240 ? 240 : roundHalfUp(qMax(0.3 * width, MIN_FONT_SIZE));
    return searchFittingSize(m_text, upper, cw, ch);
}

// Finds the height the note needs for the candidate text at its present width, between the base
// height and twice that. Returns -1 if the note has no usable width or the text is too tall. With
// a base of 200, a need of 150 gives 200, 260 gives 260 and 450 gives -1.
double StickyNoteAnnotation::computeTargetHeight(const QString& candidateText) const
{
    const double width = noteWidth();
    if (width <= 0)
        return -1;
    const double base = width / BASE_ASPECT;
    if (candidateText.isEmpty())
        return base;
    const double cw = width - kPadding2;
    const double maxInner = 2 * base - kPadding2;
    if (cw <= 0 || maxInner <= 0)
        return -1;
    const int upper = 0.2 * base > 72 ? 72 : roundHalfUp(qMax(0.2 * base, MIN_FONT_SIZE));
    const int size = searchFittingSize(candidateText, upper, cw, maxInner);
    // Measured again because the search returns the minimum size even when that does not fit.
    const double needed = measureNoteText(candidateText, isBold(), isItalic(), size, cw).height() + kPadding2;
    if (needed > 2 * base)
        return -1;
    return qMax(base, needed);
}

double StickyNoteAnnotation::measureTextHeight(double atFontSize) const
{
    // Text height alone, without the note's padding; 0 for empty text or no inner width.
    return measureNoteText(m_text, isBold(), isItalic(), atFontSize, noteWidth() - kPadding2).height();
}

// Finds the smallest whole width at which a box of this aspect (width over height) holds the text
// at the minimum font size. The last result is cached, since a resize drag may ask repeatedly.
double StickyNoteAnnotation::computeMinWidth(double aspect)
{
    if (m_text == m_cachedMinWidthText && qFuzzyCompare(aspect, m_cachedMinWidthAspect))
        return m_cachedMinWidth;
    double result = MIN_WIDTH;
    if (aspect > 0 && !m_text.isEmpty()) {
        int lo = int(MIN_WIDTH);
        int hi = 4096;
        // Also the answer when no tried width fits.
        int best = 4096;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            // The height follows from the trial width: 100 at aspect 0.5 is 200 high, less the
            // padding.
            const double innerHeight = mid / aspect - kPadding2;
            const double innerWidth = mid - kPadding2;
            const QSizeF size =
                innerHeight > 0 ? measureNoteText(m_text, isBold(), isItalic(), MIN_FONT_SIZE, innerWidth) : QSizeF();
            // The inner height is tested again because a default QSizeF is -1 by -1 and could pass
            // as a fit.
            if (innerHeight > 0 && size.width() <= innerWidth && size.height() <= innerHeight) {
                best = mid;
                hi = mid - 1;
            } else {
                lo = mid + 1;
            }
        }
        result = best;
    }
    m_cachedMinWidthText = m_text;
    m_cachedMinWidthAspect = aspect;
    m_cachedMinWidth = result;
    return result;
}

QList<ControlPoint> StickyNoteAnnotation::getControlPoints() const
{
    return ShapeGeometry::cornerControlPoints(m_startPoint, m_endPoint);
}

bool StickyNoteAnnotation::updateControlPoint(const QString& id, const QPointF& position)
{
    // The ids match those from cornerControlPoints. An unknown id changes nothing and emits
    // nothing; no minimum size is applied here.
    if (id == QLatin1String("start")) {
        m_startPoint = position;
        emit startPointChanged();
    } else if (id == QLatin1String("end")) {
        m_endPoint = position;
        emit endPointChanged();
    } else {
        return false;
    }
    emit geometryChanged();
    emit controlPointUpdated(id, position);
    return true;
}

void StickyNoteAnnotation::onControlPointChanged(const QString& id)
{
    Q_UNUSED(id);
}

bool StickyNoteAnnotation::updateFromBounds(const QRectF& newBounds, EditorTypes::ResizeSource source)
{
    using Source = EditorTypes::ResizeSource;
    const QRectF box = newBounds.normalized();
    // Without a resize handle the bounds are taken as given, with no minimum.
    if (source == Source::None) {
        m_startPoint = box.topLeft();
        m_endPoint = box.bottomRight();
    } else {
        double w = box.width();
        double h = box.height();
        const double aspect = h > 0 ? w / h : BASE_ASPECT;
        const double minimum = m_text.isEmpty() ? MIN_WIDTH : qMax(computeMinWidth(aspect), MIN_WIDTH);
        if (w < minimum) {
            w = minimum;
            // Height grows with width to keep the aspect. A zero-width box has aspect 0, so the
            // base aspect stands in to avoid dividing by zero.
            h = w / (aspect > 0 ? aspect : BASE_ASPECT);
        }
        double left = box.left();
        double top = box.top();
        // Growing to the minimum must not move the side opposite the dragged handle. A box from
        // (0,0) to (80,40) with minimum 100 becomes 100 by 50; dragged from the north-west it
        // starts at (-20,-10), and (80,40) stays put. Sources not listed keep the top left.
        switch (source) {
        case Source::NorthWest:
        case Source::North:
        case Source::West:
            left = box.right() - w;
            top = box.bottom() - h;
            break;
        case Source::NorthEast: top = box.bottom() - h; break;
        case Source::SouthWest: left = box.right() - w; break;
        default: break;
        }
        m_startPoint = QPointF(left, top);
        m_endPoint = QPointF(left + w, top + h);
    }
    // Emitted once both corners are set, so no listener sees half a resize.
    emit startPointChanged();
    emit endPointChanged();
    emit geometryChanged();
    return true;
}

bool StickyNoteAnnotation::containsPoint(const QPointF& point, double toleranceMultiplier) const
{
    return TextAnnotation::boxContains(m_startPoint, m_endPoint, point, getScaledTolerance(5.0, toleranceMultiplier));
}

bool StickyNoteAnnotation::intersectsRect(const QRectF& rect) const
{
    return TextAnnotation::boxIntersects(m_startPoint, m_endPoint, rect);
}

void StickyNoteAnnotation::fromCbor(const QCborMap& map)
{
    // Must be raised before the base class reads the map, so that any setText call made meanwhile
    // skips measuring.
    m_isRestoring = true;
    Annotation::fromCbor(map);
    m_isRestoring = false;
    // Stops a later finalizeCreation from replacing the loaded box with the default size.
    m_boxPlaced = true;
}
