#include "document/commands/ResetArtboardCommand.h"

#include "capture/CaptureModel.h"
#include "document/Document.h"
#include "document/commands/DocumentCommandStack.h"

#include <QObject>

ResetArtboardCommand::ResetArtboardCommand(Document* document, DocumentCommandStack* stack, QUndoCommand* parent)
    : QUndoCommand(parent)
    , m_document(document)
    , m_stack(stack)
{
    setText(QObject::tr("Reset Artboard"));
    if (!document || !document->captureModel())
        return;
    const CaptureModel* capture = document->captureModel();
    m_oldState.selection = capture->currentSelection();
    m_oldState.paddingTop = document->paddingTop();
    m_oldState.paddingRight = document->paddingRight();
    m_oldState.paddingBottom = document->paddingBottom();
    m_oldState.paddingLeft = document->paddingLeft();
    m_oldState.fill = document->backgroundFill();
    m_oldState.artboard = document->artboardRect();

    const QRect mask = capture->selectionMask();
    m_newState.selection = mask;
    m_newState.artboard.x = mask.x();
    m_newState.artboard.y = mask.y();
    m_newState.artboard.width = mask.width();
    m_newState.artboard.height = mask.height();
    m_newState.artboard.locked = m_oldState.artboard.locked;
    m_newState.artboard.maxValue = m_oldState.artboard.maxValue;
}

void ResetArtboardCommand::redo()
{
    apply(m_newState);
}

void ResetArtboardCommand::undo()
{
    apply(m_oldState);
}

void ResetArtboardCommand::apply(const State& state)
{
    applyState(state.selection, state.paddingTop, state.paddingRight, state.paddingBottom, state.paddingLeft,
               state.fill, state.artboard);
}

void ResetArtboardCommand::applyState(const QRect& selection, int paddingTop, int paddingRight, int paddingBottom,
                                      int paddingLeft, const BackgroundFill& fill, const ArtboardRect& artboard)
{
    if (!m_document || !m_document->captureModel())
        return;
    m_document->setArtboardSyncGuard(true);
    m_document->captureModel()->updateCurrentSelection(selection.x(), selection.y(), selection.width(),
                                                       selection.height());
    m_document->setPaddingTop(paddingTop);
    m_document->setPaddingRight(paddingRight);
    m_document->setPaddingBottom(paddingBottom);
    m_document->setPaddingLeft(paddingLeft);
    m_document->setBackgroundFill(fill);
    m_document->setArtboardRect(artboard);
    m_document->setArtboardSyncGuard(false);
}
