#pragma once

#include <QList>
#include <QString>

class SettingsManager;

// The application's global hotkeys: the table, and the stored texts' convention.

// How a global hotkey is registered: the platform facade's own hotkey (the region capture's,
// whose refusals come back as conflicts with suggestions), or a hotkey object of the core's.
enum class HotkeyRoute { PlatformFacade, OwnHotkey };

// One global hotkey of the application: a plain record, never changed once the table exists.
// Stored sequence texts join key names with "+"; "Meta" (or "Cmd") names the Super key and
// "Ctrl" the Control key.
struct HotkeyDef
{
    QString id;              // one of the HotkeyIds constants
    QString settingsKey;     // where the chosen sequence is stored
    QString defaultSequence; // used while nothing is stored
    QString label;           // English name for the interface and log lines
    HotkeyRoute registrationRoute;
    bool experimentalOnly; // registered only while experimental features are on
};

// The thirteen hotkeys in their fixed order, built once on first use (thread-safe) and then
// read-only from any thread.
const QList<HotkeyDef>& allHotkeys();

// The record whose id equals `id` exactly, or null. Valid for the life of the process.
const HotkeyDef* findHotkey(const QString& id);

// Whether the hotkey may be registered now; reads the store on the caller's thread.
bool hotkeyEnabled(const HotkeyDef& def, const SettingsManager& settings);

// A stored text in Qt's key-sequence convention. On this platform Qt already reads "Meta" as
// the Super key and "Ctrl" as Control, so only "Cmd" is renamed (to "Meta"); empty parts
// between "+" are dropped and every other part is kept as it is.
QString hotkeyToQtConvention(const QString& stored);
