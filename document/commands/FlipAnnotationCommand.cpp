/*
 * Mirrors one annotation and can put it back exactly. The first redo saves the flip flags and the
 * transform before it toggles the flag of the chosen axis; undo writes the saved values back
 * instead of toggling again. Both end by emitting annotationGeometryChanged through the stack, if
 * there is one.
 */
#include "document/commands/FlipAnnotationCommand.h"

#include "document/Document.h"
#include "document/commands/DocumentCommandStack.h"

#include <QObject>

FlipAnnotationCommand::FlipAnnotationCommand(Document* document, DocumentCommandStack* stack,
                                             const QString& annotationId, bool horizontal, QUndoCommand* parent)
    : QUndoCommand(horizontal ? QObject::tr("Flip Horizontal") : QObject::tr("Flip Vertical"), parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationId(annotationId)
    , m_horizontal(horizontal)
{
}

FlipAnnotationCommand::~FlipAnnotationCommand() = default;

void FlipAnnotationCommand::emitGeometry()
{
    if (m_stack)
        emit m_stack->annotationGeometryChanged(m_annotationId);
}

void FlipAnnotationCommand::redo()
{
    if (!m_document)
        return;
    // Captured once, ahead of the toggle: read afterwards, undo would restore the flipped state.
    // Undo does nothing until this has run.
    if (!m_captured) {
        m_document->getAnnotationFlip(m_annotationId, m_oldFlipX, m_oldFlipY);
        m_oldTransform = m_document->getAnnotationTransform(m_annotationId);
        m_captured = true;
    }
    m_document->toggleAnnotationFlip(m_annotationId, m_horizontal);
    emitGeometry();
}

void FlipAnnotationCommand::undo()
{
    if (!m_document || !m_captured)
        return;
    m_document->setAnnotationFlip(m_annotationId, m_oldFlipX, m_oldFlipY);
    m_document->setAnnotationTransform(m_annotationId, m_oldTransform);
    emitGeometry();
}
