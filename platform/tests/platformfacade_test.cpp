// The platform services on a private X server: key recording from Qt's events and from the
// keyboard grab, the login item, global mouse tracking, hold-to-quit, permissions and the
// small window operations.
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformApplication.h"
#include "platform/PlatformCapture.h"
#include "platform/PlatformDesktop.h"
#include "platform/PlatformHotkeys.h"
#include "platform/PlatformPermissions.h"
#include "platform/PlatformWindows.h"
#include "platform/sys/XdgAutostart.h"
#include "platform/tests/XTestClient.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QRasterWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

// xkb.h names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <memory>

using sys::XdgAutostart;

namespace {

std::unique_ptr<QRasterWindow> activeWindow()
{
    auto window = std::make_unique<QRasterWindow>();
    window->setGeometry(100, 100, 300, 200);
    window->show();
    window->requestActivate();
    return window;
}

// The four signals of the hold-to-quit gesture, heard from the start of a check.
struct QuitGestureSpies
{
    explicit QuitGestureSpies(PlatformApplication* application)
        : started(application, &PlatformApplication::quitGestureStarted)
        , armed(application, &PlatformApplication::quitGestureArmed)
        , canceled(application, &PlatformApplication::quitGestureCanceled)
        , confirmed(application, &PlatformApplication::quitGestureConfirmed)
    {
    }

    QSignalSpy started;
    QSignalSpy armed;
    QSignalSpy canceled;
    QSignalSpy confirmed;
};

} // namespace

class PlatformFacadeTest : public QObject
{
    Q_OBJECT

private slots:
    void recordsKeysFromTheKeyboard_data();
    void recordsKeysFromTheKeyboard();
    void recordsCombinationsTheDesktopHolds();
    void recordsKeysFromQtEvents();
    void windowStaysActiveWhileRecording();
    void loginItemFollowsTheNewestAnswer();
    void autostartExecArguments_data();
    void autostartExecArguments();
    void globalMouseTrackingFollowsItsRequesters();
    void dragsAreNotMovesButPressesAre();
    void holdToQuit();
    void holdToQuitThroughKeyRepeat_data();
    void holdToQuitThroughKeyRepeat();
    void permissionsAreNotRequired();
    void windowMasksAndGeometry();
    void windowQueries();
    void addedScreenRaisesTheGeometryGeneration();
    void hiddenWatchedWindowIsRebuilt();
};

void PlatformFacadeTest::recordsKeysFromTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<int>>("modifiers");
    QTest::addColumn<QString>("recorded");
    QTest::newRow("Super+Shift+2") << int(Qt::Key_2) << QList<int>{Qt::Key_Meta, Qt::Key_Shift} << "Meta+Shift+2";
    QTest::newRow("Ctrl+Shift+4") << int(Qt::Key_4) << QList<int>{Qt::Key_Control, Qt::Key_Shift} << "Ctrl+Shift+4";
    QTest::newRow("Ctrl+Alt+Super+K") << int(Qt::Key_K) << QList<int>{Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta}
                                      << "Ctrl+Meta+Alt+K";
    QTest::newRow("F5 alone") << int(Qt::Key_F5) << QList<int>{} << "F5";
    // a key the keyboard's taker cannot record reaches the application, which records it
    QTest::newRow("Print alone") << int(Qt::Key_Print) << QList<int>{} << "Print";
    QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << QList<int>{} << "";
}

void PlatformFacadeTest::recordsKeysFromTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(QList<int>, modifiers);
    QFETCH(QString, recorded);

    auto window = activeWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get(), 30000));
    CrossPlatformManager platform;
    QSignalSpy keys(platform.hotkeys(), &PlatformHotkeys::keyRecorded);
    QSignalSpy canceled(platform.hotkeys(), &PlatformHotkeys::keyRecordingCanceled);
    platform.hotkeys()->startKeyRecording();
    platform.hotkeys()->startKeyRecording(); // a second start keeps the one recording
    QVERIFY(platform.hotkeys()->isKeyRecording());

    XTestClient input;
    input.tap(key, modifiers);
    if (recorded.isEmpty()) {
        QVERIFY(canceled.wait(5000));
        QCOMPARE(keys.size(), 0);
    } else {
        QVERIFY(keys.wait(5000));
        QCOMPARE(keys.first().first().toString(), recorded);
        QCOMPARE(canceled.size(), 0);
    }
    QVERIFY(!platform.hotkeys()->isKeyRecording());
    QTest::qWait(50);
    QCOMPARE(keys.size() + canceled.size(), 1);
}

