#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// The two primitives of the near-duplicate frame collapse: a small signature of a frame's
// selected region, and the test whether two signatures show the same screen within a tolerance.
// Both are pure functions, safe on any thread.
namespace FrameDedup {

struct FrameSignature
{
    QImage signature; // the region in Format_RGB32, at most maxSide on its longer edge
    QImage decoded;   // the whole decoded frame at its target size, only when asked for
};

// Decodes the frame file at `path` (format from the content), brings it to `targetSize` when
// that is valid and differs, and signs the region `crop` (the whole frame when `crop` is not a
// valid rectangle).
FrameSignature decodeFrameSignature(const QString& path, const QRect& crop, int maxSide, bool keepDecoded,
                                    const QSize& targetSize);

// The signature of an image already at its frame's pixel size.
QImage signatureOfImage(const QImage& image, const QRect& crop, int maxSide);

// True when a and b have the same size and differ, by more than `tolerance` in a red, green or
// blue component, in at most fraction × pixel count pixels. Alpha is not compared.
bool framesAreNearDuplicate(const QImage& a, const QImage& b, int tolerance, double fraction);

} // namespace FrameDedup
