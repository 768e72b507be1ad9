/*
 * Keeps pictures in memory under string ids and serves them to QML, scaled to the size asked for.
 * Pictures come in through setScreenshot, and requestImage looks them up by key. A darkened square
 * version is made from the stored picture on the first request for its "_blur" key, then kept in
 * the same map. Removing, replacing or renaming a picture therefore has to deal with that second
 * entry too. The map is guarded by m_mutex, because Qt may request images from a thread other than
 * the one that stores them.
 */
#include "capture/CaptureImageProvider.h"

#include <QMutexLocker>
#include <QPainter>

#include "core/Logger.h"

namespace {
constexpr int kBlurSide = 1024;
constexpr QLatin1StringView kBlurSuffix("_blur");
} // namespace

CaptureImageProvider::CaptureImageProvider()
    : QQuickImageProvider(QQmlImageProviderBase::Image)
{
}

CaptureImageProvider::~CaptureImageProvider() = default;

// Counts four bytes a pixel whatever the image's format, so it is an estimate for the log.
// Widening before multiplying matters: 30000 x 20000 x 4 is 2.4 billion, more than a 32-bit int
// holds.
qint64 CaptureImageProvider::estimatedBytes(const QImage& image)
{
    return qint64(image.width()) * qint64(image.height()) * 4;
}

QImage CaptureImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // Anything from the '?' on is ignored for the lookup, so a URL can vary its query to get past
    // QML's pixmap cache: "a_blur?3" finds "a_blur".
    const qsizetype query = id.indexOf(QLatin1Char('?'));
    const QString key = query >= 0 ? id.left(query) : id;

    QImage image;
    {
        QMutexLocker lock(&m_mutex);
        image = m_images.value(key);
    }

    // Reached only when nothing is stored under the full key, so an image stored under a "_blur"
    // id takes precedence over a generated one.
    if (image.isNull() && key.endsWith(kBlurSuffix)) {
        QImage source;
        {
            // The lock covers just the lookup. QImage shares its pixels by reference count, so the
            // copy stays valid while the slow scaling runs unlocked and other threads use the map.
            QMutexLocker lock(&m_mutex);
            source = m_images.value(key.chopped(kBlurSuffix.size()));
        }
        if (!source.isNull()) {
            image = generateBlur(source, kBlurSide);
            {
                QMutexLocker lock(&m_mutex);
                m_images.insert(key, image);
            }
            LOG_DEBUG("CaptureImageProvider", QStringLiteral("Lazily generated blur for '%1'").arg(key));
        }
    }

    if (image.isNull()) {
        LOG_DEBUG("CaptureImageProvider", QStringLiteral("Cache miss for '%1', no screenshot available").arg(key));
        if (size)
            *size = QSize(0, 0);
        return QImage();
    }

    // Reports the stored size, not the scaled one, as Qt expects of an image provider.
    if (size)
        *size = image.size();
    return scaledForRequest(image, requestedSize);
}

