/*
 * Keeps a list model in step with the capture archives on disk, and reads and deletes those
 * archives for its views. A scan builds a fresh list, compares it with the rows shown, and then
 * does nothing, updates rows in place or resets the model. A per-row detail missing from the
 * caches starts a worker read, whose finished handler stores the result and emits dataChanged so
 * that the view asks again. Deletion goes from beginDelete through runDeleteBatch and
 * retireDeletedRows to finishDelete. Normalised paths tie rows, pending marks, caches and running
 * reads together, while row numbers may shift between a request and its answer.
 */
#include "history/CaptureHistoryModel.h"

#include "core/FilePaths.h"
#include "core/JpegImage.h"
#include "core/Logger.h"
#include "core/NormalizeFilePath.h"
#include "core/QuillpackFormat.h"
#include "core/SettingsManager.h"
#include "document/format/ManifestCompatibility.h"
#include "document/format/ZipArchive.h"
#include "platform/linux/FileDisposal.h"
#include "platform/sys/FileManagerReveal.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QColorSpace>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QLocale>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// Reads of archives that come from disk are bounded: no entry of ours is anywhere near these.
constexpr qint64 kMaxManifestBytes = 4 * 1024 * 1024;
constexpr qint64 kMaxMetadataBytes = 64 * 1024 * 1024;
constexpr qint64 kMaxThumbnailBytes = 64 * 1024 * 1024;
// The base of temporary file names, cut so that the decorated name fits any file system.
constexpr int kMaxBaseNameChars = 120;
// Side in pixels of the square box that a menu icon is fitted into.
constexpr int kMenuIconSide = 64;
// Files deleted between two looks at the cancellation flag.
constexpr int kDeleteChunkSize = 25;

const QString kManifestEntry = QStringLiteral("manifest.cbor");
const QString kThumbnailEntry = QStringLiteral("thumbnail.jpg");
const QString kFrameMetadataEntry = QStringLiteral("frames/metadata.cbor");

// Converts only an image that carries a valid profile other than sRGB. An untagged image comes
// back unchanged, since there is no source space to convert from.
QImage toSrgb(QImage image)
{
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

} // namespace

// The first scan runs synchronously here, so the rows are in place when the constructor returns.
// The watch is set before the scan so that a file arriving in between still triggers a rescan.
CaptureHistoryModel::CaptureHistoryModel(SettingsManager* settings, QObject* parent)
    : QAbstractListModel(parent)
    , m_settings(settings)
{
    if (m_settings)
        connect(m_settings, &SettingsManager::saveDirectoryChanged, this, &CaptureHistoryModel::onSaveDirectoryChanged);
    // Starting a running timer restarts it, so a burst of directory changes ends in one scan:
    // changes at 0, 50 and 100 ms give a single refresh at about 175 ms.
    m_rescanTimer.setSingleShot(true);
    m_rescanTimer.setInterval(75);
    connect(&m_rescanTimer, &QTimer::timeout, this, &CaptureHistoryModel::refresh);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_rescanTimer.start(); });
    rewatchSaveDirectory();
    scanFromSaveDirectory();
}

CaptureHistoryModel::~CaptureHistoryModel() = default;

int CaptureHistoryModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is itself a row and has no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QHash<int, QByteArray> CaptureHistoryModel::roleNames() const
{
    return {{PathRole, "path"},         {DisplayNameRole, "displayName"}, {MtimeRole, "mtime"},
            {FileSizeRole, "fileSize"}, {FrameCountRole, "frameCount"},   {ThumbnailRole, "thumbnailUrl"},
            {ReadableRole, "readable"}, {LoadErrorRole, "loadError"}};
}

// Path, name, time and size come straight from the entry. The other roles may start a background
// read and answer with a placeholder until dataChanged announces the real value.
QVariant CaptureHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_entries.size())
        return {};
    const Entry& entry = m_entries.at(index.row());
    switch (role) {
    case PathRole: return entry.path;
    case DisplayNameRole: return entry.displayName;
    case MtimeRole: return entry.mtime;
    case FileSizeRole: return entry.fileSize;
    case FrameCountRole: return frameCountForRow(index.row());
    case ThumbnailRole: return thumbnailUrlForRow(index.row());
    case ReadableRole: return readableForRow(index.row());
    case LoadErrorRole: return loadErrorForRow(index.row());
    default: return {};
    }
}

QString CaptureHistoryModel::totalSizeText() const
{
    return QLocale::system().formattedDataSize(m_totalBytes, 1);
}

