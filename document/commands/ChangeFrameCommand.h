#pragma once

#include "document/commands/CommandId.h"

#include <QPointer>
#include <QUndoCommand>

class DocumentCommandStack;

// A change of the shown frame of a multi-frame capture. It acts through the stack, which sets
// the capture model's frame and reports it. Frame changes of one drag session (a timeline
// scrub) merge into one step.
class ChangeFrameCommand : public QUndoCommand
{
public:
    ChangeFrameCommand(DocumentCommandStack* stack, int oldFrameIndex, int newFrameIndex,
                       unsigned long long dragSessionId, QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;
    int id() const override { return CommandId::ChangeFrame; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    void show(int frameIndex);

    QPointer<DocumentCommandStack> m_stack;
    int m_oldFrameIndex = 0;
    int m_newFrameIndex = 0;
    unsigned long long m_dragSessionId = 0;
};
