#pragma once

#include "recognition/BarcodeResult.h"

#include <QImage>
#include <QList>

// Finds the QR and bar codes in one image: a first pass over the grayscale image, and, when
// much of it is dark, a second pass over a copy in which large uniform dark areas away from the
// ink's grey level are painted white (dark screenshots hide light codes in dark surroundings).
// A linear code whose check character does not vouch for it (Codabar, Code 39 or ITF without
// one) is offered only when two readings agree: a wrong number is worse than none.
//
// Stateless and thread-safe: every call works on buffers of its own.
class BarcodeDecoder
{
public:
    // First-pass results in the reader's order, then every lifted-pass result; a code found by
    // both passes is listed twice. Every url is empty.
    static QList<BarcodeResult> decode(const QImage& image);

    // The symbology's name as the whole application spells it (history, usage events and
    // callouts read the same text): "QR Code", "EAN-13", "Data Matrix", ...
    static QString formatName(int zxingFormat);

private:
    // One reading of one image. `checked` tells, per result, whether its payload is vouched
    // for by the symbology itself: a check character the reader verified, or a matrix code's
    // error correction. A linear code without one may be a misread.
    static QList<BarcodeResult> decodePass(const QImage& gray, QList<bool>* checked, QList<double>* skew = nullptr);
    // Whether a second, independent reading of the code at `result` (its area cut out and
    // turned so that its bars stand upright) gives the same payload.
    static bool confirmedByAnotherReading(const QImage& gray, const BarcodeResult& result, double skew);
};
