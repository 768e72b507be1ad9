#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One entry of a hand-built archive. By default a stored entry whose headers tell the truth;
// the other fields make the archives that writers, damage and attackers produce.
struct ZipFixtureEntry
{
    std::string name;
    std::vector<uint8_t> data;                   // the content, stored or deflated as `method` says
    uint16_t method = 0;                         // 8 deflates `data`; any other value stores it as it is
    uint64_t zeroBytes = 0;                      // a stored entry of this many zero bytes, written as a hole
    std::optional<std::vector<uint8_t>> rawData; // written as the entry's data instead
    bool dataDescriptor = false;                 // zero CRC and sizes in the local header, a descriptor after
    std::vector<uint8_t> localExtra;
    std::vector<uint8_t> centralExtra;
    std::optional<uint32_t> declaredCompressedSize;   // in the central directory
    std::optional<uint32_t> declaredUncompressedSize; // in the central directory
    std::optional<uint32_t> declaredLocalOffset;      // in the central directory
};

// Writes ZIP archives byte by byte, for tests and benchmarks of the thumbnail reader. Entries
// of zero bytes are left as holes, so a document of gigabytes costs no disk space or time.
class ZipFixture
{
public:
    void add(ZipFixtureEntry entry) { m_entries.push_back(std::move(entry)); }

    std::vector<uint8_t> comment;
    std::optional<uint32_t> directoryOffset; // in the end record, instead of the real one
    std::optional<uint32_t> directorySize;   // in the end record, instead of the real one
    std::vector<uint8_t> trailing;           // bytes after the end record

    bool write(const std::string& path) const;

    static std::vector<uint8_t> rawDeflate(const std::vector<uint8_t>& data, int level = 6);
    // A raw DEFLATE stream of `size` zero bytes, built in pieces (about 1/1000 of the size).
    static std::vector<uint8_t> deflatedZeros(uint64_t size);
    static uint32_t crc32Of(const std::vector<uint8_t>& data);

private:
    std::vector<ZipFixtureEntry> m_entries;
};
