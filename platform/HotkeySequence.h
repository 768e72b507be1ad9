#pragma once

#include <QKeySequence>
#include <QString>

// The sequence handed to the global key grab for a stored hotkey text, parsed from
// hotkeyToQtConvention(stored). Any thread.
QKeySequence qhotkeySequence(const QString& stored);
