/*
 * Switches the capture between two frame indexes, with undo and redo both going through show().
 */
#include "document/commands/ChangeFrameCommand.h"

#include "document/commands/DocumentCommandStack.h"

#include <QObject>

ChangeFrameCommand::ChangeFrameCommand(DocumentCommandStack* stack, int oldFrameIndex, int newFrameIndex,
                                       unsigned long long dragSessionId, QUndoCommand* parent)
    : QUndoCommand(parent)
    , m_stack(stack)
    , m_oldFrameIndex(oldFrameIndex)
    , m_newFrameIndex(newFrameIndex)
    , m_dragSessionId(dragSessionId)
{
    setText(QObject::tr("Change Frame"));
}

void ChangeFrameCommand::redo()
{
    show(m_newFrameIndex);
}

void ChangeFrameCommand::undo()
{
    show(m_oldFrameIndex);
}

void ChangeFrameCommand::show(int frameIndex)
{
    if (!m_stack)
        return;
    // The frame is set before the report, because notifyCurrentFrameChanged() reads the index back
    // from the capture model.
    m_stack->setDocumentCurrentFrame(frameIndex);
    m_stack->notifyCurrentFrameChanged();
}

bool ChangeFrameCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const ChangeFrameCommand*>(other);
    if (!next || next->id() != id() || next->m_dragSessionId != m_dragSessionId)
        return false;
    // The old index stays as it was: a scrub from frame 2 over 5 to 9 undoes straight to 2.
    m_newFrameIndex = next->m_newFrameIndex;
    return true;
}
