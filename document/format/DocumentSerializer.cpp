/*
 * Saves a document as a ZIP archive of CBOR entries and encoded images, and opens such archives
 * again within size limits. A save copies the document into a snapshot on its own thread; the
 * write then works from the snapshot alone, into a temporary file beside the target that is
 * checked and renamed over it. A load reads the manifest, the capture, the annotations and the
 * images in that order, and marks a partly damaged file so that the next save copies it first.
 * Sets behind mutexes share path state between saves. Work left unsaved at exit is put aside in
 * folders and recovered later.
 */
#include "document/format/DocumentSerializer.h"

#include "capture/CaptureModel.h"
#include "capture/CaptureRecordCodec.h"
#include "core/BoundedImageReader.h"
#include "core/FilePaths.h"
#include "core/ImageLimits.h"
#include "core/Logger.h"
#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/format/AssetManager.h"
#include "document/format/CborSerializationUtils.h"
#include "document/format/ManifestCompatibility.h"
#include "document/format/StateSerializer.h"
#include "document/format/ZipArchive.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kManifestEntry = QStringLiteral("manifest.cbor");
// The record lies under the same prefix as the frames themselves, so whatever lists frames by
// prefix has to leave this name out, as frameEntryNames does.
const QString kCaptureDataEntry = QStringLiteral("frames/metadata.cbor");
const QString kAnnotationsEntry = QStringLiteral("annotations.cbor");
const QString kAssetsEntry = QStringLiteral("assets.cbor");
const QString kThumbnailEntry = QStringLiteral("thumbnail.jpg");
const QString kFramesPrefix = QStringLiteral("frames/");
const QString kAssetsPrefix = QStringLiteral("assets/");
const QString kExtension = QStringLiteral(".quillpack");

// What each kind of entry can reasonably hold; a larger declared size is a damaged or hostile
// file, refused before anything is allocated.
constexpr qint64 kMaxManifestSize = 1 << 20;
constexpr qint64 kMaxAssetIndexSize = 16 << 20;
constexpr qint64 kMaxCaptureDataSize = 64 << 20;
constexpr qint64 kMaxAnnotationsSize = DocumentSerializer::kMaxAnnotationBytes;
// This is also the whole extraction budget of a lone frame without a usable record, and what
// declaredFramesSize counts for a record that gives no size.
constexpr qint64 kMaxImageEntrySize = 512 << 20;
// What the imported images of one document may make the reader inflate, twice what the store
// holds of them.
constexpr qint64 kMaxAssetBytesRead = 2 * AssetManager::kMaxAssetsBytes;
// All frames of one document together, whatever the frames they declare: a file that asks for
// more is refused before it fills the temporary folder.
constexpr qint64 kMaxExtractedFramesSize = qint64(2) << 30;
// A stored frame is an encoded image of the size its record declares; no encoding of w x h
// pixels needs more than four bytes a pixel and a margin.
constexpr qint64 kFrameEncodingMargin = 1 << 20;
constexpr qsizetype kMaxAnnotations = CompositionModel::kMaxAnnotations;

constexpr int kThumbnailMaxSide = 2048;
constexpr int kThumbnailQuality = 85;

// Names of properties that are not stored through the generic property writer. createdAt and
// modifiedAt are among them because serializeDocumentMetadata writes both itself as ISO text;
// without the exclusion the generic values, inserted afterwards under the same keys, would replace
// that text.
const QStringList& savedMetadataExclusions()
{
    static const QStringList names{
        QStringLiteral("captureModel"), QStringLiteral("compositionModel"), QStringLiteral("commandStack"),
        QStringLiteral("isDirty"),      QStringLiteral("isSaved"),          QStringLiteral("isWritingFile"),
        QStringLiteral("isSaving"),     QStringLiteral("currentFrame"),     QStringLiteral("canUndo"),
        QStringLiteral("canRedo"),      QStringLiteral("undoText"),         QStringLiteral("redoText"),
        QStringLiteral("createdAt"),    QStringLiteral("modifiedAt")};
    return names;
}

// Loading leaves out everything that saving does, and backgroundEnabled besides, so that property
// can stand in a file without being applied from it by loadDocumentMetadata.
const QStringList& loadedMetadataExclusions()
{
    static const QStringList names = savedMetadataExclusions() + QStringList{QStringLiteral("backgroundEnabled")};
    return names;
}

// Even an empty map encodes to one byte, so an entry made here passes the minimum of one byte that
// validateArchive asks of every expected entry.
QByteArray encodeCbor(const QCborMap& map)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QCborStreamWriter writer(&buffer);
    QCborValue(map).toCbor(writer);
    return bytes;
}

// Looks through arrays, map keys, map values and the content of tags, and stops at the first
// infinity or NaN. The recursion into containers stays shallow because decodeCborMap calls this
// only for a value that decodeBounded accepted, which nests at most kMaxNesting of them.
bool containsNonFinite(const QCborValue& value)
{
    if (value.isDouble())
        return !qIsFinite(value.toDouble());
    if (value.isArray()) {
        for (const QCborValue& element : value.toArray()) {
            if (containsNonFinite(element))
                return true;
        }
    } else if (value.isMap()) {
        const QCborMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (containsNonFinite(it.key()) || containsNonFinite(it.value()))
                return true;
        }
    } else if (value.isTag()) {
        return containsNonFinite(value.taggedValue());
    }
    return false;
}

// Decodes one ".cbor" entry. `ok` is false when the bytes are no well-formed CBOR map, hold more
// than a decode may (counted item by item as they would be decoded), or hold a number that is not
// finite (which no writer of this format produces).
QCborMap decodeCborMap(const QByteArray& bytes, bool* ok)
{
    bool decoded = false;
    const QCborValue value = CborSerializationUtils::decodeBounded(bytes, &decoded);
    // The top value itself has to be a map: an array, a number or a map behind a tag is refused.
    // Empty bytes fail already in the decode, so a caller for which an empty entry is valid must
    // test for that itself, as loadCapture does.
    const bool wellFormed = decoded && value.isMap() && !containsNonFinite(value);
    if (ok)
        *ok = wellFormed;
    return wellFormed ? value.toMap() : QCborMap();
}

// The annotation bundle's checksum and size as the archive lists them, nothing decoded (-1 each
// when it is not listed).
AnnotationBundleRead listedBundle(ZipArchive& archive)
{
    // The checksum and size serve as the identity of the bundle. loadDocument compares them with
    // those of a bundle read earlier to decide whether that result still fits the file.
    AnnotationBundleRead listed;
    if (const std::optional<ZipArchive::ListedEntry> entry = archive.listedEntry(kAnnotationsEntry)) {
        listed.checksum = qint64(entry->crc);
        listed.size = qint64(entry->uncompressedSize);
    }
    return listed;
}

// The annotation bundle as read and decoded, beside `listed`, the archive's listing of it.
AnnotationBundleRead readAnnotationEntry(ZipArchive& archive, AnnotationBundleRead listed)
{
    // The listing stays in the result even when decoding fails. A bundle found damaged by
    // readAnnotationBundle is thereby recognised in loadDocument as the same one, and its failure
    // is reused without decoding it again.
    AnnotationBundleRead read = std::move(listed);
    read.bundle = decodeCborMap(archive.readEntry(kAnnotationsEntry, kMaxAnnotationsSize), &read.wellFormed);
    return read;
}

// What the user is told of a frame entry that holds no picture.
QString noImageMessage(const QString& entry)
{
    return QStringLiteral("This capture is damaged: %1 holds no image. Your capture has not been changed.").arg(entry);
}

// The name decides the encoding so that an entry's bytes match its extension: "0.WEBP" gives WEBP,
// "a.jpeg" gives JPEG, and any other suffix, or none, gives PNG. Blank frames and images held
// decoded are both written this way.
QString imageFormatForFileName(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return QStringLiteral("JPEG");
    if (suffix == QLatin1String("webp"))
        return QStringLiteral("WEBP");
    return QStringLiteral("PNG");
}

// A transparent frame of `size` (1 x 1 when unknown), encoded as the file name says: what a
// frame that could not be read is stored as.
QByteArray blankFrame(const QString& fileName, QSize size)
{
    QImage blank(size.isValid() && !size.isEmpty() ? size : QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    blank.save(&buffer, imageFormatForFileName(fileName).toLatin1().constData(), -1);
    return bytes;
}

// Flushes a file or a folder to the disk through a descriptor of its own, so the writer may have
// closed the file already. Callers add O_DIRECTORY for a folder. errorNumber receives 0 on
// success, otherwise the error of the open or of the fsync.
bool syncPath(const QString& path, int flags, int* errorNumber = nullptr)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) {
        if (errorNumber)
            *errorNumber = errno;
        return false;
    }
    const int result = ::fsync(fd);
    // Taken before close, which may set errno itself and hide why the fsync failed.
    const int saved = errno;
    ::close(fd);
    if (errorNumber)
        *errorNumber = result == 0 ? 0 : saved;
    return result == 0;
}

// The temporary archives this process's saves are writing now (any thread).
QMutex s_writingMutex;
// Holds absolute paths, as TemporaryFileGuard stores them and removeLeftoversOf looks them up.
// With relative paths on either side the lookup would miss, and one save could delete the archive
// another is still writing.
QSet<QString> s_writing;

// Removes the temporary archive on every way out unless the rename made it the target.
class TemporaryFileGuard
{
public:
    // Registers the path for as long as the guard lives. It has to be made before the archive is
    // written, so that a parallel save of the same target does not take the file for a leftover.
    explicit TemporaryFileGuard(const QString& path)
        : m_path(QFileInfo(path).absoluteFilePath())
    {
        QMutexLocker locker(&s_writingMutex);
        s_writing.insert(m_path);
    }
    // The file goes before its name leaves the set. In the other order there would be a moment in
    // which an unregistered temporary file still lay beside the target.
    ~TemporaryFileGuard()
    {
        if (!m_released)
            QFile::remove(m_path);
        QMutexLocker locker(&s_writingMutex);
        s_writing.remove(m_path);
    }
    // Called after the rename, when nothing under the temporary name belongs to this save any
    // more. The destructor then just takes the path out of the set.
    void release() { m_released = true; }

private:
    QString m_path;
    bool m_released = false;
};

// Removes what earlier saves of `target` that were cut short left beside it (its name with
// ".tmp." and six characters), other than what a save of this process is writing now: the save
// just made holds everything they held, wherever the document lies.
void removeLeftoversOf(const QString& target)
{
    // Runs after the rename of a successful save. Before it, a leftover could still be the one
    // complete copy of newer work, which recoverInterruptedSaves would bring back.
    const QFileInfo info(target);
    const QFileInfoList leftovers =
        info.absoluteDir().entryInfoList({info.fileName() + QStringLiteral(".tmp.??????")},
                                         QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System);
    for (const QFileInfo& leftover : leftovers) {
        const QString path = leftover.absoluteFilePath();
        {
            // The lock covers the lookup alone, not the removal of the file, so that a save on
            // another thread does not wait on disk work to register its own path.
            QMutexLocker locker(&s_writingMutex);
            if (s_writing.contains(path))
                continue;
        }
        if (isRegularFile(path) && QFile::remove(path))
            LOG_INFO("DocumentSerializer", QStringLiteral("Removed what an interrupted save left: %1").arg(path));
    }
}

