#include "recognition/TextImagePreparation.h"

#include "recognition/SummedArea.h"

#include <QList>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// Images whose shorter side is below this are enlarged kSmallScale times before recognition when
// their lines of text are small: a crop of a few lines of screen text is far below what the
// recogniser reads well. The recogniser doubles the image again and then brings each line to its
// network's input height of 36 pixels; a line that ends up taller is shrunk back, and loses
// finer shapes on the way (a monospace "l" read as "L"). So only lines of at most
// kTallestSmallLine pixels (36 / 2 / 2) are enlarged here, and images whose lines cannot be
// measured (no ink, or too faint).
constexpr int kSmallSide = 160;
constexpr int kTallestSmallLine = 9;
constexpr int kSmallScale = 2;
constexpr int kMargin = 16;
// A line of pixels along the crop's edge that no text crosses: at least kEdgeLineContrast tones
// from the background, and nearly all of it within kEdgeLineSpread tones of its own median, what
// is not (a rounded corner, a shadow's end, the desktop beside a window) only at its two ends.
constexpr int kEdgeLineContrast = 12;
constexpr int kEdgeLineSpread = 24;
constexpr double kEdgeLineEvenShare = 0.9;
// The cut line along the top or bottom edge (see removeCutLines) is at most this share of a line
// deep; a letter at most this many lines.
constexpr double kCutLineShare = 0.4;
constexpr double kLetterDepth = 1.5;
// A filled control: an area of one even tone at least kFillContrast darker than the paper, wider
// and taller than any stroke of text (every pixel of a square of 2 * kFillErode + 1 around it
// dark), at least kFillSmallestArea pixels, with most of it within kFillSpread tones of its
// median; its text is what it encloses that is lighter than the fill by kFillContrast, between
// kFillTextShare of the area and kFillTextMostShare.
constexpr int kFillContrast = 48;
constexpr int kFillErode = 3;
constexpr int kFillSmallestArea = 150;
constexpr int kFillSpread = 20;
constexpr double kFillEvenShare = 0.6;
constexpr double kFillTextShare = 0.01;
constexpr double kFillTextMostShare = 0.6;
// A control is a filled box: its fill and the text it holds cover at least kFillCover of their
// bounding box, where a large bold glyph's strokes around the gap between them (the arm of an
// "r" against a "t") cover about half of theirs; and its text is at least kFillSmallestText
// pixels, where a bold stem holds a few light pixels where its strokes meet.
constexpr double kFillCover = 0.75;
constexpr int kFillSmallestText = 24;
// A glyph's stem around its counter is no control: a control's fill is at least kFillStrokes
// times as thick as the strokes of the light text it encloses, and that text at least
// kTextStrokes times as tall as its strokes are thick, where a counter is about as tall as wide.
constexpr double kFillStrokes = 3.0;
constexpr double kTextStrokes = 2.5;
// Cutting a large image in pieces: a tone change of at least kCutEdge between neighbours is an
// edge; a column that at most kQuietEdges edges cross crosses no text (a window's frame, title
// bar and status bar cross it a few times, every line of text beside it twice or more). No piece
// is cut narrower or lower than kSmallestCut pixels.
constexpr int kCutEdge = 32;
constexpr int kQuietEdges = 8;
constexpr int kSmallestCut = 96;

// The tone below which a pixel of dark text on a light background `gray` is ink: halfway from
// `background` to the darkest tone. -1 when there is too little contrast to tell.
int inkTone(const QImage& gray, int background)
{
    int darkest = 255;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            darkest = qMin(darkest, int(row[x]));
    }
    return background - darkest < 32 ? -1 : (background + darkest) / 2;
}

// Which rows of dark text on a light background `gray` hold ink (see inkTone). Empty when there
// is too little contrast to tell.
std::vector<bool> inkedRows(const QImage& gray, int background)
{
    const int ink = inkTone(gray, background);
    if (ink < 0)
        return {};
    std::vector<bool> inked(size_t(gray.height()), false);
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* row = gray.constScanLine(y);
        inked[size_t(y)] = std::any_of(row, row + gray.width(), [ink](uchar tone) { return tone < ink; });
    }
    return inked;
}

