#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUndoCommand>
#include <QVariant>

class Document;
class DocumentCommandStack;

// One property of several annotations. The old values are read at the first redo; the
// annotations that lack the property are left out, now and in every later redo. The steps of
// one drag session over the same annotations merge into one.
class BatchUpdatePropertyCommand : public QUndoCommand
{
public:
    BatchUpdatePropertyCommand(Document* document, DocumentCommandStack* stack, const QStringList& annotationIds,
                               const QString& property, const QVariant& value, unsigned long long dragSessionId,
                               QUndoCommand* parent = nullptr);
    ~BatchUpdatePropertyCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;
    // Whether undo or redo would set an annotation's image to the asset.
    bool refersToAsset(const QString& assetId) const;

private:
    Document* m_document;
    QStringList m_annotationIds;
    QString m_property;
    QMap<QString, QVariant> m_oldValues;
    QVariant m_newValue;
    unsigned long long m_dragSessionId;
    bool m_captured = false;
};
