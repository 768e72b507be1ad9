#pragma once

#include "document/ArtboardRect.h"
#include "document/BackgroundFill.h"
#include "document/commands/CommandId.h"

#include <QPointer>
#include <QRect>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

// The reset of the artboard: the crop becomes the whole captured area, every padding 75, no
// background fill, the artboard equal to the captured area. Both states are fixed at
// construction. Never merges.
class ResetArtboardCommand : public QUndoCommand
{
public:
    ResetArtboardCommand(Document* document, DocumentCommandStack* stack, QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;
    int id() const override { return CommandId::NeverMerge; }

    void applyState(const QRect& selection, int paddingTop, int paddingRight, int paddingBottom, int paddingLeft,
                    const BackgroundFill& fill, const ArtboardRect& artboard);

private:
    struct State
    {
        QRect selection;
        int paddingTop = 75;
        int paddingRight = 75;
        int paddingBottom = 75;
        int paddingLeft = 75;
        BackgroundFill fill;
        ArtboardRect artboard;
    };

    void apply(const State& state);

    QPointer<Document> m_document;
    QPointer<DocumentCommandStack> m_stack;
    State m_oldState;
    State m_newState;
};
