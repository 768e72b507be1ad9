#pragma once

#include "platform/sys/CaptureTypes.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QSet>

#include <xcb/xcb.h>

#include <functional>

namespace sys {

class X11Connection;

// Reads pixels from the X server: the root over MIT-SHM (plain GetImage without it), single
// windows from their Composite pixmaps, and screens composed from the top-level windows'
// pixmaps without the ones left out. Images are premultiplied ARGB32 in native pixels with an
// opaque alpha where the server leaves the fourth byte undefined.
//
// Not thread-safe (it owns one shared-memory segment): one capturer per worker thread.
class X11Capturer
{
public:
    struct TopLevel
    {
        xcb_window_t frame = XCB_NONE; // child of the root
        QRect outer;                   // root coordinates, border included
        int depth = 0;
        bool viewable = false;
        bool inputOutput = false;
        bool overrideRedirect = false;
        QList<xcb_window_t> children;  // direct children (the client inside a frame)
    };

    explicit X11Capturer(X11Connection* connection);
    ~X11Capturer();

    X11Capturer(const X11Capturer&) = delete;
    X11Capturer& operator=(const X11Capturer&) = delete;

    // The screen's area, without the excluded windows when any of them is on it.
    QImage grabArea(const QRect& nativeRect, const QSet<quint64>& excluded, CaptureFailure* failure);
    // The screen's area as composed from the top-level windows that include() accepts, bottom
    // to top, stopping below stopAt (a top-level frame) when it is given.
    QImage composeArea(const QRect& nativeRect, const std::function<bool(const TopLevel&)>& include,
                       xcb_window_t stopAt, CaptureFailure* failure);
    // One window (client area), complete even when covered.
    QImage grabWindow(xcb_window_t window, CaptureFailure* failure);
    // Draws the pointer's current image into an image of the area at nativeOrigin.
    void drawCursor(QImage& image, const QPoint& nativeOrigin);

    QList<TopLevel> topLevelsBottomToTop(bool withChildren);
    xcb_window_t topLevelOf(xcb_window_t window);
    static bool containsAny(const TopLevel& topLevel, const QSet<quint64>& ids);

private:
    QImage readDrawable(xcb_drawable_t drawable, const QRect& area, CaptureFailure* failure);
    bool ensureSegment(size_t bytes);
    void releaseSegment();
    void fillBackground(QImage& image, const QRect& nativeRect, const QRegion& region);
    static void copyInto(QImage& target, const QImage& source, const QPoint& at);

    X11Connection* m_x;
    quint32 m_segment = 0; // xcb_shm_seg_t
    int m_shmId = -1;
    uchar* m_shmData = nullptr;
    size_t m_shmSize = 0;
    bool m_shmBroken = false;
};

} // namespace sys
