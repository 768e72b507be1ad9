#pragma once

#include <QRectF>
#include <QString>

// One recognised line of text in an image.
struct TextLineRegion
{
    QRectF boundingRect;     // image pixels, origin at the top-left, y growing downwards
    double confidence = 0.0; // 0 to 1
    QString text;            // the best candidate; empty when the recogniser offered none
    int block = 0;           // the recogniser's block of text holding the line, in reading order
};