void PlatformFacadeTest::recordsCombinationsTheDesktopHolds()
{
    auto window = activeWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get(), 30000));
    XTestClient desktop;
    QVERIFY(desktop.grab(Qt::Key_3, Qt::MetaModifier | Qt::ShiftModifier));

    CrossPlatformManager platform;
    QSignalSpy keys(platform.hotkeys(), &PlatformHotkeys::keyRecorded);
    platform.hotkeys()->startKeyRecording();
    XTestClient input;
    input.tap(Qt::Key_3, {Qt::Key_Meta, Qt::Key_Shift});
    QVERIFY(keys.wait(5000));
    QCOMPARE(keys.first().first().toString(), QStringLiteral("Meta+Shift+3"));
}

void PlatformFacadeTest::windowStaysActiveWhileRecording()
{
    auto window = activeWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get(), 30000));
    CrossPlatformManager platform;
    platform.hotkeys()->startKeyRecording();
    QTest::qWait(1000);
    QVERIFY(window->isActive());
    QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
    platform.hotkeys()->stopKeyRecording();
}

void PlatformFacadeTest::recordsKeysFromQtEvents()
{
    auto window = activeWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get(), 30000));
    CrossPlatformManager platform;
    QSignalSpy keys(platform.hotkeys(), &PlatformHotkeys::keyRecorded);
    QSignalSpy canceled(platform.hotkeys(), &PlatformHotkeys::keyRecordingCanceled);

    platform.hotkeys()->startKeyRecording();
    // A modifier alone and a key without a name record nothing and keep the recording going.
    QTest::keyClick(window.get(), Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClick(window.get(), Qt::Key_Insert);
    QVERIFY(platform.hotkeys()->isKeyRecording());
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(keys.size(), 1);
    QCOMPARE(keys.first().first().toString(), QStringLiteral("Ctrl+Alt+S"));
    QVERIFY(!platform.hotkeys()->isKeyRecording());

    platform.hotkeys()->startKeyRecording();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QCOMPARE(canceled.size(), 1);

    // Stopping is silent, and stopping twice does nothing.
    platform.hotkeys()->startKeyRecording();
    platform.hotkeys()->stopKeyRecording();
    platform.hotkeys()->stopKeyRecording();
    QCOMPARE(keys.size(), 1);
    QCOMPARE(canceled.size(), 1);
}

void PlatformFacadeTest::loginItemFollowsTheNewestAnswer()
{
    const QString entry = XdgAutostart::entryPath(QStringLiteral("quillora"));
    QFile::remove(entry);
    CrossPlatformManager platform;
    QSignalSpy changed(platform.desktop(), &PlatformDesktop::startupEnabledChanged);

    platform.desktop()->setStartupEnabled(true);
    QCOMPARE(changed.size(), 1);
    QVERIFY(platform.desktop()->property("startupEnabled").toBool());
    QVERIFY(QFile::exists(entry));
    QVERIFY(platform.desktop()->isStartupEnabled());

    // Two requests in a row: whatever order the background answers come back in, the state
    // ends at the last request.
    platform.desktop()->setStartupEnabled(false);
    platform.desktop()->setStartupEnabled(true);
    platform.desktop()->refreshStartupEnabled();
    // Every answer read, then every answer delivered to the service's thread.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QVERIFY(platform.desktop()->property("startupEnabled").toBool());
    QVERIFY(platform.desktop()->isStartupEnabled());

    platform.desktop()->setStartupEnabled(false);
    QTRY_VERIFY(!platform.desktop()->property("startupEnabled").toBool());
    QVERIFY(!QFile::exists(entry));
    QVERIFY(!platform.desktop()->isStartupEnabled());

    // An entry the user switched off in the desktop's settings counts as off.
    platform.desktop()->setStartupEnabled(true);
    QFile file(entry);
    QVERIFY(file.open(QIODevice::Append));
    file.write("Hidden=true\n");
    file.close();
    platform.desktop()->refreshStartupEnabled();
    QTRY_VERIFY(!platform.desktop()->property("startupEnabled").toBool());
}

