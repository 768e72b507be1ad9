/*
 * Drives a frameless QML window with simulated pointer input and checks how its agent sorts points
 * into caption, resize edges and content, and how the window answers a drag, click or double-click
 * there. The QML type is registered once; then each test gets a fresh window, whose completion
 * handler sets the agent up, and loses it afterwards. Some tests question the agent directly,
 * others send events and read the window's position, size or state back. The move and resize tests
 * are skipped where the window system takes the operation over.
 */
#include "windows/WindowAgent.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A frameless window with a 40-px title strip holding one button that takes the pointer.
const char* const WindowSource = R"(
import QtQuick
import QWindowKit
Window {
    id: window
    width: 400; height: 300; x: 50; y: 60
    visible: true
    property int buttonClicks: 0
    property alias agent: agent
    WindowAgent { id: agent }
    Rectangle {
        id: strip
        objectName: "strip"
        width: parent.width; height: 40; color: "steelblue"
        Rectangle {
            id: button
            objectName: "button"
            x: 300; width: 40; height: 40; color: "orange"
            MouseArea { anchors.fill: parent; onClicked: window.buttonClicks++ }
        }
    }
    Component.onCompleted: {
        agent.setup(window)
        agent.setTitleBar(strip)
        agent.setHitTestVisible(button, true)
    }
}
)";

} // namespace

class TestWindowAgent : public QObject
{
    Q_OBJECT
    QQmlEngine engine;
    // Declared after the engine, so it is destroyed first and its QML objects never outlive the
    // engine that made them.
    std::unique_ptr<QQuickWindow> window;
    // Owned by the window's QML tree, so it is valid only from init() to cleanup().
    WindowAgent* agent = nullptr;

    // A press at `from` and a drag to `to`, both in the window's coordinates at the press; the
    // pointer is kept on screen positions, so it stays put while the window moves under it.
    void drag(const QPoint& from, const QPoint& to)
    {
        // Positions on screen are the window's origin at the press plus the given point.
        // Subtracting the current position gives the local point to send: once the window has
        // moved by (20, 10), the point (190, 40) goes out as (170, 30).
        const QPoint origin = window->position();
        QTest::mousePress(window.get(), Qt::LeftButton, {}, from);
        const QPoint step = (to - from) / 4;
        QPoint at = from;
        for (int i = 0; i < 4; ++i) {
            at += step;
            QTest::mouseMove(window.get(), at + origin - window->position());
        }
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, to + origin - window->position());
    }

