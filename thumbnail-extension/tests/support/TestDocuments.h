#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Documents and pictures as the application makes them, for the thumbnailer's tests.
namespace TestDocuments {

// Left half one colour, right half another.
QImage twoColourImage(int width, int height, QColor left = Qt::red, QColor right = Qt::blue);
// A JPEG file of the image as the application writes its thumbnails (quality 85).
QByteArray jpegOf(const QImage& image);

// Writes a document archive the way the application's writer does (minizip, UTF-8 names, a
// deflated manifest and a stored frame), with a stored "thumbnail.jpg" of these bytes, or none.
bool writeDocument(const QString& path, const std::optional<QByteArray>& thumbnail);

std::vector<uint8_t> toBytes(const QByteArray& bytes);

} // namespace TestDocuments
