#pragma once

#include <QtGlobal>

#include <functional>

namespace sys {

// The desktop's preferences that the interface follows and Qt does not report: whether the user
// asked for reduced motion. Callbacks run on the GUI thread.
class DesktopPreferences
{
public:
    virtual ~DesktopPreferences() = default;

    // False until the desktop says otherwise.
    virtual bool reducedMotion() const = 0;
    virtual quint64 onReducedMotionChanged(std::function<void()> callback) = 0;
    virtual void remove(quint64 handle) = 0;

    // The process's preferences, made on first use on the GUI thread; never null.
    static DesktopPreferences* instance();
};

} // namespace sys
