/*
 * Puts paths into one comparable form and sorts files into images and documents by suffix alone,
 * without reading their content.
 */
#include "app/FilePaths.h"

#include "app/QuillpackFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

QString normalizeFilePath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    // With /home/a as the working directory, "x/../b.png" becomes "/home/a/b.png". Symbolic links
    // are not resolved.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isSupportedImageFile(const QString& path)
{
    static const QStringList suffixes{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                      QStringLiteral("webp"), QStringLiteral("tiff"), QStringLiteral("tif"),
                                      QStringLiteral("gif"), QStringLiteral("bmp")};
    // Only the part after the last dot counts: "shot.v2.PNG" gives "png".
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

bool isDocumentFile(const QString& path)
{
    return path.endsWith(QuillpackFormat::extension);
}