// Paths given out by generateUniqueCapturePath. Nothing takes a path out again, so a name stays
// reserved until the process ends, even when no file is ever written under it.
QMutex s_reservedPathsMutex;
QSet<QString> s_reservedPaths;

// Documents opened with a damaged part: before a save first replaces one, its file is copied.
QMutex s_originalsMutex;
// Absolute paths, put in by keepOriginalBeforeFirstSave at the end of a load and taken out by
// saveDocument once the target has been replaced.
QSet<QString> s_originalsToKeep;
// Files kept once before a save wrote a frame of theirs blank: the next saves write it blank again.
QSet<QString> s_keptBeforeBlankFrames;

// "<name> (<word>).quillpack" beside `path`, or "(<word> 2)" and on while that is taken.
QString freeNameBeside(const QString& path, const QString& word)
{
    // The word goes before the extension: for "a.quillpack" and "original" the tries are "a
    // (original).quillpack", "a (original 2).quillpack" and so on. A name without the extension
    // gets it added.
    const QFileInfo info(path);
    QString base = info.fileName();
    if (base.endsWith(kExtension))
        base.chop(kExtension.size());
    for (int n = 1;; ++n) {
        const QString suffix = n == 1 ? QStringLiteral(" (%1)").arg(word) : QStringLiteral(" (%1 %2)").arg(word).arg(n);
        const QString candidate = info.dir().filePath(base + suffix + kExtension);
        // exists() follows a link and is false for one whose target is gone, so a dangling link
        // needs the second test to count as taken.
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

// The path is made absolute because saveDocument looks it up in that form.
void keepOriginalBeforeFirstSave(const QString& path)
{
    QMutexLocker locker(&s_originalsMutex);
    s_originalsToKeep.insert(QFileInfo(path).absoluteFilePath());
}

} // namespace

DocumentSerializer::DocumentSerializer(QObject* parent)
    : QObject(parent)
{
}

DocumentSerializer::~DocumentSerializer() = default;

// ---------------------------------------------------------------------------------------------
// Naming

QString DocumentSerializer::generateCaptureBaseName(const QDateTime& dateTime)
{
    // The name is exact to the second, so two captures within one second get the same base;
    // generateUniqueCapturePath tells them apart by a number.
    return QStringLiteral("quillora %1").arg(dateTime.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")));
}

QString DocumentSerializer::generateCaptureFilename(const QDateTime& dateTime)
{
    return generateCaptureBaseName(dateTime) + kExtension;
}

// Gives a path in `folder` that neither exists nor was given out before, numbering from "(2)" when
// the plain name is taken. No file is created. The lock is held over the whole search, so testing
// a name and reserving it are one step and two threads cannot get the same path.
QString DocumentSerializer::generateUniqueCapturePath(const QString& folder, const QDateTime& dateTime)
{
    const QString base = generateCaptureBaseName(dateTime);
    const QDir dir(folder);
    QMutexLocker locker(&s_reservedPathsMutex);
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base + kExtension : QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(kExtension);
        // Cleaned so that one file reached through differently written folders, such as "a//b" and
        // "a/b", is a single entry in the set.
        const QString path = QDir::cleanPath(dir.filePath(name));
        // A reserved name counts as taken before its file exists, which covers the time between
        // choosing a path and the end of the save that writes it.
        if (s_reservedPaths.contains(path) || QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            continue;
        s_reservedPaths.insert(path);
        return path;
    }
}

// Returns an empty string when the location is unknown or the folder cannot be made, so callers
// have to test for that. mkpath also succeeds when the folder is there already.
QString DocumentSerializer::getDefaultCapturesDirectory()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty()) {
        LOG_ERROR("DocumentSerializer", QStringLiteral("Failed to get app data location"));
        return QString();
    }
    const QString folder = base + QStringLiteral("/captures");
    if (!QDir().mkpath(folder)) {
        LOG_ERROR("DocumentSerializer", QStringLiteral("Failed to create captures directory"));
        return QString();
    }
    return folder;
}

namespace {

// Whether a left-over temporary archive holds a whole document: it opens, every entry reads
// back against its CRC within its kind's cap, and its manifest and annotations decode.
bool isCompleteArchive(const QString& path)
{
    // Reads the whole archive, so the time it takes grows with the size of the document. It
    // decides whether a file may be given a document's name, and for an interrupted save also
    // whether the file is kept at all.
    ZipArchive archive;
    if (!archive.openForReading(path))
        return false;
    bool manifestOk = false;
    bool annotationsOk = false;
    for (const QString& name : archive.entryNames()) {
        const qint64 cap = name.endsWith(QLatin1String(".cbor")) ? kMaxAnnotationsSize : kMaxImageEntrySize;
        const QByteArray bytes = archive.readEntry(name, cap);
        // No bytes from an entry listed with a size mean that the read failed; an entry listed as
        // empty is accepted.
        if (bytes.isEmpty() && archive.entryUncompressedSize(name) != 0)
            return false;
        if (name == kManifestEntry) {
            bool decoded = false;
            const QCborMap manifest = decodeCborMap(bytes, &decoded);
            // A manifest this reader is not compatible with makes the archive count as incomplete
            // too, even if every byte of it can be read.
            manifestOk = decoded && checkManifestCompatibility(manifest).isEmpty();
        } else if (name == kAnnotationsEntry) {
            decodeCborMap(bytes, &annotationsOk);
        }
    }
    // Both flags start false, so an archive that lacks the manifest or the annotations is refused
    // although every entry in it reads back.
    return manifestOk && annotationsOk && archive.close();
}

} // namespace

