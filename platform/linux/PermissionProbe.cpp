/*
 * Answers a permission question from a single display probe, turned into an exit code, and
 * supplies the translated label for one permission.
 */
#include "platform/linux/PermissionProbe.h"

#include "platform/sys/DisplayServer.h"

#include <QCoreApplication>

int linuxCheckPermissionInThisProcess(const char* name)
{
    const QString permission = QString::fromLatin1(name ? name : "");
    // Names are checked before the probe, so an unknown one returns without touching the display.
    if (permission != QLatin1String("accessibility") && permission != QLatin1String("screen-recording"))
        return 2;
    const sys::DisplayAccess access = sys::probeDisplayAccess();
    const bool granted = permission == QLatin1String("screen-recording") ? access.screenReadable : access.keysGrabbable;
    return granted ? 0 : 1;
}

QString linuxAccessibilityPermissionName()
{
    return QCoreApplication::translate("PermissionCard", "Accessibility");
}