// Linear search by exact string, so callers pass a normalised path. Worker results use it to find
// their row again, because rows can move or vanish while a read is running.
int CaptureHistoryModel::rowOf(const QString& path) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).path == path)
            return i;
    return -1;
}

void CaptureHistoryModel::refresh()
{
    scanFromSaveDirectory();
}

// The path is not needed: a missing document is dealt with by a full rescan, delayed by the timer
// so that several reports share one scan.
void CaptureHistoryModel::noteSourceMissing(const QString&)
{
    m_rescanTimer.start();
}

void CaptureHistoryModel::rewatchSaveDirectory()
{
    // removePaths prints a warning when given an empty list, hence the check.
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    m_watchedDirectory.clear();
    const QString dir = saveDirectory();
    if (dir.isEmpty())
        return;
    // The parent is watched too, so that the creation, removal or renaming of the save directory
    // itself is noticed. For a root directory the parent equals the directory and is not added
    // twice.
    const QString parentDir = QFileInfo(dir).absolutePath();
    if (parentDir != dir && QFileInfo::exists(parentDir))
        m_watcher.addPath(parentDir);
    if (QFileInfo::exists(dir) && m_watcher.addPath(dir))
        m_watchedDirectory = dir;
}

CaptureHistoryModel::Entry CaptureHistoryModel::entryFromFileInfo(const QFileInfo& info)
{
    // The path is normalised in the same way as in addPendingEntry, which is what lets a scan
    // match a saved file to its pending row. completeBaseName drops just the last suffix, so
    // "a.b.quillpack" shows as "a.b".
    return Entry{normalizeFilePath(info.absoluteFilePath()), info.completeBaseName(),
                 info.fileTime(QFileDevice::FileModificationTime), info.size()};
}

// Lists the directory, merges in the rows still waiting for their first save, and picks the
// mildest update that fits: none, dataChanged on the changed rows, or a model reset. The milder
// two keep a view's selection and scroll position.
void CaptureHistoryModel::scanFromSaveDirectory()
{
    QString dir = saveDirectory();
    // The watcher drops a directory that is removed, and cannot watch one that does not exist yet.
    // When the directory is there but unwatched, the watch is set up again before listing.
    if (!dir.isEmpty() && QFileInfo::exists(dir) && !m_watcher.directories().contains(dir))
        rewatchSaveDirectory();
    dir = saveDirectory();
    // Measured against the directory of the last reset. A change of directory rules out both
    // shortcuts below.
    const bool dirChanged = dir != m_lastScannedDirectory;

    QList<Entry> list;
    qint64 total = 0;
    if (!dir.isEmpty() && QFileInfo::exists(dir)) {
        // Sorting is left to the sort by time further down, after the pending rows have been
        // merged in. Symbolic links are not listed.
        const QFileInfoList infos = QDir(dir).entryInfoList({QStringLiteral("*") + QuillpackFormat::extension},
                                                            QDir::Files | QDir::NoSymLinks, QDir::NoSort);
        list.reserve(infos.size());
        for (const QFileInfo& info : infos) {
            list.append(entryFromFileInfo(info));
            total += info.size();
        }
    }

    QSet<QString> adopted;
    if (!m_pendingPaths.isEmpty()) {
        QSet<QString> present;
        for (const Entry& e : list)
            present.insert(e.path);
        // Walks a copy, because the loop body removes paths from m_pendingPaths.
        for (const QString& pending : QSet<QString>(m_pendingPaths)) {
            if (present.contains(pending)) {
                // The file has landed: the entry read from disk takes over from the pending row.
                adopted.insert(pending);
                m_pendingPaths.remove(pending);
            } else if (const int row = rowOf(pending); row >= 0) {
                // Not on disk yet: the existing row is carried over, since the comparison below
                // would otherwise see it as removed.
                list.append(m_entries.at(row));
            } else {
                // Neither a file nor a row is left, so the mark has nothing to refer to.
                m_pendingPaths.remove(pending);
            }
        }
    }
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.mtime > b.mtime; });

    // Both shortcuts need the same paths in the same positions. "same" also needs equal times and
    // sizes; "adoptable" allows these to differ for rows adopted in this scan. With rows P
    // (pending, size 0) and A, a scan that finds P at 4096 bytes and A untouched is adopted in
    // place; if A was rewritten as well, the model is reset.
    if (!dirChanged && list.size() == m_entries.size()) {
        bool same = true;
        bool adoptable = !adopted.isEmpty();
        for (int i = 0; i < list.size(); ++i) {
            const Entry& now = list.at(i);
            const Entry& was = m_entries.at(i);
            const bool equal = now.path == was.path && now.mtime == was.mtime && now.fileSize == was.fileSize;
            same = same && equal;
            adoptable = adoptable && now.path == was.path && (equal || adopted.contains(now.path));
        }
        if (same) {
            LOG_DEBUG("CaptureHistory", QStringLiteral("scan: unchanged, no-op"));
            return;
        }
        if (adoptable) {
            LOG_INFO("CaptureHistory", QStringLiteral("scan: adopted %1 pending entr%2 in place (no reset)")
                                           .arg(adopted.size())
                                           .arg(QLatin1StringView(adopted.size() == 1 ? "y" : "ies")));
            for (int i = 0; i < list.size(); ++i) {
                Entry& row = m_entries[i];
                // Rows whose time and size did not move are left alone, so views do not redraw
                // them.
                if (row.mtime == list.at(i).mtime && row.fileSize == list.at(i).fileSize)
                    continue;
                row = list.at(i);
                const QModelIndex idx = index(i);
                // Path and display name are left out because the paths were just found equal. The
                // lazily read roles are included: the row is no longer pending, so asking for them
                // now starts the archive reads.
                emit dataChanged(idx, idx,
                                 {MtimeRole, FileSizeRole, FrameCountRole, ThumbnailRole, ReadableRole, LoadErrorRole});
            }
            m_totalBytes = total;
            emit totalBytesChanged();
            return;
        }
    }

    m_lastScannedDirectory = dir;
    // Counts resets only; no-op scans and in-place adoptions leave it as it is. The signal goes
    // out before the rows are swapped, so a directly connected listener still sees the old list.
    ++m_scanGeneration;
    emit scanGenerationChanged();
    LOG_INFO("CaptureHistory", QStringLiteral("scan: RESET %1 -> %2 entries (gen %3, dirChanged=%4)")
                                   .arg(m_entries.size())
                                   .arg(list.size())
                                   .arg(m_scanGeneration)
                                   .arg(QLatin1StringView(dirChanged ? "yes" : "no")));
    beginResetModel();
    m_entries = list;
    m_totalBytes = total;
    endResetModel();
    emit countChanged();
    emit totalBytesChanged();
}