// The usual height of the lines of `inked` rows: the median height of their runs. 0 when there
// are none.
int typicalLineHeight(const std::vector<bool>& inked)
{
    QList<int> runs;
    int run = 0;
    for (size_t y = 0; y <= inked.size(); ++y) {
        if (y < inked.size() && inked[y]) {
            ++run;
        } else if (run > 0) {
            runs.append(run);
            run = 0;
        }
    }
    if (runs.isEmpty())
        return 0;
    std::sort(runs.begin(), runs.end());
    return runs.at(runs.size() / 2);
}

// A piece of ink that touches the top or bottom edge: its pixels, how many rows deep it reaches,
// the columns it spans and, in each, the innermost row it holds.
struct EdgePiece
{
    QList<QPoint> pixels;
    int depth = 0;
    int left = 0, right = 0;
    std::vector<int> innermost;
};

// A selection that ends a few pixels into the next line takes the tops of its letters along the
// edge, which the recogniser reads as a line of scraps and whose gaps it takes for columns that
// split every line above; one that begins inside the line above takes the feet of its letters.
// Along the top and the bottom edge of `gray`, the pieces of ink that touch it and are at most
// kCutLineShare of a line deep (of the lines beyond them) are painted over with the tone just
// beyond them, unless a piece as deep as a letter touches that edge too (a selection tight to a
// line it holds whole, whose "i" has its dot along the edge). The desktop or a band along the
// edge, far deeper than a letter, is neither.
void removeCutLines(QImage& gray, int paper)
{
    const int ink = inkTone(gray, paper);
    if (ink < 0)
        return;
    const int w = gray.width(), h = gray.height();
    std::vector<uint8_t> taken(size_t(w) * size_t(h), 0);
    const auto isInk = [&](int x, int y) { return gray.constScanLine(y)[x] < ink; };
    for (bool fromBottom : {false, true}) {
        const int edge = fromBottom ? h - 1 : 0;
        const int inward = fromBottom ? -1 : 1;
        QList<EdgePiece> pieces;
        for (int x = 0; x < w; ++x) {
            if (!isInk(x, edge) || taken[size_t(edge) * w + x])
                continue;
            EdgePiece piece;
            piece.left = piece.right = x;
            QList<QPoint> stack{QPoint(x, edge)};
            taken[size_t(edge) * w + x] = 1;
            while (!stack.isEmpty()) {
                const QPoint p = stack.takeLast();
                piece.pixels.append(p);
                piece.depth = std::max(piece.depth, std::abs(p.y() - edge) + 1);
                piece.left = std::min(piece.left, p.x());
                piece.right = std::max(piece.right, p.x());
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = p.x() + dx, ny = p.y() + dy;
                        if (nx >= 0 && ny >= 0 && nx < w && ny < h && !taken[size_t(ny) * w + nx] && isInk(nx, ny)) {
                            taken[size_t(ny) * w + nx] = 1;
                            stack.append(QPoint(nx, ny));
                        }
                    }
                }
            }
            piece.innermost.assign(size_t(piece.right - piece.left + 1), edge);
            for (const QPoint& p : std::as_const(piece.pixels)) {
                int& inner = piece.innermost[size_t(p.x() - piece.left)];
                inner = fromBottom ? std::min(inner, p.y()) : std::max(inner, p.y());
            }
            pieces.append(std::move(piece));
        }
        // The lines beyond the pieces, in the columns of those that may be letters or their
        // scraps (not the desktop or a band, as wide or as deep as half the image).
        const auto small = [w, h](const EdgePiece& piece) {
            return 2 * piece.depth < h && 2 * (piece.right - piece.left + 1) < w;
        };
        std::vector<uint8_t> columns(size_t(w), 0);
        int deepest = 0;
        for (const EdgePiece& piece : std::as_const(pieces)) {
            if (!small(piece))
                continue;
            std::fill(columns.begin() + piece.left, columns.begin() + piece.right + 1, uint8_t(1));
            deepest = std::max(deepest, piece.depth);
        }
        std::vector<bool> beyond;
        for (int y = edge + inward * deepest; deepest > 0 && y >= 0 && y < h; y += inward) {
            const uchar* row = gray.constScanLine(y);
            bool inked = false;
            for (int x = 0; x < w && !inked; ++x)
                inked = columns[size_t(x)] && row[x] < ink;
            beyond.push_back(inked);
        }
        const int line = typicalLineHeight(beyond);
        if (line == 0)
            continue;
        const auto letterDeep = [&small, line](const EdgePiece& piece) {
            return small(piece) && piece.depth > kCutLineShare * line && piece.depth <= kLetterDepth * line;
        };
        if (std::any_of(pieces.cbegin(), pieces.cend(), letterDeep))
            continue;
        for (const EdgePiece& piece : std::as_const(pieces)) {
            if (piece.depth > kCutLineShare * line)
                continue;
            for (const QPoint& p : piece.pixels) {
                const int next = piece.innermost[size_t(p.x() - piece.left)] + inward;
                gray.scanLine(p.y())[p.x()] = next >= 0 && next < h ? gray.constScanLine(next)[p.x()] : uchar(paper);
            }
        }
    }
}

