// Fuzzes the archive entry reader with whole files: each input becomes an in-memory file that
// the reader opens by path, as it opens a document, and asks for "thumbnail.jpg".
#include "thumbnail-extension/ArchiveEntryReader.h"
#include "thumbnail-extension/ThumbnailLogger.h"

#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* nowhere = std::fopen("/dev/null", "w");
    static const ThumbnailLogger logger("fuzz", "thumbnail", nowhere);
    static const ArchiveEntryReader reader(logger);

    const int fd = memfd_create("archive", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0)
            break;
        written += size_t(n);
    }
    const auto entry = reader.readEntryFromZip("/proc/self/fd/" + std::to_string(fd), "thumbnail.jpg");
    if (entry && entry->size() > ArchiveEntryReader::maxEntrySize)
        __builtin_trap();
    close(fd);
    return 0;
}
