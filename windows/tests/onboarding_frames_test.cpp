// The onboarding frame follower on the real X server: presentation signals, frame tickets
// answered by exactly one frame, the indicator kept centred on an anchor whose ancestors move,
// and mesh sources resolved as the renderer loads them.
#include "windows/OnboardingFrames.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The onboarding window stand-in: an anchor inside a movable frame, and a separate indicator.
const char* const WindowsSource = R"(
import QtQuick
Item {
    property alias shell: shell
    property alias indicator: indicator
    property alias frame: frame
    property alias anchor: anchor
    Window {
        id: shell
        x: 100; y: 80; width: 800; height: 500
        flags: Qt.FramelessWindowHint
        color: "black"
        Item {
            id: frame
            x: 0; y: 0; width: 800; height: 500
            Item { id: anchor; x: 400; y: 220; width: 1; height: 1 }
        }
    }
    Window {
        id: indicator
        width: 120; height: 40
        flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowDoesNotAcceptFocus
        color: "steelblue"
    }
}
)";

} // namespace

class TestOnboardingFrames : public QObject
{
    Q_OBJECT
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow* shell = nullptr;
    QQuickWindow* indicator = nullptr;
    QQuickItem* frame = nullptr;
    QQuickItem* anchor = nullptr;

    // Renders `count` frames of the shell and delivers what they queued.
    void renderFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            QSignalSpy swapped(shell, &QQuickWindow::frameSwapped);
            shell->update();
            QVERIFY(swapped.wait());
            QCoreApplication::processEvents();
        }
    }

private slots:
    void init()
    {
        QQmlComponent component(&engine);
        component.setData(WindowsSource, QUrl());
        root.reset(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        shell = root->property("shell").value<QQuickWindow*>();
        indicator = root->property("indicator").value<QQuickWindow*>();
        frame = root->property("frame").value<QQuickItem*>();
        anchor = root->property("anchor").value<QQuickItem*>();
        QVERIFY(shell && indicator && frame && anchor);
    }

    void cleanup() { root.reset(); }

    void presentsEachWindowOnceAndCentresTheIndicator()
    {
        OnboardingFrames frames;
        QSignalSpy shellPresented(&frames, &OnboardingFrames::shellPresented);
        QSignalSpy indicatorPresented(&frames, &OnboardingFrames::indicatorPresented);
        frames.setWindow(shell);
        frames.setIndicator(indicator);
        frames.setAnchor(anchor);
        shell->show();
        indicator->show();
        QVERIFY(shellPresented.wait());
        QTRY_COMPARE(indicatorPresented.count(), 1);
        renderFrames(3);
        QCOMPARE(shellPresented.count(), 1);
        QCOMPARE(indicatorPresented.count(), 1);
        // The anchor's centre is at (100 + 400.5, 80 + 220.5) on the screen.
        QTRY_COMPARE(indicator->position(), QPoint(441, 281));
    }

    // A move of the anchor's parent, of the shell or a resize of the indicator carries the
    // indicator along; halves round away from zero.
    void followsTheAnchorsAncestorsAndTheWindows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("frame moves") << "frame" << QPoint(441 + 30, 281 + 12);
        QTest::newRow("shell moves") << "shell" << QPoint(441 + 50, 281 + 25);
        QTest::newRow("indicator narrows") << "indicator" << QPoint(500 - 40, 281);
    }
    void followsTheAnchorsAncestorsAndTheWindows()
    {
        QFETCH(QString, change);
        QFETCH(QPoint, expected);
        OnboardingFrames frames;
        frames.setWindow(shell);
        frames.setIndicator(indicator);
        frames.setAnchor(anchor);
        shell->show();
        indicator->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell));
        QTRY_COMPARE(indicator->position(), QPoint(441, 281));
        if (change == QLatin1String("frame"))
            frame->setPosition(QPointF(30, 12));
        else if (change == QLatin1String("shell"))
            shell->setPosition(150, 105);
        else
            indicator->setWidth(81);
        QTRY_COMPARE(indicator->position(), expected);
    }

    void sameWindowChangesNothingAndTheSameAnchorReconnects()
    {
        OnboardingFrames frames;
        QSignalSpy windowChanged(&frames, &OnboardingFrames::windowChanged);
        QSignalSpy anchorChanged(&frames, &OnboardingFrames::anchorChanged);
        frames.setWindow(shell);
        frames.setWindow(shell);
        QCOMPARE(windowChanged.count(), 1);
        frames.setAnchor(anchor);
        frames.setAnchor(anchor);
        QCOMPARE(anchorChanged.count(), 2);
        // Reconnected once, not twice: one move still answers (no duplicate handlers to trip).
        frames.setIndicator(indicator);
        shell->show();
        indicator->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell));
        frame->setX(10);
        QTRY_COMPARE(indicator->position(), QPoint(451, 281));
    }

    // Each request is answered by the next frame that starts after it; a newer request not
    // yet taken replaces an older one, and a frame with no request reports nothing.
    void eachRequestIsAnsweredByOneFrame()
    {
        OnboardingFrames frames;
        QSignalSpy completed(&frames, &OnboardingFrames::frameCompleted);
        frames.setWindow(shell);
        shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell));
        renderFrames(3);
        QCOMPARE(completed.count(), 0);

        frames.requestFrame(1);
        frames.requestFrame(2);
        QVERIFY(completed.wait());
        renderFrames(3);
        QCOMPARE(completed.count(), 1);
        QCOMPARE(completed.at(0).at(0).toInt(), 2);
        QVERIFY(completed.at(0).at(1).toDouble() > 0.0);

        frames.requestFrame(3);
        QVERIFY(completed.wait());
        QCOMPARE(completed.count(), 2);
        QCOMPARE(completed.at(1).at(0).toInt(), 3);
    }

    // Setting a new window drops a request the old one had not taken.
    void newWindowDropsThePendingRequest()
    {
        OnboardingFrames frames;
        QSignalSpy completed(&frames, &OnboardingFrames::frameCompleted);
        frames.requestFrame(7);
        frames.setWindow(shell);
        shell->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell));
        renderFrames(3);
        QCOMPARE(completed.count(), 0);
    }

    void meshSourcesResolveAsTheRendererLoadsThem_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("inContext");
        QTest::addColumn<QUrl>("expected");
        QTest::newRow("primitive") << "#Cube" << true << QUrl("#Cube");
        QTest::newRow("relative") << "meshes/visor.mesh" << true << QUrl("file:///scenes/robot/meshes/visor.mesh");
        QTest::newRow("absolute") << "qrc:/robot/meshes/a.mesh" << true << QUrl("qrc:/robot/meshes/a.mesh");
        QTest::newRow("no context") << "meshes/visor.mesh" << false << QUrl("meshes/visor.mesh");
    }
    void meshSourcesResolveAsTheRendererLoadsThem()
    {
        QFETCH(QString, source);
        QFETCH(bool, inContext);
        QFETCH(QUrl, expected);
        OnboardingFrames frames;
        std::unique_ptr<QObject> model;
        if (inContext) {
            QQmlComponent component(&engine);
            component.setData("import QtQml\nQtObject { property url source }", QUrl("file:///scenes/robot/Robot.qml"));
            model.reset(component.create());
            QVERIFY2(model, qPrintable(component.errorString()));
        } else {
            model = std::make_unique<QObject>();
        }
        model->setProperty("source", QUrl(source));
        QCOMPARE(frames.meshSource(model.get()), expected);
        QCOMPARE(frames.meshSource(nullptr), QUrl());
    }
};

QTEST_MAIN(TestOnboardingFrames)
#include "onboarding_frames_test.moc"