// The tone below which `share` of the counted pixels lie.
int toneAtShare(const std::array<quint64, 256>& tones, double share)
{
    quint64 total = 0;
    for (quint64 count : tones)
        total += count;
    const double wanted = share * double(total);
    quint64 seen = 0;
    for (int tone = 0; tone < 256; ++tone) {
        seen += tones[size_t(tone)];
        if (double(seen) >= wanted && seen > 0)
            return tone;
    }
    return 255;
}

// The tone most of a line of `count` pixels from `first`, `step` bytes apart, holds.
int lineTone(const uchar* first, int count, qsizetype step)
{
    std::array<quint64, 256> tones{};
    for (int i = 0; i < count; ++i)
        ++tones[first[i * step]];
    return toneAtShare(tones, 0.5);
}

// The tone of a line of `count` pixels from `first`, `step` bytes apart, when it is one even tone
// that stands out from `background` and that nothing crosses: a frame, a border, a separator or
// the desktop running along the edge. -1 for any other line, one that text crosses among them.
int edgeLineTone(const uchar* first, int count, qsizetype step, int background)
{
    const int median = lineTone(first, count, step);
    if (qAbs(median - background) < kEdgeLineContrast)
        return -1;
    const auto even = [&](int i) { return qAbs(int(first[i * step]) - median) <= kEdgeLineSpread; };
    int head = 0, tail = count - 1;
    while (head < count && !even(head))
        ++head;
    while (tail > head && !even(tail))
        --tail;
    if (head + (count - 1 - tail) > count * (1.0 - kEdgeLineEvenShare))
        return -1;
    // A stroke of text, however few, leaves pixels of another tone between the even ones.
    for (int i = head + 1; i < tail; ++i) {
        if (!even(i))
            return -1;
    }
    return median;
}

// Paints the lines along the edges of `gray` that no text crosses in the background's tone: a
// menu's or a card's one-pixel frame around the margin reads to the page layout as a box around a
// picture, and so does the desktop around a window that a selection took in, whose text next to
// it (a window's first column) the page layout then leaves out. From each edge inward, band by
// band (lines of one even tone), up to the first line that is no such line. A band whose tone
// goes on in the line inside it is the background of text there (a title bar, a menu bar, a
// sidebar, a status bar, a table's header that the selection begins or ends inside): it is left
// whole, with everything inside it, for text on a band reads only on the band.
void removeEdgeLines(QImage& gray, int background)
{
    const int w = gray.width(), h = gray.height();
    const qsizetype stride = gray.bytesPerLine();
    uchar* bits = gray.bits();
    struct Side
    {
        uchar* first;     // the outermost line's first pixel
        qsizetype inward; // from one line to the next one inside it
        qsizetype along;  // from one pixel of a line to the next
        int length;       // pixels in a line
        int lines;        // lines across the image
    };
    const Side sides[] = {
        {bits, stride, 1, w, h},
        {bits + (h - 1) * stride, -stride, 1, w, h},
        {bits, 1, stride, h, w},
        {bits + (w - 1), -1, stride, h, w},
    };
    for (const Side& side : sides) {
        const auto line = [&side](int depth) { return side.first + depth * side.inward; };
        // The line that ends a band is the first of the next: its tone is read once.
        int painted = 0;
        int tone = edgeLineTone(line(0), side.length, side.along, background);
        while (tone >= 0 && painted < side.lines / 2) {
            int inside = painted + 1, next = -1;
            while (inside < side.lines / 2) {
                next = edgeLineTone(line(inside), side.length, side.along, background);
                if (next < 0 || qAbs(next - tone) > kEdgeLineSpread)
                    break;
                ++inside;
            }
            if (qAbs(lineTone(line(inside), side.length, side.along) - tone) <= kEdgeLineSpread)
                break;
            painted = inside;
            tone = next;
        }
        for (int d = 0; d < painted; ++d)
            for (int i = 0; i < side.length; ++i)
                line(d)[i * side.along] = uchar(background);
    }
}

