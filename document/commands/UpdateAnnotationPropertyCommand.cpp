#include "document/commands/UpdateAnnotationPropertyCommand.h"

#include "document/Document.h"
#include "document/commands/CommandId.h"

#include <QObject>

#include <algorithm>

UpdateAnnotationPropertyCommand::UpdateAnnotationPropertyCommand(Document* document, DocumentCommandStack* /*stack*/,
                                                                 const QStringList& annotationIds,
                                                                 const QString& property, const QVariant& value,
                                                                 unsigned long long dragSessionId, QUndoCommand* parent)
    : QUndoCommand(parent)
    , m_document(document)
    , m_annotationIds(annotationIds)
    , m_property(property)
    , m_newValue(value)
    , m_dragSessionId(dragSessionId)
{
    if (several())
        setText(QObject::tr("Change %1 (%2 annotations)").arg(property).arg(annotationIds.size()));
    else
        setText(QObject::tr("Change Annotation %1").arg(property));
}

UpdateAnnotationPropertyCommand::~UpdateAnnotationPropertyCommand() = default;

void UpdateAnnotationPropertyCommand::redo()
{
    if (!m_document)
        return;
    if (!m_captured) {
        // One annotation takes the value even where it has none yet.
        for (const QString& id : std::as_const(m_annotationIds)) {
            const QVariant value = m_document->getAnnotationProperty(id, m_property);
            if (value.isValid() || !several())
                m_oldValues.insert(id, value);
        }
        m_captured = true;
    }
    for (const QString& id : std::as_const(m_annotationIds)) {
        if (m_oldValues.contains(id))
            m_document->setAnnotationProperty(id, m_property, m_newValue);
    }
}

void UpdateAnnotationPropertyCommand::undo()
{
    if (!m_document || !m_captured)
        return;
    for (auto it = m_oldValues.constBegin(); it != m_oldValues.constEnd(); ++it)
        m_document->setAnnotationProperty(it.key(), m_property, it.value());
}

int UpdateAnnotationPropertyCommand::id() const
{
    if (several())
        return CommandId::hashed(CommandId::BatchPropertyBase, CommandId::BatchPropertySpan, m_property);
    return CommandId::hashed(CommandId::AnnotationPropertyBase, CommandId::AnnotationPropertySpan, m_property);
}

bool UpdateAnnotationPropertyCommand::mergeWith(const QUndoCommand* other)
{
    // Ids of other command classes may coincide with ours: only our own class merges.
    const auto* update = dynamic_cast<const UpdateAnnotationPropertyCommand*>(other);
    if (!update || update->id() != id() || update->m_annotationIds != m_annotationIds
        || update->m_property != m_property || update->m_dragSessionId != m_dragSessionId)
        return false;
    m_newValue = update->m_newValue;
    return true;
}

bool UpdateAnnotationPropertyCommand::refersToAsset(const QString& assetId) const
{
    if (m_property != QLatin1String("assetId"))
        return false;
    return m_newValue.toString() == assetId
           || std::any_of(m_oldValues.cbegin(), m_oldValues.cend(),
                          [&assetId](const QVariant& value) { return value.toString() == assetId; });
}
