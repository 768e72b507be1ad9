/*
 * Registers both types on the first call. The plain static flag is set before the registrations
 * and is not synchronised, so calls must come from one thread.
 */
#include "document/DocumentQmlTypes.h"

#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/StrokeRenderer.h"

#include <QQmlEngine>

void registerDocumentQmlTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qmlRegisterSingletonType<AnnotationFactory>("com.bramblecove.components", 1, 0, "AnnotationFactory",
                                                &AnnotationFactory::create);
    qmlRegisterType<StrokeRenderer>("com.bramblecove.components", 1, 0, "StrokeRenderer");
}
