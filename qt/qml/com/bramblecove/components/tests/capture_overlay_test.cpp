#include "QmlTestSetup.h"

#include "capture/CaptureImageProvider.h"
#include "capture/CaptureLifecycle.h"
#include "capture/CaptureModel.h"
#include "core/SettingsManager.h"
#include "document/Document.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"
#include "platform/PlatformWindows.h"
#include "windows/WindowGeometry.h"

#include "test-support/XDesktop.h"

#include "ColourWindow.h"
#include "FloatingCard.h"

#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <memory>

// The capture overlay on the test's private X server with the real capture engine, capture
// model and lifecycle: regions dragged with the mouse, a window picked from the windows the
// test draws, Escape, and screenshots of both modes under screenshots/ in the build folder.
namespace {

void saveScreenshot(const QString& name)
{
    const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    QTest::qWait(300);
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QVERIFY(!shot.isNull());
    QVERIFY(shot.save(dir + QLatin1Char('/') + name));
}

} // namespace

class TestCaptureOverlay : public QObject
{
    Q_OBJECT

    // The warnings its negative cases provoke on purpose.
    const QuilloraTest::AllowedWarnings m_provoked{"Mouse event at .* occurs outside target window"};

    CrossPlatformManager* m_platform = nullptr;
    CaptureImageProvider* m_provider = nullptr;
    CaptureLifecycle* m_lifecycle = nullptr;
    WindowManager* m_windows = nullptr;
    std::unique_ptr<TestQmlServices> m_services;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_overlay = nullptr;
    QPointer<QQuickWindow> m_flash;
    std::unique_ptr<Document> m_document;
    QList<QObject*> m_cancelled;
    QTemporaryDir m_saveDir;
    int m_captures = 0;
    std::unique_ptr<ColourWindow> m_red;
    std::unique_ptr<ColourWindow> m_blue;

    QObject* selectionArea() { return m_overlay->property("selectionArea").value<QObject*>(); }
    CaptureModel* model() { return m_document->captureModel(); }

    // What the capture routine does: a new document and generation, the mode, then the show.
    void beginCapture(int mode)
    {
        endCapture();
        CaptureModel::Options options;
        options.capture.includeWindowShadows = false;
        m_document = std::make_unique<Document>(new CaptureModel(m_platform, options));
        m_document->setFilePath(m_saveDir.filePath(QStringLiteral("capture-%1.quillpack").arg(++m_captures)));
        model()->setImageProvider(m_provider);
        m_lifecycle->begin(m_document.get());
        m_overlay->setProperty("document", QVariant::fromValue<QObject*>(m_document.get()));
        m_overlay->setProperty("captureMode", mode);
        m_overlay->setGeometry(QGuiApplication::primaryScreen()->geometry());
        m_windows->showWindow(WindowManager::Capture);
        QVERIFY(QTest::qWaitForWindowExposed(m_overlay, 30000));
        if (mode == 6)
            return; // counts down at once, with no stream and no selection
        if (mode != 1 && mode != 7)
            QTRY_VERIFY_WITH_TIMEOUT(model()->framesReady(), 5000);
        QTRY_VERIFY(selectionArea()->property("enabled").toBool());
        // Keys sent to the window reach the overlay's key handler once the window manager has
        // given the window the focus it asked for (a window made never to take the focus waits
        // for the input session's keyboard grab instead).
        if (!(m_overlay->flags() & Qt::WindowDoesNotAcceptFocus)) {
            auto* keys = m_overlay->property("keyHandler").value<QQuickItem*>();
            QVERIFY(keys);
            QTRY_VERIFY_WITH_TIMEOUT(keys->hasActiveFocus(), 10000);
        }
    }

    QQuickWindow* countdownWindow() { return m_overlay->findChild<QQuickWindow*>(QStringLiteral("countdownWindow")); }

    QObject* countdown() { return m_overlay->findChild<QObject*>(QStringLiteral("countdown")); }
    // A stopped ticker counts nothing down, so no countdown can end in a capture.
    bool countdownTicking()
    {
        return countdown()->findChild<QObject*>(QStringLiteral("countdownTicker"))->property("running").toBool();
    }

