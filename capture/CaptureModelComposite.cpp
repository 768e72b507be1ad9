/*
 * Captures one screen as separate layers: a desktop image plus one image for each window that
 * overlaps the screen, sent out through compositeCaptured. The document's own frame is only an
 * empty canvas of the desktop's size. The order matters: the screen is fixed first, the desktop
 * image must exist before the canvas can be sized, and the frame record is set before the signals
 * go out. Failing to get a desktop image or a frames directory ends the capture with an error,
 * while a window that fails is merely left out.
 */
#include "capture/CaptureModel.h"

#include "core/Logger.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"

#include <QDir>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QPainter>
#include <QScreen>

#include <cmath>

// Window bounds and screenRect are logical while the images are in native pixels, so offsets are
// multiplied by devicePixelRatio. With ratio 2, a window at x 150 on a screen starting at x 100 is
// drawn at (150 - 100) * 2 = 100.
QImage CaptureModel::composeCompositeThumbnail(const QImage& desktop, const QList<WindowInfo>& windows,
                                               const QList<QImage>& images, const QRect& screenRect,
                                               double devicePixelRatio)
{
    // The longer side decides, which keeps the aspect ratio, and a desktop within the limit is not
    // enlarged. If the limit were 1000, 4000x2000 would give scale 0.25 and a 1000x500 thumbnail.
    const int longest = std::max(desktop.width(), desktop.height());
    const double scale = longest > kCompositeThumbnailMaxSide ? double(kCompositeThumbnailMaxSide) / longest : 1.0;
    QImage thumbnail(int(std::lround(desktop.width() * scale)), int(std::lround(desktop.height() * scale)),
                     QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::transparent);
    QPainter painter(&thumbnail);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (scale < 1.0)
        painter.scale(scale, scale);
    painter.drawImage(QPointF(0, 0), desktop);
    // Back to front, so that the frontmost window ends on top.
    for (qsizetype i = std::min(windows.size(), images.size()) - 1; i >= 0; --i) {
        if (images.at(i).isNull())
            continue;
        const QRect& bounds = windows.at(i).bounds;
        painter.drawImage(QPointF(double(bounds.left() - screenRect.left()) * devicePixelRatio,
                                  double(bounds.top() - screenRect.top()) * devicePixelRatio),
                          images.at(i));
    }
    painter.end();
    return thumbnail;
}

void CaptureModel::captureCompositeScreen()
{
    m_capturedScreenIndex = getScreenIndexAtCursor();
    m_capturedScreenGeometry = getScreenGeometry();
    if (m_platform)
        m_platform->capture()->prepareCaptureForScreen(m_capturedScreenIndex);

    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = m_capturedScreenIndex >= 0 && m_capturedScreenIndex < screens.size()
                          ? screens.at(m_capturedScreenIndex)
                          : QGuiApplication::primaryScreen();
    const double dpr = screen ? screen->devicePixelRatio() : 2.0;

    const QList<WindowInfo> all = m_platform ? m_platform->capture()->listWindows() : QList<WindowInfo>();
    QList<WindowInfo> onScreen;
    for (const WindowInfo& window : all) {
        // A window only partly on this screen is kept. Appending in list order preserves the
        // front-to-back order that composeCompositeThumbnail relies on.
        if (window.bounds.intersects(m_capturedScreenGeometry))
            onScreen.append(window);
    }
    LOG_INFO("CaptureModel", QStringLiteral("Composite screen: %1 windows on screen %2 (%3 total)")
                                 .arg(onScreen.size())
                                 .arg(m_capturedScreenIndex)
                                 .arg(all.size()));

    QImage desktop = m_platform ? m_platform->capture()->captureDesktop(m_capturedScreenIndex) : QImage();
    if (desktop.isNull() && m_platform) {
        LOG_WARN("CaptureModel", QStringLiteral("Desktop capture failed, falling back to full screen"));
        desktop = m_platform->capture()->captureScreen(m_capturedScreenIndex);
    }
    // Done before the null check, so the error path ends the capture too.
    if (m_platform)
        m_platform->capture()->stopCapture();
    if (desktop.isNull()) {
        onCaptureError(QStringLiteral("Composite screen capture failed — null desktop image"));
        return;
    }
    m_captureSource = m_capturedScreenGeometry;

    const QString dir = ensureTempFramesDir();
    if (dir.isEmpty()) {
        onCaptureError(QStringLiteral("Cannot capture composite screen: document has no file path"));
        return;
    }
    QDir().mkpath(dir);

    // The frame is a transparent canvas: the desktop and the windows are the document's own
    // annotations.
    QImage canvas(desktop.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    queueDeferredFrameWrite(canvas, 0);
    m_fullImage = canvas;

    QList<WindowInfo> captured;
    QList<QImage> images;
    for (const WindowInfo& window : onScreen) {
        // m_platform needs no check here: without it desktop stays null and the method has already
        // returned.
        const QImage image = m_platform->capture()->captureWindow(window.windowId);
        if (image.isNull()) {
            LOG_WARN("CaptureModel", QStringLiteral("Failed to capture window '%1' (id=%2), skipping")
                                         .arg(window.title)
                                         .arg(window.windowId));
            continue;
        }
        // Both lists grow together, so index i means the same window in each even after a failed
        // one is skipped.
        images.append(image);
        captured.append(window);
        LOG_DEBUG(
            "CaptureModel",
            QStringLiteral("Captured window '%1' (%2x%3)").arg(window.title).arg(image.width()).arg(image.height()));
    }

    setMultiFrameCapture({singleFrameRecord(desktop)});
    // Composing the thumbnail is costly, so it is skipped when nothing listens.
    if (isSignalConnected(QMetaMethod::fromSignal(&CaptureModel::compositeCaptured))) {
        const QImage thumbnail = composeCompositeThumbnail(desktop, captured, images, m_capturedScreenGeometry, dpr);
        emit compositeCaptured(desktop, captured, images, m_capturedScreenGeometry, dpr, thumbnail);
    }
    LOG_INFO("CaptureModel", QStringLiteral("Composite screen capture complete: desktop %1x%2 + %3 windows")
                                 .arg(desktop.width())
                                 .arg(desktop.height())
                                 .arg(captured.size()));
    markFinalizationPending();
    // The rectangle is relative to the captured screen, hence the origin 0,0 wherever that screen
    // lies on the virtual desktop.
    emit showEditor(QRect(0, 0, m_capturedScreenGeometry.width(), m_capturedScreenGeometry.height()));
}
