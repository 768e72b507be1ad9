/*
 * Turns font bytes into measured glyphs, and lays styled text runs out as positioned glyphs and
 * lines that can be painted, hit-tested and given a caret. Font measures per em, and layoutText
 * multiplies by a run's size to reach pixels. layoutText splits the runs into units of one code
 * point, groups the units into lines, stacks the lines, sizes the box and then places the glyphs,
 * so each stage needs the one before it. Line positions stay unscaled, counted from the top of the
 * text, until the placement stage scales and moves them. The finished glyphs borrow their fonts
 * from the runs.
 */
#include "rive/runtime/Text.h"

#include <QGuiApplication>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace rive {
namespace {

// Reads a big-endian 16-bit value as signed, or 0 when the table is too short or absent, so a
// missing table reads as zeros. Callers cast the result back to uint16_t for unsigned fields.
int16_t be16(const QByteArray& table, int at)
{
    return at + 2 <= table.size() ? int16_t(uint16_t(uchar(table[at])) << 8 | uchar(table[at + 1])) : 0;
}

} // namespace

// Works in two passes, since the units per em must be known before the font can be opened at that
// pixel size. Null is returned for empty or oversized input, without a GUI application, and when
// the font cannot be read.
std::shared_ptr<const Font> Font::fromBytes(const uint8_t* bytes, size_t size)
{
    // Fonts come from the platform's font database, which lives with the GUI application.
    if (!bytes || size == 0 || size > size_t(std::numeric_limits<int>::max())
        || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    auto font = std::shared_ptr<Font>(new Font);
    // This QByteArray constructor copies the bytes, so the caller may release its buffer after the
    // call.
    font->m_bytes = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
    // A temporary font whose pixel size does not matter: it is opened just to read the head table,
    // which holds the units per em at offset 18.
    const QByteArray head = QRawFont(font->m_bytes, 16, QFont::PreferNoHinting).fontTable("head");
    const uint16_t unitsPerEm = head.size() >= 20 ? uint16_t(be16(head, 18)) : 0;
    // 16 is the smallest value the OpenType format permits. The test also catches the 0 left by a
    // missing or short head table, which would otherwise be divided by below.
    if (unitsPerEm < 16)
        return nullptr;
    font->m_unitsPerEm = float(unitsPerEm);
    // With the pixel size equal to the units per em, Qt's advances and outlines come out in font
    // units, and dividing by m_unitsPerEm gives per-em values.
    font->m_raw = QRawFont(font->m_bytes, unitsPerEm, QFont::PreferNoHinting);
    if (!font->m_raw.isValid())
        return nullptr;
    // The horizontal extents: the OS/2 typographic values when the font asks for them (or has no
    // hhea values), else the hhea ascender and descender.
    const QByteArray hhea = font->m_raw.fontTable("hhea");
    const QByteArray os2 = font->m_raw.fontTable("OS/2");
    // The hhea descender is negative below the baseline, so it is negated: -500 in a font of 2000
    // units per em ends up as a descent of 0.25.
    float ascent = be16(hhea, 4), descent = -float(be16(hhea, 6));
    // Bit 7 of the selection flags at offset 62 asks for the typographic values. They lie at
    // offsets 68 and 70, hence the 72 bytes required.
    const bool useTypo = os2.size() >= 72 && (uint16_t(be16(os2, 62)) & 0x80);
    if ((useTypo || (ascent == 0 && descent == 0)) && os2.size() >= 72)
        ascent = be16(os2, 68), descent = -float(be16(os2, 70));
    // With neither table giving extents, the em is split 0.8 above and 0.2 below the baseline, so
    // lines still have a height.
    if (ascent == 0 && descent == 0)
        ascent = 0.8f * unitsPerEm, descent = 0.2f * unitsPerEm;
    font->m_ascent = ascent / unitsPerEm;
    font->m_descent = descent / unitsPerEm;
    // The x-height and cap height fields exist from version 2 of the OS/2 table on, and end at
    // byte 90.
    if (os2.size() >= 90 && uint16_t(be16(os2, 0)) >= 2) {
        font->m_xHeight = float(be16(os2, 86)) / unitsPerEm;
        font->m_capHeight = float(be16(os2, 88)) / unitsPerEm;
    }
    // Fonts whose OS/2 table predates these: the heights of the outlines of "H" and "x".
    auto height = [&](char32_t c) {
        // Uses shape() and outline() on the half-built font, so m_raw and m_unitsPerEm must
        // already be set. The outline's y grows downwards, which makes its top negative; negating
        // it gives the height. Glyph 0, the missing glyph, counts as no height.
        const Shaped shaped = font->shape(c);
        return shaped.glyph ? float(-font->outline(shaped.glyph).boundingRect().top()) : 0.0f;
    };
    // The test also covers tables that have the field but store 0 or less in it.
    if (font->m_capHeight <= 0)
        font->m_capHeight = height('H');
    if (font->m_xHeight <= 0)
        font->m_xHeight = height('x');
    return font;
}

// Maps one code point on its own, with no ligatures or context. When the lookup fails, the result
// is glyph 0 with no advance; a failed measurement keeps the glyph and leaves the advance at 0.
Font::Shaped Font::shape(char32_t codePoint) const
{
    Shaped out;
    char16_t units[2];
    int count = 1;
    if (codePoint > 0xFFFF) {
        // Qt takes UTF-16, so a code point above 0xFFFF goes in as a surrogate pair: U+1F600
        // becomes D83D DE00.
        units[0] = QChar::highSurrogate(codePoint), units[1] = QChar::lowSurrogate(codePoint), count = 2;
    } else {
        units[0] = char16_t(codePoint);
    }
    quint32 glyphs[2] = {0, 0};
    // The room in glyphs on the way in, the number of glyphs found on the way out.
    int glyphCount = 2;
    if (!m_raw.glyphIndexesForChars(reinterpret_cast<const QChar*>(units), count, glyphs, &glyphCount)
        || glyphCount < 1)
        return out;
    out.glyph = glyphs[0];
    QPointF advance;
    if (m_raw.advancesForGlyphIndexes(&out.glyph, &advance, 1, QRawFont::UseDesignMetrics))
        out.advance = float(advance.x()) / m_unitsPerEm;
    return out;
}

// Returns exactly one advance per glyph, in the same order, even on failure, when they are all 0.
// layoutText relies on this when it indexes the result by glyph.
std::vector<float> Font::kernedAdvances(const std::vector<quint32>& glyphs) const
{
    std::vector<float> out(glyphs.size(), 0.0f);
    if (glyphs.empty())
        return out;
    std::vector<QPointF> advances(glyphs.size());
    if (!m_raw.advancesForGlyphIndexes(glyphs.data(), advances.data(), int(glyphs.size()),
                                       QRawFont::LayoutFlags(QRawFont::UseDesignMetrics | QRawFont::KernedAdvances)))
        return out;
    for (size_t i = 0; i < glyphs.size(); ++i)
        out[i] = float(advances[i].x()) / m_unitsPerEm;
    return out;
}

QPainterPath Font::outline(quint32 glyph) const
{
    QPainterPath path = m_raw.pathForGlyph(glyph);
    QTransform perEm;
    // Undoes the one-pixel-per-unit size of m_raw: a point 1000 units up in a font of 2000 units
    // per em comes out at y = -0.5.
    perEm.scale(1.0 / m_unitsPerEm, 1.0 / m_unitsPerEm);
    return perEm.map(path);
}

// Keeps first appearances by searching the styles found so far: glyphs of styles 7, 7, 3, 7 give
// 7, 3.
std::vector<uint32_t> TextLayout::styleOrder() const
{
    std::vector<uint32_t> order;
    for (const LaidOutGlyph& g : glyphs)
        if (std::find(order.begin(), order.end(), g.style) == order.end())
            order.push_back(g.style);
    return order;
}

// Reads each glyph's borrowed font pointer, so the fonts of the runs must still be alive when this
// is called.
QPainterPath TextLayout::path(uint32_t style) const
{
    QPainterPath out;
    // The default odd-even rule would punch holes where contours or neighbouring glyphs overlap.
    out.setFillRule(Qt::WindingFill);
    for (const LaidOutGlyph& g : glyphs) {
        if (g.style != style || !g.font)
            continue;
        QTransform place;
        // QTransform applies the later call to the points first, so the outline is scaled about
        // its own origin and then moved. At x 100, size 20 and scale 0.5, an outline point at 0.5
        // lands on 105.
        place.translate(g.x, g.baseline);
        place.scale(g.size * g.scale, g.size * g.scale);
        out.addPath(place.map(g.font->outline(g.glyph)));
    }
    return out;
}

// Finds the line first, then the first glyph on it at or after the index, whose left edge becomes
// the caret. An offset inside a surrogate pair therefore moves to the following glyph.
QRectF TextLayout::caretRect(int textIndex) const
{
    // layoutText produces at least one line even for empty text, so this serves a TextLayout that
    // was not filled by it.
    if (lines.empty())
        return QRectF(box.left(), box.top(), 0, box.height());
    // The line holding the index; an index at a line's end belongs to it unless the next starts there.
    size_t line = lines.size() - 1;
    for (size_t i = 0; i < lines.size(); ++i)
        if (textIndex <= lines[i].end && (i + 1 == lines.size() || textIndex < lines[i + 1].start)) {
            line = i;
            break;
        }
    const LaidOutLine& l = lines[line];
    // Kept when no glyph on the line is at or after the index, which puts the caret at the line's
    // right edge.
    float x = l.x + l.width;
    for (const LaidOutGlyph& g : glyphs)
        if (g.line == int(line) && g.textIndex >= textIndex) {
            x = g.x;
            break;
        }
    return QRectF(x, l.top, 0, l.bottom - l.top);
}

// A point above the text picks the first line and one below it the last, so a drag outside the
// text still yields an offset.
int TextLayout::indexAt(const QPointF& point) const
{
    if (lines.empty())
        return 0;
    size_t line = lines.size() - 1;
    for (size_t i = 0; i < lines.size(); ++i)
        if (point.y() < lines[i].bottom) {
            line = i;
            break;
        }
    int index = lines[line].end;
    for (const LaidOutGlyph& g : glyphs)
        if (g.line == int(line) && point.x() < g.x + g.advance / 2) {
            index = g.textIndex;
            break;
        }
    return index;
}

namespace {

// One code point of the joined text. A newline is a unit too, with no glyph and no advance, so
// line ranges can be cut at it.
struct Unit
{
    int run = 0;
    int textIndex = 0;
    char32_t codePoint = 0;
    Font::Shaped shaped;
    float advance = 0; // px, letter spacing included
};

// Spaces that may hang past the right edge: they do not trigger a wrap, and are left out of the
// width at the end of a wrapped line.
bool isSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}

} // namespace

