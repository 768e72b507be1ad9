/*
 * Loads the permissions window once from its QML, hands it to a window manager, and then drives it
 * with clicks, keys and closes while reading its properties and grabbed pixels back. The engine,
 * the window and the managers are shared by the test functions, which Qt Test runs in the order
 * they are declared. Several functions build on the state the one before left behind: a shown
 * window, a paused player. Warnings logged along the way are collected by a message handler and
 * fail the run at the end, not in the test that caused them.
 */
#include "QmlTestSetup.h"

#include "platform/CrossPlatformManager.h"
#include "platform/PlatformPermissions.h"
#include "rive/runtime/ArtboardInstance.h"
#include "rive/runtime/File.h"
#include "rive/runtime/LinearAnimationInstance.h"
#include "rive/runtime/Renderer.h"
#include "test-support/XDesktop.h"
#include "windows/WindowManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

// The permissions window on a real X server with the real platform layer: the selection it
// makes on each show, its cards following the permission states, and its how-to player with
// the transport bar seeking the animation (screenshots of three positions under screenshots/).
namespace {

// How long a wait for the animation player may last before it fails: its file loads and its
// frames come from the render thread, which a loaded machine holds back for seconds.
constexpr int kPlayerWaitMs = 30000;

// These are globals because a Qt message handler is a plain function with no object to carry
// state. The two lists grow together: the types decide whether the run passed, the texts explain a
// failure.
QList<QtMsgType> s_problems;
QStringList s_problemTexts;
QtMessageHandler s_previous = nullptr;

// Info and debug messages pass through unrecorded. Whatever the type, the message goes on to the
// handler installed before, so the usual test log stays complete.
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        s_problems.append(type);
        s_problemTexts.append(text);
    }
    // Null until qInstallMessageHandler has returned, so a message arriving in between is recorded
    // but not forwarded.
    if (s_previous)
        s_previous(type, context, text);
}

// The item of that name in the window's visual tree (delegates included).
QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    // A null item is returned as it is, so callers may pass one on; the result is then null, just
    // as when no item matches.
    if (!item || item->objectName() == name)
        return item;
    // Depth first in child order: if two items share a name, the first one reached wins.
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

QQuickItem* named(QQuickWindow* window, const QString& name)
{
    // The search starts at the content item, the root of the window's visual tree.
    return findItem(window->contentItem(), name);
}

// Our runtime's own drawing of the how-to at a frame of one of its animations.
QImage howToFrame(const QString& animation, int frame)
{
    // A null image comes back when the file cannot be opened or yields no default artboard.
    QFile file(QStringLiteral(QUILLORA_BINARY_DIR "/assets/onboarding.riv"));
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray bytes = file.readAll();
    rive::ImportResult result;
    auto riv =
        rive::File::import(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), nullptr, &result);
    auto artboard = riv ? riv->artboardDefault() : nullptr;
    if (!artboard)
        return QImage();
    auto timeline = artboard->animationNamed(animation.toStdString());
    // The timeline takes seconds and the frames count 60 to a second, so frame 285 becomes 4.75 s.
    timeline->time(float(frame) / 60.0f);
    timeline->apply();
    // apply() sets the keyed values on the artboard; advancing by zero then brings what depends on
    // them up to date without moving time on. Drawing before this step could show stale shapes.
    artboard->advance(0);
    QImage image(480, 480, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    rive::QPainterRenderer renderer(&painter);
    artboard->draw(&renderer);
    return image;
}

// Mean absolute channel difference inside rect.
double meanDifference(const QImage& a, const QImage& b, const QRect& rect)
{
    double sum = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            // Alpha is left out, so both images should be opaque within the rectangle, which must
            // also lie inside both. If red is off by 3 on each pixel and the other channels agree,
            // the result is 1.0.
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * rect.width() * rect.height());
}

} // namespace

class TestPermissionsWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestQmlServices> m_services;
    // Declared after the services so that it is destroyed before them, since its QML uses what
    // they provide.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    CrossPlatformManager* m_platform = nullptr;
    WindowManager* m_windows = nullptr;
    // Owned by the engine as its root object, so it dangles once the engine is reset.
    QQuickWindow* m_window = nullptr;

    int expectedDefaultSelection() const
    {
        // Asks the platform at the time of the check, as the machine's grants are not known
        // beforehand. Screen recording is looked at first: if it is missing the answer is 0 even
        // when accessibility is missing too; with both granted it is 2, the extension.
        if (!m_platform->permissions()->screenRecordingGranted())
            return 0;
        return m_platform->permissions()->accessibilityGranted() ? 2 : 1;
    }

    // Shown again once the X server has taken the window down: shown while its unmapping is still
    // on the way, the window may come up with its render loop stopped.
    void showAgain(const QString& focusKey)
    {
        // A failed check in here leaves this helper only; the calling test carries on, with the
        // failure already noted.
        m_window->hide();
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isExposed(), XDesktop::kWindowManagerWaitMs);
        m_windows->showPermissionsWindow(focusKey);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    // The player area as shown, in its own coordinates.
    QImage shownPlayer()
    {
        QQuickItem* area = named(m_window, QStringLiteral("playerArea"));
        const QPointF origin = area->mapToScene(QPointF(0, 0));
        // The grab is in device pixels, while item positions are not. With a ratio of 2, an area
        // at (100, 50) is cut out at (200, 100) as 960 by 960 and scaled back to 480 by 480, the
        // size howToFrame draws.
        const QImage grab = m_window->grabWindow();
        const qreal dpr = grab.devicePixelRatio();
        return grab.copy(QRect((origin * dpr).toPoint(), QSize(480, 480) * dpr))
            .scaled(480, 480, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

private slots:
    void initTestCase()
    {
        // Comes before anything asks for a standard path, so the run keeps to the test folders
        // instead of the user's own.
        QStandardPaths::setTestModeEnabled(true);
        prepareInterfaceModule();
        // Installed before the engine exists, so that warnings from loading the QML count as well.
        s_previous = qInstallMessageHandler(recordMessage);
        m_platform = new CrossPlatformManager(this);
        m_windows = new WindowManager(this);
        m_windows->setPlatformManager(m_platform);
        m_services = std::make_unique<TestQmlServices>();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_services->provideTo(*m_engine, {.windows = m_windows, .platform = m_platform});
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/com/bramblecove/components/ui/PermissionsWindow.qml")));
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        // Loading alone must not show the window; that is left to the window manager below.
        QVERIFY(!m_window->isVisible());
        // Possible only after loading, when the window exists, and needed before the manager is
        // asked to show it.
        m_windows->setWindowRoot(WindowManager::Permissions, m_window);
        m_windows->setPermissionsWindowSupported(true);
        m_windows->showPermissionsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QCOMPARE(m_window->title(), QStringLiteral("Permissions"));
        QCOMPARE(m_window->size(), QSize(960, 530));
    }

    void cleanupTestCase()
    {
        // The engine goes first, so warnings raised while the QML is torn down are still in the
        // lists when they are checked.
        m_engine.reset();
        QVERIFY2(s_problems.isEmpty(), qPrintable(s_problemTexts.join(QLatin1Char('\n'))));
    }

    void selectionFollowsTheFocusKeyOrTheFirstMissingPermission_data()
    {
        QTest::addColumn<QString>("focusKey");
        QTest::addColumn<int>("selected");
        QTest::newRow("accessibility") << QStringLiteral("accessibility") << 1;
        QTest::newRow("extension") << QStringLiteral("extension") << 2;
        // -1 stands for the default selection, worked out in the test itself because it depends on
        // the permissions granted at that moment.
        QTest::newRow("no key") << QString() << -1;
        QTest::newRow("unknown key") << QStringLiteral("camera") << -1;
    }
    void selectionFollowsTheFocusKeyOrTheFirstMissingPermission()
    {
        QFETCH(QString, focusKey);
        QFETCH(int, selected);
        showAgain(focusKey);
        QCOMPARE(m_window->property("selectedIndex").toInt(), selected < 0 ? expectedDefaultSelection() : selected);
        // The key must be used up by the show, or it would decide the selection of a later show
        // without a key.
        QCOMPARE(m_window->property("pendingFocusKey").toString(), QString());
    }

    void cardsFollowThePermissionStates()
    {
        const bool screen = m_platform->permissions()->screenRecordingGranted();
        QQuickItem* screenButton = named(m_window, QStringLiteral("openSettings_screen-recording"));
        QQuickItem* extensionButton = named(m_window, QStringLiteral("openSettings_extension"));
        QVERIFY(screenButton && extensionButton);
        QCOMPARE(screenButton->isVisible(), !screen);
        // The extension's state cannot be read: its card always offers its button.
        QVERIFY(extensionButton->isVisible());
        QCOMPARE(extensionButton->width(), m_window->property("settingsButtonWidth").toReal());
    }

    void tappingACardShowsItsAnimationPaused()
    {
        showAgain(QStringLiteral("screen-recording"));
        QQuickItem* view = named(m_window, QStringLiteral("riveView"));
        QVERIFY(view);
        QTRY_COMPARE_WITH_TIMEOUT(view->property("frameCount").toInt(), 1140, kPlayerWaitMs);
        QVERIFY(!view->property("playing").toBool());
        // Set playing first, so that the check after the click proves that the tap paused it.
        view->setProperty("playing", true);
        QQuickItem* card = named(m_window, QStringLiteral("card_accessibility"));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, card->mapToScene(QPointF(20, 10)).toPoint());
        QCOMPARE(m_window->property("selectedIndex").toInt(), 1);
        QVERIFY(!view->property("playing").toBool());
        QCOMPARE(view->property("animationName").toString(), QStringLiteral("Accessibility"));
        // The frame count changes once the other animation is in place, so it is waited for,
        // whereas the selection, name and pause are expected at once.
        QTRY_COMPARE_WITH_TIMEOUT(view->property("frameCount").toInt(), 840, kPlayerWaitMs);
    }

    // Counts on the player being paused, as the test before leaves it: the first click must start
    // it and the second stop it.
    void playerClickTogglesPlayback()
    {
        QQuickItem* view = named(m_window, QStringLiteral("riveView"));
        QQuickItem* area = named(m_window, QStringLiteral("playerArea"));
        const QPoint middle = area->mapToScene(QPointF(240, 200)).toPoint();
        QTest::mouseClick(m_window, Qt::LeftButton, {}, middle);
        QVERIFY(view->property("playing").toBool());
        const int from = view->property("currentFrame").toInt();
        // More than ten frames on, so from frame 0 it waits for 11: playback is really advancing.
        QTRY_VERIFY_WITH_TIMEOUT(view->property("currentFrame").toInt() > from + 10, kPlayerWaitMs);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, middle);
        QVERIFY(!view->property("playing").toBool());
    }

    // The transport bar seeks the paused how-to; each position shows our runtime's frame.
    void timelineSeeksTheHowTo_data()
    {
        QTest::addColumn<double>("position");
        QTest::newRow("a quarter") << 0.25;
        QTest::newRow("half") << 0.5;
        QTest::newRow("nine tenths") << 0.9;
    }
    void timelineSeeksTheHowTo()
    {
        QFETCH(double, position);
        showAgain(QStringLiteral("screen-recording"));
        QQuickItem* view = named(m_window, QStringLiteral("riveView"));
        QTRY_COMPARE_WITH_TIMEOUT(view->property("frameCount").toInt(), 1140, kPlayerWaitMs);
        QQuickItem* scrub = named(m_window, QStringLiteral("scrubBar"));
        QVERIFY(scrub);
        // The view's figures reach the bar's bindings queued from the render thread.
        QTRY_VERIFY_WITH_TIMEOUT(scrub->isEnabled(), kPlayerWaitMs);
        // The bar's range has to be in place before the click, since the click's share of the
        // width is turned into a frame through it.
        QTRY_COMPARE_WITH_TIMEOUT(scrub->property("to").toReal(), 1140.0, kPlayerWaitMs);
        const qreal left = scrub->property("leftPadding").toReal();
        const qreal available = scrub->property("availableWidth").toReal();
        // The position is a share of the track inside the padding. With a padding of 10 and a
        // width of 400, a quarter lies at x = 110.
        const QPoint at = scrub->mapToScene(QPointF(left + available * position, scrub->height() / 2)).toPoint();
        QTest::mouseClick(m_window, Qt::LeftButton, {}, at);
        QVERIFY(!view->property("playing").toBool());
        // A quarter of 1140 is 285, and anything less than 30 frames away is accepted, as a click
        // lands on whole pixels. The frame actually reached is read next and used for the drawing,
        // so this tolerance does not blur the image comparison.
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(view->property("currentFrame").toInt() - 1140 * position) < 30, kPlayerWaitMs);
        const int frame = view->property("currentFrame").toInt();

        QImage expected(480, 480, QImage::Format_ARGB32_Premultiplied);
        // The how-to is drawn on a transparent ground, so the window's colour goes underneath, as
        // it does on screen.
        expected.fill(m_window->color());
        QPainter(&expected).drawImage(0, 0, howToFrame(QStringLiteral("Recording"), frame));
        // Above the transport bar and inside the rounded corners.
        const QRect compared(16, 16, 448, 400);
        QImage shown;
        // Each try grabs the window anew, because the sought frame may reach the screen later than
        // the property reports it.
        QTRY_VERIFY_WITH_TIMEOUT((shown = shownPlayer(), meanDifference(shown, expected, compared) < 2.0),
                                 kPlayerWaitMs);

        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        QVERIFY(m_window->grabWindow().save(
            dir + QStringLiteral("/permissions-window-frame-%1.png").arg(frame, 4, 10, QLatin1Char('0'))));
    }

    // The window closes by its own close button, clicked with the real pointer where the
    // window agent sees it, and not by Escape, each time telling the window manager.
    void closesByItsButtonNotByEscape_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("close button") << true;
        QTest::newRow("Escape") << false;
    }
    void closesByItsButtonNotByEscape()
    {
        QFETCH(bool, byButton);
        showAgain(QString());
        QTRY_VERIFY(m_window->isActive());
        // Created after the window is shown again, so nothing signalled by the hide in showAgain
        // is counted.
        QSignalSpy dismissed(m_windows, &WindowManager::permissionsDismissed);
        if (byButton) {
            QQuickItem* controls = named(m_window, QStringLiteral("permissionsCaptionControls"));
            QVERIFY(controls);
            QQuickItem* close = nullptr;
            // Looked up afresh on each try, so the button may appear after the controls do.
            QTRY_VERIFY((close = findItem(controls, QStringLiteral("closeButton"))) && close->isVisible());
            QVERIFY(close->width() > 0 && close->height() > 0);
            const QPoint at =
                m_window->mapToGlobal(close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
            XDesktop::click(at);
        } else {
            QTest::keyClick(m_window, Qt::Key_Escape);
            QVERIFY(m_window->isVisible());
            QCOMPARE(dismissed.count(), 0);
            // Escape has left the window open, so it is closed directly; both rows then end in the
            // same checks for one dismissal.
            m_window->close();
        }
        QTRY_VERIFY(!m_window->isVisible());
        QCOMPARE(dismissed.count(), 1);
        // Leaves the window open for the next test, which closes it without showing it first.
        showAgain(QString());
    }

    void closingNotifiesTheWindowManagerOnce()
    {
        QSignalSpy dismissed(m_windows, &WindowManager::permissionsDismissed);
        m_window->close();
        QTRY_VERIFY(!m_window->isVisible());
        QCOMPARE(dismissed.count(), 1);
        m_windows->showPermissionsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // Hiding through the manager is not a dismissal, so the count stays at the one from
        // close().
        m_windows->hideWindow(WindowManager::Permissions);
        QCOMPARE(dismissed.count(), 1);
    }
};

QTEST_MAIN(TestPermissionsWindow)
#include "permissions_window_test.moc"
