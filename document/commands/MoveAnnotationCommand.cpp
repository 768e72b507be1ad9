#include "document/commands/MoveAnnotationCommand.h"

#include "document/Document.h"
#include "document/commands/DocumentCommandStack.h"

#include <QObject>

MoveAnnotationCommand::MoveAnnotationCommand(Document* document, DocumentCommandStack* stack,
                                             const QString& annotationId, const QPointF& delta,
                                             unsigned long long dragSessionId, QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Move Annotation"), parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationId(annotationId)
    , m_delta(delta)
    , m_dragSessionId(dragSessionId)
{
}

MoveAnnotationCommand::~MoveAnnotationCommand() = default;

void MoveAnnotationCommand::emitGeometry()
{
    if (m_stack)
        emit m_stack->annotationGeometryChanged(m_annotationId);
}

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
    if (!move || move->m_annotationId != m_annotationId || move->m_dragSessionId != m_dragSessionId)
        return false;
    m_delta += move->m_delta;
    if (m_document && m_captured) {
        m_document->setAnnotationTransform(m_annotationId, m_oldTransform);
        m_newTransform = m_document->moveAnnotation(m_annotationId, m_delta);
    }
    return true;
}
