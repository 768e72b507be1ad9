/*
 * Answers a permission query by opening a connection to the default X display and closing it at
 * once.
 */
#include "platform/macos/PermissionProbe.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

namespace {

bool displayReachable()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect hands back an object even when it fails, so the error code decides, and a failed
    // connection still needs the disconnect below.
    const bool reachable = connection && xcb_connection_has_error(connection) == 0;
    if (connection)
        xcb_disconnect(connection);
    return reachable;
}

} // namespace

int macosCheckPermissionInThisProcess(const char* name)
{
    const QString permission = QString::fromLatin1(name ? name : "");
    if (permission != QLatin1String("accessibility") && permission != QLatin1String("screen-recording"))
        return 2;
    return displayReachable() ? 0 : 1;
}

QString macosAccessibilityPermissionName()
{
    return QCoreApplication::translate("PermissionCard", "Accessibility");
}
