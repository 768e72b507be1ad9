#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>

class QIODevice;

// A PNG held in memory decoded over libpng straight into the image it becomes, 8 bits a channel
// whatever the file's depth (a 16-bit picture costs what an 8-bit one does, not twice that
// first): Format_ARGB32 where the picture has transparency, Format_RGB32 where it has none, with
// the colour space its chunks give. A null image for bytes that are no PNG, a picture larger
// than maxPixels, or image data that ends or breaks before the picture does; a file whose data
// cannot hold the rows its header declares is refused before anything is allocated, so that a
// header alone costs nothing. `givesUp`, when given, is asked between rows: once it says so the
// decode stops with a null image. With `fitIn`, a picture larger than it that is read in one pass
// (not interlaced) comes back shrunk to fit it, keeping its aspect, averaged row by row as it is
// read (Format_ARGB32_Premultiplied), never held whole. Any thread.
QImage readPngImage(const QByteArray& bytes, qint64 maxPixels, const std::function<bool()>& givesUp = {},
                    const QSize& fitIn = QSize());
// The eight bytes every PNG file starts with.
const QByteArray& pngSignature();
// A PNG's bytes without its text and metadata chunks (what the program that made it wrote of
// itself, a photo's camera and place): what a document keeps of an image pasted from elsewhere.
// Empty when the bytes are no well-formed chunk sequence.
QByteArray pngWithoutMetadata(const QByteArray& png);

// Whether the image data of a PNG could hold the rows its header declares (deflate packs at most
// 1032 bytes into one): a few hundred bytes that declare a screen-sized picture are a header whose
// data is missing. Reads the chunks' headers only, from the device's start.
bool pngDataCanHoldRows(QIODevice& device);
