#pragma once

#include <QImage>
#include <QList>
#include <QRect>

// Screen text made ready for the recogniser: flattened on white, grayscale, light text on a dark
// background inverted to dark on light, frame lines and the desktop along the crop's edge
// painted over, light text on filled controls (a default button, a coloured band) turned dark on
// the paper's tone, small text in small images enlarged, and a margin of the background's tone
// added (the recogniser misses text that touches the border).
//
// Pure functions; any thread.
class TextImagePreparation
{
public:
    TextImagePreparation() = delete;

    // The prepared 8-bit grayscale image. *scale and *margin map the recogniser's rectangles
    // back to `image`: x = (x' - margin) / scale.
    static QImage prepare(const QImage& image, int* scale, int* margin);

    // The background's tone: the median of the whole crop, the tone the text stands on.
    static int backgroundTone(const QImage& gray);

    // The parts of `image` read one after the other, each of at most `largestArea` pixels, in
    // the order a person reads them: the image cut in two again and again (see halves).
    static QList<QRect> pieces(const QImage& image, qint64 largestArea);

    // `piece` of `image` cut in two along the line that crosses the least text: down a column
    // that crosses none (the desktop between two windows, a margin), left before right; else
    // along the row or column in its middle third that the fewest edges cross (between two
    // lines of text), the first before the second. Empty when the piece is too small to cut.
    static QList<QRect> halves(const QImage& image, const QRect& piece);
};
