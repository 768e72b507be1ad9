#include "document/format/AssetManager.h"

#include "capture/FutureWatch.h"
#include "core/BoundedImageReader.h"
#include "core/Logger.h"
#include "document/Document.h"

#include <QCborArray>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QReadLocker>
#include <QRegularExpression>
#include <QUuid>
#include <QWriteLocker>
#include <QtConcurrent>

#include <algorithm>

QStringList AssetManager::s_supportedImageFormats;

namespace {

constexpr int kMaxImageSide = 8192;
constexpr int kReaderAllocationLimitMb = 1024;

// Whether an image of this size could be a document's asset: the editor imports nothing larger
// than kMaxImageSide a side, so a larger one in a file was never made by it, and would cost what
// its header claims. A size that cannot be read passes: the decoder refuses such bytes itself.
bool isSizeTheEditorImports(const QSize& size)
{
    return !size.isValid() || (size.width() <= kMaxImageSide && size.height() <= kMaxImageSide);
}

QString newAssetId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool exceedsMaxSide(const QSize& size)
{
    return size.width() > kMaxImageSide || size.height() > kMaxImageSide;
}

} // namespace

AssetManager::AssetManager(QObject* parent)
    : QObject(parent)
{
    initializeSupportedFormats();
}

AssetManager::~AssetManager()
{
    clear();
}

void AssetManager::initializeSupportedFormats()
{
    if (!s_supportedImageFormats.isEmpty())
        return;
    for (const QByteArray& format : QImageWriter::supportedImageFormats())
        s_supportedImageFormats.append(QString::fromLatin1(format).toUpper());
    LOG_DEBUG("AssetManager", QStringLiteral("Initialized %1 supported image formats")
                                  .arg(s_supportedImageFormats.size()));
}

bool AssetManager::isValidAssetId(const QString& assetId)
{
    if (assetId.size() != 36)
        return false;
    return !QUuid::fromString(assetId).isNull();
}

bool AssetManager::isValidAssetFileName(const QString& fileName, const QString& assetId)
{
    static const QRegularExpression extension(QStringLiteral("^[a-z0-9]{1,8}$"));
    if (!fileName.startsWith(assetId + QLatin1Char('.')))
        return false;
    return extension.match(fileName.mid(assetId.size() + 1)).hasMatch();
}

void AssetManager::setDocument(Document* document)
{
    if (m_document == document)
        return;
    m_document = document;
    emit documentPathChanged();
    LOG_INFO("AssetManager", QStringLiteral("Document reference set"));
}

QString AssetManager::documentPath() const
{
    return m_document ? m_document->filePath() : QString();
}

QString AssetManager::importAsset(const QUrl& sourceUrl)
{
    const QString sourcePath = sourceUrl.toLocalFile();
    const QString extension = importableSuffix(sourcePath);
    if (extension.isEmpty())
        return {};
    const QString id = newAssetId();
    emit importStarted(id);
    decodeInBackground(id, extension, [sourcePath] { return BoundedImageReader::readFile(sourcePath); },
                       sourcePath);
    return id;
}

QString AssetManager::importAssetFromPath(const QString& sourcePath)
{
    const QString extension = importableSuffix(sourcePath);
    if (extension.isEmpty())
        return {};
    const QString id = newAssetId();
    emit importStarted(id);
    QImageReader::setAllocationLimit(kReaderAllocationLimitMb);
    return addDecoded(id, extension, withinMaxSide(BoundedImageReader::readFile(sourcePath)), sourcePath) ? id
                                                                                                        : QString();
}

QString AssetManager::importableSuffix(const QString& sourcePath)
{
    if (sourcePath.isEmpty()) {
        LOG_ERROR("AssetManager", QStringLiteral("Cannot import asset: source path is empty"));
        emit importError(QString(), QStringLiteral("Source path is empty"));
        return {};
    }
    const QFileInfo info(sourcePath);
    if (!info.exists()) {
        LOG_ERROR("AssetManager", QStringLiteral("Cannot import asset: file does not exist: %1").arg(sourcePath));
        emit importError(QString(), QStringLiteral("File does not exist: %1").arg(sourcePath));
        return {};
    }
    const QString suffix = info.suffix().toUpper();
    if (!s_supportedImageFormats.contains(suffix)) {
        LOG_ERROR("AssetManager", QStringLiteral("Cannot import asset: unsupported format: %1").arg(suffix));
        emit importError(QString(), QStringLiteral("Unsupported format: %1").arg(suffix));
        return {};
    }
    return suffix.toLower();
}

