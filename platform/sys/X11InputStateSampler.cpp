#include "platform/sys/X11InputStateSampler.h"

#include "platform/sys/DisplayRegistry.h"
#include "platform/sys/X11Connection.h"

#include <algorithm>
#include <cstdlib>

namespace sys {

namespace {

// evdev key code -> the virtual key code a capture record stores.
constexpr struct
{
    int evdev;
    int virtualKey;
} kKeyTable[] = {
    {1, 53},    {2, 18},    {3, 19},    {4, 20},    {5, 21},    {6, 23},    {7, 22},    {8, 26},    {9, 28},
    {10, 25},   {11, 29},   {12, 27},   {13, 24},   {14, 51},   {15, 48},   {16, 12},   {17, 13},   {18, 14},
    {19, 15},   {20, 17},   {21, 16},   {22, 32},   {23, 34},   {24, 31},   {25, 35},   {26, 33},   {27, 30},
    {28, 36},   {29, 59},   {30, 0},    {31, 1},    {32, 2},    {33, 3},    {34, 5},    {35, 4},    {36, 38},
    {37, 40},   {38, 37},   {39, 41},   {40, 39},   {41, 50},   {42, 56},   {43, 42},   {44, 6},    {45, 7},
    {46, 8},    {47, 9},    {48, 11},   {49, 45},   {50, 46},   {51, 43},   {52, 47},   {53, 44},   {54, 60},
    {56, 58},   {57, 49},   {58, 57},   {59, 122},  {60, 120},  {61, 99},   {62, 118},  {63, 96},   {64, 97},
    {65, 98},   {66, 100},  {67, 101},  {68, 109},  {87, 103},  {88, 111},  {97, 62},   {100, 61},  {102, 115},
    {103, 126}, {104, 116}, {105, 123}, {106, 124}, {107, 119}, {108, 125}, {109, 121}, {111, 117}, {125, 55},
    {126, 54},
};

constexpr int kShift = 0x02000000;
constexpr int kControl = 0x04000000;
constexpr int kAlt = 0x08000000;
constexpr int kMeta = 0x10000000;

bool keyDown(const quint8* keys, int evdev)
{
    const int keycode = evdev + 8;
    return keycode < 256 && (keys[keycode / 8] & (1 << (keycode % 8)));
}

class NullInputStateSampler : public InputStateSampler
{
public:
    InputSample sample() override { return {}; }
};

} // namespace

X11InputStateSampler::X11InputStateSampler(std::unique_ptr<X11Connection> connection)
    : m_x(std::move(connection))
{
}

X11InputStateSampler::~X11InputStateSampler() = default;

InputSample X11InputStateSampler::sample()
{
    InputSample result;
    xcb_connection_t* c = m_x->connection();
    auto pointerCookie = xcb_query_pointer(c, m_x->root());
    auto keymapCookie = xcb_query_keymap(c);
    if (auto* pointer = xcb_query_pointer_reply(c, pointerCookie, nullptr)) {
        result.cursorLogical = DisplayRegistry::nativeToLogical(QPointF(pointer->root_x, pointer->root_y)).toPoint();
        if (pointer->mask & XCB_BUTTON_MASK_1)
            result.buttons |= 1;
        if (pointer->mask & XCB_BUTTON_MASK_3)
            result.buttons |= 2;
        if (pointer->mask & XCB_BUTTON_MASK_2)
            result.buttons |= 4;
        free(pointer);
    }
    if (auto* keymap = xcb_query_keymap_reply(c, keymapCookie, nullptr)) {
        const quint8* keys = keymap->keys;
        if (keyDown(keys, 42) || keyDown(keys, 54))
            result.modifiers |= kShift;
        if (keyDown(keys, 29) || keyDown(keys, 97))
            result.modifiers |= kControl;
        if (keyDown(keys, 56) || keyDown(keys, 100))
            result.modifiers |= kAlt;
        if (keyDown(keys, 125) || keyDown(keys, 126))
            result.modifiers |= kMeta;
        for (const auto& entry : kKeyTable) {
            if (keyDown(keys, entry.evdev))
                result.keysDown.append(entry.virtualKey);
        }
        std::sort(result.keysDown.begin(), result.keysDown.end());
        free(keymap);
    }
    return result;
}

std::unique_ptr<InputStateSampler> InputStateSampler::create()
{
    QString error;
    std::unique_ptr<X11Connection> connection = X11Connection::open(&error);
    if (!connection)
        return std::make_unique<NullInputStateSampler>();
    return std::make_unique<X11InputStateSampler>(std::move(connection));
}

} // namespace sys
