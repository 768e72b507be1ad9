// The capture engine against a real X server: windows drawn by the test in known colours are
// grabbed as screens, areas, single windows and stream frames; our excluded windows never show.

#include "core/ImageLimits.h"
#include "platform/linux/LinuxCaptureEngine.h"
#include "platform/linux/LinuxWindowHelpers.h"
#include "platform/sys/CaptureExclusions.h"
#include "platform/tests/AttachedSegments.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <atomic>
#include <cstring>
#include <memory>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class ColourWindow : public QRasterWindow
{
public:
    // A clear window is transparent but for a band of the colour across its middle.
    ColourWindow(const QColor& colour, const QRect& geometry, const QString& title, bool clear = false)
        : m_colour(colour)
        , m_clear(clear)
    {
        setFlag(Qt::FramelessWindowHint);
        setTitle(title);
        setGeometry(geometry);
        if (clear) {
            QSurfaceFormat translucent = format();
            translucent.setAlphaBufferSize(8);
            setFormat(translucent);
        }
    }

    void showAndWait()
    {
        show();
        QVERIFY(QTest::qWaitForWindowExposed(this, 30000));
        // Let the server finish drawing before anything reads it back.
        QTest::qWait(150);
    }

    void repaintIn(const QColor& colour)
    {
        m_colour = colour;
        update();
        QTest::qWait(300);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (!m_clear) {
            painter.fillRect(QRect(QPoint(0, 0), size()), m_colour);
            return;
        }
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(QPoint(0, 0), size()), Qt::transparent);
        painter.fillRect(QRect(0, height() / 3, width(), height() / 3), m_colour);
    }

private:
    QColor m_colour;
    bool m_clear = false;
};

bool hasColour(const QImage& image, const QPoint& at, const QColor& colour)
{
    if (!image.rect().contains(at))
        return false;
    const QColor actual = image.pixelColor(at);
    return qAbs(actual.red() - colour.red()) <= 2 && qAbs(actual.green() - colour.green()) <= 2
           && qAbs(actual.blue() - colour.blue()) <= 2 && actual.alpha() == 255;
}

int countColour(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            count += hasColour(image, QPoint(x, y), colour) ? 1 : 0;
    return count;
}

// The shared-memory segments this process has attached.
// Shared-memory segments of a whole screen's frame attached to this process. Smaller ones are
// not the engine's: the test's own windows draw through Qt's shared-memory backing stores, which
// come and go with their repaints.
int frameSegments()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
    return attachedSegments(qulonglong(pixels.width()) * qulonglong(pixels.height()) * 4);
}

// With a window manager the window may not land exactly where it was asked to go.
QRect placed(const QWindow& window)
{
    return QRect(window.mapToGlobal(QPoint(0, 0)), window.size());
}

// A window of another program, as large as it likes (beyond the screen too): red, with a green
// square at its top-left corner. Mapped over its own connection; shown once the server has
// drawn both.
class PlainWindow
{
public:
    explicit PlainWindow(const QSize& size)
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const quint32 values[] = {0xc80000u, 1u, XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, quint16(size.width()),
                          quint16(size.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        const xcb_window_t corner = xcb_generate_id(m_connection);
        const quint32 cornerValues[] = {0x00c800u, XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, corner, m_window, 0, 0, 40, 40, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                          cornerValues);
        xcb_map_subwindows(m_connection, m_window);
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
        QSet<xcb_window_t> exposed;
        while (exposed.size() < 2) {
            xcb_generic_event_t* event = xcb_wait_for_event(m_connection);
            if (!event)
                break;
            if ((event->response_type & 0x7f) == XCB_EXPOSE)
                exposed.insert(reinterpret_cast<xcb_expose_event_t*>(event)->window);
            free(event);
        }
    }
    ~PlainWindow() { xcb_disconnect(m_connection); }

    qint64 id() const { return qint64(m_window); }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window = XCB_NONE;
};

// The X server's process: the peer of a connection to its local socket.
pid_t xServerPid()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.indexOf(':');
    if (colon < 0)
        return -1;
    QByteArray number = display.mid(colon + 1);
    number = number.left(number.indexOf('.') < 0 ? number.size() : number.indexOf('.'));
    const QByteArray path = "/tmp/.X11-unix/X" + number;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(qMin(path.size(), qsizetype(sizeof(address.sun_path) - 1))));
    pid_t pid = -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        ucred credentials{};
        socklen_t length = sizeof(credentials);
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0)
            pid = credentials.pid;
    }
    ::close(fd);
    return pid;
}

