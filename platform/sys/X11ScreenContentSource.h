#pragma once

#include "platform/sys/ScreenContentSource.h"

#include <memory>

namespace sys {

class X11Connection;

// The window list from EWMH (_NET_CLIENT_LIST_STACKING), or from the root's window tree when
// no window manager runs. Requests are pipelined: one round of replies per list.
class X11ScreenContentSource : public ScreenContentSource
{
public:
    explicit X11ScreenContentSource(std::unique_ptr<X11Connection> connection);
    ~X11ScreenContentSource() override;

    QList<ContentWindow> windowsFrontToBack() override;

private:
    std::unique_ptr<X11Connection> m_x;
};

} // namespace sys