// Puts a row at the top for a document whose file is not there yet. A path that is already listed
// is ignored, so repeated calls do not add a second row.
void CaptureHistoryModel::addPendingEntry(const QString& path)
{
    const QString normalized = normalizeFilePath(path);
    if (normalized.isEmpty() || rowOf(normalized) >= 0)
        return;
    // Marked before the row is inserted: a view may ask for data as soon as the insertion is
    // announced, and the mark keeps it from starting a read of a file that does not exist.
    m_pendingPaths.insert(normalized);
    beginInsertRows(QModelIndex(), 0, 0);
    // The size is 0, so the total stays right without a totalBytesChanged. The current time
    // normally sorts the row first in later scans too.
    m_entries.prepend(Entry{normalized, QFileInfo(normalized).completeBaseName(), QDateTime::currentDateTime(), 0});
    endInsertRows();
    emit countChanged();
}

// Acts only while the path is still pending. Once a scan has adopted the file the mark is gone,
// and the call leaves the now ordinary row in place.
void CaptureHistoryModel::removePendingEntry(const QString& path)
{
    const QString normalized = normalizeFilePath(path);
    if (!m_pendingPaths.remove(normalized))
        return;
    const int row = rowOf(normalized);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_entries.removeAt(row);
    endRemoveRows();
    emit countChanged();
}

QString CaptureHistoryModel::saveDirectory() const
{
    // m_settings is a QPointer and turns null when the store is destroyed; the directory then
    // reads as empty.
    return m_settings ? m_settings->saveDirectory() : QString();
}

// The signal is sent last, so that listeners find the new directory's rows already in the model.
void CaptureHistoryModel::onSaveDirectoryChanged()
{
    m_extractedThumbs.clear();
    m_menuIcons.clear();
    rewatchSaveDirectory();
    scanFromSaveDirectory();
    emit saveDirectoryChanged();
}

// --- Reading the archives ---------------------------------------------------------------

int CaptureHistoryModel::frameCountForRow(int row) const
{
    if (row < 0 || row >= m_entries.size())
        return 0;
    const Entry& entry = m_entries.at(row);
    if (m_pendingPaths.contains(entry.path))
        return 0;
    const auto it = m_frameCounts.constFind(entry.path);
    // A count is valid only for the modification time it was read at; a rewritten file misses here
    // and is read again.
    if (it != m_frameCounts.cend() && it->mtime == entry.mtime)
        return it->count;
    // 0 stands for "not known yet" as well as for an empty or unreadable document. A failed read
    // is remembered as 0 too, and is not repeated until the file's time changes.
    scheduleFrameCountRead(entry.path, entry.mtime);
    return 0;
}