pid_t s_stoppedServer = -1;
QtMessageHandler s_passOn = nullptr;
QStringList s_warmUpLines;

// Stops the X server as the warm-up starts its stream and lets it go on as the warm-up gives up:
// both at the engine's own lines.
void holdTheServerThroughTheWarmUp(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("Priming capture stream")))
        ::kill(s_stoppedServer, SIGSTOP);
    if (message.contains(QLatin1String("while warming up")))
        ::kill(s_stoppedServer, SIGCONT);
    if (message.contains(QLatin1String("LinuxCaptureEngine")))
        s_warmUpLines.append(message);
    s_passOn(type, context, message);
}

int s_timedOutReads = 0;

// Counts the window reads that outlasted the engine's bound, and passes every other line on.
void countTimedOutReads(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("Window capture timed out"))) {
        ++s_timedOutReads;
        return;
    }
    s_passOn(type, context, message);
}

} // namespace

class CaptureEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_engine = std::make_unique<LinuxCaptureEngine>(); }
    void cleanup() { m_engine.reset(); }

    void screenAndAreaGrabsShowWindowPixelsInPlace();
    void windowGrabIsCompleteWhenCovered();
    void grabsKeepTheirPixelsThroughLaterGrabsAndTheEngine();
    void restingEngineKeepsNoSharedMemory();
    void excludedWindowNeverAppearsInGrabsOrStreamFrames();
    void aBackgroundSetOnTheRootShowsWhereNoWindowIs_data();
    void aBackgroundSetOnTheRootShowsWhereNoWindowIs();
    void windowQueriesFollowTheStack();
    void previewsAreThrottledAndScaled();
    void invalidAreaAndEmptyStateGiveNullImages();
    void screenSwitchesFromManyThreadsLeaveOneStream();
    void declinedAccessRevokesOnceUntilAProbeRestores();
    void windowsBeyondWhatOpensAreCapturedWithinIt_data();
    void windowsBeyondWhatOpensAreCapturedWithinIt();
    void aWarmUpTheServerOutlastsIsNoError();

private:
    std::unique_ptr<LinuxCaptureEngine> m_engine;
};

