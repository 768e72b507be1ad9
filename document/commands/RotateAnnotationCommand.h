#pragma once

#include "document/commands/AnnotationDragCommand.h"
#include "document/commands/CommandId.h"

#include <QString>
#include <QTransform>

// A rotation of one annotation to an absolute angle about the centre of its bounds; the rotations
// of one drag merge into the last angle.
class RotateAnnotationCommand : public AnnotationDragCommand
{
public:
    RotateAnnotationCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                            double angleDegrees, unsigned long long dragSessionId, QUndoCommand* parent = nullptr);
    ~RotateAnnotationCommand() override;

    void undo() override;
    void redo() override;
    int id() const override { return CommandId::RotateAnnotation; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    double m_angle;
    QTransform m_oldTransform;
    QTransform m_newTransform;
};
