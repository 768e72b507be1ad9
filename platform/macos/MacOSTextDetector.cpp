/*
 * Adapts the Tesseract recognizer, created once in the constructor, to the detector interface:
 * each recognized line becomes a region with its box, confidence and text. A null image returns
 * before the recognizer is asked.
 */
#include "platform/macos/MacOSTextDetector.h"

#include "app/Logger.h"
#include "platform/sys/TesseractTextRecognizer.h"

MacOSTextDetector::MacOSTextDetector()
    : m_recognizer(std::make_unique<sys::TesseractTextRecognizer>())
{
}

MacOSTextDetector::~MacOSTextDetector() = default;

bool MacOSTextDetector::isAvailable()
{
    return m_recognizer->isAvailable();
}

QList<TextLineRegion> MacOSTextDetector::detectTextLines(const QImage& image, bool accurate)
{
    QList<TextLineRegion> regions;
    if (image.isNull())
        return regions;

    QString error;
    const QList<sys::TextRecognizer::Line> lines = m_recognizer->recognizeLines(image, accurate, &error);
    // The error string decides failure, not the number of lines. A failed run returns an empty
    // list like an image without text, so only the log tells the two apart.
    if (!error.isEmpty()) {
        LOG_ERROR("MacOSTextDetector", QStringLiteral("Text detection failed: %1").arg(error));
        return regions;
    }
    regions.reserve(lines.size());
    for (const sys::TextRecognizer::Line& line : lines)
        regions.append(TextLineRegion{QRectF(line.box), line.confidence, line.text});

    LOG_DEBUG("MacOSTextDetector", QStringLiteral("Detected %1 text regions in %2x%3 image (accurate=%4)")
                                       .arg(regions.size())
                                       .arg(image.width())
                                       .arg(image.height())
                                       .arg(accurate ? QStringLiteral("true") : QStringLiteral("false")));
    return regions;
}
