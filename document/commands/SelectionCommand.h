#pragma once

#include "document/commands/CommandId.h"

#include <QPointer>
#include <QStringList>
#include <QUndoCommand>

class DocumentCommandStack;

// A change of the editor's selection as an undo step. It changes no document data: undo and
// redo ask the editor, through the stack's selectionChangeRequested, to select the old or the
// new ids. The stack never counts selection steps as content changes.
class SelectionCommand : public QUndoCommand
{
public:
    SelectionCommand(DocumentCommandStack* stack, const QStringList& oldSelection, const QStringList& newSelection,
                     QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;
    int id() const override { return CommandId::Selection; }
    // A later selection of the same ids adds nothing: it is dropped.
    bool mergeWith(const QUndoCommand* other) override;

private:
    QPointer<DocumentCommandStack> m_stack;
    QStringList m_oldSelection;
    QStringList m_newSelection;
};
