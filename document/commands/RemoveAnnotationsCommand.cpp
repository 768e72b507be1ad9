/*
 * Deletes a set of annotations and can rebuild them. Redo first calls captureState, which stores a
 * state for each id and the order of the whole document, and then removes the annotations one by
 * one. Undo recreates them from the stored states and applies the saved order last. The states
 * stay in the command after an undo, so the next redo does not capture them again.
 */
#include "document/commands/RemoveAnnotationsCommand.h"

#include "core/Logger.h"
#include "document/Document.h"
#include "document/commands/BaseAnnotationCommand.h"

#include <QObject>

RemoveAnnotationsCommand::RemoveAnnotationsCommand(Document* document, DocumentCommandStack* stack,
                                                   const QStringList& annotationIds, QUndoCommand* parent)
    : QUndoCommand(annotationIds.size() == 1 ? QObject::tr("Remove Annotation")
                                             : QObject::tr("Remove %1 Annotations").arg(annotationIds.size()),
                   parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationIds(annotationIds)
{
}

RemoveAnnotationsCommand::~RemoveAnnotationsCommand() = default;

// May be called ahead of redo, and more than once: what is already stored is not overwritten.
void RemoveAnnotationsCommand::captureState()
{
    if (!m_document) {
        LOG_WARN("RemoveAnnotationsCommand", QStringLiteral("Cannot capture state - no document"));
        return;
    }
    LOG_DEBUG("RemoveAnnotationsCommand",
              QStringLiteral("Capturing state for %1 annotations").arg(m_annotationIds.size()));
    for (const QString& id : std::as_const(m_annotationIds)) {
        // Only a valid state counts as captured. An id whose capture failed is tried again on the
        // next call, and an id listed twice is captured once.
        if (m_states.value(id).valid)
            continue;
        const StateSerializer::AnnotationState state = BaseAnnotationCommand::captureAnnotationState(m_document, id);
        if (state.valid) {
            m_states.insert(id, state);
            LOG_DEBUG("RemoveAnnotationsCommand",
                      QStringLiteral("Captured state for %1 (type=%2)").arg(id, state.type));
        } else {
            LOG_WARN("RemoveAnnotationsCommand", QStringLiteral("Failed to capture state for %1").arg(id));
        }
    }
    // Taken before anything is removed, so it still contains the ids about to go. With the order
    // a, b, c and b being deleted, a, b, c is saved.
    if (m_savedOrder.isEmpty())
        m_savedOrder = m_document->getAnnotationOrder();
    LOG_DEBUG("RemoveAnnotationsCommand",
              QStringLiteral("State capture complete. Captured %1 annotations").arg(m_states.size()));
}

void RemoveAnnotationsCommand::redo()
{
    if (!m_document) {
        LOG_WARN("RemoveAnnotationsCommand", QStringLiteral("Cannot redo - no document"));
        return;
    }
    LOG_DEBUG("RemoveAnnotationsCommand", QStringLiteral("Removing %1 annotations").arg(m_annotationIds.size()));
    // Must come before the loop, since a removed annotation can no longer be read.
    captureState();
    for (const QString& id : std::as_const(m_annotationIds)) {
        LOG_DEBUG("RemoveAnnotationsCommand", QStringLiteral("Removing annotation %1").arg(id));
        m_document->removeAnnotation(id);
    }
    LOG_DEBUG("RemoveAnnotationsCommand", QStringLiteral("Removal complete"));
}

void RemoveAnnotationsCommand::undo()
{
    if (!m_document) {
        LOG_WARN("RemoveAnnotationsCommand", QStringLiteral("Cannot undo - no document"));
        return;
    }
    LOG_DEBUG("RemoveAnnotationsCommand",
              QStringLiteral("Undoing removal of %1 annotations").arg(m_annotationIds.size()));
    for (const QString& id : std::as_const(m_annotationIds)) {
        // An id without a valid state is logged and passed over, so one failure does not stop the
        // others from coming back.
        const auto it = m_states.constFind(id);
        if (it != m_states.constEnd() && it->valid) {
            LOG_DEBUG("RemoveAnnotationsCommand",
                      QStringLiteral("Restoring annotation %1 of type %2").arg(id, it->type));
            BaseAnnotationCommand::restoreAnnotationState(m_document, m_stack, id, *it);
        } else {
            LOG_WARN("RemoveAnnotationsCommand",
                     QStringLiteral("Cannot restore annotation %1 - no state captured").arg(id));
        }
    }
    // Done after every restore, because the saved order names the restored ids as well. It puts
    // them back among the annotations that stayed, wherever the restoring placed them.
    if (!m_savedOrder.isEmpty())
        m_document->setAnnotationOrder(m_savedOrder);
}

// Answers from the captured states, so it is false for every asset until captureState has stored
// something. A state without an asset id is compared as an empty string.
bool RemoveAnnotationsCommand::refersToAsset(const QString& assetId) const
{
    for (const StateSerializer::AnnotationState& state : m_states) {
        if (state.valid && state.annotationCbor.value(QStringLiteral("assetId")).toString() == assetId)
            return true;
    }
    return false;
}