void CaptureEngineTest::screenAndAreaGrabsShowWindowPixelsInPlace()
{
    ColourWindow red(Qt::red, QRect(100, 120, 200, 150), QStringLiteral("red"));
    ColourWindow blue(QColor(0, 0, 255), QRect(500, 400, 160, 90), QStringLiteral("blue"));
    red.showAndWait();
    blue.showAndWait();
    const QRect r = placed(red);
    const QRect b = placed(blue);

    QSignalSpy errors(m_engine.get(), &PlatformCaptureEngine::captureError);
    const QImage screen = m_engine->captureScreen(0);
    QCOMPARE(screen.size(), QGuiApplication::primaryScreen()->geometry().size());
    QVERIFY(hasColour(screen, r.center(), Qt::red));
    QVERIFY(hasColour(screen, r.topLeft(), Qt::red));
    QVERIFY(hasColour(screen, r.bottomRight(), Qt::red));
    QVERIFY(!hasColour(screen, r.bottomRight() + QPoint(1, 1), Qt::red));
    QVERIFY(hasColour(screen, b.center(), QColor(0, 0, 255)));
    QVERIFY(m_engine->isStreamRunning());
    QCOMPARE(m_engine->currentScreen(), 0);

    const QImage area = m_engine->captureArea(QRect(r.x() - 10, r.y() - 10, 40, 30), false, nullptr);
    QCOMPARE(area.size(), QSize(40, 30));
    QVERIFY(!hasColour(area, QPoint(5, 5), Qt::red));
    QVERIFY(hasColour(area, QPoint(10, 10), Qt::red));
    QVERIFY(hasColour(area, QPoint(39, 29), Qt::red));

    const QImage listArea = m_engine->captureArea(QRect(b.topLeft(), QSize(20, 20)), true, nullptr);
    QCOMPARE(listArea.size(), QSize(20, 20));
    QVERIFY(hasColour(listArea, QPoint(0, 0), QColor(0, 0, 255)));

    m_engine->prepareForScreen(0);
    const QImage fresh = m_engine->captureFrameImage();
    QVERIFY(hasColour(fresh, b.center(), QColor(0, 0, 255)));
    QCOMPARE(m_engine->latestFrameThumbnail(256).size(), QSize(256, 144));
    QCOMPARE(errors.count(), 0);

    m_engine->stopCapture();
    QVERIFY(!m_engine->isStreamRunning());
    QVERIFY(m_engine->latestFrameImage().isNull());
    QCOMPARE(m_engine->currentScreen(), 0);
}

// Grabs share memory with the X server that later grabs reuse: an image still held is never
// written into, and outlives the engine that made it.
void CaptureEngineTest::grabsKeepTheirPixelsThroughLaterGrabsAndTheEngine()
{
    ColourWindow window(Qt::red, QRect(150, 150, 200, 120), QStringLiteral("changing"));
    window.showAndWait();
    const QRect w = placed(window);
    QList<QImage> held;
    for (int i = 0; i < 6; ++i)
        held << m_engine->captureArea(QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->geometry().size()), false,
                                      nullptr);
    window.repaintIn(QColor(0, 0, 255));
    const QImage blue = m_engine->captureArea(w, false, nullptr);
    const QImage blueWindow = m_engine->captureWindow(qint64(window.winId()));
    m_engine.reset();
    for (const QImage& image : std::as_const(held)) {
        QVERIFY(hasColour(image, w.center(), Qt::red));
        QVERIFY(!hasColour(image, w.center() + QPoint(w.width(), 0), Qt::red));
    }
    QVERIFY(hasColour(blue, QPoint(10, 10), QColor(0, 0, 255)));
    QVERIFY(hasColour(blueWindow, QPoint(10, 10), QColor(0, 0, 255)));
    held.clear(); // their memory goes back without the engine
}

// Grabs and streams keep shared memory for the next ones; once the application rests it all
// goes, and the next grabs work as before.
void CaptureEngineTest::restingEngineKeepsNoSharedMemory()
{
    ColourWindow window(Qt::red, QRect(150, 150, 200, 120), QStringLiteral("resting"));
    window.showAndWait();
    const QRect w = placed(window);
    const QRect screenRect(QPoint(0, 0), QGuiApplication::primaryScreen()->geometry().size());
    const int before = frameSegments();
    for (int round = 0; round < 2; ++round) {
        QList<QImage> held;
        held << m_engine->captureScreen(0);
        for (int i = 0; i < 3; ++i)
            held << m_engine->captureArea(screenRect, false, nullptr);
        m_engine->stopCapture();
        m_engine->prepareForScreen(0);
        held << m_engine->captureFrameImage(); // the engine keeps the last of these itself
        for (const QImage& image : std::as_const(held))
            QVERIFY(hasColour(image, w.center(), Qt::red));
        held.clear();
        QVERIFY(frameSegments() > before); // spares for the next capture
        m_engine->releaseIdleMemory();
        // A stopped stream's thread lets its own segment go as it ends, which a loaded machine
        // may not have seen yet.
        QTRY_COMPARE(frameSegments(), before);
    }
}

