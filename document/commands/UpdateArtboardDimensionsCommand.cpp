#include "document/commands/UpdateArtboardDimensionsCommand.h"

#include "capture/CaptureModel.h"
#include "document/Document.h"

#include <QObject>

UpdateArtboardDimensionsCommand::UpdateArtboardDimensionsCommand(Document* document, DocumentCommandStack* stack,
                                                                 const QRect& oldRect, const QRect& newRect,
                                                                 unsigned long long dragSessionId, QUndoCommand* parent)
    : RectDragCommand(QObject::tr("Resize Artboard"), document, stack, oldRect, newRect, dragSessionId, parent)
{
}

void UpdateArtboardDimensionsCommand::apply(const QRect& rect)
{
    if (!m_document || !m_document->captureModel())
        return;
    m_document->captureModel()->updateCurrentSelection(rect.x(), rect.y(), rect.width(), rect.height());
}
