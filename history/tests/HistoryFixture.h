/*
 * Gives the history tests files to list: well-formed archives shaped by a Spec, broken ones, and
 * chosen modification times. The helpers that write report failure by returning false, so a test
 * can stop before it builds a model on files that are not there.
 */
#pragma once

#include "core/SettingsManager.h"
#include "document/format/ZipArchive.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QColorSpace>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QString>

// Writes document archives as the document writer lays them out: "manifest.cbor" with its
// format versions, "frames/metadata.cbor" with one record per frame and "thumbnail.jpg".
namespace HistoryFixture {

// The application's settings store with `folder` as its save directory: what a history model
// made with it lists.
inline SettingsManager* savingTo(const QString& folder)
{
    // Nothing here puts the former directory back, so each test has to set its own.
    SettingsManager* settings = SettingsManager::instance();
    settings->setSaveDirectory(folder);
    return settings;
}

// An aggregate, so a caller can write {.thumbnail = QSize(8, 8)} and leave the rest at the
// defaults. Designators have to follow the order of the members.
struct Spec
{
    int frames = 1;
    QSize thumbnail = QSize(320, 200);
    QColor color = Qt::darkGreen;
    int formatMajor = 1;
    int formatMinor = 1;
    int minReaderMajor = 1;
    int minReaderMinor = 0;
    bool withThumbnail = true;
    bool displayP3 = false;
    // Stored as "thumbnail.jpg" in place of the picture, when not empty.
    QByteArray thumbnailBytes = {};
};

inline QByteArray jpeg(const QSize& size, const QColor& color, bool displayP3 = false)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    // Only labels the image with the colour space; the pixel values filled in above stay the same.
    if (displayP3)
        image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

inline bool writeDocument(const QString& path, const Spec& spec = {})
{
    ZipArchive archive;
    if (!archive.openForWriting(path))
        return false;
    QCborMap manifest;
    manifest.insert(QStringLiteral("formatVersion"),
                    QCborMap{{QStringLiteral("major"), spec.formatMajor}, {QStringLiteral("minor"), spec.formatMinor}});
    manifest.insert(QStringLiteral("minReaderVersion"), QCborMap{{QStringLiteral("major"), spec.minReaderMajor},
                                                                 {QStringLiteral("minor"), spec.minReaderMinor}});
    // The records are all alike, 640 by 400, whatever the thumbnail's size; only their number
    // varies.
    QCborArray frames;
    for (int i = 0; i < spec.frames; ++i)
        frames.append(QCborMap{{QStringLiteral("width"), 640}, {QStringLiteral("height"), 400}});
    bool ok = archive.addEntry(QStringLiteral("manifest.cbor"), QCborValue(manifest).toCbor(), true)
              && archive.addEntry(QStringLiteral("frames/metadata.cbor"),
                                  QCborValue(QCborMap{{QStringLiteral("frameData"), frames}}).toCbor(), true);
    if (spec.withThumbnail)
        ok = ok
             && archive.addEntry(QStringLiteral("thumbnail.jpg"),
                                 spec.thumbnailBytes.isEmpty() ? jpeg(spec.thumbnail, spec.color, spec.displayP3)
                                                               : spec.thumbnailBytes,
                                 false);
    // close stands first so that it runs even when an entry failed; the other order would skip it.
    return archive.close() && ok;
}

inline bool writeDamaged(const QString& path)
{
    QFile file(path);
    // The first four bytes are the signature of a ZIP entry, so the file looks like an archive at
    // its start but has no central directory at its end.
    return file.open(QIODevice::WriteOnly) && file.write("PK\x03\x04 this archive ends here") > 0;
}

inline void setMtime(const QString& path, const QDateTime& time)
{
    QFile file(path);
    // setFileTime needs an open file. ReadWrite keeps the contents, where WriteOnly alone would
    // truncate them.
    file.open(QIODevice::ReadWrite);
    file.setFileTime(time, QFileDevice::FileModificationTime);
}

} // namespace HistoryFixture