void CaptureEngineTest::windowGrabIsCompleteWhenCovered()
{
    ColourWindow green(QColor(0, 200, 0), QRect(200, 200, 300, 200), QStringLiteral("green"));
    ColourWindow cover(QColor(255, 255, 0), QRect(250, 250, 150, 100), QStringLiteral("cover"));
    green.showAndWait();
    cover.showAndWait();
    cover.raise();
    QTest::qWait(100);

    const QImage screen = m_engine->captureArea(placed(green), false, nullptr);
    QVERIFY(countColour(screen, QColor(255, 255, 0)) > 0); // the cover is on screen

    const QImage window = m_engine->captureWindow(qint64(green.winId()));
    QCOMPARE(window.size(), green.size());
    QCOMPARE(countColour(window, QColor(255, 255, 0)), 0);
    QVERIFY(hasColour(window, QPoint(100, 100), QColor(0, 200, 0)));
    QVERIFY(hasColour(window, QPoint(0, 0), QColor(0, 200, 0)));

    QSignalSpy errors(m_engine.get(), &PlatformCaptureEngine::captureError);
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression("\\[LinuxCaptureEngine\\] Window with ID 2147483632 not found$"));
    QVERIFY(m_engine->captureWindow(0x7ffffff0).isNull());
    QCOMPARE(errors.count(), 0);
}

void CaptureEngineTest::excludedWindowNeverAppearsInGrabsOrStreamFrames()
{
    const QColor magenta(255, 0, 255);
    ColourWindow below(QColor(0, 128, 255), QRect(0, 0, 800, 600), QStringLiteral("below"));
    ColourWindow overlay(magenta, QRect(100, 100, 400, 300), QStringLiteral("overlay"));
    // A window over the middle of the one below leaves it visible in several pieces, each read
    // on its own.
    const QColor green(0, 200, 0);
    ColourWindow middle(green, QRect(300, 250, 200, 150), QStringLiteral("middle"));
    below.showAndWait();
    middle.showAndWait();
    middle.raise();
    sys::CaptureExclusions::setExcluded(&overlay, true);
    overlay.showAndWait();
    overlay.raise();
    QTest::qWait(100);
    QVERIFY(sys::CaptureExclusions::isExcluded(quint64(overlay.winId())));
    const QRect o = placed(overlay);

    const QImage screen = m_engine->captureScreen(0);
    QCOMPARE(countColour(screen, magenta), 0);
    const QRect m = placed(middle);
    QVERIFY(hasColour(screen, m.center(), green));
    for (const QPoint& around : {m.topLeft() - QPoint(20, 20), m.bottomRight() + QPoint(20, 20),
                                 QPoint(m.left() - 20, m.center().y()), QPoint(m.center().x(), m.bottom() + 20)})
        QVERIFY2(hasColour(screen, around, QColor(0, 128, 255)),
                 qPrintable(QStringLiteral("at %1, %2").arg(around.x()).arg(around.y())));

    const QImage area = m_engine->captureArea(o, false, nullptr);
    QCOMPARE(countColour(area, magenta), 0);
    QVERIFY(hasColour(area, QPoint(10, 10), QColor(0, 128, 255)));

    m_engine->prepareForScreen(0);
    QCOMPARE(countColour(m_engine->captureFrameImage(), magenta), 0);

    // Stream frames while the overlay repaints, moves and the window below changes.
    std::atomic<int> frames{0};
    std::atomic<int> leaked{0};
    m_engine->setPreviewCallback([&](const QImage& preview) {
        ++frames;
        if (countColour(preview, magenta) > 0)
            ++leaked;
    }, 0, 1.0f);
    m_engine->switchToScreen(0);
    for (int i = 0; i < 6; ++i) {
        overlay.setPosition(o.topLeft() + QPoint(i * 20, i * 10));
        overlay.requestUpdate();
        below.requestUpdate();
        QTest::qWait(60);
    }
    QTRY_VERIFY(frames.load() > 0);
    m_engine->clearPreviewCallback();
    QCOMPARE(leaked.load(), 0);
    QCOMPARE(countColour(m_engine->latestFrameImage(), magenta), 0);

    // Shown again once it is no longer excluded.
    sys::CaptureExclusions::setExcluded(&overlay, false);
    QVERIFY(countColour(m_engine->captureArea(placed(overlay), false, nullptr), magenta) > 0);
}

