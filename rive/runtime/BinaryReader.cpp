/*
 * Decodes little-endian primitives from a byte buffer through a cursor that moves only forward. A
 * read that does not fit sets a failure flag that stays set, so a caller can read several values
 * and check once.
 */
#include "rive/runtime/BinaryReader.h"

#include <cstring>

namespace rive {

uint64_t BinaryReader::readVarUint()
{
    uint64_t value = 0;
    // Seven bits per byte, lowest first: 0x96 0x01 gives 22 + (1 << 7) = 150. A tenth byte that
    // still has its high bit set fails.
    for (unsigned shift = 0; shift < 64; shift += 7) {
        if (m_pos >= m_size) {
            m_failed = true;
            return 0;
        }
        uint8_t byte = m_data[m_pos++];
        value |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return value;
    }
    m_failed = true;
    return 0;
}

void BinaryReader::readBytes(uint8_t* out, size_t count)
{
    // Compared by subtraction because m_pos + count could wrap around.
    if (m_failed || count > m_size - m_pos) {
        m_failed = true;
        std::memset(out, 0, count);
        return;
    }
    std::memcpy(out, m_data + m_pos, count);
    m_pos += count;
}

float BinaryReader::readFloat()
{
    uint8_t b[4];
    readBytes(b, 4);
    uint32_t bits = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

uint32_t BinaryReader::readUint32()
{
    uint8_t b[4];
    readBytes(b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

std::string BinaryReader::readString()
{
    uint64_t length = readVarUint();
    if (m_failed || length > m_size - m_pos) {
        m_failed = true;
        return {};
    }
    std::string s(reinterpret_cast<const char*>(m_data + m_pos), size_t(length));
    m_pos += size_t(length);
    return s;
}

} // namespace rive