void PlatformFacadeTest::autostartExecArguments_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/usr/bin/quillora" << "/usr/bin/quillora";
    QTest::newRow("space") << "/opt/My Apps/quillora" << "\"/opt/My Apps/quillora\"";
    QTest::newRow("quote and dollar") << "/tmp/a\"b$c" << "\"/tmp/a\\\\\"b\\\\$c\"";
    QTest::newRow("backslash") << "/tmp/a\\b" << "\"/tmp/a\\\\\\\\b\"";
    QTest::newRow("percent") << "/tmp/100%" << "/tmp/100%%";
    QTest::newRow("empty") << "" << "\"\"";
}

void PlatformFacadeTest::autostartExecArguments()
{
    QFETCH(QString, argument);
    QFETCH(QString, exec);
    QCOMPARE(XdgAutostart::execArgument(argument), exec);
}

void PlatformFacadeTest::globalMouseTrackingFollowsItsRequesters()
{
    CrossPlatformManager platform;
    QSignalSpy moved(platform.windows(), &PlatformWindows::globalMouseMoved);
    XTestClient input;

    QObject first;
    auto second = std::make_unique<QObject>();
    platform.windows()->setGlobalMouseTrackingEnabled(&first, true);
    platform.windows()->setGlobalMouseTrackingEnabled(&first, true);
    platform.windows()->setGlobalMouseTrackingEnabled(second.get(), true);
    input.moveTo(400, 300);
    QVERIFY(moved.wait(5000));
    QTRY_COMPARE(moved.last().first().toPointF(), QPointF(400, 300));

    // The monitor stays while one requester remains; a destroyed requester lets go.
    platform.windows()->setGlobalMouseTrackingEnabled(&first, false);
    moved.clear();
    input.moveTo(420, 310);
    QVERIFY(moved.wait(5000));
    second.reset();
    moved.clear();
    input.moveTo(440, 320);
    // A new requester's monitor sees the next move; had the old one stayed, the move before
    // it would have come first.
    QObject third;
    platform.windows()->setGlobalMouseTrackingEnabled(&third, true);
    input.moveTo(460, 330);
    QTRY_VERIFY(!moved.isEmpty() && moved.last().first().toPointF() == QPointF(460, 330));
    for (const QList<QVariant>& move : std::as_const(moved))
        QVERIFY(move.first().toPointF() != QPointF(440, 320));
}

void PlatformFacadeTest::dragsAreNotMovesButPressesAre()
{
    CrossPlatformManager platform;
    QSignalSpy moved(platform.windows(), &PlatformWindows::globalMouseMoved);
    QSignalSpy pressed(platform.windows(), &PlatformWindows::globalMousePressed);
    QObject requester;
    platform.windows()->setGlobalMouseTrackingEnabled(&requester, true);
    platform.windows()->setGlobalMousePressTrackingEnabled(&requester, true);
    XTestClient input;
    input.moveTo(500, 500);
    QVERIFY(moved.wait(5000));

    input.button(1, true);
    QVERIFY(pressed.wait(5000));
    QTRY_COMPARE(pressed.last().first().toPointF(), QPointF(500, 500));
    moved.clear();
    input.moveTo(540, 520); // a drag
    input.button(1, false);
    input.moveTo(560, 530);
    // Moves come in order: the move after the release is reported, the drag before it is not.
    QTRY_VERIFY(!moved.isEmpty() && moved.last().first().toPointF() == QPointF(560, 530));
    for (const QList<QVariant>& move : std::as_const(moved))
        QVERIFY(move.first().toPointF() != QPointF(540, 520));

    // Right presses are not presses of the monitor.
    pressed.clear();
    input.button(3, true);
    input.button(3, false);
    input.button(1, true); // the left press after them is reported, and alone
    input.button(1, false);
    QVERIFY(pressed.wait(5000));
    QCOMPARE(pressed.size(), 1);
}

