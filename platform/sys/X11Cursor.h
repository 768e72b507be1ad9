#pragma once

#include <QImage>
#include <QPoint>

#include <xcb/xcb.h>

namespace sys {

class X11Connection;

// A RENDER cursor of the connection from an image in device pixels (any format; converted to
// premultiplied ARGB) with its hot spot; XCB_NONE when the server has no ARGB picture format or
// the image is null. The caller frees it with xcb_free_cursor.
xcb_cursor_t createArgbCursor(const X11Connection& connection, const QImage& image, const QPoint& hotSpot);

} // namespace sys
