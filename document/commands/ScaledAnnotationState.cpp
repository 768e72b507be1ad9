#include "document/commands/ScaledAnnotationState.h"

#include "document/Document.h"

ScaledAnnotationState ScaledAnnotationState::capture(const Document* document, const QString& annotationId)
{
    const QVariant fontSize = document->getAnnotationProperty(annotationId, QStringLiteral("fontSize"));
    if (fontSize.typeId() != QMetaType::Double)
        return {};
    return {fontSize, document->getAnnotationProperty(annotationId, QStringLiteral("startPoint")),
            document->getAnnotationProperty(annotationId, QStringLiteral("endPoint"))};
}

void ScaledAnnotationState::restore(Document* document, const QString& annotationId) const
{
    if (!fontSize.isValid())
        return;
    document->setAnnotationProperty(annotationId, QStringLiteral("fontSize"), fontSize);
    document->setAnnotationProperty(annotationId, QStringLiteral("startPoint"), startPoint);
    document->setAnnotationProperty(annotationId, QStringLiteral("endPoint"), endPoint);
}