    // Arms the countdown of a delayed mode the way the user does.
    void armCountdown(int mode)
    {
        beginCapture(mode);
        if (mode == 5)
            drag(QPoint(120, 100), QPoint(480, 340));
        if (mode == 7) {
            QTest::mouseMove(m_overlay, QPoint(290, 190));
            QTest::mouseMove(m_overlay, QPoint(300, 200));
            // The window list comes from the display: a busy machine may take a while.
            QTRY_VERIFY_WITH_TIMEOUT(!m_overlay->property("hoveredWindow").toMap().isEmpty(), 60000);
            QTest::mousePress(m_overlay, Qt::LeftButton, {}, QPoint(300, 200));
            QTest::mouseRelease(m_overlay, Qt::LeftButton, {}, QPoint(300, 200));
        }
        QVERIFY(m_overlay->property("delayedCapturePending").toBool());
        QCOMPARE(m_lifecycle->phase(), CaptureLifecycle::Countdown);
        QVERIFY(m_overlay->flags().testFlag(Qt::WindowTransparentForInput));
        QVERIFY(countdownWindow());
        QTRY_VERIFY(countdownWindow()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(countdownWindow(), 10000));
    }

    void endCapture()
    {
        if (m_overlay)
            m_overlay->hide();
        if (m_document) {
            model()->cancelCapture();
            m_overlay->setProperty("document", QVariant::fromValue<QObject*>(nullptr));
            m_document.reset();
            CaptureModel::waitForBackgroundWork();
        }
    }

