#pragma once

#include <QString>
#include <QTransform>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

// A mirror flip of one annotation. A flip mirrors the rotation as well, so undo restores both the
// flags and the transform.
class FlipAnnotationCommand : public QUndoCommand
{
public:
    FlipAnnotationCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId, bool horizontal,
                          QUndoCommand* parent = nullptr);
    ~FlipAnnotationCommand() override;

    void undo() override;
    void redo() override;

private:
    void emitGeometry();

    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    bool m_horizontal;
    bool m_oldFlipX = false;
    bool m_oldFlipY = false;
    QTransform m_oldTransform;
    bool m_captured = false;
};
