#pragma once

#include "document/format/StateSerializer.h"

#include <QPointer>
#include <QString>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

// The common part of the commands that take one annotation away and bring it back: the
// annotation's id and its whole captured state, so that it returns under the same id with
// everything that is stored about it.
class BaseAnnotationCommand : public QUndoCommand
{
public:
    BaseAnnotationCommand(const QString& text, Document* document, DocumentCommandStack* stack,
                          const QString& annotationId, QUndoCommand* parent = nullptr);
    ~BaseAnnotationCommand() override;

    QString annotationId() const { return m_annotationId; }
    // Whether the captured annotation names the imported image.
    virtual bool refersToAsset(const QString& assetId) const;

    static StateSerializer::AnnotationState captureAnnotationState(Document* document, const QString& annotationId);
    static void restoreAnnotationState(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                                       const StateSerializer::AnnotationState& state);

protected:
    // Captures once: a successful capture is kept for the command's life.
    void captureState() const;
    void restoreState() const;

    Document* m_document;
    QPointer<DocumentCommandStack> m_stack;
    QString m_annotationId;
    mutable StateSerializer::AnnotationState m_state;
};
