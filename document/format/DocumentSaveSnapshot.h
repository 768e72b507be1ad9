#pragma once

#include <QByteArray>
#include <QCborMap>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>

// Everything a save writes, copied from a document on its own thread so that the archive can be
// written on a worker thread. Every member is implicitly shared: copying a snapshot copies no
// pixels and no CBOR data, and frames are only listed by path.
struct DocumentSaveSnapshot
{
    QCborMap manifest;
    QCborMap captureData;
    QCborMap compositionData;
    QCborMap assetsData;
    // (file name, source path) of each stored frame file, in frame order; a frame whose file
    // vanished or reads empty has no source path and is stored as its blank stand-in.
    QList<QPair<QString, QString>> frameFiles;
    QMap<QString, QByteArray> blankFrames;
    // The stored size of each frame file, for a blank stand-in when the file goes missing
    // between the snapshot and the write.
    QMap<QString, QSize> frameSizes;
    // What this save leaves out because it could not be read ("frame 2", an image's name).
    QStringList dropped;
    // The imported images: those held decoded, which the write encodes, and those held as the
    // bytes of their entries, which it writes as they are.
    QMap<QString, QImage> assetImages;
    QMap<QString, QByteArray> assetData;
    QImage thumbnail;
    bool hasCaptureData = false;
    bool hasAssets = false;
    bool valid = false;
    QString error;
};
