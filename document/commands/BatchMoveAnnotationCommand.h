/*
 * Declares an undoable move of a list of annotations that can absorb later steps of the same drag.
 */
#pragma once

#include "document/commands/CommandId.h"

#include <QMap>
#include <QPointF>
#include <QStringList>
#include <QTransform>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

// A move of several annotations at once; the old transforms are read at construction.
class BatchMoveAnnotationCommand : public QUndoCommand
{
public:
    BatchMoveAnnotationCommand(Document* document, DocumentCommandStack* stack, const QStringList& annotationIds,
                               const QPointF& delta, unsigned long long dragSessionId, QUndoCommand* parent = nullptr);
    ~BatchMoveAnnotationCommand() override;

    void undo() override;
    void redo() override;
    int id() const override { return CommandId::BatchMove; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    void emitGeometry(const QString& annotationId);

    Document* m_document;
    // A raw pointer that is tested for null only, so the stack must outlive the command.
    DocumentCommandStack* m_stack;
    QStringList m_annotationIds;
    // The whole shift from the old transforms; it grows with each merge.
    QPointF m_delta;
    QMap<QString, QTransform> m_oldTransforms;
    QMap<QString, QTransform> m_newTransforms;
    // Two steps merge when this number and the id list, order included, are equal.
    unsigned long long m_dragSessionId;
};
