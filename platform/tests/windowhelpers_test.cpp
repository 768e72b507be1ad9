// Window behaviour on a private X server with a window manager: capture exclusion, levels,
// desktops, stacking save and restore, click-through and non-activating panels.
#include "core/SettingsManager.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"
#include "platform/PlatformWindows.h"
#include "platform/linux/LinuxWindowHelpers.h"
#include "platform/sys/CaptureExclusions.h"
#include "platform/sys/DesktopWindows.h"
#include "platform/sys/X11Connection.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <memory>

namespace {

// Ownership passes to the caller, and destroying the pointer destroys the native window too. The
// extra flags are added to the window's existing ones. show() returns before the window is on the
// screen, so a test that reads server state must wait for exposure first.
std::unique_ptr<QRasterWindow> shownWindow(QRect geometry, Qt::WindowFlags flags = {})
{
    auto window = std::make_unique<QRasterWindow>();
    window->setFlags(window->flags() | flags);
    window->setGeometry(geometry);
    window->show();
    return window;
}

// Reads through the application's shared X connection, not the one Qt creates windows on, so a
// change just made through Qt may not be visible yet; callers that expect a change poll. winId()
// creates the native window when there is none, so this must not be used where a test checks that
// none was made.
QList<quint32> x11Property(QWindow* window, const char* name, xcb_atom_t type)
{
    sys::X11Connection* x = sys::X11Connection::shared();
    return x->cardinalList(static_cast<xcb_window_t>(window->winId()), x->atom(name), type);
}

bool hasState(QWindow* window, const char* state)
{
    // The property is a list of state atoms, and a window can have several at once, so this looks
    // for membership instead of comparing the whole list.
    return x11Property(window, "_NET_WM_STATE", XCB_ATOM_ATOM).contains(sys::X11Connection::shared()->atom(state));
}

// Gives the keyboard focus to an X window (the window manager's own one parks it on nothing), as
// the server has it once the call returns.
void setFocus(xcb_window_t window)
{
    sys::X11Connection* x = sys::X11Connection::shared();
    xcb_set_input_focus(x->connection(), XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    // The server handles one connection's requests in order, so a reply to this query proves that
    // the focus request before it has been processed. The reply is allocated by xcb and belongs to
    // the caller; freeing a null one is harmless.
    std::free(xcb_get_input_focus_reply(x->connection(), xcb_get_input_focus(x->connection()), nullptr));
}

} // namespace

// Qt Test runs the private slots in declaration order, and a slot with a matching _data function
// once for each row.
class WindowHelpersTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exclusionReachesTheCaptureSet_data();
    void exclusionReachesTheCaptureSet();
    void excludedWindowIsLeftOutOfScreenCaptures_data();
    void excludedWindowIsLeftOutOfScreenCaptures();
    void screenColoursAroundAPoint();
    void levelsKeepWindowsAbove();
    void desktopBehaviourBits_data();
    void desktopBehaviourBits();
    void joiningAllDesktopsReachesTheWindowManager();
    void aSavedPlaceIsRestored();
    void clickThroughAndNonActivating();
    void theFocusComesBackOnlyFromNothing_data();
    void theFocusComesBackOnlyFromNothing();
    void windowRoleGivesItsWholeTreatment_data();
    void windowRoleGivesItsWholeTreatment();
};

// The helpers and tests use these shared objects without a null check. When a check fails here, Qt
// Test runs none of the test functions, so a missing X connection shows up as one clear failure.
void WindowHelpersTest::initTestCase()
{
    QVERIFY(sys::X11Connection::shared());
    QVERIFY(sys::DesktopWindows::instance());
}

void WindowHelpersTest::exclusionReachesTheCaptureSet_data()
{
    QTest::addColumn<bool>("includeCaptureUi");
    QTest::addColumn<bool>("excluded");
    QTest::addColumn<QString>("sharing");
    QTest::newRow("kept out of captures") << false << true << "sharing=0";
    QTest::newRow("include-capture-UI on") << true << false << "sharing=1";
}