AssetManager::Decoded AssetManager::withinMaxSide(const BoundedImageReader::Result& read)
{
    Decoded decoded{read, read.image.size()};
    if (exceedsMaxSide(decoded.read.image.size()))
        decoded.read.image = decoded.read.image.scaled(QSize(kMaxImageSide, kMaxImageSide), Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation);
    return decoded;
}

void AssetManager::decodeInBackground(const QString& id, const QString& extension,
                                      const std::function<BoundedImageReader::Result()>& read,
                                      const QString& source)
{
    whenFinished(QtConcurrent::run(QThreadPool::globalInstance(), [read] { return withinMaxSide(read()); }), this,
                 [this, id, extension, source](const QFuture<Decoded>& decoded) {
                     addDecoded(id, extension, decoded.result(), source);
                 });
}

bool AssetManager::addDecoded(const QString& id, const QString& extension, const Decoded& decoded,
                              const QString& source)
{
    const BoundedImageReader::Result& read = decoded.read;
    if (!read.ok()) {
        LOG_ERROR("AssetManager", QStringLiteral("Cannot import asset %1: %2").arg(source, read.message()));
        // A picture too large is told so; any other is the image that did not load.
        emit importError(id, read.outcome == BoundedImageReader::Outcome::TooLarge
                                 ? read.message()
                                 : QStringLiteral("Failed to load image"));
        return false;
    }
    if (decoded.originalSize != read.image.size()) {
        LOG_INFO("AssetManager", QStringLiteral("Downscaled image from %1x%2 to %3x%4")
                                     .arg(decoded.originalSize.width()).arg(decoded.originalSize.height())
                                     .arg(read.image.width()).arg(read.image.height()));
        emit imageDownscaled(id, decoded.originalSize, read.image.size());
    }
    AssetInfo asset;
    asset.assetId = id;
    asset.type = QStringLiteral("image");
    asset.filePath = id + QLatin1Char('.') + extension;
    asset.size = read.image.size();
    asset.image = read.image;
    insertAsset(asset);
    emit assetCountChanged();
    emit importCompleted(id);
    LOG_INFO("AssetManager", QStringLiteral("Imported asset: %1 (%2x%3)")
                                 .arg(id).arg(asset.size.width()).arg(asset.size.height()));
    return true;
}

QString AssetManager::importPixmap(const QPixmap& pixmap, const QString& format)
{
    if (pixmap.isNull()) {
        LOG_ERROR("AssetManager", QStringLiteral("Cannot import pixmap: pixmap is null"));
        emit importError(QString(), QStringLiteral("Pixmap is null"));
        return {};
    }
    const QString id = newAssetId();
    emit importStarted(id);
    QPixmap source = pixmap;
    if (exceedsMaxSide(source.size())) {
        const QSize original = source.size();
        source = source.scaled(QSize(kMaxImageSide, kMaxImageSide), Qt::KeepAspectRatio,
                               Qt::SmoothTransformation);
        LOG_INFO("AssetManager", QStringLiteral("Downscaled pixmap from %1x%2 to %3x%4")
                                     .arg(original.width()).arg(original.height())
                                     .arg(source.width()).arg(source.height()));
        emit imageDownscaled(id, original, source.size());
    }
    const QString extension = format.isEmpty() ? QStringLiteral("png") : format.toLower();

    AssetInfo asset;
    asset.assetId = id;
    asset.type = QStringLiteral("image");
    asset.filePath = id + QLatin1Char('.') + extension;
    asset.size = source.size();
    asset.image = source.toImage();
    insertAsset(asset);
    emit assetCountChanged();
    emit importCompleted(id);
    LOG_INFO("AssetManager", QStringLiteral("Imported pixmap as asset: %1 (%2x%3)")
                                 .arg(id).arg(asset.size.width()).arg(asset.size.height()));
    return id;
}

QString AssetManager::importPixmap(const QPixmap& pixmap)
{
    return importPixmap(pixmap, QStringLiteral("PNG"));
}

bool AssetManager::hasClipboardImage() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    return data && data->hasImage();
}

