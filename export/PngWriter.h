#pragma once

#include <QByteArray>
#include <QImage>

// Writes large images as PNG on every core: the rows are cut into bands that are filtered and
// compressed side by side (each band primed with the end of the one before it) and joined into
// one stream, which any PNG reader takes as it would a file written in one piece. The rows are
// filtered as the usual writer does (each row gets the filter that leaves the smallest sum of
// differences) and compressed at the usual writer's default level unless told otherwise. A fully
// opaque image is written as RGB, any other as RGBA with straight alpha; the colour space goes
// into iCCP and the resolution into pHYs. Any thread.
namespace PngWriter {

// Whether encode() writes this image; false for one of 4096 x 4096 pixels or fewer (the usual
// writer answers within the second) and for one that carries text, which only the usual writer
// keeps.
bool suits(const QImage& image);

// Whether every pixel is opaque (rows checked on every core): such an image is written without
// its alpha, a quarter less to filter and compress.
bool isOpaque(const QImage& image);

// The PNG file's bytes, compressed at zlib's level (1 fastest to 9 smallest); empty for a null
// image or when compression failed.
QByteArray encode(const QImage& image, int level = 6);

} // namespace PngWriter
