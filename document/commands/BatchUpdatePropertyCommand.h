#pragma once

#include <QMap>
#include <QStringList>
#include <QUndoCommand>
#include <QVariant>

class Document;
class DocumentCommandStack;

// One property of several annotations. Annotations that lack the property are left out, now and
// in every later redo.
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

private:
    Document* m_document;
    QStringList m_annotationIds;
    QString m_property;
    QMap<QString, QVariant> m_oldValues;
    QVariant m_newValue;
    unsigned long long m_dragSessionId;
    bool m_captured = false;
};
