#pragma once

#include <QByteArray>
#include <QGuiApplication>
#include <QLatin1String>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QWindow>

// Finding the items of a shown interface the way the pointer meets them: the visible item of a
// name, the visible button of a label, and the items of a dialog, which shows in a pop-up window
// of its own.
namespace DialogItems {

// The first visible item below `item` (itself included) named `name`, or null.
inline QQuickItem* findVisual(QQuickItem* item, QLatin1String name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name && item->isVisible())
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findVisual(child, name))
            return found;
    return nullptr;
}

// The first visible button below `item` whose label is `text`, or null.
inline QQuickItem* findButton(QQuickItem* item, const QString& text)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->inherits("QQuickAbstractButton") && item->property("text").toString() == text)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findButton(child, text))
            return found;
    return nullptr;
}

// The topmost item of the window that holds `item`.
inline QQuickItem* rootOf(QQuickWindow* window)
{
    QQuickItem* item = window->contentItem();
    while (item->parentItem())
        item = item->parentItem();
    return item;
}

// An item of a dialog shown now, which lives in a pop-up window of its own, or null.
inline QQuickItem* inDialog(const char* name)
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (!quick || !quick->isVisible() || !QByteArray(quick->metaObject()->className()).contains("Popup"))
            continue;
        if (QQuickItem* found = findVisual(rootOf(quick), QLatin1String(name)))
            return found;
    }
    return nullptr;
}

} // namespace DialogItems
