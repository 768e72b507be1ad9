#include "document/commands/UpdateAnnotationPropertyCommand.h"

#include "document/Document.h"
#include "document/commands/CommandId.h"

#include <QObject>

UpdateAnnotationPropertyCommand::UpdateAnnotationPropertyCommand(Document* document, DocumentCommandStack* /*stack*/,
                                                                 const QString& annotationId, const QString& property,
                                                                 const QVariant& value,
                                                                 unsigned long long dragSessionId, QUndoCommand* parent)
    : QUndoCommand(parent)
    , m_document(document)
    , m_annotationId(annotationId)
    , m_property(property)
    , m_newValue(value)
    , m_dragSessionId(dragSessionId)
{
    setText(QObject::tr("Change Annotation %1").arg(property));
}

UpdateAnnotationPropertyCommand::~UpdateAnnotationPropertyCommand() = default;

void UpdateAnnotationPropertyCommand::redo()
{
    if (!m_document)
        return;
    if (!m_captured) {
        m_oldValue = m_document->getAnnotationProperty(m_annotationId, m_property);
        m_captured = true;
    }
    m_document->setAnnotationProperty(m_annotationId, m_property, m_newValue);
}

void UpdateAnnotationPropertyCommand::undo()
{
    if (!m_document || !m_captured)
        return;
    m_document->setAnnotationProperty(m_annotationId, m_property, m_oldValue);
}

int UpdateAnnotationPropertyCommand::id() const
{
    return CommandId::hashed(CommandId::AnnotationPropertyBase, CommandId::AnnotationPropertySpan, m_property);
}

bool UpdateAnnotationPropertyCommand::mergeWith(const QUndoCommand* other)
{
    // Ids of other command classes may coincide with ours: only our own class merges.
    const auto* update = dynamic_cast<const UpdateAnnotationPropertyCommand*>(other);
    if (!update || update->id() != id() || update->m_annotationId != m_annotationId || update->m_property != m_property
        || update->m_dragSessionId != m_dragSessionId)
        return false;
    m_newValue = update->m_newValue;
    return true;
}

bool UpdateAnnotationPropertyCommand::refersToAsset(const QString& assetId) const
{
    if (m_property != QLatin1String("assetId"))
        return false;
    return m_newValue.toString() == assetId || (m_captured && m_oldValue.toString() == assetId);
}
