/*
 * Creates annotations from serialized clipboard data and keeps them undoable. Redo has two paths,
 * chosen by whether m_createdIds is empty: build fresh annotations through the factory, or restore
 * the ones an earlier undo captured and removed. m_createdIds and m_states run in parallel by
 * index, so their order must stay the same. The asset ids are collected at construction and handed
 * to the stack when the command is destroyed.
 */
#include "document/commands/PasteAnnotationsCommand.h"

#include "core/Logger.h"
#include "document/AnnotationComposition.h"
#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/annotations/Annotation.h"
#include "document/annotations/AnnotationFactory.h"
#include "document/commands/BaseAnnotationCommand.h"
#include "document/commands/DocumentCommandStack.h"

#include <QObject>
#include <QUuid>

PasteAnnotationsCommand::PasteAnnotationsCommand(Document* document, DocumentCommandStack* stack,
                                                 const QList<AnnotationData>& data, QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Paste %n Annotation(s)", "", int(data.size())), parent)
    , m_document(document)
    , m_stack(stack)
    , m_data(data)
{
    // Items without an asset add nothing. Two items that show the same asset add its id twice, so
    // the destructor notifies the stack twice.
    for (const AnnotationData& item : m_data) {
        const QString assetId = item.annotationData.value(QStringLiteral("assetId")).toString();
        if (!assetId.isEmpty())
            m_assetIds.append(assetId);
    }
}

PasteAnnotationsCommand::~PasteAnnotationsCommand()
{
    // The stack pointer is guarded and reads null once the stack is gone; there is then nobody to
    // notify.
    if (!m_stack)
        return;
    for (const QString& assetId : std::as_const(m_assetIds))
        m_stack->notifyAssetReleased(assetId);
}

void PasteAnnotationsCommand::redo()
{
    if (!m_document)
        return;
    if (!m_document->compositionModel()) {
        LOG_ERROR("PasteAnnotationsCommand", QStringLiteral("No composition model available"));
        return;
    }
    // Ids are created on the first run only. Later commands in the history name annotations by id,
    // so a redo with new ids would leave them without a target. If every item failed, the list is
    // still empty and the next redo tries the data again.
    if (m_createdIds.isEmpty()) {
        CompositionModel* model = m_document->compositionModel();
        for (const AnnotationData& item : std::as_const(m_data)) {
            // A bad item is skipped and the rest still go in, so m_createdIds can be shorter than
            // m_data: three items with one failure give two ids. Never pair the two lists by
            // index.
            if (item.type.isEmpty()) {
                LOG_WARN("PasteAnnotationsCommand", QStringLiteral("Annotation data missing type, skipping"));
                continue;
            }
            const QString newId = QUuid::createUuid().toString(QUuid::WithoutBraces);
            Annotation* annotation = AnnotationFactory::instance()->createAnnotation(item.type);
            if (!annotation) {
                LOG_ERROR("PasteAnnotationsCommand",
                          QStringLiteral("Failed to create annotation of type: %1").arg(item.type));
                continue;
            }
            annotation->fromCbor(item.annotationData);
            AnnotationComposition composition;
            composition.fromCbor(item.compositionData);
            // Each pasted annotation lands above everything present.
            composition.layer = model->count();
            if (!model->addAnnotationWithId(newId, annotation, composition)) {
                LOG_ERROR("PasteAnnotationsCommand", QStringLiteral("Failed to add annotation %1").arg(newId));
                // A refused annotation has not gone into the model, so it is freed here and its id
                // is not recorded.
                delete annotation;
                continue;
            }
            m_createdIds.append(newId);
            LOG_DEBUG("PasteAnnotationsCommand",
                      QStringLiteral("Pasted annotation %1 of type %2").arg(newId, item.type));
        }
    } else {
        // Before the first undo there are no states, and the smaller size keeps the loop within
        // both lists.
        const qsizetype count = qMin(m_createdIds.size(), m_states.size());
        for (qsizetype i = 0; i < count; ++i) {
            if (m_states.at(i).valid)
                BaseAnnotationCommand::restoreAnnotationState(m_document, m_stack, m_createdIds.at(i), m_states.at(i));
        }
    }
    LOG_DEBUG("PasteAnnotationsCommand", QStringLiteral("Pasted %1 annotation(s)").arg(m_createdIds.size()));
}

void PasteAnnotationsCommand::undo()
{
    if (!m_document || m_createdIds.isEmpty())
        return;
    // Captured before the removal below, while the annotations still exist. One entry is appended
    // for each id, valid or not, which keeps the indexes aligned; redo skips the invalid ones.
    // Later undos reuse these states.
    if (!m_statesCaptured) {
        m_states.clear();
        for (const QString& id : std::as_const(m_createdIds))
            m_states.append(BaseAnnotationCommand::captureAnnotationState(m_document, id));
        m_statesCaptured = true;
    }
    if (CompositionModel* model = m_document->compositionModel()) {
        for (const QString& id : std::as_const(m_createdIds))
            model->removeAnnotation(id);
    }
    LOG_DEBUG("PasteAnnotationsCommand", QStringLiteral("Undid paste of %1 annotation(s)").arg(m_createdIds.size()));
}
