#pragma once

class CaptureLifecycle;

// A global Escape that cancels a delayed capture during its countdown, or a scrolling capture
// while its content is scrolled, from anywhere: it is registered while the lifecycle is in one
// of these phases and released as soon as it leaves them or its capture's document goes.
void installCountdownEscapeHotkey(CaptureLifecycle* lifecycle);
