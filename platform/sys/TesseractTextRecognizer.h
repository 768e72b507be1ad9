#pragma once

#include "platform/sys/TextRecognizer.h"

#include <chrono>

namespace sys {

// TextRecognizer over the Tesseract 5 API with its English data, reached through the text-
// recognition module (TesseractEngine.h), loaded at the first call. Loaded engines are kept in a
// process-wide pool, one per concurrent recognition and mode, so only the first recognition
// pays for loading. Transparent pixels are flattened onto white first; with language correction
// small images are enlarged twice, which Tesseract reads markedly better at screen sizes, and
// what the page layout leaves out (a character standing alone, a column of them) is read again.
// A recognition runs on its caller's thread alone, none of Tesseract's OpenMP loops on a team of
// workers.
// Each recognition is bounded in time: one that runs past its limit is stopped through the
// engine's own cancel callback and reported as an error; its engine goes back to the pool and
// serves the next recognition.
class TesseractTextRecognizer : public TextRecognizer
{
public:
    static constexpr std::chrono::milliseconds DefaultTimeLimit{30000};

    explicit TesseractTextRecognizer(std::chrono::milliseconds timeLimit = DefaultTimeLimit);

    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }
    bool isAvailable() override;
    QList<Line> recognizeLines(const QImage& image, bool languageCorrection, QString* error,
                               bool* stopped = nullptr) override;

    // The image Tesseract reads: opaque 8-bit RGB, transparency composed over white.
    static QImage flattenedForRecognition(const QImage& image);

private:
    std::chrono::milliseconds m_timeLimit;
};

} // namespace sys