// Gives whole temporary archives in `folder` their document name and deletes the broken ones. It
// does not consult s_writing, so it has to run while no save is writing into the folder; an
// archive half written would be taken for a broken leftover. Returns the paths of the recovered
// documents.
QStringList DocumentSerializer::recoverInterruptedSaves(const QString& folder)
{
    QStringList recovered;
    if (folder.isEmpty())
        return recovered;
    const QString marker = kExtension + QStringLiteral(".tmp.");
    const QFileInfoList leftovers = QDir(folder).entryInfoList(
        {QStringLiteral("*") + marker + QStringLiteral("??????")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& info : leftovers) {
        const QString path = info.absoluteFilePath();
        if (!isRegularFile(path))
            continue;
        if (!isCompleteArchive(path)) {
            if (QFile::remove(path))
                LOG_INFO("DocumentSerializer", QStringLiteral("Removed what an interrupted save left: %1").arg(path));
            continue;
        }
        // Cuts at the last marker: "shot.quillpack.tmp.Ab12Cd" gives "shot", and the extension is
        // put back on the next line.
        const QString base = info.fileName().left(info.fileName().lastIndexOf(marker));
        QString target = QDir(folder).filePath(base + kExtension);
        // An existing document is not replaced, since nothing here tells which of the two is
        // newer. The recovered one goes beside it as "shot (recovered).quillpack".
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            target = freeNameBeside(target, QStringLiteral("recovered"));
        // A failed rename leaves the temporary file where it is, so the next call finds it and
        // tries again.
        if (QFile::rename(path, target)) {
            LOG_INFO("DocumentSerializer",
                     QStringLiteral("Recovered the capture an interrupted save left: %1").arg(target));
            recovered.append(target);
        } else {
            LOG_WARN("DocumentSerializer", QStringLiteral("Could not recover %1 as %2").arg(path, target));
        }
    }
    return recovered;
}

namespace {

const QString kKeptFramesPrefix = QStringLiteral("quillora-kept-");
const QString kKeptRecord = QStringLiteral("metadata.cbor");

} // namespace

// Puts the frames of an unsaved capture where they outlive the process, with their record beside
// them, for recoverKeptCaptures to save later. Returns the new folder, or an empty string when
// there are no frames or the folder could not be renamed. The model's frame folder has moved away
// afterwards, so the model cannot be used to show frames any more.
QString DocumentSerializer::keepCaptureFramesPastExit(CaptureModel* model)
{
    if (!model || model->frameCount() == 0)
        return QString();
    // Background work may still be writing frame files; the folder must not be renamed, nor the
    // record made, before it is done.
    CaptureModel::waitForBackgroundWork();
    const QString folder = model->ensureTempFramesDir();
    if (folder.isEmpty() || !QFileInfo::exists(folder))
        return QString();
    QFile record(folder + QLatin1Char('/') + kKeptRecord);
    const QByteArray bytes = encodeCbor(model->toCbor());
    // A record written in part is deleted and the function goes on: the frames are still moved
    // away and so survive. recoverKeptCaptures then finds no readable record, says where the
    // frames are and leaves them there.
    if (!record.open(QIODevice::WriteOnly) || record.write(bytes) != bytes.size() || !record.flush()) {
        record.close();
        record.remove();
        LOG_ERROR("DocumentSerializer",
                  QStringLiteral("The record of a kept capture could not be written beside its frames"));
    }
    record.close();
    // Renamed away, the folder outlives the model, whose temporary folder no longer exists.
    const QString name = QFileInfo(folder).fileName();
    // The search starts at index 9, just past "quillora-", so it finds the second hyphen: a folder
    // named "quillora-x-Ab12" becomes "quillora-kept-Ab12". Without a second hyphen indexOf gives
    // -1, mid(0) takes the whole name, and the result still carries the prefix that
    // recoverKeptCaptures looks for.
    const QString kept =
        QDir::tempPath() + QLatin1Char('/') + kKeptFramesPrefix + name.mid(name.indexOf(QLatin1Char('-'), 9) + 1);
    return QDir().rename(folder, kept) ? kept : QString();
}

// Builds a temporary document around each kept capture, saves it into `folder` and then deletes
// the kept folder. Whatever fails leaves the frames in the kept folder for a later call. Returns
// the paths of the documents saved.
QStringList DocumentSerializer::recoverKeptCaptures(const QString& folder)
{
    QStringList recovered;
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return recovered;
    const QFileInfoList keptFolders = QDir(QDir::tempPath())
                                          .entryInfoList({kKeptFramesPrefix + QLatin1Char('*')},
                                                         QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo& kept : keptFolders) {
        // The temporary folder is shared by all users of the machine, so a folder with the right
        // name may belong to somebody else; those are passed over.
        if (kept.isSymLink() || kept.ownerId() != ::getuid())
            continue;
        QDir keptDir(kept.absoluteFilePath());
        QFile record(keptDir.filePath(kKeptRecord));
        bool ok = false;
        // A record longer than the limit is cut off by the read, fails to decode as an incomplete
        // map, and is treated like one that is missing.
        const QCborMap captureData =
            record.open(QIODevice::ReadOnly) ? decodeCborMap(record.read(kMaxCaptureDataSize), &ok) : QCborMap();
        if (!ok) {
            LOG_ERROR("DocumentSerializer",
                      QStringLiteral("A capture kept at the last quit has no readable record; its "
                                     "frames stay in %1")
                          .arg(kept.absoluteFilePath()));
            continue;
        }
        Document document(new CaptureModel(nullptr));
        CaptureModel* model = document.captureModel();
        // The model resolves frame files in its own temporary folder, so the frames have to be in
        // there before loadCaptureData runs.
        const QString frames = model->ensureTempFramesDir();
        if (frames.isEmpty())
            continue;
        // The frames move into the document's own folder, and back when the save fails.
        const QStringList names = keptDir.entryList(QDir::Files | QDir::NoSymLinks);
        // The list of names was taken before anything moved and is used in both directions, so a
        // failed save brings back the same files. The record stays in the kept folder throughout,
        // and a later call can read it again.
        const auto moveAll = [&](const QDir& from, const QDir& to) {
            for (const QString& name : names) {
                if (name != kKeptRecord)
                    QFile::rename(from.filePath(name), to.filePath(name));
            }
        };
        moveAll(keptDir, QDir(frames));
        DocumentSerializer serializer;
        const QString path = generateUniqueCapturePath(folder, QDateTime::currentDateTime());
        // A capture that loads without frames counts as failed: saving it would be followed by the
        // removal of the folder that holds the frame files.
        bool saved = serializer.loadCaptureData(model, captureData, frames) && model->frameCount() > 0;
        if (saved) {
            document.updateDimensionsFromCapture();
            // With the frame as its thumbnail, as every other save of a capture has one.
            const QImage thumbnail = model->loadFrameImage(model->currentFrameIndex());
            // The document was made on this thread, which createSaveSnapshot demands. saveDocument
            // returns true only after the rename, so the kept folder is deleted once the new file
            // is in place.
            saved = serializer.saveDocument(serializer.createSaveSnapshot(&document, thumbnail), path);
        }
        if (!saved) {
            moveAll(QDir(frames), keptDir);
            LOG_ERROR("DocumentSerializer",
                      QStringLiteral("A capture kept at the last quit could not be saved in %1 yet; "
                                     "its frames stay in %2")
                          .arg(folder, kept.absoluteFilePath()));
            continue;
        }
        keptDir.removeRecursively();
        LOG_WARN("DocumentSerializer", QStringLiteral("A capture that could not be saved when Quillora last quit is "
                                                      "saved now: %1")
                                           .arg(path));
        recovered.append(path);
    }
    return recovered;
}

// Makes a path in `folder` from a title. `taken` holds paths that are in use without a file on
// disk yet; they are compared as plain strings, so they must be written the way this function
// builds them.
QString DocumentSerializer::newDocumentPath(const QString& folder, const QString& title, const QSet<QString>& taken)
{
    QString base = title;
    // Path separators, colons and control characters would change the folder or break the name:
    // "a/b: c" becomes "a_b_ c".
    base.replace(QRegularExpression(QStringLiteral("[/\\\\:\\x00-\\x1f]")), QStringLiteral("_"));
    // A title of nothing but spaces would give a file without a visible name, so the current time
    // names it instead.
    if (base.trimmed().isEmpty())
        base = generateCaptureBaseName(QDateTime::currentDateTime());
    QString path = QDir(folder).filePath(base + kExtension);
    // The numbers start at 2 because the plain name counts as the first: "Title", "Title 2",
    // "Title 3". A dangling link counts as taken here as well.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink() || taken.contains(path); ++n)
        path = QDir(folder).filePath(QStringLiteral("%1 %2").arg(base).arg(n) + kExtension);
    return path;
}

namespace {

const QString kKeptEditPrefix = QStringLiteral("quillora-unsaved-edit-");
const QString kKeptEditDocument = QStringLiteral("document.quillpack");
const QString kKeptEditRecord = QStringLiteral("record.cbor");

// Where kept edits go, in this order: the application's data folder, which outlives a restart,
// then the temporary folder, often another filesystem than a full home.
QStringList keptEditParents()
{
    // The temporary folder is added in every case, so the list has at least one place.
    // keepEditPastExit stops at the first that works, while recoverKeptEdits searches all of them.
    QStringList parents;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!data.isEmpty())
        parents.append(data + QStringLiteral("/kept-edits"));
    parents.append(QDir::tempPath());
    return parents;
}

// What the file an edit belongs to is like now, to tell at the next start whether anything
// else changed it meanwhile.
QCborMap fileStateOf(const QString& path)
{
    // recoverKeptEdits compares this map as a whole with the one stored at exit, so both must have
    // the same keys. A missing file gives only "existed" as false, which equals the state of a
    // file that is still missing. Anything else put into the record has to be taken out before
    // comparing, as is done with "target".
    const QFileInfo info(path);
    QCborMap state;
    state.insert(QStringLiteral("existed"), info.exists());
    if (info.exists()) {
        state.insert(QStringLiteral("size"), info.size());
        state.insert(QStringLiteral("modified"), info.lastModified().toMSecsSinceEpoch());
    }
    return state;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes)
{
    // flush hands Qt's buffer to the system and must come before syncPath, whose fsync covers only
    // what the system has received. A failure can leave part of a file behind; keepEditPastExit
    // has its temporary folder remove it.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()
           && syncPath(path, O_RDONLY);
}

// Copies `source` to `target` as a save replaces it: a temporary file beside the target,
// written, synced and renamed over it.
bool placeFile(const QString& source, const QString& target)
{
    // The target's folder may have been deleted since the edit was put aside, so it is made again
    // first.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QTemporaryFile out(target + QStringLiteral(".tmp.XXXXXX"));
    if (!out.open())
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        // An empty chunk before the end of the file is a read error; without this test the loop
        // would not end.
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return false;
    }
    // The size comparison catches a source that was not copied whole, and the fsync puts the
    // content on the disk before the rename makes it the document.
    if (!out.flush() || out.size() != in.size() || ::fsync(out.handle()) != 0)
        return false;
    if (::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    // The rename has taken the temporary name away, so the destructor has nothing left to remove.
    // On each earlier return auto-removal is still on and deletes the partial copy.
    out.setAutoRemove(false);
    syncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

} // namespace

// Writes the document's unsaved state and a record of its target into a new folder that outlives
// the process, and returns that folder, or an empty string when nothing could be kept. The target
// itself is not touched; recoverKeptEdits decides later whether it may be replaced.
QString DocumentSerializer::keepEditPastExit(Document* document, const QString& target)
{
    if (!document || target.isEmpty())
        return QString();
    // Without a stored thumbnail the current frame takes its place; a document without a capture
    // may be saved with none.
    QImage thumbnail = document->lastThumbnail();
    if (thumbnail.isNull() && document->captureModel())
        thumbnail = document->captureModel()->loadFrameImage(document->captureModel()->currentFrameIndex());
    DocumentSerializer serializer;
    const DocumentSaveSnapshot snapshot = serializer.createSaveSnapshot(document, thumbnail);
    if (!snapshot.valid)
        return QString();
    // Records the file as it is now. At recovery a different size or modification time shows that
    // something else wrote the file in between.
    QCborMap record = fileStateOf(target);
    record.insert(QStringLiteral("target"), QFileInfo(target).absoluteFilePath());
    for (const QString& parent : keptEditParents()) {
        if (!QDir().mkpath(parent))
            continue;
        // The folder deletes itself with its content unless auto-removal is switched off below, so
        // a try that fails halfway leaves nothing before the next parent is tried.
        QTemporaryDir kept(parent + QLatin1Char('/') + kKeptEditPrefix + QStringLiteral("XXXXXX"));
        if (!kept.isValid())
            continue;
        // Document and record are both needed: without its record the edit could not be matched to
        // its target. Auto-removal ends only once both are written.
        if (serializer.saveDocument(snapshot, kept.filePath(kKeptEditDocument))
            && writeWholeFile(kept.filePath(kKeptEditRecord), encodeCbor(record))) {
            kept.setAutoRemove(false);
            return kept.path();
        }
    }
    return QString();
}

// Puts each whole kept edit into its document, or beside it when the document has changed. The
// list holds an entry for every edit that was whole: savedAs is filled when it was placed, and
// keptIn when it was not. A kept folder that cannot be read whole is logged and left alone,
// without an entry.
QList<DocumentSerializer::KeptEdit> DocumentSerializer::recoverKeptEdits()
{
    QList<KeptEdit> edits;
    for (const QString& parent : keptEditParents()) {
        const QFileInfoList folders = QDir(parent).entryInfoList({kKeptEditPrefix + QLatin1Char('*')},
                                                                 QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
        for (const QFileInfo& folder : folders) {
            if (folder.isSymLink() || folder.ownerId() != ::getuid())
                continue;
            const QDir kept(folder.absoluteFilePath());
            QFile recordFile(kept.filePath(kKeptEditRecord));
            bool ok = false;
            const QCborMap record =
                recordFile.open(QIODevice::ReadOnly) ? decodeCborMap(recordFile.read(1 << 20), &ok) : QCborMap();
            // Empty when the record did not decode or names no target; an empty path is not
            // absolute, so the test below refuses it.
            const QString target = record.value(QStringLiteral("target")).toString();
            // A damaged copy never replaces the document it belongs to.
            if (!ok || !QFileInfo(target).isAbsolute() || !target.endsWith(kExtension)
                || !isRegularFile(kept.filePath(kKeptEditDocument))
                || !isCompleteArchive(kept.filePath(kKeptEditDocument))) {
                LOG_ERROR("DocumentSerializer", QStringLiteral("An edit kept at the last quit cannot be read whole; it "
                                                               "stays in %1")
                                                    .arg(kept.path()));
                continue;
            }
            // Starts out as the failed outcome, with the kept folder named and no saved path;
            // success turns both round below.
            KeptEdit edit{target, QString(), kept.path()};
            const QCborMap now = fileStateOf(target);
            QCborMap then = record;
            then.remove(QStringLiteral("target"));
            // Equal states mean the document is still what the edit was based on, so the edit may
            // replace it. If the size went from 5000 to 5200 bytes meanwhile, the edit goes to
            // "name (recovered).quillpack" and both versions stay.
            const QString destination = now == then ? target : freeNameBeside(target, QStringLiteral("recovered"));
            if (!placeFile(kept.filePath(kKeptEditDocument), destination)) {
                LOG_ERROR("DocumentSerializer",
                          QStringLiteral("An edit of %1 kept at the last quit cannot be saved in %2 "
                                         "yet; it stays in %3")
                              .arg(target, destination, kept.path()));
                edits.append(edit);
                continue;
            }
            // The kept copy goes only after placeFile has renamed the new file into position, so
            // at each moment at least one whole copy exists.
            QDir(kept.path()).removeRecursively();
            edit.savedAs = destination;
            edit.keptIn.clear();
            LOG_WARN("DocumentSerializer",
                     QStringLiteral("An edit of %1 that could not be saved when Quillora last quit "
                                    "is saved now: %2")
                         .arg(target, destination));
            edits.append(edit);
        }
    }
    return edits;
}

// Checks the name of an entry under "frames/" or "assets/" before it is used for a file.
// "frames/0.png" passes; "frames/../0.png", "/0.png" and anything with a backslash fail. A bare
// "frames/" fails as well, because its last part is empty, which is why loadDocument exempts the
// two folder entries.
bool DocumentSerializer::isSafeEntryFileName(const QString& entryName)
{
    if (entryName.startsWith(QLatin1Char('/')) || entryName.contains(QLatin1Char('\\')))
        return false;
    for (const QChar c : entryName) {
        // Control and format characters are invisible or alter how a name is displayed, so a name
        // with one could look like another.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    }
    const QStringList parts = entryName.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return false;
    }
    const QString fileName = parts.last();
    // The limit counts bytes, as file systems commonly do, not characters: 128 letters of two
    // bytes each make 256 and are refused.
    return !fileName.isEmpty() && fileName.toUtf8().size() <= 255;
}

// ---------------------------------------------------------------------------------------------
// Save

QByteArray DocumentSerializer::encodeThumbnail(const QImage& image)
{
    // An empty result stands for a null image or a failed encoding. writeArchive then leaves the
    // thumbnail out and still saves the document.
    if (image.isNull())
        return {};
    QImage scaled = image;
    if (image.width() > kThumbnailMaxSide || image.height() > kThumbnailMaxSide) {
        // The longer side decides, so both sides end within the limit: 4000 x 1000 becomes 2048 x
        // 512, and 3000 x 4000 becomes 1536 x 2048. Smaller images are not enlarged.
        scaled = image.width() >= image.height() ? image.scaledToWidth(kThumbnailMaxSide, Qt::SmoothTransformation)
                                                 : image.scaledToHeight(kThumbnailMaxSide, Qt::SmoothTransformation);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!scaled.save(&buffer, "JPEG", kThumbnailQuality))
        return {};
    return bytes;
}

// Collects everything a save needs, so that saveDocument can run without the document. When it
// cannot, `valid` stays false and `error` says why, which saveDocument reports in turn. Frames and
// images that cannot be read do not stop it; they are listed in `dropped`.
DocumentSaveSnapshot DocumentSerializer::createSaveSnapshot(Document* document, const QImage& thumbnail) const
{
    DocumentSaveSnapshot snapshot;
    if (!document) {
        snapshot.error = QStringLiteral("Cannot save null document");
        return snapshot;
    }
    // The models are read here without any lock, so the call belongs on the thread that changes
    // them.
    if (QThread::currentThread() != document->thread()) {
        snapshot.error = QStringLiteral("Document snapshot must be created on its owning thread");
        return snapshot;
    }
    CaptureModel* capture = document->captureModel();
    // While frames are being finalized their files may be incomplete, and they would be taken for
    // unreadable and stored blank.
    if (capture && capture->captureFinalizationPending()) {
        snapshot.error = QStringLiteral("Capture frames are still being finalized");
        return snapshot;
    }
    snapshot.manifest = createManifest(document);
    snapshot.compositionData = StateSerializer::serializeCompositionModel(document->compositionModel());
    snapshot.thumbnail = thumbnail;
    if (capture) {
        snapshot.hasCaptureData = true;
        snapshot.captureData = capture->toCbor();
        const QList<FrameData> frames = capture->frames();
        for (int index = 0; index < capture->frameCount(); ++index) {
            const QString path = capture->resolveFramePath(index);
            const QFileInfo file(path);
            // The size of the stored file is preferred to the canvas size. writeArchive needs it
            // too, should the file vanish before it is written.
            QSize size = capture->frameStorageSize(index);
            if (!size.isValid() || size.isEmpty())
                size = capture->frameCanvasSize(index);
            if (!path.isEmpty() && file.isFile() && file.size() > 0) {
                snapshot.frameFiles.append({file.fileName(), path});
                snapshot.frameSizes.insert(file.fileName(), size);
                continue;
            }
            // The rest of the document is kept: the frame is stored blank at its size, so that
            // the file opens with every other frame in its place.
            const FrameData& frame = frames.at(index);
            // The blank frame takes the name under which the frame record knows it, so that the
            // two match on the next load: the resolved file's name, else the recorded name, else a
            // number, such as "3.png" for disk index 3.
            const QString name = !path.isEmpty() ? file.fileName()
                                 : !frame.storageFileName.isEmpty()
                                     ? frame.storageFileName
                                     : QStringLiteral("%1.png").arg(frame.diskIndex >= 0 ? frame.diskIndex : index);
            const QByteArray bytes = blankFrame(name, size);
            LOG_WARN("DocumentSerializer", QStringLiteral("Frame %1 could not be read and is saved blank").arg(index));
            // The empty source path is the sign for writeArchive to take the bytes from
            // blankFrames in place of a file.
            snapshot.frameFiles.append({name, QString()});
            snapshot.blankFrames.insert(name, bytes);
            snapshot.dropped.append(tr("frame %1").arg(index + 1));
        }
    }
    if (AssetManager* assets = document->assetManager()) {
        snapshot.hasAssets = true;
        snapshot.assetsData = assets->toCbor();
        snapshot.assetImages = assets->getAssetImageSnapshot();
        snapshot.assetData = assets->getAssetDataSnapshot();
        // The iterator moves on in one branch only: erase already returns the next element, and a
        // second step would skip an image.
        for (auto it = snapshot.assetImages.begin(); it != snapshot.assetImages.end();) {
            if (!it.value().isNull()) {
                ++it;
                continue;
            }
            LOG_WARN("DocumentSerializer", QStringLiteral("Failed to encode asset: %1 is empty").arg(it.key()));
            snapshot.dropped.append(tr("the imported image %1").arg(it.key()));
            it = snapshot.assetImages.erase(it);
        }
    }
    // Set last, so that no early return can pass for a finished snapshot.
    snapshot.valid = true;
    return snapshot;
}

QCborMap DocumentSerializer::createManifest(Document* document) const
{
    QCborMap formatVersion;
    formatVersion.insert(QStringLiteral("major"), 1);
    formatVersion.insert(QStringLiteral("minor"), 1);
    // A capture record of version 2 or later raises the oldest reader allowed from 1.0 to 1.1;
    // documents without such a record stay open to 1.0 readers. The format version itself is 1.1
    // in both cases.
    int readerMinor = 0;
    if (CaptureModel* capture = document->captureModel()) {
        const QCborValue version = capture->toCbor().value(QStringLiteral("version"));
        if (version.isInteger() && version.toInteger() >= 2)
            readerMinor = 1;
    }
    QCborMap readerVersion;
    readerVersion.insert(QStringLiteral("major"), 1);
    readerVersion.insert(QStringLiteral("minor"), readerMinor);

    QCborMap manifest;
    manifest.insert(QStringLiteral("formatVersion"), formatVersion);
    manifest.insert(QStringLiteral("minReaderVersion"), readerVersion);
    manifest.insert(QStringLiteral("appVersion"), QStringLiteral("1.3.3"));
    manifest.insert(QStringLiteral("createdDate"), QDateTime::currentDateTime().toString(Qt::ISODate));
    manifest.insert(QStringLiteral("document"), serializeDocumentMetadata(document));
    return manifest;
}

QCborMap DocumentSerializer::serializeDocumentMetadata(Document* document) const
{
    LOG_DEBUG("DocumentSerializer", QStringLiteral("Saving dimensions: %1x%2")
                                        .arg(document->dimensions().width())
                                        .arg(document->dimensions().height()));
    // Saving can change the document here: invalid dimensions are worked out again from the
    // capture and kept in the document. That is one more reason for the snapshot to be made on the
    // document's thread.
    if (!document->dimensions().isValid()) {
        LOG_DEBUG("DocumentSerializer",
                  QStringLiteral("Document dimensions are invalid (%1x%2), recalculating from capture")
                      .arg(document->dimensions().width())
                      .arg(document->dimensions().height()));
        document->updateDimensionsFromCapture();
        LOG_DEBUG("DocumentSerializer", QStringLiteral("After recalculation, dimensions: %1x%2")
                                            .arg(document->dimensions().width())
                                            .arg(document->dimensions().height()));
    }
    QCborMap metadata;
    metadata.insert(QStringLiteral("createdAt"), document->createdAt().toString(Qt::ISODate));
    metadata.insert(QStringLiteral("modifiedAt"), document->modifiedAt().toString(Qt::ISODate));
    const QCborMap stored =
        StateSerializer::serializeStoredProperties(document, &QObject::staticMetaObject, savedMetadataExclusions());
    // These are inserted after the two dates, so a stored property with the same key would win;
    // savedMetadataExclusions prevents that.
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        metadata.insert(it.key(), it.value());
    return metadata;
}

// Writes the snapshot to `filePath`, adding the extension if it is missing. Until the rename the
// old file is untouched, so any failure before that leaves the target as it was, emits error and
// returns false. It reads nothing from a Document and can run on a worker thread.
bool DocumentSerializer::saveDocument(const DocumentSaveSnapshot& snapshot, const QString& filePath)
{
    if (!snapshot.valid) {
        emit error(snapshot.error.isEmpty() ? QStringLiteral("Invalid save snapshot") : snapshot.error,
                   QStringLiteral("saveDocument"));
        return false;
    }
    LOG_INFO("DocumentSerializer", QStringLiteral("Saving document to: %1").arg(filePath));
    const QString target = filePath.endsWith(kExtension) ? filePath : filePath + kExtension;
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) {
        LOG_ERROR("DocumentSerializer", QStringLiteral("Failed to create save directory: %1").arg(folder));
        emit error(QStringLiteral("Failed to create save directory"), QStringLiteral("saveDocument"));
        return false;
    }

    QString temporaryPath;
    {
        // QTemporaryFile picks a free name ending in six characters, the pattern by which
        // leftovers are found again. Lying beside the target, it is on the same file system,
        // without which the rename below would fail.
        QTemporaryFile reservation(target + QStringLiteral(".tmp.XXXXXX"));
        if (!reservation.open()) {
            LOG_ERROR("DocumentSerializer", QStringLiteral("Failed to create temporary archive beside %1: %2")
                                                .arg(target, reservation.errorString()));
            emit error(QStringLiteral("Failed to create temporary archive"), QStringLiteral("saveDocument"));
            return false;
        }
        // The reservation object ends with this block; the file passes to the guard, which deletes
        // it on every failing return.
        reservation.setAutoRemove(false);
        temporaryPath = reservation.fileName();
    }
    TemporaryFileGuard guard(temporaryPath);
    // The placeholder served to find a free name; the archive is then created fresh at that path.
    QFile::remove(temporaryPath);

    // The two entries that every archive must have. writeArchive adds the name of each further
    // entry it really wrote, so an image it skipped is not missed by validateArchive.
    QStringList expected{kManifestEntry, kAnnotationsEntry};
    bool wroteBlankFrame = !snapshot.blankFrames.isEmpty();
    if (!writeArchive(snapshot, temporaryPath, &expected, &wroteBlankFrame))
        return false;
    if (!validateArchive(temporaryPath, expected))
        return false;

    // The content must be on the disk before the rename; after a power loss the target's name
    // could otherwise lead to an incomplete file.
    if (!syncPath(temporaryPath, O_RDONLY)) {
        emit error(QStringLiteral("Failed to flush temporary archive"), QStringLiteral("saveDocument"));
        return false;
    }
    // A document that opened with a damaged part replaces its file only once a copy is kept, and
    // so does one written with a frame blank: the file may hold the frame's bytes.
    const QString absoluteTarget = QFileInfo(target).absoluteFilePath();
    bool keepOriginal = false;
    {
        QMutexLocker locker(&s_originalsMutex);
        keepOriginal = s_originalsToKeep.contains(absoluteTarget)
                       || (wroteBlankFrame && !s_keptBeforeBlankFrames.contains(absoluteTarget));
        if (wroteBlankFrame)
            s_keptBeforeBlankFrames.insert(absoluteTarget);
    }
    // For a path with no file yet there is nothing to keep. The copy is made before the rename,
    // and if it fails the save is given up, since the old content would then exist nowhere.
    if (keepOriginal && QFileInfo::exists(target)) {
        const QString copy = freeNameBeside(target, QStringLiteral("original"));
        if (!QFile::copy(target, copy)) {
            LOG_ERROR("DocumentSerializer",
                      QStringLiteral("Cannot keep %1 as %2 before replacing it").arg(target, copy));
            emit error(QStringLiteral("The file as it was could not be kept beside it: %1 is unchanged").arg(target),
                       QStringLiteral("saveDocument"));
            return false;
        }
        LOG_INFO("DocumentSerializer", QStringLiteral("Kept the file as it was: %1").arg(copy));
    }
    // A rename within one file system replaces the target in a single step: whoever opens the path
    // gets the old archive or the new one, not a mixture.
    if (::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(target).constData()) != 0) {
        emit error(QStringLiteral("Failed to atomically replace %1").arg(target), QStringLiteral("saveDocument"));
        return false;
    }
    guard.release();
    // The mark goes only now that the target is replaced. A save that fails earlier leaves it in
    // place, and the next one makes a copy again.
    if (keepOriginal) {
        QMutexLocker locker(&s_originalsMutex);
        s_originalsToKeep.remove(absoluteTarget);
    }
    removeLeftoversOf(target);
    int syncError = 0;
    // The new file is already in place, so a folder that cannot be synced does not turn the save
    // into a failure. The errors listed, such as EINVAL from file systems that do not sync
    // folders, are not even logged.
    if (!syncPath(folder, O_RDONLY | O_DIRECTORY, &syncError) && syncError != 0 && syncError != EINVAL
        && syncError != ENOENT && syncError != EACCES) {
        LOG_WARN("DocumentSerializer", QStringLiteral("Failed to sync save directory after replacement"));
    }
    LOG_INFO("DocumentSerializer", QStringLiteral("Document saved successfully"));
    return true;
}

