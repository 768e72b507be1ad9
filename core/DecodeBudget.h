#pragma once

#include <chrono>
#include <cstdint>

// How long one decode of a picture from outside may work, and the end of every decode at once.
// A picture whose decoder would work for minutes is as good as damaged to the user: a decode that
// spends its budget gives up, and the picture is reported unreadable, so that no decode holds the
// interface, the start or the quit (a signal to end is answered once the event loop's thread is
// back, at the latest when its decode's budget is spent). Once the event loop has ended, every
// decode still running gives up at its next step, so that none holds the program's end. The time
// counted is the decoding thread's own processor time, so that a machine busy with other work
// does not make a picture unreadable. A budget is made and asked on its decoding thread.
class DecodeBudget
{
public:
    // Twice what the slowest picture within the bounds takes to decode (a 16-bit PNG of 8192 x
    // 8192, 1.5 s); under the address sanitizer, which about doubles it, twice that.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr std::chrono::milliseconds kDefault{6000};
#else
    static constexpr std::chrono::milliseconds kDefault{3000};
#endif

    explicit DecodeBudget(std::chrono::milliseconds processorTime = kDefault);

    // Whether the decode is to give up now: its budget spent, or the program ending.
    bool spent() const;

    // Every decode running or yet to come gives up.
    static void endAll();
    // Whether endAll() was called: a decode given up then is no fault of its picture.
    static bool ending();

private:
    std::int64_t m_endsAtNs;
};
