#include "platform/linux/FileDisposal.h"

#include <QCoreApplication>
#include <QFile>

QStringList FileDisposal::moveToTrash(const QStringList& paths, QString* error)
{
    QStringList failed;
    for (const QString& path : paths) {
        if (QFile::moveToTrash(path))
            continue;
        failed.append(path);
        if (error && error->isEmpty())
            *error = QCoreApplication::translate(
                "FileDisposal", "Could not move to Trash. The file may be on a volume without a Trash.");
    }
    return failed;
}
