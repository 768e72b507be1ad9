#include "capture/PaletteExtraction.h"

#include <algorithm>

namespace PaletteExtraction {

namespace {

constexpr int GridSide = 8;

QColor meanOfQuadrant(const QImage& image, const QRect& quadrant)
{
    double red = 0;
    double green = 0;
    double blue = 0;
    for (int row = 0; row < GridSide; ++row) {
        const int y = quadrant.y() + int((row + 0.5) * quadrant.height() / GridSide);
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int column = 0; column < GridSide; ++column) {
            const QRgb pixel = line[quadrant.x() + int((column + 0.5) * quadrant.width() / GridSide)];
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
        }
    }
    constexpr double samples = GridSide * GridSide;
    return QColor::fromRgbF(float(red / samples / 255.0), float(green / samples / 255.0),
                            float(blue / samples / 255.0));
}

QColor harmonize(const QColor& mean)
{
    float hue = 0;
    float saturation = 0;
    float value = 0;
    mean.getHsvF(&hue, &saturation, &value);
    saturation = std::min(1.0f, 1.6f * saturation + 0.15f);
    value = std::clamp(value, 0.25f, 0.85f);
    return QColor::fromHsvF(hue, saturation, value);
}

} // namespace

QList<QColor> harmonizedPalette(const QImage& frame, const QRect& selection)
{
    if (frame.width() < 4 || frame.height() < 4)
        return {};
    QRect area = selection.intersected(frame.rect());
    if (area.width() < 4 || area.height() < 4)
        area = frame.rect();
    const QImage image = frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32
                             ? frame
                             : frame.convertToFormat(QImage::Format_RGB32);

    const int leftWidth = area.width() / 2;
    const int topHeight = area.height() / 2;
    const QRect quadrants[] = {
        QRect(area.x(), area.y(), leftWidth, topHeight),
        QRect(area.x() + leftWidth, area.y(), area.width() - leftWidth, topHeight),
        QRect(area.x(), area.y() + topHeight, leftWidth, area.height() - topHeight),
        QRect(area.x() + leftWidth, area.y() + topHeight, area.width() - leftWidth, area.height() - topHeight),
    };
    QList<QColor> palette;
    for (const QRect& quadrant : quadrants)
        palette.append(harmonize(meanOfQuadrant(image, quadrant)));
    return palette;
}

} // namespace PaletteExtraction
