#pragma once

#include <QByteArray>
#include <QString>

// The guard around a file of the user's own that the application reads whole (the settings, the
// code history): a FIFO or a device would stop the read for ever, and a file far larger than
// anything the application writes would hold up the start or take the memory. Such a file is
// neither read nor overwritten: it is moved aside under a name of its own, so that whatever it
// holds stays, and the caller tells the user.
namespace UserFileGuard {

// The outcome of reading a guarded file whole.
struct Read
{
    enum Outcome { Missing, Whole, Refused, Failed };
    Outcome outcome = Missing;
    QByteArray bytes;
    // For Refused, why the file must not be read whole ("is no regular file", "is larger than
    // 1 MB"); for Failed, the system's error.
    QString reason;
};

// Reads the file whole when it is a regular file of at most `maxBytes`. The file is opened
// without waiting and judged by what was opened, so that a file replaced after a look at its
// name still never blocks the read.
Read readWhole(const QString& path, qint64 maxBytes);

// The name a file of `path` is kept under beside it: "<path>.unreadable-<yyyyMMdd-HHmmss>".
QString asideName(const QString& path);

// Moves the file at `path` (a link itself, not what it names) to its aside name; the new name,
// or an empty text when it cannot be moved.
QString keepAside(const QString& path);

} // namespace UserFileGuard
