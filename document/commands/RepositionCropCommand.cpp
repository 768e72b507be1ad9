#include "document/commands/RepositionCropCommand.h"

#include "capture/CaptureModel.h"
#include "document/Document.h"
#include "document/commands/DocumentCommandStack.h"

#include <QObject>

RepositionCropCommand::RepositionCropCommand(Document* document, DocumentCommandStack* stack,
                                             const QRect& oldCrop, const QRect& newCrop,
                                             const QRect& fixedBackground,
                                             unsigned long long dragSessionId, QUndoCommand* parent)
    : QUndoCommand(parent)
    , m_document(document)
    , m_stack(stack)
    , m_oldCrop(oldCrop)
    , m_newCrop(newCrop)
    , m_fixedBackground(fixedBackground)
    , m_dragSessionId(dragSessionId)
{
    setText(QObject::tr("Reposition Crop"));
}

void RepositionCropCommand::redo()
{
    applyCropWithFixedBackground(m_newCrop);
}

void RepositionCropCommand::undo()
{
    applyCropWithFixedBackground(m_oldCrop);
}

bool RepositionCropCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const RepositionCropCommand*>(other);
    if (!next || next->id() != id() || next->m_dragSessionId != m_dragSessionId)
        return false;
    m_newCrop = next->m_newCrop;
    return true;
}

void RepositionCropCommand::applyCropWithFixedBackground(const QRect& crop)
{
    if (!m_document || !m_document->captureModel())
        return;
    // Held so that the selection change does not recompute the artboard from the old paddings.
    m_document->setArtboardSyncGuard(true);
    m_document->captureModel()->updateCurrentSelection(crop.x(), crop.y(), crop.width(), crop.height());
    ArtboardRect artboard = m_document->artboardRect();
    artboard.x = m_fixedBackground.x();
    artboard.y = m_fixedBackground.y();
    artboard.width = m_fixedBackground.width();
    artboard.height = m_fixedBackground.height();
    m_document->setArtboardRect(artboard);
    m_document->updatePaddingFromArtboard(m_fixedBackground);
    m_document->setArtboardSyncGuard(false);
}
