#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include "core/JpegDecoder.h"

// A JPEG picture held in memory as a QImage, read by the bounded reader of stored pictures
// (JpegDecoder): a null image when the reader refuses the bytes (no picture, more than its
// pixels or scans). With a box the picture is decoded at the smallest of its 1, 1/2, 1/4 and
// 1/8 scales that still covers the box; the caller scales the rest of the way. The embedded
// colour profile becomes the image's colour space. `declared`, when given, receives the size
// the file declares (invalid when it gives none). `maxPixels` bounds the declared size: by
// default the stored pictures' bound. The picture is decoded once, straight into the
// Format_RGB32 image returned. `givesUp` is JpegDecoder's. Any thread.
QImage readJpegImage(const QByteArray& bytes, const QSize& fitIn = QSize(), QSize* declared = nullptr,
                     qint64 maxPixels = qint64(JpegDecoder::maxPixels), const std::function<bool()>& givesUp = {});
// A JPEG's bytes without what the camera or program that made it wrote of itself (its EXIF, XMP
// and IPTC segments, its comments: a photo's camera and place), the segments that say how its
// pixels read kept. Empty when the bytes are no well-formed segment sequence before the scan.
QByteArray jpegWithoutMetadata(const QByteArray& jpeg);