// Writes every entry in a fixed sequence, beginning with the manifest. `expected` grows by the
// name of each entry added, and `wroteBlankFrame` is set when a frame had to be replaced here; it
// may already be true from the snapshot. A false return leaves a partial file, which
// saveDocument's guard removes.
bool DocumentSerializer::writeArchive(const DocumentSaveSnapshot& snapshot, const QString& temporaryPath,
                                      QStringList* expected, bool* wroteBlankFrame)
{
    ZipArchive zip;
    if (!zip.openForWriting(temporaryPath)) {
        emit error(QStringLiteral("Failed to create ZIP archive"), QStringLiteral("saveDocument"));
        return false;
    }
    // Closes the archive before reporting, so that the file is no longer held open when the guard
    // deletes it.
    const auto fail = [&](const QString& message) {
        zip.close();
        emit error(message, QStringLiteral("saveDocument"));
        return false;
    };
    // Every entry written past the two that are always there must be found by the validation.
    const auto add = [&](const QString& name, const QByteArray& data, bool compress) {
        if (!zip.addEntry(name, data, compress))
            return false;
        if (!expected->contains(name))
            expected->append(name);
        return true;
    };

    if (!add(kManifestEntry, encodeCbor(snapshot.manifest), true))
        return fail(QStringLiteral("Failed to write %1").arg(kManifestEntry));

    for (const auto& [fileName, sourcePath] : snapshot.frameFiles) {
        if (sourcePath.isEmpty()) {
            // Frames are added uncompressed, as they are already encoded images; the CBOR entries
            // are compressed.
            const QString entry = kFramesPrefix + fileName;
            if (!add(entry, snapshot.blankFrames.value(fileName), false))
                return fail(QStringLiteral("Failed to write %1").arg(entry));
            continue;
        }
        // A frame file gone (or spoilt) since the snapshot costs that frame, not the document:
        // its content is skipped and a blank stand-in of its size takes its place, so that the
        // archive still opens with every other frame where it was.
        const QString entry = kFramesPrefix + fileName;
        QFile file(sourcePath);
        QByteArray bytes;
        QString skipped;
        if (!file.open(QIODevice::ReadOnly)) {
            skipped = QStringLiteral("Frame file missing, skipping: %1").arg(sourcePath);
        } else {
            bytes = file.readAll();
            // readAll also returns what it got before an error, so a non-empty result is not proof
            // of a complete frame and the error state is tested too.
            if (bytes.isEmpty() || file.error() != QFileDevice::NoError)
                skipped = QStringLiteral("Frame file unreadable, skipping: %1").arg(sourcePath);
        }
        if (!skipped.isEmpty()) {
            LOG_WARN("DocumentSerializer", skipped);
            emit warning(skipped, QStringLiteral("saveDocument"));
            *wroteBlankFrame = true;
            if (!add(entry, blankFrame(fileName, snapshot.frameSizes.value(fileName)), false))
                return fail(QStringLiteral("Failed to write %1").arg(entry));
            continue;
        }
        if (!add(entry, bytes, false))
            return fail(QStringLiteral("Failed to write %1").arg(entry));
    }
    if (snapshot.hasCaptureData && !add(kCaptureDataEntry, encodeCbor(snapshot.captureData), true))
        return fail(QStringLiteral("Failed to write %1").arg(kCaptureDataEntry));
    if (!add(kAnnotationsEntry, encodeCbor(snapshot.compositionData), true))
        return fail(QStringLiteral("Failed to write %1").arg(kAnnotationsEntry));

    if (snapshot.hasAssets) {
        if (!add(kAssetsEntry, encodeCbor(snapshot.assetsData), true))
            return fail(QStringLiteral("Failed to write %1").arg(kAssetsEntry));
        // Both maps are keyed by file name. Sorting gives one sequence of entries for the same set
        // of images, whichever map holds each of them.
        QStringList names = snapshot.assetImages.keys() + snapshot.assetData.keys();
        std::sort(names.begin(), names.end());
        for (const QString& name : std::as_const(names)) {
            // A name found only among the decoded images gives empty bytes here and is encoded
            // below. Bytes that came from a document or an imported file are written unchanged, so
            // they lose no quality by being saved repeatedly.
            QByteArray bytes = snapshot.assetData.value(name);
            if (bytes.isEmpty()) {
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                const QByteArray format = imageFormatForFileName(name).toLatin1();
                if (!snapshot.assetImages.value(name).save(&buffer, format.constData(), -1) || bytes.isEmpty()) {
                    // One image is left out rather than the whole document unsaved.
                    LOG_WARN("DocumentSerializer", QStringLiteral("Failed to encode asset, skipping: %1").arg(name));
                    continue;
                }
            }
            const QString entry = kAssetsPrefix + name;
            if (!add(entry, bytes, false))
                return fail(QStringLiteral("Failed to write %1").arg(entry));
        }
    }
    if (!snapshot.thumbnail.isNull()) {
        const QByteArray thumbnail = encodeThumbnail(snapshot.thumbnail);
        if (thumbnail.isEmpty())
            LOG_WARN("DocumentSerializer", QStringLiteral("Failed to encode thumbnail, skipping"));
        else if (!add(kThumbnailEntry, thumbnail, false))
            return fail(QStringLiteral("Failed to write %1").arg(kThumbnailEntry));
    }
    // A failure here fails the save even though every entry was accepted, since the archive is not
    // complete until it is closed.
    if (!zip.close()) {
        emit error(QStringLiteral("Failed to finalize ZIP archive"), QStringLiteral("saveDocument"));
        return false;
    }
    return true;
}

