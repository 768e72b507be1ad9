#pragma once

#include "document/commands/CommandId.h"
#include "document/commands/RectDragCommand.h"

// A resize of the background around a crop that stays: the artboard rectangle takes the new
// bounds and the paddings are recomputed from it. Resizes of one drag merge.
class UpdateBackgroundBoundsCommand : public RectDragCommand
{
public:
    UpdateBackgroundBoundsCommand(Document* document, DocumentCommandStack* stack, const QRect& oldRect,
                                  const QRect& newRect, unsigned long long dragSessionId,
                                  QUndoCommand* parent = nullptr);

    int id() const override { return CommandId::BackgroundBounds; }

private:
    void apply(const QRect& rect) override;
};
