#include "platform/PlatformCapture.h"

#include "core/Logger.h"
#include "platform/PlatformTextDetector.h"
#include "platform/linux/LinuxAppHelpers.h"

#include <QPoint>
#include <QTimer>

PlatformCapture::PlatformCapture(PlatformCaptureEngine* engine, PlatformTextDetector* textDetector, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_textDetector(textDetector)
{
    if (!m_engine)
        return;
    connect(m_engine, &PlatformCaptureEngine::captureCompleted, this, &PlatformCapture::onCaptureCompleted);
    connect(m_engine, &PlatformCaptureEngine::captureError, this, &PlatformCapture::onCaptureError);
}

PlatformCapture::~PlatformCapture()
{
    m_captureThreadRetirement.waitForFinished();
}

void PlatformCapture::onCaptureCompleted(QImage screenshot)
{
    LOG_DEBUG("PlatformCapture",
              QStringLiteral("Capture completed, size: %1x%2").arg(screenshot.width()).arg(screenshot.height()));
    emit captureCompleted(screenshot);
}

void PlatformCapture::onCaptureError(QString error, PlatformCaptureEngine::CaptureErrorKind kind)
{
    LOG_ERROR("PlatformCapture", QStringLiteral("Capture error: %1").arg(error));
    emit captureError(error, kind);
}

bool PlatformCapture::logMissingEngine() const
{
    if (m_engine)
        return false;
    LOG_ERROR("PlatformCapture", QStringLiteral("No capture engine available"));
    return true;
}

void PlatformCapture::setShowCursor(bool show)
{
    if (m_engine)
        m_engine->setShowCursor(show);
}

bool PlatformCapture::showCursor() const
{
    return m_engine && m_engine->showCursor();
}

QImage PlatformCapture::captureScreen(int screen)
{
    return logMissingEngine() ? QImage() : m_engine->captureScreen(screen);
}

QImage PlatformCapture::captureDesktop(int screen)
{
    return logMissingEngine() ? QImage() : m_engine->captureDesktop(screen);
}

QImage PlatformCapture::captureWindow(qint64 windowId)
{
    return logMissingEngine() ? QImage() : m_engine->captureWindow(windowId);
}

QImage PlatformCapture::captureArea(const QRect& rect, bool useWindowList, QWindow* window)
{
    return logMissingEngine() ? QImage() : m_engine->captureArea(rect, useWindowList, window);
}

void PlatformCapture::prepareCaptureForScreen(int screen)
{
    if (!logMissingEngine())
        m_engine->prepareForScreen(screen);
}

void PlatformCapture::stopCapture()
{
    if (logMissingEngine())
        return;
    LOG_DEBUG("PlatformCapture", QStringLiteral("Stopping capture stream"));
    m_engine->stopCapture();
}

void PlatformCapture::warmupCaptureStream()
{
    if (logMissingEngine())
        return;
    LOG_DEBUG("PlatformCapture", QStringLiteral("Pre-warming capture stream"));
    m_engine->warmupStream();
}

void PlatformCapture::invalidateCachedFrame()
{
    if (m_engine)
        m_engine->invalidateCachedFrame();
}

void PlatformCapture::releaseIdleCaptureMemory()
{
    if (m_engine)
        m_engine->releaseIdleMemory();
}

QImage PlatformCapture::latestFrameImage()
{
    return m_engine ? m_engine->latestFrameImage() : QImage();
}

QImage PlatformCapture::captureFrameImage()
{
    return m_engine ? m_engine->captureFrameImage() : QImage();
}

QList<WindowInfo> PlatformCapture::listWindows()
{
    return m_engine ? m_engine->listWindows() : QList<WindowInfo>();
}

// --- Text detection --------------------------------------------------------------------------

bool PlatformCapture::isTextDetectionAvailable()
{
    return m_textDetector && m_textDetector->isAvailable();
}

QList<TextLineRegion> PlatformCapture::detectTextLines(const QImage& image, bool accurate, bool* stopped)
{
    if (stopped)
        *stopped = false;
    if (!m_textDetector || !m_textDetector->isAvailable())
        return {};
    return m_textDetector->detectTextLines(image, accurate, stopped);
}

// --- Window queries --------------------------------------------------------------------------

QVariantMap PlatformCapture::windowMap(const WindowInfo& info)
{
    return {{QStringLiteral("windowId"), qlonglong(info.windowId)},
            {QStringLiteral("title"), info.title},
            {QStringLiteral("appName"), info.appName},
            {QStringLiteral("x"), info.bounds.x()},
            {QStringLiteral("y"), info.bounds.y()},
            {QStringLiteral("width"), info.bounds.width()},
            {QStringLiteral("height"), info.bounds.height()}};
}

QVariantList PlatformCapture::getWindowList()
{
    QVariantList windows;
    if (!m_engine)
        return windows;
    for (const WindowInfo& info : m_engine->listWindows())
        windows.append(windowMap(info));
    LOG_DEBUG("PlatformCapture", QStringLiteral("Listed %1 windows").arg(windows.size()));
    return windows;
}

QVariantMap PlatformCapture::getWindowAtPoint(int x, int y)
{
    if (!m_engine)
        return {};
    const QPoint point(x, y);
    const WindowInfo hit = m_engine->getWindowAtPoint(point);
    if (hit.windowId != 0)
        return windowMap(hit);
    LOG_DEBUG("PlatformCapture", QStringLiteral("Primary lookup failed, trying fallback iteration"));
    for (const WindowInfo& info : m_engine->listWindows()) {
        if (info.bounds.contains(point))
            return windowMap(info);
    }
    LOG_DEBUG("PlatformCapture", QStringLiteral("No window found at point"));
    return {};
}

QVariantList PlatformCapture::getVisibleWindowRegion(qlonglong windowId)
{
    QVariantList rectangles;
    if (!m_engine)
        return rectangles;
    for (const QRect& rect : m_engine->getVisibleRegion(windowId))
        rectangles.append(QVariantMap{{QStringLiteral("x"), rect.x()},
                                      {QStringLiteral("y"), rect.y()},
                                      {QStringLiteral("width"), rect.width()},
                                      {QStringLiteral("height"), rect.height()}});
    return rectangles;
}

// --- Screen colours --------------------------------------------------------------------------

QVariantList PlatformCapture::sampleScreenColors(int x, int y, int radius)
{
    return linuxSampleScreenColors(x, y, radius);
}

void PlatformCapture::setEyedropperCursor(QWindow* window, bool active)
{
    linuxSetEyedropperCursor(window, active);
    if (active) {
        if (!m_eyedropperTimer) {
            m_eyedropperTimer = new QTimer(this);
            m_eyedropperTimer->setInterval(33);
            m_eyedropperTimer->setTimerType(Qt::CoarseTimer);
            connect(m_eyedropperTimer, &QTimer::timeout, this, [] { linuxReapplyEyedropperCursor(); });
        }
        m_eyedropperTimer->start();
    } else if (m_eyedropperTimer) {
        m_eyedropperTimer->stop();
    }
}
