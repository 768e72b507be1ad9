#pragma once

#include <QCborMap>
#include <QMetaObject>
#include <QString>
#include <QStringList>

class CompositionModel;
class Document;
class QObject;

// Turns one annotation of a document into a self-contained value and back (undo, the annotation
// clipboard), and wraps the composition model's and the stored properties' CBOR for the document
// writer and reader. Stateless; GUI thread.
class StateSerializer
{
public:
    struct AnnotationState
    {
        QString type;
        QCborMap annotationCbor;
        QCborMap compositionCbor;
        bool valid = false;
    };

    static AnnotationState captureAnnotation(Document* document, const QString& annotationId);
    // True when the restore was handed to the document; the document reports its own failures.
    static bool restoreAnnotation(Document* document, const QString& annotationId, const AnnotationState& state);
    static QCborMap serializeCompositionModel(CompositionModel* model);
    static bool deserializeCompositionModel(CompositionModel* model, const QCborMap& map);
    static QCborMap serializeStoredProperties(const QObject* object, const QMetaObject* base,
                                              const QStringList& excluded);
    static void deserializeStoredProperties(QObject* object, const QCborMap& map, const QMetaObject* base,
                                            const QStringList& excluded);
};
