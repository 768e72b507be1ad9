#include "platform/HotkeySequence.h"

#include "core/HotkeyTable.h"

QKeySequence qhotkeySequence(const QString& stored)
{
    return QKeySequence::fromString(hotkeyToQtConvention(stored), QKeySequence::NativeText);
}
