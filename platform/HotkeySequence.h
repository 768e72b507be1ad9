#pragma once

#include <QKeySequence>
#include <QString>

// The sequence handed to the global key grab for a stored hotkey text, parsed from
// hotkeyToQtConvention(stored). Any thread.
QKeySequence qhotkeySequence(const QString& stored);

// Qt's texts for key sequences shown to the user (a menu's shortcut column, a sequence's
// NativeText) name the Meta key "Super", as Linux desktops label it; stored texts, which say
// "Meta", still parse. Installed once on the application, GUI thread.
void installSuperKeyName();
