#pragma once

#include "document/commands/CommandId.h"

#include <QPointer>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

// A quarter turn of the captured image, clockwise or counter-clockwise. Both rotations are
// fixed at construction. Never merges.
class RotateFrameCommand : public QUndoCommand
{
public:
    RotateFrameCommand(Document* document, DocumentCommandStack* stack, bool clockwise, QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;
    int id() const override { return CommandId::NeverMerge; }

private:
    QPointer<Document> m_document;
    QPointer<DocumentCommandStack> m_stack;
    int m_oldRotation = 0;
    int m_newRotation = 0;
};