// Opens the finished temporary archive as a reader would and tests it before it may replace the
// document. Each expected entry must be listed with at least one byte; the manifest alone is also
// read back, so the check stays quick for large captures.
bool DocumentSerializer::validateArchive(const QString& temporaryPath, const QStringList& expectedEntries)
{
    ZipArchive reader;
    if (!reader.openForReading(temporaryPath)) {
        emit error(QStringLiteral("Failed to validate temporary ZIP archive"), QStringLiteral("saveDocument"));
        return false;
    }
    for (const QString& name : expectedEntries) {
        if (reader.entryUncompressedSize(name) < 1) {
            reader.close();
            emit error(QStringLiteral("Temporary archive has an invalid %1").arg(name), QStringLiteral("saveDocument"));
            return false;
        }
    }
    // The same limit applies as in loadDocument, so a manifest too large to be opened again is
    // found before the old file is replaced.
    if (reader.readEntry(kManifestEntry, kMaxManifestSize).isEmpty()) {
        reader.close();
        emit error(QStringLiteral("Temporary archive has an unreadable manifest"), QStringLiteral("saveDocument"));
        return false;
    }
    if (!reader.close()) {
        emit error(QStringLiteral("Failed to close temporary archive after validation"),
                   QStringLiteral("saveDocument"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Load

bool DocumentSerializer::loadDocument(Document* document, const QString& filePath, const AnnotationBundleRead& read)
{
    // Fills `document` from the archive. False means a refusal, with error emitted; the document
    // may hold metadata and a path by then and should be discarded. Damage to the annotations, the
    // image index or the frame record can still return true, with a warning naming the part.
    // `read` may carry a bundle that readAnnotationBundle decoded beforehand; a default one makes
    // this function read it itself.
    LOG_INFO("DocumentSerializer", QStringLiteral("Loading document from: %1").arg(filePath));
    if (!document) {
        emit error(QStringLiteral("Document is null"), QStringLiteral("loadDocument"));
        return false;
    }
    // A FIFO or a device would block the reader for ever, whoever handed it over.
    if (!isRegularFile(filePath)) {
        LOG_ERROR("DocumentSerializer", QStringLiteral("Not a regular file: %1").arg(filePath));
        emit error(QStringLiteral("This capture cannot be opened: it is not a file."), QStringLiteral("loadDocument"));
        return false;
    }
    // The document's artboard does not react to the property writes of the load.
    document->m_isLoading = true;
    // The flag is cleared on every way out, including the many early returns; left set, the
    // artboard would go on ignoring property changes.
    const auto loaded = qScopeGuard([document] { document->m_isLoading = false; });

    ZipArchive archive;
    if (!archive.openForReading(filePath)) {
        emit error(QStringLiteral("Failed to open ZIP archive"), QStringLiteral("loadDocument"));
        return false;
    }
    const QByteArray manifestBytes = archive.readEntry(kManifestEntry, kMaxManifestSize);
    if (manifestBytes.isEmpty()) {
        emit error(QStringLiteral("Failed to read manifest from archive"), QStringLiteral("loadDocument"));
        return false;
    }
    // Bytes that do not decode give an empty map, so no flag is needed: validateManifest judges
    // the empty map and reports the error.
    const QCborMap manifest = decodeCborMap(manifestBytes, nullptr);
    if (!validateManifest(manifest))
        return false;

    const QStringList names = archive.entryNames();
    // Every name is checked before the first entry is extracted, so a refused archive has put no
    // frame into the temporary folder.
    for (const QString& name : names) {
        const bool inFolder = name.startsWith(kFramesPrefix) || name.startsWith(kAssetsPrefix);
        if (inFolder && name != kFramesPrefix && name != kAssetsPrefix && !isSafeEntryFileName(name)) {
            LOG_ERROR("DocumentSerializer", QStringLiteral("Refusing unsafe entry name: %1").arg(name));
            emit error(QStringLiteral("The capture contains an unsafe file name: %1").arg(name),
                       QStringLiteral("loadDocument"));
            return false;
        }
    }

    const QCborMap metadata = manifest.value(QStringLiteral("document")).toMap();
    // Applied ahead of the capture, so that the check after loadCapture can tell whether the
    // stored dimensions are usable or must come from the frames.
    if (!metadata.isEmpty())
        loadDocumentMetadata(document, metadata);
    document->setFilePath(filePath);

    // A damaged annotation bundle, asset index or frame record opens what could be read and says
    // what could not; the file itself is kept, beside the document, before a save first replaces it.
    QStringList unread;
    if (CaptureModel* capture = document->captureModel()) {
        bool recordDamaged = false;
        if (!loadCapture(archive, names, capture, &recordDamaged))
            return false;
        if (recordDamaged)
            unread.append(tr("its frame record"));
        if (capture->frameCount() > 0 && (document->dimensions().width() < 1 || document->dimensions().height() < 1)) {
            LOG_DEBUG("DocumentSerializer", QStringLiteral("Forcing dimension update from restored capture selection"));
            document->updateDimensionsFromCapture();
        }
    }

    QString beyondBound;
    if (archive.hasEntry(kAnnotationsEntry)) {
        const AnnotationBundleRead listed = listedBundle(archive);
        // The annotations need not be decoded twice if the listing has the same checksum and size
        // as the bundle read earlier. If the file changed in between, the two differ and the entry
        // is read again. The test for -1 keeps two unlisted bundles from counting as equal.
        const bool readBefore = read.checksum >= 0 && read.checksum == listed.checksum && read.size == listed.size;
        const AnnotationBundleRead entry = readBefore ? read : readAnnotationEntry(archive, listed);
        const bool ok = entry.wellFormed;
        const QCborMap& bundle = entry.bundle;
        // More annotations than anyone draws is a refusal, not damage.
        if (ok && bundle.value(QStringLiteral("annotations")).toArray().size() > kMaxAnnotations)
            return loadCompositionData(document->compositionModel(), bundle);
        CompositionModel* composition = document->compositionModel();
        if (composition)
            connect(composition, &CompositionModel::versionWarning, this,
                    [this](const QString& message) { emit warning(message, QStringLiteral("CompositionModel")); });
        // A failed deserialization may have added some annotations already. They stay, and the log
        // line gives their number.
        if (!ok || !composition || !StateSerializer::deserializeCompositionModel(composition, bundle)) {
            LOG_WARN("DocumentSerializer", QStringLiteral("The annotations of %1 are damaged; %2 of them loaded")
                                               .arg(filePath)
                                               .arg(composition ? composition->rowCount() : 0));
            unread.append(tr("its annotations"));
        }
    }

    // The index has to be loaded before the entries, because loadAssetEntries reads only the files
    // that an asset in the store names.
    if (AssetManager* store = document->assetManager()) {
        if (archive.hasEntry(kAssetsEntry)) {
            const QByteArray bytes = archive.readEntry(kAssetsEntry, kMaxAssetIndexSize);
            bool ok = false;
            const QCborMap index = decodeCborMap(bytes, &ok);
            if (!ok || !loadAssets(store, index, filePath)) {
                LOG_WARN("DocumentSerializer", QStringLiteral("The image index of %1 is damaged").arg(filePath));
                unread.append(tr("its imported images"));
            } else if (!loadAssetEntries(archive, names, store, &beyondBound)) {
                unread.append(tr("some of its imported images"));
            }
        }
    }

    archive.close();
    // A part beyond what the editor holds is no damage, and said so; either way the file as it
    // was is kept before a save writes it without that part.
    if (!unread.isEmpty() || !beyondBound.isEmpty())
        keepOriginalBeforeFirstSave(filePath);
    // Damage goes before limits: when both occurred, the user gets the message about unreadable
    // parts, whose advice on the kept copy covers the other case too.
    if (!unread.isEmpty()) {
        emit warning(tr("Part of this capture could not be read: %1. What could be read is open; the file as it "
                        "was is kept beside it when you save.")
                         .arg(unread.join(tr(", "))),
                     damagedPartSource());
    } else if (!beyondBound.isEmpty()) {
        emit warning(tr("Some of this capture's imported images are left out: %1 What could be held is open; the "
                        "file as it was is kept beside it when you save.")
                         .arg(beyondBound),
                     damagedPartSource());
    }
    LOG_INFO("DocumentSerializer", QStringLiteral("Document loaded successfully"));
    return true;
}

// Reads and decodes the annotations without touching a document, so that this work can be done on
// a worker before loadDocument runs. A file that cannot be opened, or has no such entry, gives a
// default result, and loadDocument then finds out for itself.
AnnotationBundleRead DocumentSerializer::readAnnotationBundle(const QString& filePath)
{
    // A FIFO or a device would hold the worker for ever.
    if (!isRegularFile(filePath))
        return {};
    ZipArchive archive;
    if (!archive.openForReading(filePath) || !archive.hasEntry(kAnnotationsEntry))
        return {};
    return readAnnotationEntry(archive, listedBundle(archive));
}

// Adds up the most bytes the recorded frames can take, as the budget for extractFrames. A 1920 x
// 1080 frame counts 4 * 1920 * 1080 + 1048576 = 9342976 bytes. One without a usable size counts
// the full 512 MiB of an entry, so four of those reach the total limit of 2 GiB.
qint64 DocumentSerializer::declaredFramesSize(const QCborMap& captureData)
{
    const auto side = [](const QCborMap& record, const QString& key) {
        // A negative side becomes 0, which marks the size as unknown, and a huge one is cut to the
        // largest side a frame may have.
        return qint64(
            qBound(0, CborSerializationUtils::toInt(record.value(key), 0), CaptureRecordCodec::kMaxFrameSide));
    };
    qint64 total = 0;
    const QCborArray records = captureData.value(QStringLiteral("frameData")).toArray();
    for (const QCborValue& value : records) {
        const QCborMap record = value.toMap();
        // A frame can be shown at another size than it is stored at; the larger value keeps the
        // budget from refusing a valid file.
        const qint64 width = qMax(side(record, QStringLiteral("width")), side(record, QStringLiteral("storedWidth")));
        const qint64 height =
            qMax(side(record, QStringLiteral("height")), side(record, QStringLiteral("storedHeight")));
        const qint64 frame = width > 0 && height > 0 ? 4 * width * height + kFrameEncodingMargin : kMaxImageEntrySize;
        total += qMin(frame, kMaxImageEntrySize);
        // Ends a long list early; the result would be the limit whatever the remaining records
        // say.
        if (total >= kMaxExtractedFramesSize)
            return kMaxExtractedFramesSize;
    }
    return total;
}

// Keeps the archive's order, on which loadCapture relies when it takes the first entries up to the
// declared number. The record, the folder entry itself and names ending in a slash are left out.
QStringList DocumentSerializer::frameEntryNames(const QStringList& names)
{
    QStringList frames;
    for (const QString& name : names) {
        if (name.startsWith(kFramesPrefix) && name != kCaptureDataEntry && name != kFramesPrefix
            && !QFileInfo(name).fileName().isEmpty())
            frames.append(name);
    }
    return frames;
}

bool DocumentSerializer::loadCapture(ZipArchive& archive, const QStringList& names, CaptureModel* capture,
                                     bool* recordDamaged)
{
    // The frame records come first: they say how many frames there are and how large they can
    // be, which bounds the extraction.
    QCborMap captureData;
    // The two flags separate three cases: no record at all, a record that cannot be read, and one
    // that can. An archive with neither a record nor frames is a valid document without a capture,
    // while an unreadable record is damage even without frames.
    bool hasRecord = false;
    bool recordRead = false;
    if (archive.hasEntry(kCaptureDataEntry)) {
        hasRecord = true;
        const QByteArray bytes = archive.readEntry(kCaptureDataEntry, kMaxCaptureDataSize);
        captureData = decodeCborMap(bytes, &recordRead);
        // An empty entry is a record of no frames.
        if (bytes.isEmpty() && archive.entryUncompressedSize(kCaptureDataEntry) == 0)
            recordRead = true;
    }
    const QStringList frames = frameEntryNames(names);
    const QString framesFolder = capture->ensureTempFramesDir();
    // An unreadable record has left an empty map, so this is 0 for it, the same as for a record
    // that lists no frames.
    const qsizetype declared = captureData.value(QStringLiteral("frameData")).toArray().size();
    // Frames are extracted within what the record declares while it can be read and declares
    // any; otherwise only a lone frame entry, which is then the capture's one frame.
    const bool bounded = recordRead && declared > 0;
    // Several frames without a usable record have no known order or sizes, so the load is refused
    // before anything is extracted. A lone frame is still worth opening.
    if (!bounded && frames.size() > 1) {
        LOG_ERROR(
            "DocumentSerializer",
            QStringLiteral("The frame record lists %1 frames; the archive holds %2").arg(declared).arg(frames.size()));
        emit error(tr("This capture is damaged: its frame record does not describe the %1 frames it holds. Your "
                      "capture has not been changed.")
                       .arg(frames.size()),
                   QStringLiteral("loadDocument"));
        return false;
    }
    QList<ExtractedFrame> extracted;
    // With a record that declares 3 frames and 5 entries in the archive, the first 3 are extracted
    // and the other 2 are reported further down. Without a record the empty map tells
    // extractFrames to allow for one frame.
    if (!framesFolder.isEmpty()
        && !extractFrames(archive, bounded ? frames.mid(0, declared) : frames, bounded ? captureData : QCborMap(),
                          framesFolder, &extracted))
        return false;
    // No frames, and no record that names any: a document without a capture, or of a capture
    // that holds no frames.
    if (extracted.isEmpty() && (!hasRecord || (recordRead && declared == 0)))
        return true;
    // The test has already loaded the record into the model. loadCaptureData loads it once more,
    // this time with its warnings connected, and then reads the frames.
    if (recordRead && recordNamesFrames(capture, captureData, extracted)) {
        // Entries beyond the frames the record names are not the capture's; a save would leave
        // them out.
        if (frames.size() > declared) {
            LOG_WARN("DocumentSerializer",
                     QStringLiteral("Ignoring frame entries beyond the %1 the capture declares").arg(declared));
            *recordDamaged = true;
        }
        // The load succeeds even if surplus entries were found; recordDamaged then brings the
        // warning and the kept copy.
        return loadCaptureData(capture, captureData, framesFolder);
    }

    // The record does not describe the frames the archive holds: that is damage, whatever part
    // of it is wrong, and no save may write the frames it fails to name as missing.
    *recordDamaged = true;
    LOG_WARN("DocumentSerializer", QStringLiteral("The frame record does not describe the %1 frame entries of the "
                                                  "archive (it lists %2)")
                                       .arg(frames.size())
                                       .arg(declared));
    // One frame can be given a new record, but for several there is nothing that says which is
    // which.
    if (extracted.size() > 1) {
        emit error(tr("This capture is damaged: its frame record does not describe the %1 frames it holds. Your "
                      "capture has not been changed.")
                       .arg(extracted.size()),
                   QStringLiteral("loadDocument"));
        return false;
    }
    if (extracted.isEmpty()) {
        // No frame bytes to lose: the capture opens without frames.
        capture->fromCbor(QCborMap());
        return true;
    }
    // What the damaged record says of the capture is carried over, while the frame itself is
    // described from the extracted file.
    return loadCaptureData(capture, recordForOneFrame(captureData, extracted.first()), framesFolder);
}

// Tests that records and extracted files match one to one: equal in number, each record naming an
// extracted file, and no file named twice. The model is used to resolve the names, so it holds the
// tested record afterwards, whatever the result; each path in loadCapture that goes on loads a
// record again.
bool DocumentSerializer::recordNamesFrames(CaptureModel* capture, const QCborMap& captureData,
                                           const QList<ExtractedFrame>& extracted)
{
    // Read silently: the record's own faults are told as the damage of the whole.
    if (!capture->fromCbor(captureData) || capture->frameCount() != extracted.size())
        return false;
    // Entries from different folders with the same file name become one element here, as they
    // became one file on disk. There are then fewer names than records, and the match fails.
    QSet<QString> files;
    for (const ExtractedFrame& frame : extracted)
        files.insert(frame.fileName);
    QSet<QString> named;
    for (int index = 0; index < capture->frameCount(); ++index) {
        const QString name = QFileInfo(capture->resolveFramePath(index)).fileName();
        if (name.isEmpty() || !files.contains(name) || named.contains(name))
            return false;
        named.insert(name);
    }
    return true;
}

// Builds a complete version 2 record for a capture of one frame. Each member is taken from the
// damaged record only if its type and range fit and is otherwise replaced or left out, so the
// result does not carry the damage on.
QCborMap DocumentSerializer::recordForOneFrame(const QCborMap& damaged, const ExtractedFrame& frame)
{
    // What the damaged record still says of the capture is kept where it reads as what it is (its
    // id, its selections, its screen, its ratio, the first frame's time and input); the frame is
    // the file the archive holds, at its image's size.
    QCborMap record;
    const QCborValue id = damaged.value(QStringLiteral("id"));
    // An id that does not parse as a UUID is replaced with a new one, so the capture has a valid
    // id in any case.
    record.insert(QStringLiteral("id"), id.isString() && !QUuid::fromString(id.toString()).isNull()
                                            ? id.toString()
                                            : QUuid::createUuid().toString(QUuid::WithoutBraces));
    for (const char* key : {"timestamp", "capturedScreenIndex", "devicePixelRatio"}) {
        const QCborValue value = damaged.value(QLatin1String(key));
        if (value.isInteger() || value.isDouble())
            record.insert(QLatin1String(key), value);
    }
    const QSize size = frame.size;
    const QRect whole(QPoint(0, 0), size);
    for (const char* key : {"selectionMask", "currentSelection", "capturedScreenGeometry"}) {
        const QCborMap stored = damaged.value(QLatin1String(key)).toMap();
        // A missing member reads as an empty map, hence as a rectangle of no size, which is
        // invalid; the whole image then takes its place.
        const QRect rect = CborSerializationUtils::deserializeRect(stored);
        record.insert(QLatin1String(key), CborSerializationUtils::serializeRect(rect.isValid() ? rect : whole));
    }
    const QCborArray records = damaged.value(QStringLiteral("frameData")).toArray();
    // toMap on anything but a map gives an empty one, so a damaged first record simply supplies no
    // values.
    const QCborMap first = records.isEmpty() ? QCborMap() : records.first().toMap();
    QCborMap frameRecord;
    const QCborValue timestamp = first.value(QStringLiteral("timestamp"));
    if (timestamp.isInteger())
        frameRecord.insert(QStringLiteral("timestamp"), timestamp);
    if (first.value(QStringLiteral("inputEvent")).isMap())
        frameRecord.insert(QStringLiteral("inputEvent"), first.value(QStringLiteral("inputEvent")));
    // Takes the recorded side if it is an integer from 1 to the largest frame side, else the side
    // of the stored image. For an image 800 wide, a recorded 400 is kept, while 0 or a text gives
    // 800.
    const auto recordedSide = [&first](const char* key, int stored) {
        const QCborValue value = first.value(QLatin1String(key));
        return value.isInteger() && value.toInteger() > 0 && value.toInteger() <= CaptureRecordCodec::kMaxFrameSide
                   ? int(value.toInteger())
                   : stored;
    };
    frameRecord.insert(QStringLiteral("diskIndex"), 0);
    frameRecord.insert(QStringLiteral("width"), recordedSide("width", size.width()));
    frameRecord.insert(QStringLiteral("height"), recordedSide("height", size.height()));
    frameRecord.insert(QStringLiteral("storageFileName"), frame.fileName);
    // The stored size comes from the image itself, whatever the record said, because it describes
    // the file; width and height may differ from it.
    frameRecord.insert(QStringLiteral("storedWidth"), size.width());
    frameRecord.insert(QStringLiteral("storedHeight"), size.height());
    frameRecord.insert(QStringLiteral("storageFormat"), QFileInfo(frame.fileName).suffix().toLower());
    record.insert(QStringLiteral("frameData"), QCborArray{frameRecord});
    record.insert(QStringLiteral("currentFrameIndex"), 0);
    record.insert(QStringLiteral("frameCount"), 1);
    record.insert(QStringLiteral("version"), 2);
    return record;
}

// Writes the given entries into the frames folder one after another and lists each with its name
// and canvas size. It is all or nothing: the first entry that fails removes every file written
// before it. An empty `captureData` means there is no usable record.
bool DocumentSerializer::extractFrames(ZipArchive& archive, const QStringList& frames, const QCborMap& captureData,
                                       const QString& framesFolder, QList<ExtractedFrame>* extracted)
{
    // No more bytes than frames of the sizes the records declare can take (without records, one
    // frame's worth): a file that says otherwise stops the extraction at once, and what it had
    // written goes.
    const qint64 budget = captureData.isEmpty() ? kMaxImageEntrySize : declaredFramesSize(captureData);
    qint64 used = 0;
    // Handles the frames already listed in `extracted`. The file being worked on is not among them
    // yet, so the failing steps below remove it themselves before calling this.
    const auto fail = [this, extracted, &framesFolder](const QString& message) {
        for (const ExtractedFrame& frame : std::as_const(*extracted))
            QFile::remove(framesFolder + QLatin1Char('/') + frame.fileName);
        extracted->clear();
        emit error(message, QStringLiteral("loadDocument"));
        return false;
    };
    for (const QString& name : frames) {
        const qint64 size = archive.entryUncompressedSize(name);
        // The smaller of the limit for one entry and what earlier frames left over: with a budget
        // of 9342976 bytes and 2000000 used, the next frame may take 7342976.
        const qint64 limit = qMin(kMaxImageEntrySize, budget - used);
        if (size < 0 || size > limit) {
            LOG_ERROR("DocumentSerializer", QStringLiteral("Frame %1 (%2 bytes) exceeds what the capture declares "
                                                           "(%3 bytes left of %4)")
                                                .arg(name)
                                                .arg(size)
                                                .arg(limit)
                                                .arg(budget));
            return fail(QStringLiteral("This capture is damaged: its frames are larger than the frames it lists. "
                                       "Your capture has not been changed."));
        }
        // A frame is an image of a size the capture can show: a look at its header first, so
        // that neither bytes that are no image nor a picture larger than any frame of ours are
        // written out.
        const QString refusal = frameHeaderRefusal(
            ImageHeader::headOf([&archive, &name](qint64 bytes) { return archive.readEntryHead(name, bytes); }), name);
        if (!refusal.isEmpty())
            return fail(refusal);
        // Folders inside the entry's name are dropped, so every frame lands directly in the frames
        // folder.
        QString fileName = QFileInfo(name).fileName();
        // Without a record that names it, a lone frame is stored under a name a record may hold.
        if (captureData.isEmpty() && !fileName.endsWith(QLatin1String(".png"))
            && !fileName.endsWith(QLatin1String(".webp")))
            fileName = QStringLiteral("0.png");
        const QString path = framesFolder + QLatin1Char('/') + fileName;
        // A failed extraction can leave part of a file, which must not stay in the folder where
        // the model looks for frames.
        if (!archive.extractEntry(name, path, limit)) {
            LOG_ERROR("DocumentSerializer", QStringLiteral("Failed to extract frame: %1").arg(name));
            QFile::remove(path);
            return fail(QStringLiteral("Failed to read %1 from the archive").arg(name));
        }
        // A header whose data stops short of the picture it declares holds no frame either.
        const BoundedImageReader::Result checked = BoundedImageReader::checkFile(path);
        // The other outcomes of concern were refused from the header above; what can still come up
        // here is a picture whose data ends too early, which shows only in the whole file.
        if (checked.outcome == BoundedImageReader::Outcome::Damaged) {
            LOG_ERROR("DocumentSerializer", QStringLiteral("Frame %1 holds less data than its picture").arg(name));
            QFile::remove(path);
            return fail(noImageMessage(name));
        }
        // recordForOneFrame uses this canvas size when it has to describe the frame anew.
        extracted->append({fileName, checked.header.canvas});
        // Counts what was actually written, so the next limit does not depend on the listed size.
        used += QFileInfo(path).size();
    }
    LOG_INFO("DocumentSerializer", QStringLiteral("Extracted %1 frames to temp dir").arg(extracted->size()));
    return true;
}

// Returns the message for a frame that must not be extracted, or an empty string for one that may.
// It sees the first bytes of the entry only, so data that ends too early is left for extractFrames
// to find once the file is written.
QString DocumentSerializer::frameHeaderRefusal(const QByteArray& head, const QString& name)
{
    // The canvas the frame's decoder allocates, which for a GIF is its screen, not its image.
    const BoundedImageReader::Result checked = BoundedImageReader::check(head);
    const QSize size = checked.header.canvas;
    if (checked.outcome == BoundedImageReader::Outcome::NoImage) {
        LOG_ERROR("DocumentSerializer", QStringLiteral("Frame %1 is no image").arg(name));
        return noImageMessage(name);
    }
    if (checked.outcome == BoundedImageReader::Outcome::TooLarge) {
        LOG_ERROR("DocumentSerializer",
                  QStringLiteral("Frame %1 is %2x%3 pixels").arg(name).arg(size.width()).arg(size.height()));
        return checked.message() + QStringLiteral(" Your capture has not been changed.");
    }
    return {};
}

// Hands the image entries to the store. False means that something was damaged or left over, not
// that nothing was loaded. An image beyond a limit does not by itself make the result false: its
// message goes into `beyondBound`, which keeps the first one. Either outcome makes loadDocument
// mark the file for a copy before the next save.
bool DocumentSerializer::loadAssetEntries(ZipArchive& archive, const QStringList& names, AssetManager* store,
                                          QString* beyondBound)
{
    // Only the entries the index names are read, each once: a name listing the body of another is
    // left out unread. Entries with the same bytes share them, what is read at all is bounded,
    // shared or not, and only a picture's bytes are kept.
    QSet<QString> indexed;
    // The store knows each asset by the file name that its entry has under "assets/", and entries
    // are matched by that name.
    for (const QString& id : store->allAssetIds())
        indexed.insert(store->getAssetPath(id));
    QHash<qint64, QString> bodies;
    QSet<QByteArray> contents;
    qint64 read = 0;
    QStringList leftOut;
    qsizetype unlisted = 0;
    bool unreadable = false;
    for (const QString& name : names) {
        if (!name.startsWith(kAssetsPrefix) || name == kAssetsPrefix || name.endsWith(QLatin1String(".cbor")))
            continue;
        const QString fileName = QFileInfo(name).fileName();
        if (!indexed.contains(fileName)) {
            ++unlisted;
            continue;
        }
        // Two names with one data offset point at the same stored bytes. The second is counted as
        // unreadable, so that a small archive cannot have one body inflated again and again under
        // many names.
        const qint64 offset = archive.entryDataOffset(name);
        if (offset >= 0 && bodies.contains(offset)) {
            LOG_DEBUG("DocumentSerializer", QStringLiteral("%1 lists the bytes of %2").arg(name, bodies.value(offset)));
            leftOut.append(name);
            unreadable = true;
            continue;
        }
        bodies.insert(offset, name);
        // A look at the header first: bytes that are no picture, or one beyond the bound, are not
        // read whole.
        QString bound;
        const BoundedImageReader::Result head = BoundedImageReader::check(
            ImageHeader::headOf([&archive, &name](qint64 bytes) { return archive.readEntryHead(name, bytes); }));
        QByteArray bytes;
        if (head.outcome == BoundedImageReader::Outcome::TooLarge)
            bound = head.message();
        else if (head.ok())
            bytes = archive.readEntry(name, qMin(kMaxImageEntrySize, kMaxAssetBytesRead - read));
        // Bytes that turn out to be a repeat still count, since they had to be inflated to be
        // compared. The cap passed to the next read shrinks accordingly.
        read += bytes.size();
        // Equal bytes from an earlier entry replace the ones just read. QByteArray shares its
        // data, so the store then holds one buffer for both assets, which matters because it
        // counts a shared image once.
        const auto same = contents.constFind(bytes);
        if (same != contents.cend())
            bytes = *same;
        if (bytes.isEmpty() || !store->loadAssetFromData(fileName, bytes, &bound)) {
            leftOut.append(name);
            // An empty `bound` means the entry itself was bad; with a message the image is sound
            // but over a limit, which is reported differently and does not count as damage.
            unreadable = unreadable || bound.isEmpty();
            if (beyondBound->isEmpty())
                *beyondBound = bound;
        } else if (same == contents.cend()) {
            // Added only after the store accepted the bytes, so refused images are not kept in
            // memory by this set.
            contents.insert(bytes);
        }
    }
    // What the index does not name is no image of the document, but a save would leave it out.
    if (unlisted > 0) {
        LOG_WARN(
            "DocumentSerializer",
            QStringLiteral("%1 entries under assets/ are named by no imported image; they are not read").arg(unlisted));
        // Counted as damage so that loadDocument has the original copied before a save drops these
        // entries.
        unreadable = true;
    }
    // One line for all images left out, with at most three names, so that an archive with hundreds
    // of bad entries does not flood the log.
    if (leftOut.size() == 1)
        LOG_WARN("DocumentSerializer",
                 QStringLiteral("Cannot read the imported image %1; it is left out").arg(leftOut.first()));
    else if (!leftOut.isEmpty())
        LOG_WARN("DocumentSerializer",
                 QStringLiteral("Cannot read the imported images %1 (%2 in all); they are left out")
                     .arg(leftOut.mid(0, 3).join(QStringLiteral(", ")))
                     .arg(leftOut.size()));
    return !unreadable;
}

// checkManifestCompatibility returns the text for the user, and an empty text means the file may
// be opened.
bool DocumentSerializer::validateManifest(const QCborMap& manifest)
{
    const QString text = checkManifestCompatibility(manifest);
    if (text.isEmpty())
        return true;
    emit error(text, QStringLiteral("validateManifest"));
    return false;
}

void DocumentSerializer::loadDocumentMetadata(Document* document, const QCborMap& metadata)
{
    StateSerializer::deserializeStoredProperties(document, metadata, &QObject::staticMetaObject,
                                                 loadedMetadataExclusions());
    // This runs before the frames are loaded, so working out the dimensions here may yield nothing
    // yet; loadDocument checks them again after loadCapture.
    const QSize dimensions = document->dimensions();
    if (!dimensions.isValid()) {
        LOG_DEBUG("DocumentSerializer",
                  QStringLiteral("Loaded dimensions are invalid (%1x%2), will recalculate from capture")
                      .arg(dimensions.width())
                      .arg(dimensions.height()));
        document->updateDimensionsFromCapture();
    } else {
        LOG_DEBUG("DocumentSerializer",
                  QStringLiteral("Loaded dimensions: %1x%2").arg(dimensions.width()).arg(dimensions.height()));
    }
    LOG_DEBUG("DocumentSerializer",
              QStringLiteral("Loaded canvas size: %1x%2").arg(document->canvasWidth()).arg(document->canvasHeight()));
    LOG_DEBUG("DocumentSerializer", QStringLiteral("Loaded spotlight color: %1 (alpha: %2)")
                                        .arg(document->spotlightColor().name(QColor::HexRgb))
                                        .arg(document->spotlightColor().alpha()));
}

// Loads a record into the model and then has the model take in the frame files. The files must
// already lie in the model's temporary folder; extractFrames puts them there for a document, and
// recoverKeptCaptures for a kept capture.
bool DocumentSerializer::loadCaptureData(CaptureModel* model, const QCborMap& captureData, const QString& framesFolder)
{
    if (!model)
        return false;
    // Connected before fromCbor, which is where the warning can come from; connected later it
    // would be missed.
    connect(model, &CaptureModel::versionWarning, this,
            [this](const QString& message) { emit warning(message, QStringLiteral("CaptureModel")); });
    if (!model->fromCbor(captureData)) {
        LOG_ERROR("DocumentSerializer", QStringLiteral("Failed to load capture metadata"));
        emit error(QStringLiteral("Failed to load capture metadata"), QStringLiteral("loadCaptureData"));
        return false;
    }
    if (loadFrameImages(model, framesFolder, captureData))
        return true;
    LOG_ERROR("DocumentSerializer", QStringLiteral("Failed to load frame images"));
    return false;
}

// Passes the first bytes of each frame file to the model, in the order of the records. A missing,
// repeated or empty file ends the list at that point, so the model gets the frames before the gap
// and no frame moves into another's place.
bool DocumentSerializer::loadFrameImages(CaptureModel* model, const QString& framesFolder, const QCborMap& captureData)
{
    Q_UNUSED(framesFolder);
    Q_UNUSED(captureData);
    if (!model)
        return false;
    connect(model, &CaptureModel::importError, this,
            [this](const QString& message) { emit error(message, QStringLiteral("CaptureModel::importFrames")); });
    // The model reads the frames' sizes from these; the images themselves are read from the
    // files when they are shown. Each record has a file of its own: one named again is a list
    // that claims more frames than the document holds.
    QList<QByteArray> frames;
    QSet<QString> named;
    for (int index = 0; index < model->frameCount(); ++index) {
        const QString path = model->resolveFramePath(index);
        if (path.isEmpty()) {
            LOG_WARN("DocumentSerializer", QStringLiteral("Frame %1 not found on disk").arg(index));
            break;
        }
        if (named.contains(path)) {
            LOG_WARN("DocumentSerializer", QStringLiteral("Frame %1 names the file of an earlier frame").arg(index));
            break;
        }
        named.insert(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            LOG_WARN("DocumentSerializer", QStringLiteral("Failed to open frame file: %1").arg(path));
            break;
        }
        // Each call starts from the beginning of the file, so if headOf asks again with a larger
        // count it gets a longer head and not the piece after the first.
        const QByteArray bytes =
            ImageHeader::headOf([&file](qint64 count) { return file.seek(0) ? file.read(count) : QByteArray(); });
        file.close();
        if (bytes.isEmpty()) {
            LOG_WARN("DocumentSerializer", QStringLiteral("Empty frame file: %1").arg(path));
            break;
        }
        frames.append(bytes);
    }
    // Having nothing to import is not an error: a record without frames loads as a capture without
    // frames.
    if (frames.isEmpty()) {
        LOG_WARN("DocumentSerializer", QStringLiteral("No frames found to load"));
        return true;
    }
    if (!model->importFrames(frames))
        return false;
    LOG_INFO("DocumentSerializer", QStringLiteral("Loaded %1 frames from disk").arg(frames.size()));
    return true;
}

bool DocumentSerializer::loadCompositionData(CompositionModel* model, const QCborMap& bundle)
{
    if (!model)
        return false;
    // Counted before anything is created, so a refusal leaves the model as it was. loadDocument
    // comes here with a bundle it has found over the limit, to have the refusal reported.
    const qsizetype count = bundle.value(QStringLiteral("annotations")).toArray().size();
    if (count > kMaxAnnotations) {
        LOG_ERROR("DocumentSerializer",
                  QStringLiteral("Refusing %1 annotations (at most %2)").arg(count).arg(kMaxAnnotations));
        emit error(QStringLiteral("This capture has more annotations than Quillora can open (%1; at most %2). "
                                  "Your capture has not been changed.")
                       .arg(count)
                       .arg(kMaxAnnotations),
                   QStringLiteral("loadCompositionData"));
        return false;
    }
    connect(model, &CompositionModel::versionWarning, this,
            [this](const QString& message) { emit warning(message, QStringLiteral("CompositionModel")); });
    if (StateSerializer::deserializeCompositionModel(model, bundle))
        return true;
    emit error(QStringLiteral("Failed to load composition data"), QStringLiteral("loadCompositionData"));
    return false;
}

// Loads the index alone; the images follow in loadAssetEntries. It emits no error, because
// loadDocument treats a bad index as damage to one part and opens the rest.
bool DocumentSerializer::loadAssets(AssetManager* store, const QCborMap& index, const QString& path)
{
    Q_UNUSED(path);
    if (!store)
        return false;
    if (!store->fromCbor(index)) {
        LOG_ERROR("DocumentSerializer", QStringLiteral("Failed to load asset metadata"));
        return false;
    }
    return true;
}