void WindowHelpersTest::exclusionReachesTheCaptureSet()
{
    QFETCH(bool, includeCaptureUi);
    QFETCH(bool, excluded);
    QFETCH(QString, sharing);

    CrossPlatformManager platform;
    // Both rows make the same exclusion call below; this switch, set beforehand, decides whether
    // the window enters the excluded set.
    platform.windows()->setCaptureUiIncluded(includeCaptureUi);
    auto window = shownWindow({100, 100, 300, 200});
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), 30000));
    platform.windows()->excludeWindowFromCapture(window.get());

    // Read with no waiting: the set must be up to date when the exclusion call returns. The window
    // manager applies the above state in its own time, so that check polls.
    QCOMPARE(sys::CaptureExclusions::isExcluded(window->winId()), excluded);
    // Level 102 either way: above other windows.
    QCOMPARE(linuxWindowLevel(window.get()), 102);
    QTRY_VERIFY(hasState(window.get(), "_NET_WM_STATE_ABOVE"));
    const QString description = platform.windows()->describeWindowPlacement(window.get());
    QVERIFY2(description.contains(sharing) && description.contains(QLatin1String("level=102")),
             qPrintable(description));

    // The id is copied while the window exists, since it cannot be asked for after the reset.
    // Destroying the window must take its id out of the set, or a later window given the same id
    // would count as excluded.
    const quint64 id = window->winId();
    window.reset();
    QVERIFY(!sys::CaptureExclusions::isExcluded(id));
    // The expected warning has to be announced before the call that logs it. Qt Test also fails
    // the test if the warning never comes, so this checks that a null window is reported as well
    // as survived.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot exclude null window from capture"));
    platform.windows()->excludeWindowFromCapture(nullptr);
}

namespace {

// Fills its whole area with one opaque colour, so a pixel read from the screen can be compared
// exactly, with no tolerance.
class SolidWindow : public QRasterWindow
{
public:
    explicit SolidWindow(QColor colour)
        : m_colour(colour)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), m_colour); }

private:
    QColor m_colour;
};

} // namespace

void WindowHelpersTest::excludedWindowIsLeftOutOfScreenCaptures_data()
{
    QTest::addColumn<bool>("includeCaptureUi");
    QTest::newRow("excluded") << false;
    QTest::newRow("include-capture-UI on") << true;
}

void WindowHelpersTest::excludedWindowIsLeftOutOfScreenCaptures()
{
    QFETCH(bool, includeCaptureUi);
    CrossPlatformManager platform;
    platform.windows()->setCaptureUiIncluded(includeCaptureUi);
    SolidWindow window(QColor(250, 20, 20));
    window.setGeometry(400, 300, 240, 160);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
    platform.windows()->excludeWindowFromCapture(&window);
    // Exposure does not mean that the painted frame has reached the screen. Without this pause the
    // excluded row could pass merely because the red had not been drawn yet.
    QTest::qWait(100);

    SettingsManager::instance()->setIncludeCaptureUi(includeCaptureUi);
    const QImage screen = platform.capture()->captureScreen(0);
    QVERIFY(!screen.isNull());
    // Window positions are in logical pixels and the image is in device pixels. Without a frame
    // the centre is (519, 379), which at a ratio of 2 becomes (1038, 758). No screen offset is
    // subtracted, so the window has to be on a screen that starts at the origin.
    const QPoint centre = window.frameGeometry().center() * screen.devicePixelRatio();
    const bool red = QColor(screen.pixel(centre)) == QColor(250, 20, 20);
    QCOMPARE(red, includeCaptureUi);
}

void WindowHelpersTest::screenColoursAroundAPoint()
{
    CrossPlatformManager platform;
    SolidWindow window(QColor(10, 120, 200));
    window.setGeometry(700, 500, 60, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
    const QPoint centre = window.geometry().center();
    // Radius 0 gives a single colour. The call is repeated until the window's paint arrives, so
    // the larger sample below needs no polling. In hex, 10, 120 and 200 are 0a, 78 and c8.
    QTRY_COMPARE(platform.capture()->sampleScreenColors(centre.x(), centre.y(), 0),
                 QVariantList{QStringLiteral("#0a78c8")});
    const QVariantList around = platform.capture()->sampleScreenColors(centre.x(), centre.y(), 3);
    // Radius 3 gives a square of 2 * 3 + 1 = 7 points a side, 49 in all. Around the centre (729,
    // 529) it spans 726 to 732 across, well inside the window's 700 to 759, so no border or
    // neighbour is sampled.
    QCOMPARE(around.size(), 49);
    for (const QVariant& colour : around)
        QCOMPARE(colour.toString(), QStringLiteral("#0a78c8"));
    // A negative radius gives an empty list, not a single point.
    QVERIFY(platform.capture()->sampleScreenColors(centre.x(), centre.y(), -1).isEmpty());
}

void WindowHelpersTest::levelsKeepWindowsAbove()
{
    CrossPlatformManager platform;
    // A window without a native window yet is left alone.
    QRasterWindow unshown;
    platform.windows()->setWindowZOrder(&unshown, PlatformWindows::AboveOverlay);
    // handle() only looks for a native window, whereas winId() would create one and spoil the
    // check.
    QVERIFY(!unshown.handle());

    auto window = shownWindow({200, 200, 200, 200});
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), 30000));
    platform.windows()->setWindowZOrder(window.get(), PlatformWindows::AboveOverlay);
    QCOMPARE(linuxWindowLevel(window.get()), 103);
    QTRY_VERIFY(hasState(window.get(), "_NET_WM_STATE_ABOVE"));
    // Going back to normal must also remove the state from the window manager; resetting the
    // recorded level alone would leave the window above the others.
    platform.windows()->setWindowZOrder(window.get(), PlatformWindows::Normal);
    QCOMPARE(linuxWindowLevel(window.get()), 0);
    QTRY_VERIFY(!hasState(window.get(), "_NET_WM_STATE_ABOVE"));
}

