#pragma once

#include "platform/sys/InputStateSampler.h"

#include <memory>

namespace sys {

class X11Connection;

// query_pointer and query_keymap on a private connection, both in one round trip; key codes
// are translated from evdev to the virtual key codes a capture record stores.
class X11InputStateSampler : public InputStateSampler
{
public:
    explicit X11InputStateSampler(std::unique_ptr<X11Connection> connection);
    ~X11InputStateSampler() override;

    InputSample sample() override;

private:
    std::unique_ptr<X11Connection> m_x;
};

} // namespace sys