// A desktop that sets its background on the root window alone (a plain colour or a pattern, no
// published wallpaper picture) shows it where no window is. Under a window left out of the
// picture, opaque or translucent, it shows as the server draws it where no compositing manager
// runs; over one, which paints a background of its own, a plain colour goes on and a pattern is
// not known and stays black.
void CaptureEngineTest::aBackgroundSetOnTheRootShowsWhereNoWindowIs_data()
{
    QTest::addColumn<QStringList>("root");
    QTest::newRow("plain colour") << QStringList{QStringLiteral("-solid"), QStringLiteral("#2a6e3c")};
    QTest::newRow("pattern") << QStringList{QStringLiteral("-mod"),   QStringLiteral("4"),       QStringLiteral("4"),
                                            QStringLiteral("-fg"),    QStringLiteral("#2a6e3c"), QStringLiteral("-bg"),
                                            QStringLiteral("#ffcc00")};
}

void CaptureEngineTest::aBackgroundSetOnTheRootShowsWhereNoWindowIs()
{
    QFETCH(QStringList, root);
    QCOMPARE(QProcess::execute(QStringLiteral("xsetroot"), root), 0);
    const auto plainRoot = qScopeGuard(
        [] { QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("black")}); });
    const QImage rootAlone = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QColor magenta(255, 0, 255);
    ColourWindow hidden(magenta, QRect(900, 500, 200, 150), QStringLiteral("left out"));
    sys::CaptureExclusions::setExcluded(&hidden, true);
    hidden.showAndWait();
    const QRect h = placed(hidden);
    // A translucent window left out: clear but for a band across its middle.
    ColourWindow clear(magenta, QRect(300, 200, 300, 200), QStringLiteral("clear"), true);
    sys::CaptureExclusions::setExcluded(&clear, true);
    clear.showAndWait();
    const QRect c = placed(clear);
    // A shaped window left out: around its shape the root shows, as on the screen.
    ColourWindow shaped(magenta, QRect(300, 600, 300, 200), QStringLiteral("shaped"));
    shaped.setMask(QRegion(0, 0, 100, 200));
    sys::CaptureExclusions::setExcluded(&shaped, true);
    shaped.showAndWait();
    const QRect s = placed(shaped);
    // What the server shows, as the user sees it (a compositing manager paints a background of
    // its own where no window is, and blends the clear window over it).
    const auto shownAt = [](QPoint p) {
        return QGuiApplication::primaryScreen()->grabWindow(0, p.x(), p.y(), 1, 1).toImage().pixelColor(0, 0);
    };
    const QPoint bare(1500, 900);
    const QColor shown = shownAt(bare);
    QVERIFY(shown != QColor(Qt::black));
    // Plain as the screen shows it (a compositing manager may paint a plain background of its
    // own over a pattern).
    const QImage around = QGuiApplication::primaryScreen()->grabWindow(0, bare.x(), bare.y(), 8, 8).toImage();
    bool plain = true;
    for (int y = 0; y < around.height(); ++y)
        for (int x = 0; x < around.width(); ++x)
            plain = plain && around.pixelColor(x, y) == shown;

    const bool drawnByServer = !linuxCompositingManagerRunning();
    const auto underLeftOut = [&](QPoint p) {
        return drawnByServer ? rootAlone.pixelColor(p) : plain ? shown : QColor(Qt::black);
    };

    const QImage screen = m_engine->captureScreen(0);
    QVERIFY2(hasColour(screen, bare, shown), qPrintable(screen.pixelColor(bare).name()));
    QVERIFY(hasColour(screen, QPoint(5, screen.height() - 5), shownAt(QPoint(5, screen.height() - 5))));
    QCOMPARE(countColour(screen, magenta), 0);
    QVERIFY2(hasColour(screen, h.center(), underLeftOut(h.center())), qPrintable(screen.pixelColor(h.center()).name()));
    for (const QPoint& through : {c.topLeft() + QPoint(10, 10), c.bottomRight() - QPoint(10, 10)}) {
        const QColor expected = underLeftOut(through);
        QVERIFY2(hasColour(screen, through, expected), qPrintable(QStringLiteral("%1 at %2,%3, not %4")
                                                                      .arg(screen.pixelColor(through).name())
                                                                      .arg(through.x())
                                                                      .arg(through.y())
                                                                      .arg(expected.name())));
    }
    QVERIFY(hasColour(screen, c.center(), underLeftOut(c.center())));
    QVERIFY(hasColour(screen, s.topLeft() + QPoint(50, 100), underLeftOut(s.topLeft() + QPoint(50, 100))));
    for (int y = s.top() + 10; y < s.bottom(); y += 17) {
        for (int x = s.left() + 105; x < s.right(); x += 23)
            QVERIFY2(hasColour(screen, QPoint(x, y), shownAt(QPoint(x, y))),
                     qPrintable(QStringLiteral("at %1,%2").arg(x).arg(y)));
    }
    const QImage area = m_engine->captureArea(QRect(bare - QPoint(20, 20), QSize(40, 40)), false, nullptr);
    QVERIFY(hasColour(area, QPoint(20, 20), shown));
}

