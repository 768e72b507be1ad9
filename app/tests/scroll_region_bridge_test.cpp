// The bridge from the overlay's scrolling region to the scroll session: the session starts for
// the selection (once an earlier capture's stream has stopped, and only if the capture is still
// the same), the heads-up window comes up at the top of the screen under the pointer, Cancel and
// the session's end reach the lifecycle, and Done closes the heads-up window before the overlay.
#include "app/ScrollRegionBridge.h"
#include "capture/CaptureLifecycle.h"
#include "capture/CaptureModel.h"
#include "document/Document.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"
#include "platform/linux/LinuxWindowHelpers.h"
#include "scroll/ScrollPreviewImageProvider.h"
#include "scroll/ScrollSession.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QPromise>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// Stand-ins for the two QML roots: the signals the bridge connects by signature.
class OverlayRoot : public QWindow
{
    Q_OBJECT
signals:
    void scrollRegionSelected(int globalX, int globalY, int width, int height, int screenIndex);
};

class HudRoot : public QWindow
{
    Q_OBJECT
signals:
    void cancelRequested();
};

} // namespace

class ScrollRegionBridgeTest : public QObject
{
    Q_OBJECT

    CrossPlatformManager m_platform;
    ScrollPreviewImageProvider m_preview;
    CaptureLifecycle m_lifecycle;
    std::unique_ptr<ScrollSession> m_session;
    std::unique_ptr<Document> m_document;
    OverlayRoot m_overlay;
    HudRoot m_hud;
    ScrollRegionBridge m_bridge;

    // A capture in the phase the overlay is in when it emits the selection.
    qulonglong beginScrolling()
    {
        m_document = std::make_unique<Document>(new CaptureModel(&m_platform, CaptureModel::Options()));
        const qulonglong generation = m_lifecycle.begin(m_document.get());
        m_lifecycle.transition(generation, CaptureLifecycle::Dragging);
        m_lifecycle.transition(generation, CaptureLifecycle::Scrolling);
        return generation;
    }

private slots:
    void initTestCase()
    {
        m_session = std::make_unique<ScrollSession>(&m_platform, &m_preview);
        m_session->setLifecycle(&m_lifecycle);
        connect(&m_lifecycle, &CaptureLifecycle::cancellationRequested, m_session.get(), &ScrollSession::cancel);
        QVERIFY(connectScrollingCapture(m_bridge, {m_session.get(), &m_lifecycle, &m_overlay, &m_hud, &m_platform}));
        QVERIFY(m_bridge.hasHandler());
    }

    void cleanup()
    {
        m_lifecycle.cancel();
        m_hud.hide();
        m_overlay.hide();
        m_document.reset();
    }

    void theSelectionStartsTheSessionAndShowsTheHud()
    {
        beginScrolling();
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
        emit m_overlay.scrollRegionSelected(100, 120, 400, 300, 0);
        QVERIFY(m_session->isRunning());
        QCOMPARE(m_session->regionWidth(), 400);
        QCOMPARE(m_session->regionHeight(), 300);
        QVERIFY(m_hud.isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(m_hud.property("anchorScreenX").toInt(), screen.left());
        QCOMPARE(m_hud.property("anchorScreenY").toInt(), screen.top());
        QCOMPARE(m_hud.property("anchorScreenWidth").toInt(), screen.width());

        // The heads-up window's Cancel ends the capture and the session with it.
        emit m_hud.cancelRequested();
        QCOMPARE(m_lifecycle.phase(), CaptureLifecycle::Canceled);
        QVERIFY(!m_session->isActive());
    }

    void aSelectionOutsideTheScrollingPhaseIsRefused()
    {
        m_document = std::make_unique<Document>(new CaptureModel(&m_platform, CaptureModel::Options()));
        m_lifecycle.transition(m_lifecycle.begin(m_document.get()), CaptureLifecycle::Dragging);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Scroll region selected for an inactive session")));
        emit m_overlay.scrollRegionSelected(100, 120, 400, 300, 0);
        QVERIFY(!m_session->isActive());
        QVERIFY(!m_hud.isVisible());
    }

    void aStartWaitsForTheEarlierStreamToStop_data()
    {
        QTest::addColumn<bool>("cancelMeanwhile");
        QTest::newRow("starts when the stream has stopped") << false;
        QTest::newRow("a capture cancelled meanwhile never starts") << true;
    }

    void aStartWaitsForTheEarlierStreamToStop()
    {
        QFETCH(bool, cancelMeanwhile);
        QPromise<void> stop;
        stop.start();
        m_platform.capture()->setCaptureThreadRetirement(stop.future());
        beginScrolling();
        emit m_overlay.scrollRegionSelected(100, 120, 400, 300, 0);
        QVERIFY(m_hud.isVisible()); // at once, before the session runs
        QVERIFY(!m_session->isActive());
        if (cancelMeanwhile)
            m_lifecycle.cancel();
        stop.finish();
        QTest::qWait(100);
        QCOMPARE(m_session->isRunning(), !cancelMeanwhile);
    }

    void doneClosesTheHudBeforeTheOverlay()
    {
        QStringList hidden;
        // The watchers go with this test: the windows hide again in later ones.
        QObject watcher;
        connect(&m_hud, &QWindow::visibleChanged, &watcher, [&](bool visible) {
            if (!visible)
                hidden << "hud";
        });
        connect(&m_overlay, &QWindow::visibleChanged, &watcher, [&](bool visible) {
            if (!visible)
                hidden << "overlay";
        });
        m_overlay.show();
        const qulonglong generation = beginScrolling();
        connect(m_document->captureModel(), &CaptureModel::showEditor, &m_lifecycle,
                [this] { m_lifecycle.complete(m_document.get()); });
        m_document->setFilePath(QDir::temp().filePath(QStringLiteral("scroll-bridge.quillpack")));
        emit m_overlay.scrollRegionSelected(100, 120, 400, 300, 0);
        QTRY_VERIFY(m_session->stitchedHeight() > 0);
        m_session->finalize(generation);
        QCOMPARE(hidden, (QStringList{"hud", "overlay"}));
        CaptureModel::waitForBackgroundWork();
    }

    // Without a compositing manager the overlay keeps only the outline while the content
    // scrolls; hidden, it has its whole area again for the next capture.
    void theOverlayGetsItsWholeAreaBackWhenItHides()
    {
        if (linuxCompositingManagerRunning())
            QSKIP("with a compositing manager the overlay keeps no shape");
        m_overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_overlay));
        beginScrolling();
        emit m_overlay.scrollRegionSelected(100, 120, 400, 300, 0);
        QVERIFY(!m_overlay.mask().isEmpty());
        QVERIFY(!m_overlay.mask().contains(m_overlay.mapFromGlobal(QPoint(300, 270))));
        m_lifecycle.cancel();
        m_overlay.hide();
        QVERIFY(m_overlay.mask().isEmpty());
    }

    void withoutTheHudNothingIsConnected()
    {
        ScrollRegionBridge bridge;
        QVERIFY(!connectScrollingCapture(bridge, {m_session.get(), &m_lifecycle, &m_overlay, nullptr}));
        QVERIFY(!bridge.hasHandler());
        bridge.onSelected(1, 2, 300, 300, 0); // nothing to run
    }
};

QTEST_MAIN(ScrollRegionBridgeTest)
#include "scroll_region_bridge_test.moc"