// Counts the elements of the "frameData" array in the metadata. Malformed CBOR, a missing key or a
// value of another type falls through Qt's default conversions to an empty array, and so to 0.
int CaptureHistoryModel::readFrameCount(const QString& archivePath)
{
    ZipArchive archive;
    if (!archive.openForReading(archivePath))
        return 0;
    const QByteArray bytes = archive.readEntry(kFrameMetadataEntry, kMaxMetadataBytes);
    archive.close();
    if (bytes.isEmpty())
        return 0;
    return int(QCborValue::fromCbor(bytes).toMap().value(QStringLiteral("frameData")).toArray().size());
}

void CaptureHistoryModel::scheduleFrameCountRead(const QString& path, const QDateTime& mtime) const
{
    // One read per path at a time, since views may ask for the same role many times before the
    // answer arrives.
    if (m_frameCountReads.contains(path))
        return;
    m_frameCountReads.insert(path);
    // data() is const, yet the watcher needs a non-const parent and the handler has to emit
    // dataChanged.
    auto* self = const_cast<CaptureHistoryModel*>(this);
    auto* watcher = new QFutureWatcher<int>(self);
    // Connected before setFuture, so that a read which ends at once cannot finish unnoticed.
    connect(watcher, &QFutureWatcherBase::finished, self, [self, watcher, path, mtime] {
        watcher->deleteLater();
        // The mark is cleared before dataChanged, so that a view asking again from within that
        // signal can start another read if the file has changed meanwhile.
        self->m_frameCountReads.remove(path);
        // Stored with the time known when the read was scheduled. If the row has a newer time by
        // now, the record does not match and the next request reads again.
        self->m_frameCounts.insert(path, FrameCountRecord{watcher->result(), mtime});
        if (const int row = self->rowOf(path); row >= 0)
            emit self->dataChanged(self->index(row), self->index(row), {FrameCountRole});
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [path] { return readFrameCount(path); }));
}

QUrl CaptureHistoryModel::thumbnailUrlForRow(int row) const
{
    const MenuIcon* icon = menuIconForRow(row);
    // A finished read without an icon also ends here, so an archive with no usable thumbnail is
    // not read over and over.
    if (!icon || icon->iconPath.isEmpty())
        return {};
    // The temporary file may have been removed from outside since it was written; in that case it
    // is extracted again.
    if (QFileInfo::exists(icon->iconPath))
        return QUrl::fromLocalFile(icon->iconPath);
    scheduleThumbnailRead(m_entries.at(row).path, m_entries.at(row).mtime);
    return {};
}

// The pointer refers into m_menuIcons and is good only until that hash is next changed; use it at
// once and do not keep it.
const CaptureHistoryModel::MenuIcon* CaptureHistoryModel::menuIconForRow(int row) const
{
    if (row < 0 || row >= m_entries.size())
        return nullptr;
    const Entry& entry = m_entries.at(row);
    if (m_pendingPaths.contains(entry.path))
        return nullptr;
    const auto it = m_menuIcons.constFind(entry.path);
    if (it != m_menuIcons.cend() && it->mtime == entry.mtime)
        return &*it;
    scheduleThumbnailRead(entry.path, entry.mtime);
    return nullptr;
}

// False also covers a pending row and a read still running. Together with loadErrorForRow a view
// can tell them apart: false with an empty error means not known yet, false with a message means
// the document was refused.
bool CaptureHistoryModel::readableForRow(int row) const
{
    const MenuIcon* icon = menuIconForRow(row);
    return icon && icon->readable;
}

QString CaptureHistoryModel::loadErrorForRow(int row) const
{
    const MenuIcon* icon = menuIconForRow(row);
    return icon ? icon->loadError : QString();
}