// Fitting by font size lays the text out again at every whole size of its biggest run, from
// that size down, all runs scaled alike, until it fits the box; then it is drawn as it is.
static TextLayout layoutFittedFontSize(const std::vector<TextRunInput>& runs, const TextBox& box)
{
    float biggest = 0;
    for (const TextRunInput& r : runs)
        biggest = std::max(biggest, r.size);
    TextBox plain = box;
    // Takes FitFontSize out of the copy; otherwise layoutText would call back into this function
    // without end.
    plain.overflow = TextBox::Visible;
    // No runs, or no size above 0, leaves nothing to scale from, and an infinite size has no whole
    // number to start at.
    if (!(biggest > 0) || !std::isfinite(biggest))
        return layoutText(runs, plain);
    std::vector<TextRunInput> sized = runs;
    // Beyond a thousand sizes the rest are tried in steps that keep the work bounded.
    const int first = int(std::min(std::floor(biggest), 100000.0f));
    // For a biggest size of 2500 the step is 2, trying 2500, 2498 and so on; up to 1999 it is 1.
    const int step = std::max(1, first / 1000);
    for (int size = first; size >= 1; size -= step) {
        // Runs of 40 and 20 tried at size 30 get a factor of 0.75 and become 30 and 15. Letter
        // spacing and line height stay as given.
        const float factor = float(size) / biggest;
        for (size_t i = 0; i < runs.size(); ++i)
            sized[i].size = runs[i].size * factor;
        TextLayout layout = layoutText(sized, plain);
        float widest = 0;
        for (const LaidOutLine& l : layout.lines)
            widest = std::max(widest, l.width);
        const float height = layout.lines.empty() ? 0 : layout.lines.back().bottom - layout.lines.front().top;
        // The 0.01 absorbs float rounding. Size 1 is accepted whether or not it fits. A layout
        // that stays within the width by breaking a word between glyphs counts as fitting.
        if ((widest <= box.width + 0.01f && height <= box.height + 0.01f) || size == 1)
            return layout;
    }
    // A biggest size below 1 has no whole size to try, so the runs are laid out at their own
    // sizes.
    return layoutText(runs, plain);
}