QString AssetManager::importFromClipboard()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        LOG_ERROR("AssetManager", QStringLiteral("Cannot access clipboard"));
        return {};
    }
    const QMimeData* mime = clipboard->mimeData(QClipboard::Clipboard);
    // Another program's image comes as the bytes of a file: they are weighed by the canvas they
    // declare and decoded by the bounded reader on a worker, never whole on the interface thread.
    const QByteArray bytes = mime ? encodedImage(*mime) : QByteArray();
    const QImage held = bytes.isEmpty() && mime && mime->hasImage() ? qvariant_cast<QImage>(mime->imageData()) : QImage();
    if (bytes.isEmpty() && held.isNull()) {
        LOG_WARN("AssetManager", QStringLiteral("Clipboard does not contain a valid image"));
        return {};
    }
    const QString id = newAssetId();
    emit importStarted(id);
    LOG_INFO("AssetManager", QStringLiteral("Importing image from clipboard: %1")
                                 .arg(held.isNull() ? QStringLiteral("%1 bytes").arg(bytes.size())
                                                    : QStringLiteral("%1x%2").arg(held.width()).arg(held.height())));
    // An image of this process's own is held decoded already; it is weighed the same.
    decodeInBackground(
        id, QStringLiteral("png"),
        [bytes, held] { return held.isNull() ? BoundedImageReader::read(bytes) : BoundedImageReader::weigh(held); },
        QStringLiteral("from the clipboard"));
    return id;
}

QByteArray AssetManager::encodedImage(const QMimeData& mime)
{
    QStringList formats = mime.formats();
    formats.removeIf([](const QString& format) { return !format.startsWith(QLatin1String("image/")); });
    // PNG first: lossless, and what nearly every program offers.
    std::stable_partition(formats.begin(), formats.end(),
                          [](const QString& format) { return format == QLatin1String("image/png"); });
    for (const QString& format : std::as_const(formats)) {
        const QByteArray bytes = mime.data(format);
        if (!bytes.isEmpty())
            return bytes;
    }
    return {};
}

QString AssetManager::getAssetPath(const QString& assetId) const
{
    QReadLocker locker(&m_lock);
    return m_assets.value(assetId).filePath;
}

AssetInfo AssetManager::getAssetInfo(const QString& assetId) const
{
    QReadLocker locker(&m_lock);
    return m_assets.value(assetId);
}

QVariantMap AssetManager::getAssetInfoMap(const QString& assetId) const
{
    QReadLocker locker(&m_lock);
    const auto it = m_assets.constFind(assetId);
    if (it == m_assets.constEnd())
        return {};
    QVariantMap map;
    map.insert(QStringLiteral("assetId"), it->assetId);
    map.insert(QStringLiteral("type"), it->type);
    map.insert(QStringLiteral("filePath"), it->filePath);
    map.insert(QStringLiteral("width"), it->size.width());
    map.insert(QStringLiteral("height"), it->size.height());
    return map;
}

bool AssetManager::hasAsset(const QString& assetId) const
{
    QReadLocker locker(&m_lock);
    return m_assets.contains(assetId);
}

bool AssetManager::hasAssets() const
{
    QReadLocker locker(&m_lock);
    return !m_assets.isEmpty();
}

int AssetManager::assetCount() const
{
    QReadLocker locker(&m_lock);
    return int(m_assets.size());
}

QStringList AssetManager::allAssetIds() const
{
    QReadLocker locker(&m_lock);
    return m_assets.keys();
}

bool AssetManager::removeAsset(const QString& assetId)
{
    {
        QWriteLocker locker(&m_lock);
        if (m_assets.remove(assetId) == 0) {
            locker.unlock();
            LOG_WARN("AssetManager", QStringLiteral("Cannot remove asset: not found: %1").arg(assetId));
            return false;
        }
    }
    emit assetCountChanged();
    emit assetRemoved(assetId);
    LOG_INFO("AssetManager", QStringLiteral("Removed asset: %1").arg(assetId));
    return true;
}

