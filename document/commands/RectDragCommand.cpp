/*
 * Holds the shared part of rectangle drags: undo and redo pass a stored rectangle to the
 * subclass's apply(), and mergeWith extends the first command of a drag.
 */
#include "document/commands/RectDragCommand.h"

#include "document/Document.h"
#include "document/commands/DocumentCommandStack.h"

RectDragCommand::RectDragCommand(const QString& text, Document* document, DocumentCommandStack* stack,
                                 const QRect& oldRect, const QRect& newRect, unsigned long long dragSessionId,
                                 QUndoCommand* parent)
    : QUndoCommand(text, parent)
    , m_document(document)
    , m_stack(stack)
    , m_oldRect(oldRect)
    , m_newRect(newRect)
    , m_dragSessionId(dragSessionId)
{
}

void RectDragCommand::redo()
{
    apply(m_newRect);
}

void RectDragCommand::undo()
{
    apply(m_oldRect);
}

bool RectDragCommand::mergeWith(const QUndoCommand* other)
{
    // The id must match too, so different kinds of drag stay apart. Only the new rectangle is
    // taken over: A to B followed by B to C becomes A to C, and undo returns to A.
    const auto* next = dynamic_cast<const RectDragCommand*>(other);
    if (!next || next->id() != id() || next->m_dragSessionId != m_dragSessionId)
        return false;
    m_newRect = next->m_newRect;
    return true;
}
