#pragma once

#include "document/format/StateSerializer.h"

#include <QCborMap>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

// Annotations from the annotation clipboard. The first redo creates each under a new id, above
// every annotation present; the first undo captures their states; later redos bring the same
// ids back from those states. Dropped from the history, it reports the imported images its data
// named.
class PasteAnnotationsCommand : public QUndoCommand
{
public:
    struct AnnotationData
    {
        QString type;
        QCborMap annotationData;
        QCborMap compositionData;
    };

    PasteAnnotationsCommand(Document* document, DocumentCommandStack* stack, const QList<AnnotationData>& data,
                            QUndoCommand* parent = nullptr);
    ~PasteAnnotationsCommand() override;

    void undo() override;
    void redo() override;

    QStringList createdIds() const { return m_createdIds; }
    bool refersToAsset(const QString& assetId) const { return m_assetIds.contains(assetId); }

private:
    Document* m_document;
    QPointer<DocumentCommandStack> m_stack;
    QList<AnnotationData> m_data;
    QStringList m_createdIds;
    QList<StateSerializer::AnnotationState> m_states;
    bool m_statesCaptured = false;
    QStringList m_assetIds;
};
