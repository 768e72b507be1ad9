/*
 * Inverts one mirror flag of the document, horizontal or vertical as chosen at construction. No
 * old value is stored: a flag that was false becomes true on redo and false again on undo, so the
 * two must alternate, as an undo stack makes them.
 */
#include "document/commands/FlipFrameCommand.h"

#include "document/Document.h"
#include "document/commands/DocumentCommandStack.h"

#include <QObject>

FlipFrameCommand::FlipFrameCommand(Document* document, DocumentCommandStack* stack, bool horizontal,
                                   QUndoCommand* parent)
    : QUndoCommand(parent)
    , m_document(document)
    , m_stack(stack)
    , m_horizontal(horizontal)
{
    setText(horizontal ? QObject::tr("Flip Image Horizontal") : QObject::tr("Flip Image Vertical"));
}

void FlipFrameCommand::toggle()
{
    if (!m_document)
        return;
    if (m_horizontal)
        m_document->setFrameFlipX(!m_document->frameFlipX());
    else
        m_document->setFrameFlipY(!m_document->frameFlipY());
}
