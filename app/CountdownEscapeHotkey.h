#pragma once

class CaptureLifecycle;

// A global Escape that cancels a delayed capture during its countdown from anywhere: it is
// registered while the lifecycle counts down and released as soon as it leaves the countdown
// or its capture's document goes.
void installCountdownEscapeHotkey(CaptureLifecycle* lifecycle);
