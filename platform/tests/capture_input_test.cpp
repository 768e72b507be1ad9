// Exclusive mouse capture, the capture input session and the active-desktop observer on a real
// X server: the pointer is grabbed by the session's panels, real pointer input (xdotool) reaches
// the overlay as Qt mouse events, and the grab is given back when the overlay stops being live.
// The renewal and error paths use a table of calls that fail on demand. The overlay keeps the
// keyboard whoever holds it first, and real keys (XTest) reach it whichever window has the focus.

#include "platform/linux/CaptureSession.h"
#include "platform/linux/LinuxActiveSpaceObserver.h"
#include "platform/linux/LinuxCaptureMouse.h"
#include "platform/sys/Heartbeat.h"
#include "platform/sys/InputPanelHost.h"
#include "platform/sys/InputStateSampler.h"
#include "platform/sys/KeyGrabber.h"
#include "platform/sys/KeyboardCapture.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include <sched.h>

namespace {

struct FakeServer
{
    std::atomic<bool> captured{false};
    std::atomic<int> setCalls{0};
    std::atomic<bool> failSet{false};
    std::atomic<quint32> window{0};

    LinuxCaptureMouseApi api(quint32 interval)
    {
        LinuxCaptureMouseApi table;
        table.mainConnection = [] { return 7u; };
        table.eventsCaptured = [this](quint32, bool* out) {
            *out = captured.load();
            return 0;
        };
        table.setEventCapture = [this](quint32, quint32 w, quint32 mask, quint32) {
            ++setCalls;
            if (failSet.load())
                return 5;
            captured = mask != 0;
            window = w;
            return 0;
        };
        table.renewalIntervalMs = interval;
        return table;
    }
};

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

// Whether a client other than this process's Qt connection can take the keyboard now: the
// probe (a grab of its own, on a connection of its own) lets it go again at once.
bool anotherClientCanTakeTheKeyboard()
{
    return sys::KeyboardCapture::take(0, [](const sys::KeyboardCapture::KeyEvent&) {}) != nullptr;
}

// Waits until the display has done what this process's Qt connection asked of it so far.
void syncWithTheDisplay()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (c)
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// A window that notes the keys it is given.
class KeyWindow : public QRasterWindow
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

class Overlay : public QRasterWindow
{
    Q_OBJECT
    Q_PROPERTY(bool nativeCaptureInputActive MEMBER nativeCaptureInputActive)

public:
    Overlay()
    {
        setFlags(Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }

    bool nativeCaptureInputActive = false;
    QList<QEvent::Type> types;
    QList<Qt::MouseButtons> buttons;
    QPointF lastGlobal;
    QList<int> keys;

protected:
    bool event(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: keys.append(static_cast<QKeyEvent*>(event)->key()); return true;
        case QEvent::Enter:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            types.append(event->type());
            if (auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
                buttons.append(mouse->buttons());
                lastGlobal = mouse->globalPosition();
            } else {
                buttons.append(Qt::NoButton);
            }
            return true;
        }
        default: return QRasterWindow::event(event);
        }
    }

    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), QColor(0, 0, 0, 1)); }
};

class SpaceListener : public QObject
{
    Q_OBJECT
signals:
    void activeSpaceChanged();
};

} // namespace

class CaptureInputTest : public QObject
{
    Q_OBJECT

private slots:
    void acquireRefusesWithoutWindowOrTable()
    {
        LinuxCaptureMouse incomplete{LinuxCaptureMouseApi()};
        QVERIFY(!incomplete.acquire(42));
        QVERIFY(incomplete.release());
        FakeServer server;
        LinuxCaptureMouse mouse(server.api(0));
        QVERIFY(!mouse.acquire(0));
        QCOMPARE(server.setCalls.load(), 0);
        QVERIFY(!mouse.isOwned());
    }

    void acquireMovesAndKeepsTheHold()
    {
        FakeServer server;
        LinuxCaptureMouse mouse(server.api(0));
        QVERIFY(mouse.acquire(11));
        QVERIFY(mouse.isOwned() && mouse.isHealthy());
        QCOMPARE(server.setCalls.load(), 1);
        QVERIFY(mouse.acquire(11)); // already held for this window: no new call
        QCOMPARE(server.setCalls.load(), 1);
        QVERIFY(mouse.acquire(12)); // another panel: the capture moves
        QCOMPARE(server.window.load(), 12u);
        QCOMPARE(server.setCalls.load(), 2);
        QTest::qWait(150);
        QCOMPARE(server.setCalls.load(), 2); // interval 0: never renewed
        QVERIFY(mouse.release());
        QVERIFY(!mouse.isOwned());
        QVERIFY(!server.captured.load());
    }

