/*
 * Holds what the commands of a drag share and decides by annotation and drag session which of them
 * belong together.
 */
#include "document/commands/AnnotationDragCommand.h"

#include "document/commands/DocumentCommandStack.h"

AnnotationDragCommand::AnnotationDragCommand(const QString& text, Document* document, DocumentCommandStack* stack,
                                             const QString& annotationId, unsigned long long dragSessionId,
                                             QUndoCommand* parent)
    : QUndoCommand(text, parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationId(annotationId)
    , m_dragSessionId(dragSessionId)
{
}

bool AnnotationDragCommand::continues(const AnnotationDragCommand& other) const
{
    // Both must match: the same annotation dragged again under a new session id does not continue
    // this command.
    return other.m_annotationId == m_annotationId && other.m_dragSessionId == m_dragSessionId;
}

void AnnotationDragCommand::emitGeometry()
{
    if (m_stack)
        emit m_stack->annotationGeometryChanged(m_annotationId);
}
