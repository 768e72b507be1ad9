/*
 * Sets an annotation's layer number in the composition model and puts the old number back on undo,
 * telling the stack after each step that the geometry changed.
 */
#include "document/commands/ChangeLayerCommand.h"

#include "document/AnnotationComposition.h"
#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/commands/DocumentCommandStack.h"

#include <QObject>

ChangeLayerCommand::ChangeLayerCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                                       int layer, QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Change Layer Order"), parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationId(annotationId)
    , m_newLayer(layer)
{
}

ChangeLayerCommand::~ChangeLayerCommand() = default;

void ChangeLayerCommand::emitGeometry()
{
    if (m_stack)
        emit m_stack->annotationGeometryChanged(m_annotationId);
}

void ChangeLayerCommand::redo()
{
    if (!m_document || !m_document->compositionModel())
        return;
    CompositionModel* model = m_document->compositionModel();
    if (!m_captured) {
        // Read before the new layer is set, or undo would return to the new one. If the annotation
        // has no composition, m_oldLayer keeps its default of 0.
        if (AnnotationComposition* composition = model->getComposition(m_annotationId))
            m_oldLayer = composition->layer;
        m_captured = true;
    }
    model->setAnnotationLayer(m_annotationId, m_newLayer);
    emitGeometry();
}

void ChangeLayerCommand::undo()
{
    // Without a first redo there is no old layer to return to.
    if (!m_document || !m_document->compositionModel() || !m_captured)
        return;
    m_document->compositionModel()->setAnnotationLayer(m_annotationId, m_oldLayer);
    emitGeometry();
}
