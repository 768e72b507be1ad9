#pragma once

// Another program's window for capture tests: every pixel a colour of its own position, so that
// what a capture shows of it can be checked pixel for pixel.

#include <QImage>
#include <QPainter>
#include <QRasterWindow>
#include <QRect>

namespace Pattern {

inline QRgb at(int x, int y)
{
    return qRgb((x * 7) & 0xff, (y * 5) & 0xff, ((x + y) * 3) & 0xff);
}

class Window : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QImage image(size(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = at(x, y);
        }
        QPainter(this).drawImage(0, 0, image);
    }
};

// The pixels of `image` (of `area` of the screen) within `shown` (where a pattern window is on
// the screen) that are not its pattern; all of the area when the image is not of its size.
inline qint64 foreignPixels(const QImage& image, const QRect& area, const QRect& shown)
{
    if (image.size() != area.size())
        return area.width() * qint64(area.height());
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    qint64 foreign = 0;
    const QRect inside = area.intersected(shown);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y - area.y()));
        for (int x = inside.left(); x <= inside.right(); ++x)
            foreign += (line[x - area.x()] | 0xff000000u) != (at(x - shown.x(), y - shown.y()) | 0xff000000u);
    }
    return foreign;
}

} // namespace Pattern
