/*
 * Hands the QML type system a factory for the export singleton, with a static flag that makes
 * every later call do nothing.
 */
#include "export/ExportQmlTypes.h"

#include "document/Document.h"
#include "export/ExportManager.h"

#include <QQmlEngine>

void registerExportQmlTypes()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qmlRegisterSingletonType<ExportManager>("com.bramblecove.components", 1, 0, "ExportManager",
                                            [](QQmlEngine*, QJSEngine*) -> QObject* { return new ExportManager; });
}
