#pragma once
// The factory files are parsed with for a render backend: pictures are decoded with Qt's
// image readers into premultiplied RGBA with compact rows, the form the backend draws. Used on
// the render thread of its backend.

#include "rive/runtime/File.h"

class RiveQtFactory final : public rive::Factory
{
public:
    QImage decodeImage(const uint8_t* bytes, size_t size) override;
};
