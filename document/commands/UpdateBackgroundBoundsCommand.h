#pragma once

#include "document/commands/CommandId.h"

#include <QPointer>
#include <QRect>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

// A resize of the background around a crop that stays: the artboard rectangle takes the new
// bounds and the paddings are recomputed from it. Resizes of one drag merge.
class UpdateBackgroundBoundsCommand : public QUndoCommand
{
public:
    UpdateBackgroundBoundsCommand(Document* document, DocumentCommandStack* stack, const QRect& oldRect, const QRect& newRect,
        unsigned long long dragSessionId, QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;
    int id() const override { return CommandId::BackgroundBounds; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    void apply(const QRect& rect);

    QPointer<Document> m_document;
    QPointer<DocumentCommandStack> m_stack;
    QRect m_oldRect;
    QRect m_newRect;
    unsigned long long m_dragSessionId = 0;
};