void CaptureEngineTest::windowQueriesFollowTheStack()
{
    ColourWindow back(Qt::darkGray, QRect(300, 300, 300, 200), QStringLiteral("back window"));
    ColourWindow front(Qt::white, QRect(350, 350, 100, 100), QStringLiteral("front window"));
    back.showAndWait();
    front.showAndWait();
    front.raise();
    QTest::qWait(100);

    const QList<WindowInfo> windows = m_engine->listWindows();
    int backIndex = -1;
    int frontIndex = -1;
    for (int i = 0; i < windows.size(); ++i) {
        if (windows[i].windowId == qint64(back.winId()))
            backIndex = i;
        if (windows[i].windowId == qint64(front.winId()))
            frontIndex = i;
    }
    QVERIFY(backIndex >= 0);
    QVERIFY(frontIndex >= 0);
    QVERIFY(frontIndex < backIndex); // front to back
    QCOMPARE(windows[frontIndex].title, QStringLiteral("front window"));
    QCOMPARE(windows[backIndex].bounds, placed(back));

    const QRect f = placed(front);
    QCOMPARE(m_engine->getWindowAtPoint(f.center()).windowId, qint64(front.winId()));
    QCOMPARE(m_engine->getWindowAtPoint(placed(back).topLeft() + QPoint(5, 5)).windowId, qint64(back.winId()));
    QCOMPARE(m_engine->getWindowAtPoint(QPoint(1900, 1070)).windowId, 0);

    const QList<QRect> frontVisible = m_engine->getVisibleRegion(qint64(front.winId()));
    QCOMPARE(frontVisible, QList<QRect>{f});
    QRegion backVisible;
    for (const QRect& rect : m_engine->getVisibleRegion(qint64(back.winId())))
        backVisible += rect;
    QCOMPARE(backVisible, QRegion(placed(back)) - QRegion(f));
    QVERIFY(m_engine->getVisibleRegion(0x7ffffff0).isEmpty());
}

