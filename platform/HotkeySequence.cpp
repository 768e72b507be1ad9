#include "platform/HotkeySequence.h"

#include "app/HotkeyTable.h"

QKeySequence qhotkeySequence(const QString& stored)
{
    return QKeySequence::fromString(hotkeyToQtConvention(stored), QKeySequence::NativeText);
}
