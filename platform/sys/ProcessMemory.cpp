#include "platform/sys/ProcessMemory.h"

#include <QFile>
#include <QList>

#include <cctype>
#include <malloc.h>
#include <sys/mman.h>

namespace sys {

namespace {

constexpr int kMaxArenas = 4;
// Images and encoder buffers (a 4K frame is 32 MiB) are mapped on their own and unmapped when
// freed. Left to itself the allocator raises this bound to the largest block freed so far, up
// to 32 MiB, after which every frame-sized block lands in an arena that keeps its pages.
constexpr int kOwnMappingBytes = 1 << 20;

// A file's path as smaps names it: not the kernel's own regions ("[heap]", "[vdso]"), nor memory
// that only looks like a file (an anonymous memory file).
bool isFilePath(const QByteArray& path)
{
    return path.startsWith('/') && !path.startsWith("/memfd:");
}

} // namespace

void limitAllocatorArenas()
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, kMaxArenas);
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
}

void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

qint64 returnUnwrittenFilePages(const std::function<bool(const QByteArray& path)>& which)
{
    return returnUnwrittenFilePages(which, {}, nullptr);
}

qint64 returnUnwrittenFilePages(const std::function<bool(const QByteArray& path)>& which,
                                const std::function<bool(const QByteArray& path)>& counted, qint64* countedKiB)
{
    if (countedKiB)
        *countedKiB = 0;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return 0;
    qint64 given = 0;
    // Each mapping is "start-end perms offset device inode path" and then its figures. Only the
    // private file mappings that cannot be written (code and read-only data) and none of whose
    // pages this process holds a copy of ("Anonymous: 0 kB"): their pages are the files' own, so
    // dropping them loses nothing and a later use maps them again from the file, as after the
    // system reclaimed them. The read-only data the loader relocated (a copy of the process's
    // own) stays.
    quintptr start = 0, end = 0;
    bool candidate = false;
    bool countedOne = false;
    const auto give = [&] {
        if (madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) != 0)
            return;
        given += qint64(end - start) / 1024;
        if (countedOne && countedKiB)
            *countedKiB += qint64(end - start) / 1024;
    };
    // Read a line at a time: the whole file is some megabytes, which would stay in the
    // allocator's free lists of this thread after the process has been trimmed.
    char line[512];
    for (qint64 length; (length = smaps.readLine(line, sizeof line)) > 0;) {
        const QByteArray text = QByteArray::fromRawData(line, length).trimmed();
        if (text.startsWith("Anonymous:")) {
            if (candidate && text.mid(10).trimmed() == "0 kB")
                give();
            candidate = false;
            continue;
        }
        const qsizetype dash = text.indexOf('-');
        const qsizetype space = text.indexOf(' ');
        if (dash <= 0 || space <= dash || !std::isxdigit(uchar(text.at(0))))
            continue;
        const QList<QByteArray> fields = text.simplified().split(' ');
        if (fields.size() < 6)
            continue;
        bool startOk = false, endOk = false;
        start = text.left(dash).toULongLong(&startOk, 16);
        end = text.mid(dash + 1, space - dash - 1).toULongLong(&endOk, 16);
        candidate = startOk && endOk && end > start && (fields.at(1) == "r-xp" || fields.at(1) == "r--p")
                    && isFilePath(fields.at(5)) && which(fields.at(5));
        countedOne = candidate && counted && counted(fields.at(5));
    }
    return given;
}

} // namespace sys
