#include "document/commands/UpdateArtboardDimensionsCommand.h"

#include "capture/CaptureModel.h"
#include "document/Document.h"
#include "document/commands/DocumentCommandStack.h"

#include <QObject>

UpdateArtboardDimensionsCommand::UpdateArtboardDimensionsCommand(Document* document, DocumentCommandStack* stack, const QRect& oldRect,
    const QRect& newRect, unsigned long long dragSessionId, QUndoCommand* parent)
    : QUndoCommand(parent)
    , m_document(document)
    , m_stack(stack)
    , m_oldRect(oldRect)
    , m_newRect(newRect)
    , m_dragSessionId(dragSessionId)
{
    setText(QObject::tr("Resize Artboard"));
}

void UpdateArtboardDimensionsCommand::redo()
{
    apply(m_newRect);
}

void UpdateArtboardDimensionsCommand::undo()
{
    apply(m_oldRect);
}

bool UpdateArtboardDimensionsCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const UpdateArtboardDimensionsCommand*>(other);
    if (!next || next->id() != id() || next->m_dragSessionId != m_dragSessionId)
        return false;
    m_newRect = next->m_newRect;
    return true;
}

void UpdateArtboardDimensionsCommand::apply(const QRect& rect)
{
    if (!m_document || !m_document->captureModel())
        return;
    m_document->captureModel()->updateCurrentSelection(rect.x(), rect.y(), rect.width(), rect.height());
}
