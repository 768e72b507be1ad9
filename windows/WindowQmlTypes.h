#pragma once

// Registers the QML types of the window helpers: the frameless-window agent (module
// "QWindowKit" 1.0, type "WindowAgent") and the colour functions (singleton `ColorUtil` of the
// interface module). The entry point calls it once, before the QML engine loads any window.
void registerWindowQmlTypes();
