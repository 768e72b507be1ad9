#pragma once

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QSize>
#include <QString>

// One imported image of a document: its id (a UUID without braces), its kind ("image"), its
// file name (the id, a dot and a lower-case extension, which names its archive entry and
// chooses its encoding), its size in pixels as recorded, and the image itself: the bytes of its
// archive entry, decoded only when it is drawn, or, for an image made in this session and not
// yet saved, the decoded image (both empty until read).
struct AssetInfo
{
    QString assetId;
    QString type;
    QString filePath;
    QSize size{-1, -1};
    QImage image;
    // The image encoded as `filePath`'s extension selects, as its archive entry holds it: a save
    // writes these bytes unchanged.
    QByteArray data;
    // The size `data` decodes to, read from its header.
    QSize decodedSize{-1, -1};
};

Q_DECLARE_METATYPE(AssetInfo)
