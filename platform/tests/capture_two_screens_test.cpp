// Two screens side by side (two RandR monitors on the test's display): each screen is grabbed
// on its own, a screen prepared for grabs never answers for the one the stream shows, and the
// capture input session follows the pointer from screen to screen.

#include "platform/linux/CaptureSession.h"
#include "platform/linux/LinuxCaptureEngine.h"
#include "platform/tests/TwoMonitors.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QTest>

#include <cstdlib>

namespace {

// A window filled with one opaque colour, so a grab can be recognised by reading a single pixel.
class ColourWindow : public QRasterWindow
{
public:
    ColourWindow(const QColor& colour, const QRect& geometry)
        : m_colour(colour)
    {
        // Bypassing the window manager keeps the window exactly at the geometry asked for, which
        // the fixed sample points below rely on.
        setFlags(Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), m_colour); }

private:
    QColor m_colour;
};

// Stands in for the capture overlay. The session reaches it through the property and the invokable
// method, and the test reads back what was recorded: the screens asked for and the Escape presses
// received.
class Overlay : public QRasterWindow
{
    Q_OBJECT
    Q_PROPERTY(bool nativeCaptureInputActive MEMBER nativeCaptureInputActive)

public:
    bool nativeCaptureInputActive = false;
    QList<int> screenRequests;
    // While this is set, the answer to a screen request is false and the session has to stay on
    // the screen it was on.
    bool refuse = false;
    int escapes = 0;

    Q_INVOKABLE QVariant nativeCaptureScreenChanged(QVariant index)
    {
        screenRequests.append(index.toInt());
        return !refuse;
    }

protected:
    // Alpha 1 of 255 leaves the window all but invisible while still painting every pixel.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), QColor(0, 0, 0, 1)); }
    void keyPressEvent(QKeyEvent* event) override { escapes += event->key() == Qt::Key_Escape ? 1 : 0; }
};

// The bounds check comes first, so a null image gives false instead of an invalid pixel read. That
// lets QTRY_VERIFY poll before a frame has arrived.
bool sameColour(const QImage& image, const QPoint& at, const QColor& colour)
{
    return image.rect().contains(at) && image.pixelColor(at) == colour;
}

// Blocks until xdotool exits or 10 s pass. The pointer event reaches the application later through
// its event loop, so callers poll for the effect.
void xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
}

} // namespace

class TwoScreensTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        m_left.show();
        m_right.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_right, 30000));
        QTest::qWait(150);
    }

    void eachScreenIsGrabbedOnItsOwn()
    {
        LinuxCaptureEngine engine;
        const QImage left = engine.captureScreen(0);
        const QImage right = engine.captureScreen(1);
        QCOMPARE(left.size(), QSize(960, 1080));
        QCOMPARE(right.size(), QSize(960, 1080));
        QVERIFY(sameColour(left, QPoint(150, 150), Qt::red));
        // Pixels are relative to the grabbed screen: the blue window starts at x = 1060, which is
        // 1060 - 960 = 100 on the right screen, so (150, 150) lies inside both windows.
        QVERIFY(sameColour(right, QPoint(150, 150), Qt::blue));
        QCOMPARE(engine.getCapabilities().screenSizes, (QList<QSize>{QSize(960, 1080), QSize(960, 1080)}));
    }

    void preparedScreenNeverAnswersForTheStreamedOne()
    {
        LinuxCaptureEngine engine;
        engine.switchToScreen(0);
        QVERIFY(engine.isStreamRunning());
        // Preparing moves currentScreen() to 1 while the stream stays on screen 0, so from here on
        // the two differ.
        engine.prepareForScreen(1);
        QCOMPARE(engine.currentScreen(), 1);
        QVERIFY(sameColour(engine.captureFrameImage(), QPoint(150, 150), Qt::blue));
        m_left.requestUpdate(); // a fresh stream frame of screen 0 becomes the latest frame
        QTRY_VERIFY(sameColour(engine.latestFrameImage(), QPoint(150, 150), Qt::red));
        // The stream still shows screen 0: a grab of screen 1 must not come from it.
        QVERIFY(sameColour(engine.captureScreen(1), QPoint(150, 150), Qt::blue));
        QVERIFY(sameColour(engine.captureScreen(0), QPoint(150, 150), Qt::red));
    }

    void inputSessionFollowsThePointerAcrossScreens()
    {
        Overlay overlay;
        overlay.setFlags(Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
        overlay.setGeometry(QGuiApplication::screens().at(0)->geometry());
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay, 30000));
        // The pointer is placed on the left screen before tracking starts, so the session begins
        // on screen 0.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100")});
        QTRY_COMPARE(QCursor::pos(), QPoint(100, 100));
        linuxStartCaptureCursorTracking(&overlay);
        QTRY_VERIFY(overlay.nativeCaptureInputActive);
        // Holding this reference keeps the object alive after current() has let go of it, so its
        // final state can be checked at the end.
        std::shared_ptr<CaptureSession> session = CaptureSession::current();
        QCOMPARE(session->panelCount(), 2);

        xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("100")});
        QTRY_VERIFY(overlay.screenRequests.contains(0));
        // Emptied so that the next entry can only come from crossing to the other screen.
        overlay.screenRequests.clear();
        overlay.refuse = true;
        // With each screen 960 wide, x = 1200 falls on the right one, 240 pixels in.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("1200"), QStringLiteral("300")});
        QTRY_VERIFY(!overlay.screenRequests.isEmpty());
        QCOMPARE(session->screenIndex(), 0); // refused: asked again with the next event
        overlay.refuse = false;
        xdotool({QStringLiteral("mousemove"), QStringLiteral("1210"), QStringLiteral("310")});
        QTRY_COMPARE(session->screenIndex(), 1);
        QVERIFY(session->isHolding()); // the grab moved to the right screen's panel
        const int requests = int(overlay.screenRequests.size());
        xdotool({QStringLiteral("mousemove"), QStringLiteral("1250"), QStringLiteral("350")});
        // A request that must not come cannot be polled for, so the event loop gets a fixed time
        // in which one would show up.
        QTest::qWait(100);
        QCOMPARE(overlay.screenRequests.size(), requests); // same screen: not asked again

        // A display going away cancels the capture and ends the session.
        QVERIFY(std::system("xrandr --delmonitor right >/dev/null") == 0);
        // The display keeps a single monitor after this, so a test needing two screens has to be
        // declared before this one: Qt Test runs slots in declaration order.
        QTRY_COMPARE(QGuiApplication::screens().size(), 1);
        QTRY_COMPARE(overlay.escapes, 1);
        QVERIFY(!CaptureSession::current());
        QVERIFY(!session->isHolding());
        QCOMPARE(session->panelCount(), 0);
    }

private:
    ColourWindow m_left{Qt::red, QRect(100, 100, 300, 200)};
    ColourWindow m_right{Qt::blue, QRect(1060, 100, 300, 200)};
};

int main(int argc, char** argv)
{
    // The split has to come before QGuiApplication is constructed, so that Qt finds both monitors
    // when it connects to the display.
    if (!splitDisplayIntoTwoMonitors())
        return 1;
    QGuiApplication app(argc, argv);
    TwoScreensTest test;
    return QuilloraTest::exec(&test, argc, argv);
}

#include "capture_two_screens_test.moc"
