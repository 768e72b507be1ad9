/*
 * Moves whole entries between memory and ZIP files by giving minizip its own file callbacks: one
 * set creates the output file exclusively, the other ends the input at its
 * end-of-central-directory record. Opening stores the handle and the direction in m_handle and
 * m_isWriter, which guard the entry methods. When reading, locate() turns a name into a directory
 * position through m_index and makes that entry minizip's current one, on which the calls after it
 * work. A written archive is complete only once close() has succeeded, because the central
 * directory is written there.
 */
#include "document/format/ZipArchive.h"

#include "core/Logger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <minizip/ioapi.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <new>
#include <unistd.h>

namespace {

// Besides sizing the read buffer on the stack, this value is the slack in readEntry()'s ratio
// check and, times 16, the cap in readEntryHead(); changing it moves all three.
constexpr int kReadChunk = 65536;
// Deflate cannot expand data by more than about 1032:1; a larger declared ratio is a lie.
constexpr qint64 kMaxDeflateRatio = 1100;

// Opens the archive file for writing through a fresh, exclusively created file, so that a file or
// link planted at the path is never followed or written through.
voidpf openExclusive(voidpf opaque, const void* filename, int mode)
{
    Q_UNUSED(opaque);
    // The create flag is set when minizip is opened with APPEND_STATUS_CREATE; any other mode is
    // refused, since this function deletes what is at the path.
    if (!filename || !(mode & ZLIB_FILEFUNC_MODE_CREATE))
        return nullptr;
    const char* path = static_cast<const char*>(filename);
    // ENOENT only means there was nothing to remove. Any other failure leaves something at the
    // path, so the open is given up.
    if (::unlink(path) != 0 && errno != ENOENT)
        return nullptr;
    // With O_CREAT, O_EXCL makes the open fail if a file or link has appeared at the path since
    // the unlink.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return nullptr;
    // A failed fdopen() does not close the descriptor, so it is closed below and the null is
    // returned as the failure.
    FILE* file = ::fdopen(fd, "wb");
    if (!file)
        ::close(fd);
    return file;
}

// Only the open callback is replaced. The others stay minizip's stdio functions, which is why
// openExclusive() must return a FILE* and not a bare descriptor.
zlib_filefunc64_def exclusiveWriteFunctions()
{
    zlib_filefunc64_def functions;
    fill_fopen64_filefunc(&functions);
    functions.zopen64_file = openExclusive;
    return functions;
}

// An archive read through a view of its file that ends with its end-of-central-directory
// record: minizip looks for that record only within the last 65,535 bytes, and an archive
// comment of up to 65,535 bytes after the record's 22 puts it further back. The record nearest
// the end within the comment's reach is the archive's, as every reader of ZIP takes it.
struct ReadView
{
    FILE* file = nullptr;
    quint64 end = 0;
};

constexpr quint64 kEndRecordSize = 22;
constexpr quint64 kMaxCommentLength = 65535;

// Returns the offset just past the last end record, or the file size when none is found, the file
// is shorter than a record or the read fails. For a file of 100,000 bytes the search starts at
// 100,000 - 22 - 65,535 = 34,443; a record found at index 57 of the tail gives 34,443 + 57 + 22 =
// 34,522.
quint64 endOfArchive(FILE* file, quint64 size)
{
    // The size is compared first because the subtraction is unsigned and would wrap for a short
    // file, which is searched from its start instead.
    const quint64 start = size > kEndRecordSize + kMaxCommentLength ? size - kEndRecordSize - kMaxCommentLength : 0;
    QByteArray tail(qsizetype(size - start), Qt::Uninitialized);
    if (tail.size() < qsizetype(kEndRecordSize) || ::fseeko(file, off_t(start), SEEK_SET) != 0
        || ::fread(tail.data(), 1, size_t(tail.size()), file) != size_t(tail.size()))
        return size;
    // Going backwards finds the record nearest the end first. Starting a full record's length
    // before the end also keeps the reads at at + 1 to at + 3 inside the buffer.
    for (qsizetype at = tail.size() - qsizetype(kEndRecordSize); at >= 0; --at) {
        if (tail.at(at) == 'P' && tail.at(at + 1) == 'K' && tail.at(at + 2) == 5 && tail.at(at + 3) == 6)
            return start + quint64(at) + kEndRecordSize;
    }
    return size;
}

voidpf openView(voidpf, const void* filename, int mode)
{
    // The view is for reading only, so any other access mode is refused here, before writeView()
    // could be reached.
    if (!filename || (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    FILE* file = ::fopen(static_cast<const char*>(filename), "rbe");
    if (!file)
        return nullptr;
    if (::fseeko(file, 0, SEEK_END) != 0) {
        ::fclose(file);
        return nullptr;
    }
    const off_t size = ::ftello(file);
    // An empty file, or one whose size cannot be told, gets an end of 0, so every read from it
    // returns nothing. The search moves the file position, hence the seek back to the start. From
    // here the view owns the file, and closeView() releases both.
    auto* view = new ReadView{file, size > 0 ? endOfArchive(file, quint64(size)) : 0};
    ::fseeko(file, 0, SEEK_SET);
    return view;
}

uLong readView(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* view = static_cast<ReadView*>(stream);
    const off_t at = ::ftello(view->file);
    if (at < 0 || quint64(at) >= view->end)
        return 0;
    // The request is cut at the view's end, so minizip sees the file stop there. With an end of
    // 34,522 and the position at 34,500, a request for 1,024 bytes is cut to 22.
    return uLong(::fread(buffer, 1, size_t(qMin<quint64>(size, view->end - quint64(at))), view->file));
}

uLong writeView(voidpf, voidpf, const void*, uLong)
{
    // The callback table has a slot for writing; reporting zero bytes written makes any write
    // fail.
    return 0;
}

ZPOS64_T tellView(voidpf, voidpf stream)
{
    const off_t at = ::ftello(static_cast<ReadView*>(stream)->file);
    return at < 0 ? ZPOS64_T(-1) : ZPOS64_T(at);
}

long seekView(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* view = static_cast<ReadView*>(stream);
    int whence = SEEK_SET;
    if (origin == ZLIB_FILEFUNC_SEEK_END) {
        // The end is that of the view, not of the file, so the offset is made absolute and whence
        // stays SEEK_SET. Seeking 0 from the end and asking for the position therefore gives
        // view->end as the archive's size.
        offset += view->end;
    } else if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        whence = SEEK_CUR;
    } else if (origin != ZLIB_FILEFUNC_SEEK_SET) {
        return -1;
    }
    // Offsets that off_t cannot hold are refused before the cast, which could turn them negative.
    return offset > ZPOS64_T(std::numeric_limits<off_t>::max()) || ::fseeko(view->file, off_t(offset), whence) != 0 ? -1
                                                                                                                    : 0;
}

int closeView(voidpf, voidpf stream)
{
    auto* view = static_cast<ReadView*>(stream);
    const int result = ::fclose(view->file);
    delete view;
    return result;
}

int errorView(voidpf, voidpf stream)
{
    // readView() can return 0 at the view's end as well as on a failed read; the stream's error
    // flag tells the two apart.
    return ::ferror(static_cast<ReadView*>(stream)->file);
}

zlib_filefunc64_def readViewFunctions()
{
    // The initializers follow the order of the struct's fields, so they must not be rearranged.
    // The last one is the opaque pointer, which these callbacks ignore.
    return zlib_filefunc64_def{openView, readView, writeView, tellView, seekView, closeView, errorView, nullptr};
}

zip_fileinfo entryInfo()
{
    zip_fileinfo info = {};
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    const QDate date = now.date();
    const QTime time = now.time();
    info.tmz_date.tm_year = uInt(date.year());
    // QDate counts months from 1 and minizip from 0, so March, 3, is stored as 2.
    info.tmz_date.tm_mon = uInt(date.month() - 1);
    info.tmz_date.tm_mday = uInt(date.day());
    info.tmz_date.tm_hour = uInt(time.hour());
    info.tmz_date.tm_min = uInt(time.minute());
    info.tmz_date.tm_sec = uInt(time.second());
    return info;
}

} // namespace

ZipArchive::~ZipArchive()
{
    close();
}

bool ZipArchive::openForWriting(const QString& path)
{
    close();
    const QByteArray encoded = QFile::encodeName(path);
    zlib_filefunc64_def functions = exclusiveWriteFunctions();
    // minizip returns just a null handle on failure, with no code of its own, so the message below
    // logs a fixed ZIP_ERRNO.
    zipFile handle = zipOpen2_64(encoded.constData(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (!handle) {
        LOG_ERROR("ZipArchive", QStringLiteral("Failed to open for writing: %1 (err=%2)").arg(path).arg(ZIP_ERRNO));
        return false;
    }
    m_handle = handle;
    m_isWriter = true;
    return true;
}

bool ZipArchive::openForReading(const QString& path)
{
    close();
    const QByteArray encoded = QFile::encodeName(path);
    zlib_filefunc64_def functions = readViewFunctions();
    unzFile handle = unzOpen2_64(encoded.constData(), &functions);
    if (!handle) {
        LOG_ERROR("ZipArchive",
                  QStringLiteral("Failed to open for reading: %1 (err=%2)").arg(path).arg(UNZ_BADZIPFILE));
        return false;
    }
    unz_global_info64 global = {};
    // The handle is not yet in m_handle, so a refused archive must be closed here; close() would
    // not see it.
    if (unzGetGlobalInfo64(handle, &global) != UNZ_OK || global.number_entry > ZPOS64_T(kMaxEntries)) {
        LOG_ERROR("ZipArchive",
                  QStringLiteral("Failed to open for reading: %1 (err=%2)").arg(path).arg(UNZ_BADZIPFILE));
        unzClose(handle);
        return false;
    }
    m_handle = handle;
    m_isWriter = false;
    return true;
}

bool ZipArchive::addEntry(const QString& name, const QByteArray& data, bool compress)
{
    if (!m_handle || !m_isWriter)
        return false;
    zipFile handle = static_cast<zipFile>(m_handle);
    const QByteArray encodedName = name.toUtf8();
    const zip_fileinfo info = entryInfo();
    // This starting value stands when the data is too large or the name holds a NUL, so such input
    // reaches the common error path without touching the archive. The size limit also keeps the
    // later cast to unsigned exact.
    int err = ZIP_PARAMERROR;
    if (data.size() <= kMaxBufferedEntrySize && !encodedName.contains('\0')) {
        // The negative window size asks for raw deflate without a zlib header, as ZIP requires.
        err = zipOpenNewFileInZip4_64(handle, encodedName.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      compress ? Z_DEFLATED : 0, compress ? Z_DEFAULT_COMPRESSION : 0, 0, -MAX_WBITS,
                                      DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0x0800, 0);
    }
    if (err == ZIP_OK) {
        static const char empty = 0;
        err = zipWriteInFileInZip(handle, data.isEmpty() ? &empty : data.constData(), unsigned(data.size()));
        // The entry is closed even after a failed write, so that it does not stay open in the
        // archive; the first error is the one kept.
        const int closeErr = zipCloseFileInZip(handle);
        if (err == ZIP_OK)
            err = closeErr;
    }
    if (err != ZIP_OK) {
        LOG_ERROR("ZipArchive", QStringLiteral("Failed to add entry: %1 (err=%2)").arg(name).arg(err));
        return false;
    }
    return true;
}

// Makes the named entry minizip's current one and returns whether that worked. Callers must first
// check that an archive is open for reading, because the handle is used here as an unzFile. The
// match is on exact UTF-8 bytes, so case matters.
bool ZipArchive::locate(const QString& name)
{
    const QByteArray encoded = name.toUtf8();
    if (encoded.isEmpty() || encoded.contains('\0'))
        return false;
    if (!m_indexed)
        indexEntries();
    const auto it = m_index.constFind(encoded);
    if (it == m_index.constEnd())
        return false;
    unz64_file_pos position;
    position.pos_in_zip_directory = it->directoryOffset;
    position.num_of_file = it->entryNumber;
    return unzGoToFilePos64(static_cast<unzFile>(m_handle), &position) == UNZ_OK;
}

// One pass over the central directory. Of two entries with one name the first is found, as a
// search from the start would find it.
void ZipArchive::indexEntries()
{
    // Set before the pass, so that an empty or unreadable directory is not scanned again on each
    // look-up. close() clears it for the next archive.
    m_indexed = true;
    m_index.clear();
    unzFile handle = static_cast<unzFile>(m_handle);
    if (unzGoToFirstFile(handle) != UNZ_OK)
        return;
    // A ZIP name length is a 16-bit field, so 65,535 bytes and a terminating NUL always fit.
    QByteArray name(65536, Qt::Uninitialized);
    do {
        unz_file_info64 info = {};
        if (unzGetCurrentFileInfo64(handle, &info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
            continue;
        unz64_file_pos position;
        if (unzGetFilePos64(handle, &position) != UNZ_OK)
            continue;
        const QByteArray key(name.constData(), qsizetype(qMin<quint64>(info.size_filename, quint64(name.size() - 1))));
        if (!m_index.contains(key))
            m_index.insert(key, EntryPosition{position.pos_in_zip_directory, position.num_of_file});
    } while (m_index.size() <= kMaxEntries && unzGoToNextFile(handle) == UNZ_OK);
}

QByteArray ZipArchive::readEntry(const QString& name, qint64 maxSize)
{
    if (!m_handle || m_isWriter)
        return {};
    unzFile handle = static_cast<unzFile>(m_handle);
    if (!locate(name)) {
        LOG_WARN("ZipArchive", QStringLiteral("Entry not found: %1").arg(name));
        return {};
    }
    unz_file_info64 info = {};
    if (unzGetCurrentFileInfo64(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        LOG_ERROR("ZipArchive", QStringLiteral("Failed to read the entry's header: %1").arg(name));
        return {};
    }
    // Only stored and deflated entries are read: minizip would hand out the raw bytes of any
    // other method unchecked, its CRC never compared.
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
        LOG_ERROR("ZipArchive", QStringLiteral("Entry %1 uses compression method %2, which this reader does not read")
                                    .arg(name)
                                    .arg(info.compression_method));
        return {};
    }
    int err = unzOpenCurrentFile(handle);
    if (err != UNZ_OK) {
        LOG_ERROR("ZipArchive", QStringLiteral("Failed to open entry: %1 (err=%2)").arg(name).arg(err));
        return {};
    }
    // The header's size is an unsigned 64-bit number. Clamping keeps a huge one from turning
    // negative and passing the limit check.
    const qint64 declared = info.uncompressed_size > ZPOS64_T(INT64_MAX) ? INT64_MAX : qint64(info.uncompressed_size);
    const qint64 compressed = info.compressed_size > ZPOS64_T(INT64_MAX) ? INT64_MAX : qint64(info.compressed_size);
    const qint64 limit = qMin(maxSize, kMaxBufferedEntrySize);
    // A stored entry must have equal sizes, while a deflated one is held to the ratio, with slack
    // for small entries. With 1,000 compressed bytes the bound is 66,536: a declared 50,000,000
    // gives 45,454 and passes, 100,000,000 gives 90,909 and is refused.
    const bool implausible = info.compression_method == Z_DEFLATED
                                 ? declared / kMaxDeflateRatio > compressed + kReadChunk
                                 : info.compression_method == 0 && declared != compressed;
    if (declared > limit || implausible) {
        LOG_ERROR("ZipArchive", QStringLiteral("Entry is too large to buffer: %1").arg(name));
        unzCloseCurrentFile(handle);
        return {};
    }

    QByteArray data;
    // Growing the array can throw; catching it here lets the open entry be closed and the failure
    // be reported as an empty result.
    try {
        if (declared >= 1) {
            data.resize(declared);
            qint64 filled = 0;
            while (filled < declared) {
                // minizip returns the count as an int, so one call asks for at most 2^30 bytes. An
                // entry of 1,500,000,000 bytes takes at least two calls, the second asking for no
                // more than 426,258,176.
                const unsigned want = unsigned(qMin<qint64>(declared - filled, 1 << 30));
                const int got = unzReadCurrentFile(handle, data.data() + filled, want);
                // Zero is a failure too: the data ended before the declared size was reached, and
                // a partly filled array must not be returned.
                if (got <= 0) {
                    LOG_ERROR("ZipArchive", QStringLiteral("Failed to read complete entry: %1 (read=%2 of %3, err=%4)")
                                                .arg(name)
                                                .arg(filled)
                                                .arg(declared)
                                                .arg(got));
                    unzCloseCurrentFile(handle);
                    return {};
                }
                filled += got;
            }
        } else {
            char buffer[kReadChunk];
            for (;;) {
                const int got = unzReadCurrentFile(handle, buffer, kReadChunk);
                if (got < 0) {
                    LOG_ERROR("ZipArchive", QStringLiteral("Failed to read entry: %1 (err=%2)").arg(name).arg(got));
                    unzCloseCurrentFile(handle);
                    return {};
                }
                if (got == 0)
                    break;
                // With no declared size to reserve, the limit is checked against the bytes
                // actually read, before each chunk is added.
                if (data.size() + got > limit) {
                    LOG_ERROR("ZipArchive", QStringLiteral("Entry is too large to buffer: %1").arg(name));
                    unzCloseCurrentFile(handle);
                    return {};
                }
                data.append(buffer, got);
            }
        }
    } catch (const std::bad_alloc&) {
        LOG_ERROR("ZipArchive", QStringLiteral("Not enough memory to read entry: %1").arg(name));
        unzCloseCurrentFile(handle);
        return {};
    }

    // minizip compares the CRC at this close, and only if the entry was read to its end, so the
    // data cannot be accepted before the result is known.
    err = unzCloseCurrentFile(handle);
    if (err != UNZ_OK) {
        LOG_ERROR("ZipArchive", QStringLiteral("Entry integrity check failed: %1 (err=%2)").arg(name).arg(err));
        return {};
    }
    return data;
}

QByteArray ZipArchive::readEntryHead(const QString& name, qint64 length)
{
    if (!m_handle || m_isWriter || length < 1 || !locate(name))
        return {};
    unzFile handle = static_cast<unzFile>(m_handle);
    unz_file_info64 info = {};
    if (unzGetCurrentFileInfo64(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
        || (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
        || unzOpenCurrentFile(handle) != UNZ_OK)
        return {};
    // However large the requested length, at most 65,536 * 16 = 1,048,576 bytes are reserved and
    // returned.
    QByteArray head(qMin<qint64>(length, kReadChunk * 16), Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < head.size()) {
        const int got = unzReadCurrentFile(handle, head.data() + filled, unsigned(head.size() - filled));
        if (got <= 0)
            break;
        filled += got;
    }
    unzCloseCurrentFile(handle);
    // Cuts off the uninitialized rest when the entry ended, or failed, before the buffer was full.
    head.truncate(filled);
    return head;
}

bool ZipArchive::extractEntry(const QString& name, const QString& outputPath, qint64 maxSize)
{
    const QByteArray data = readEntry(name, maxSize);
    // readEntry() gives the same empty array for a failure and for an entry of zero bytes, so both
    // return false here, and a file already at the output path is left alone.
    if (data.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(outputPath).absolutePath());
    // A fresh file: whatever was at the path (a planted link included) is removed, not followed.
    QFile::remove(outputPath);
    QFile file(outputPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        LOG_ERROR("ZipArchive", QStringLiteral("Failed to create file: %1").arg(outputPath));
        return false;
    }
    const qint64 written = file.write(data);
    // QFile buffers its writes, so a full disk may show only when close() flushes; the error is
    // therefore checked after it.
    file.close();
    return written == data.size() && file.error() == QFileDevice::NoError;
}

std::optional<ZipArchive::ListedEntry> ZipArchive::listedEntry(const QString& name)
{
    if (!m_handle || m_isWriter || !locate(name))
        return std::nullopt;
    unz_file_info64 info = {};
    if (unzGetCurrentFileInfo64(static_cast<unzFile>(m_handle), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return std::nullopt;
    // These are the directory's claims, and nothing is unpacked to confirm them. The mask keeps
    // the CRC's 32 bits where uLong is wider.
    return ListedEntry{quint64(info.uncompressed_size), quint32(info.crc & 0xffffffffu)};
}

qint64 ZipArchive::entryUncompressedSize(const QString& name)
{
    const std::optional<ListedEntry> info = listedEntry(name);
    if (!info)
        return -1;
    return info->uncompressedSize > quint64(INT64_MAX) ? INT64_MAX : qint64(info->uncompressedSize);
}

qint64 ZipArchive::entryDataOffset(const QString& name)
{
    if (!m_handle || m_isWriter || !locate(name))
        return -1;
    unzFile handle = static_cast<unzFile>(m_handle);
    // The directory does not say where the data begins; minizip learns it from the entry's local
    // header on opening. The position must be taken before any read, which would move it on.
    if (unzOpenCurrentFile(handle) != UNZ_OK)
        return -1;
    const ZPOS64_T offset = unzGetCurrentFileZStreamPos64(handle);
    unzCloseCurrentFile(handle);
    return offset > ZPOS64_T(INT64_MAX) ? -1 : qint64(offset);
}

bool ZipArchive::hasEntry(const QString& name)
{
    return m_handle && !m_isWriter && locate(name);
}

// Walks the directory itself instead of the index, so names come in directory order and a name
// listed twice appears twice. The walk changes minizip's current entry, so a caller needs locate()
// again before reading.
QStringList ZipArchive::entryNames()
{
    QStringList names;
    if (!m_handle || m_isWriter)
        return names;
    unzFile handle = static_cast<unzFile>(m_handle);
    if (unzGoToFirstFile(handle) != UNZ_OK)
        return names;
    do {
        unz_file_info64 info = {};
        char name[65536];
        if (unzGetCurrentFileInfo64(handle, &info, name, sizeof(name), nullptr, 0, nullptr, 0) == UNZ_OK) {
            const size_t length = qMin<size_t>(info.size_filename, sizeof(name) - 1);
            name[length] = '\0';
            names.append(QString::fromUtf8(name));
        }
    } while (names.size() <= kMaxEntries && unzGoToNextFile(handle) == UNZ_OK);
    return names;
}

// Closing twice does no harm: without a handle it returns true. The destructor and both open calls
// drop the result, so a writer that must know its archive is complete has to call this itself.
bool ZipArchive::close()
{
    if (!m_handle)
        return true;
    int err;
    if (m_isWriter)
        err = zipClose(static_cast<zipFile>(m_handle), nullptr);
    else
        err = unzClose(static_cast<unzFile>(m_handle));
    // The state is reset before the error is looked at, so the object can be opened again even
    // after a failed close, and no index entry outlives its archive.
    m_handle = nullptr;
    m_isWriter = false;
    m_indexed = false;
    m_index.clear();
    if (err != 0) {
        LOG_ERROR("ZipArchive", QStringLiteral("Failed to finalize archive (err=%1)").arg(err));
        return false;
    }
    return true;
}
