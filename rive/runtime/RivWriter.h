#pragma once
// Writes a .riv file: header, table of contents listing every key written (in order of first
// use, so that readers that do not know a key can skip it), then the object stream.

#include "rive/runtime/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rive {

class RivWriter
{
public:
    explicit RivWriter(uint32_t majorVersion = 7, uint32_t minorVersion = 0)
        : m_major(majorVersion)
        , m_minor(minorVersion)
    {
    }

    void beginObject(uint32_t typeKey);
    void uintProperty(uint32_t key, uint64_t value) { property(key, WireType::Uint), putVarUint(m_body, value); }
    void floatProperty(uint32_t key, float value);
    void colorProperty(uint32_t key, uint32_t argb);
    void stringProperty(uint32_t key, const std::string& value);
    // A property of the given wire type whatever the registry says (also for keys this runtime
    // does not know, which the table of contents then describes).
    void typedProperty(uint32_t key, WireType wire, const Value& value);
    void endObject() { putVarUint(m_body, 0); }

    // The whole file.
    std::vector<uint8_t> finish() const;

    static void putVarUint(std::vector<uint8_t>& out, uint64_t value);

private:
    void property(uint32_t key, WireType wire);

    uint32_t m_major;
    uint32_t m_minor;
    std::vector<std::pair<uint32_t, WireType>> m_toc;
    std::vector<uint8_t> m_body;
};

} // namespace rive
