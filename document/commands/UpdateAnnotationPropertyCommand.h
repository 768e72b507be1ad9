#pragma once

#include <QString>
#include <QUndoCommand>
#include <QVariant>

class Document;
class DocumentCommandStack;

// One property of one annotation. The old value is read at the first redo (an annotation that
// lacks the property takes the value all the same). The steps of one drag session merge into one.
class UpdateAnnotationPropertyCommand : public QUndoCommand
{
public:
    UpdateAnnotationPropertyCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                                    const QString& property, const QVariant& value, unsigned long long dragSessionId,
                                    QUndoCommand* parent = nullptr);
    ~UpdateAnnotationPropertyCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;
    // Whether undo or redo would set the annotation's image to the asset.
    bool refersToAsset(const QString& assetId) const;

private:
    Document* m_document;
    QString m_annotationId;
    QString m_property;
    QVariant m_oldValue;
    QVariant m_newValue;
    unsigned long long m_dragSessionId;
    bool m_captured = false;
};
