/*
 * Builds ZIP archives field by field, so that a test can make the headers disagree with the data.
 * Writing goes through the entries once: local header, data and optional descriptor go to the file
 * at a running offset, while the matching directory records gather in memory. The directory and
 * the end record come last, because they need the offsets and sizes found on the way. Long runs of
 * zeros are skipped over in the file, and their checksum is combined from that of one chunk.
 */
#include "ZipFixture.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace {

void put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// Low half first, and put16 writes the low byte first, as ZIP fields are little-endian: 0x04034B50
// becomes the bytes 50 4B 03 04.
void put32(std::vector<uint8_t>& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void putBytes(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Combines the checksum of one 1 MiB chunk for each whole chunk, then runs the remainder through
// crc32. For 2.5 MiB that is two combinations and 512 KiB of real input, so gigabytes stay cheap.
uint32_t crc32OfZeros(uint64_t size)
{
    static const std::vector<uint8_t> chunk(1 << 20, 0);
    const uint32_t chunkCrc = uint32_t(crc32(0, chunk.data(), uInt(chunk.size())));
    uLong crc = 0;
    for (; size >= chunk.size(); size -= chunk.size())
        crc = crc32_combine(crc, chunkCrc, z_off_t(chunk.size()));
    return uint32_t(crc32(crc, chunk.data(), uInt(size)));
}

// pwrite may write less than asked, hence the loop. The explicit offset may lie beyond the current
// end of the file, which is what leaves the holes.
bool writeAll(int fd, uint64_t offset, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(offset + done));
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

uint32_t ZipFixture::crc32Of(const std::vector<uint8_t>& data)
{
    return uint32_t(crc32(0, data.data(), uInt(data.size())));
}

std::vector<uint8_t> ZipFixture::rawDeflate(const std::vector<uint8_t>& data, int level)
{
    z_stream stream{};
    deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives room for the worst case, so the single Z_FINISH call below can complete
    // without a loop.
    std::vector<uint8_t> out(deflateBound(&stream, uLong(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::vector<uint8_t> ZipFixture::deflatedZeros(uint64_t size)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    static const std::vector<uint8_t> chunk(1 << 20, 0);
    std::vector<uint8_t> out;
    std::vector<uint8_t> buffer(1 << 16);
    while (true) {
        const uint64_t piece = size < chunk.size() ? size : chunk.size();
        size -= piece;
        stream.next_in = const_cast<Bytef*>(chunk.data());
        stream.avail_in = uInt(piece);
        // size has already been reduced, so 0 marks the last piece: 2.5 MiB goes in as 1 MiB, 1
        // MiB and then 512 KiB with Z_FINISH. A size of 0 finishes at once with a valid empty
        // stream.
        const int flush = size == 0 ? Z_FINISH : Z_NO_FLUSH;
        int status;
        // A full output buffer may mean that more output is waiting, so deflate runs again until
        // it leaves room.
        do {
            stream.next_out = buffer.data();
            stream.avail_out = uInt(buffer.size());
            status = deflate(&stream, flush);
            out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - stream.avail_out));
        } while (stream.avail_out == 0);
        if (flush == Z_FINISH && status == Z_STREAM_END)
            break;
    }
    deflateEnd(&stream);
    return out;
}

bool ZipFixture::write(const std::string& path) const
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    uint64_t offset = 0;
    std::vector<uint8_t> directory;
    for (const ZipFixtureEntry& entry : m_entries) {
        std::vector<uint8_t> data;
        uint32_t crc;
        uint64_t uncompressed;
        if (entry.zeroBytes > 0) {
            crc = crc32OfZeros(entry.zeroBytes);
            uncompressed = entry.zeroBytes;
        } else {
            data = entry.method == 8 ? rawDeflate(entry.data) : entry.data;
            crc = crc32Of(entry.data);
            uncompressed = entry.data.size();
        }
        // Only the bytes are replaced: the checksum and uncompressed size still describe
        // entry.data, while the compressed size follows the raw bytes.
        if (entry.rawData)
            data = *entry.rawData;
        const uint64_t compressed = entry.zeroBytes > 0 ? entry.zeroBytes : data.size();
        // Bit 11 marks the name as UTF-8 and bit 3 announces a descriptor after the data; both
        // together give 0x0808.
        const uint16_t flags = (1u << 11) | (entry.dataDescriptor ? 1u << 3 : 0u);

        std::vector<uint8_t> local;
        put32(local, 0x04034B50);
        put16(local, 20);
        put16(local, flags);
        put16(local, entry.method);
        put16(local, 0);
        put16(local, 0x21);
        put32(local, entry.dataDescriptor ? 0 : crc);
        put32(local, entry.dataDescriptor ? 0 : uint32_t(compressed));
        put32(local, entry.dataDescriptor ? 0 : uint32_t(uncompressed));
        put16(local, uint32_t(entry.name.size()));
        put16(local, uint32_t(entry.localExtra.size()));
        local.insert(local.end(), entry.name.begin(), entry.name.end());
        putBytes(local, entry.localExtra);
        putBytes(local, data);
        // Taken before offset moves on, because the directory record must point at the start of
        // the local header.
        const uint64_t localOffset = offset;
        ok = ok && writeAll(fd, offset, local);
        offset += local.size() + entry.zeroBytes; // a hole for the zero bytes
        if (entry.dataDescriptor) {
            std::vector<uint8_t> descriptor;
            put32(descriptor, 0x08074B50);
            put32(descriptor, crc);
            put32(descriptor, uint32_t(compressed));
            put32(descriptor, uint32_t(uncompressed));
            ok = ok && writeAll(fd, offset, descriptor);
            offset += descriptor.size();
        }

        put32(directory, 0x02014B50);
        put16(directory, 0x031E);
        put16(directory, 20);
        put16(directory, flags);
        put16(directory, entry.method);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, crc);
        // The declared values change the directory alone; the local header and descriptor keep the
        // computed ones, so the two places can contradict each other.
        put32(directory, entry.declaredCompressedSize.value_or(uint32_t(compressed)));
        put32(directory, entry.declaredUncompressedSize.value_or(uint32_t(uncompressed)));
        put16(directory, uint32_t(entry.name.size()));
        put16(directory, uint32_t(entry.centralExtra.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, entry.declaredLocalOffset.value_or(uint32_t(localOffset)));
        directory.insert(directory.end(), entry.name.begin(), entry.name.end());
        putBytes(directory, entry.centralExtra);
    }
    // Work on a copy, so that directory.size() below still excludes the end record. offset has not
    // moved past the last entry, so it is where the directory starts.
    std::vector<uint8_t> end = directory;
    put32(end, 0x06054B50);
    put16(end, 0);
    put16(end, 0);
    put16(end, uint32_t(m_entries.size()));
    put16(end, uint32_t(m_entries.size()));
    put32(end, directorySize.value_or(uint32_t(directory.size())));
    put32(end, directoryOffset.value_or(uint32_t(offset)));
    put16(end, uint32_t(comment.size()));
    putBytes(end, comment);
    putBytes(end, trailing);
    // This write also extends the file over a hole left by the last entry.
    ok = ok && writeAll(fd, offset, end);
    // close comes first in the expression, so the descriptor is released even after a failed
    // write.
    ok = ::close(fd) == 0 && ok;
    return ok;
}
