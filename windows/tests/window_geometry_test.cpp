#include "windows/EditorPresentation.h"
#include "windows/ScreenUtils.h"
#include "windows/WindowGeometry.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

#include <cmath>

class WindowGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { WindowGeometry::instance(); }

    void editorSizeFollowsTheCaptureWithinTheScreen_data()
    {
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("zoom");
        QTest::addColumn<double>("optimalZoom");
        QTest::newRow("slightly too large") << QSize(1000, 500) << QSize(1296, 650) << true << 1296.0 / 1300.0;
        QTest::newRow("small") << QSize(200, 100) << QSize(900, 600) << false << 0.0;
        QTest::newRow("retina sized") << QSize(2880, 1800) << QSize(1296, 787) << true << 787.0 / 2340.0;
    }
    void editorSizeFollowsTheCaptureWithinTheScreen()
    {
        QFETCH(QSize, content);
        QFETCH(QSize, window);
        QFETCH(bool, zoom);
        QFETCH(double, optimalZoom);
        const auto layout = EditorPresentation::layoutFor(content, QRect(0, 25, 1440, 875));
        QCOMPARE(layout.windowSize, window);
        QCOMPARE(layout.capSize, QSize(1296, 787));
        QCOMPARE(layout.minimumSize, QSize(900, 600));
        QCOMPARE(layout.zoomNeeded, zoom);
        if (zoom)
            QVERIFY(qAbs(layout.optimalZoom - optimalZoom) < 1e-9);
    }

    void aNarrowScreenGivesANarrowerEditor()
    {
        const auto layout = EditorPresentation::layoutFor(QSize(1000, 500), QRect(0, 0, 800, 900));
        QCOMPARE(layout.capSize.width(), 720);
        QCOMPARE(layout.windowSize.width(), 720);
        QCOMPARE(layout.minimumSize.width(), 720);
    }

    void aPlacedRectangleSurvivesTheWindowSystemsOwnPlacement()
    {
        QQuickWindow window;
        window.resize(300, 200);
        WindowGeometry::instance()->place(&window, QRect(100, 120, 320, 240));
        QVERIFY(WindowGeometry::instance()->hasEntry(&window));
        window.show();
        window.setPosition(0, 0); // what a window system may do while showing it
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        QTRY_COMPARE(window.position(), QPoint(100, 120));
        QCOMPARE(window.size(), QSize(320, 240));

        // A later move by the user is not undone.
        window.setPosition(50, 60);
        QTest::qWait(50);
        QCOMPARE(window.position(), QPoint(50, 60));
    }

    void invalidRectanglesAndNullWindowsChangeNothing()
    {
        QQuickWindow window;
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
        WindowGeometry::instance()->coverScreen(&window, int(QGuiApplication::screens().size()));
        QVERIFY(!WindowGeometry::instance()->hasEntry(&window));
        WindowGeometry::instance()->coverScreen(&window, 0);
        const QRect area = QGuiApplication::screens().first()->geometry();
        QCOMPARE(window.minimumSize(), area.size());
        QCOMPARE(window.maximumSize(), area.size());
        QCOMPARE(window.geometry(), area);
        QCOMPARE(WindowGeometry::instance()->availableGeometry(nullptr),
                 QGuiApplication::primaryScreen()->availableGeometry());
    }

    void screenLookupsNeverAnswerNullWhileAScreenExists()
    {
        QVERIFY(ScreenUtils::screenAtPoint(QPoint(-99999, -99999)));
        QVERIFY(ScreenUtils::screenAtCursor());
    }
};

QTEST_MAIN(WindowGeometryTest)
#include "window_geometry_test.moc"
