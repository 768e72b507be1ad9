#pragma once

#include <QImage>
#include <QMetaType>
#include <QSize>
#include <QString>

// One imported image of a document: its id (a UUID without braces), its kind ("image"), its
// file name (the id, a dot and a lower-case extension, which names its archive entry and
// chooses its encoding), its size in pixels and the decoded image (null until read).
struct AssetInfo
{
    QString assetId;
    QString type;
    QString filePath;
    QSize size{-1, -1};
    QImage image;
};

Q_DECLARE_METATYPE(AssetInfo)
