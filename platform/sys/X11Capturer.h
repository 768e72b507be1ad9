#pragma once

#include "platform/sys/CaptureTypes.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QSet>

#include <xcb/xcb.h>

#include <functional>
#include <memory>

namespace sys {

class X11Connection;

// Reads pixels from the X server: the root over MIT-SHM (plain GetImage without it), single
// windows from their Composite pixmaps, and screens composed from the top-level windows'
// pixmaps without the ones left out. Images are premultiplied ARGB32 in native pixels with an
// opaque alpha where the server leaves the fourth byte undefined.
//
// Over MIT-SHM an image is the shared-memory segment the server wrote it into: the pixels are
// never copied. The segment returns to the capturer when the last copy of the image goes (on
// whichever thread that is), and a few spares stay attached for the next grabs.
//
// Not thread-safe: one capturer per worker thread. Images and releaseSpareSegments() may be
// used from any thread.
class X11Capturer
{
public:
    struct TopLevel
    {
        xcb_window_t frame = XCB_NONE; // child of the root
        QRect outer;                   // root coordinates, border included
        QRegion shape;                 // what of it shows (its bounding shape), root coordinates;
                                       // all of outer unless read with the children
        int depth = 0;
        bool viewable = false;
        bool inputOutput = false;
        bool overrideRedirect = false;
        QList<xcb_window_t> children; // direct children (the client inside a frame)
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

    // Detaches the spare segments beyond keep (the ones no image holds), and until the next grab
    // those that images give back beyond keep.
    void releaseSpareSegments(int keep);

    // Whether the root window's own background, once read (see rootBackground()), is read again
    // only after forgetRootBackground(). A stream keeps it: the window it is read through comes
    // and goes, which the stream would take for a change of the screen and grab again.
    void keepRootBackground(bool keep);
    void forgetRootBackground();

    // With the children, also each window's bounding shape.
    QList<TopLevel> topLevelsBottomToTop(bool withChildren);
    xcb_window_t topLevelOf(xcb_window_t window);
    static bool containsAny(const TopLevel& topLevel, const QSet<quint64>& ids);

    class Segments;

private:
    struct PendingRead;
    PendingRead startRead(xcb_drawable_t drawable, const QRect& area);
    QImage finishRead(PendingRead& read, bool opaque, int* depth, CaptureFailure* failure);
    // opaque: the fourth byte is made 0xff in place where the drawable's depth leaves it
    // undefined; a caller that copies the pixels on passes false and sets it while copying.
    QImage readDrawable(xcb_drawable_t drawable, const QRect& area, bool opaque, int* depth, CaptureFailure* failure);
    QImage newImage(const QSize& size);
    QImage composeFrom(const QList<TopLevel>& topLevels, const QRect& nativeRect,
                       const std::function<bool(const TopLevel&)>& include, xcb_window_t stopAt);
    // What lies on an area being composed: where the root shows (no window there), what the
    // drawn windows cover, and the windows left out of the picture.
    struct Layers
    {
        QRegion bareRoot;
        QRegion drawn;
        QList<const TopLevel*> leftOut;
        QRegion leftOutArea;
    };
    // Fills `region` with the desktop's wallpaper; where the desktop publishes none, with the
    // root window's own background: without a compositing manager all of it as the server draws
    // it (rootBackground()); over one where it shows: where no window is, and where only windows
    // left out of the picture are and those are clear, and elsewhere with the colour all that
    // was read of it shows, when it shows one, else black.
    void fillBackground(QImage& image, const QRect& nativeRect, const QRegion& region, const Layers& layers);
    // The root window's own background over `area` (root coordinates) as the server draws it,
    // under windows too, or a null image. Without a compositing manager only: see the definition.
    QImage rootBackground(const QRect& area);
    // Where the windows left out over `part` all let what is below show (a mask of `part`,
    // non-zero there: where each is translucent and fully clear); null where none does.
    QImage shownThrough(const QRect& part, const QList<const TopLevel*>& leftOut);
    static void fillWith(QImage& image, const QRect& rect, quint32 pixel);
    static void copyInto(QImage& target, const QImage& source, const QPoint& at, bool setAlpha);

    X11Connection* m_x;
    std::shared_ptr<Segments> m_segments;
    bool m_keepRootBackground = false;
    QImage m_rootBackground; // of the whole screen, while kept
};

} // namespace sys
