/*
 * Object data goes into one buffer while the keys it uses collect in a table, and finish joins
 * header, table and data. An object is written as its type key, its properties and a closing zero,
 * so the calls must come in that order. finish changes no state and can be called again after more
 * objects.
 */
#include "rive/runtime/RivWriter.h"

#include <cstring>

namespace rive {

// Seven bits go into a byte, lowest first, with the high bit set while more follow: 300 becomes AC
// 02. Zero still yields one byte, which the terminators depend on.
void RivWriter::putVarUint(std::vector<uint8_t>& out, uint64_t value)
{
    do {
        uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value)
            byte |= 0x80;
        out.push_back(byte);
    } while (value);
}

static void putUint32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void RivWriter::beginObject(uint32_t typeKey)
{
    putVarUint(m_body, typeKey);
}

void RivWriter::property(uint32_t key, WireType wire)
{
    // The table keeps one entry per key, with the wire type of its first use.
    bool listed = false;
    for (const auto& entry : m_toc)
        listed = listed || entry.first == key;
    if (!listed)
        m_toc.emplace_back(key, wire);
    putVarUint(m_body, key);
}

void RivWriter::typedProperty(uint32_t key, WireType wire, const Value& value)
{
    switch (wire) {
    case WireType::Uint: uintProperty(key, value.u); break;
    case WireType::Float: floatProperty(key, value.f); break;
    case WireType::Color: colorProperty(key, value.color); break;
    case WireType::String: stringProperty(key, value.s); break;
    }
}

void RivWriter::floatProperty(uint32_t key, float value)
{
    property(key, WireType::Float);
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    putUint32(m_body, bits);
}

void RivWriter::colorProperty(uint32_t key, uint32_t argb)
{
    property(key, WireType::Color);
    putUint32(m_body, argb);
}

void RivWriter::stringProperty(uint32_t key, const std::string& value)
{
    property(key, WireType::String);
    putVarUint(m_body, value.size());
    m_body.insert(m_body.end(), value.begin(), value.end());
}

std::vector<uint8_t> RivWriter::finish() const
{
    std::vector<uint8_t> out = {'R', 'I', 'V', 'E'};
    putVarUint(out, m_major);
    putVarUint(out, m_minor);
    putVarUint(out, 0);
    for (const auto& entry : m_toc)
        putVarUint(out, entry.first);
    putVarUint(out, 0);
    // Four two-bit codes to each 32-bit word, in its low byte.
    for (size_t i = 0; i < m_toc.size(); i += 4) {
        // Codes 1 then 2 give 1 | 2 << 2 = 9.
        uint32_t word = 0;
        for (size_t j = 0; j < 4 && i + j < m_toc.size(); ++j)
            word |= uint32_t(m_toc[i + j].second) << (2 * j);
        putUint32(out, word);
    }
    out.insert(out.end(), m_body.begin(), m_body.end());
    return out;
}

} // namespace rive
