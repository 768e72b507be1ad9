#pragma once

#include <QPointer>
#include <QString>
#include <QUndoCommand>
#include <QVariant>

class Document;
class DocumentCommandStack;

// A change of one of the document's Qt properties by name. The old value is read at the first
// redo; the structured value types (toggle options, artboard rectangle, shadow, background fill)
// also accept a map of their fields. A name the document does not declare becomes a dynamic
// property. Changes of one property within one drag session merge into one step.
class UpdateDocumentPropertyCommand : public QUndoCommand
{
public:
    UpdateDocumentPropertyCommand(Document* document, DocumentCommandStack* stack, const QString& propertyName,
                                  const QVariant& value, unsigned long long dragSessionId,
                                  QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

    void applyValue(const QVariant& value);

private:
    QPointer<Document> m_document;
    QPointer<DocumentCommandStack> m_stack;
    QString m_propertyName;
    QVariant m_oldValue;
    QVariant m_newValue;
    bool m_captured = false;
    unsigned long long m_dragSessionId = 0;
};
