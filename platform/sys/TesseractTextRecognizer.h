#pragma once

#include "platform/sys/TextRecognizer.h"

// TextRecognizer over the Tesseract 5 API with its English data. Engines are per thread and
// per mode and stay loaded for the thread's life, so only a thread's first recognition pays
// for loading. Transparent pixels are flattened onto white first; with language correction
// small images are enlarged twice, which Tesseract reads markedly better at screen sizes.
class TesseractTextRecognizer : public TextRecognizer
{
public:
    bool isAvailable() override;
    QList<Line> recognizeLines(const QImage& image, bool languageCorrection, QString* error) override;

    // The image Tesseract reads: opaque 8-bit RGB, transparency composed over white.
    static QImage flattenedForRecognition(const QImage& image);
};
