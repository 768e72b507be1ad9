// A program that reads the clipboard the way a pasting program does, paced by its test: it asks
// for the types the clipboard offers with a time of the server's (not "now"), prints "listed"
// and the types, waits for a line on its standard input, then asks for each type given on its
// command line with that same time, writing what it gets to OUTDIR/1, OUTDIR/2, ... and printing
// "got TYPE BYTES", or "refused TYPE" when the owner gave nothing. A test thus puts a change of
// the clipboard between a program's first request and its later ones.
//
//   paced_clipboard_reader OUTDIR TYPE...
#include "XcbIntern.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The next event of `type` (the others are dropped).
xcb_generic_event_t* waitFor(xcb_connection_t* c, uint8_t type)
{
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        if ((event->response_type & 0x7f) == type)
            return event;
        std::free(event);
    }
    return nullptr;
}

// Asks the clipboard's owner for `target` into `property` of `window`; the property's type and
// bytes, or false when the owner refused.
bool convert(xcb_connection_t* c, xcb_window_t window, xcb_atom_t clipboard, xcb_atom_t target, xcb_atom_t property,
             xcb_timestamp_t time, xcb_atom_t* type, std::vector<char>* bytes)
{
    xcb_convert_selection(c, window, clipboard, target, property, time);
    xcb_flush(c);
    xcb_generic_event_t* event = waitFor(c, XCB_SELECTION_NOTIFY);
    if (!event)
        return false;
    const bool answered = reinterpret_cast<xcb_selection_notify_event_t*>(event)->property != XCB_NONE;
    std::free(event);
    if (!answered)
        return false;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4), nullptr);
    if (!reply)
        return false;
    *type = reply->type;
    const auto* value = static_cast<const char*>(xcb_get_property_value(reply));
    bytes->assign(value, value + xcb_get_property_value_length(reply));
    std::free(reply);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: paced_clipboard_reader OUTDIR TYPE...\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "paced_clipboard_reader: no display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t clipboard = intern(c, "CLIPBOARD");
    const xcb_atom_t property = intern(c, "PACED_READ");
    const xcb_atom_t incr = intern(c, "INCR");

    // A time of the server's, as a program has from the key press that asked for the paste.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, property, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
    xcb_generic_event_t* stamp = waitFor(c, XCB_PROPERTY_NOTIFY);
    if (!stamp)
        return 1;
    const xcb_timestamp_t time = reinterpret_cast<xcb_property_notify_event_t*>(stamp)->time;
    std::free(stamp);

    xcb_atom_t type = XCB_NONE;
    std::vector<char> bytes;
    if (!convert(c, window, clipboard, intern(c, "TARGETS"), property, time, &type, &bytes)) {
        std::printf("refused TARGETS\n");
        return 1;
    }
    std::printf("listed");
    for (size_t i = 0; i + sizeof(xcb_atom_t) <= bytes.size(); i += sizeof(xcb_atom_t)) {
        xcb_atom_t atom;
        std::memcpy(&atom, bytes.data() + i, sizeof atom);
        std::printf(" %s", atomName(c, atom).c_str());
    }
    std::printf("\n");
    std::fflush(stdout);

    char line[64];
    if (!std::fgets(line, sizeof line, stdin))
        return 1;
    for (int i = 2; i < argc; ++i) {
        if (!convert(c, window, clipboard, intern(c, argv[i]), property, time, &type, &bytes)) {
            std::printf("refused %s\n", argv[i]);
        } else if (type == incr) {
            std::printf("incremental %s\n", argv[i]);
        } else {
            const std::string path = std::string(argv[1]) + "/" + std::to_string(i - 1);
            FILE* out = std::fopen(path.c_str(), "wb");
            if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0)
                return 1;
            std::printf("got %s %zu\n", argv[i], bytes.size());
        }
        std::fflush(stdout);
    }
    return 0;
}
