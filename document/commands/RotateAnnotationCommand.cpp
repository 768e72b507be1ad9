#include "document/commands/RotateAnnotationCommand.h"

#include "document/Document.h"
#include "document/commands/DocumentCommandStack.h"

#include <QObject>

RotateAnnotationCommand::RotateAnnotationCommand(Document* document, DocumentCommandStack* stack,
                                                 const QString& annotationId, double angleDegrees,
                                                 unsigned long long dragSessionId, QUndoCommand* parent)
    : AnnotationDragCommand(QObject::tr("Rotate Annotation"), document, stack, annotationId, dragSessionId, parent)
    , m_angle(angleDegrees)
{
    if (m_document)
        m_oldTransform = m_document->getAnnotationTransform(annotationId);
}

RotateAnnotationCommand::~RotateAnnotationCommand() = default;

void RotateAnnotationCommand::redo()
{
    if (!m_document)
        return;
    m_newTransform = m_document->rotateAnnotation(m_annotationId, m_angle);
    emitGeometry();
}

void RotateAnnotationCommand::undo()
{
    if (!m_document)
        return;
    m_document->setAnnotationTransform(m_annotationId, m_oldTransform);
    emitGeometry();
}

bool RotateAnnotationCommand::mergeWith(const QUndoCommand* other)
{
    const auto* rotate = dynamic_cast<const RotateAnnotationCommand*>(other);
    if (!rotate || !continues(*rotate))
        return false;
    m_angle = rotate->m_angle;
    if (m_document)
        m_newTransform = m_document->rotateAnnotation(m_annotationId, m_angle);
    return true;
}
