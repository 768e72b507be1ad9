// The eyedropper's cursor on the test's X server: while it samples, the cursor the server shows
// over another client's window is the eyedropper (read back with XFixes, as a screen recorder
// reads it), and once it ends the window's own cursor is back. The pointer it holds for the whole
// screen goes back by itself when the program stops showing signs of life.
#include "QmlTestSetup.h"

#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"
#include "platform/sys/X11ScreenPointerGrab.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>

namespace {

struct CursorShown
{
    int width = 0;
    int height = 0;
    int xhot = 0;
    int yhot = 0;
    QByteArray pixels;
    bool operator==(const CursorShown&) const = default;
};

// Another client: its own connection, a window with the server's default cursor, the pointer
// over it, and the cursor image the server shows.
class OtherClient
{
public:
    OtherClient()
    {
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c))
            return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_window = xcb_generate_id(m_c);
        const quint32 values[] = {screen->white_pixel, 1};
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 200, 200, 400, 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_c, m_window);
        xcb_warp_pointer(m_c, XCB_NONE, m_window, 0, 0, 0, 0, 200, 150);
        auto* version = xcb_xfixes_query_version_reply(m_c, xcb_xfixes_query_version(m_c, 4, 0), nullptr);
        m_xfixes = version != nullptr;
        free(version);
        free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }
    ~OtherClient()
    {
        if (m_window)
            xcb_destroy_window(m_c, m_window);
        xcb_disconnect(m_c);
    }
    bool valid() const { return m_window != 0 && m_xfixes; }

    // Whether the pointer is over this client's window.
    bool pointerIsOver() const
    {
        auto* reply = xcb_query_pointer_reply(m_c, xcb_query_pointer(m_c, m_window), nullptr);
        const bool over = reply && reply->same_screen && reply->win_x >= 0 && reply->win_y >= 0 && reply->win_x < 400
                          && reply->win_y < 300;
        free(reply);
        return over;
    }

    // Whether this client can take the pointer now (and gives it back at once).
    bool canGrabPointer() const
    {
        auto* reply =
            xcb_grab_pointer_reply(m_c,
                                   xcb_grab_pointer(m_c, 0, m_window, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                    XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                                   nullptr);
        const bool taken = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        free(reply);
        if (taken) {
            // A round trip, so that the server has let go before another client asks for it.
            xcb_ungrab_pointer(m_c, XCB_CURRENT_TIME);
            free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
        }
        return taken;
    }

    CursorShown cursor() const
    {
        CursorShown shown;
        auto* reply = xcb_xfixes_get_cursor_image_reply(m_c, xcb_xfixes_get_cursor_image(m_c), nullptr);
        if (!reply)
            return shown;
        shown.width = reply->width;
        shown.height = reply->height;
        shown.xhot = reply->xhot;
        shown.yhot = reply->yhot;
        shown.pixels = QByteArray(reinterpret_cast<const char*>(xcb_xfixes_get_cursor_image_cursor_image(reply)),
                                  xcb_xfixes_get_cursor_image_cursor_image_length(reply) * 4);
        free(reply);
        return shown;
    }

private:
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_window = 0;
    bool m_xfixes = false;
};

} // namespace

class EyedropperCursorTest : public QObject
{
    Q_OBJECT

private slots:
    void theCursorShowsOverAnotherClientsWindowWhileSampling()
    {
        OtherClient other;
        QVERIFY(other.valid());
        QVERIFY(other.pointerIsOver());
        const CursorShown own = other.cursor();
        QVERIFY(own.width > 0);

        CrossPlatformManager platform;
        const QImage asset(QStringLiteral(":/qt/qml/com/bramblecove/components/assets/eyedropper_cursor.png"));
        QCOMPARE(asset.size(), QSize(32, 32));
        // 16 points in the screen's device pixels, the tip at (0.5, 15.5) points: (0, 15) at a
        // ratio of 1, (1, 31) at 2.
        const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
        const int side = qRound(16 * ratio);
        const QImage drawn = asset.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int round = 0; round < 2; ++round) {
            platform.capture()->setEyedropperCursor(nullptr, true);
            QTRY_COMPARE(other.cursor().width, side);
            const CursorShown eyedropper = other.cursor();
            QCOMPARE(eyedropper.height, side);
            QCOMPARE(eyedropper.xhot, int(0.5 * ratio));
            QCOMPARE(eyedropper.yhot, int(15.5 * ratio));
            QCOMPARE(eyedropper.pixels,
                     QByteArray(reinterpret_cast<const char*>(drawn.constBits()), drawn.sizeInBytes()));
            QVERIFY(other.pointerIsOver());

            platform.capture()->setEyedropperCursor(nullptr, false);
            QTRY_VERIFY(other.cursor() == own);
        }
    }

    // The screen-wide hold shuts every other program out of the pointer; once its holder stops
    // beating, the hold is given back.
    void theScreenPointerGoesBackWhenItsHolderStopsBeating()
    {
        OtherClient other;
        QVERIFY(other.valid());
        QImage cursor(16, 16, QImage::Format_ARGB32_Premultiplied);
        cursor.fill(Qt::black);
        const std::unique_ptr<sys::X11ScreenPointerGrab> grab =
            sys::X11ScreenPointerGrab::create(cursor, QPoint(0, 15));
        QVERIFY(grab);
        QVERIFY(grab->take());
        QVERIFY(!other.canGrabPointer());
        grab->setHeartbeatTimeoutMs(200);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Screen pointer heartbeat stopped; releasing the pointer"));
        QTRY_VERIFY_WITH_TIMEOUT(!grab->isHeld(), 20000);
        QVERIFY(other.canGrabPointer());
        grab->setHeartbeatTimeoutMs(600000);
        QVERIFY(grab->take()); // the holder takes it again once it is back
        QVERIFY(!other.canGrabPointer());
    }
};

QTEST_MAIN(EyedropperCursorTest)
#include "eyedropper_cursor_test.moc"
