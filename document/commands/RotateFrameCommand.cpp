#include "document/commands/RotateFrameCommand.h"

#include "document/Document.h"
#include "document/commands/DocumentCommandStack.h"

#include <QObject>

RotateFrameCommand::RotateFrameCommand(Document* document, DocumentCommandStack* stack, bool clockwise,
                                       QUndoCommand* parent)
    : QUndoCommand(parent)
    , m_document(document)
    , m_stack(stack)
    , m_oldRotation(document ? document->frameRotation() : 0)
    , m_newRotation((m_oldRotation + (clockwise ? 90 : 270)) % 360)
{
    setText(clockwise ? QObject::tr("Rotate Clockwise") : QObject::tr("Rotate Counter-Clockwise"));
}

void RotateFrameCommand::redo()
{
    if (m_document)
        m_document->setFrameRotation(m_newRotation);
}

void RotateFrameCommand::undo()
{
    if (m_document)
        m_document->setFrameRotation(m_oldRotation);
}
