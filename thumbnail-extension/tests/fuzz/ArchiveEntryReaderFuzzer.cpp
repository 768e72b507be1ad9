// Fuzzes the archive entry reader with whole files: each input becomes an in-memory file that
// the reader opens by path, as it opens a document, and asks for "thumbnail.jpg".
#include "thumbnail-extension/ArchiveEntryReader.h"
#include "thumbnail-extension/ThumbnailLogger.h"

#include "MemoryFile.h"

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* nowhere = std::fopen("/dev/null", "w");
    static const ThumbnailLogger logger("fuzz", "thumbnail", nowhere);
    static const ArchiveEntryReader reader(logger);

    const MemoryFile file(data, size);
    if (!file.isValid())
        return 0;
    const auto entry = reader.readEntryFromZip(file.path(), "thumbnail.jpg");
    if (entry && entry->size() > ArchiveEntryReader::maxEntrySize)
        __builtin_trap();
    return 0;
}
