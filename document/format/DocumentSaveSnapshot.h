#pragma once

#include <QCborMap>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// Everything a save writes, copied from a document on its own thread so that the archive can be
// written on a worker thread. Every member is implicitly shared: copying a snapshot copies no
// pixels and no CBOR data, and frames are only listed by path.
struct DocumentSaveSnapshot
{
    QCborMap manifest;
    QCborMap captureData;
    QCborMap compositionData;
    QCborMap assetsData;
    // (file name, source path) of each stored frame file, in frame order.
    QList<QPair<QString, QString>> frameFiles;
    QMap<QString, QImage> assetImages;
    QImage thumbnail;
    bool hasCaptureData = false;
    bool hasAssets = false;
    bool valid = false;
    QString error;
};