QString AssetManager::duplicateAsset(const QString& sourceAssetId)
{
    AssetInfo source;
    {
        QReadLocker locker(&m_lock);
        const auto it = m_assets.constFind(sourceAssetId);
        if (it == m_assets.constEnd()) {
            locker.unlock();
            LOG_ERROR("AssetManager",
                      QStringLiteral("Cannot duplicate asset: source not found: %1").arg(sourceAssetId));
            return {};
        }
        source = *it;
    }
    if (source.image.isNull()) {
        LOG_ERROR("AssetManager",
                  QStringLiteral("Cannot duplicate asset: source has no image data: %1").arg(sourceAssetId));
        return {};
    }
    const QString id = newAssetId();
    QString extension = QFileInfo(source.filePath).suffix().toLower();
    if (extension.isEmpty())
        extension = QStringLiteral("png");

    AssetInfo copy;
    copy.assetId = id;
    copy.type = source.type;
    copy.filePath = id + QLatin1Char('.') + extension;
    copy.size = source.size;
    copy.image = source.image.copy();
    insertAsset(copy);
    emit assetCountChanged();
    LOG_INFO("AssetManager", QStringLiteral("Duplicated asset: %1 -> %2 (%3x%4)")
                                 .arg(sourceAssetId, id).arg(copy.size.width()).arg(copy.size.height()));
    return id;
}

QImage AssetManager::loadImageData(const QString& assetId) const
{
    QImage image;
    {
        QReadLocker locker(&m_lock);
        const auto it = m_assets.constFind(assetId);
        if (it == m_assets.constEnd())
            return {};
        image = it->image;
    }
    if (image.isNull())
        LOG_WARN("AssetManager", QStringLiteral("Asset has no image data: %1").arg(assetId));
    return image;
}

