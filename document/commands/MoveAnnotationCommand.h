#pragma once

#include "document/commands/AnnotationDragCommand.h"
#include "document/commands/CommandId.h"

#include <QPointF>
#include <QString>
#include <QTransform>

// A move of one annotation. The moves of one drag merge: the merged command moves the old
// transform by the whole drag.
class MoveAnnotationCommand : public AnnotationDragCommand
{
public:
    MoveAnnotationCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                          const QPointF& delta, unsigned long long dragSessionId, QUndoCommand* parent = nullptr);
    ~MoveAnnotationCommand() override;

    void undo() override;
    void redo() override;
    int id() const override { return CommandId::MoveAnnotation; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    QPointF m_delta;
    QTransform m_oldTransform;
    QTransform m_newTransform;
    bool m_captured = false;
};
