#pragma once

#include <QMetaType>
#include <QRect>
#include <QString>

// One on-screen window as the window list reports it. A default record (window id 0) stands
// for no window.
struct WindowInfo
{
    qint64 windowId = 0; // the system's window id
    QString title;       // empty when the window list gives none
    QString appName;     // the owning application's name; empty when absent
    QRect bounds;        // global coordinates, in points
};

Q_DECLARE_METATYPE(WindowInfo)
