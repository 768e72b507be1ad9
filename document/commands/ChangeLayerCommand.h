/*
 * Declares the undoable change of one annotation's layer number.
 */
#pragma once

#include <QString>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

// A change of one annotation's layer (bring to front, send to back).
class ChangeLayerCommand : public QUndoCommand
{
public:
    ChangeLayerCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId, int layer,
                       QUndoCommand* parent = nullptr);
    ~ChangeLayerCommand() override;

    void undo() override;
    void redo() override;

private:
    void emitGeometry();

    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    int m_newLayer;
    // Filled by the first redo() and meaningful once m_captured is true; later redos leave it as
    // it is.
    int m_oldLayer = 0;
    bool m_captured = false;
};
