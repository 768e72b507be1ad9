#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The application's reader and writer of ZIP archives, over zlib's minizip (the thumbnailer, a
// program of its own, takes its one entry out with its own ArchiveEntryReader): whole in-memory
// entries, stored or deflated (an entry of any other method is refused), UTF-8 names
// (general-purpose flag 0x0800), each entry checked against its CRC-32 when it is closed after
// reading. One object holds at most one archive, open either for reading or for writing.
//
// Archives come from anywhere, so reading is bounded: an archive with more than kMaxEntries
// entries is refused, each read is capped by the size its caller allows, declared sizes that no
// deflate stream can produce are refused, and running out of memory is an error, not a crash.
// Entries are found through an index of the central directory built on the first look-up, so
// that reading every entry of a large archive costs one pass, not one pass per entry.
// Files are created exclusively: an existing file or link at the path is removed first, never
// followed.
//
// No lock and no shared state: one object is used by one thread at a time.
class ZipArchive
{
public:
    static constexpr qint64 kMaxBufferedEntrySize = 2147483647; // 2^31 - 1
    static constexpr qint64 kMaxEntries = 65535;

    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool openForWriting(const QString& path);
    bool openForReading(const QString& path);
    bool addEntry(const QString& name, const QByteArray& data, bool compress);
    // The entry's whole content, or an empty array (missing, damaged, larger than maxSize).
    QByteArray readEntry(const QString& name, qint64 maxSize = kMaxBufferedEntrySize);
    bool extractEntry(const QString& name, const QString& outputPath, qint64 maxSize = kMaxBufferedEntrySize);
    // The first `length` bytes of the entry (fewer when it is shorter), unchecked: what a look
    // at a file's header needs before the whole is read. Empty when it cannot be read.
    QByteArray readEntryHead(const QString& name, qint64 length);
    qint64 entryUncompressedSize(const QString& name);
    // What the central directory lists of an entry: its size and CRC-32.
    struct ListedEntry
    {
        quint64 uncompressedSize = 0;
        quint32 crc = 0;
    };
    // None when it cannot be read.
    std::optional<ListedEntry> listedEntry(const QString& name);
    // Where the entry's stored bytes begin in the file, or -1 when it cannot be read: two names
    // of one archive at one place are one body listed twice, which no writer of ours makes.
    qint64 entryDataOffset(const QString& name);
    bool hasEntry(const QString& name);
    QStringList entryNames();
    bool close();

private:
    struct EntryPosition
    {
        quint64 directoryOffset = 0;
        quint64 entryNumber = 0;
    };

    bool locate(const QString& name);
    void indexEntries();

    void* m_handle = nullptr;
    bool m_isWriter = false;
    bool m_indexed = false;
    QHash<QByteArray, EntryPosition> m_index;
};