    void drag(QPoint from, QPoint to)
    {
        QTest::mouseMove(m_overlay, from);
        QTest::mousePress(m_overlay, Qt::LeftButton, {}, from);
        QTest::mouseMove(m_overlay, (from + to) / 2);
        QTest::mouseMove(m_overlay, to);
        QTest::mouseRelease(m_overlay, Qt::LeftButton, {}, to);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        prepareInterfaceModule();
        m_platform = new CrossPlatformManager(this);
        QVERIFY(m_platform->capture()->getCaptureEngine());
        m_lifecycle = new CaptureLifecycle(this);
        // The application core's cancel path, as far as the overlay sees it: the window hides.
        connect(m_lifecycle, &CaptureLifecycle::cancellationRequested, this, [this](QObject* owner) {
            m_cancelled.append(owner);
            m_overlay->hide();
        });

        m_red =
            std::make_unique<ColourWindow>(QColor(200, 30, 30), QRect(120, 100, 360, 240), QStringLiteral("Red notes"));
        m_blue = std::make_unique<ColourWindow>(QColor(30, 60, 200), QRect(560, 260, 300, 200),
                                                QStringLiteral("Blue <b>chart</b>"));
        m_red->show();
        m_blue->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_red.get(), 30000));
        QVERIFY(QTest::qWaitForWindowExposed(m_blue.get(), 30000));
        // A loaded window manager may map a window where it likes and move it a moment later: the
        // overlay's window list is read from the server, so the checks start once both are in place.
        for (const ColourWindow* window : {m_red.get(), m_blue.get()})
            QTRY_COMPARE_WITH_TIMEOUT(XDesktop::windowGeometry(QString::number(window->winId())), window->geometry(),
                                      30000);

        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_provider = new CaptureImageProvider;
        m_engine->addImageProvider(QStringLiteral("capture"), m_provider);
        // Escape goes out through the window manager, which the entry point connects to the
        // lifecycle's cancel.
        m_windows = new WindowManager(this);
        connect(m_windows, &WindowManager::captureEscapePressed, m_lifecycle, &CaptureLifecycle::cancel);
        m_services = std::make_unique<TestQmlServices>();
        m_services->provideTo(*m_engine,
                              {.windows = m_windows, .platform = m_platform, .captureLifecycle = m_lifecycle});
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/com/bramblecove/components/ui/Capture.qml")));
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_overlay = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
        QVERIFY(m_overlay);
        QVERIFY(!m_overlay->isVisible());
        m_windows->setWindowRoot(WindowManager::Capture, m_overlay);
    }

    void cleanupTestCase()
    {
        endCapture();
        m_engine.reset();
        CaptureModel::waitForBackgroundWork();
    }

    void cleanup() { endCapture(); }

    // The preview card fades over 180 ms and the hint over 200 ms, in at each show and out
    // at each hide; both settle at full opacity with their text and miniature.
    void theCardAndHintFadeBothWays()
    {
        auto* card = m_overlay->findChild<QQuickItem*>(QStringLiteral("capturePreview"));
        auto* hint = m_overlay->findChild<QQuickItem*>(QStringLiteral("freezeHint"));
        QVERIFY(card && hint);
        auto* readoutRow = card->findChild<QQuickItem*>(QStringLiteral("previewReadout"))->parentItem();
        auto* hintText = hint->findChild<QQuickItem*>(QStringLiteral("hintText"));
        QVERIFY(readoutRow && hintText);
        // The animation of an item's own behaviour that lasts `duration`; a behaviour makes its
        // animation when it first animates.
        const auto fadeOf = [](QQuickItem* item, int duration) -> QObject* {
            for (QObject* child : item->children()) {
                if (!child->inherits("QQuickBehavior"))
                    continue;
                QObject* animation = child->property("animation").value<QObject*>();
                if (animation && animation->property("duration").toInt() == duration)
                    return animation;
            }
            return nullptr;
        };
        const auto ran = [](const QSignalSpy& runs) { return !runs.isEmpty() && runs.first().first().toBool(); };
        beginCapture(0);
        QTRY_VERIFY(card->opacity() == 1 && hint->opacity() == 1);
        QTRY_VERIFY(readoutRow->opacity() == 1 && hintText->opacity() == 1);
        QObject* cardFade = fadeOf(card, 180);
        QObject* hintFade = fadeOf(hint, 200);
        QVERIFY(cardFade && hintFade);
        // The hint's display period ends: it fades out.
        QSignalSpy hintOut(hintFade, SIGNAL(runningChanged(bool)));
        QTRY_VERIFY_WITH_TIMEOUT(hint->opacity() == 0, 10000);
        QVERIFY(ran(hintOut));
        // The overlay hides: the card fades out.
        QSignalSpy cardOut(cardFade, SIGNAL(runningChanged(bool)));
        endCapture();
        QTRY_VERIFY(card->opacity() == 0);
        QVERIFY(ran(cardOut));
        // It shows again: both fade in.
        QSignalSpy cardIn(cardFade, SIGNAL(runningChanged(bool)));
        QSignalSpy hintIn(hintFade, SIGNAL(runningChanged(bool)));
        beginCapture(0);
        QTRY_VERIFY(card->opacity() == 1 && hint->opacity() == 1);
        QVERIFY(ran(cardIn));
        QVERIFY(ran(hintIn));
        endCapture();
    }

    // The preview card's readout says where the pointer is from the first frame, before the
    // pointer moves.
    void theReadoutShowsThePointerBeforeItMoves()
    {
        const QPoint pointer(437, 311);
        QCursor::setPos(pointer);
        QTRY_COMPARE(QCursor::pos(), pointer);
        beginCapture(0);
        auto* readout = m_overlay->findChild<QQuickItem*>(QStringLiteral("previewReadout"));
        QVERIFY(readout);
        QTRY_COMPARE(readout->property("text").toString(), QStringLiteral("437, 311"));
    }

    // A drag in any direction confirms the same normalised rectangle, clamped to the window's
    // edges; the overlay hides on the next turn and the capture is committed.
    void regionDragConfirmsTheRectangle_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("down-right") << QPoint(120, 100) << QPoint(480, 340) << QRect(120, 100, 360, 240);
        QTest::newRow("up-left") << QPoint(480, 340) << QPoint(120, 100) << QRect(120, 100, 360, 240);
        QTest::newRow("11 x 11") << QPoint(300, 300) << QPoint(311, 311) << QRect(300, 300, 11, 11);
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        QTest::newRow("past the bottom right")
            << QPoint(screen.width() - 100, screen.height() - 80) << QPoint(screen.width() + 50, screen.height() + 50)
            << QRect(screen.width() - 100, screen.height() - 80, 100, 80);
    }

    void regionDragConfirmsTheRectangle()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, expected);
        beginCapture(0);
        QSignalSpy editor(model(), &CaptureModel::showEditor);
        drag(from, to);
        QCOMPARE(m_lifecycle->phase(), CaptureLifecycle::Committing);
        QTRY_COMPARE_WITH_TIMEOUT(editor.count(), 1, 5000);
        QCOMPARE(editor.first().first().toRect(), expected);
        QTRY_VERIFY(!m_overlay->isVisible());
        QVERIFY(!model()->isCapturing());
        QVERIFY(m_cancelled.isEmpty());
    }

    // A selection of 10 px or less in either direction is no capture: back to choosing, the
    // overlay stays for another try, which then commits.
    void tooSmallSelectionIsCancelled_data()
    {
        QTest::addColumn<QPoint>("to");
        QTest::newRow("click") << QPoint(200, 200);
        QTest::newRow("10 x 300") << QPoint(210, 500);
        QTest::newRow("300 x 10") << QPoint(500, 210);
    }

    void tooSmallSelectionIsCancelled()
    {
        QFETCH(QPoint, to);
        beginCapture(0);
        QSignalSpy editor(model(), &CaptureModel::showEditor);
        drag(QPoint(200, 200), to);
        QCOMPARE(m_lifecycle->phase(), CaptureLifecycle::Choosing);
        QCOMPARE(selectionArea()->property("currentSelection").toRectF(), QRectF());
        QVERIFY(m_overlay->isVisible());

        // The editor is shown once, for the drag after it: the small one showed nothing.
        drag(QPoint(200, 200), QPoint(260, 240));
        QTRY_VERIFY_WITH_TIMEOUT(!editor.isEmpty(), 5000);
        QCOMPARE(editor.first().first().toRect(), QRect(200, 200, 60, 40));
        QCOMPARE(editor.count(), 1);
    }

    // Escape, or a right-click, cancels the capture: the lifecycle's cancel path runs, nothing
    // is confirmed, the hidden overlay's stream is stopped, and its graphics are kept for the next
    // capture until captures rest. A press after the cancel does nothing.
    void escapeCancels_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("whileDragging");
        QTest::addColumn<bool>("rightClick");
        QTest::newRow("region, aiming") << 0 << false << false;
        QTest::newRow("region, dragging") << 0 << true << false;
        QTest::newRow("window") << 1 << false << false;
        QTest::newRow("region, aiming, right-click") << 0 << false << true;
        QTest::newRow("region, dragging, right-click") << 0 << true << true;
        QTest::newRow("window, right-click") << 1 << false << true;
    }

    void escapeCancels()
    {
        QFETCH(int, mode);
        QFETCH(bool, whileDragging);
        QFETCH(bool, rightClick);
        beginCapture(mode);
        QTRY_VERIFY(m_overlay->rhi());
        QSignalSpy editor(model(), &CaptureModel::showEditor);
        if (whileDragging) {
            QTest::mousePress(m_overlay, Qt::LeftButton, {}, QPoint(100, 100));
            QTest::mouseMove(m_overlay, QPoint(300, 300));
            QCOMPARE(m_lifecycle->phase(), CaptureLifecycle::Dragging);
        }
        if (rightClick)
            QTest::mouseClick(m_overlay, Qt::RightButton, {}, QPoint(300, 300));
        else
            QTest::keyClick(m_overlay, Qt::Key_Escape);
        QCOMPARE(m_cancelled, QList<QObject*>{m_document.get()});
        m_cancelled.clear();
        QCOMPARE(m_lifecycle->phase(), CaptureLifecycle::Canceled);
        QVERIFY(!m_overlay->isVisible());
        QVERIFY(!model()->isCapturing());
        // The hidden overlay keeps its graphics context for the next capture (its scene graph,
        // with the still's texture, is gone), and gives it back once captures have rested.
        QVERIFY(m_overlay->rhi());
        m_windows->releaseCaptureOverlayGraphics();
        QVERIFY(!m_overlay->rhi());
        if (whileDragging)
            QTest::mouseRelease(m_overlay, Qt::LeftButton, {}, QPoint(300, 300));
        // A confirmation would have run its grab on the pool and come back as a posted event.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(editor.count(), 0);
    }

    // A change of the active desktop while choosing: the overlay takes the keyboard back for
    // the new generation, and a real Escape (XTest) still cancels. The overlay is shown by the
    // window manager, as the capture routine shows it, and stays a window that never takes the
    // focus: it holds the keyboard by a grab.
    void keyboardFocusReturnsAfterADesktopChange()
    {
        // As the application makes it: an overlay that never activates, holding the keyboard.
        m_platform->windows()->setWindowNonActivating(m_overlay, true);
        const auto activating =
            qScopeGuard([this] { m_platform->windows()->setWindowNonActivating(m_overlay, false); });
        beginCapture(0);
        QVERIFY(m_overlay->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QObject* recovery = m_overlay->findChild<QObject*>(QStringLiteral("keyboardFocusRecovery"));
        QVERIFY(recovery);
        QSignalSpy attempted(recovery, SIGNAL(attempted(double, bool)));
        m_lifecycle->activeSpaceChanged();
        QVERIFY(attempted.wait(5000));
        QCOMPARE(attempted.first().at(0).toULongLong(), m_lifecycle->generation());
        QCOMPARE(attempted.first().at(1).toBool(), true);
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}), 0);
        QTRY_COMPARE(m_cancelled, QList<QObject*>{m_document.get()});
        m_cancelled.clear();
    }

    // Window mode: the window under the pointer is highlighted from the platform's window list
    // and a press captures exactly that window by its id; a press on the bare desktop does
    // nothing.
    void windowModePicksTheWindowUnderThePointer()
    {
        beginCapture(1);
        QSignalSpy editor(model(), &CaptureModel::showEditor);
        QTest::mouseMove(m_overlay, QPoint(1000, 700));
        QTest::mouseMove(m_overlay, QPoint(1010, 705));
        QVariantMap hovered = m_overlay->property("hoveredWindow").toMap();
        QTest::mousePress(m_overlay, Qt::LeftButton, {}, QPoint(1010, 705));
        QTest::mouseRelease(m_overlay, Qt::LeftButton, {}, QPoint(1010, 705));
        QVERIFY(hovered.isEmpty());
        QCOMPARE(m_lifecycle->phase(), CaptureLifecycle::Choosing);

        QTest::mouseMove(m_overlay, QPoint(700, 350));
        hovered = m_overlay->property("hoveredWindow").toMap();
        QCOMPARE(hovered.value(QStringLiteral("windowId")).toULongLong(), quint64(m_blue->winId()));
        QCOMPARE(QRect(hovered.value(QStringLiteral("x")).toInt(), hovered.value(QStringLiteral("y")).toInt(),
                       hovered.value(QStringLiteral("width")).toInt(), hovered.value(QStringLiteral("height")).toInt()),
                 m_blue->geometry());
        QTest::mouseMove(m_overlay, QPoint(300, 200));
        hovered = m_overlay->property("hoveredWindow").toMap();
        QCOMPARE(hovered.value(QStringLiteral("windowId")).toULongLong(), quint64(m_red->winId()));
        saveScreenshot(QStringLiteral("capture-overlay-window-mode.png"));

        QTest::mousePress(m_overlay, Qt::LeftButton, {}, QPoint(300, 200));
        QCOMPARE(m_lifecycle->phase(), CaptureLifecycle::Committing);
        QTRY_COMPARE_WITH_TIMEOUT(editor.count(), 1, 5000);
        QTRY_VERIFY(!m_overlay->isVisible());
        QTest::mouseRelease(m_overlay, Qt::LeftButton, {}, QPoint(300, 200));
    }

    // A delayed capture arms its countdown (click-through overlay, countdown window centred at
    // the top of the screen) and commits what was chosen when the count reaches zero: the
    // released region, the whole screen, or the window pressed before the count, even when
    // another window lies under the pointer at the end.
    void delayedCaptureCommitsAtZero_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("region") << 5 << QRect(120, 100, 360, 240);
        QTest::newRow("screen") << 6 << QGuiApplication::primaryScreen()->geometry();
        QTest::newRow("window") << 7 << QRect(120, 100, 360, 240);
    }

    void delayedCaptureCommitsAtZero()
    {
        QFETCH(int, mode);
        QFETCH(QRect, expected);
        SettingsManager::instance()->setCaptureDelaySeconds(2);
        armCountdown(mode);
        QSignalSpy editor(model(), &CaptureModel::showEditor);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect pip = countdownWindow()->geometry();
        QCOMPARE(pip.center().x(), screen.center().x());
        QCOMPARE(pip.y(), screen.y() + 48);
        QCOMPARE(countdown()->property("remaining").toInt(), 2);
        if (mode == 7)
            QTest::mouseMove(m_overlay, QPoint(700, 350)); // over the blue window now
        saveScreenshot(QStringLiteral("capture-overlay-countdown-mode-%1.png").arg(mode));
        QTRY_COMPARE_WITH_TIMEOUT(editor.count(), 1, 60000);
        QCOMPARE(editor.first().first().toRect(), expected);
        QVERIFY(!m_overlay->property("delayedCapturePending").toBool());
        QVERIFY(!countdownWindow()->isVisible());
        QTRY_VERIFY(!m_overlay->isVisible());
        QVERIFY(!m_overlay->flags().testFlag(Qt::WindowTransparentForInput));
        QVERIFY(m_cancelled.isEmpty());
    }

    // The countdown's window shows the screen around its card, never black: shaped to the card
    // where no compositing manager blends its transparent pixels, whole where one does.
    void theCountdownShowsTheScreenAroundItsCard()
    {
        const QColor backdrop(40, 160, 90);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        ColourWindow under(backdrop, QRect(screen.left(), screen.top(), screen.width(), 400), QString());
        under.show();
        QVERIFY(QTest::qWaitForWindowExposed(&under, 30000));
        SettingsManager::instance()->setCaptureDelaySeconds(30);
        armCountdown(6);
        QQuickWindow* pip = countdownWindow();
        verifyBackdropAroundCard(pip, pip->findChild<QQuickItem*>(QStringLiteral("countdownCard")), backdrop);
        if (QTest::currentTestFailed())
            return;
        saveScreenshot(QStringLiteral("capture-overlay-countdown-card%1.png")
                           .arg(linuxCompositingManagerRunning() ? QString() : QStringLiteral("-no-compositor")));
        // A click on the card cancels (off its centre, where the next case's pointer comes).
        QTest::mouseClick(pip, Qt::LeftButton, {}, QPoint(pip->width() / 2, pip->height() / 2 - 20));
        QCOMPARE(m_cancelled, QList<QObject*>{m_document.get()});
        m_cancelled.clear();
    }

    // Hovering the countdown pauses it; a click on it cancels the capture through the same path
    // as Escape, and nothing is captured later.
    void countdownHoverPausesAndClickCancels()
    {
        SettingsManager::instance()->setCaptureDelaySeconds(2);
        armCountdown(6);
        QSignalSpy editor(model(), &CaptureModel::showEditor);
        QQuickWindow* pip = countdownWindow();
        const QPoint centre(pip->width() / 2, pip->height() / 2);
        QTest::mouseMove(pip, centre);
        QTRY_VERIFY(countdown()->property("hovered").toBool());
        QVERIFY(!countdownTicking());
        QCOMPARE(countdown()->property("remaining").toInt(), 2);
        QTest::mouseClick(pip, Qt::LeftButton, {}, centre);
        QCOMPARE(m_cancelled, QList<QObject*>{m_document.get()});
        m_cancelled.clear();
        QVERIFY(!m_overlay->isVisible());
        QTRY_VERIFY(!pip->isVisible());
        QVERIFY(!countdownTicking());
        QVERIFY(!m_overlay->property("delayedCapturePending").toBool());
        QCOMPARE(editor.count(), 0);
    }

    // The capture flash: the registry's request shows the message in a pill centred at the
    // bottom of the given screen area, only the pill takes clicks, and the window goes after its
    // three seconds; a second request, whether it moves the pill and changes its message or not
    // and also during the first's fade-out, shows it for three seconds again from the request.
    void captureFlashShowsThePill_data()
    {
        const QString copied = QStringLiteral("Capture copied to clipboard. Click here to edit.");
        const QRect area(0, 25, 1440, 875);
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("secondMessage");
        QTest::addColumn<QRect>("secondArea");
        QTest::newRow("another text and place, a second in")
            << QStringLiteral("a second in") << QStringLiteral("No text detected in the selected region.")
            << QRect(200, 0, 800, 600);
        QTest::newRow("the same text and place") << QStringLiteral("at once") << copied << area;
        QTest::newRow("during the fade-out") << QStringLiteral("fading out") << copied << area;
    }

    void captureFlashShowsThePill()
    {
        QFETCH(QString, moment);
        QFETCH(QString, secondMessage);
        QFETCH(QRect, secondArea);
        if (!m_flash) {
            m_engine->load(
                QUrl(QStringLiteral("qrc:/qt/qml/com/bramblecove/components/ui/components/CaptureInfoOverlay.qml")));
            m_flash = qobject_cast<QQuickWindow*>(m_engine->rootObjects().last());
        }
        QQuickWindow* flash = m_flash;
        QVERIFY(flash);
        QVERIFY(!flash->isVisible());
        auto* pill = flash->findChild<QQuickItem*>(QStringLiteral("flashPill"));
        QVERIFY(pill);
        QObject* hold = flash->findChild<QObject*>(QStringLiteral("flashHold"));
        QObject* fadeOut = flash->findChild<QObject*>(QStringLiteral("flashFadeOut"));
        QVERIFY(hold && fadeOut);
        QSignalSpy holdsEnded(hold, SIGNAL(triggered()));

        Document document(nullptr);
        const QRect area(0, 25, 1440, 875);
        m_windows->showCaptureFlash(&document, QStringLiteral("Capture copied to clipboard. Click here to edit."),
                                    area);
        QVERIFY(flash->isVisible());
        QVERIFY(hold->property("running").toBool());
        QVERIFY(QTest::qWaitForWindowExposed(flash, 10000));
        QCOMPARE(pill->property("text").toString(), QStringLiteral("Capture copied to clipboard. Click here to edit."));
        QCOMPARE(flash->width(), qRound(pill->width()) + 32);
        QCOMPARE(flash->height(), qRound(pill->height()) + 32);
        QCOMPARE(flash->x(), int(720 - flash->width() / 2.0));
        QCOMPARE(flash->y(), 900 - flash->height() - 20);
        // It takes the mouse over the rounded pill alone: not at the pill's square corner. The
        // region follows the pill frame by frame, from its first fading-in frame on.
        const auto takesThePillAlone = [flash] {
            const QRegion input = WindowGeometry::instance()->inputRegion(flash);
            return input.contains(QPoint(flash->width() / 2, flash->height() / 2)) && !input.contains(QPoint(16, 16));
        };
        QTRY_VERIFY_WITH_TIMEOUT(takesThePillAlone(), 10000);
        QVERIFY(m_windows->isDocumentHeldByFlash(&document));
        if (moment == QStringLiteral("a second in")) {
            saveScreenshot(QStringLiteral("capture-flash.png"));
            QTest::qWait(1000);
        } else if (moment == QStringLiteral("fading out")) {
            QTRY_VERIFY_WITH_TIMEOUT(fadeOut->property("running").toBool(), 10000);
            QCOMPARE(holdsEnded.count(), 1);
        }

        m_windows->showCaptureNotice(secondMessage, secondArea);
        QElapsedTimer sinceSecond;
        sinceSecond.start();
        // The hold starts again at the request, and a fade-out under way stops.
        QVERIFY(hold->property("running").toBool());
        QVERIFY(!fadeOut->property("running").toBool());
        QVERIFY(flash->isVisible());
        QCOMPARE(pill->property("text").toString(), secondMessage);
        QCOMPARE(flash->y(), secondArea.bottom() + 1 - flash->height() - 20);
        const int endedBefore = int(holdsEnded.count());
        // The window goes once that hold has ended and the fade-out after it has run.
        QTRY_VERIFY_WITH_TIMEOUT(!flash->isVisible(), 10000);
        QCOMPARE(holdsEnded.count(), endedBefore + 1);
        QVERIFY(!fadeOut->property("running").toBool());
        if (moment == QStringLiteral("a second in")) {
            // Three seconds after the second request, not after the first's: a timer fires late
            // on a loaded machine, never much early (the first's would come at 2 s).
            QVERIFY2(sinceSecond.elapsed() >= 2500, qPrintable(QString::number(sinceSecond.elapsed())));
        }
        // The document's hold is a coarse single shot of its own, 3 s after the flash: it may
        // fire a little after the pill's window is gone, never much before.
        QTRY_VERIFY_WITH_TIMEOUT(!m_windows->isDocumentHeldByFlash(&document), 10000);
    }

    // Each reticle style during a drag, in both themes: the selection stays clear where the
    // pointer dragged it, the dimming styles darken the screen beyond their band, the line
    // styles draw on the selection's edge; a picture of each under screenshots/.
    void reticleStylesDrawAroundTheDrag_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("dims");
        QTest::addColumn<bool>("edgeLine");
        for (const QString& theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
            QTest::addRow("simple, %s", qPrintable(theme)) << int(SettingsManager::Simple) << theme << false << true;
            QTest::addRow("intelligence, %s", qPrintable(theme))
                << int(SettingsManager::Intelligence) << theme << true << true;
            QTest::addRow("glass, %s", qPrintable(theme)) << int(SettingsManager::Glass) << theme << false << false;
            QTest::addRow("rainbow, %s", qPrintable(theme)) << int(SettingsManager::Rainbow) << theme << true << true;
        }
    }

    void reticleStylesDrawAroundTheDrag()
    {
        QFETCH(int, style);
        QFETCH(QString, theme);
        QFETCH(bool, dims);
        QFETCH(bool, edgeLine);
        QObject* themeObject = m_engine->singletonInstance<QObject*>("com.bramblecove.components", "Theme");
        QVERIFY(themeObject);
        themeObject->setProperty("themeMode", theme);
        SettingsManager::instance()->setReticleStyle(SettingsManager::ReticleStyle(style));
        const QRect selection(1000, 480, 300, 220);
        const QPoint inside = selection.center();
        const QPoint edge(selection.left(), selection.center().y());
        const QPoint farOutside(selection.right() + 250, selection.bottom() + 120);
        const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();

        beginCapture(0);
        QTest::mouseMove(m_overlay, selection.topLeft());
        QTest::mousePress(m_overlay, Qt::LeftButton, {}, selection.topLeft());
        QTest::mouseMove(m_overlay, selection.center());
        QTest::mouseMove(m_overlay, selection.bottomRight());
        QCOMPARE(selectionArea()->property("currentSelection").toRectF(),
                 QRectF(selection.topLeft(), selection.size() - QSize(1, 1)));
        // What the picture of the drag lacks, if anything.
        const auto grey = [](const QImage& image, QPoint p) { return qGray(image.pixel(p)); };
        const auto lacks = [&](const QImage& shot) -> QString {
            if (qAbs(grey(shot, inside) - grey(before, inside)) >= 8)
                return QStringLiteral("the selection is not clear");
            if (dims && grey(shot, farOutside) >= grey(before, farOutside) * 0.65)
                return QStringLiteral("no dim beyond the band");
            if (!dims && qAbs(grey(shot, farOutside) - grey(before, farOutside)) >= 8)
                return QStringLiteral("dimmed where the style draws nothing");
            if (edgeLine) {
                int brightest = 0;
                for (int dx = -1; dx <= 1; ++dx)
                    brightest = std::max(brightest, grey(shot, edge + QPoint(dx, 0)));
                if (brightest <= grey(before, edge) + 10)
                    return QStringLiteral("no line on the edge: %1 over %2").arg(brightest).arg(grey(before, edge));
            }
            return {};
        };
        // The overlay draws the drag over its next frames, which a loaded machine may take a
        // while to show: the picture is taken again until it shows the drag, for up to 5 s.
        QTest::qWait(400);
        QImage shot;
        QString lacking;
        QDeadlineTimer patience(5000);
        for (;;) {
            shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            lacking = lacks(shot);
            if (lacking.isEmpty() || patience.hasExpired())
                break;
            QTest::qWait(100);
        }
        const QDir dir(QStringLiteral(QUILLORA_BINARY_DIR "/screenshots"));
        QDir().mkpath(dir.path());
        QVERIFY(shot.save(dir.filePath(QStringLiteral("capture-reticle-%1-%2.png").arg(style).arg(theme))));
        QTest::keyClick(m_overlay, Qt::Key_Escape);
        QTest::mouseRelease(m_overlay, Qt::LeftButton, {}, selection.bottomRight());
        m_cancelled.clear();
        themeObject->setProperty("themeMode", QStringLiteral("auto"));
        SettingsManager::instance()->setReticleStyle(SettingsManager::Intelligence);
        QVERIFY2(lacking.isEmpty(), qPrintable(lacking));
    }

    // The overlay in region mode while a region is dragged, for the eye.
    void regionModeScreenshot()
    {
        beginCapture(0);
        QTest::mouseMove(m_overlay, QPoint(540, 230));
        QTest::mousePress(m_overlay, Qt::LeftButton, {}, QPoint(540, 230));
        QTest::mouseMove(m_overlay, QPoint(700, 300));
        QTest::mouseMove(m_overlay, QPoint(900, 500));
        QCOMPARE(selectionArea()->property("currentSelection").toRectF(), QRectF(540, 230, 360, 270));
        saveScreenshot(QStringLiteral("capture-overlay-region-mode.png"));
        QTest::keyClick(m_overlay, Qt::Key_Escape);
        QTest::mouseRelease(m_overlay, Qt::LeftButton, {}, QPoint(900, 500));
        m_cancelled.clear();
    }
};

QTEST_MAIN(TestCaptureOverlay)
#include "capture_overlay_test.moc"
