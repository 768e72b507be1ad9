#include "document/DocumentQmlTypes.h"

#include "document/annotations/AnnotationFactory.h"

#include <QQmlEngine>

void registerDocumentQmlTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qmlRegisterSingletonType<AnnotationFactory>("com.bramblecove.components", 1, 0, "AnnotationFactory",
                                                &AnnotationFactory::create);
}
