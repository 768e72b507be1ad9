/*
 * Runs one recognition per call and turns its lines into TextLineRegion values. An empty list
 * comes back for a null image, a failure, a time-out or an image without text; of these only the
 * time-out is marked through stopped, and only the failure is logged as an error.
 */
#include "platform/linux/LinuxTextDetector.h"

#include "core/Logger.h"
#include "platform/sys/TesseractTextRecognizer.h"

LinuxTextDetector::LinuxTextDetector(std::chrono::milliseconds timeLimit)
    : m_recognizer(std::make_unique<sys::TesseractTextRecognizer>(timeLimit))
{
}

// Defined here because the header only forward-declares the recogniser, and unique_ptr needs the
// complete type to delete it.
LinuxTextDetector::~LinuxTextDetector() = default;

bool LinuxTextDetector::isAvailable()
{
    return m_recognizer->isAvailable();
}

QList<TextLineRegion> LinuxTextDetector::detectTextLines(const QImage& image, bool accurate, bool* stopped)
{
    // Cleared first, so that each return below leaves the caller a defined value.
    if (stopped)
        *stopped = false;
    QList<TextLineRegion> regions;
    if (image.isNull())
        return regions;

    QString error;
    bool timedOut = false;
    const QList<sys::TextRecognizer::Line> lines = m_recognizer->recognizeLines(image, accurate, &error, &timedOut);
    // A recognition stopped at its time limit is no failure of the recogniser, which said so:
    // the caller is told, to read the image in smaller pieces or to tell the user.
    if (timedOut) {
        if (stopped)
            *stopped = true;
        // Any lines the stopped run did return are dropped, so a partial reading never passes for
        // a whole one.
        return regions;
    }
    if (!error.isEmpty()) {
        LOG_ERROR("LinuxTextDetector", QStringLiteral("Text detection failed: %1").arg(error));
        return regions;
    }
    regions.reserve(lines.size());
    for (const sys::TextRecognizer::Line& line : lines)
        regions.append(TextLineRegion{QRectF(line.box), line.confidence, line.text, line.block});

    LOG_DEBUG("LinuxTextDetector", QStringLiteral("Detected %1 text regions in %2x%3 image (accurate=%4)")
                                       .arg(regions.size())
                                       .arg(image.width())
                                       .arg(image.height())
                                       .arg(accurate ? QStringLiteral("true") : QStringLiteral("false")));
    return regions;
}
