#pragma once

#include <QString>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

// A change of one annotation made by a drag: the annotation, the stack that hears of every
// change of its geometry, and the drag whose steps merge into one command.
class AnnotationDragCommand : public QUndoCommand
{
protected:
    AnnotationDragCommand(const QString& text, Document* document, DocumentCommandStack* stack,
                          const QString& annotationId, unsigned long long dragSessionId, QUndoCommand* parent);

    // Whether `other` is a later step of the same drag of the same annotation.
    bool continues(const AnnotationDragCommand& other) const;
    // Tells the stack that the annotation's geometry changed.
    void emitGeometry();

    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    unsigned long long m_dragSessionId;
};
