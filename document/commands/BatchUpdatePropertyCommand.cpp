/*
 * Sets one property to one value on several annotations and gives each its own old value back on
 * undo. The first redo() fills m_oldValues, and from then on the keys of that map decide which
 * annotations redo() and undo() touch. A merge takes over the newer value and keeps the first old
 * values.
 */
#include "document/commands/BatchUpdatePropertyCommand.h"

#include "core/Logger.h"
#include "document/Document.h"
#include "document/commands/CommandId.h"

#include <QObject>

#include <algorithm>

BatchUpdatePropertyCommand::BatchUpdatePropertyCommand(Document* document, DocumentCommandStack* /*stack*/,
                                                       const QStringList& annotationIds, const QString& property,
                                                       const QVariant& value, unsigned long long dragSessionId,
                                                       QUndoCommand* parent)
    : QUndoCommand(parent)
    , m_document(document)
    , m_annotationIds(annotationIds)
    , m_property(property)
    , m_newValue(value)
    , m_dragSessionId(dragSessionId)
{
    if (annotationIds.size() == 1)
        setText(QObject::tr("Change %1").arg(property));
    else
        setText(QObject::tr("Change %1 (%2 annotations)").arg(property).arg(annotationIds.size()));
    LOG_DEBUG("BatchUpdatePropertyCommand",
              QStringLiteral("Created for %1 annotations, property: %2").arg(annotationIds.size()).arg(property));
}

BatchUpdatePropertyCommand::~BatchUpdatePropertyCommand() = default;

void BatchUpdatePropertyCommand::redo()
{
    if (!m_document)
        return;
    // Done once, before the property is first set. If no annotation has the property, the map
    // stays empty but still counts as captured.
    if (!m_captured) {
        for (const QString& id : std::as_const(m_annotationIds)) {
            const QVariant value = m_document->getAnnotationProperty(id, m_property);
            // An annotation without a valid value gets no entry, and the loop below then passes it
            // over.
            if (value.isValid())
                m_oldValues.insert(id, value);
        }
        m_captured = true;
        LOG_DEBUG("BatchUpdatePropertyCommand",
                  QStringLiteral("Stored old values for %1 annotations").arg(m_oldValues.size()));
    }
    for (const QString& id : std::as_const(m_annotationIds)) {
        if (m_oldValues.contains(id))
            m_document->setAnnotationProperty(id, m_property, m_newValue);
    }
    LOG_DEBUG("BatchUpdatePropertyCommand", QStringLiteral("Redo: Set %1 to %2 for %3 annotations")
                                                .arg(m_property, m_newValue.toString())
                                                .arg(m_oldValues.size()));
}

void BatchUpdatePropertyCommand::undo()
{
    // Before the first redo there are no old values to put back.
    if (!m_document || !m_captured)
        return;
    for (auto it = m_oldValues.constBegin(); it != m_oldValues.constEnd(); ++it)
        m_document->setAnnotationProperty(it.key(), m_property, it.value());
    LOG_DEBUG("BatchUpdatePropertyCommand",
              QStringLiteral("Undo: Restored %1 for %2 annotations").arg(m_property).arg(m_oldValues.size()));
}

int BatchUpdatePropertyCommand::id() const
{
    // The name is hashed to one of the 97 ids from 2003 to 2099. Changes of one property thus
    // share an id, which QUndoStack requires before it offers them for merging.
    return CommandId::hashed(CommandId::BatchPropertyBase, CommandId::BatchPropertySpan, m_property);
}

bool BatchUpdatePropertyCommand::mergeWith(const QUndoCommand* other)
{
    // Ids of other command classes may coincide with ours: only our own class merges.
    const auto* update = dynamic_cast<const BatchUpdatePropertyCommand*>(other);
    // Two different names can hash to the same id, so the name itself is compared as well.
    if (!update || update->id() != id() || update->m_annotationIds != m_annotationIds
        || update->m_property != m_property || update->m_dragSessionId != m_dragSessionId)
        return false;
    // The old values stay those of the first step: a value dragged from 1.0 to 0.8 and on to 0.5
    // leaves one step that undoes to 1.0.
    m_newValue = update->m_newValue;
    LOG_DEBUG("BatchUpdatePropertyCommand",
              QStringLiteral("Merged batch update for %1, new value: %2").arg(m_property, m_newValue.toString()));
    return true;
}

bool BatchUpdatePropertyCommand::refersToAsset(const QString& assetId) const
{
    if (m_property != QLatin1String("assetId"))
        return false;
    // The new value matters for redo and the old ones for undo, since either step can set the
    // image again.
    return m_newValue.toString() == assetId
           || std::any_of(m_oldValues.cbegin(), m_oldValues.cend(),
                          [&assetId](const QVariant& value) { return value.toString() == assetId; });
}
