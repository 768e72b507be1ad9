#include "document/commands/UpdateBackgroundBoundsCommand.h"

#include "document/Document.h"

#include <QObject>

UpdateBackgroundBoundsCommand::UpdateBackgroundBoundsCommand(Document* document, DocumentCommandStack* stack,
                                                             const QRect& oldRect, const QRect& newRect,
                                                             unsigned long long dragSessionId, QUndoCommand* parent)
    : RectDragCommand(QObject::tr("Resize Background"), document, stack, oldRect, newRect, dragSessionId, parent)
{
}

void UpdateBackgroundBoundsCommand::apply(const QRect& rect)
{
    if (!m_document)
        return;
    ArtboardRect artboard = m_document->artboardRect();
    artboard.x = rect.x();
    artboard.y = rect.y();
    artboard.width = rect.width();
    artboard.height = rect.height();
    m_document->setArtboardRect(artboard);
    m_document->updatePaddingFromArtboard(rect);
}