QImage CaptureImageProvider::scaledForRequest(const QImage& image, const QSize& requestedSize)
{
    // A side of 0 or less leaves that direction free: QML's sourceSize with only one side set
    // asks for the image scaled by that side.
    const int wantW = requestedSize.width();
    const int wantH = requestedSize.height();
    const bool hasW = wantW > 0;
    const bool hasH = wantH > 0;
    if (!hasW && !hasH)
        return image;
    if (hasW && hasH) {
        // An exact match skips the smooth scaling. Otherwise the picture is fitted inside the box:
        // 1920x1080 asked for as 256x256 comes back as 256x144.
        if (requestedSize == image.size())
            return image;
        return image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (hasW) {
        if (wantW == image.width())
            return image;
        return image.scaledToWidth(wantW, Qt::SmoothTransformation);
    }
    if (wantH == image.height())
        return image;
    return image.scaledToHeight(wantH, Qt::SmoothTransformation);
}

QImage CaptureImageProvider::generateBlur(const QImage& source, int size)
{
    if (source.isNull() || size < 1)
        return QImage();

    // A 1920x1080 source with size 1024 becomes 1024x576 and is drawn 224 pixels down, leaving
    // transparent bands above and below.
    const QImage scaled = source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const int side = qMax(scaled.width(), scaled.height());
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    {
        QPainter painter(&square);
        painter.drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
    }

    QImage result = square.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    {
        QPainter painter(&result);
        // SourceAtop keeps the destination's alpha, so the bands stay transparent and only the
        // picture darkens, by about a quarter (64 of 255).
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(result.rect(), QColor(0, 0, 0, 64));
    }
    return result;
}

void CaptureImageProvider::setScreenshot(const QImage& image, const QString& id)
{
    qsizetype entries = 0;
    {
        QMutexLocker lock(&m_mutex);
        m_images.insert(id, image);
        // Without this, a version made from the previous picture would go on being served for the
        // new one.
        m_images.remove(blurId(id));
        entries = m_images.size();
    }
    LOG_DEBUG("CaptureImageProvider", QStringLiteral("Cached image '%1': %2x%3 (~%4 bytes), cache now has %5 entries")
                                          .arg(id)
                                          .arg(image.width())
                                          .arg(image.height())
                                          .arg(estimatedBytes(image))
                                          .arg(entries));
}

bool CaptureImageProvider::hasScreenshot(const QString& id) const
{
    // A "_blur" id counts only once its image has been generated or stored.
    QMutexLocker lock(&m_mutex);
    return m_images.contains(id);
}

QImage CaptureImageProvider::screenshot(const QString& id) const
{
    QMutexLocker lock(&m_mutex);
    // An unknown id gives a null image.
    return m_images.value(id);
}

void CaptureImageProvider::removeScreenshot(const QString& id)
{
    bool removed = false;
    qsizetype remaining = 0;
    {
        QMutexLocker lock(&m_mutex);
        removed = m_images.remove(id);
        m_images.remove(blurId(id));
        remaining = m_images.size();
    }
    if (removed)
        LOG_DEBUG("CaptureImageProvider",
                  QStringLiteral("Removed '%1' from cache, %2 entries remain").arg(id).arg(remaining));
}

void CaptureImageProvider::renameScreenshot(const QString& oldId, const QString& newId)
{
    if (oldId == newId)
        return;
    // One lock spans both moves, so no other thread finds the picture under neither id.
    QMutexLocker lock(&m_mutex);
    const auto move = [this](const QString& from, const QString& to) {
        const auto it = m_images.constFind(from);
        if (it == m_images.constEnd())
            return;
        // Copied before the erase, which destroys the entry the iterator points to. An image
        // already stored under the target id is replaced.
        const QImage image = it.value();
        m_images.erase(it);
        m_images.insert(to, image);
    };
    move(oldId, newId);
    move(blurId(oldId), blurId(newId));
}

// The predicate runs with m_mutex held, so it must not call back into methods here that take the
// lock.
CaptureImageProvider::Removal CaptureImageProvider::removeWhere(const std::function<bool(const QString&)>& matches)
{
    Removal removal;
    QMutexLocker lock(&m_mutex);
    for (auto it = m_images.begin(); it != m_images.end();) {
        if (matches(it.key())) {
            removal.bytes += estimatedBytes(it.value());
            ++removal.count;
            it = m_images.erase(it);
        } else {
            ++it;
        }
    }
    removal.remaining = m_images.size();
    return removal;
}

void CaptureImageProvider::clearExcept(const QString& prefix)
{
    // Generated keys begin with their picture's id, so they are kept along with it. An empty
    // prefix matches every id and clears nothing.
    const Removal removal = removeWhere([&prefix](const QString& id) { return !id.startsWith(prefix); });
    if (removal.count > 0)
        LOG_INFO("CaptureImageProvider", QStringLiteral("Cleared %1 stale entries (~%2 MB), kept %3 entries for '%4'")
                                             .arg(removal.count)
                                             .arg(removal.bytes / 1048576)
                                             .arg(removal.remaining)
                                             .arg(prefix));
}

void CaptureImageProvider::removeMatching(const QString& prefix)
{
    // Here an empty prefix empties the whole map.
    const Removal removal = removeWhere([&prefix](const QString& id) { return id.startsWith(prefix); });
    if (removal.count > 0)
        LOG_INFO("CaptureImageProvider", QStringLiteral("Removed %1 entries matching '%2' (~%3 MB), %4 entries remain")
                                             .arg(removal.count)
                                             .arg(prefix)
                                             .arg(removal.bytes / 1048576)
                                             .arg(removal.remaining));
}
