#pragma once

#include <QPointF>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

class QObject;
class QWindow;

namespace sys {
class PointerMonitor;
}

// Application-wide behaviour: the tray item's name and tint, background responsiveness, the
// application-icon click, the hold-to-quit gesture, global mouse monitors, screen colours
// around a point with the eyedropper cursor, and launch at login. Log lines use the category
// "Linux".
//
// On Linux: the tray item (StatusNotifierItem or XEmbed) has no autosave name or template
// image and the process is never throttled in the background, so those calls only log; no
// dock icon can be clicked, so the reopen target never hears from it; the quit gesture is
// Ctrl+Q held for 1.5 s; the login item is an XDG autostart entry.
//
// GUI thread only, except linuxIsStartupEnabled (any thread).

void linuxConfigureTrayAutosaveName(const QString& name);
void linuxSetStatusItemTemplate(bool on);
void linuxBeginLatencyCriticalActivity();
void linuxInstallAppReopenHandler(QObject* target);

// The target receives "quitGestureStarted", "quitGestureArmed", "quitGestureCanceled" and
// "quitGestureConfirmed" (queued, by name).
void linuxInstallHoldToQuit(QObject* target);

// The callback receives the cursor position (QCursor::pos()) on each report, for as long as the
// returned monitor lives. Null when no monitor could be made.
std::unique_ptr<sys::PointerMonitor> linuxInstallGlobalMouseMovedMonitor(std::function<void(QPointF)> callback);
std::unique_ptr<sys::PointerMonitor> linuxInstallGlobalMousePressMonitor(std::function<void(QPointF)> callback);

// (2 * radius + 1)^2 colour names ("#rrggbb") of the screen around the global point, row by
// row from the top-left; empty for a negative radius or a failed grab.
QVariantList linuxSampleScreenColors(int x, int y, int radius);

void linuxSetEyedropperCursor(QWindow* window, bool on);
void linuxReapplyEyedropperCursor();

void linuxSetStartupEnabled(bool on);
bool linuxIsStartupEnabled();
