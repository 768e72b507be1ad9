/*
 * Shifts several annotations by one delta and undoes it by putting back the transforms read in the
 * constructor. Steps of one drag add up in mergeWith(), so that they form one undo step.
 */
#include "document/commands/BatchMoveAnnotationCommand.h"

#include "document/Document.h"
#include "document/commands/DocumentCommandStack.h"

#include <QObject>

BatchMoveAnnotationCommand::BatchMoveAnnotationCommand(Document* document, DocumentCommandStack* stack,
                                                       const QStringList& annotationIds, const QPointF& delta,
                                                       unsigned long long dragSessionId, QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Move Annotations"), parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationIds(annotationIds)
    , m_delta(delta)
    , m_dragSessionId(dragSessionId)
{
    if (m_document) {
        // Read before the first redo, while the annotations still stand at their starting places.
        for (const QString& id : annotationIds)
            m_oldTransforms.insert(id, m_document->getAnnotationTransform(id));
    }
}

BatchMoveAnnotationCommand::~BatchMoveAnnotationCommand() = default;

void BatchMoveAnnotationCommand::emitGeometry(const QString& annotationId)
{
    if (m_stack)
        emit m_stack->annotationGeometryChanged(annotationId);
}

void BatchMoveAnnotationCommand::redo()
{
    if (!m_document)
        return;
    for (const QString& id : std::as_const(m_annotationIds)) {
        m_newTransforms.insert(id, m_document->moveAnnotation(id, m_delta));
        emitGeometry(id);
    }
}

void BatchMoveAnnotationCommand::undo()
{
    if (!m_document)
        return;
    for (const QString& id : std::as_const(m_annotationIds)) {
        // Puts back the stored transform instead of moving by the negative delta, so that rounding
        // cannot build up.
        m_document->setAnnotationTransform(id, m_oldTransforms.value(id));
        emitGeometry(id);
    }
}

bool BatchMoveAnnotationCommand::mergeWith(const QUndoCommand* other)
{
    const auto* move = dynamic_cast<const BatchMoveAnnotationCommand*>(other);
    if (!move || move->m_annotationIds != m_annotationIds || move->m_dragSessionId != m_dragSessionId)
        return false;
    // QUndoStack has already run the other command's redo at this point. The deltas are summed and
    // applied afresh from the old transforms: steps of (5, 0) and (3, 0) become one move by (8,
    // 0).
    m_delta += move->m_delta;
    if (m_document) {
        for (const QString& id : std::as_const(m_annotationIds)) {
            m_document->setAnnotationTransform(id, m_oldTransforms.value(id));
            m_newTransforms.insert(id, m_document->moveAnnotation(id, m_delta));
        }
    }
    return true;
}
