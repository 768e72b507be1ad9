#pragma once

// Registers the native singletons of the application core in the QML module
// "com.bramblecove.components" 1.0. Call once, before the first QML engine loads anything.
void registerCoreQmlTypes();
