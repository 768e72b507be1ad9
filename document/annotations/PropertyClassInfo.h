#pragma once

#include <QObject>

// The class infos through which the tool options panel describes one property of the class
// that declares them (PropertyMetadataCollector): its label, tooltip, icon, place in the panel
// and group, each possibly empty; the ranged form adds the setter's range, and the handler form
// names the editor event the panel fires with a new value in place of setting the property.
// Values are string literals, the property a bare name:
//
//     ANNOTATION_PROPERTY_INFO(shadowEnabled, "Shadow", "Enable drop shadow", "icons/shadow.qml", "90", "shadow")

#define ANNOTATION_PROPERTY_INFO(name, displayName, tooltip, icon, uiOrder, group) \
    Q_CLASSINFO(#name ".displayName", displayName)                                 \
    Q_CLASSINFO(#name ".tooltip", tooltip)                                         \
    Q_CLASSINFO(#name ".icon", icon)                                               \
    Q_CLASSINFO(#name ".uiOrder", uiOrder)                                         \
    Q_CLASSINFO(#name ".group", group)

#define ANNOTATION_RANGED_PROPERTY_INFO(name, displayName, tooltip, icon, min, max, uiOrder, group) \
    ANNOTATION_PROPERTY_INFO(name, displayName, tooltip, icon, uiOrder, group)                      \
    Q_CLASSINFO(#name ".min", min)                                                                  \
    Q_CLASSINFO(#name ".max", max)

#define APPLICATION_PROPERTY_HANDLER(name, handler, displayName, tooltip, icon, uiOrder, group) \
    Q_CLASSINFO(#name ".handler", handler)                                                      \
    ANNOTATION_PROPERTY_INFO(name, displayName, tooltip, icon, uiOrder, group)