void CaptureHistoryModel::scheduleThumbnailRead(const QString& path, const QDateTime& mtime) const
{
    if (m_menuIconReads.contains(path))
        return;
    QString iconPath = thumbnailTempPathFor(path, mtime);
    // Without a temporary folder nothing is marked as running, so a later request tries again.
    if (iconPath.isEmpty())
        return;
    // Swaps the four characters ".jpg" for "-menu.jpg", so "shot-1000.jpg" becomes
    // "shot-1000-menu.jpg". The full-size thumbnail of the same document and time uses the plain
    // name, and the two must not overwrite each other.
    iconPath = iconPath.left(iconPath.size() - 4) + QStringLiteral("-menu.jpg");
    m_menuIconReads.insert(path);
    auto* self = const_cast<CaptureHistoryModel*>(this);
    auto* watcher = new QFutureWatcher<MenuIcon>(self);
    connect(watcher, &QFutureWatcherBase::finished, self, [self, watcher, path, mtime, iconPath] {
        const MenuIcon result = watcher->result();
        watcher->deleteLater();
        self->m_menuIconReads.remove(path);
        // A failed save may have left a partial file behind.
        if (result.iconPath.isEmpty())
            QFile::remove(iconPath);
        const int row = self->rowOf(path);
        if (row < 0) {
            QFile::remove(iconPath);
            return;
        }
        const QList<int> roles{ThumbnailRole, ReadableRole, LoadErrorRole};
        // The file was rewritten during the read, so the result is for an old version. It is
        // thrown away, and dataChanged makes the view ask again, which starts a read for the new
        // time.
        if (self->m_entries.at(row).mtime != mtime) {
            QFile::remove(iconPath);
            emit self->dataChanged(self->index(row), self->index(row), roles);
            return;
        }
        const auto old = self->m_menuIcons.constFind(path);
        // Removes the icon of an earlier version. An equal path is spared, because the worker has
        // just written the new icon there.
        if (old != self->m_menuIcons.cend() && !old->iconPath.isEmpty() && old->iconPath != iconPath)
            QFile::remove(old->iconPath);
        self->m_menuIcons.insert(path, result);
        emit self->dataChanged(self->index(row), self->index(row), roles);
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [path, iconPath, mtime] {
        QString error;
        const bool written = extractMenuIcon(path, iconPath, &error);
        // Readability follows from the absence of an error, not from the icon: a document that
        // opens but has no usable thumbnail is readable with an empty icon path.
        return MenuIcon{written ? iconPath : QString(), mtime, error.isEmpty(), error};
    }));
}

// Does two jobs in one opening of the archive: checks that the document can be loaded, and writes
// its icon. It returns whether the icon was written; a document that cannot be loaded is reported
// through error.
bool CaptureHistoryModel::extractMenuIcon(const QString& archivePath, const QString& iconPath, QString* error)
{
    if (error)
        error->clear();
    auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    ZipArchive archive;
    if (!archive.openForReading(archivePath))
        return fail(tr("This capture's archive could not be read. The file may be damaged or inaccessible. "
                       "Your capture has not been changed."));
    QCborParserError parseError;
    const QCborValue manifest = QCborValue::fromCbor(archive.readEntry(kManifestEntry, kMaxManifestBytes), &parseError);
    if (parseError.error != QCborError::NoError || !manifest.isMap())
        return fail(tr("This capture's manifest is missing or damaged. Your capture has not been changed."));
    const QString incompatible = checkManifestCompatibility(manifest.toMap());
    // A non-empty text is the reason for refusal and is shown to the user as it stands.
    if (!incompatible.isEmpty())
        return fail(incompatible);

    const QByteArray jpeg = archive.readEntry(kThumbnailEntry, kMaxThumbnailBytes);
    archive.close();
    QImage image = readJpegImage(jpeg, QSize(kMenuIconSide, kMenuIconSide));
    // Returns false without a message on purpose of the caller's check: a missing picture does not
    // make the document unreadable.
    if (image.isNull())
        return false;
    // Scales down only, keeping the proportions: 256 by 144 becomes 64 by 36, while a smaller
    // picture keeps its size.
    if (image.width() > kMenuIconSide || image.height() > kMenuIconSide)
        image = image.scaled(kMenuIconSide, kMenuIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return toSrgb(image).save(iconPath, "JPEG", 85);
}

bool CaptureHistoryModel::extractThumbnailFile(const QString& archivePath, const QString& destinationPath)
{
    ZipArchive archive;
    if (!archive.openForReading(archivePath))
        return false;
    const QByteArray jpeg = archive.readEntry(kThumbnailEntry, kMaxThumbnailBytes);
    archive.close();
    // Whoever opens the file reads it whole: only a picture the bounded reader takes is handed on.
    const QImage image = readJpegImage(jpeg);
    if (image.isNull())
        return false;
    // The file is opened with NewOnly below, which fails if anything is already there, such as a
    // leftover of an earlier extraction.
    QFile::remove(destinationPath);
    // Only a picture in another colour space is encoded anew. Otherwise the archive's own JPEG
    // bytes are written out, with no further loss of quality.
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb))
        return toSrgb(image).save(destinationPath, "JPEG", 85);
    QFile file(destinationPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(jpeg) != jpeg.size()) {
        // A short write must not leave a truncated picture that a later request would take for a
        // finished one.
        file.remove();
        return false;
    }
    return true;
}

