/*
 * Runs the creation of one annotation as an undoable step, in which m_annotationId and m_state
 * decide the path that redo() takes.
 */
#include "document/commands/AddAnnotationCommand.h"

#include "document/Document.h"
#include "document/commands/DocumentCommandStack.h"

#include <QCborValue>
#include <QObject>

AddAnnotationCommand::AddAnnotationCommand(Document* document, DocumentCommandStack* stack, const QString& type,
                                           const QVariantMap& properties, QUndoCommand* parent)
    : BaseAnnotationCommand(QObject::tr("Add %1 Annotation").arg(type), document, stack, QString(), parent)
    , m_type(type)
    , m_initialProperties(properties)
{
}

AddAnnotationCommand::~AddAnnotationCommand()
{
    // The QPointer is null once the stack is gone, and then there is nobody to tell.
    if (!m_stack)
        return;
    const QString assetId = m_initialProperties.value(QStringLiteral("assetId")).toString();
    if (!assetId.isEmpty())
        m_stack->notifyAssetReleased(assetId);
}

void AddAnnotationCommand::redo()
{
    if (!m_document)
        return;
    // An empty id marks the first run. Once given, the id stays, so that later commands that name
    // it still fit.
    if (m_annotationId.isEmpty()) {
        m_annotationId = m_document->addAnnotation(m_type, m_initialProperties);
        return;
    }
    if (m_state.valid) {
        restoreState();
        return;
    }
    // Reached when undo() got no valid state: the annotation is rebuilt from its initial
    // properties under the old id, with empty composition data.
    QCborMap data;
    for (auto it = m_initialProperties.constBegin(); it != m_initialProperties.constEnd(); ++it)
        data.insert(it.key(), QCborValue::fromVariant(it.value()));
    m_document->restoreAnnotation(m_annotationId, m_type, data, QCborMap());
}

void AddAnnotationCommand::undo()
{
    if (m_annotationId.isEmpty() || !m_document)
        return;
    // The capture must come before the removal, while the annotation can still be read.
    captureState();
    m_document->removeAnnotation(m_annotationId);
}

bool AddAnnotationCommand::refersToAsset(const QString& assetId) const
{
    return m_initialProperties.value(QStringLiteral("assetId")).toString() == assetId
           || BaseAnnotationCommand::refersToAsset(assetId);
}