void WindowHelpersTest::desktopBehaviourBits_data()
{
    QTest::addColumn<bool>("joinFirst");
    QTest::addColumn<unsigned>("bits");
    QTest::newRow("join all, then move to active") << true << 0x102u;
    QTest::newRow("move to active, then join all") << false << 0x111u;
}

// Joining all desktops and moving to the active one exclude each other, and the later call wins.
// Both orders are run to show that each call clears what the other set.
void WindowHelpersTest::desktopBehaviourBits()
{
    QFETCH(bool, joinFirst);
    QFETCH(unsigned, bits);
    auto window = shownWindow({50, 50, 100, 100});
    if (joinFirst) {
        linuxSetWindowJoinsAllSpaces(window.get(), true);
        linuxSetWindowMovesToActiveSpace(window.get(), true);
    } else {
        linuxSetWindowMovesToActiveSpace(window.get(), true);
        linuxSetWindowJoinsAllSpaces(window.get(), true);
    }
    // The mask keeps just the bits these two calls affect. Joining last leaves 0x1 set and 0x2
    // clear (0x111); moving last leaves 0x2 set and 0x1 and 0x10 clear (0x102). Bit 0x100 is set
    // either way.
    QCOMPARE(linuxWindowCollectionBehavior(window.get()) & 0x113u, bits);
}

