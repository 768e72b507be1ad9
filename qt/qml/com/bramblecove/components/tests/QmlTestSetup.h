#pragma once

#include "app/CoreQmlTypes.h"
#include "document/DocumentQmlTypes.h"
#include "export/ExportQmlTypes.h"
#include "history/HistoryQmlTypes.h"
#include "platform/CrossPlatformManager.h"
#include "windows/WindowQmlTypes.h"

#include <QQmlEngineExtensionPlugin>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(com_bramblecove_componentsPlugin)

// What the entry point does for the interface before it loads a window: the Basic style and
// the native QML types (settings store and vocabularies, annotation factory, export manager,
// window helpers).
inline void prepareInterfaceModule()
{
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    registerCoreQmlTypes();
    registerDocumentQmlTypes();
    registerExportQmlTypes();
    registerWindowQmlTypes();
    registerHistoryQmlTypes();
    CrossPlatformManager::registerQmlType();
}
