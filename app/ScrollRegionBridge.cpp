/*
 * Turns a region chosen on the capture overlay into a running scroll session and clears both
 * windows away when it ends. The selection signal reaches the bridge, whose stored handler checks
 * the lifecycle, queues the start and shows the heads-up window. connectScrollingCapture must have
 * run first, since it sets that handler and the connections for cancelling and finishing.
 */
#include "app/ScrollRegionBridge.h"

#include "capture/CaptureLifecycle.h"
#include "capture/RunWhenFutureFinished.h"
#include "core/Logger.h"
#include "document/Document.h"
#include "scroll/ScrollSession.h"
#include "windows/ScreenUtils.h"
#include "windows/WindowGeometry.h"

#include <QScreen>

void ScrollRegionBridge::onSelected(int globalX, int globalY, int width, int height, int screenIndex)
{
    if (m_handler)
        m_handler(globalX, globalY, width, height, screenIndex);
}

namespace {

// Without a compositing manager the overlay cannot be seen through: while the content is
// scrolled it keeps only the outline around the region on screen (the grabs leave it out
// either way).
void keepOnlyTheOutline(QWindow* overlay, const QRect& region)
{
    // The region is in global coordinates and the shape in the overlay's own. With the overlay at
    // (1920, 0), an 800 by 600 region at (2000, 100) moves to (80, 100), then grows by a pixel on
    // each side to 802 by 602 at (79, 99).
    if (overlay)
        WindowGeometry::instance()->shapeToFrame(overlay,
                                                 region.translated(-overlay->position()).adjusted(-1, -1, 1, 1), 1);
}

} // namespace

void onScrollRegionSelected(const ScrollingCaptureParts& parts, int globalX, int globalY, int width, int height,
                            int screenIndex)
{
    CaptureLifecycle* lifecycle = parts.lifecycle;
    auto* owner = qobject_cast<Document*>(lifecycle->owner());
    if (!owner || lifecycle->phase() != CaptureLifecycle::Scrolling) {
        LOG_WARN("Main", QStringLiteral("Scroll region selected for an inactive session"));
        return;
    }
    // The start may have to wait, and the capture can be cancelled or replaced meanwhile. The
    // generation and the QPointer let the callback notice that.
    const qulonglong generation = lifecycle->generation();
    const QPointer<Document> document = owner;
    // This QRect constructor takes inclusive corners, hence the -1: x 100 with width 800 ends at
    // 899.
    const QRect region(QPoint(globalX, globalY), QPoint(globalX + width - 1, globalY + height - 1));
    ScrollSession* session = parts.session;
    runWhenFutureFinished(parts.platform, session, [session, lifecycle, document, region, screenIndex, generation] {
        if (document && lifecycle->accepts(generation) && lifecycle->phase() == CaptureLifecycle::Scrolling)
            session->start(document, region, screenIndex);
    });

    keepOnlyTheOutline(qobject_cast<QWindow*>(parts.overlayRoot.data()), region);
    if (parts.hudRoot) {
        // Without a screen the window keeps its earlier anchors and is still shown, so Cancel
        // stays within reach.
        if (QScreen* screen = ScreenUtils::screenAtCursor()) {
            const QRect area = screen->geometry();
            parts.hudRoot->setProperty("anchorScreenX", area.left());
            parts.hudRoot->setProperty("anchorScreenY", area.top());
            parts.hudRoot->setProperty("anchorScreenWidth", area.width());
        }
        if (auto* hud = qobject_cast<QWindow*>(parts.hudRoot.data()))
            hud->show();
    }
}

void onScrollSessionFinalized(QWindow* hud, QWindow* overlay)
{
    if (hud)
        hud->hide();
    if (overlay)
        overlay->hide();
}

bool connectScrollingCapture(ScrollRegionBridge& bridge, const ScrollingCaptureParts& parts)
{
    if (!parts.overlayRoot || !parts.hudRoot)
        return false;
    bridge.setHandler([parts](int x, int y, int width, int height, int screenIndex) {
        onScrollRegionSelected(parts, x, y, width, height, screenIndex);
    });
    // Signals declared in QML are unknown to the compiler, so these are matched by text at run
    // time and must agree exactly.
    QObject::connect(parts.overlayRoot, SIGNAL(scrollRegionSelected(int, int, int, int, int)), &bridge,
                     SLOT(onSelected(int, int, int, int, int)));
    QObject::connect(parts.hudRoot, SIGNAL(cancelRequested()), parts.lifecycle, SLOT(cancel()));
    QPointer<QWindow> hud = qobject_cast<QWindow*>(parts.hudRoot.data());
    QPointer<QWindow> overlay = qobject_cast<QWindow*>(parts.overlayRoot.data());
    // The direct connection hides both windows before the emit returns.
    QObject::connect(parts.session, &ScrollSession::finalized, parts.session,
                     [hud, overlay] { onScrollSessionFinalized(hud, overlay); }, Qt::DirectConnection);
    QObject::connect(parts.session, &ScrollSession::cancelled, parts.lifecycle, &CaptureLifecycle::cancel);
    if (overlay) {
        // The next capture gets the whole overlay again.
        QObject::connect(overlay, &QWindow::visibleChanged, overlay, [overlay](bool visible) {
            if (!visible)
                WindowGeometry::instance()->unshape(overlay);
        });
    }
    return true;
}