    void someoneElsesCaptureIsNotTaken()
    {
        FakeServer server;
        server.captured = true;
        LinuxCaptureMouse mouse(server.api(100));
        QVERIFY(!mouse.acquire(5));
        QCOMPARE(server.setCalls.load(), 0);
        QVERIFY(mouse.release()); // nothing held: no call
        QCOMPARE(server.setCalls.load(), 0);
    }

    void failedRenewalDegradesOnce()
    {
        FakeServer server;
        LinuxCaptureMouse mouse(server.api(20));
        QVERIFY(mouse.acquire(9));
        QTRY_VERIFY(server.setCalls.load() >= 3); // renewed on its timer
        server.failSet = true;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Could not renew capture input ownership"));
        QTRY_VERIFY(!mouse.isHealthy());
        const int calls = server.setCalls.load();
        QTest::qWait(100);
        QCOMPARE(server.setCalls.load(), calls); // the timer stopped
        QVERIFY(mouse.isOwned());
        server.failSet = false;
        QVERIFY(mouse.release());
    }

    void stoppedHeartbeatGivesThePointerBack()
    {
        FakeServer server;
        LinuxCaptureMouseApi api = server.api(50);
        api.heartbeatTimeoutMs = 300;
        LinuxCaptureMouse mouse(api);
        QVERIFY(mouse.acquire(3));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("heartbeat stopped"));
        QTRY_VERIFY_WITH_TIMEOUT(!mouse.isOwned(), 5000);
        QVERIFY(!server.captured.load());
    }

    // A beating thread is hung when it ran or slept past the time-out without a beat, not when
    // a machine busier than its processors kept it waiting for one: here it shares one processor
    // with seven busier threads, and gets about an eighth of the time that passes. Only the
    // waiting of the silence counts, not what the thread waited while it still beat.
    void aHeartbeatCountsOnlyTheThreadsOwnTime_data()
    {
        QTest::addColumn<bool>("keptFromAProcessor");
        QTest::addColumn<int>("beatingMs"); // beating before the silence, kept from a processor
        QTest::addColumn<bool>("stopped");
        QTest::newRow("asleep past the time-out") << false << 0 << true;
        QTest::newRow("kept from a processor past it") << true << 0 << false;
        QTest::newRow("asleep past it after beating kept from a processor") << false << 3000 << true;
    }

    void aHeartbeatCountsOnlyTheThreadsOwnTime()
    {
        QFETCH(bool, keptFromAProcessor);
        QFETCH(int, beatingMs);
        QFETCH(bool, stopped);
        constexpr qint64 kTimeoutMs = 600;
        constexpr auto kSilence = std::chrono::milliseconds(4 * kTimeoutMs);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(std::max(0, sched_getcpu()), &one);
        std::atomic<bool> beating{true};
        std::vector<std::thread> busier;
        const bool shared = keptFromAProcessor || beatingMs > 0;
        if (shared) {
            // Its own time then stays well within the time-out, whatever else shares the processor.
            for (int i = 0; i < 7; ++i) {
                busier.emplace_back([&] {
                    sched_setaffinity(0, sizeof(one), &one);
                    while (beating.load()) {}
                });
            }
        }
        sys::Heartbeat heartbeat;
        bool stoppedSeen = false;
        std::thread beater([&] {
            if (shared)
                sched_setaffinity(0, sizeof(one), &one);
            // Busy between beats, so that it waits for the processor most of that time.
            const auto beatUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(beatingMs);
            while (std::chrono::steady_clock::now() < beatUntil) {
                heartbeat.beat();
                const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
                while (std::chrono::steady_clock::now() < next) {}
            }
            heartbeat.beat();
            const auto until = std::chrono::steady_clock::now() + kSilence;
            if (keptFromAProcessor) {
                while (std::chrono::steady_clock::now() < until) {}
            } else {
                std::this_thread::sleep_until(until);
            }
            stoppedSeen = heartbeat.stoppedFor(kTimeoutMs);
            beating = false;
        });
        beater.join();
        for (std::thread& thread : busier)
            thread.join();
        QCOMPARE(stoppedSeen, stopped);
    }

    void aHeartbeatLateByMoreThanOneGrabWaitKeepsThePointer()
    {
        // The GUI thread blocks up to 2 s in one screen-grab wait; a loaded machine makes it
        // later still. The hold outlives that: the first renewal after it renews, not releases.
        FakeServer server;
        LinuxCaptureMouse mouse(server.api(50)); // the default time-out
        QVERIFY(mouse.acquire(3));
        QTest::qWait(2500); // no heartbeat meanwhile
        const int calls = server.setCalls.load();
        QTRY_VERIFY(server.setCalls.load() > calls);
        QVERIFY(mouse.isOwned());
        QVERIFY(server.captured.load());
        QVERIFY(mouse.release());
    }

    void sessionForwardsRealPointerInputToTheOverlay()
    {
        Overlay overlay;
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay, 30000));
        linuxStartCaptureCursorTracking(&overlay);
        std::shared_ptr<CaptureSession> session = CaptureSession::current();
        QVERIFY(session);
        QTRY_VERIFY(overlay.nativeCaptureInputActive);
        QVERIFY(session->isHolding());
        QCOMPARE(session->panelCount(), int(QGuiApplication::screens().size()));

        // Real input through the server (XTest): it reaches the overlay through the grab.
        QProcess other;
        other.start(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("200"),
                     QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                     QStringLiteral("320"), QStringLiteral("220"), QStringLiteral("mouseup"), QStringLiteral("1")});
        QVERIFY(other.waitForFinished(10000));
        QTRY_VERIFY(overlay.types.contains(QEvent::MouseButtonRelease));
        QCOMPARE(overlay.types.first(), QEvent::Enter);
        const int press = int(overlay.types.indexOf(QEvent::MouseButtonPress));
        const int release = int(overlay.types.lastIndexOf(QEvent::MouseButtonRelease));
        QVERIFY(press > 0 && release > press);
        QCOMPARE(overlay.buttons.at(press), Qt::MouseButtons(Qt::LeftButton));
        QCOMPARE(overlay.buttons.at(release), Qt::MouseButtons(Qt::NoButton));
        bool draggedWithLeft = false;
        for (int i = press + 1; i < release; ++i)
            draggedWithLeft = draggedWithLeft
                              || (overlay.types.at(i) == QEvent::MouseMove && overlay.buttons.at(i) == Qt::LeftButton);
        QVERIFY(draggedWithLeft);
        QCOMPARE(overlay.lastGlobal, QPointF(320, 220));
        // An event of a panel that is not this session's (one closed before) is dropped.
        const qsizetype seen = overlay.types.size();
        sys::PanelPointerEvent stray;
        stray.type = sys::PanelPointerEvent::Down;
        stray.button = Qt::LeftButton;
        stray.globalLogical = QPointF(330, 230);
        session->forward(0, stray);
        QCOMPARE(overlay.types.size(), seen);

        // Click-through: the panels close and the pointer is given back.
        overlay.setFlag(Qt::WindowTransparentForInput, true);
        linuxRefreshCaptureCursorTracking(&overlay);
        QVERIFY(!overlay.nativeCaptureInputActive);
        QCOMPARE(session->panelCount(), 0);
        QVERIFY(!session->isHolding());
        overlay.setFlag(Qt::WindowTransparentForInput, false);
        linuxRefreshCaptureCursorTracking(&overlay);
        QTRY_VERIFY(overlay.nativeCaptureInputActive);

        // Starting again for the same overlay keeps the session.
        linuxStartCaptureCursorTracking(&overlay);
        QCOMPARE(CaptureSession::current(), session);
        linuxStopCaptureCursorTracking();
        QVERIFY(!CaptureSession::current());
        QVERIFY(!session->isHolding());
        QVERIFY(!overlay.nativeCaptureInputActive);
    }

    // A round trip on the panels' connection (here the cursor's picture formats) reads the
    // socket, and the pointer events that came with the reply wait in xcb's queue, where the
    // socket notifier cannot see them: a selection's release must still reach the overlay
    // without the pointer moving again.
    void eventsReadWithAReplyStillReachTheOverlay()
    {
        Overlay overlay;
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay, 30000));
        linuxStartCaptureCursorTracking(&overlay);
        auto stop = qScopeGuard([] { linuxStopCaptureCursorTracking(); });
        QTRY_VERIFY(overlay.nativeCaptureInputActive);
        overlay.types.clear();

        // xdotool has ended: the server has sent the click to the panels' connection, unread.
        QVERIFY(run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("500"),
                                                QStringLiteral("400"), QStringLiteral("click"), QStringLiteral("1")}));
        QImage cursor(16, 16, QImage::Format_ARGB32_Premultiplied);
        cursor.fill(Qt::white);
        sys::InputPanelHost::instance()->setCaptureCursor(cursor, QPoint(8, 8));
        QTRY_VERIFY_WITH_TIMEOUT(overlay.types.contains(QEvent::MouseButtonRelease), 10000);
        QVERIFY(overlay.types.contains(QEvent::MouseButtonPress));
    }

    // The overlay never takes the focus: the session keeps the keyboard with it by a grab for
    // as long as it is live. A grab the display refuses (another client holds the keyboard, or
    // the hotkey that opened the overlay, whose passive grab stays active until its key is let
    // go) is asked for again until it holds, and one this process lets go of (any ungrab of its
    // connection, as a closing popup makes) is taken back. A real Escape then reaches the
    // overlay, not the window that has the focus.
    void sessionKeepsTheKeyboardWithTheOverlay_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::newRow("another client holds the keyboard") << QStringLiteral("client");
        // A bare key: no held modifier brings the session a second chance as it is let go.
        QTest::newRow("the hotkey's key is still down") << QStringLiteral("hotkey");
        QTest::newRow("this process lets the keyboard go") << QStringLiteral("ungrab");
    }

    void sessionKeepsTheKeyboardWithTheOverlay()
    {
        QFETCH(QString, blocker);
        KeyWindow focused;
        focused.setGeometry(40, 40, 200, 120);
        focused.show();
        QVERIFY(QTest::qWaitForWindowExposed(&focused, 30000));
        focused.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&focused, 30000));
        Overlay overlay;
        overlay.setFlag(Qt::WindowDoesNotAcceptFocus);
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay, 30000));

        std::unique_ptr<sys::KeyboardCapture> otherClient;
        sys::KeyGrabber* hotkeys = sys::KeyGrabber::instance();
        QVERIFY(hotkeys);
        bool hotkeyDown = false;
        const auto forgetHotkey = qScopeGuard([hotkeys] {
            hotkeys->onPressed = {};
            hotkeys->ungrab(Qt::Key_F9, Qt::NoModifier);
        });
        if (blocker == u"client") {
            otherClient = sys::KeyboardCapture::take(0, [](const sys::KeyboardCapture::KeyEvent&) {});
            QVERIFY(otherClient);
        } else if (blocker == u"hotkey") {
            QCOMPARE(hotkeys->grab(Qt::Key_F9, Qt::NoModifier), sys::KeyGrabber::GrabResult::Grabbed);
            hotkeys->onPressed = [&hotkeyDown](int, Qt::KeyboardModifiers) { hotkeyDown = true; };
            QVERIFY(run(QStringLiteral("xdotool"), {"keydown", "F9"}));
            QTRY_VERIFY(hotkeyDown);
        }

        linuxStartCaptureCursorTracking(&overlay);
        std::shared_ptr<CaptureSession> session = CaptureSession::current();
        QVERIFY(session);
        // The session's first pass has run: the keyboard was asked for before the pointer.
        QTRY_VERIFY(overlay.nativeCaptureInputActive);
        if (blocker == u"ungrab") {
            QTRY_VERIFY(session->holdsKeyboard());
            focused.setKeyboardGrabEnabled(false);
            syncWithTheDisplay();
            QVERIFY(anotherClientCanTakeTheKeyboard());
        } else {
            QVERIFY(!session->holdsKeyboard());
            if (otherClient)
                otherClient.reset();
            else
                QVERIFY(run(QStringLiteral("xdotool"), {"keyup", "F9"}));
        }
        QTRY_VERIFY(session->holdsKeyboard());
        QTRY_VERIFY(!anotherClientCanTakeTheKeyboard());
        QVERIFY(run(QStringLiteral("xdotool"), {"key", "Escape"}));
        QTRY_VERIFY(overlay.keys.contains(Qt::Key_Escape));
        QVERIFY(!focused.keys.contains(Qt::Key_Escape));

        // The keyboard is given back with the session.
        linuxStopCaptureCursorTracking();
        QVERIFY(!session->holdsKeyboard());
        QTRY_VERIFY(anotherClientCanTakeTheKeyboard());
    }

    // A modifier held when the session starts (the hotkey's) and let go of while the overlay
    // holds the keyboard arrives as the overlay's key release: the session takes the pointer
    // afresh then.
    void aStartModifierLetGoOfRefreshesTheHold()
    {
        Overlay overlay;
        overlay.setFlag(Qt::WindowDoesNotAcceptFocus);
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay, 30000));
        QVERIFY(run(QStringLiteral("xdotool"), {"keydown", "shift"}));
        auto letGo = qScopeGuard([] { run(QStringLiteral("xdotool"), {"keyup", "shift"}); });
        QTRY_VERIFY(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);

        static std::atomic<int> acquired{0};
        static QtMessageHandler previous = nullptr;
        acquired = 0;
        qputenv("QUILLORA_CAPTURE_CURSOR_TRACE", "1");
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (text.contains(QLatin1String("capture-session acquired")))
                ++acquired;
            previous(type, context, text);
        });
        const auto restore = qScopeGuard([] {
            qInstallMessageHandler(previous);
            qunsetenv("QUILLORA_CAPTURE_CURSOR_TRACE");
            linuxStopCaptureCursorTracking();
        });

        linuxStartCaptureCursorTracking(&overlay);
        std::shared_ptr<CaptureSession> session = CaptureSession::current();
        QVERIFY(session);
        QTRY_VERIFY(overlay.nativeCaptureInputActive);
        QTRY_VERIFY(session->holdsKeyboard());
        QTRY_VERIFY(acquired.load() >= 1);
        const int before = acquired.load();
        letGo.dismiss();
        QVERIFY(run(QStringLiteral("xdotool"), {"keyup", "shift"}));
        QTRY_VERIFY(acquired.load() > before);
    }

    void sessionSwitchedOffByTheEnvironment()
    {
        qputenv("QUILLORA_CAPTURE_CURSOR_DISABLE_MOUSE_CAPTURE", "1");
        QVERIFY(!linuxCaptureMouseApi().isComplete());
        Overlay overlay;
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay, 30000));
        linuxStartCaptureCursorTracking(&overlay);
        QVERIFY(!CaptureSession::current());
        qunsetenv("QUILLORA_CAPTURE_CURSOR_DISABLE_MOUSE_CAPTURE");
    }

    void hiddenWindowsAreRecreated()
    {
        QRasterWindow window;
        window.setGeometry(10, 10, 50, 50);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        QVERIFY(!linuxRecreateHiddenWindow(&window)); // visible
        window.hide();
        const WId before = window.winId();
        QVERIFY(linuxRecreateHiddenWindow(&window));
        QVERIFY(!window.handle());
        QCOMPARE(window.geometry(), QRect(10, 10, 50, 50));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
        QVERIFY(window.winId() != before);
        QVERIFY(!linuxRestoreCaptureKeyboardFocus(&window)); // not a non-activating window
        QVERIFY(!linuxRestoreCaptureKeyboardFocus(nullptr));
    }

    void inputSamplesCarryHeldKeysAndButtons()
    {
        std::unique_ptr<sys::InputStateSampler> sampler = sys::InputStateSampler::create();
        QVERIFY(run(QStringLiteral("xdotool"), {"mousemove", "40", "50", "keydown", "Shift_L", "keydown", "a",
                                                "keydown", "Super_L", "mousedown", "3"}));
        const sys::InputSample held = sampler->sample();
        QVERIFY(run(QStringLiteral("xdotool"), {"mouseup", "3", "keyup", "Super_L", "keyup", "a", "keyup", "Shift_L"}));
        QCOMPARE(held.cursorLogical, QPoint(40, 50));
        QCOMPARE(held.buttons, 2);
        QCOMPARE(held.modifiers, int(Qt::ShiftModifier | Qt::MetaModifier));
        QCOMPARE(held.keysDown, (QList<int>{0, 55, 56})); // A, Command (Super), Shift
        const sys::InputSample released = sampler->sample();
        QCOMPARE(released.buttons, 0);
        QCOMPARE(released.modifiers, 0);
        QVERIFY(released.keysDown.isEmpty());
    }

    void desktopChangesReachTheManagerWhileItLives()
    {
        auto* listener = new SpaceListener;
        QSignalSpy changed(listener, &SpaceListener::activeSpaceChanged);
        std::unique_ptr<ActiveSpaceObserver> observer = linuxObserveActiveSpace(listener);
        QVERIFY(run(QStringLiteral("xprop"),
                    {"-root", "-f", "_NET_CURRENT_DESKTOP", "32c", "-set", "_NET_CURRENT_DESKTOP", "1"}));
        QTRY_COMPARE(changed.count(), 1);
        delete listener;
        QVERIFY(run(QStringLiteral("xprop"),
                    {"-root", "-f", "_NET_CURRENT_DESKTOP", "32c", "-set", "_NET_CURRENT_DESKTOP", "0"}));
        QTest::qWait(100); // a change after the manager is gone reaches nobody
        observer.reset();
    }
};

QTEST_MAIN(CaptureInputTest)
#include "capture_input_test.moc"
