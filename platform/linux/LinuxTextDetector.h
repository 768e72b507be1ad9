#pragma once

#include "platform/PlatformTextDetector.h"

#include <chrono>
#include <memory>

namespace sys {
class TextRecognizer;
}

// The platform's text detection, over the OS layer's recogniser (Tesseract). Fast detection
// reads characters alone at the image's own size; accurate detection adds the English word
// lists and reads the image enlarged. Lines come back in the recogniser's reading order with
// their rectangles in the image's pixels (origin top-left) and confidences from 0 to 1.
//
// Reentrant: callers run it on worker threads, each of which keeps its own warm engine.
class LinuxTextDetector : public PlatformTextDetector
{
public:
    // `timeLimit` bounds each recognition (the recogniser's default when none is given).
    explicit LinuxTextDetector(std::chrono::milliseconds timeLimit = {});
    ~LinuxTextDetector() override;

    bool isAvailable() override;
    QList<TextLineRegion> detectTextLines(const QImage& image, bool accurate, bool* stopped = nullptr) override;

private:
    std::unique_ptr<sys::TextRecognizer> m_recognizer;
};
