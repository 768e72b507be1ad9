#pragma once

#include "app/EditorTypes.h"

#include <QRectF>
#include <QString>
#include <QUndoCommand>
#include <QVariant>

class Document;
class DocumentCommandStack;

// A resize of one annotation from its bounding box. Bounds beyond what the graphics hardware can
// draw are scaled down to fit at construction. Undo also gives a text box back whether its width
// was committed and the font size that a corner resize scaled.
class UpdateBoundsCommand : public QUndoCommand
{
public:
    UpdateBoundsCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                        const QRectF& bounds, EditorTypes::ResizeSource source, unsigned long long dragSessionId,
                        QUndoCommand* parent = nullptr);
    ~UpdateBoundsCommand() override;

    void undo() override;
    void redo() override;
    int id() const override { return 1005; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    void emitGeometry();

    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    QRectF m_oldBounds;
    QRectF m_newBounds;
    EditorTypes::ResizeSource m_source;
    unsigned long long m_dragSessionId;
    bool m_captured = false;
    bool m_oldWidthCommitted = false;
    bool m_oldWidthCommittedKnown = false;
    QVariant m_oldFontSize;
};
