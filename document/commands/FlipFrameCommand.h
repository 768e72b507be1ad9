#pragma once

#include "document/commands/CommandId.h"

#include <QPointer>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

// A mirroring of the captured image. The flip is its own inverse: undo and redo both invert
// the document's flag. Never merges.
class FlipFrameCommand : public QUndoCommand
{
public:
    FlipFrameCommand(Document* document, DocumentCommandStack* stack, bool horizontal, QUndoCommand* parent = nullptr);

    void undo() override { toggle(); }
    void redo() override { toggle(); }
    int id() const override { return CommandId::NeverMerge; }

private:
    void toggle();

    QPointer<Document> m_document;
    QPointer<DocumentCommandStack> m_stack;
    bool m_horizontal = true;
};
