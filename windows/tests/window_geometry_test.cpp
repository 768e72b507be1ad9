#include "windows/EditorPresentation.h"
#include "windows/ScreenUtils.h"
#include "windows/WindowGeometry.h"

#include <QGuiApplication>
#include <QMutex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// A window whose three squares are drawn as its `shownParts` reaches them, as the editor's are.
constexpr char kPartedWindow[] = R"(
import QtQuick
Window {
    id: window
    readonly property int contentParts: 3
    property int shownParts: contentParts
    width: 320
    height: 240
    function requestViewportInitialization() {}
    Repeater {
        model: 3
        Rectangle {
            required property int index
            x: index * 30
            width: 20
            height: 20
            color: "red"
            opacity: window.shownParts > index ? 1 : 0
        }
    }
}
)";

// The parts each frame of a window drew, as synchronised on the render thread.
class DrawnParts
{
public:
    explicit DrawnParts(QQuickWindow* window)
    {
        QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [this, window] {
            const QMutexLocker lock(&m_mutex);
            m_parts.append(window->property("shownParts").toInt());
        }, Qt::DirectConnection);
    }
    QList<int> parts() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_parts;
    }
    void clear()
    {
        const QMutexLocker lock(&m_mutex);
        m_parts.clear();
    }

private:
    mutable QMutex m_mutex;
    QList<int> m_parts;
};

} // namespace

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

    // A shown editor draws its background first and then one part more a frame; what waits for
    // the whole content runs after the frame that drew every part; a hide midway drops what
    // waited and the next show starts again from the background.
    void aShownEditorDrawsItsContentAPartAFrame()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(kPartedWindow, QUrl());
        std::unique_ptr<QObject> root(component.create());
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY2(window, qPrintable(component.errorString()));
        DrawnParts drawn(window);

        EditorPresentation::show(window, QSize(200, 100), QRect(), {});
        QCOMPARE(window->property("shownParts").toInt(), 0);
        qsizetype wholeAfter = -1;
        EditorPresentation::afterWholeFrame(window, window, [&] { wholeAfter = drawn.parts().size(); });
        QVERIFY(QTest::qWaitForWindowExposed(window, 30000));
        QTRY_VERIFY_WITH_TIMEOUT(wholeAfter >= 0, 30000);
        const QList<int> parts = drawn.parts();
        QCOMPARE(parts.first(), 0);
        for (int part = 1; part <= 3; ++part)
            QVERIFY2(parts.contains(part), qPrintable(QStringLiteral("no frame drew %1 parts").arg(part)));
        QVERIFY(std::is_sorted(parts.begin(), parts.end()));
        QCOMPARE(parts.at(wholeAfter - 1), 3);
        QVERIFY(parts.indexOf(3) < wholeAfter);
        QCOMPARE(window->property("shownParts").toInt(), 3);

        // Shown again after a hide that came before any frame.
        window->hide();
        EditorPresentation::show(window, QSize(200, 100), QRect(), {});
        bool dropped = true;
        EditorPresentation::afterWholeFrame(window, window, [&] { dropped = false; });
        window->hide();
        QCOMPARE(window->property("shownParts").toInt(), 3);
        drawn.clear();
        bool whole = false;
        EditorPresentation::show(window, QSize(200, 100), QRect(), {});
        EditorPresentation::afterWholeFrame(window, window, [&] { whole = true; });
        QTRY_VERIFY_WITH_TIMEOUT(whole, 30000);
        QVERIFY(dropped);
        QCOMPARE(drawn.parts().first(), 0);

        // Already shown: the next frame is whole.
        bool next = false;
        EditorPresentation::afterWholeFrame(window, window, [&] { next = true; });
        window->update();
        QTRY_VERIFY_WITH_TIMEOUT(next, 30000);
    }

    void screenLookupsNeverAnswerNullWhileAScreenExists()
    {
        QVERIFY(ScreenUtils::screenAtPoint(QPoint(-99999, -99999)));
        QVERIFY(ScreenUtils::screenAtCursor());
    }
};

QTEST_MAIN(WindowGeometryTest)
#include "window_geometry_test.moc"
