/*
 * Keeps the texture limit of the graphics hardware and answers size questions from it. The limit
 * starts at a fallback and is replaced when a window is queried; each change recalculates the
 * derived limits and then emits one signal that serves all the properties. The first object
 * constructed becomes the shared instance, and only that one passes its limit on to the documents.
 */
#include "windows/GPUInfo.h"

#include "core/Logger.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <rhi/qrhi.h>

#include <algorithm>
#include <cmath>

GPUInfo* GPUInfo::s_instance = nullptr;

GPUInfo::GPUInfo(QObject* parent)
    : QObject(parent)
{
    // Must come before calculateSafeSize(), which publishes the limit only for the registered
    // instance. A later object leaves the first in place.
    if (!s_instance)
        s_instance = this;
    calculateSafeSize();
}

GPUInfo::~GPUInfo()
{
    // The QML engine destroys its singleton at shutdown; native callers must not reach a
    // dangling instance afterwards.
    if (s_instance == this)
        s_instance = nullptr;
}

GPUInfo* GPUInfo::instance()
{
    // The constructor stores the new object in s_instance, so the result of new is not needed
    // here.
    if (!s_instance)
        new GPUInfo(nullptr);
    return s_instance;
}

int GPUInfo::logicalMaxTextureSize(double dpr) const
{
    // Written as a negation so that NaN is caught along with zero and negative ratios.
    if (!(dpr > 0.0))
        dpr = 1.0;
    return static_cast<int>(m_maxTextureSize / dpr);
}

double GPUInfo::layerScale(double width, double height) const
{
    // The 1.0 keeps the divisor above zero for an empty item. With a limit of 16384, an item of
    // 20000x1000 gets the factor 0.8192.
    const double longer = std::max({1.0, width, height});
    return std::min(1.0, m_maxTextureSize / longer);
}

QSize GPUInfo::layerTextureSize(double width, double height) const
{
    const double s = layerScale(width, height);
    const auto side = [&](double v) {
        // The same item becomes 16384x820, as 819.2 is rounded up. The upper bound matters because
        // a rounding error in the product could otherwise let ceil() pass the limit by one.
        return std::clamp(static_cast<int>(std::ceil(std::max(0.0, v) * s)), 1, m_maxTextureSize);
    };
    return QSize(side(width), side(height));
}

// Returns false so that a failed query can log, reset and return in one statement. The message
// needs a %1 for the size. A limit found earlier is overwritten, while the API and device names
// stay as they were.
bool GPUInfo::useFallback(const QString& message)
{
    LOG_WARN("GPUInfo", message.arg(FallbackTextureSize));
    m_maxTextureSize = FallbackTextureSize;
    calculateSafeSize();
    emit maxTextureSizeChanged();
    return false;
}

bool GPUInfo::queryGPUCapabilities(QObject* window)
{
    // The cast also gives null for a null argument, so the overload without a window always ends
    // in the fallback.
    auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    if (!quickWindow)
        return useFallback(QStringLiteral("No QQuickWindow available, using fallback texture size: %1"));
    QSGRendererInterface* renderer = quickWindow->rendererInterface();
    if (!renderer)
        return useFallback(QStringLiteral("No renderer interface available, using fallback texture size: %1"));
    auto* rhi = static_cast<QRhi*>(renderer->getResource(quickWindow, QSGRendererInterface::RhiResource));
    // A question that arrives once the window's scene graph is gone again (a window shown and
    // hidden at once, its initialisation signal queued from the render thread) has nothing to
    // ask: what an earlier window told holds, and the next scene graph tells anew.
    if (!rhi && !quickWindow->isSceneGraphInitialized()) {
        LOG_DEBUG("GPUInfo",
                  QStringLiteral("No scene graph to ask any more; the texture size stays %1").arg(m_maxTextureSize));
        return false;
    }
    if (!rhi)
        return useFallback(QStringLiteral("No RHI available, using fallback texture size: %1"));
    const int size = rhi->resourceLimit(QRhi::TextureSizeMax);
    if (size <= 0)
        return useFallback(QStringLiteral("Invalid RHI TextureSizeMax query result, using fallback: %1"));

    m_maxTextureSize = size;
    switch (renderer->graphicsApi()) {
    case QSGRendererInterface::OpenGL: m_graphicsApi = QStringLiteral("OpenGL"); break;
    case QSGRendererInterface::Direct3D11: m_graphicsApi = QStringLiteral("D3D11"); break;
    case QSGRendererInterface::Vulkan: m_graphicsApi = QStringLiteral("Vulkan"); break;
    case QSGRendererInterface::Metal: m_graphicsApi = QStringLiteral("Metal"); break;
    case QSGRendererInterface::Direct3D12: m_graphicsApi = QStringLiteral("D3D12"); break;
    default: m_graphicsApi = QStringLiteral("Unknown"); break;
    }
    m_deviceName = QString::fromUtf8(rhi->driverInfo().deviceName);
    LOG_INFO("GPUInfo", QStringLiteral("Detected GPU max texture size: %1 px via %2 (%3)")
                            .arg(m_maxTextureSize)
                            .arg(m_graphicsApi, m_deviceName));
    // The limits must be renewed before the signal, because safeAnnotationSize shares it and its
    // readers would otherwise fetch the old value.
    calculateSafeSize();
    emit maxTextureSizeChanged();
    return true;
}

bool GPUInfo::isSafeSize(double width, double height) const
{
    return m_limits.isSafeSize(width, height);
}

QRectF GPUInfo::clampToSafeSize(const QRectF& rect) const
{
    const QRectF clamped = m_limits.clampToSafeSize(rect);
    // A rectangle that already fits comes back unchanged and leaves no warning in the log.
    if (clamped != rect) {
        LOG_WARN("GPUInfo",
                 QStringLiteral("Clamped annotation from %1x%2 to %3x%4")
                     .arg(QString::number(rect.width(), 'g', 6), QString::number(rect.height(), 'g', 6),
                          QString::number(clamped.width(), 'g', 6), QString::number(clamped.height(), 'g', 6)));
    }
    return clamped;
}

// Has to follow each change of m_maxTextureSize, since m_limits holds values derived from it.
void GPUInfo::calculateSafeSize()
{
    m_limits = TextureLimits(m_maxTextureSize);
    if (m_limits.safeSizeRaised())
        LOG_WARN(
            "GPUInfo",
            QStringLiteral("Calculated safe size too small, using minimum: %1").arg(m_limits.safeAnnotationSize()));
    LOG_INFO("GPUInfo", QStringLiteral("Safe annotation size set to: %1 px").arg(m_limits.safeAnnotationSize()));
    // The documents work with the limits of the application's instance.
    if (s_instance == this)
        TextureLimits::setCurrentMaxTextureSize(m_maxTextureSize);
}