void CaptureEngineTest::previewsAreThrottledAndScaled()
{
    qint64 now = 1'000'000;
    m_engine->setClock([&now] { return now; });
    QList<QSize> delivered;
    m_engine->setPreviewCallback([&](const QImage& image) { delivered.append(image.size()); }, 33, 0.25f);
    const QImage frame(3024, 1964, QImage::Format_ARGB32_Premultiplied);
    const int generation = m_engine->streamGeneration();

    m_engine->processSampleBuffer(frame, generation); // the first one always goes
    now += 32;
    m_engine->processSampleBuffer(frame, generation);
    now += 1;
    m_engine->processSampleBuffer(frame, generation);
    QCOMPARE(delivered, (QList<QSize>{QSize(756, 491), QSize(756, 491)}));

    m_engine->setPreviewCallback([&](const QImage& image) { delivered.append(image.size()); }, 33, 1.0f);
    m_engine->processSampleBuffer(frame, generation); // registering again resets the throttle
    QCOMPARE(delivered.last(), QSize(3024, 1964));

    m_engine->clearPreviewCallback();
    now += 100;
    m_engine->processSampleBuffer(frame, generation);
    QCOMPARE(delivered.size(), 3);
    QCOMPARE(m_engine->latestFrameImage().size(), frame.size());
}

void CaptureEngineTest::invalidAreaAndEmptyStateGiveNullImages()
{
    QSignalSpy errors(m_engine.get(), &PlatformCaptureEngine::captureError);
    QVERIFY(m_engine->captureArea(QRect(QPoint(100, 10), QPoint(50, 40)), false, nullptr).isNull());
    QVERIFY(m_engine->latestFrameImage().isNull());
    QVERIFY(m_engine->captureFrameImage().isNull()); // nothing prepared: the (empty) latest frame
    QVERIFY(m_engine->latestFrameThumbnail(0).isNull());
    QVERIFY(m_engine->latestFrameThumbnail(256).isNull());
    QCOMPARE(m_engine->currentScreen(), -1);
    QCOMPARE(errors.count(), 0);
    QVERIFY(!m_engine->getCapabilities().requiresPermissions);
    QCOMPARE(m_engine->getCapabilities().screenSizes.size(), QGuiApplication::screens().size());
}

void CaptureEngineTest::screenSwitchesFromManyThreadsLeaveOneStream()
{
    QList<QThread*> threads;
    for (int i = 0; i < 4; ++i) {
        threads.append(QThread::create([this, i] {
            for (int n = 0; n < 5; ++n) {
                m_engine->switchToScreen((i + n) % 2 == 0 ? 0 : 0);
                m_engine->captureFrameImage();
                if (n % 2)
                    m_engine->stopCapture();
            }
        }));
        threads.last()->start();
    }
    for (QThread* thread : threads) {
        QVERIFY(thread->wait(30000));
        delete thread;
    }
    m_engine->switchToScreen(0);
    QVERIFY(m_engine->isStreamRunning());
    const int generation = m_engine->streamGeneration();
    m_engine->switchToScreen(0); // already streaming that screen: nothing happens
    QCOMPARE(m_engine->streamGeneration(), generation);
    QTRY_VERIFY(!m_engine->latestFrameImage().isNull());
    m_engine->stopCapture();
    QCOMPARE(m_engine->streamGeneration(), generation + 1);
    QVERIFY(m_engine->latestFrameImage().isNull());
    QVERIFY(!m_engine->isStreamRunning());
}

void CaptureEngineTest::declinedAccessRevokesOnceUntilAProbeRestores()
{
    QSignalSpy revoked(m_engine.get(), &PlatformCaptureEngine::screenRecordingPermissionRevoked);
    QSignalSpy restored(m_engine.get(), &PlatformCaptureEngine::screenRecordingPermissionRestored);
    QSignalSpy errors(m_engine.get(), &PlatformCaptureEngine::captureError);
    m_engine->notePermissionDeclined();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Screen recording permission was revoked"));
    QVERIFY(m_engine->captureScreen(0).isNull());
    QCOMPARE(revoked.count(), 1);
    QCOMPARE(errors.count(), 1);
    QVERIFY(!m_engine->screenPermissionCurrentlyGranted());
    QCOMPARE(revoked.count(), 1);
    m_engine->probeScreenRecordingPermission();
    m_engine->probeScreenRecordingPermission(); // one probe at a time
    QTRY_COMPARE(restored.count(), 1);
    QTest::qWait(100);
    QCOMPARE(restored.count(), 1);
    QVERIFY(!m_engine->captureScreen(0).isNull());
}

