#pragma once

#include "document/format/StateSerializer.h"

#include <QMap>
#include <QStringList>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

// Deletion of a selection of annotations. Each redo captures what is not captured yet and
// removes; undo restores them under their ids and puts the z-order back as it was.
class RemoveAnnotationsCommand : public QUndoCommand
{
public:
    RemoveAnnotationsCommand(Document* document, DocumentCommandStack* stack, const QStringList& annotationIds,
                             QUndoCommand* parent = nullptr);
    ~RemoveAnnotationsCommand() override;

    void undo() override;
    void redo() override;
    void captureState();
    bool refersToAsset(const QString& assetId) const;

private:
    Document* m_document;
    DocumentCommandStack* m_stack;
    QStringList m_annotationIds;
    QMap<QString, StateSerializer::AnnotationState> m_states;
    QStringList m_savedOrder;
};
