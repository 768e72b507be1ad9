#pragma once

#include <QPointF>
#include <QString>
#include <QUndoCommand>

#include "document/commands/ScaledAnnotationState.h"

class Document;
class DocumentCommandStack;

// A drag of one handle of one annotation. Moves of the same handle merge until another command
// comes between them. A handle that also scales a font (the text box's end handle) has the size
// and both corners recorded before and after, so that undo and redo give them back exactly rather
// than scaling the font once more.
class UpdateControlPointCommand : public QUndoCommand
{
public:
    UpdateControlPointCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                              const QString& controlPointId, const QPointF& position, QUndoCommand* parent = nullptr);
    ~UpdateControlPointCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    void apply(const QPointF& position);

    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    QString m_controlPointId;
    QPointF m_oldPosition;
    QPointF m_newPosition;
    bool m_captured = false;
    ScaledAnnotationState m_oldState;
    ScaledAnnotationState m_newState;
};
