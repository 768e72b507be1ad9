#pragma once

#include "capture/CaptureModel.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "platform/CrossPlatformManager.h"

#include <QColor>
#include <QImage>
#include <QSignalSpy>
#include <QString>

// Opens the saved document at `path` with managers of its own, hands it to `read` and closes it
// again: what `read` returns, or an empty value when the document cannot be opened or has no
// capture.
template <typename Read>
auto readSavedDocument(const QString& path, Read read) -> decltype(read(static_cast<Document*>(nullptr)))
{
    CrossPlatformManager platform;
    DocumentManager manager(&platform);
    Document* document = manager.loadDocument(path);
    if (!document || !document->captureModel())
        return {};
    auto result = read(document);
    manager.closeAllDocuments();
    return result;
}

// The picture saved as a document at `path`.
inline bool saveAsDocument(const QString& png, const QString& path)
{
    CrossPlatformManager platform;
    DocumentManager documents(&platform);
    Document* document = documents.createDocumentFromImage(png);
    if (!document)
        return false;
    QSignalSpy saved(document, &Document::documentSaved);
    document->saveAsync(path);
    return saved.wait(20000);
}

// A document at `path` of one 800 x 500 picture filled with `colour`, the picture written to `png`.
inline bool saveFilledDocument(const QColor& colour, const QString& png, const QString& path)
{
    QImage image(800, 500, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(png) && saveAsDocument(png, path);
}
