#pragma once
// One object of the stream as read: its type key and the properties it carried. Runtime
// components keep their properties in this form, so an animation or a data bind sets any
// property by its key.

#include "rive/runtime/Registry.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rive {

struct Value
{
    uint64_t u = 0;     // Uint (also bool and id)
    float f = 0.0f;     // Float
    uint32_t color = 0; // Color
    std::string s;      // String and bytes
};

constexpr uint32_t kNone = 0xFFFFFFFFu;

struct Object
{
    uint16_t type = 0;
    std::vector<std::pair<uint16_t, Value>> props;

    const Value* find(uint32_t key) const
    {
        for (const auto& p : props)
            if (p.first == key)
                return &p.second;
        return nullptr;
    }
    Value& slot(uint32_t key)
    {
        for (auto& p : props)
            if (p.first == key)
                return p.second;
        props.emplace_back(uint16_t(key), Value{});
        return props.back().second;
    }
    uint64_t u(uint32_t key, uint64_t def = 0) const
    {
        const Value* v = find(key);
        return v ? v->u : def;
    }
    uint32_t id(uint32_t key) const { return uint32_t(u(key, kNone)); }
    bool b(uint32_t key, bool def) const
    {
        const Value* v = find(key);
        return v ? v->u == 1 : def;
    }
    float f(uint32_t key, float def = 0.0f) const
    {
        const Value* v = find(key);
        return v ? v->f : def;
    }
    uint32_t color(uint32_t key, uint32_t def) const
    {
        const Value* v = find(key);
        return v ? v->color : def;
    }
    std::string s(uint32_t key) const
    {
        const Value* v = find(key);
        return v ? v->s : std::string();
    }
    void setF(uint32_t key, float value) { slot(key).f = value; }
    void setU(uint32_t key, uint64_t value) { slot(key).u = value; }
    void setColor(uint32_t key, uint32_t value) { slot(key).color = value; }
};

} // namespace rive
