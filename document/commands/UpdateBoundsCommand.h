#pragma once

#include "core/EditorTypes.h"
#include "document/commands/AnnotationDragCommand.h"
#include "document/commands/CommandId.h"
#include "document/commands/ScaledAnnotationState.h"

#include <QRectF>
#include <QString>

// A resize of one annotation from its bounding box. Bounds beyond what the graphics hardware can
// draw are scaled down to fit at construction. Undo also gives a text box back whether its width
// was committed, and undo and redo give back the font size and corners that a corner resize of it
// scaled.
class UpdateBoundsCommand : public AnnotationDragCommand
{
public:
    UpdateBoundsCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                        const QRectF& bounds, EditorTypes::ResizeSource source, unsigned long long dragSessionId,
                        QUndoCommand* parent = nullptr);
    ~UpdateBoundsCommand() override;

    void undo() override;
    void redo() override;
    int id() const override { return CommandId::UpdateBounds; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    QRectF m_oldBounds;
    QRectF m_newBounds;
    EditorTypes::ResizeSource m_source;
    bool m_captured = false;
    bool m_oldWidthCommitted = false;
    bool m_oldWidthCommittedKnown = false;
    ScaledAnnotationState m_oldState;
    ScaledAnnotationState m_newState;
};
