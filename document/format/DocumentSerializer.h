#pragma once

#include "document/format/DocumentSaveSnapshot.h"

#include <QCborMap>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>

class AssetManager;
class CaptureModel;
class CompositionModel;
class Document;
class ZipArchive;

// A document's annotation bundle read and decoded apart from the document: decoding the bundle of
// a long document is most of the time its reading takes, and needs nothing but the file, so it can
// run on a worker while the interface goes on. The entry's checksum and size as the archive lists
// them tell whether the archive a load opens later still holds what was read.
struct AnnotationBundleRead
{
    qint64 checksum = -1; // -1: nothing was read
    qint64 size = -1;
    bool wellFormed = false;
    QCborMap bundle;
};

// Writer and reader of the `.quillpack` document archive. A save is two halves: the snapshot,
// taken on the document's thread, and the write, which may run on any thread and replaces the
// target atomically (temporary file beside it, validated, synced, renamed). A load runs on the
// document's thread, its annotation bundle possibly read ahead on another, and never changes the
// file.
//
// Archives come from anywhere: entry sizes are capped by their kind, each ".cbor" entry is
// bounded item by item as it is decoded, entry names that would leave their folder are refused,
// and a damaged manifest or frame is an error. A damaged annotation bundle, image index or frame
// record (one that does not describe the frames the archive holds) opens what could be read with
// a warning (a lone frame the record fails to name is the capture's frame), and the file is copied
// to a free name beside it before a save first replaces it; a record that fails to name several
// frames is refused. A save leaves out what it cannot read (a frame file gone or empty is stored
// blank at its size, the file it replaces then kept beside it; an imported image that cannot be
// encoded is left out) and says so in the snapshot.
//
// Each save and each load creates its own serializer.
class DocumentSerializer : public QObject
{
    Q_OBJECT

public:
    // The most an annotation bundle may take, as stored: a document's or a paste's.
    static constexpr qint64 kMaxAnnotationBytes = qint64(256) << 20;

    explicit DocumentSerializer(QObject* parent = nullptr);
    ~DocumentSerializer() override;

    DocumentSaveSnapshot createSaveSnapshot(Document* document, const QImage& thumbnail) const;
    bool saveDocument(const DocumentSaveSnapshot& snapshot, const QString& filePath);
    QCborMap createManifest(Document* document) const;
    QCborMap serializeDocumentMetadata(Document* document) const;

    // `read` (from readAnnotationBundle) stands for the archive's annotation bundle while the
    // entry is the one it read; otherwise the bundle is read here.
    bool loadDocument(Document* document, const QString& filePath, const AnnotationBundleRead& read = {});
    // The annotation bundle of the document at `filePath`; any thread. Nothing read (checksum -1)
    // when it is no regular file, no archive or holds no bundle: loadDocument says why.
    static AnnotationBundleRead readAnnotationBundle(const QString& filePath);
    bool validateManifest(const QCborMap& manifest);
    void loadDocumentMetadata(Document* document, const QCborMap& metadata);
    bool loadCaptureData(CaptureModel* model, const QCborMap& captureData, const QString& framesFolder);
    bool loadFrameImages(CaptureModel* model, const QString& framesFolder, const QCborMap& captureData);
    bool loadCompositionData(CompositionModel* model, const QCborMap& bundle);
    bool loadAssets(AssetManager* store, const QCborMap& index, const QString& path);

    static QString generateCaptureBaseName(const QDateTime& dateTime);
    static QString generateCaptureFilename(const QDateTime& dateTime);
    // A path in `folder` for a capture created at `dateTime` that no file and no earlier call of
    // this process uses: the second capture of one second gets " (2)" and so on.
    static QString generateUniqueCapturePath(const QString& folder, const QDateTime& dateTime);
    static QString getDefaultCapturesDirectory();

