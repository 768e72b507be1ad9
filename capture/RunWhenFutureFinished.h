#pragma once

#include <QObject>

#include <functional>

class CrossPlatformManager;

// Runs `callback` on the GUI thread once the stop of the capture stream that the last retired
// frame thread of `platform` queued (PlatformCapture::captureThreadRetirement) is no longer
// running: at once, inside the call, when none runs (or there is no platform); otherwise when it
// has ended, reading the stop anew then, so that a stop queued meanwhile is waited for as well.
// The callback runs exactly once, or never when `context` is destroyed first.
//
// GUI thread only.
void runWhenFutureFinished(CrossPlatformManager* platform, QObject* context, std::function<void()> callback);
