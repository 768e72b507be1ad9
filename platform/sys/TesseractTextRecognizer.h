#pragma once

#include "platform/sys/TextRecognizer.h"

// TextRecognizer over the Tesseract 5 API with its English data. Loaded engines are kept in a
// process-wide pool, one per concurrent recognition and mode, so only the first recognition
// pays for loading. Transparent pixels are flattened onto white first; with language correction
// small images are enlarged twice, which Tesseract reads markedly better at screen sizes.
class TesseractTextRecognizer : public TextRecognizer
{
public:
    bool isAvailable() override;
    QList<Line> recognizeLines(const QImage& image, bool languageCorrection, QString* error) override;

    // The image Tesseract reads: opaque 8-bit RGB, transparency composed over white.
    static QImage flattenedForRecognition(const QImage& image);
};
