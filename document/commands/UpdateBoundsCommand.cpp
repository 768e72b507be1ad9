#include "document/commands/UpdateBoundsCommand.h"

#include "core/Logger.h"
#include "document/Document.h"
#include "document/TextureLimits.h"
#include "document/commands/DocumentCommandStack.h"

#include <QObject>

#include <cmath>

UpdateBoundsCommand::UpdateBoundsCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                                         const QRectF& bounds, EditorTypes::ResizeSource source,
                                         unsigned long long dragSessionId, QUndoCommand* parent)
    : AnnotationDragCommand(QObject::tr("Resize Annotation"), document, stack, annotationId, dragSessionId, parent)
    , m_newBounds(bounds)
    , m_source(source)
{
    const double width = std::abs(bounds.width());
    const double height = std::abs(bounds.height());
    if (!TextureLimits::current().isSafeSize(width, height)) {
        LOG_WARN("UpdateBoundsCommand", QStringLiteral("Clamping oversized annotation bounds from %1x%2 to safe size")
                                            .arg(QString::number(width, 'g', 6), QString::number(height, 'g', 6)));
        m_newBounds = TextureLimits::current().clampToSafeSize(QRectF(bounds.x(), bounds.y(), width, height));
    }
}

UpdateBoundsCommand::~UpdateBoundsCommand() = default;

void UpdateBoundsCommand::redo()
{
    if (!m_document)
        return;
    if (!m_captured) {
        m_oldBounds = m_document->getAnnotationBounds(m_annotationId);
        const QVariant committed = m_document->getAnnotationProperty(m_annotationId, QStringLiteral("widthCommitted"));
        if (committed.typeId() == QMetaType::Bool) {
            m_oldWidthCommitted = committed.toBool();
            m_oldWidthCommittedKnown = true;
        }
        m_oldState = ScaledAnnotationState::capture(m_document, m_annotationId);
        m_captured = true;
        m_document->updateAnnotationBounds(m_annotationId, m_newBounds, m_source);
        m_newState = ScaledAnnotationState::capture(m_document, m_annotationId);
    } else {
        m_document->updateAnnotationBounds(m_annotationId, m_newBounds, m_source);
        m_newState.restore(m_document, m_annotationId);
    }
    emitGeometry();
}

void UpdateBoundsCommand::undo()
{
    if (!m_document || !m_captured)
        return;
    m_document->updateAnnotationBounds(m_annotationId, m_oldBounds, EditorTypes::ResizeSource::None);
    m_oldState.restore(m_document, m_annotationId);
    if (m_oldWidthCommittedKnown)
        m_document->setAnnotationProperty(m_annotationId, QStringLiteral("widthCommitted"), m_oldWidthCommitted);
    emitGeometry();
}

bool UpdateBoundsCommand::mergeWith(const QUndoCommand* other)
{
    const auto* update = dynamic_cast<const UpdateBoundsCommand*>(other);
    if (!update || !continues(*update))
        return false;
    m_newBounds = update->m_newBounds;
    // The other command has been applied already: the annotation holds the state after the drag.
    if (m_document)
        m_newState = ScaledAnnotationState::capture(m_document, m_annotationId);
    return true;
}