void PlatformFacadeTest::holdToQuit()
{
    auto window = activeWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get(), 30000));
    CrossPlatformManager platform;
    platform.application()->installHoldToQuit();
    QuitGestureSpies spies(platform.application());
    auto& [started, armed, canceled, confirmed] = spies;

    // Released before the arm: canceled.
    QTest::keyPress(window.get(), Qt::Key_Q, Qt::ControlModifier);
    QTest::keyRelease(window.get(), Qt::Key_Q, Qt::ControlModifier);
    QTRY_COMPARE(canceled.size(), 1);
    QCOMPARE(started.size(), 1);

    // Held until armed, then released: confirmed.
    QTest::keyPress(window.get(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(armed.wait(5000));
    QTest::keyRelease(window.get(), Qt::Key_Control, Qt::NoModifier);
    QTRY_COMPARE(confirmed.size(), 1);
    QCOMPARE(canceled.size(), 1);

    // Ctrl+Shift+Q is not the gesture.
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(started.size(), 2); // the keys reach the gesture's filter before keyClick returns
}

namespace {

// Counts the presses of one key reaching the application's windows, the server's repeats among
// them, before any other filter of the application sees them.
class KeyPresses : public QObject
{
public:
    explicit KeyPresses(int key)
        : m_key(key)
    {
        qGuiApp->installEventFilter(this);
    }
    int presses = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched->isWindowType() && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent*>(event)->key() == m_key)
            ++presses;
        return QObject::eventFilter(watched, event);
    }

private:
    int m_key;
};

// Asks the server for detectable auto-repeat on the application's own connection, or gives it
// up: with it a held key repeats as presses alone, without it as releases and presses.
bool setDetectableAutoRepeat(bool on)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return false;
    xcb_connection_t* c = x11->connection();
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    std::unique_ptr<xcb_xkb_per_client_flags_reply_t, decltype(&std::free)> reply(
        xcb_xkb_per_client_flags_reply(
            c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, flag, on ? flag : 0, 0, 0, 0), nullptr),
        &std::free);
    return reply && bool(reply->value & flag) == on;
}

} // namespace

// Ctrl+Q held from the keyboard with the server's key repeat on: Q repeats for the whole hold,
// and the gesture arms and confirms once, whether the server tells repeats apart for the
// application or sends each as a release and a press.
void PlatformFacadeTest::holdToQuitThroughKeyRepeat_data()
{
    QTest::addColumn<bool>("detectable");
    QTest::newRow("detectable auto-repeat") << true;
    QTest::newRow("repeats as release and press") << false;
}

void PlatformFacadeTest::holdToQuitThroughKeyRepeat()
{
    QFETCH(bool, detectable);
    auto window = activeWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get(), 30000));
    QVERIFY(setDetectableAutoRepeat(detectable));
    CrossPlatformManager platform;
    platform.application()->installHoldToQuit();
    QuitGestureSpies spies(platform.application());
    auto& [started, armed, canceled, confirmed] = spies;
    KeyPresses presses(Qt::Key_Q);

    XTestClient input;
    input.setKeyRepeat(true);
    input.key(input.keycode(Qt::Key_Control), true);
    input.key(input.keycode(Qt::Key_Q), true);
    QVERIFY(armed.wait(10000));
    // The key went on repeating through the hold.
    QTRY_VERIFY_WITH_TIMEOUT(presses.presses >= 3, 10000);
    input.key(input.keycode(Qt::Key_Q), false);
    input.key(input.keycode(Qt::Key_Control), false);
    QTRY_COMPARE(confirmed.size(), 1);
    QCOMPARE(started.size(), 1);
    QCOMPARE(canceled.size(), 0);
    setDetectableAutoRepeat(false);
}

void PlatformFacadeTest::permissionsAreNotRequired()
{
    CrossPlatformManager platform;
    QCOMPARE(platform.permissions()->checkScreenRecording(), PermissionStatus::NotRequired);
    QCOMPARE(platform.permissions()->checkAccessibility(), PermissionStatus::NotRequired);
    QVERIFY(platform.permissions()->screenRecordingGranted());
    QVERIFY(platform.permissions()->accessibilityGranted());
    QVERIFY(!platform.permissions()->needsPermissions());
    QCOMPARE(platform.permissions()->getPermissionInstructions(),
             QStringLiteral("No permissions required on this platform."));

    QSignalSpy changed(platform.permissions(), &PlatformPermissions::permissionsChanged);
    platform.permissions()->refreshPermissions();
    QCOMPARE(changed.size(), 1); // even when nothing changed
    platform.permissions()->startPermissionPolling();
    QCOMPARE(changed.size(), 2);
    QTest::qWait(1200); // one poll tick without a change emits nothing
    QCOMPARE(changed.size(), 2);
    platform.permissions()->stopPermissionPolling();
}

