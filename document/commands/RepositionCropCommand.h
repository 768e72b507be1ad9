#pragma once

#include "document/commands/CommandId.h"
#include "document/commands/RectDragCommand.h"

// A move of the crop inside a background that stays where it is: the paddings become the
// distances from the moved crop to the fixed background. Moves of one drag merge; the fixed
// background stays the first command's.
class RepositionCropCommand : public RectDragCommand
{
public:
    RepositionCropCommand(Document* document, DocumentCommandStack* stack, const QRect& oldCrop, const QRect& newCrop,
                          const QRect& fixedBackground, unsigned long long dragSessionId,
                          QUndoCommand* parent = nullptr);

    int id() const override { return CommandId::RepositionCrop; }

private:
    void apply(const QRect& crop) override { applyCropWithFixedBackground(crop); }
    void applyCropWithFixedBackground(const QRect& crop);

    QRect m_fixedBackground;
};
