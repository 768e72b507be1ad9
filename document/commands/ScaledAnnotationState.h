#pragma once

#include <QString>
#include <QVariant>

class Document;

// The font size and corners of an annotation whose handles and bounds scale a font (the text
// box), recorded by the handle and resize commands before and after a drag, so that undo and redo
// give them back exactly instead of scaling the font once more. Empty for annotations without a
// font size.
struct ScaledAnnotationState
{
    QVariant fontSize;
    QVariant startPoint;
    QVariant endPoint;

    static ScaledAnnotationState capture(const Document* document, const QString& annotationId);
    // Writes the size first, which re-measures the box, then the recorded corners over it.
    void restore(Document* document, const QString& annotationId) const;
};
