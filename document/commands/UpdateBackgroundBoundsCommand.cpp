#include "document/commands/UpdateBackgroundBoundsCommand.h"

#include "document/Document.h"
#include "document/commands/DocumentCommandStack.h"

#include <QObject>

UpdateBackgroundBoundsCommand::UpdateBackgroundBoundsCommand(Document* document, DocumentCommandStack* stack, const QRect& oldRect,
    const QRect& newRect, unsigned long long dragSessionId, QUndoCommand* parent)
    : QUndoCommand(parent)
    , m_document(document)
    , m_stack(stack)
    , m_oldRect(oldRect)
    , m_newRect(newRect)
    , m_dragSessionId(dragSessionId)
{
    setText(QObject::tr("Resize Background"));
}

void UpdateBackgroundBoundsCommand::redo()
{
    apply(m_newRect);
}

void UpdateBackgroundBoundsCommand::undo()
{
    apply(m_oldRect);
}

bool UpdateBackgroundBoundsCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const UpdateBackgroundBoundsCommand*>(other);
    if (!next || next->id() != id() || next->m_dragSessionId != m_dragSessionId)
        return false;
    m_newRect = next->m_newRect;
    return true;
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
