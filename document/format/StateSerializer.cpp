/*
 * Captures an annotation's type, its own CBOR and its composition's CBOR by ID, and later hands
 * the three back to the document. The valid flag links the two halves: capture sets it as its last
 * step, and restore refuses a state without it. The model and property functions keep nothing
 * themselves; they pass the work to CompositionModel and PropertySerializer, some of them after a
 * null check.
 */
#include "document/format/StateSerializer.h"

#include "core/Logger.h"
#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/annotations/Annotation.h"
#include "document/format/PropertySerializer.h"

StateSerializer::AnnotationState StateSerializer::captureAnnotation(Document* document, const QString& annotationId)
{
    AnnotationState state;
    if (!document || annotationId.isEmpty()) {
        LOG_WARN("StateSerializer", QStringLiteral("Cannot capture state - invalid document or annotation ID"));
        return state;
    }
    LOG_DEBUG("StateSerializer", QStringLiteral("Capturing state for annotation %1").arg(annotationId));
    state.type = document->getAnnotationType(annotationId);
    // An empty type counts as failure: the early return leaves valid false, so restoreAnnotation()
    // refuses the result.
    if (state.type.isEmpty()) {
        LOG_WARN("StateSerializer", QStringLiteral("Failed to get type for annotation %1").arg(annotationId));
        return state;
    }
    if (Annotation* annotation = document->getAnnotation(annotationId))
        state.annotationCbor = annotation->toCbor();
    if (const AnnotationComposition* composition = document->getComposition(annotationId)) {
        state.compositionCbor = composition->toCbor();
        LOG_DEBUG("StateSerializer",
                  QStringLiteral("Captured composition with %1 properties").arg(state.compositionCbor.size()));
    } else {
        // A missing composition is logged but tolerated: the state still becomes valid, with an
        // empty composition map.
        LOG_WARN("StateSerializer", QStringLiteral("No composition found for annotation %1").arg(annotationId));
    }
    state.valid = true;
    return state;
}

bool StateSerializer::restoreAnnotation(Document* document, const QString& annotationId, const AnnotationState& state)
{
    if (!state.valid || !document || annotationId.isEmpty()) {
        LOG_WARN("StateSerializer", QStringLiteral("Cannot restore state - not captured or invalid"));
        return false;
    }
    LOG_DEBUG("StateSerializer",
              QStringLiteral("Restoring state for annotation %1 of type %2").arg(annotationId, state.type));
    document->restoreAnnotation(annotationId, state.type, state.annotationCbor, state.compositionCbor);
    return true;
}

QCborMap StateSerializer::serializeCompositionModel(CompositionModel* model)
{
    return model ? model->toCbor() : QCborMap();
}

bool StateSerializer::deserializeCompositionModel(CompositionModel* model, const QCborMap& map)
{
    // False means either a null model or a false from the model's own fromCbor(); the caller
    // cannot tell which.
    return model ? model->fromCbor(map) : false;
}

QCborMap StateSerializer::serializeStoredProperties(const QObject* object, const QMetaObject* base,
                                                    const QStringList& excluded)
{
    return PropertySerializer::serializeStoredProperties(object, base, excluded);
}

void StateSerializer::deserializeStoredProperties(QObject* object, const QCborMap& map, const QMetaObject* base,
                                                  const QStringList& excluded)
{
    if (!object)
        return;
    // Collecting the keys costs a pass over the map, so it is done only when debug messages are
    // on. A key that is not a string is listed as empty, because QCborValue::toString() does not
    // convert other types.
    if (Logger::s_logLevel <= Logger::Debug) {
        QStringList keys;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            keys.append(it.key().toString());
        LOG_DEBUG("StateSerializer",
                  QStringLiteral("Deserializing QObject with keys: %1").arg(keys.join(QStringLiteral(", "))));
    }
    PropertySerializer::deserializeStoredProperties(object, map, base, excluded);
}
