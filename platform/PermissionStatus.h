#pragma once

#include <QMetaType>

// The state of one operating-system permission. Every consumer treats Granted and NotRequired
// alike, as permission to proceed.
enum class PermissionStatus : int {
    Granted = 0,       // the permission is granted
    Denied = 1,        // not granted, and this process has already asked for it
    NotDetermined = 2, // not granted, and this process has not asked for it yet
    NotRequired = 3,   // the platform has no such permission
};

inline bool permissionAllowsCapture(PermissionStatus status)
{
    return status == PermissionStatus::Granted || status == PermissionStatus::NotRequired;
}

Q_DECLARE_METATYPE(PermissionStatus)
