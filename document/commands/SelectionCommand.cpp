#include "document/commands/SelectionCommand.h"

#include "document/commands/DocumentCommandStack.h"

#include <QObject>

SelectionCommand::SelectionCommand(DocumentCommandStack* stack, const QStringList& oldSelection,
                                   const QStringList& newSelection, QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Change Selection"), parent)
    , m_stack(stack)
    , m_oldSelection(oldSelection)
    , m_newSelection(newSelection)
{
}

void SelectionCommand::undo()
{
    if (m_stack)
        emit m_stack->selectionChangeRequested(m_oldSelection);
}

void SelectionCommand::redo()
{
    if (m_stack)
        emit m_stack->selectionChangeRequested(m_newSelection);
}

bool SelectionCommand::mergeWith(const QUndoCommand* other)
{
    const auto* selection = dynamic_cast<const SelectionCommand*>(other);
    return selection && selection->m_newSelection == m_newSelection;
}
