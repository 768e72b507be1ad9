#pragma once

#include "ArchiveFixture.h"

#include "document/AnnotationComposition.h"
#include "document/annotations/Annotation.h"

#include <QCborMap>
#include <QTemporaryDir>

// Saves one annotation inside a real document archive and reads the document back, so that a
// type's stored state is checked through the same path a user's file takes.
namespace AnnotationRoundTrip {

// The CBOR of the annotation as the reloaded document has it; empty on any failure (with the
// reason in *error).
inline QCborMap throughArchive(const QCborMap& state, QString* error)
{
    QTemporaryDir dir;
    auto document = ArchiveFixture::newDocument();
    const QSize frameSize(64, 48);
    if (!ArchiveFixture::fillCapture(document->captureModel(),
                                     {ArchiveFixture::encode(ArchiveFixture::frameImage(frameSize, 1), "PNG")},
                                     frameSize)) {
        *error = QStringLiteral("the capture could not be filled");
        return {};
    }
    const QString type = state.value(QStringLiteral("type")).toString();
    const QStringList ids =
        document->commandStack()->addAnnotationsFromCbor({type}, {state}, {AnnotationComposition().toCbor()}, {});
    if (ids.size() != 1) {
        *error = QStringLiteral("the document did not take the annotation");
        return {};
    }
    const QString file = dir.filePath(QStringLiteral("roundtrip.quillpack"));
    if (!ArchiveFixture::save(document.get(), file, QImage(), error))
        return {};
    auto loaded = ArchiveFixture::newDocument();
    DocumentSerializer serializer;
    QObject::connect(&serializer, &DocumentSerializer::error,
                     [error](const QString& message, const QString&) { *error = message; });
    if (!serializer.loadDocument(loaded.get(), file))
        return {};
    Annotation* annotation = loaded->getAnnotation(ids.first());
    if (!annotation) {
        *error = QStringLiteral("the reloaded document lacks the annotation");
        return {};
    }
    return annotation->toCbor();
}

} // namespace AnnotationRoundTrip
