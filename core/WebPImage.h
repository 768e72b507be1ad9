#pragma once

#include <QByteArray>
#include <QImage>

// A still WebP held in memory decoded over libwebp straight into the image it becomes:
// Format_ARGB32 where the picture has transparency, Format_RGB32 where it has none, with its
// embedded colour profile as the colour space. Reads any valid file however short (a lossless
// picture of one colour takes a few dozen bytes at any size). A null image for bytes that are no
// still WebP (an animation among them), a picture larger than maxPixels, or a damaged stream.
// Any thread.
QImage readWebPImage(const QByteArray& bytes, qint64 maxPixels);
