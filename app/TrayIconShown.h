#pragma once

#include <functional>

class QObject;

// Calls `then` once the tray icon has been drawn for the first time, so that work which holds
// the GUI thread (the first frame of a window waits for its render thread) comes after it. Where
// the icon is no widget of ours (a StatusNotifierItem drawn by the desktop, or no tray at all)
// nothing is waited for; an icon that is never embedded is waited for at most `timeoutMs`.
// `then` runs from the event loop, at most once, and never after `context` is gone.
// GUI thread only.
void whenTrayIconShown(QObject* context, int timeoutMs, std::function<void()> then);