void PlatformFacadeTest::windowMasksAndGeometry()
{
    CrossPlatformManager platform;
    QRasterWindow window;
    platform.windows()->setWindowMask(&window, 10.9, 20.9, 100.5, 50.5);
    QCOMPARE(window.mask(), QRegion(10, 20, 100, 50));
    platform.windows()->setWindowMask(&window, 10, 20, 0, 50);
    QVERIFY(window.mask().isEmpty());
    platform.windows()->setWindowMask(&window, 1, 2, 3, 4);
    platform.windows()->clearWindowMask(&window);
    QVERIFY(window.mask().isEmpty());

    QCOMPARE(platform.windows()->screenAvailableGeometry(nullptr), QRect());
    QCOMPARE(platform.windows()->screenAvailableGeometry(&window), window.screen()->availableGeometry());
    QCOMPARE(platform.windows()->describeWindowPlacement(nullptr), QStringLiteral("window=null"));
}

void PlatformFacadeTest::windowQueries()
{
    CrossPlatformManager platform;
    auto window = activeWindow();
    window->setTitle(QStringLiteral("Facade probe"));
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), 30000));
    // The shown window is listed, with its id, title and geometry.
    QVariantMap shown;
    QTRY_VERIFY_WITH_TIMEOUT([&] {
        for (const QVariant& entry : platform.capture()->getWindowList()) {
            if (entry.toMap().value(QStringLiteral("windowId")).toLongLong() == qlonglong(window->winId()))
                shown = entry.toMap();
        }
        return !shown.isEmpty();
    }(), 5000);
    QCOMPARE(shown.size(), 7);
    QCOMPARE(shown.value(QStringLiteral("title")).toString(), QStringLiteral("Facade probe"));
    const QRect frame(shown.value(QStringLiteral("x")).toInt(), shown.value(QStringLiteral("y")).toInt(),
                      shown.value(QStringLiteral("width")).toInt(), shown.value(QStringLiteral("height")).toInt());
    QCOMPARE(frame, window->geometry());
    QCOMPARE(platform.capture()->getWindowAtPoint(150, 150).value(QStringLiteral("windowId")).toLongLong(),
             qlonglong(window->winId()));
    // Away from every window, the bare desktop.
    QVERIFY(platform.capture()->getWindowAtPoint(1900, 1070).isEmpty());
}

void PlatformFacadeTest::hiddenWatchedWindowIsRebuilt()
{
    CrossPlatformManager platform;
    QSignalSpy rebuilt(platform.windows(), &PlatformWindows::nativeWindowRecreated);
    auto window = activeWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), 30000));
    platform.windows()->recreateNativeWindowAfterHide(window.get());
    platform.windows()->recreateNativeWindowAfterHide(window.get()); // watched once

    // Hidden and shown again in the same pass of the event loop: left alone.
    window->hide();
    window->show();
    bool passed = false; // posted after the hide handler's zero-delay task, so it runs after it
    QTimer::singleShot(0, this, [&passed] { passed = true; });
    QTRY_VERIFY(passed);
    QCOMPARE(rebuilt.size(), 0);

    window->hide();
    QVERIFY(rebuilt.wait(5000));
    QCOMPARE(rebuilt.size(), 1);
    QCOMPARE(rebuilt.first().first().value<QWindow*>(), window.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), 30000));
}

void PlatformFacadeTest::addedScreenRaisesTheGeometryGeneration()
{
    CrossPlatformManager platform;
    QSignalSpy generation(platform.windows(), &PlatformWindows::screenGeometryGenerationChanged);
    QSignalSpy added(qGuiApp, &QGuiApplication::screenAdded);
    // A second monitor on the right half of the test's display.
    const int status =
        QProcess::execute(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QStringLiteral("quillora-test"),
                                                     QStringLiteral("960/254x1080/286+960+0"), QStringLiteral("none")});
    if (status != 0)
        QSKIP("xrandr cannot add a monitor on this server");
    QVERIFY(added.wait(5000));
    QVERIFY(generation.size() >= 1);
    QCOMPARE(platform.windows()->property("screenGeometryGeneration").toInt(), int(generation.size()));
    QProcess::execute(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("quillora-test")});
}

QTEST_MAIN(PlatformFacadeTest)
#include "platformfacade_test.moc"
