#pragma once

#include <QString>
#include <QStringList>

// Moves files to the desktop's trash (the freedesktop trash) instead of deleting them.
// Stateless; safe on any thread.
class FileDisposal
{
public:
    // The paths that failed to move, in the order given. On a failure, an empty *error gets
    // one message; a message already there stays. error may be null.
    static QStringList moveToTrash(const QStringList& paths, QString* error);
};