void WindowHelpersTest::joiningAllDesktopsReachesTheWindowManager()
{
    auto window = shownWindow({60, 60, 100, 100});
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), 30000));
    linuxSetWindowJoinsAllSpaces(window.get(), true);
    // 0xFFFFFFFF is the window manager convention for a window on all desktops. Such a window
    // counts as being on the active one, as the description confirms next.
    QTRY_COMPARE(x11Property(window.get(), "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL), QList<quint32>{0xFFFFFFFFu});
    QVERIFY(linuxDescribeWindowPlacement(window.get()).contains(QLatin1String("onActiveSpace=1")));
    linuxSetWindowMovesToActiveSpace(window.get(), true);
    // Leaving all desktops puts the window on the current one, here the first, numbered 0.
    QTRY_COMPARE(x11Property(window.get(), "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL), QList<quint32>{0u});
}

// A window goes back to where it was saved: in front of all others when it was (not behind
// every other window), or directly behind the window that was in front of it. A panel, which
// the window manager keeps in front of them all, is no window to go behind.
void WindowHelpersTest::aSavedPlaceIsRestored()
{
    sys::DesktopWindows* desktop = sys::DesktopWindows::instance();
    QRasterWindow panel;
    panel.setGeometry(0, 0, 400, 30);
    sys::X11Connection* x = sys::X11Connection::shared();
    const xcb_atom_t dock = x->atom("_NET_WM_WINDOW_TYPE_DOCK");
    // Typed on the connection that creates and maps the window, so the type reaches the server
    // after the window exists and before the window manager is asked to map it.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QVERIFY(x11);
    xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(panel.winId()),
                        x->atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel, 30000));
    auto back = shownWindow({300, 300, 200, 200});
    QVERIFY(QTest::qWaitForWindowExposed(back.get(), 30000));
    auto front = shownWindow({350, 350, 200, 200});
    QVERIFY(QTest::qWaitForWindowExposed(front.get(), 30000));
    // value(0) gives 0 for an empty list where indexing would assert, so polling is safe before
    // the window manager has published any stacking order.
    QTRY_VERIFY_WITH_TIMEOUT(desktop->stackingFrontToBack().value(0) == panel.winId(), 30000);
    // In front of the ordinary windows.
    auto frontmost = [&] {
        // Index 0 is the panel, which stays in front, so the frontmost ordinary window is at index
        // 1. With fewer than two windows this gives 0, which matches no window.
        const QList<quint64> stack = desktop->stackingFrontToBack();
        return stack.value(1);
    };
    QTRY_COMPARE(frontmost(), quint64(front->winId()));

    linuxSaveWindowZOrder(front.get());
    // Restoring a window that never moved must leave it in front.
    linuxRestoreWindowZOrder(front.get());
    QTRY_COMPARE(frontmost(), quint64(front->winId()));
    desktop->raise(back->winId());
    QTRY_COMPARE(frontmost(), quint64(back->winId()));
    // There is no new save before this second restore: the saved place outlives the first one and
    // still means in front of the others, even though another window has been raised since.
    linuxRestoreWindowZOrder(front.get());
    QTRY_COMPARE(frontmost(), quint64(front->winId()));

    // The window behind remembers the one in front of it, and goes back under it.
    linuxSaveWindowZOrder(back.get());
    // The order at the save was panel, front, back. Raising makes it panel, back, front, so the
    // restore has a real move to undo, and it must find the place by the window in front, not by a
    // position number.
    desktop->raise(back->winId());
    QTRY_COMPARE(frontmost(), quint64(back->winId()));
    linuxRestoreWindowZOrder(back.get());
    QTRY_COMPARE(frontmost(), quint64(front->winId()));
}

void WindowHelpersTest::clickThroughAndNonActivating()
{
    CrossPlatformManager platform;
    auto plain = shownWindow({10, 10, 80, 80});
    platform.windows()->setWindowClickThrough(plain.get(), true);
    QVERIFY(plain->flags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(platform.windows()->describeWindowPlacement(plain.get()).contains(QLatin1String("ignoresMouse=1")));
    platform.windows()->setWindowClickThrough(plain.get(), false);
    QVERIFY(!plain->flags().testFlag(Qt::WindowTransparentForInput));
    // The same switch, silently; a null window changes nothing.
    platform.windows()->setWindowIgnoresMouseEvents(plain.get(), true);
    QVERIFY(plain->flags().testFlag(Qt::WindowTransparentForInput));
    platform.windows()->setWindowIgnoresMouseEvents(plain.get(), false);
    QVERIFY(!plain->flags().testFlag(Qt::WindowTransparentForInput));
    platform.windows()->setWindowIgnoresMouseEvents(nullptr, true);

    // Only tool windows become non-activating panels.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Non-activating requested on a window that is not a"));
    // The request is refused with a warning and the focus flag stays clear; the tool window below
    // gets the flag from the same call.
    platform.windows()->setWindowNonActivating(plain.get(), true);
    QVERIFY(!plain->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    auto tool = shownWindow({100, 10, 80, 80}, Qt::Tool);
    platform.windows()->setWindowNonActivating(tool.get(), true);
    QVERIFY(tool->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
}

void WindowHelpersTest::windowRoleGivesItsWholeTreatment_data()
{
    using Role = PlatformWindows::WindowRole;
    QTest::addColumn<Role>("role");
    QTest::addColumn<bool>("excluded");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("allDesktops");
    QTest::addColumn<bool>("nonActivating");
    QTest::addColumn<bool>("shadowless");
    QTest::addColumn<bool>("hidesOnDeactivate");
    QTest::addColumn<bool>("beforeShown");
    QTest::newRow("capture overlay") << Role::CaptureOverlay << true << 102 << true << true << false << false << false;
    QTest::newRow("preview folder") << Role::PreviewFolder << false << 0 << true << true << true << false << false;
    QTest::newRow("floating dialog") << Role::FloatingDialog << false << 103 << true << false << true << false << false;
    QTest::newRow("dialog") << Role::Dialog << false << 0 << false << false << true << true << false;
    // Windows made ahead of use get their role before they first show.
    QTest::newRow("capture overlay before it shows")
        << Role::CaptureOverlay << true << 102 << true << true << false << false << true;
    QTest::newRow("preview folder before it shows")
        << Role::PreviewFolder << false << 0 << true << true << true << false << true;
}

// One call gives a (tool) window everything its role asks for, and nothing more. Given before
// the window first shows, it makes no native window (for a window drawn by a scene graph that
// would load the graphics driver ahead of use): the native window gets it as it is made.
void WindowHelpersTest::windowRoleGivesItsWholeTreatment()
{
    QFETCH(PlatformWindows::WindowRole, role);
    QFETCH(bool, excluded);
    QFETCH(int, level);
    QFETCH(bool, allDesktops);
    QFETCH(bool, nonActivating);
    QFETCH(bool, shadowless);
    QFETCH(bool, hidesOnDeactivate);
    QFETCH(bool, beforeShown);
    CrossPlatformManager platform;
    auto window = std::make_unique<QRasterWindow>();
    window->setFlags(window->flags() | Qt::Tool);
    window->setGeometry({120, 120, 160, 100});
    const auto giveRole = [&] {
        // Turned on first, so that a row expecting it off proves that the role clears it and does
        // not merely find it at its default.
        platform.windows()->setWindowHidesOnDeactivate(window.get(), true);
        platform.windows()->applyWindowRole(window.get(), role);
    };
    if (beforeShown) {
        giveRole();
        // Checked before show(), which creates the native window.
        QVERIFY(!window->handle());
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), 30000));
    if (!beforeShown)
        giveRole();

    QCOMPARE(sys::CaptureExclusions::isExcluded(window->winId()), excluded);
    QCOMPARE(linuxWindowLevel(window.get()), level);
    // Bit 0x1 stands for joining all desktops, the same bit the desktop behaviour test sees set
    // when joining comes last.
    QCOMPARE(bool(linuxWindowCollectionBehavior(window.get()) & 0x1u), allDesktops);
    QCOMPARE(window->flags().testFlag(Qt::WindowDoesNotAcceptFocus), nonActivating);
    if (shadowless)
        QVERIFY(window->flags().testFlag(Qt::NoDropShadowWindowHint));
    const QString description = platform.windows()->describeWindowPlacement(window.get());
    QVERIFY2(description.contains(QLatin1String("ignoresMouse=0"))
                 && description.contains(QStringLiteral("hidesOnDeactivate=%1").arg(int(hidesOnDeactivate))),
             qPrintable(description));
    if (allDesktops)
        QTRY_COMPARE(x11Property(window.get(), "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL), QList<quint32>{0xFFFFFFFFu});
    // A level given ahead reaches the window manager as the native window is made.
    if (beforeShown && level > 0)
        QTRY_VERIFY(hasState(window.get(), "_NET_WM_STATE_ABOVE"));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot give a window role to a null window"));
    platform.windows()->applyWindowRole(nullptr, role);
}

// Only the class declaration is needed here, so test functions may still be defined below. The
// macro's main creates the Qt application before any test runs.
QTEST_MAIN(WindowHelpersTest)
void WindowHelpersTest::theFocusComesBackOnlyFromNothing_data()
{
    QTest::addColumn<bool>("onAnotherWindow");
    QTest::newRow("parked on nothing by the window manager") << false;
    QTest::newRow("on another window") << true;
}

// A window that lost the focus takes it back only while no window holds it.
void WindowHelpersTest::theFocusComesBackOnlyFromNothing()
{
    QFETCH(bool, onAnotherWindow);
    sys::DesktopWindows* desktop = sys::DesktopWindows::instance();
    sys::X11Connection* x = sys::X11Connection::shared();
    CrossPlatformManager platform;
    auto own = shownWindow({100, 100, 200, 120});
    auto other = shownWindow({400, 100, 200, 120});
    QVERIFY(QTest::qWaitForWindowExposed(own.get(), 30000));
    // The server refuses to focus a window that is not yet viewable, so both windows must be on
    // the screen before the focus is set.
    QVERIFY(QTest::qWaitForWindowExposed(other.get(), 30000));
    // The window manager announces itself by naming a window of its own in this root property; an
    // empty list means that none is running, and there would be nothing to park the focus on.
    const QList<quint32> manager = x->cardinalList(x->root(), x->atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    QVERIFY(!manager.isEmpty());
    const auto holder = static_cast<xcb_window_t>(onAnotherWindow ? other->winId() : manager.first());
    setFocus(holder);
    // Focus on the window manager's own window is reported as 0, the same as no focus. This
    // confirms the starting state, so the result below cannot come from a focus change that never
    // happened.
    QCOMPARE(desktop->focusedWindow(), onAnotherWindow ? quint64(holder) : quint64(0));

    QCOMPARE(platform.windows()->refocusWhileUnfocused(own.get()), !onAnotherWindow);
    // Compared at once, so a successful refocus must have reached the server when the call
    // returns. Qt learns of it later through events, which is why the active state after this is
    // polled.
    QCOMPARE(desktop->focusedWindow(), onAnotherWindow ? quint64(holder) : quint64(own->winId()));
    QTRY_VERIFY_WITH_TIMEOUT(own->isActive() != onAnotherWindow, 30000);
}

#include "windowhelpers_test.moc"
