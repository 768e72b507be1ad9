#pragma once

#include "document/commands/CommandId.h"

#include <QPointer>
#include <QRect>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

// A move of the crop inside a background that stays where it is: the paddings become the
// distances from the moved crop to the fixed background. Moves of one drag merge; the fixed
// background stays the first command's.
class RepositionCropCommand : public QUndoCommand
{
public:
    RepositionCropCommand(Document* document, DocumentCommandStack* stack, const QRect& oldCrop,
                          const QRect& newCrop, const QRect& fixedBackground,
                          unsigned long long dragSessionId, QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;
    int id() const override { return CommandId::RepositionCrop; }
    bool mergeWith(const QUndoCommand* other) override;

    void applyCropWithFixedBackground(const QRect& crop);

private:
    QPointer<Document> m_document;
    QPointer<DocumentCommandStack> m_stack;
    QRect m_oldCrop;
    QRect m_newCrop;
    QRect m_fixedBackground;
    unsigned long long m_dragSessionId = 0;
};
