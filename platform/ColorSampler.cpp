#include "platform/ColorSampler.h"

#include <QColor>

namespace ColorSampler {

QStringList sampleFromImage(const QImage& image, int x, int y, int radius)
{
    QStringList colours;
    if (radius < 0 || image.isNull())
        return colours;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int side = 2 * radius + 1;
    colours.reserve(side * side);
    for (int row = y - radius; row <= y + radius; ++row) {
        for (int column = x - radius; column <= x + radius; ++column) {
            if (rgb.valid(column, row))
                colours.append(QColor(rgb.pixel(column, row)).name());
            else
                colours.append(QStringLiteral("#000000"));
        }
    }
    return colours;
}

} // namespace ColorSampler