// The areas of `gray` where a square of 2 * kFillErode + 1 pixels lies wholly darker than
// `threshold`: the union of those squares, one byte per pixel.
std::vector<uint8_t> solidAreas(const QImage& gray, int threshold)
{
    const int w = gray.width(), h = gray.height();
    SummedArea sums(w, h);
    sums.build([&](int x, int y) { return uint32_t(gray.constScanLine(y)[x] < threshold); });
    std::vector<uint8_t> cores(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int count = 0;
            cores[size_t(y) * w + x] = sums.window(x, y, kFillErode, &count) == uint32_t(count);
        }
    }
    sums.build([&](int x, int y) { return uint32_t(cores[size_t(y) * w + x]); });
    std::vector<uint8_t> solid(cores.size(), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int count = 0;
            solid[size_t(y) * w + x] = sums.window(x, y, kFillErode, &count) > 0;
        }
    }
    return solid;
}

// The pixels of one connected solid area of `gray` (labelled `label` in `labels`) and of the
// holes it encloses: those of its bounding box that cannot be reached without crossing it from a
// pixel along the box's edge that is no darker than `dark`. Where the area runs along that edge
// with a gap too narrow to be solid (between a descender and the edge of a title bar), the way
// in is no way in. Where the box runs along the image's edge, the area runs on beyond the
// selection (a band that a selection begins or ends inside): what touches that edge is enclosed.
QList<QPoint> areaWithHoles(const QImage& gray, int dark, const std::vector<int>& labels, int label, const QRect& box)
{
    const int w = gray.width();
    const int bw = box.width(), bh = box.height();
    std::vector<uint8_t> outside(size_t(bw) * size_t(bh), 0);
    QList<QPoint> stack;
    const auto inArea = [&](int x, int y) { return labels[size_t(y) * w + x] == label; };
    const auto reach = [&](int x, int y) {
        uint8_t& seen = outside[size_t(y - box.top()) * bw + (x - box.left())];
        if (!seen && !inArea(x, y)) {
            seen = 1;
            stack.append(QPoint(x, y));
        }
    };
    const auto enter = [&](int x, int y) {
        if (gray.constScanLine(y)[x] >= dark)
            reach(x, y);
    };
    for (int x = box.left(); x <= box.right(); ++x) {
        if (box.top() > 0)
            enter(x, box.top());
        if (box.bottom() < gray.height() - 1)
            enter(x, box.bottom());
    }
    for (int y = box.top(); y <= box.bottom(); ++y) {
        if (box.left() > 0)
            enter(box.left(), y);
        if (box.right() < w - 1)
            enter(box.right(), y);
    }
    while (!stack.isEmpty()) {
        const QPoint p = stack.takeLast();
        if (p.x() > box.left())
            reach(p.x() - 1, p.y());
        if (p.x() < box.right())
            reach(p.x() + 1, p.y());
        if (p.y() > box.top())
            reach(p.x(), p.y() - 1);
        if (p.y() < box.bottom())
            reach(p.x(), p.y() + 1);
    }
    QList<QPoint> pixels;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (!outside[size_t(y - box.top()) * bw + (x - box.left())])
                pixels.append(QPoint(x, y));
    return pixels;
}

