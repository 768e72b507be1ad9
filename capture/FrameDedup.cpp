/*
 * Turns a frame file into a small RGB32 picture of one region and decides whether two such
 * pictures differ in few enough pixels. decodeFrameSignature loads the file, brings it to the
 * frame's size and passes it to signatureOfImage; framesAreNearDuplicate compares two results. A
 * null image marks failure, and two failures do not count as duplicates.
 */
#include "capture/FrameDedup.h"

#include <cstdlib>

namespace FrameDedup {

QImage signatureOfImage(const QImage& image, const QRect& crop, int maxSide)
{
    if (image.isNull())
        return QImage();
    // copy() of an empty intersection copies the whole image, as it does for an invalid crop.
    QImage region = crop.isValid() ? image.copy(crop & image.rect()) : image;
    if (region.isNull())
        return QImage();
    // Only shrinks: with maxSide 64 a 1920 x 1080 region becomes 64 x 36, while a 40 x 30 one
    // keeps its pixels. Values below 1 turn scaling off.
    if (maxSide >= 1 && qMax(region.width(), region.height()) > maxSide) {
        region = region.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        region.convertTo(QImage::Format_RGB32);
        return region;
    }
    return region.convertToFormat(QImage::Format_RGB32);
}

FrameSignature decodeFrameSignature(const QString& path, const QRect& crop, int maxSide, bool keepDecoded,
                                    const QSize& targetSize)
{
    FrameSignature result;
    QImage decoded(path);
    if (decoded.isNull())
        return result;
    // Frame files can hold fewer pixels than the frame was captured with; the crop is given in
    // the frame's own pixels.
    if (targetSize.width() >= 0 && targetSize.height() >= 0 && targetSize != decoded.size())
        decoded = decoded.scaled(targetSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    result.signature = signatureOfImage(decoded, crop, maxSide);
    if (keepDecoded)
        result.decoded = decoded;
    return result;
}

bool framesAreNearDuplicate(const QImage& a, const QImage& b, int tolerance, double fraction)
{
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return false;
    // The loop below reads each scan line as QRgb values, which needs a 32-bit layout.
    const QImage left = a.format() == QImage::Format_RGB32 ? a : a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.format() == QImage::Format_RGB32 ? b : b.convertToFormat(QImage::Format_RGB32);
    const qint64 total = qint64(left.width()) * qint64(left.height());
    if (total == 0)
        return false;
    // Rounded down: 64 x 36 pixels at a fraction of 0.001 give 2.304, so 2 may differ and the
    // third ends the comparison. A small image can get 0, where one differing pixel is enough.
    const qint64 budget = qint64(fraction * double(total));

    qint64 differing = 0;
    const int width = left.width();
    for (int y = 0; y < left.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pa = rowA[x];
            const QRgb pb = rowB[x];
            if ((pa & 0x00ffffffu) == (pb & 0x00ffffffu))
                continue;
            if (std::abs(qRed(pa) - qRed(pb)) > tolerance || std::abs(qGreen(pa) - qGreen(pb)) > tolerance
                || std::abs(qBlue(pa) - qBlue(pb)) > tolerance) {
                if (differing >= budget)
                    return false;
                ++differing;
            }
        }
    }
    return true;
}

} // namespace FrameDedup