    // What saves killed before their rename left in `folder` (a "<name>.quillpack.tmp.XXXXXX"
    // beside their target): a complete one, whose every entry reads and whose manifest this
    // version accepts, becomes the document "<name>.quillpack" or, when that name is taken,
    // "<name> (recovered).quillpack" (then "(recovered 2)", ...); an incomplete one is removed.
    // Returns the recovered documents. Meant for the start, when no save of ours runs.
    static QStringList recoverInterruptedSaves(const QString& folder);
    // Keeps the frames of a capture that could not be saved past the end of the process: its
    // record is written beside them as "metadata.cbor" (when the disk takes it) and its frame
    // folder renamed to "quillora-kept-..." in the temporary folder, which the start's sweep of
    // dead captures leaves. Answers the kept folder, or an empty string when the capture has no
    // frames on disk. Meant for the quit, after the last save failed.
    static QString keepCaptureFramesPastExit(CaptureModel* model);
    // The captures an earlier process kept because no folder took them at its quit, each saved as a new document in
    // `folder` and its kept frames removed once saved; a kept capture without its record, or one the folder does not
    // take yet, stays for the next start. Returns the documents made. Meant for the start.
    static QStringList recoverKeptCaptures(const QString& folder);
    // A path in `folder` for a new document named after `title` (characters no file name takes
    // replaced, a capture's name for an empty title), never an existing file or one in `taken`:
    // "<title> 2.quillpack" and on while the name is used.
    static QString newDocumentPath(const QString& folder, const QString& title, const QSet<QString>& taken = {});
    // Keeps the edits of a document whose save failed at the quit past the end of the process:
    // the whole document, written as a save writes it (with the thumbnail the last save stored
    // or tried to store), in a private folder "quillora-unsaved-edit-..." of the application's data
    // folder or, where that takes nothing, of the temporary folder, beside a record of the file
    // it belongs to (`target`) as that file is now. Answers the kept folder, or an empty string
    // when no folder took it. Meant for the quit, after the last save failed.
    static QString keepEditPastExit(Document* document, const QString& target);
    struct KeptEdit
    {
        QString belongsTo; // the file the edit was to be saved to
        QString savedAs;   // where it is saved now; empty while it stays kept
        QString keptIn;    // the folder that keeps it until then
    };
    // The edits an earlier process kept, each put where it belongs: over its file when that file
    // is as it was at the quit (or still absent), otherwise beside it as
    // "<name> (recovered).quillpack". One whose folder takes nothing yet stays for the next start,
    // and one without a readable record stays where it is. Meant for the start.
    static QList<KeptEdit> recoverKeptEdits();

    // The thumbnail as stored: longer side at most 2048 pixels, JPEG at quality 85.
    static QByteArray encodeThumbnail(const QImage& image);
    // Whether an entry's file name may be used as a file name in a folder of ours.
    static bool isSafeEntryFileName(const QString& entryName);
    // The source of the warning a load gives when a part of the document could not be read.
    static QString damagedPartSource() { return QStringLiteral("damagedPart"); }

signals:
    void warning(const QString& message, const QString& source);
    void error(const QString& message, const QString& source);

private:
    // `wroteBlankFrame` is set when a frame gone since the snapshot was written blank.
    bool writeArchive(const DocumentSaveSnapshot& snapshot, const QString& temporaryPath, QStringList* expected,
                      bool* wroteBlankFrame);
    bool validateArchive(const QString& temporaryPath, const QStringList& expectedEntries);
    static qint64 declaredFramesSize(const QCborMap& captureData);
    // A frame file taken out of the archive: its name in the frames folder, its picture's size.
    struct ExtractedFrame
    {
        QString fileName;
        QSize size;
    };
    static QStringList frameEntryNames(const QStringList& names);
    // Reads the frame record and the frames into `capture`. A record that does not describe the
    // frame entries (unreadable, naming files the archive does not hold, leaving entries out) is
    // damage: `recordDamaged` is set, and the archive's one frame, when it holds one, is the
    // capture's. False, with the error emitted, when the capture cannot be read at all.
    bool loadCapture(ZipArchive& archive, const QStringList& names, CaptureModel* capture, bool* recordDamaged);
    // Whether `captureData` names each extracted frame once and nothing else (read into `capture`).
    static bool recordNamesFrames(CaptureModel* capture, const QCborMap& captureData,
                                  const QList<ExtractedFrame>& extracted);
    static QCborMap recordForOneFrame(const QCborMap& damaged, const ExtractedFrame& frame);
    // Extracts `frames` within what `captureData` declares (one frame's worth without it).
    bool extractFrames(ZipArchive& archive, const QStringList& frames, const QCborMap& captureData,
                       const QString& framesFolder, QList<ExtractedFrame>* extracted);
    // What the user is told when the first bytes of frame entry `name` are no image, or one
    // larger than a frame can be; empty when they are a frame's.
    static QString frameHeaderRefusal(const QByteArray& head, const QString& name);
    // Reads the image entries into the store. False when one was left out as unreadable;
    // `beyondBound` receives what the user is told of a bound an entry passed, when one did.
    bool loadAssetEntries(ZipArchive& archive, const QStringList& names, AssetManager* store, QString* beyondBound);
};
