#pragma once

#include <QPointer>
#include <QRect>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

// A rectangle of the document set from one value to another by a drag: redo applies the new
// rectangle, undo the old one, and the resizes of one drag (one drag session) merge into one
// command. What setting the rectangle means is the subclass's apply().
class RectDragCommand : public QUndoCommand
{
public:
    void undo() override;
    void redo() override;
    bool mergeWith(const QUndoCommand* other) override;

protected:
    RectDragCommand(const QString& text, Document* document, DocumentCommandStack* stack, const QRect& oldRect,
                    const QRect& newRect, unsigned long long dragSessionId, QUndoCommand* parent);

    virtual void apply(const QRect& rect) = 0;

    QPointer<Document> m_document;
    QPointer<DocumentCommandStack> m_stack;

private:
    QRect m_oldRect;
    QRect m_newRect;
    unsigned long long m_dragSessionId = 0;
};