private slots:
    // The window source imports this module, so the type has to be registered before init() first
    // builds the component.
    void initTestCase() { qmlRegisterType<WindowAgent>("QWindowKit", 1, 0, "WindowAgent"); }

    void init()
    {
        QQmlComponent component(&engine);
        component.setData(WindowSource, QUrl(QStringLiteral("qrc:/agent-test.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        QVERIFY2(window, qPrintable(component.errorString()));
        // The alias in the QML root exposes the agent, which is not the root object itself.
        agent = window->property("agent").value<WindowAgent*>();
        QVERIFY(agent);
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), 30000));
    }

    void cleanup() { window.reset(); }

    void setupMakesWindowFrameless()
    {
        QVERIFY(window->flags() & Qt::FramelessWindowHint);
        // The expected warning is announced before the call that causes it; the test also fails if
        // the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setup: no window"));
        QVERIFY(!agent->setup(nullptr));
    }

    void classifiesPointsOfTheWindow_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<bool>("caption");
        QTest::addColumn<int>("edges");
        QTest::newRow("strip") << QPoint(150, 20) << true << 0;
        QTest::newRow("hit-test visible button") << QPoint(320, 20) << false << 0;
        QTest::newRow("content") << QPoint(150, 200) << false << 0;
        // Points 2 pixels inside the border count as an edge, so in a window 400 x 300 the corner
        // is probed at (398, 298).
        QTest::newRow("left edge") << QPoint(2, 150) << false << int(Qt::LeftEdge);
        QTest::newRow("bottom right corner") << QPoint(398, 298) << false << int(Qt::RightEdge | Qt::BottomEdge);
        // Caption and edge are separate answers: a point 1 pixel from the top is both.
        QTest::newRow("top edge over the strip") << QPoint(150, 1) << true << int(Qt::TopEdge);
    }
    void classifiesPointsOfTheWindow()
    {
        QFETCH(QPoint, pos);
        QFETCH(bool, caption);
        QFETCH(int, edges);
        QCOMPARE(agent->isCaptionAt(pos), caption);
        QCOMPARE(int(agent->resizeEdgesAt(pos)), edges);
    }

    void systemButtonsAreNotCaption()
    {
        auto* strip = window->findChild<QQuickItem*>(QStringLiteral("strip"));
        QVERIFY(strip);
        // Without its hit-test mark the button is plain title strip, so the same point turns into
        // caption. Only then does the next check show that the system button role alone takes it
        // out again.
        agent->setHitTestVisible(window->findChild<QQuickItem*>(QStringLiteral("button")), false);
        QVERIFY(agent->isCaptionAt(QPoint(320, 20)));
        agent->setSystemButton(WindowAgent::Close, window->findChild<QQuickItem*>(QStringLiteral("button")));
        QVERIFY(!agent->isCaptionAt(QPoint(320, 20)));
    }

    void draggingTheCaptionMovesTheWindow()
    {
        // A true answer means the platform has taken the move over, and the agent's own handling
        // would not be what is measured.
        if (window->startSystemMove())
            QSKIP("a window manager moves the window; this case covers the pointer-following path");
        const QPoint start = window->position();
        drag(QPoint(150, 20), QPoint(230, 60));
        QTRY_COMPARE(window->position(), start + QPoint(80, 40));
    }

    void clickOnHitTestVisibleItemReachesItAndDoesNotMove()
    {
        const QPoint start = window->position();
        // The point lies on the button, which covers x 300 to 340 of the strip, so the press must
        // reach its MouseArea and not begin a move.
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(320, 20));
        QCOMPARE(window->property("buttonClicks").toInt(), 1);
        QCOMPARE(window->position(), start);
    }

    void draggingAnEdgeResizes()
    {
        if (window->startSystemResize(Qt::RightEdge))
            QSKIP("a window manager resizes the window");
        // The pointer leads the edge it drags, past the window's width as it was.
        const QuilloraTest::AllowedWarnings ahead{"Mouse event at .* occurs outside target window"};
        drag(QPoint(398, 150), QPoint(438, 150));
        // The press at x = 398 is 2 pixels inside the edge. The width grows by the distance
        // dragged, 400 + 40, and does not snap to the pointer at 438.
        QTRY_COMPARE(window->width(), 440);
        QCOMPARE(window->height(), 300);
    }

    void maximisesOnCaptionDoubleClick()
    {
        QTest::mouseDClick(window.get(), Qt::LeftButton, {}, QPoint(150, 20));
        QTRY_COMPARE(window->visibility(), QWindow::Maximized);
        // The strip is as wide as its parent, so the same point is still caption in the maximised
        // window and the second double-click restores it.
        QTest::mouseDClick(window.get(), Qt::LeftButton, {}, QPoint(150, 20));
        QTRY_COMPARE(window->visibility(), QWindow::Windowed);
    }

    void darkModeAttribute()
    {
        QSignalSpy changed(agent, &WindowAgent::windowAttributeChanged);
        QVERIFY(agent->setWindowAttribute(QStringLiteral("dark-mode"), true));
        QCOMPARE(agent->windowAttribute(QStringLiteral("dark-mode")), QVariant(true));
        QVERIFY(agent->setWindowAttribute(QStringLiteral("dark-mode"), true));
        // Setting the value it already has succeeds but does not signal again.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!agent->setWindowAttribute(QStringLiteral("blur-effect"), true));
    }
};

QTEST_MAIN(TestWindowAgent)
#include "window_agent_test.moc"
