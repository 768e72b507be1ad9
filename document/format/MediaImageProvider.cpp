#include "document/format/MediaImageProvider.h"

#include "core/DecodeBudget.h"
#include "core/Logger.h"
#include "document/format/AssetManager.h"

MediaImageProvider::MediaImageProvider(AssetManager* assetManager)
    : QQuickImageProvider(QQmlImageProviderBase::Image)
    , m_assetManager(assetManager)
{
}

MediaImageProvider::~MediaImageProvider() = default;

void MediaImageProvider::setAssetManager(AssetManager* assetManager)
{
    QMutexLocker locker(&m_mutex);
    m_assetManager = assetManager;
}

bool MediaImageProvider::releaseAssetManager(const AssetManager* assetManager)
{
    // Requests made while this waits for the one under way are refused rather than served one
    // after another ahead of it: each may decode a large picture for seconds.
    ++m_releasing;
    QMutexLocker locker(&m_mutex);
    --m_releasing;
    if (!assetManager || m_assetManager != assetManager)
        return false;
    m_assetManager = nullptr;
    return true;
}

AssetManager* MediaImageProvider::assetManager() const
{
    QMutexLocker locker(&m_mutex);
    return m_assetManager;
}

QImage MediaImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    QMutexLocker locker(&m_mutex);
    if (!m_assetManager || m_releasing.load() > 0) {
        LOG_WARN("MediaImageProvider", QStringLiteral("No AssetManager set when requesting image for: %1").arg(id));
        if (size)
            *size = QSize(0, 0);
        return {};
    }
    const bool sized = requestedSize.width() >= 0 && requestedSize.height() >= 0;
    QSize fullSize;
    const QImage image = m_assetManager->loadImageData(id, sized ? requestedSize : QSize(), &fullSize);
    if (image.isNull()) {
        if (!DecodeBudget::ending())
            LOG_WARN("MediaImageProvider", QStringLiteral("Failed to load image for asset: %1").arg(id));
        if (size)
            *size = QSize(0, 0);
        return {};
    }
    if (size)
        *size = fullSize;
    // Scaled down to fit, never up: a larger copy would hold no more than the image does.
    if (sized && (image.width() > requestedSize.width() || image.height() > requestedSize.height()))
        return image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