QString CaptureHistoryModel::thumbnailTempPathFor(const QString& path, const QDateTime& mtime) const
{
    // Created on first use and shared by menu icons and full thumbnails. QTemporaryDir deletes the
    // folder with its contents when the model is destroyed.
    if (!m_thumbnailDir) {
        m_thumbnailDir = std::make_unique<QTemporaryDir>(processTemporaryFolderTemplate(QStringLiteral("menu-icons")));
        if (!m_thumbnailDir->isValid()) {
            // Reset after a failure, so that the next call tries to create the folder again.
            m_thumbnailDir.reset();
            return {};
        }
    }
    // The hash covers the whole path, which keeps apart documents of the same name in different
    // directories.
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    const QString base = QFileInfo(path).completeBaseName().left(kMaxBaseNameChars);
    // The time in the name gives a rewritten document a new file, and so a new URL, which matters
    // to views that cache images by URL. At most the name has 120 + 1 + 16 + 1 + 13 + 4 = 155
    // characters with a 13-digit time, and five more for the menu variant.
    return m_thumbnailDir->filePath(base + u'-' + hash + u'-' + QString::number(mtime.toMSecsSinceEpoch())
                                    + QStringLiteral(".jpg"));
}

void CaptureHistoryModel::rememberExtractedThumb(const QString& path, const QString& tempPath,
                                                 const QDateTime& mtime) const
{
    const auto old = m_extractedThumbs.constFind(path);
    // Drops the file of an earlier version; when the path is the same, the file has just been
    // written and must stay.
    if (old != m_extractedThumbs.cend() && old->tempPath != tempPath)
        QFile::remove(old->tempPath);
    m_extractedThumbs.insert(path, ExtractedThumb{tempPath, mtime});
}

CaptureHistoryModel::ThumbExtraction CaptureHistoryModel::thumbExtractionFor(int row)
{
    ThumbExtraction extraction;
    if (row < 0 || row >= m_entries.size())
        return extraction;
    extraction.path = m_entries.at(row).path;
    // Asks the disk rather than the row for the time, because the row can lag behind until the
    // next rescan.
    const QFileInfo info(extraction.path);
    if (!info.exists()) {
        // The row outlived its file. The rescan will remove it, and the caller gets an extraction
        // with both file names empty.
        m_rescanTimer.start();
        return extraction;
    }
    extraction.mtime = info.fileTime(QFileDevice::FileModificationTime);
    const auto it = m_extractedThumbs.constFind(extraction.path);
    if (it != m_extractedThumbs.cend() && it->mtime == extraction.mtime && QFileInfo::exists(it->tempPath))
        extraction.extracted = it->tempPath;
    else
        extraction.target = thumbnailTempPathFor(extraction.path, extraction.mtime);
    return extraction;
}

// Extracts on the calling thread and blocks until the file is written; extractThumbnailToTempAsync
// does the same work on the pool. An empty result means that there is no thumbnail to show.
QString CaptureHistoryModel::extractThumbnailToTemp(int row)
{
    const ThumbExtraction extraction = thumbExtractionFor(row);
    if (!extraction.extracted.isEmpty())
        return extraction.extracted;
    if (extraction.target.isEmpty() || !extractThumbnailFile(extraction.path, extraction.target))
        return {};
    rememberExtractedThumb(extraction.path, extraction.target, extraction.mtime);
    return extraction.target;
}

void CaptureHistoryModel::extractThumbnailToTempAsync(int row, const QVariantMap& context)
{
    const ThumbExtraction extraction = thumbExtractionFor(row);
    // No target means there is nothing to extract: either the file is there from before, or the
    // request failed and extracted is empty too. The signal is then emitted before this method
    // returns, so callers must be ready for it beforehand.
    if (extraction.target.isEmpty()) {
        emit thumbnailExtracted(row, context, extraction.extracted);
        return;
    }
    const QString path = extraction.path;
    const QString target = extraction.target;
    const QDateTime mtime = extraction.mtime;
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path, target, mtime, context] {
        watcher->deleteLater();
        // The answer carries the row as it is now, not as it was when asked, and -1 when the
        // document is no longer listed. The context is handed back unchanged, so a caller can
        // match the answer to its request.
        const int current = rowOf(path);
        if (current < 0) {
            QFile::remove(target);
            emit thumbnailExtracted(-1, context, QString());
            return;
        }
        if (!watcher->result()) {
            // Nothing is remembered on failure, so the next request tries again.
            emit thumbnailExtracted(current, context, QString());
            return;
        }
        rememberExtractedThumb(path, target, mtime);
        emit thumbnailExtracted(current, context, target);
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                         [path, target] { return extractThumbnailFile(path, target); }));
}