// What each pixel of a filled control's bounding box is.
enum class ControlPixel : uint8_t { Outside, Fill, Text, Other };

// The thickness of the thickest part of the cells of a `width` × `height` field that hold
// `value`: twice the greatest distance from one of them to the nearest cell that does not (or to
// the field's edge), measured along 3-4 chamfer steps.
double thickestPart(const std::vector<ControlPixel>& field, int width, int height, ControlPixel value)
{
    std::vector<int> distance(field.size(), 0);
    const auto at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : distance[size_t(y) * width + x];
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (field[size_t(y) * width + x] == value)
                distance[size_t(y) * width + x] =
                    std::min({at(x - 1, y) + 3, at(x, y - 1) + 3, at(x - 1, y - 1) + 4, at(x + 1, y - 1) + 4});
        }
    }
    int deepest = 0;
    for (int y = height - 1; y >= 0; --y) {
        for (int x = width - 1; x >= 0; --x) {
            int& d = distance[size_t(y) * width + x];
            if (d == 0)
                continue;
            d = std::min({d, at(x + 1, y) + 3, at(x, y + 1) + 3, at(x + 1, y + 1) + 4, at(x - 1, y + 1) + 4});
            deepest = std::max(deepest, d);
        }
    }
    return 2.0 * deepest / 3.0;
}

