#pragma once

#include <QColor>
#include <QImage>
#include <QObject>

// Reads single pixels and the size of an image QML hands over (the QML singleton
// `ImageAnalyzer`). A position outside the image, or any position of a null image, answers
// the transparent colour, 0 or false. Holds no state.
class ImageAnalyzer : public QObject
{
    Q_OBJECT

public:
    explicit ImageAnalyzer(QObject* parent = nullptr);

    // The pixel's colour made opaque (its alpha is what getAlpha answers).
    Q_INVOKABLE QColor getPixelColor(QImage image, int x, int y) const;
    Q_INVOKABLE int getRed(QImage image, int x, int y) const;
    Q_INVOKABLE int getGreen(QImage image, int x, int y) const;
    Q_INVOKABLE int getBlue(QImage image, int x, int y) const;
    Q_INVOKABLE int getAlpha(QImage image, int x, int y) const;
    Q_INVOKABLE bool isValidPosition(QImage image, int x, int y) const;
    Q_INVOKABLE int getImageWidth(QImage image) const;
    Q_INVOKABLE int getImageHeight(QImage image) const;
};