void CaptureHistoryModel::forgetCachedArtefacts(const QString& path)
{
    m_frameCounts.remove(path);
    m_frameCountReads.remove(path);
    // take() returns a default record for an unknown path; its empty file name means there is
    // nothing to remove.
    if (const ExtractedThumb thumb = m_extractedThumbs.take(path); !thumb.tempPath.isEmpty())
        QFile::remove(thumb.tempPath);
    if (const MenuIcon icon = m_menuIcons.take(path); !icon.iconPath.isEmpty())
        QFile::remove(icon.iconPath);
}

// --- Revealing and deleting ---------------------------------------------------------------

void CaptureHistoryModel::revealInFinder(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    sys::FileManagerReveal::showItem(m_entries.at(row).path);
}

void CaptureHistoryModel::openSaveDirectory()
{
    const QString dir = saveDirectory();
    if (dir.isEmpty())
        return;
    // The folder is captured, so a failure names the one that was tried even if the setting has
    // changed by then.
    sys::FileManagerReveal::openFolder(
        dir, this, [this, dir](bool noFileManager) { emit saveDirectoryOpenFailed(dir, noFileManager); });
}

void CaptureHistoryModel::deleteCapture(const QString& path, Disposition disposition)
{
    const QString normalized = normalizeFilePath(path);
    // Only a listed document goes on to deletion; any other path is turned away before it reaches
    // the disk.
    if (normalized.isEmpty() || rowOf(normalized) < 0) {
        LOG_DEBUG("CaptureHistory", QStringLiteral("deleteCapture: not listed: %1").arg(normalized));
        return;
    }
    beginDelete({normalized}, disposition);
}

void CaptureHistoryModel::deleteAllCaptures(Disposition disposition)
{
    // A snapshot of the rows, pending ones included. Documents that arrive after this point are
    // not part of the batch.
    QStringList paths;
    paths.reserve(m_entries.size());
    for (const Entry& entry : std::as_const(m_entries))
        paths.append(entry.path);
    beginDelete(paths, disposition);
}

void CaptureHistoryModel::cancelDelete()
{
    if (!m_deleteInFlight || !m_deleteCancel)
        return;
    // Relaxed order is enough, because the flag carries no other data with it. The chunk being
    // worked on is still finished.
    m_deleteCancel->store(1, std::memory_order_relaxed);
    LOG_INFO("CaptureHistory", QStringLiteral("Delete cancellation requested"));
}

void CaptureHistoryModel::beginDelete(const QStringList& paths, Disposition disposition)
{
    if (paths.isEmpty())
        return;
    if (m_deleteInFlight) {
        LOG_WARN("CaptureHistory", QStringLiteral("Delete already in flight, ignoring request"));
        return;
    }
    // Pending and saved documents are split, because only the latter have a file for the worker to
    // delete.
    QStringList pendingPaths;
    QStringList filePaths;
    for (const QString& path : paths)
        (m_pendingPaths.contains(path) ? pendingPaths : filePaths).append(path);

    m_deleteInFlight = true;
    // A new flag for each batch, shared with the worker, so that it outlives the model if the
    // model is destroyed during the run.
    m_deleteCancel = std::make_shared<std::atomic_int>(0);
    emit deleteStarted(int(paths.size()));

    // A document still being saved has nothing on disk yet: its row simply goes.
    retireDeletedRows(pendingPaths);
    const int pendingCount = int(pendingPaths.size());
    if (filePaths.isEmpty()) {
        // With pending rows alone the whole batch ends here, and deleteFinished is emitted before
        // the call returns.
        finishDelete(pendingCount, {}, {}, disposition, false);
        return;
    }

    auto* watcher = new QFutureWatcher<BatchResult>(this);
    // The worker queued its row removals before its future finished, so they are handled first and
    // the rows are gone by the time deleteFinished is sent.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, pendingCount, disposition] {
        const BatchResult result = watcher->result();
        watcher->deleteLater();
        finishDelete(pendingCount + result.deleted, result.failed, result.firstError, disposition, result.cancelled);
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), &CaptureHistoryModel::runDeleteBatch,
                                         QPointer<CaptureHistoryModel>(this), filePaths, disposition, m_deleteCancel));
}

