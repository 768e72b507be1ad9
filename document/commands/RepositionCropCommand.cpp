/*
 * Moves the crop inside a background that stays where it is. The capture selection is set first,
 * then the artboard is written back to the fixed rectangle, and the paddings are updated from it
 * last, all while the artboard sync guard is held.
 */
#include "document/commands/RepositionCropCommand.h"

#include "capture/CaptureModel.h"
#include "document/Document.h"

#include <QObject>

RepositionCropCommand::RepositionCropCommand(Document* document, DocumentCommandStack* stack, const QRect& oldCrop,
                                             const QRect& newCrop, const QRect& fixedBackground,
                                             unsigned long long dragSessionId, QUndoCommand* parent)
    : RectDragCommand(QObject::tr("Reposition Crop"), document, stack, oldCrop, newCrop, dragSessionId, parent)
    , m_fixedBackground(fixedBackground)
{
}

void RepositionCropCommand::applyCropWithFixedBackground(const QRect& crop)
{
    // Returns before the guard is taken, so an early exit cannot leave it set.
    if (!m_document || !m_document->captureModel())
        return;
    // Held so that the selection change does not recompute the artboard from the old paddings.
    m_document->setArtboardSyncGuard(true);
    m_document->captureModel()->updateCurrentSelection(crop.x(), crop.y(), crop.width(), crop.height());
    // Only position and size are replaced; anything else the artboard holds keeps its current
    // value.
    ArtboardRect artboard = m_document->artboardRect();
    artboard.x = m_fixedBackground.x();
    artboard.y = m_fixedBackground.y();
    artboard.width = m_fixedBackground.width();
    artboard.height = m_fixedBackground.height();
    m_document->setArtboardRect(artboard);
    m_document->updatePaddingFromArtboard(m_fixedBackground);
    m_document->setArtboardSyncGuard(false);
}
