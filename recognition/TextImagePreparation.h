#pragma once

#include <QImage>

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
};
