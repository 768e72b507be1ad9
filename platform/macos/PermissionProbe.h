#pragma once

#include <QString>

// The flag that makes the process a permission probe: `quillora --check-permission NAME`.
inline constexpr char kCheckPermissionFlag[] = "--check-permission";

// The probe's answer for a permission name ("screen-recording" or "accessibility") as the
// process's exit code: 0 granted, 1 not granted, 2 for any other name. Neither permission
// exists on X11; what both need is a display to talk to, so a name is granted exactly when an
// X connection can be opened (DISPLAY). Runs before any application object exists; asks and
// shows nothing. A null name reads as empty.
int macosCheckPermissionInThisProcess(const char* name);

// The name the system gives the accessibility permission, for the permission texts.
QString macosAccessibilityPermissionName();