CaptureHistoryModel::BatchResult CaptureHistoryModel::runDeleteBatch(QPointer<CaptureHistoryModel> model,
                                                                     const QStringList& paths, Disposition disposition,
                                                                     std::shared_ptr<std::atomic_int> cancel)
{
    BatchResult result;
    // 60 paths make chunks of 25, 25 and 10. If cancellation is requested during the first, the
    // other 35 files stay untouched and count neither as deleted nor as failed.
    for (qsizetype start = 0; start < paths.size(); start += kDeleteChunkSize) {
        if (cancel->load(std::memory_order_relaxed) != 0) {
            result.cancelled = true;
            break;
        }
        const QStringList chunk = paths.mid(start, kDeleteChunkSize);
        QStringList done;
        if (disposition == MoveToTrash) {
            QString error;
            const QStringList failed = FileDisposal::moveToTrash(chunk, &error);
            // moveToTrash reports the failures; the rest of the chunk counts as done.
            for (const QString& path : chunk)
                if (!failed.contains(path, Qt::CaseSensitive))
                    done.append(path);
            result.failed += failed;
            // The first message is kept, to go with the first failed path that finishDelete
            // reports.
            if (result.firstError.isEmpty())
                result.firstError = error;
        } else {
            for (const QString& path : chunk) {
                if (QFile::remove(path)) {
                    done.append(path);
                    continue;
                }
                result.failed.append(path);
                if (result.firstError.isEmpty())
                    result.firstError = QCoreApplication::translate(
                        "CaptureHistoryModel", "Could not delete the file. It may be open or read-only.");
            }
        }
        result.deleted += int(done.size());
        if (done.isEmpty())
            continue;
        // The model's rows change on its own thread, the application's, and only there is the
        // pointer to it read: the model may be gone by the time this runs.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [model, done] {
            if (model)
                model->retireDeletedRows(done);
        }, Qt::QueuedConnection);
    }
    return result;
}

// Removes the rows of deleted documents and everything remembered about them. A rescan may have
// dropped some of the rows already; the caches are still cleared and captureDeleted is still sent
// for those paths.
void CaptureHistoryModel::retireDeletedRows(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const QSet<QString> gone(paths.cbegin(), paths.cend());
    // Maximal runs of consecutive rows, removed from the last to the first so that the row
    // numbers of the earlier runs stay valid.
    for (int row = int(m_entries.size()) - 1; row >= 0; --row) {
        if (!gone.contains(m_entries.at(row).path))
            continue;
        int first = row;
        while (first > 0 && gone.contains(m_entries.at(first - 1).path))
            --first;
        // With rows A to E and B, C and E gone, row 4 is removed first and then rows 1 to 2 in a
        // single step.
        beginRemoveRows(QModelIndex(), first, row);
        m_entries.remove(first, row - first + 1);
        endRemoveRows();
        row = first;
    }
    for (const QString& path : paths) {
        m_pendingPaths.remove(path);
        forgetCachedArtefacts(path);
    }
    // Summed anew rather than reduced, because a rescan may already have taken some of these files
    // out of the total.
    m_totalBytes = 0;
    for (const Entry& entry : std::as_const(m_entries))
        m_totalBytes += entry.fileSize;
    emit countChanged();
    emit totalBytesChanged();
    // Sent last, so that listeners find rows, caches and totals already up to date.
    for (const QString& path : paths)
        emit captureDeleted(path);
}

void CaptureHistoryModel::finishDelete(int deleted, const QStringList& failed, const QString& firstError,
                                       Disposition disposition, bool cancelled)
{
    // Cleared before any signal is sent, so that a slot reacting to the end of this batch can
    // start the next one.
    m_deleteInFlight = false;
    m_deleteCancel.reset();
    if (!failed.isEmpty()) {
        LOG_WARN("CaptureHistory",
                 QStringLiteral("delete: %1 of %2 failed").arg(failed.size()).arg(failed.size() + deleted));
        // One signal stands for all failures, with the first path and the first message;
        // deleteFinished carries the number.
        emit captureDeleteFailed(failed.constFirst(), firstError);
    }
    LOG_INFO("CaptureHistory",
             QStringLiteral("Deleted %1 captures (%2), %3 failed%4")
                 .arg(deleted)
                 .arg(disposition == MoveToTrash ? QStringLiteral("trash") : QStringLiteral("permanent"))
                 .arg(failed.size())
                 .arg(cancelled ? QStringLiteral(", cancelled") : QString()));
    emit deleteFinished(deleted, int(failed.size()), cancelled);
}
