/*
 * Pulls one named entry out of a ZIP file into memory, starting from the archive's end.
 * readEntryFromZip finds the end record in the file's tail, walks the central directory it points
 * to until a name matches, then goes through that entry's local header to its data. Stored bytes
 * are returned as they lie, deflated ones go through decompressDeflate. Offsets and lengths taken
 * from the archive are compared with the file size before the bytes they point at are read. A
 * failure gives std::nullopt, in some cases with a log line.
 */
#include "thumbnail-extension/ArchiveEntryReader.h"

#include "thumbnail-extension/FileWindow.h"
#include "thumbnail-extension/ThumbnailLogger.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace {

// These sizes cover only the fixed part of each record. They are 64-bit so that adding a 32-bit
// offset or length from the archive cannot wrap round before it is compared with the file size.
constexpr uint64_t endRecordSize = 22;
constexpr uint64_t maxCommentLength = 65535;
constexpr uint64_t centralHeaderSize = 46;
constexpr uint64_t localHeaderSize = 30;
constexpr uint8_t endSignature[4] = {0x50, 0x4B, 0x05, 0x06};
constexpr uint8_t centralSignature[4] = {0x50, 0x4B, 0x01, 0x02};
constexpr uint8_t localSignature[4] = {0x50, 0x4B, 0x03, 0x04};
constexpr uint16_t methodStored = 0;
constexpr uint16_t methodDeflated = 8;
// A classic archive lists at most 65,535 entries (its end record counts them in 16 bits); a
// directory that goes on beyond that is not one the application wrote.
constexpr uint32_t maxDirectoryHeaders = 65535;

