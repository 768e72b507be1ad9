#pragma once

#include "document/commands/BaseAnnotationCommand.h"

#include <QVariantMap>

// One new annotation from a tool. The first redo creates it under a new id; undo captures its
// state (once) and removes it; later redos bring it back under the same id from that state.
// Dropped from the history, it reports the imported image its properties named.
class AddAnnotationCommand : public BaseAnnotationCommand
{
public:
    AddAnnotationCommand(Document* document, DocumentCommandStack* stack, const QString& type,
                         const QVariantMap& properties, QUndoCommand* parent = nullptr);
    ~AddAnnotationCommand() override;

    bool refersToAsset(const QString& assetId) const override;

    void undo() override;
    void redo() override;

private:
    QString m_type;
    QVariantMap m_initialProperties;
};
