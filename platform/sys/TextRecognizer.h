#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace sys {

// Lines of printed text in an image: the OS layer's recogniser. The Tesseract implementation
// is TesseractTextRecognizer.
//
// Thread-safe: concurrent calls each get an engine of their own.
class TextRecognizer
{
public:
    struct Line
    {
        QRect box;               // pixels of the image passed in, origin top-left
        double confidence = 0.0; // 0 to 1
        QString text;
        int block = 0; // the block of text (a column, a panel) holding the line
    };

    virtual ~TextRecognizer() = default;

    // Whether the recogniser and its English data are installed. The first call loads an
    // engine, so that the first recognition starts warm.
    virtual bool isAvailable() = 0;

    // The lines in reading order: block after block as the page layout reads them, and the
    // lines of a block from top to bottom. languageCorrection uses the language's word lists, slower
    // and more accurate; without it the engine reads the characters alone. An empty list and
    // the reason in *error (when given) when recognition could not run; *stopped (when given)
    // says whether that was because it ran past its time limit, before all of the image was read.
    virtual QList<Line> recognizeLines(const QImage& image, bool languageCorrection, QString* error,
                                       bool* stopped = nullptr) = 0;
};

} // namespace sys