// Puts the little-endian value together byte by byte, so neither the host's byte order nor the
// alignment of p matters: 0x34 0x12 gives 0x1234. The caller must have two bytes at p.
uint16_t read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t read32(const uint8_t* p)
{
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
           | (static_cast<uint32_t>(p[3]) << 24);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const uint8_t* p, size_t length)
{
    size_t i = 0;
    while (i < length) {
        const uint8_t lead = p[i];
        size_t extra;
        uint32_t codePoint;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        // i is below length here, so the subtraction cannot wrap. A lead byte of 0xC3 as the last
        // byte leaves 1 <= 1 and is refused before p[i + 1] is read.
        if (length - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (p[i + k] & 0x3F);
        }
        // Indexed by the number of continuation bytes, 1 to 3 here. 0xC3 0xA9 gives (0x03 << 6) |
        // 0x29 = 0xE9 and passes; 0xC0 0x80 gives 0, below 0x80, and is refused as overlong.
        static constexpr uint32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// The name as text: bytes that are not valid UTF-8 count as the empty name.
bool nameEquals(const uint8_t* name, size_t length, const std::string& wanted)
{
    if (!isValidUtf8(name, length))
        return wanted.empty();
    return length == wanted.size() && std::memcmp(name, wanted.data(), length) == 0;
}

// Holds copies of the central header's fields, so the match stays usable after later views of the
// file.
struct CentralEntry
{
    uint16_t method = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint32_t localHeaderOffset = 0;
};

} // namespace

ArchiveEntryReader::ArchiveEntryReader(const ThumbnailLogger& logger)
    : m_logger(logger)
{
}

std::optional<std::vector<uint8_t>> ArchiveEntryReader::readEntryFromZip(const std::string& zipPath,
                                                                         const std::string& entryName) const
{
    FileWindow file;
    if (!file.open(zipPath)) {
        m_logger.error("Failed to read ZIP file");
        return std::nullopt;
    }
    const uint64_t n = file.size();
    if (n <= endRecordSize)
        return std::nullopt;

    // The record nearest the end within the last 22 + 65,535 bytes.
    const uint64_t tailStart = n > endRecordSize + maxCommentLength ? n - endRecordSize - maxCommentLength : 0;
    std::vector<uint8_t> tail;
    if (!file.read(tailStart, static_cast<size_t>(n - tailStart), tail)) {
        m_logger.error("Failed to read ZIP file");
        return std::nullopt;
    }
    std::optional<uint64_t> record;
    // The decrement in the condition makes the body start at n - 22, the last place a whole record
    // fits, and end at tailStart. With n = 100 the first i is 78. A match therefore has 22 bytes
    // behind it, which the reads at +12 and +16 rely on.
    for (uint64_t i = n - endRecordSize + 1; i-- > tailStart;) {
        if (std::memcmp(tail.data() + (i - tailStart), endSignature, 4) == 0) {
            record = i - tailStart;
            break;
        }
    }
    if (!record) {
        m_logger.error("No EOCD found in ZIP");
        return std::nullopt;
    }
    const uint64_t directorySize = read32(tail.data() + *record + 12);
    const uint64_t directoryOffset = read32(tail.data() + *record + 16);
    tail = {};

    std::optional<CentralEntry> found;
    bool readFailed = false;
    if (directorySize > 0) {
        const uint64_t directoryEnd = directoryOffset + directorySize;
        uint64_t p = directoryOffset;
        for (uint32_t headers = 0; headers < maxDirectoryHeaders && p + centralHeaderSize <= n; ++headers) {
            const uint8_t* header = file.view(p, centralHeaderSize);
            if (!header) {
                readFailed = true;
                break;
            }
            if (std::memcmp(header, centralSignature, 4) != 0)
                break;
            // The fields are copied out before the name is viewed, and header is not used after
            // that second view; keep this order.
            CentralEntry entry;
            entry.method = read16(header + 10);
            entry.compressedSize = read32(header + 20);
            entry.uncompressedSize = read32(header + 24);
            const uint64_t nameLength = read16(header + 28);
            const uint64_t extraLength = read16(header + 30);
            const uint64_t commentLength = read16(header + 32);
            entry.localHeaderOffset = read32(header + 42);
            if (p + centralHeaderSize + nameLength > n)
                break;
            const uint8_t* name = file.view(p + centralHeaderSize, static_cast<size_t>(nameLength));
            if (!name) {
                readFailed = true;
                break;
            }
            // The first match wins, so a later entry of the same name is not looked at.
            if (nameEquals(name, static_cast<size_t>(nameLength), entryName)) {
                found = entry;
                break;
            }
            // The three variable parts follow the fixed header: an 8-byte name, 4 bytes of extra
            // data and no comment move p on by 58.
            p += centralHeaderSize + nameLength + extraLength + commentLength;
            if (p >= directoryEnd)
                break;
        }
    }
    // Only a failed view counts as a read error; a wrong signature or a name running past the file
    // just ends the walk, and the entry is then reported as not found.
    if (readFailed) {
        m_logger.error("Failed to read ZIP file");
        return std::nullopt;
    }
    if (!found) {
        m_logger.info("Entry '%s' not found in ZIP", entryName.c_str());
        return std::nullopt;
    }

    const uint64_t local = found->localHeaderOffset;
    if (local + localHeaderSize > n)
        return std::nullopt;
    const uint8_t* localHeader = file.view(local, localHeaderSize);
    if (!localHeader || std::memcmp(localHeader, localSignature, 4) != 0)
        return std::nullopt;
    // The name and extra lengths come from the local header, because its extra field may differ in
    // length from the central one. The data's size still comes from the central entry.
    const uint64_t dataStart = local + localHeaderSize + read16(localHeader + 26) + read16(localHeader + 28);
    if (dataStart + found->compressedSize > n)
        return std::nullopt;

    if (found->method != methodStored && found->method != methodDeflated) {
        m_logger.error("Unsupported compression method: %hu", found->method);
        return std::nullopt;
    }
    // Checked before the read, so a huge declared size never leads to an allocation.
    if (found->compressedSize > maxEntrySize) {
        m_logger.error("Entry '%s' too large: %llu bytes", entryName.c_str(),
                       static_cast<unsigned long long>(found->compressedSize));
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    if (!file.read(dataStart, found->compressedSize, data)) {
        m_logger.error("Failed to read ZIP file");
        return std::nullopt;
    }
    if (found->method == methodDeflated)
        return decompressDeflate(data, found->uncompressedSize);
    return data;
}

std::optional<std::vector<uint8_t>> ArchiveEntryReader::decompressDeflate(const std::vector<uint8_t>& data,
                                                                          uint64_t uncompressedSize) const
{
    if (uncompressedSize > maxEntrySize) {
        m_logger.error("Inflated size too large: %llu bytes", static_cast<unsigned long long>(uncompressedSize));
        return std::nullopt;
    }
    if (uncompressedSize == 0 || data.empty())
        return std::nullopt;

    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) // raw DEFLATE: no zlib header or trailer
        return std::nullopt;
    std::vector<uint8_t> out(static_cast<size_t>(uncompressedSize), 0);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // One call: the output buffer bounds the work, so a stream that inflates to far more than
    // its declared size stops as soon as the buffer is full.
    const int status = inflate(&stream, Z_FINISH);
    const size_t written = out.size() - stream.avail_out;
    inflateEnd(&stream);

    // A stream that ends early is accepted and cut to what it gave: 60 bytes of a declared 100
    // return 60. One that fills the buffer is accepted as well, with just the declared bytes.
    // Input that runs out with room left in the buffer fails.
    const bool complete =
        status == Z_STREAM_END || (stream.avail_out == 0 && (status == Z_OK || status == Z_BUF_ERROR));
    if (!complete || written < 1)
        return std::nullopt;
    out.resize(written);
    return out;
}
