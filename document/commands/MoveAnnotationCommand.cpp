/*
 * Moves one annotation by an offset and keeps the transforms before and after. The first redo
 * measures both; later redos and undo only set a stored transform, so repeated stepping adds no
 * drift. Steps of one drag fold into the first command through mergeWith.
 */
#include "document/commands/MoveAnnotationCommand.h"

#include "document/Document.h"
#include "document/commands/DocumentCommandStack.h"

#include <QObject>

MoveAnnotationCommand::MoveAnnotationCommand(Document* document, DocumentCommandStack* stack,
                                             const QString& annotationId, const QPointF& delta,
                                             unsigned long long dragSessionId, QUndoCommand* parent)
    : AnnotationDragCommand(QObject::tr("Move Annotation"), document, stack, annotationId, dragSessionId, parent)
    , m_delta(delta)
{
}

MoveAnnotationCommand::~MoveAnnotationCommand() = default;

void MoveAnnotationCommand::redo()
{
    if (!m_document)
        return;
    if (m_captured) {
        m_document->setAnnotationTransform(m_annotationId, m_newTransform);
    } else {
        m_oldTransform = m_document->getAnnotationTransform(m_annotationId);
        m_newTransform = m_document->moveAnnotation(m_annotationId, m_delta);
        m_captured = true;
    }
    emitGeometry();
}

void MoveAnnotationCommand::undo()
{
    if (!m_document || !m_captured)
        return;
    m_document->setAnnotationTransform(m_annotationId, m_oldTransform);
    emitGeometry();
}

bool MoveAnnotationCommand::mergeWith(const QUndoCommand* other)
{
    const auto* move = dynamic_cast<const MoveAnnotationCommand*>(other);
    if (!move || !continues(*move))
        return false;
    m_delta += move->m_delta;
    // The stack has already run the later command, so the move restarts from the old transform to
    // avoid counting it twice. Offsets (3,0) and (2,1) give one move by (5,1), and m_newTransform
    // matches it for the next redo.
    if (m_document && m_captured) {
        m_document->setAnnotationTransform(m_annotationId, m_oldTransform);
        m_newTransform = m_document->moveAnnotation(m_annotationId, m_delta);
    }
    return true;
}
