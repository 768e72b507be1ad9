#include "document/commands/UpdateControlPointCommand.h"

#include "document/Document.h"
#include "document/commands/CommandId.h"
#include "document/commands/DocumentCommandStack.h"

#include <QObject>

UpdateControlPointCommand::UpdateControlPointCommand(Document* document, DocumentCommandStack* stack,
                                                     const QString& annotationId, const QString& controlPointId,
                                                     const QPointF& position, QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Move Control Point"), parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationId(annotationId)
    , m_controlPointId(controlPointId)
    , m_newPosition(position)
{
}

UpdateControlPointCommand::~UpdateControlPointCommand() = default;

void UpdateControlPointCommand::apply(const QPointF& position)
{
    m_document->updateAnnotationControlPoint(m_annotationId, m_controlPointId, position);
    if (m_stack)
        emit m_stack->annotationControlPointChanged(m_annotationId, m_controlPointId, position);
}

void UpdateControlPointCommand::redo()
{
    if (!m_document)
        return;
    if (!m_captured) {
        m_oldPosition = m_document->getAnnotationControlPointPosition(m_annotationId, m_controlPointId);
        m_oldState = ScaledAnnotationState::capture(m_document, m_annotationId);
        m_captured = true;
        apply(m_newPosition);
        m_newState = ScaledAnnotationState::capture(m_document, m_annotationId);
        return;
    }
    apply(m_newPosition);
    m_newState.restore(m_document, m_annotationId);
}

void UpdateControlPointCommand::undo()
{
    if (!m_document || !m_captured)
        return;
    apply(m_oldPosition);
    m_oldState.restore(m_document, m_annotationId);
}

int UpdateControlPointCommand::id() const
{
    return CommandId::hashed(CommandId::ControlPointBase, CommandId::ControlPointSpan, m_controlPointId);
}

bool UpdateControlPointCommand::mergeWith(const QUndoCommand* other)
{
    const auto* update = dynamic_cast<const UpdateControlPointCommand*>(other);
    if (!update || update->id() != id() || update->m_annotationId != m_annotationId
        || update->m_controlPointId != m_controlPointId)
        return false;
    m_newPosition = update->m_newPosition;
    // The other command has been applied already: the annotation holds the state after the drag.
    if (m_document)
        m_newState = ScaledAnnotationState::capture(m_document, m_annotationId);
    return true;
}
