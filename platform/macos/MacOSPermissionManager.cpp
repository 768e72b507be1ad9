/*
 * Translates what the display allows into permission statuses: NotRequired when the probe
 * succeeds, Denied when it does not. Each check probes the display again, so answers follow its
 * present state. Only checkPermissionStatus stores the two statuses and emits signals, and the
 * constructor runs it once. The request and settings methods just write log lines, as there is
 * nothing to ask for or open.
 */
#include "platform/macos/MacOSPermissionManager.h"

#include "app/Logger.h"
#include "platform/sys/DisplayServer.h"

MacOSPermissionManager::MacOSPermissionManager(QObject* parent)
{
    setParent(parent);
    LOG_DEBUG("MacOSPermissionManager", QStringLiteral("Constructor called"));
    // Both stored statuses start as NotDetermined, so this first run emits changes before the
    // creator can connect. A new owner has to read the initial state through the check methods.
    checkPermissionStatus();
}

void MacOSPermissionManager::checkPermissionStatus()
{
    const sys::DisplayAccess access = sys::probeDisplayAccess();
    const PermissionStatus screenRecording = access.screenReadable ? PermissionStatus::NotRequired : PermissionStatus::Denied;
    const PermissionStatus accessibility = access.keysGrabbable ? PermissionStatus::NotRequired : PermissionStatus::Denied;
    // Signals follow changes, not results: going from NotDetermined to Denied emits
    // permissionStatusChanged and permissionRevoked, while a second Denied in a row emits nothing.
    if (screenRecording != m_screenRecordingStatus) {
        m_screenRecordingStatus = screenRecording;
        emit permissionStatusChanged(screenRecording);
        if (screenRecording == PermissionStatus::Denied)
            emit permissionRevoked();
        else if (screenRecording == PermissionStatus::Granted)
            emit permissionGranted();
    }
    if (accessibility != m_accessibilityStatus) {
        m_accessibilityStatus = accessibility;
        // The signal carries a status but not which permission it belongs to. A receiver that
        // needs to know has to ask the check methods.
        emit permissionStatusChanged(accessibility);
    }
}

PermissionStatus MacOSPermissionManager::checkScreenRecording()
{
    LOG_DEBUG("MacOSPermissionManager", QStringLiteral("checkScreenRecording() called"));
    // Leaves m_screenRecordingStatus alone and emits nothing, so the next checkPermissionStatus
    // can still notice and announce the change.
    const PermissionStatus status =
        sys::probeDisplayAccess().screenReadable ? PermissionStatus::NotRequired : PermissionStatus::Denied;
    LOG_DEBUG("MacOSPermissionManager",
              QStringLiteral("Screen recording status: %1").arg(static_cast<int>(status)));
    return status;
}

PermissionStatus MacOSPermissionManager::checkAccessibility()
{
    LOG_DEBUG("MacOSPermissionManager", QStringLiteral("checkAccessibility() called"));
    const PermissionStatus status =
        sys::probeDisplayAccess().keysGrabbable ? PermissionStatus::NotRequired : PermissionStatus::Denied;
    LOG_DEBUG("MacOSPermissionManager",
              QStringLiteral("Accessibility status: %1").arg(static_cast<int>(status)));
    return status;
}

bool MacOSPermissionManager::preflightScreenRecording()
{
    // The same probe result as checkScreenRecording, as a plain bool and without its log lines.
    return sys::probeDisplayAccess().screenReadable;
}

void MacOSPermissionManager::requestPermissions()
{
    LOG_INFO("MacOSPermissionManager", QStringLiteral("Requesting permissions..."));
    requestScreenRecordingPermission();
    requestAccessibilityPermission();
}

void MacOSPermissionManager::requestScreenRecordingPermission()
{
    LOG_DEBUG("MacOSPermissionManager", QStringLiteral("requestScreenRecordingPermission() called"));
    LOG_DEBUG("MacOSPermissionManager",
              QStringLiteral("Screen recording needs no permission on this platform"));
}

void MacOSPermissionManager::requestAccessibilityPermission()
{
    LOG_DEBUG("MacOSPermissionManager", QStringLiteral("requestAccessibilityPermission() called"));
    LOG_DEBUG("MacOSPermissionManager",
              QStringLiteral("Global hotkeys need no permission on this platform"));
}

QString MacOSPermissionManager::getPermissionInstructions()
{
    const sys::DisplayAccess access = sys::probeDisplayAccess();
    // Both abilities must be present for the short answer; lacking either one brings up the
    // explanation.
    if (access.screenReadable && access.keysGrabbable)
        return QStringLiteral("No permissions required on this platform.");
    return QStringLiteral("The X server treats Quillora as an untrusted client, so it may neither read the "
                          "screen nor hold global shortcuts. Start Quillora in your desktop session, or "
                          "forward the display as trusted (ssh -Y) when you run it remotely.");
}

bool MacOSPermissionManager::canCaptureWithoutPermission()
{
    return sys::probeDisplayAccess().screenReadable;
}

// Takes the pane name only for the log text. It is read as a null-terminated Latin-1 string, which
// the literals passed by the callers below satisfy.
void MacOSPermissionManager::noSettingsPane(const char* pane)
{
    LOG_DEBUG("MacOSPermissionManager",
              QStringLiteral("No %1 settings to open on this platform").arg(QLatin1String(pane)));
}

void MacOSPermissionManager::openSystemPreferences()
{
    noSettingsPane("screen-recording");
}

void MacOSPermissionManager::requestScreenRecording()
{
    // The public request forwards to the private method that requestPermissions also uses, so both
    // routes behave alike.
    requestScreenRecordingPermission();
}

void MacOSPermissionManager::requestAccessibility()
{
    requestAccessibilityPermission();
}

void MacOSPermissionManager::openAccessibilitySettings()
{
    noSettingsPane("accessibility");
}

void MacOSPermissionManager::openExtensionsSettings()
{
    noSettingsPane("extensions");
}

void MacOSPermissionManager::openKeyboardShortcutsSettings()
{
    noSettingsPane("keyboard-shortcut");
}
