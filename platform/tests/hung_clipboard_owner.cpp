// A program that takes the clipboard and hangs, for the paste tests: it owns the CLIPBOARD
// selection, lists the types given on its command line when asked for TARGETS, and never
// answers a request for any of them (the asking program is left waiting, as with a program that
// has stopped answering). With --silent it does not answer TARGETS either; with --one-piece it
// answers in pieces (INCR) and stops after the first one. It prints "owning" once it holds the
// clipboard, "asked TYPE" for each request it leaves unanswered (or unfinished) and "gave one
// piece" once that piece is written, and runs until it is ended.
//
//   hung_clipboard_owner [--silent | --one-piece] TYPE...
#include "XcbIntern.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    bool silent = false;
    bool onePiece = false;
    std::vector<const char*> types;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--silent") == 0)
            silent = true;
        else if (std::strcmp(argv[i], "--one-piece") == 0)
            onePiece = true;
        else
            types.push_back(argv[i]);
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "hung_clipboard_owner: no display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t clipboard = intern(c, "CLIPBOARD");
    const xcb_atom_t targets = intern(c, "TARGETS");
    const xcb_atom_t incr = intern(c, "INCR");
    std::vector<xcb_atom_t> offered{targets};
    for (const char* type : types)
        offered.push_back(intern(c, type));

    xcb_set_selection_owner(c, window, clipboard, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    const bool owning = owner && owner->owner == window;
    std::free(owner);
    if (!owning) {
        std::fprintf(stderr, "hung_clipboard_owner: the clipboard was not taken\n");
        return 1;
    }
    std::printf("owning\n");
    std::fflush(stdout);

    const auto answer = [c](const xcb_selection_request_event_t* request) {
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request->time;
        notify.requestor = request->requestor;
        notify.selection = request->selection;
        notify.target = request->target;
        notify.property = request->property;
        xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
        xcb_flush(c);
    };
    // The answer in pieces under way: its first piece goes once the requestor has taken the
    // INCR property, and no other after it.
    xcb_window_t piecesTo = 0;
    xcb_atom_t piecesProperty = 0;
    xcb_atom_t piecesType = 0;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const int type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_REQUEST && !silent) {
            const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
            if (request->target == targets) {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property, XCB_ATOM_ATOM, 32,
                                    uint32_t(offered.size()), offered.data());
                answer(request);
            } else {
                if (onePiece) {
                    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                    xcb_change_window_attributes(c, request->requestor, XCB_CW_EVENT_MASK, &events);
                    const uint32_t size = 1 << 20;
                    xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property, incr, 32, 1,
                                        &size);
                    piecesTo = request->requestor;
                    piecesProperty = request->property;
                    piecesType = request->target;
                    answer(request);
                }
                // Never answered (or never finished); said, so that a test knows the paste has asked.
                const std::string name = atomName(c, request->target);
                if (!name.empty()) {
                    std::printf("asked %s\n", name.c_str());
                    std::fflush(stdout);
                }
            }
        } else if (type == XCB_PROPERTY_NOTIFY && piecesTo) {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (change->window == piecesTo && change->atom == piecesProperty && change->state == XCB_PROPERTY_DELETE) {
                const std::vector<uint8_t> piece(64 * 1024, 0x5a);
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, piecesTo, piecesProperty, piecesType, 8,
                                    uint32_t(piece.size()), piece.data());
                xcb_flush(c);
                piecesTo = 0;
                std::printf("gave one piece\n");
                std::fflush(stdout);
            }
        }
        std::free(event);
    }
    return 0;
}