// A window larger than the application opens is captured as its top-left part within that
// bound, read no larger; the capture fails or succeeds, and the permission stays as it was.
void CaptureEngineTest::windowsBeyondWhatOpensAreCapturedWithinIt_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("captured");
    QTest::newRow("larger than the screen, within the bound") << QSize(3000, 2000) << QSize(3000, 2000);
    QTest::newRow("square beyond the bound") << QSize(9000, 8000) << QSize(8192, 8000);
    QTest::newRow("wide beyond the bound") << QSize(30000, 2300) << QSize(8192, 2300);
    QTest::newRow("tall beyond the bound") << QSize(2300, 30000) << QSize(2300, int(ImageLimits::kMaxPixels / 2300));
}

void CaptureEngineTest::windowsBeyondWhatOpensAreCapturedWithinIt()
{
    QFETCH(QSize, window);
    QFETCH(QSize, captured);
    QSignalSpy errors(m_engine.get(), &PlatformCaptureEngine::captureError);
    QSignalSpy revoked(m_engine.get(), &PlatformCaptureEngine::screenRecordingPermissionRevoked);
    // A loaded machine's server can take a read this large past the engine's bound: that read
    // fails as a timed-out capture, never as a permission change, and is made again.
    s_timedOutReads = 0;
    s_passOn = qInstallMessageHandler(countTimedOutReads);
    const auto restore = qScopeGuard([] { qInstallMessageHandler(s_passOn); });
    QImage image;
    for (int attempt = 0; attempt < 5 && image.isNull(); ++attempt) {
        const int timedOut = s_timedOutReads;
        {
            const PlainWindow plain(window);
            image = m_engine->captureWindow(plain.id());
        }
        if (image.isNull() && s_timedOutReads == timedOut)
            break;
    }
    QCOMPARE(image.size(), captured);
    QVERIFY(ImageLimits::fits(image.size()));
    QVERIFY(hasColour(image, QPoint(20, 20), QColor(0, 200, 0)));
    QVERIFY(hasColour(image, QPoint(60, 20), QColor(200, 0, 0)));
    QVERIFY(hasColour(image, QPoint(image.width() - 1, image.height() - 1), QColor(200, 0, 0)));
    image = QImage();
    QCOMPARE(errors.count(), s_timedOutReads);
    QCOMPARE(revoked.count(), 0);
    QVERIFY(m_engine->screenPermissionCurrentlyGranted());
    QVERIFY(!m_engine->captureScreen(0).isNull());
}

// A display too slow for the warm-up's bound (a loaded machine) leaves the stream to the first
// capture: no error, and the next capture streams.
void CaptureEngineTest::aWarmUpTheServerOutlastsIsNoError()
{
    s_stoppedServer = xServerPid();
    QVERIFY(s_stoppedServer > 0);
    s_warmUpLines.clear();
    s_passOn = qInstallMessageHandler(holdTheServerThroughTheWarmUp);
    const auto restore = qScopeGuard([] {
        qInstallMessageHandler(s_passOn);
        ::kill(s_stoppedServer, SIGCONT);
    });
    m_engine->warmupStream();
    const QString lines = s_warmUpLines.join(QLatin1Char('\n'));
    QVERIFY2(lines.contains(QLatin1String("Frame stream start outlasted 2000 ms while warming up")), qPrintable(lines));
    QVERIFY2(!lines.contains(QLatin1String("[ERROR]")), qPrintable(lines));
    QVERIFY2(lines.contains(QLatin1String("Capture stream primed and released")), qPrintable(lines));
    QVERIFY(!m_engine->captureScreen(0).isNull());
}

QTEST_MAIN(CaptureEngineTest)
#include "capture_engine_test.moc"
