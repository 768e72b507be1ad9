#pragma once

#include "document/commands/CommandId.h"

#include <QString>
#include <QTransform>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

// A rotation of one annotation to an absolute angle about the centre of its bounds; the rotations
// of one drag merge into the last angle.
class RotateAnnotationCommand : public QUndoCommand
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
    void emitGeometry();

    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    double m_angle;
    QTransform m_oldTransform;
    QTransform m_newTransform;
    unsigned long long m_dragSessionId;
};
