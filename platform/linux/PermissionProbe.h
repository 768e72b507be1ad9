#pragma once

#include <QString>

// The flag that makes the process a permission probe: `quillora --check-permission NAME`.
inline constexpr char kCheckPermissionFlag[] = "--check-permission";

// The probe's answer for a permission name ("screen-recording" or "accessibility") as the
// process's exit code: 0 granted, 1 not granted, 2 for any other name. On X11 screen
// recording is granted when the display lets this process read the root window's pixels and
// accessibility when it accepts a key grab on the root: both hold for a trusted client, neither
// without a display or for an untrusted one. Runs before any application object exists; asks and
// shows nothing. A null name reads as empty.
int linuxCheckPermissionInThisProcess(const char* name);

// The name the system gives the accessibility permission, for the permission texts.
QString linuxAccessibilityPermissionName();