// The local lines and out.lines are built in step and share their indexes; the first holds unit
// ranges, the second text offsets and positions.
TextLayout layoutText(const std::vector<TextRunInput>& runs, const TextBox& box)
{
    if (box.sizing == TextBox::Fixed && box.overflow == TextBox::FitFontSize)
        return layoutFittedFontSize(runs, box);
    TextLayout out;
    std::vector<Unit> units;
    for (size_t r = 0; r < runs.size(); ++r) {
        const TextRunInput& run = runs[r];
        // Skipped runs add neither text nor units, so offsets refer to out.text, not to the runs
        // as passed in. It also means that each unit's run has a font, which the code below
        // dereferences without a check.
        if (run.text.isEmpty() || !run.font)
            continue;
        const int base = int(out.text.size());
        out.text += run.text;
        for (qsizetype at = 0; at < run.text.size();) {
            Unit u;
            u.run = int(r);
            u.textIndex = base + int(at);
            const QChar c = run.text[at];
            // A full surrogate pair makes one unit and advances by 2; a lone surrogate becomes a
            // unit of its own.
            if (c.isHighSurrogate() && at + 1 < run.text.size() && run.text[at + 1].isLowSurrogate()) {
                u.codePoint = QChar::surrogateToUcs4(c, run.text[at + 1]);
                at += 2;
            } else {
                u.codePoint = c.unicode();
                at += 1;
            }
            if (u.codePoint != '\n')
                u.shaped = run.font->shape(u.codePoint);
            units.push_back(u);
        }
        // Kerning between the glyphs of one run, a line break ending a kerned sequence.
        size_t from = units.size();
        while (from > 0 && units[from - 1].run == int(r))
            --from;
        std::vector<quint32> glyphs;
        std::vector<size_t> at;
        auto flush = [&] {
            const std::vector<float> kerned = run.font->kernedAdvances(glyphs);
            // From per em to pixels: an advance of 0.5 at size 20 with letter spacing 1 gives 11.
            // For two newlines in a row the lists are empty and nothing happens.
            for (size_t k = 0; k < at.size(); ++k)
                units[at[k]].advance = kerned[k] * run.size + run.letterSpacing;
            glyphs.clear();
            at.clear();
        };
        for (size_t i = from; i < units.size(); ++i) {
            if (units[i].codePoint == '\n') {
                flush();
                continue;
            }
            glyphs.push_back(units[i].shaped.glyph);
            at.push_back(i);
        }
        flush();
    }
    const bool wraps = box.sizing != TextBox::AutoWidth && box.wrap == 0;
    const float boxWidth = box.width;

    // Paragraphs, then lines inside each: [first, last) unit ranges.
    struct Line
    {
        size_t first, last;
        bool paragraphEnd;
        // The run that lends its metrics to a line without glyphs, or -1 when there are no units
        // at all.
        int newlineRun;
    };
    std::vector<Line> lines;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, out.text);
    auto breakAllowedBefore = [&](const Unit& u) {
        breaks.setPosition(u.textIndex);
        return breaks.isAtBoundary();
    };
    size_t start = 0;
    // The equality lets one more pass run after a final newline, so "a" followed by a newline
    // gives two lines, and empty text gives one empty line.
    while (start <= units.size()) {
        size_t end = start;
        while (end < units.size() && units[end].codePoint != '\n')
            ++end;
        const int newlineRun = end < units.size() ? units[end].run : (units.empty() ? -1 : units.back().run);
        // Greedy breaking at allowed breaks; trailing spaces hang past the edge.
        size_t lineStart = start;
        while (true) {
            size_t lineEnd = end;
            if (wraps) {
                float width = 0;
                // Staying equal to lineStart means that no allowed break has been seen on this
                // line yet.
                size_t lastBreak = lineStart;
                for (size_t i = lineStart; i < end; ++i) {
                    if (i > lineStart && breakAllowedBefore(units[i]))
                        lastBreak = i;
                    width += units[i].advance;
                    // With glyphs 10 wide and a box of 50, "aaa bbb" overflows at the second b,
                    // and the line is cut before the first b. Requiring i > lineStart keeps at
                    // least one glyph on a line; without it, a glyph wider than the box would
                    // repeat an empty line forever.
                    if (!isSpace(units[i].codePoint) && width > boxWidth && i > lineStart) {
                        lineEnd =
                            lastBreak > lineStart ? lastBreak : i; // a word wider than the box breaks between glyphs
                        break;
                    }
                }
            }
            lines.push_back({lineStart, lineEnd, lineEnd == end, newlineRun});
            if (lineEnd >= end)
                break;
            lineStart = lineEnd;
        }
        if (end >= units.size())
            break;
        start = end + 1;
    }

    // Vertical metrics per line, from the runs that have glyphs on it.
    float y = 0, widest = 0;
    std::vector<float> lineWidths;
    bool firstLine = true;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float realAscent = 0, a = 0, d = 0;
        // Grows the line to hold one run. A line height of 0 or more is shared out in the ratio of
        // ascent to descent: 40 with 0.9 and 0.3 gives 30 above the baseline and 10 below. A
        // negative one means the font's own extents.
        auto take = [&](const TextRunInput& run) {
            const float asc = run.font->ascent() * run.size, desc = run.font->descent() * run.size;
            realAscent = std::max(realAscent, asc);
            if (run.lineHeight >= 0) {
                const float sum = run.font->ascent() + run.font->descent();
                const float la = sum > 0 ? run.lineHeight * run.font->ascent() / sum : run.lineHeight;
                a = std::max(a, la), d = std::max(d, run.lineHeight - la);
            } else {
                a = std::max(a, asc), d = std::max(d, desc);
            }
        };
        bool any = false;
        for (size_t i = line.first; i < line.last; ++i) {
            take(runs[size_t(units[i].run)]);
            any = true;
        }
        if (!any && line.newlineRun >= 0)
            take(runs[size_t(line.newlineRun)]);
        LaidOutLine l;
        // The first baseline sits at the font's real ascent whatever the line height, so a large
        // line height opens space between lines but not above the first.
        l.baseline = firstLine ? realAscent : y + a;
        l.top = l.baseline - (firstLine ? realAscent : a);
        l.bottom = l.baseline + d;
        firstLine = false;
        l.start = line.first < units.size() ? units[line.first].textIndex : int(out.text.size());
        // The offset of the newline or of the next line's first unit, so a newline lies outside
        // the range of the line it ends.
        l.end = line.last < units.size() ? units[line.last].textIndex : int(out.text.size());
        float w = 0;
        size_t visibleEnd = line.last;
        // Spaces at a wrap do not count towards the width, which keeps aligned text flush; at the
        // end of a paragraph they do count. Their glyphs are still placed either way.
        if (!line.paragraphEnd)
            while (visibleEnd > line.first && isSpace(units[visibleEnd - 1].codePoint))
                --visibleEnd;
        for (size_t i = line.first; i < visibleEnd; ++i)
            w += units[i].advance;
        l.width = w;
        widest = std::max(widest, w);
        out.lines.push_back(l);
        lineWidths.push_back(w);
        y = l.bottom;
        if (line.paragraphEnd && li + 1 < lines.size())
            y += box.paragraphSpacing;
    }
    // Vertical trim: the content moves up to start at the first line's cap height or x-height,
    // and the box ends at the last line's baseline or its font's descent below it.
    float trimmedHeight = -1;
    if (box.sizing != TextBox::Fixed && box.verticalTrim != 0 && !out.lines.empty()) {
        // The greatest value of a per-em metric times run size on one line, with an empty line
        // measured by its newline's run.
        auto largest = [&](size_t li, auto metric) {
            float best = 0;
            auto take = [&](int r) { best = std::max(best, metric(*runs[size_t(r)].font) * runs[size_t(r)].size); };
            for (size_t i = lines[li].first; i < lines[li].last; ++i)
                take(units[i].run);
            if (lines[li].first == lines[li].last && lines[li].newlineRun >= 0)
                take(lines[li].newlineRun);
            return best;
        };
        // A verticalTrim of 0x0201 cuts the top to the cap height (1) and the bottom to the
        // descent (2).
        const uint32_t top = box.verticalTrim & 0xFF, bottom = (box.verticalTrim >> 8) & 0xFF;
        float cut = 0;
        if (top == 1 || top == 2) {
            const float height = largest(0, [top](const Font& f) { return top == 1 ? f.capHeight() : f.xHeight(); });
            // A first baseline at 18 with a cap height of 14 moves everything up by 4. The lower
            // bound of 0 prevents moving the lines down.
            cut = std::max(0.0f, out.lines.front().baseline - height);
        }
        for (LaidOutLine& l : out.lines)
            l.top -= cut, l.baseline -= cut, l.bottom -= cut;
        const LaidOutLine& last = out.lines.back();
        trimmedHeight = last.bottom;
        if (bottom == 1)
            trimmedHeight = last.baseline;
        else if (bottom == 2)
            trimmedHeight = last.baseline + largest(out.lines.size() - 1, [](const Font& f) { return f.descent(); });
    }
    const float totalHeight = trimmedHeight >= 0 ? trimmedHeight : out.lines.empty() ? 0 : out.lines.back().bottom;
    const float boxW = box.sizing == TextBox::AutoWidth ? widest : box.width;
    const float boxH = box.sizing == TextBox::Fixed ? box.height : totalHeight;

    // Uniform shrinking for the fitting overflows.
    float scale = 1.0f;
    if (box.sizing == TextBox::Fixed && box.overflow == TextBox::Fit && widest > 0 && totalHeight > 0)
        scale = std::min({1.0f, boxW / widest, boxH / totalHeight});

    float dy = 0;
    if (box.sizing == TextBox::Fixed && box.verticalAlign == 1)
        dy = boxH - totalHeight * scale;
    else if (box.sizing == TextBox::Fixed && box.verticalAlign == 2)
        dy = (boxH - totalHeight * scale) / 2;
    // Fitting from the baseline keeps the first baseline where it was unscaled.
    if (box.overflow == TextBox::Fit && box.fitFromBaseline && scale < 1.0f && !out.lines.empty())
        dy += out.lines.front().baseline * (1.0f - scale);
    // The origin is a fraction of the box: 0.5 puts local x = 0 at its centre.
    const float ox = -box.originX * boxW;
    float oy = -box.originY * boxH;
    // Measures the vertical origin from the first baseline instead of the box top.
    if (box.originValue == 1 && !out.lines.empty())
        oy -= out.lines.front().baseline * scale;
    out.box = QRectF(ox, oy, boxW, boxH);
    out.clip = box.sizing == TextBox::Fixed && box.overflow == TextBox::Clipped;

    for (size_t li = 0; li < lines.size(); ++li) {
        LaidOutLine& l = out.lines[li];
        // A line that ends below the box gets no glyphs and no width.
        if (box.sizing == TextBox::Fixed && box.overflow == TextBox::Hidden && l.bottom * scale > boxH + 0.01f) {
            l.width = 0;
            continue;
        }
        float x = 0;
        if (box.align == 1)
            x = boxW / scale - l.width;
        else if (box.align == 2)
            x = (boxW / scale - l.width) / 2;
        l.x = ox + x * scale;
        l.top = oy + dy + l.top * scale;
        l.baseline = oy + dy + l.baseline * scale;
        l.bottom = oy + dy + l.bottom * scale;
        l.width *= scale;
        float pen = x;
        for (size_t i = lines[li].first; i < lines[li].last; ++i) {
            const Unit& u = units[i];
            const TextRunInput& run = runs[size_t(u.run)];
            LaidOutGlyph g;
            g.style = run.style;
            // A borrowed pointer: the layout does not keep the font alive.
            g.font = run.font.get();
            g.glyph = u.shaped.glyph;
            g.x = ox + pen * scale;
            g.baseline = l.baseline;
            g.size = run.size;
            g.scale = scale;
            g.advance = u.advance * scale;
            g.textIndex = u.textIndex;
            g.line = int(li);
            out.glyphs.push_back(g);
            pen += u.advance;
        }
    }
    // Ellipsis: the last line that fits ends in "…" within the box.
    if (box.sizing == TextBox::Fixed && box.overflow == TextBox::Ellipsis && !out.lines.empty()) {
        int lastFitting = -1;
        for (size_t li = 0; li < out.lines.size(); ++li)
            if (out.lines[li].bottom - oy - dy <= boxH + 0.01f)
                lastFitting = int(li);
        const bool cut = lastFitting + 1 < int(out.lines.size());
        if (lastFitting >= 0) {
            // Just the glyphs of the lines below are dropped; out.lines keeps its entries.
            out.glyphs.erase(std::remove_if(out.glyphs.begin(), out.glyphs.end(),
                                            [&](const LaidOutGlyph& g) { return g.line > lastFitting; }),
                             out.glyphs.end());
            float end = 0;
            for (const LaidOutGlyph& g : out.glyphs)
                if (g.line == lastFitting)
                    end = std::max(end, g.x + g.advance - ox);
            // Dots are needed when lines were dropped, or when the last kept line is itself too
            // wide, as an unwrapped one can be.
            if (cut || end > boxW + 0.01f) {
                // A copy: the glyphs it is taken from are cut below.
                std::optional<LaidOutGlyph> model;
                for (const LaidOutGlyph& g : out.glyphs)
                    if (g.line == lastFitting)
                        model = g;
                // Unset when the last fitting line has no glyphs, and then no dots are added.
                if (model) {
                    const TextRunInput* run = nullptr;
                    for (const TextRunInput& r : runs)
                        if (r.font.get() == model->font && r.style == model->style)
                            run = &r;
                    if (run) {
                        // Three full stops, not the one-glyph ellipsis.
                        const Font::Shaped dot = run->font->shape('.');
                        const float dotWidth = dot.advance * run->size + run->letterSpacing;
                        const float dotsWidth = 3 * dotWidth;
                        // Removes glyphs until the dots fit behind the rest: with a box of 100 and
                        // dots 12 wide, the kept text must end at 88 or before. The line check
                        // stops it from eating into earlier lines.
                        while (!out.glyphs.empty() && out.glyphs.back().line == lastFitting
                               && out.glyphs.back().x + out.glyphs.back().advance - ox + dotsWidth > boxW)
                            out.glyphs.pop_back();
                        LaidOutGlyph g = *model;
                        g.glyph = dot.glyph;
                        g.x = out.glyphs.empty() || out.glyphs.back().line != lastFitting
                                  ? out.lines[size_t(lastFitting)].x
                                  : out.glyphs.back().x + out.glyphs.back().advance;
                        g.advance = dotWidth;
                        // The dots share the model's text offset, style and line, so painting and
                        // hit-testing treat them like other glyphs.
                        for (int i = 0; i < 3; ++i, g.x += dotWidth)
                            out.glyphs.push_back(g);
                    }
                }
            }
        }
    }
    return out;
}

} // namespace rive
