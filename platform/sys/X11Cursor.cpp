/*
 * Turns a QImage into a server-side cursor through RENDER: the pixels go into a pixmap, the pixmap
 * is wrapped in a picture, and the cursor is made from the picture. The drawing requests are
 * unchecked and are not flushed here, so a returned id means that the cursor was asked for, not
 * that the server has made it yet.
 */
#include "platform/sys/X11Cursor.h"

#include "platform/sys/X11Connection.h"

#include <xcb/render.h>

#include <cstdlib>

namespace sys {

namespace {

// Finds the format whose channels lie as in QImage's ARGB32: alpha from bit 24, red from 16, blue
// from 0. A pixel 0x80400000 then reads as alpha 0x80 and red 0x40.
xcb_render_pictformat_t argbFormat(xcb_connection_t* c)
{
    auto* formats = xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr);
    if (!formats)
        return XCB_NONE;
    xcb_render_pictformat_t result = XCB_NONE;
    for (auto it = xcb_render_query_pict_formats_formats_iterator(formats); it.rem; xcb_render_pictforminfo_next(&it)) {
        const xcb_render_pictforminfo_t* info = it.data;
        if (info->type == XCB_RENDER_PICT_TYPE_DIRECT && info->depth == 32 && info->direct.alpha_mask == 0xff
            && info->direct.alpha_shift == 24 && info->direct.red_shift == 16 && info->direct.blue_shift == 0) {
            result = info->id;
            break;
        }
    }
    free(formats);
    return result;
}

} // namespace

xcb_cursor_t createArgbCursor(const X11Connection& connection, const QImage& source, const QPoint& hotSpot)
{
    xcb_connection_t* c = connection.connection();
    const xcb_render_pictformat_t format = argbFormat(c);
    if (format == XCB_NONE || source.isNull())
        return XCB_NONE;
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, 32, pixmap, connection.root(), quint16(image.width()), quint16(image.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // Rows of 32-bit pixels need no padding, so a 32x32 image is sent as 4096 bytes.
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, quint16(image.width()), quint16(image.height()), 0, 0, 0,
                  32, quint32(image.sizeInBytes()), image.constBits());
    const xcb_render_picture_t picture = xcb_generate_id(c);
    xcb_render_create_picture(c, picture, pixmap, format, 0, nullptr);
    const xcb_cursor_t cursor = xcb_generate_id(c);
    xcb_render_create_cursor(c, cursor, picture, quint16(qMax(0, hotSpot.x())), quint16(qMax(0, hotSpot.y())));
    // The server keeps what the cursor needs, so the objects used to build it can go at once.
    xcb_render_free_picture(c, picture);
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
    return cursor;
}

} // namespace sys
