#pragma once

#include "app/CoreQmlTypes.h"
#include "document/DocumentQmlTypes.h"
#include "export/ExportQmlTypes.h"
#include "history/HistoryQmlTypes.h"
#include "platform/CrossPlatformManager.h"
#include "windows/WindowQmlTypes.h"

#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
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

// The bounding box the annotation canvas shows for one annotation, or null.
inline QQuickItem* annotationBoundingBox(QQuickItem* annotationCanvas, const QString& id)
{
    auto* repeater = annotationCanvas ? annotationCanvas->property("overlayRepeater").value<QQuickItem*>() : nullptr;
    if (!repeater)
        return nullptr;
    for (int i = 0; i < repeater->property("count").toInt(); ++i) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
        if (item && item->property("annotationId").toString() == id)
            return item->property("boundingBox").value<QQuickItem*>();
    }
    return nullptr;
}