QPixmap AssetManager::loadImage(const QString& assetId) const
{
    const QImage image = loadImageData(assetId);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

bool AssetManager::isSupportedImage(const QString& filePath) const
{
    return s_supportedImageFormats.contains(QFileInfo(filePath).suffix().toUpper());
}

QString AssetManager::fileDialogFilters() const
{
    QStringList patterns;
    for (const QString& format : s_supportedImageFormats)
        patterns.append(QStringLiteral("*.") + format.toLower());
    return QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
}

void AssetManager::clear()
{
    {
        QWriteLocker locker(&m_lock);
        m_assets.clear();
    }
    emit assetCountChanged();
    LOG_INFO("AssetManager", QStringLiteral("Cleared all assets"));
}

QCborMap AssetManager::toCbor() const
{
    QCborArray assets;
    {
        QReadLocker locker(&m_lock);
        for (const AssetInfo& asset : m_assets) {
            QCborMap entry;
            entry.insert(QStringLiteral("assetId"), asset.assetId);
            entry.insert(QStringLiteral("type"), asset.type);
            entry.insert(QStringLiteral("filePath"), asset.filePath);
            entry.insert(QStringLiteral("width"), asset.size.width());
            entry.insert(QStringLiteral("height"), asset.size.height());
            assets.append(entry);
        }
    }
    QCborMap map;
    map.insert(QStringLiteral("assets"), assets);
    map.insert(QStringLiteral("version"), 1);
    return map;
}

bool AssetManager::fromCbor(const QCborMap& map)
{
    const QCborValue versionValue = map.value(QStringLiteral("version"));
    int version = 1;
    if (versionValue.isInteger() || versionValue.isDouble()) {
        const double v = versionValue.isInteger() ? double(versionValue.toInteger()) : versionValue.toDouble();
        version = (v > -2147483649.0 && v < 2147483648.0) ? int(v) : 1;
    }
    if (version >= 2) {
        const QString message =
            QStringLiteral("Loading newer asset format version %1, some features may not be supported")
                .arg(version);
        LOG_WARN("AssetManager", message);
        emit versionWarning(message);
    }

    QHash<QString, AssetInfo> table;
    const QCborArray assets = map.value(QStringLiteral("assets")).toArray();
    for (const QCborValue& element : assets) {
        const QCborMap entry = element.toMap();
        AssetInfo asset;
        asset.assetId = entry.value(QStringLiteral("assetId")).toString();
        if (asset.assetId.isEmpty())
            continue;
        asset.type = entry.value(QStringLiteral("type")).toString();
        asset.filePath = entry.value(QStringLiteral("filePath")).toString();
        // The file name comes from the file and names a file on disk for the folder form:
        // only an id and a plain extension are taken.
        if (!isValidAssetId(asset.assetId) || !isValidAssetFileName(asset.filePath, asset.assetId)) {
            LOG_WARN("AssetManager", QStringLiteral("Skipping asset with an invalid id or file name: %1")
                                         .arg(asset.assetId.left(64)));
            continue;
        }
        const auto dimension = [&entry](const char* key) {
            const QCborValue value = entry.value(QLatin1String(key));
            const double d = value.isInteger() ? double(value.toInteger())
                                               : value.isDouble() ? value.toDouble() : 0.0;
            return (d > -2147483649.0 && d < 2147483648.0) ? int(d) : 0;
        };
        asset.size = QSize(dimension("width"), dimension("height"));
        table.insert(asset.assetId, asset);
    }
    {
        QWriteLocker locker(&m_lock);
        m_assets.swap(table);
    }
    emit assetCountChanged();
    return true;
}

QMap<QString, QImage> AssetManager::getAssetImageSnapshot() const
{
    QMap<QString, QImage> snapshot;
    QReadLocker locker(&m_lock);
    for (const AssetInfo& asset : m_assets) {
        if (!asset.image.isNull() && !asset.filePath.isEmpty())
            snapshot.insert(asset.filePath, asset.image);
    }
    return snapshot;
}

bool AssetManager::loadAssetFromData(const QString& fileName, const QByteArray& data)
{
    QString assetId;
    {
        QReadLocker locker(&m_lock);
        for (const AssetInfo& asset : m_assets) {
            if (asset.filePath == fileName) {
                assetId = asset.assetId;
                break;
            }
        }
    }
    if (assetId.isEmpty()) {
        LOG_WARN("AssetManager", QStringLiteral("No matching asset found for file: %1").arg(fileName));
        return true;
    }
    // Decoding happens outside the lock: the media provider keeps reading meanwhile. The size
    // weighed is the canvas the decoder allocates.
    QImageReader::setAllocationLimit(kReaderAllocationLimitMb);
    const QSize canvas = BoundedImageReader::check(data).header.canvas;
    if (!isSizeTheEditorImports(canvas)) {
        LOG_WARN("AssetManager", QStringLiteral("Asset %1 is %2x%3 pixels, larger than the editor imports images; it "
                                                "is left out")
                                     .arg(fileName).arg(canvas.width()).arg(canvas.height()));
        return false;
    }
    const QImage image = BoundedImageReader::read(data).image;
    if (image.isNull()) {
        LOG_WARN("AssetManager", QStringLiteral("Failed to decode asset: %1").arg(fileName));
        return false;
    }
    {
        QWriteLocker locker(&m_lock);
        auto it = m_assets.find(assetId);
        if (it == m_assets.end())
            return false;
        it->image = image;
    }
    LOG_DEBUG("AssetManager", QStringLiteral("Loaded asset from ZIP data: %1 (%2x%3)")
                                  .arg(fileName).arg(image.width()).arg(image.height()));
    return true;
}

bool AssetManager::loadAssets(const QString& assetsDir)
{
    if (assetsDir.isEmpty()) {
        LOG_ERROR("AssetManager", QStringLiteral("Cannot load assets: assets directory is empty"));
        return false;
    }
    const QDir dir(assetsDir);
    if (!dir.exists()) {
        LOG_DEBUG("AssetManager", QStringLiteral("Assets directory does not exist: %1").arg(assetsDir));
        return true;
    }
    int loaded = 0;
    {
        QWriteLocker locker(&m_lock);
        for (AssetInfo& asset : m_assets) {
            const QString path = dir.filePath(asset.filePath);
            if (!QFileInfo::exists(path)) {
                LOG_WARN("AssetManager", QStringLiteral("Asset file not found: %1").arg(path));
                continue;
            }
            QImageReader::setAllocationLimit(kReaderAllocationLimitMb);
            const BoundedImageReader::Result read = BoundedImageReader::readFile(path);
            if (!isSizeTheEditorImports(read.header.canvas)) {
                LOG_WARN("AssetManager", QStringLiteral("Asset %1 is larger than the editor imports images; it is "
                                                        "left out").arg(path));
                continue;
            }
            const QImage image = read.image;
            if (image.isNull()) {
                LOG_WARN("AssetManager", QStringLiteral("Failed to load image: %1 - %2").arg(path, read.message()));
                continue;
            }
            asset.image = image;
            ++loaded;
        }
    }
    LOG_INFO("AssetManager", QStringLiteral("Loaded %1 assets from: %2").arg(loaded).arg(assetsDir));
    return true;
}

void AssetManager::insertAsset(const AssetInfo& info)
{
    QWriteLocker locker(&m_lock);
    m_assets.insert(info.assetId, info);
}
