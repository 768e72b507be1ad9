#pragma once

#include <QList>
#include <QPoint>

#include <memory>

namespace sys {

// The pointer and keyboard state at one moment. Held keys can reconstruct typed text: samples
// stay in memory and are never logged.
struct InputSample
{
    QPoint cursorLogical;
    int buttons = 0;     // Qt::LeftButton 1, Qt::RightButton 2, Qt::MiddleButton 4
    int modifiers = 0;   // Qt modifier values, left and right keys alike; Super is Meta
    QList<int> keysDown; // the virtual key codes (0..127) of the held keys, ascending
};

// Samples the combined input state of the display. Thread-safe.
class InputStateSampler
{
public:
    virtual ~InputStateSampler() = default;
    virtual InputSample sample() = 0;

    // The display server's sampler; one that answers empty samples where there is none.
    static std::unique_ptr<InputStateSampler> create();
};

} // namespace sys
