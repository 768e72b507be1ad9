#pragma once

#include "platform/TextLineRegion.h"

#include <QImage>
#include <QList>

// Text lines in an image. A plain polymorphic class: callers ask isAvailable() before
// detectTextLines(). Runs on the calling thread.
class PlatformTextDetector
{
public:
    virtual ~PlatformTextDetector() = default;

    // Whether recognition can run on this system.
    virtual bool isAvailable() = 0;
    // The recognised lines of the image; accurate chooses the slower, more accurate
    // recognition. An empty list when nothing is found, and when recognition was stopped at its
    // time limit before all of the image was read, which *stopped (when given) tells apart.
    virtual QList<TextLineRegion> detectTextLines(const QImage& image, bool accurate, bool* stopped = nullptr) = 0;
};
