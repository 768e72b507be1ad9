#pragma once

#include <cstdlib>

// Splits the test's private display (1920x1080) into two RandR monitors side by side, 960 px
// wide each; to be called before the application object reads the screens.
inline bool splitDisplayIntoTwoMonitors()
{
    return std::system("xrandr --setmonitor left 960/254x1080/286+0+0 screen >/dev/null && "
                       "xrandr --setmonitor right 960/254x1080/286+960+0 none >/dev/null")
           == 0;
}
