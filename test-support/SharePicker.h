#pragma once

// The share picker a test reaches as a person sees it: the shown top-level menu named
// "sharePicker", or null while none shows.

#include <QApplication>
#include <QMenu>

inline QMenu* shownSharePicker()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* menu = qobject_cast<QMenu*>(widget);
        if (menu && menu->objectName() == u"sharePicker" && menu->isVisible())
            return menu;
    }
    return nullptr;
}
