/*
 * Reads one annotation's state through StateSerializer and puts it back, with m_state.valid
 * telling whether there is a state to use.
 */
#include "document/commands/BaseAnnotationCommand.h"

#include "document/commands/DocumentCommandStack.h"

BaseAnnotationCommand::BaseAnnotationCommand(const QString& text, Document* document, DocumentCommandStack* stack,
                                             const QString& annotationId, QUndoCommand* parent)
    : QUndoCommand(text, parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationId(annotationId)
{
}

BaseAnnotationCommand::~BaseAnnotationCommand() = default;

StateSerializer::AnnotationState BaseAnnotationCommand::captureAnnotationState(Document* document,
                                                                               const QString& annotationId)
{
    return StateSerializer::captureAnnotation(document, annotationId);
}

void BaseAnnotationCommand::restoreAnnotationState(Document* document, DocumentCommandStack* stack,
                                                   const QString& annotationId,
                                                   const StateSerializer::AnnotationState& state)
{
    Q_UNUSED(stack);
    StateSerializer::restoreAnnotation(document, annotationId, state);
}

void BaseAnnotationCommand::captureState() const
{
    // While the state is not valid, a later call tries again.
    if (m_state.valid || m_annotationId.isEmpty() || !m_document)
        return;
    m_state = captureAnnotationState(m_document, m_annotationId);
}

void BaseAnnotationCommand::restoreState() const
{
    // Without a valid state this does nothing and reports nothing, so a command that needs a
    // fallback must test m_state.valid itself, as AddAnnotationCommand::redo() does.
    if (!m_state.valid || m_annotationId.isEmpty() || !m_document)
        return;
    StateSerializer::restoreAnnotation(m_document, m_annotationId, m_state);
}

bool BaseAnnotationCommand::refersToAsset(const QString& assetId) const
{
    // Before a capture there is nothing to search and the answer is false. A derived command that
    // holds an asset id elsewhere must add its own test.
    return m_state.valid && m_state.annotationCbor.value(QStringLiteral("assetId")).toString() == assetId;
}