// Whether the light pixels of a fill are text on a control rather than the counter of a bold
// glyph (the fill being its stem): the fill several times thicker than their strokes, and they
// several times taller than their strokes are thick. `kinds` covers `box`.
bool enclosesText(const std::vector<ControlPixel>& kinds, const QRect& box)
{
    int top = box.height(), bottom = -1;
    for (int y = 0; y < box.height(); ++y) {
        for (int x = 0; x < box.width(); ++x) {
            if (kinds[size_t(y) * box.width() + x] == ControlPixel::Text) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (bottom < top)
        return false;
    const double stroke = thickestPart(kinds, box.width(), box.height(), ControlPixel::Text);
    const double fill = thickestPart(kinds, box.width(), box.height(), ControlPixel::Fill);
    return fill >= kFillStrokes * stroke && bottom - top + 1 >= kTextStrokes * stroke;
}

// Turns light text on an even fill into dark text on `paper`: the fill's tone becomes the
// paper's, the text's the darkest. False, and nothing changed, when the area is no such
// control (uneven, as a picture is, or holding no light text, or too much of it, or a bold
// glyph's stem around its counter or strokes around the gap between them). `pixels` are the fill's, labelled `label`,
// and those it encloses, within `box`.
bool invertControl(QImage& gray, const QList<QPoint>& pixels, const QRect& box, const std::vector<int>& labels,
                   int label, int paper)
{
    const int w = gray.width();
    std::array<quint64, 256> fillTones{};
    quint64 fillCount = 0;
    for (const QPoint& p : pixels) {
        if (labels[size_t(p.y()) * w + p.x()] == label) {
            ++fillTones[gray.constScanLine(p.y())[p.x()]];
            ++fillCount;
        }
    }
    const int fill = toneAtShare(fillTones, 0.5);
    quint64 even = 0;
    for (int tone = qMax(0, fill - kFillSpread); tone <= qMin(255, fill + kFillSpread); ++tone)
        even += fillTones[size_t(tone)];
    if (double(even) < double(fillCount) * kFillEvenShare)
        return false;

    // Text is lighter than the fill by kFillContrast: what the fill encloses, and pixels of the
    // fill's own area inside it, for a thin stroke of small light text, softened to a grey darker
    // than the paper's threshold, or grey text itself, lies wholly within that area. The fill's
    // rim of lighter pixels along its outer edge is fill.
    const int bw = box.width();
    const auto at = [&box, bw](int x, int y) { return size_t(y - box.top()) * bw + (x - box.left()); };
    std::vector<ControlPixel> kinds(size_t(bw) * size_t(box.height()), ControlPixel::Outside);
    for (const QPoint& p : pixels)
        kinds[at(p.x(), p.y())] = ControlPixel::Other;
    const auto inArea = [&](int x, int y) { return box.contains(x, y) && kinds[at(x, y)] != ControlPixel::Outside; };
    std::array<quint64, 256> textTones{};
    quint64 textCount = 0;
    for (const QPoint& p : pixels) {
        const int tone = gray.constScanLine(p.y())[p.x()];
        const bool light = tone >= fill + kFillContrast;
        ControlPixel kind = light ? ControlPixel::Text : ControlPixel::Other;
        if (labels[size_t(p.y()) * w + p.x()] == label
            && !(light && inArea(p.x() - 1, p.y()) && inArea(p.x() + 1, p.y()) && inArea(p.x(), p.y() - 1)
                 && inArea(p.x(), p.y() + 1)))
            kind = ControlPixel::Fill;
        if (kind == ControlPixel::Text) {
            ++textTones[size_t(tone)];
            ++textCount;
        }
        kinds[at(p.x(), p.y())] = kind;
    }
    const double share = double(textCount) / double(pixels.size());
    if (share < kFillTextShare || share > kFillTextMostShare || textCount < quint64(kFillSmallestText)
        || double(pixels.size()) < kFillCover * double(bw) * double(box.height()) || !enclosesText(kinds, box))
        return false;
    // The fill becomes paper; the rest is mapped from the fill's tone (paper) to the text's (black).
    const int text = toneAtShare(textTones, 0.9);
    for (const QPoint& p : pixels) {
        uchar& tone = gray.scanLine(p.y())[p.x()];
        const double lift = kinds[at(p.x(), p.y())] == ControlPixel::Fill
                                ? 0.0
                                : qBound(0.0, double(int(tone) - fill) / double(text - fill), 1.0);
        tone = uchar(qRound(paper * (1.0 - lift)));
    }
    return true;
}

// The recogniser binarises the whole image at one threshold, which makes a filled control with
// light text (a default button, a coloured band with a title) a dark block with its letters cut
// out, and the page layout skips it as a picture. Each such control in dark-on-light `gray` is
// turned into dark text on the paper's tone.
void invertFilledControls(QImage& gray, int paper)
{
    const int w = gray.width(), h = gray.height();
    if (w < 2 * kFillErode + 1 || h < 2 * kFillErode + 1)
        return;
    const std::vector<uint8_t> solid = solidAreas(gray, paper - kFillContrast);
    std::vector<int> labels(solid.size(), 0);
    int next = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!solid[size_t(y) * w + x] || labels[size_t(y) * w + x])
                continue;
            const int label = ++next;
            QRect box(x, y, 1, 1);
            int area = 0;
            QList<QPoint> stack{QPoint(x, y)};
            labels[size_t(y) * w + x] = label;
            while (!stack.isEmpty()) {
                const QPoint p = stack.takeLast();
                ++area;
                box = box.united(QRect(p, QSize(1, 1)));
                for (const QPoint& n : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
                    if (n.x() < 0 || n.y() < 0 || n.x() >= w || n.y() >= h)
                        continue;
                    const size_t at = size_t(n.y()) * w + n.x();
                    if (solid[at] && !labels[at]) {
                        labels[at] = label;
                        stack.append(n);
                    }
                }
            }
            if (area >= kFillSmallestArea)
                invertControl(gray, areaWithHoles(gray, paper - kFillContrast, labels, label, box), box, labels, label,
                              paper);
        }
    }
}

// How many edges (see kCutEdge) cross each column of `gray` (`columns`) or each of its rows.
std::vector<int> edgesAcross(const QImage& gray, bool columns)
{
    const int w = gray.width(), h = gray.height();
    std::vector<int> edges(size_t(columns ? w : h), 0);
    for (int y = 0; y < h; ++y) {
        const uchar* row = gray.constScanLine(y);
        if (columns) {
            if (y == 0)
                continue;
            const uchar* above = gray.constScanLine(y - 1);
            for (int x = 0; x < w; ++x)
                edges[size_t(x)] += qAbs(int(row[x]) - int(above[x])) >= kCutEdge;
        } else {
            for (int x = 1; x < w; ++x)
                edges[size_t(y)] += qAbs(int(row[x]) - int(row[x - 1])) >= kCutEdge;
        }
    }
    return edges;
}

