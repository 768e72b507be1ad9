#pragma once
// Text for Text and TextInput components: a font made from a font file's own bytes (shaped and
// outlined with Qt's QRawFont, measured from its hhea/OS/2 tables), and the layout of styled
// runs into lines inside a text box (wrapping, line spacing, alignment, origin, overflow), whose
// glyph outlines the artboard paints with each style's fills and strokes.

#include <QPainterPath>
#include <QRawFont>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace rive {

class Font
{
public:
    // The font in a TrueType/OpenType file; null when the bytes are no font Qt can read.
    static std::shared_ptr<const Font> fromBytes(const uint8_t* bytes, size_t size);

    // Ascent and descent (positive, downwards) per em, as the font's horizontal extents give them.
    float ascent() const { return m_ascent; }
    float descent() const { return m_descent; }
    // Cap height and x-height per em, from the OS/2 table (0 when it has none).
    float capHeight() const { return m_capHeight; }
    float xHeight() const { return m_xHeight; }
    // One glyph per code point of text, with its advance per em.
    struct Shaped
    {
        quint32 glyph = 0;
        float advance = 0.0f;
    };
    Shaped shape(char32_t codePoint) const;
    // The advances per em of a run of glyphs, kerned pair by pair.
    std::vector<float> kernedAdvances(const std::vector<quint32>& glyphs) const;
    // The glyph's outline per em (y grows downwards, the baseline at 0).
    QPainterPath outline(quint32 glyph) const;
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    QRawFont m_raw; // at one pixel per font unit
    float m_unitsPerEm = 1.0f;
    float m_ascent = 0.8f, m_descent = 0.2f;
    float m_capHeight = 0.0f, m_xHeight = 0.0f;
};

struct TextRunInput
{
    QString text;
    std::shared_ptr<const Font> font;
    float size = 12.0f;
    float letterSpacing = 0.0f;
    float lineHeight = -1.0f;
    uint32_t style = 0; // component slot of the run's style
};

struct TextBox
{
    enum Sizing { AutoWidth = 0, AutoHeight = 1, Fixed = 2 };
    enum Overflow { Visible = 0, Hidden = 1, Clipped = 2, Ellipsis = 3, Fit = 4, FitFontSize = 5 };
    uint32_t sizing = AutoWidth, align = 0, overflow = Visible, wrap = 0, verticalAlign = 0, originValue = 0;
    // Fit scales about the first baseline rather than the top.
    bool fitFromBaseline = true;
    // Low byte: the space above the first line cut to the cap height (1) or x-height (2); next
    // byte: the space below the last line cut to its baseline (1) or the font's descent (2).
    // Boxes of fixed size are not trimmed.
    uint32_t verticalTrim = 0;
    float width = 0, height = 0, originX = 0, originY = 0, paragraphSpacing = 0;
};

struct LaidOutGlyph
{
    uint32_t style = 0;
    const Font* font = nullptr;
    quint32 glyph = 0;
    float x = 0, baseline = 0, size = 0, advance = 0, scale = 1;
    int textIndex = 0; // UTF-16 offset of its code point in the joined text
    int line = 0;
};

struct LaidOutLine
{
    float top = 0, baseline = 0, bottom = 0, x = 0, width = 0;
    int start = 0, end = 0; // UTF-16 range of the joined text on this line
};

struct TextLayout
{
    QString text; // the runs joined
    std::vector<LaidOutGlyph> glyphs;
    std::vector<LaidOutLine> lines;
    QRectF box; // in the text's local space
    bool clip = false;
    // Styles in the order of their first glyph.
    std::vector<uint32_t> styleOrder() const;
    // The outline of every glyph painted by one style.
    QPainterPath path(uint32_t style) const;
    // Where the caret before the code point at textIndex (or after the text) is drawn.
    QRectF caretRect(int textIndex) const;
    // The text offset nearest a point in local space.
    int indexAt(const QPointF& point) const;
};

TextLayout layoutText(const std::vector<TextRunInput>& runs, const TextBox& box);

} // namespace rive
