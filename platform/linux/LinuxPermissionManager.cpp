/*
 * Translates what the display grants this client into permission statuses: a readable screen and
 * grabbable keys each give NotRequired, a refusal gives Denied. Each check probes the display
 * afresh and returns the result; only checkPermissionStatus stores it, and it emits signals when
 * the result differs from the stored one. The request and settings calls just write log lines,
 * since there is nothing to ask for or open.
 */
#include "platform/linux/LinuxPermissionManager.h"

#include "core/Logger.h"
#include "platform/sys/DisplayServer.h"

LinuxPermissionManager::LinuxPermissionManager(QObject* parent)
{
    setParent(parent);
    LOG_DEBUG("LinuxPermissionManager", QStringLiteral("Constructor called"));
    // Both stored statuses start as NotDetermined, so this first run counts as a change for each
    // and emits. Receivers connected after construction miss those signals and have to ask through
    // the check methods.
    checkPermissionStatus();
}

void LinuxPermissionManager::checkPermissionStatus()
{
    // One probe serves both statuses, so they come from the same look at the display.
    const sys::DisplayAccess access = sys::probeDisplayAccess();
    const PermissionStatus screenRecording =
        access.screenReadable ? PermissionStatus::NotRequired : PermissionStatus::Denied;
    const PermissionStatus accessibility =
        access.keysGrabbable ? PermissionStatus::NotRequired : PermissionStatus::Denied;
    // Signals go out only on a change: two runs that both find Denied emit once. The member is set
    // before emitting, so a receiver that triggers another run does not meet the same change
    // again.
    if (screenRecording != m_screenRecordingStatus) {
        m_screenRecordingStatus = screenRecording;
        emit permissionStatusChanged(screenRecording);
        if (screenRecording == PermissionStatus::Denied)
            emit permissionRevoked();
        else if (screenRecording == PermissionStatus::Granted)
            emit permissionGranted();
    }
    // A change here goes out through permissionStatusChanged alone; permissionRevoked is kept for
    // the screen.
    if (accessibility != m_accessibilityStatus) {
        m_accessibilityStatus = accessibility;
        emit permissionStatusChanged(accessibility);
    }
}

PermissionStatus LinuxPermissionManager::checkScreenRecording()
{
    LOG_DEBUG("LinuxPermissionManager", QStringLiteral("checkScreenRecording() called"));
    // The stored status is left alone and no signal is sent, so a later checkPermissionStatus
    // still reports the change.
    const PermissionStatus status =
        sys::probeDisplayAccess().screenReadable ? PermissionStatus::NotRequired : PermissionStatus::Denied;
    LOG_DEBUG("LinuxPermissionManager", QStringLiteral("Screen recording status: %1").arg(static_cast<int>(status)));
    return status;
}

PermissionStatus LinuxPermissionManager::checkAccessibility()
{
    LOG_DEBUG("LinuxPermissionManager", QStringLiteral("checkAccessibility() called"));
    const PermissionStatus status =
        sys::probeDisplayAccess().keysGrabbable ? PermissionStatus::NotRequired : PermissionStatus::Denied;
    LOG_DEBUG("LinuxPermissionManager", QStringLiteral("Accessibility status: %1").arg(static_cast<int>(status)));
    return status;
}

bool LinuxPermissionManager::preflightScreenRecording()
{
    // The same test as checkScreenRecording, given as a plain bool and without the log lines.
    return sys::probeDisplayAccess().screenReadable;
}

void LinuxPermissionManager::requestPermissions()
{
    LOG_INFO("LinuxPermissionManager", QStringLiteral("Requesting permissions..."));
    requestScreenRecordingPermission();
    requestAccessibilityPermission();
}

void LinuxPermissionManager::requestScreenRecordingPermission()
{
    LOG_DEBUG("LinuxPermissionManager", QStringLiteral("requestScreenRecordingPermission() called"));
    LOG_DEBUG("LinuxPermissionManager", QStringLiteral("Screen recording needs no permission on this platform"));
}

void LinuxPermissionManager::requestAccessibilityPermission()
{
    LOG_DEBUG("LinuxPermissionManager", QStringLiteral("requestAccessibilityPermission() called"));
    LOG_DEBUG("LinuxPermissionManager", QStringLiteral("Global hotkeys need no permission on this platform"));
}

QString LinuxPermissionManager::getPermissionInstructions()
{
    const sys::DisplayAccess access = sys::probeDisplayAccess();
    if (access.screenReadable && access.keysGrabbable)
        return QStringLiteral("No permissions required on this platform.");
    // A display that lets the screen be read trusts the client: its key grab was refused because
    // another program holds the key it probes with.
    if (access.screenReadable)
        return QStringLiteral("Another program holds the key combinations Quillora tried, so its global shortcuts "
                              "may not reach it. Close the program that holds them, or choose other shortcuts "
                              "in Quillora's settings.");
    // Reached whenever the screen cannot be read, whatever the key probe said, so a client refused
    // both gets this one text.
    return QStringLiteral("The X server treats Quillora as an untrusted client, so it may neither read the "
                          "screen nor hold global shortcuts. Start Quillora in your desktop session, or "
                          "forward the display as trusted (ssh -Y) when you run it remotely.");
}

bool LinuxPermissionManager::canCaptureWithoutPermission()
{
    return sys::probeDisplayAccess().screenReadable;
}

void LinuxPermissionManager::noSettingsPane(const char* pane)
{
    // The name has to fit the sentence as Latin-1 text: "extensions" logs "No extensions settings
    // to open on this platform".
    LOG_DEBUG("LinuxPermissionManager",
              QStringLiteral("No %1 settings to open on this platform").arg(QLatin1String(pane)));
}

void LinuxPermissionManager::openSystemPreferences()
{
    noSettingsPane("screen-recording");
}

void LinuxPermissionManager::requestScreenRecording()
{
    // Shares the private helper with requestPermissions, so both ways of asking behave alike.
    requestScreenRecordingPermission();
}

void LinuxPermissionManager::requestAccessibility()
{
    requestAccessibilityPermission();
}

void LinuxPermissionManager::openAccessibilitySettings()
{
    noSettingsPane("accessibility");
}

void LinuxPermissionManager::openExtensionsSettings()
{
    noSettingsPane("extensions");
}

void LinuxPermissionManager::openKeyboardShortcutsSettings()
{
    noSettingsPane("keyboard-shortcut");
}
