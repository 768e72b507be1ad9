#pragma once

// Registers the native singletons of the application core (SettingsManager, AnalyticsEvents,
// EditorTypes, QuillpackFormat, HotkeyIds) in the QML module "com.bramblecove.components" 1.0,
// beside the module's own files. Call it on the GUI thread before any engine imports the module
// (later calls do nothing): once the module is imported it accepts no outside registrations.
// The interface imports the module without a version, as the module's files do.
void registerCoreQmlTypes();
