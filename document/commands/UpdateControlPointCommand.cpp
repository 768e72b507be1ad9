#include "document/commands/UpdateControlPointCommand.h"

#include "document/Document.h"
#include "document/commands/DocumentCommandStack.h"

#include <QHash>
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

UpdateControlPointCommand::ScaledState UpdateControlPointCommand::captureScaledState() const
{
    const QVariant fontSize = m_document->getAnnotationProperty(m_annotationId, QStringLiteral("fontSize"));
    if (fontSize.typeId() != QMetaType::Double)
        return {};
    return {fontSize, m_document->getAnnotationProperty(m_annotationId, QStringLiteral("startPoint")),
            m_document->getAnnotationProperty(m_annotationId, QStringLiteral("endPoint"))};
}

void UpdateControlPointCommand::restoreScaledState(const ScaledState& state)
{
    if (!state.fontSize.isValid())
        return;
    // The size first: it re-measures the box, which the recorded corners then replace.
    m_document->setAnnotationProperty(m_annotationId, QStringLiteral("fontSize"), state.fontSize);
    m_document->setAnnotationProperty(m_annotationId, QStringLiteral("startPoint"), state.startPoint);
    m_document->setAnnotationProperty(m_annotationId, QStringLiteral("endPoint"), state.endPoint);
}

void UpdateControlPointCommand::redo()
{
    if (!m_document)
        return;
    if (!m_captured) {
        m_oldPosition = m_document->getAnnotationControlPointPosition(m_annotationId, m_controlPointId);
        m_oldState = captureScaledState();
        m_captured = true;
        apply(m_newPosition);
        m_newState = captureScaledState();
        return;
    }
    apply(m_newPosition);
    restoreScaledState(m_newState);
}

void UpdateControlPointCommand::undo()
{
    if (!m_document || !m_captured)
        return;
    apply(m_oldPosition);
    restoreScaledState(m_oldState);
}

int UpdateControlPointCommand::id() const
{
    return 200 + int(qHash(QStringView(m_controlPointId), 0) % 100);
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
        m_newState = captureScaledState();
    return true;
}
