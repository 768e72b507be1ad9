/*
 * Checks where windows end up: the editor's size, place and zoom for a capture, a rectangle that
 * has to hold while its window is shown, centring, covering a screen, and screen lookup. The
 * editor tests show a small QML window with the properties and function the presentation uses,
 * then read them back; most others call the shared geometry object on plain windows. Part of a
 * placement is done later from the event loop, so tests wait for it to arrive, or wait to see that
 * it changes nothing. The editor's expected rectangles hold only for the screen sizes named beside
 * them.
 */
#include "windows/EditorPresentation.h"
#include "windows/ScreenUtils.h"
#include "windows/WindowGeometry.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// A window with what the editor's root offers the presentation: the zoom it starts with and
// the viewport initialisation it asks for, counted.
std::unique_ptr<QQuickWindow> editorLikeWindow(QQmlEngine& engine)
{
    // The component may go when the function returns, but the engine has to outlive the window, so
    // callers declare the engine first.
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "Window {\n"
                      "    property bool needsZoomAdjustment: false\n"
                      "    property real optimalZoom: -1\n"
                      "    property int initialisations: 0\n"
                      "    function requestViewportInitialization() { ++initialisations }\n"
                      "}\n",
                      QUrl());
    // Null when the QML does not load, which callers check before using the window.
    return std::unique_ptr<QQuickWindow>(qobject_cast<QQuickWindow*>(component.create()));
}

} // namespace

class WindowGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { WindowGeometry::instance(); }

    // The editor shown for a capture on the test's 1920 x 1080 screen (no panels, so its whole
    // area is available): 30 % larger than the capture, at least 900 x 600, at most 90 % of the
    // screen, centred on the previous place (clamped into the screen) or else on the screen.
    void editorSizeFollowsTheCaptureWithinTheScreen_data()
    {
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QRect>("previous");
        QTest::addColumn<QRect>("placed");
        QTest::addColumn<bool>("zoom");
        QTest::addColumn<double>("optimalZoom");
        // 1400 x 800 grows by 30 % to 1820 x 1040 and is cut to 90 % of the screen, 1728 x 972.
        // The zoom is the smaller of 1728 / 1820 and 972 / 1040, so the height decides.
        QTest::newRow("slightly too large")
            << QSize(1400, 800) << QRect() << QRect(96, 54, 1728, 972) << true << 972.0 / 1040.0;
        // 30 % more gives 260 x 130, raised to 900 x 600 and centred at ((1920 - 900) / 2, (1080 -
        // 600) / 2). A size raised to the minimum asks for no zoom.
        QTest::newRow("small") << QSize(200, 100) << QRect() << QRect(510, 240, 900, 600) << false << 0.0;
        QTest::newRow("retina sized") << QSize(2880, 1800) << QRect() << QRect(96, 54, 1728, 972) << true
                                      << 972.0 / 2340.0;
        // The previous place has its centre at (1200, 700). Half of 1300 x 650 taken off gives
        // (550, 375), which needs no clamping.
        QTest::newRow("centred on the previous place")
            << QSize(1000, 500) << QRect(600, 300, 1200, 800) << QRect(550, 375, 1300, 650) << false << 0.0;
        // Centred on (1600, 750) the left edge would be 950 and the right 2250, past the screen,
        // so the left becomes 1920 - 1300 = 620. The top, 425, already fits, as 425 + 650 is 1075.
        QTest::newRow("clamped into the screen")
            << QSize(1000, 500) << QRect(1000, 500, 1200, 500) << QRect(620, 425, 1300, 650) << false << 0.0;
    }
    void editorSizeFollowsTheCaptureWithinTheScreen()
    {
        QFETCH(QSize, content);
        QFETCH(QRect, previous);
        QFETCH(QRect, placed);
        QFETCH(bool, zoom);
        QFETCH(double, optimalZoom);
        // The rows are worked out for this screen, so another size fails here with a clear cause.
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1920, 1080));
        QQmlEngine engine;
        const std::unique_ptr<QQuickWindow> window = editorLikeWindow(engine);
        QVERIFY(window);
        EditorPresentation::show(window.get(), content, previous, {});
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), 30000));
        QTRY_COMPARE(window->geometry(), placed);
        QCOMPARE(window->minimumSize(), QSize(900, 600));
        // The 90 % limit applies to the size at first show; the window may still be enlarged up to
        // the full screen.
        QCOMPARE(window->maximumSize(), QSize(1920, 1080));
        QCOMPARE(window->property("needsZoomAdjustment").toBool(), zoom);
        if (zoom)
            QVERIFY(qAbs(window->property("optimalZoom").toDouble() - optimalZoom) < 1e-9);
        else
            QCOMPARE(window->property("optimalZoom").toDouble(), -1.0);
        // Asked for once the window is up.
        QTRY_COMPARE(window->property("initialisations").toInt(), 1);
    }

    // Run on an 800 x 900 screen (window_geometry_narrow_screen): 90 % of it is less than 900, so
    // the editor and its minimum are narrower than 900.
    void aNarrowScreenGivesANarrowerEditor()
    {
        // On a wide screen the 900 minimum fits within 90 %, and the case would not arise.
        if (QGuiApplication::primaryScreen()->availableGeometry().width() >= 1000)
            QSKIP("needs a screen narrower than 1000 pixels: window_geometry_narrow_screen runs it");
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 900));
        QQmlEngine engine;
        const std::unique_ptr<QQuickWindow> window = editorLikeWindow(engine);
        QVERIFY(window);
        EditorPresentation::show(window.get(), QSize(1000, 500), QRect(), {});
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), 30000));
        // 1300 x 650 is cut to 720 wide, 90 % of 800, while 650 stays below 90 % of 900. Centred,
        // that is x = (800 - 720) / 2 and y = (900 - 650) / 2.
        QTRY_COMPARE(window->geometry(), QRect(40, 125, 720, 650));
        QCOMPARE(window->minimumSize(), QSize(720, 600));
    }

    void aPlacedRectangleSurvivesTheWindowSystemsOwnPlacement()
    {
        QQuickWindow window;
        window.resize(300, 200);
        // Placed before the window is shown, so the rectangle has to be kept and applied again
        // once the window is up.
        WindowGeometry::instance()->place(&window, QRect(100, 120, 320, 240));
        QVERIFY(WindowGeometry::instance()->hasEntry(&window));
        window.show();
        window.setPosition(0, 0); // what a window system may do while showing it
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        QTRY_COMPARE(window.position(), QPoint(100, 120));
        QCOMPARE(window.size(), QSize(320, 240));

        // A later move by the user is not undone.
        window.setPosition(50, 60);
        // Gives a pass still queued in the event loop the time to run, so a late correction would
        // show up here.
        QTest::qWait(50);
        QCOMPARE(window.position(), QPoint(50, 60));
    }

    void invalidRectanglesAndNullWindowsChangeNothing()
    {
        QQuickWindow window;
        // A width of 0 makes the rectangle invalid, and no entry may remain for the window.
        WindowGeometry::instance()->place(&window, QRect(10, 10, 0, 100));
        WindowGeometry::instance()->place(nullptr, QRect(10, 10, 10, 10));
        QVERIFY(!WindowGeometry::instance()->hasEntry(&window));
    }

    void aWindowHiddenBeforeTheDeferredPassIsNotMovedByIt()
    {
        QQuickWindow window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        // The window is hidden before control returns to the event loop, so the deferred pass
        // finds it hidden and must leave the later position alone.
        WindowGeometry::instance()->place(&window, QRect(300, 300, 200, 100));
        window.hide();
        window.setPosition(10, 10);
        QTest::qWait(50);
        QCOMPARE(window.position(), QPoint(10, 10));
    }

    void centringUsesTheWholeScreenAndRoundsHalvesAway_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("expected");
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen->geometry();
        QTest::newRow("400x300") << QSize(
            400, 300) << QPoint(area.left() + (area.width() - 400) / 2, area.top() + (area.height() - 300) / 2);
        // On a screen 1920 wide and starting at 0, (1920 - 401) / 2 is 759.5 and rounds to 760;
        // integer division would give 759.
        QTest::newRow("odd width") << QSize(401, 300)
                                   << QPoint(area.left() + int(std::round((area.width() - 401) / 2.0)),
                                             area.top() + (area.height() - 300) / 2);
    }
    void centringUsesTheWholeScreenAndRoundsHalvesAway()
    {
        QFETCH(QSize, size);
        QFETCH(QPoint, expected);
        QQuickWindow window;
        window.resize(size);
        WindowGeometry::instance()->centerAt(&window, QPoint(-50000, -50000)); // on no screen: the primary
        QCOMPARE(window.position(), expected);
    }

    void coveringAScreenPinsTheWindowsSize()
    {
        QQuickWindow window;
        WindowGeometry::instance()->coverScreen(&window, -1);
        // Valid indexes run from 0 to the number of screens less one, so -1 and the number itself
        // are both refused without leaving an entry.
        WindowGeometry::instance()->coverScreen(&window, int(QGuiApplication::screens().size()));
        QVERIFY(!WindowGeometry::instance()->hasEntry(&window));
        WindowGeometry::instance()->coverScreen(&window, 0);
        const QRect area = QGuiApplication::screens().first()->geometry();
        // Equal minimum and maximum sizes keep the window from being resized away from the
        // screen's size.
        QCOMPARE(window.minimumSize(), area.size());
        QCOMPARE(window.maximumSize(), area.size());
        QCOMPARE(window.geometry(), area);
        // Without a window the primary screen answers.
        QCOMPARE(WindowGeometry::instance()->availableGeometry(nullptr),
                 QGuiApplication::primaryScreen()->availableGeometry());
    }

    void screenLookupsNeverAnswerNullWhileAScreenExists()
    {
        // A point on no screen still has to give a screen, so callers can use the result at once.
        QVERIFY(ScreenUtils::screenAtPoint(QPoint(-99999, -99999)));
        QVERIFY(ScreenUtils::screenAtCursor());
    }
};

QTEST_MAIN(WindowGeometryTest)
#include "window_geometry_test.moc"
