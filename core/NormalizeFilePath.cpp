#include "core/NormalizeFilePath.h"

#include <QDir>
#include <QFileInfo>

QString normalizeFilePath(const QString& path)
{
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
