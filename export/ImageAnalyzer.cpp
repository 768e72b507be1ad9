/*
 * Answers pixel questions from QML: the colour and channel getters first ask isValidPosition, and
 * read the pixel only when the position lies inside the image.
 */
#include "export/ImageAnalyzer.h"

ImageAnalyzer::ImageAnalyzer(QObject* parent)
    : QObject(parent)
{
}

bool ImageAnalyzer::isValidPosition(QImage image, int x, int y) const
{
    // Positions count from 0, so in an image 10 pixels wide x = 9 is the last column and x = 10 is
    // refused.
    return x >= 0 && !image.isNull() && y >= 0 && x < image.width() && y < image.height();
}

QColor ImageAnalyzer::getPixelColor(QImage image, int x, int y) const
{
    if (!isValidPosition(image, x, y))
        return QColor(Qt::transparent);
    const QRgb pixel = image.pixel(x, y);
    return QColor(qRed(pixel), qGreen(pixel), qBlue(pixel), 255);
}

int ImageAnalyzer::getRed(QImage image, int x, int y) const
{
    return isValidPosition(image, x, y) ? qRed(image.pixel(x, y)) : 0;
}

int ImageAnalyzer::getGreen(QImage image, int x, int y) const
{
    return isValidPosition(image, x, y) ? qGreen(image.pixel(x, y)) : 0;
}

int ImageAnalyzer::getBlue(QImage image, int x, int y) const
{
    return isValidPosition(image, x, y) ? qBlue(image.pixel(x, y)) : 0;
}

// A fully transparent pixel also answers 0; isValidPosition tells it from a position outside.
int ImageAnalyzer::getAlpha(QImage image, int x, int y) const
{
    return isValidPosition(image, x, y) ? qAlpha(image.pixel(x, y)) : 0;
}

int ImageAnalyzer::getImageWidth(QImage image) const
{
    return image.width();
}

int ImageAnalyzer::getImageHeight(QImage image) const
{
    return image.height();
}