// The line of the middle third of `edges` that the fewest edges cross, the nearest the middle
// among them; -1 when the extent is too small to cut.
int quietestLine(const std::vector<int>& edges)
{
    const int length = int(edges.size());
    if (length < 2 * kSmallestCut)
        return -1;
    const int middle = length / 2;
    int best = -1;
    for (int at = std::max(kSmallestCut, length / 3); at <= std::min(length - kSmallestCut, length - length / 3);
         ++at) {
        if (best < 0 || edges[size_t(at)] < edges[size_t(best)]
            || (edges[size_t(at)] == edges[size_t(best)] && qAbs(at - middle) < qAbs(best - middle)))
            best = at;
    }
    return best;
}

} // namespace

QList<QRect> TextImagePreparation::pieces(const QImage& image, qint64 largestArea)
{
    QList<QRect> pieces, toCut{image.rect()};
    while (!toCut.isEmpty()) {
        const QRect piece = toCut.takeFirst();
        const QList<QRect> cut =
            qint64(piece.width()) * piece.height() > largestArea ? halves(image, piece) : QList<QRect>();
        if (cut.isEmpty())
            pieces.append(piece);
        else
            toCut = cut + toCut;
    }
    return pieces;
}

QList<QRect> TextImagePreparation::halves(const QImage& image, const QRect& piece)
{
    const QImage gray = image.copy(piece).convertToFormat(QImage::Format_Grayscale8);
    const std::vector<int> columnEdges = edgesAcross(gray, true), rowEdges = edgesAcross(gray, false);
    const int column = quietestLine(columnEdges), row = quietestLine(rowEdges);
    if (column < 0 && row < 0)
        return {};
    // Down a column that crosses no text, else across whichever line crosses fewer edges for its length.
    const bool down =
        column >= 0
        && (row < 0 || columnEdges[size_t(column)] <= kQuietEdges
            || double(columnEdges[size_t(column)]) / gray.height() <= double(rowEdges[size_t(row)]) / gray.width());
    if (down)
        return {QRect(piece.left(), piece.top(), column, piece.height()),
                QRect(piece.left() + column, piece.top(), piece.width() - column, piece.height())};
    return {QRect(piece.left(), piece.top(), piece.width(), row),
            QRect(piece.left(), piece.top() + row, piece.width(), piece.height() - row)};
}

int TextImagePreparation::backgroundTone(const QImage& gray)
{
    std::array<quint64, 256> tones{};
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            ++tones[row[x]];
    }
    return toneAtShare(tones, 0.5);
}

QImage TextImagePreparation::prepare(const QImage& image, int* scale, int* margin)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    QImage gray = flat.convertToFormat(QImage::Format_Grayscale8);

    // The background is the tone around the text, the median of the whole crop: the outermost
    // line of pixels is often a panel's frame or border rather than what the text stands on.
    const int background = backgroundTone(gray);
    removeEdgeLines(gray, background);
    // Light text on a dark background reads far better inverted.
    const bool darkBackground = background < 128;
    if (darkBackground)
        gray.invertPixels();
    const int paper = darkBackground ? 255 - background : background;
    invertFilledControls(gray, paper);
    removeCutLines(gray, paper);

    *scale = 1;
    if (qMin(gray.width(), gray.height()) < kSmallSide) {
        const int lineHeight = typicalLineHeight(inkedRows(gray, paper));
        if (lineHeight <= kTallestSmallLine)
            *scale = kSmallScale;
    }
    if (*scale != 1)
        gray = gray.scaled(gray.size() * *scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // The margin takes the background's own tone: a mid-grey or coloured background framed in
    // white reads to the page layout as a picture, and none of its text is looked at.
    *margin = kMargin;
    QImage padded(gray.width() + 2 * kMargin, gray.height() + 2 * kMargin, QImage::Format_Grayscale8);
    padded.fill(uint(paper));
    for (int y = 0; y < gray.height(); ++y)
        memcpy(padded.scanLine(y + kMargin) + kMargin, gray.constScanLine(y), size_t(gray.width()));
    return padded;
}
