// Capture history figures for a save folder of 1,000 documents, beside a reference measured in
// the same run: the cold listing (a new model until its rows are there), and the archive values
// of every row (frame counts, readability and menu icons, read off the GUI thread), beside a
// single pass over the same files that opens each archive once and reads the same entries.

#include "core/Logger.h"
#include "core/SettingsManager.h"
#include "document/format/ZipArchive.h"
#include "history/CaptureHistoryModel.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Flushes after each line, so a figure shows as soon as it is known even when stdout is a pipe or
// a file.
void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QByteArray thumbnailJpeg()
{
    QImage image(640, 400, QImage::Format_RGB32);
    image.fill(QColor(90, 120, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Document i holds i % 7 + 1 frames, so the counts run from 1 to 7 and start over: i = 6 has
// seven, i = 7 has one. A thousand documents hold 3,997 frames in all, the number the reference
// pass should print. The manifest and the thumbnail are built once and shared, as they are the
// same in each document.
void writeDocuments(const QString& dir, int count)
{
    const QByteArray jpeg = thumbnailJpeg();
    QCborMap manifest;
    manifest.insert(QStringLiteral("formatVersion"),
                    QCborMap{{QStringLiteral("major"), 1}, {QStringLiteral("minor"), 1}});
    manifest.insert(QStringLiteral("minReaderVersion"),
                    QCborMap{{QStringLiteral("major"), 1}, {QStringLiteral("minor"), 0}});
    const QByteArray manifestBytes = QCborValue(manifest).toCbor();
    for (int i = 0; i < count; ++i) {
        QCborArray frames;
        for (int f = 0; f <= i % 7; ++f)
            frames.append(QCborMap{{QStringLiteral("width"), 1920}, {QStringLiteral("height"), 1080}});
        ZipArchive archive;
        // The number is padded to four digits ("Capture 0007.quillpack"), so that name order is
        // also number order.
        archive.openForWriting(QStringLiteral("%1/Capture %2.quillpack").arg(dir).arg(i, 4, 10, QChar(u'0')));
        archive.addEntry(QStringLiteral("manifest.cbor"), manifestBytes, true);
        archive.addEntry(QStringLiteral("frames/metadata.cbor"),
                         QCborValue(QCborMap{{QStringLiteral("frameData"), frames}}).toCbor(), true);
        archive.addEntry(QStringLiteral("thumbnail.jpg"), jpeg, false);
        archive.close();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // The bench's settings store is a test one: the user's own save folder stays as it is.
    QStandardPaths::setTestModeEnabled(true);
    Logger::s_logLevel = Logger::Error;
    constexpr int kDocuments = 1000;
    // Declared before the settings and the model, so the folder is removed after both are gone.
    QTemporaryDir dir;
    writeDocuments(dir.path(), kDocuments);

    // Reference: one pass over the files, each archive opened once for the same entries.
    QElapsedTimer timer;
    timer.start();
    const QFileInfoList files = QDir(dir.path()).entryInfoList({QStringLiteral("*.quillpack")}, QDir::Files);
    // The timer runs on from here, so passRef below includes this listing; the report subtracts
    // it.
    const double listingRef = timer.nsecsElapsed() / 1e6;
    int frames = 0;
    for (const QFileInfo& info : files) {
        ZipArchive archive;
        archive.openForReading(info.absoluteFilePath());
        // The parsed manifest is dropped: reading and decoding it is the cost wanted.
        QCborValue::fromCbor(archive.readEntry(QStringLiteral("manifest.cbor")));
        frames += QCborValue::fromCbor(archive.readEntry(QStringLiteral("frames/metadata.cbor")))
                      .toMap()
                      .value(QStringLiteral("frameData"))
                      .toArray()
                      .size();
        QByteArray jpeg = archive.readEntry(QStringLiteral("thumbnail.jpg"));
        // The buffer works on jpeg itself, not on a copy, so jpeg has to outlive the reader.
        QBuffer buffer(&jpeg);
        QImageReader reader(&buffer);
        // A tenth of the 640x400 thumbnail each way, so its proportions stay.
        reader.setScaledSize(QSize(64, 40));
        reader.read().save(dir.path() + QStringLiteral("/ref-icon.jpg"), "JPEG", 85);
    }
    const double passRef = timer.nsecsElapsed() / 1e6;

    timer.restart();
    // The listing figure covers the settings object too. The folder is set before the model is
    // built, since the count is read right after construction, with no turn of the event loop
    // between.
    SettingsManager settings;
    settings.setSaveDirectory(dir.path());
    CaptureHistoryModel model(&settings);
    const double listing = timer.nsecsElapsed() / 1e6;
    const int rows = model.count();

    timer.restart();
    int pending = 0;
    // Connected before the first request, so no answer is missed. A signal counts as one answer
    // whatever rows it spans, and one with an empty role list counts as none.
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
        // The size check keeps a signal that names both roles from being counted twice.
        if (roles.contains(CaptureHistoryModel::FrameCountRole) && roles.size() == 1)
            --pending;
        if (roles.contains(CaptureHistoryModel::ReadableRole))
            --pending;
    });
    for (int row = 0; row < rows; ++row) {
        // The returned values are dropped: the calls are made for the reads they set off. An
        // answer arriving during the call is still counted right, as pending dips to -1 before 2
        // is added.
        model.data(model.index(row), CaptureHistoryModel::FrameCountRole);
        model.data(model.index(row), CaptureHistoryModel::ThumbnailRole);
        pending += 2;
    }
    const double askTime = timer.nsecsElapsed() / 1e6;
    // Answers from other threads are delivered while events are processed. The wait ends once two
    // answers per row are in, 2,000 for a thousand rows.
    while (pending > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double values = timer.nsecsElapsed() / 1e6;

    say(QStringLiteral("history cold listing of %1 documents: %2 ms (%3 rows)   | reference directory listing: %4 ms")
            .arg(kDocuments)
            .arg(listing, 0, 'f', 1)
            .arg(rows)
            .arg(listingRef, 0, 'f', 1));
    say(QStringLiteral(
            "history frame counts, readability and menu icons of every row: %1 ms (GUI thread to ask: %2 ms)   "
            "| reference single pass over the files: %3 ms (%4 frames)")
            .arg(values, 0, 'f', 1)
            .arg(askTime, 0, 'f', 1)
            .arg(passRef - listingRef, 0, 'f', 1)
            .arg(frames));
    return 0;
}
