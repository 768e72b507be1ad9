#pragma once
// Bounded reading of the .riv primitives: every read checks the bytes left and sets the
// failure flag instead of reading past the end.

#include <cstddef>
#include <cstdint>
#include <string>

namespace rive {

class BinaryReader
{
public:
    BinaryReader(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    bool failed() const { return m_failed; }
    bool atEnd() const { return m_pos >= m_size; }
    size_t position() const { return m_pos; }

    uint64_t readVarUint();
    float readFloat();
    uint32_t readUint32();
    std::string readString();
    void readBytes(uint8_t* out, size_t count);

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_failed = false;
};

} // namespace rive
