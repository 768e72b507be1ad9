#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ThumbnailLogger;

// Takes one named entry out of a document file (a ZIP archive) without a ZIP library: a
// bounded backward scan for the end-of-central-directory record, a walk of the central
// directory to the entry of exactly that name, a check of its local header, then the entry's
// bytes as stored or inflated from raw DEFLATE. Sizes and the method come from the central
// directory only, so entries written with a data descriptor read correctly. It handles the
// classic records with methods 0 and 8; ZIP64, encryption and other methods are not read.
//
// Only the end of the file, the central directory and the one entry are read, through a
// bounded window: the cost does not grow with the rest of the document. Every offset and
// length is checked against the file's size before use, and no entry larger than
// maxEntrySize is read or inflated, whatever its headers say. Every failure gives no data;
// some log a message first. Stateless: calls may run on any threads at once.
class ArchiveEntryReader
{
public:
    explicit ArchiveEntryReader(const ThumbnailLogger& logger);

    // The entry's uncompressed bytes, or no data. An empty stored entry is data.
    std::optional<std::vector<uint8_t>> readEntryFromZip(const std::string& zipPath,
                                                         const std::string& entryName) const;

    // Inflates a raw DEFLATE stream into at most uncompressedSize bytes; no data when nothing
    // was written, the stream is damaged or cut short, or the size is beyond maxEntrySize.
    std::optional<std::vector<uint8_t>> decompressDeflate(const std::vector<uint8_t>& data,
                                                          uint64_t uncompressedSize) const;

    // The most an entry may hold, compressed or inflated: far above any thumbnail the
    // application writes (a JPEG of at most 2048 pixels a side), far below what would hurt.
    static constexpr uint64_t maxEntrySize = 32u * 1024 * 1024;

private:
    const ThumbnailLogger& m_logger;
};
