#pragma once

#include "document/commands/CommandId.h"
#include "document/commands/RectDragCommand.h"

// A resize of the crop (the capture selection) with the paddings kept: the document recomputes
// the artboard from them, so the background follows the crop. Resizes of one drag merge.
class UpdateArtboardDimensionsCommand : public RectDragCommand
{
public:
    UpdateArtboardDimensionsCommand(Document* document, DocumentCommandStack* stack, const QRect& oldRect,
                                    const QRect& newRect, unsigned long long dragSessionId,
                                    QUndoCommand* parent = nullptr);

    int id() const override { return CommandId::ArtboardDimensions; }

private:
    void apply(const QRect& rect) override;
};
