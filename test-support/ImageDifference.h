#pragma once

// How an image differs from the one expected, for a test's message: the pixels that are not the
// same and the PSNR in dB over them all, or a note of the sizes when they differ; empty when the
// two are the same, pixel for pixel.

#include <QColor>
#include <QImage>
#include <QString>

#include <cmath>

// Whether each of the colours' red, green and blue lies less than `tolerance` from the other's.
inline bool coloursNear(const QColor& a, const QColor& b, int tolerance)
{
    return qAbs(a.red() - b.red()) < tolerance && qAbs(a.green() - b.green()) < tolerance
           && qAbs(a.blue() - b.blue()) < tolerance;
}

inline QString imageDifference(const QImage& image, const QImage& expected)
{
    if (image.size() != expected.size())
        return QStringLiteral("%1x%2 where %3x%4 was expected")
            .arg(image.width())
            .arg(image.height())
            .arg(expected.width())
            .arg(expected.height());
    const QImage seen = image.convertToFormat(QImage::Format_RGB32);
    const QImage wanted = expected.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    double squared = 0;
    for (int y = 0; y < wanted.height(); ++y) {
        for (int x = 0; x < wanted.width(); ++x) {
            const QRgb a = seen.pixel(x, y), b = wanted.pixel(x, y);
            differing += a != b;
            for (int shift : {0, 8, 16}) {
                const int d = int((a >> shift) & 0xff) - int((b >> shift) & 0xff);
                squared += d * d;
            }
        }
    }
    if (differing == 0)
        return {};
    const double mse = squared / (3.0 * wanted.width() * wanted.height());
    return QStringLiteral("%1 pixels differ, PSNR %2 dB")
        .arg(differing)
        .arg(10 * std::log10(255.0 * 255.0 / mse), 0, 'f', 1);
}
