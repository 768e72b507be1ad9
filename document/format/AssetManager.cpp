#include "document/format/AssetManager.h"

#include "capture/FutureWatch.h"
#include "core/BoundedImageReader.h"
#include "core/DecodeBudget.h"
#include "core/JpegImage.h"
#include "core/Logger.h"
#include "core/PngImage.h"
#include "document/Document.h"
#include "platform/PasteContents.h"

#include <QCborArray>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QMutex>
#include <QReadLocker>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <QWriteLocker>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <optional>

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

// What an import reads: a larger picture is brought within kMaxImageSide a side as it is
// decoded (a JPEG at the reduction that covers it), not decoded whole and then scaled.
ImageReadLimits importLimits()
{
    ImageReadLimits limits;
    limits.fitIn = QSize(kMaxImageSide, kMaxImageSide);
    return limits;
}

// What an import from a file reads: also every other raster format the image writers encode, as
// the file chooser offers them.
ImageReadLimits fileImportLimits()
{
    ImageReadLimits limits = importLimits();
    limits.formats = ImageHeader::Formats::Imports;
    return limits;
}

// Counted at what it takes once saved, an image held decoded leaves room for its entry when the
// document is read back: a document the editor saved opens with every image it held.
qint64 decodedCost(const QSize& size)
{
    return AssetManager::savedBytesAtMost(size.width(), size.height());
}

static_assert(AssetManager::kMaxAssetsBytes == 4 * AssetManager::savedBytesAtMost(8192, 8192));

// What an asset costs the store: what it holds. Its entry's bytes, which are decoded only as they
// are drawn, at the size drawn, one at a time and each within the bounded reader's bound; or its
// pixels, counted at what they take once saved.
qint64 costOf(const AssetInfo& asset)
{
    if (!asset.data.isEmpty())
        return asset.data.size();
    return asset.image.isNull() ? 0 : decodedCost(asset.image.size());
}

bool holdsImage(const AssetInfo& asset)
{
    return !asset.data.isEmpty() || !asset.image.isNull();
}

// The image decoded by the bounded reader, brought down to fit within `fitWithin` when that is
// valid and the image is larger; a JPEG is decoded at a fraction of its size from the start.
QImage decodeFitting(const QByteArray& data, const QSize& fitWithin)
{
    ImageReadLimits limits;
    if (fitWithin.isValid() && !fitWithin.isEmpty())
        limits.fitIn = fitWithin;
    return BoundedImageReader::read(data, limits).image;
}

// Decodes of more than this hold the decoder's whole picture beside the one returned.
constexpr qint64 kLargeDecodeBytes = qint64(64) << 20;

// The size an image of `full` is decoded at: what `fitWithin` asks (its own size when that is not
// valid), never larger than its own, and brought down, keeping its aspect, to `share` bytes.
QSize shownSizeWithin(const QSize& full, const QSize& fitWithin, qint64 share)
{
    if (!full.isValid() || full.isEmpty())
        return fitWithin;
    QSize size = fitWithin.isValid() && !fitWithin.isEmpty()
                         && (fitWithin.width() < full.width() || fitWithin.height() < full.height())
                     ? full.scaled(fitWithin, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
                     : full;
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    if (bytes > share) {
        const double factor = std::sqrt(double(share) / double(bytes));
        size = QSize(std::max(1, int(size.width() * factor)), std::max(1, int(size.height() * factor)));
    }
    return size;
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
    LOG_DEBUG("AssetManager",
              QStringLiteral("Initialized %1 supported image formats").arg(s_supportedImageFormats.size()));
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

QString AssetManager::refusal(qsizetype assets, qint64 held)
{
    if (assets > kMaxAssets)
        return tr("This capture holds %1 imported images, as many as it can.").arg(kMaxAssets);
    if (held > kMaxAssetsBytes)
        return tr("This capture cannot take another image this large: its imported images would need more "
                  "than %1 MB together.")
            .arg(kMaxAssetsBytes >> 20);
    return {};
}

qsizetype AssetManager::holdingCount() const
{
    return std::count_if(m_assets.cbegin(), m_assets.cend(), holdsImage);
}

QString AssetManager::importRefusal(qint64 cost) const
{
    QReadLocker locker(&m_lock);
    return refusal(holdingCount() + 1, heldBytes() + cost);
}

qint64 AssetManager::heldBytes() const
{
    QSet<const char*> bodies;
    QSet<qint64> images;
    qint64 held = 0;
    // Assets that share their bytes or pixels (copies, identical entries) hold them once.
    for (const AssetInfo& asset : m_assets) {
        bool first = false;
        if (!asset.data.isEmpty()) {
            first = !bodies.contains(asset.data.constData());
            bodies.insert(asset.data.constData());
        } else if (!asset.image.isNull()) {
            first = !images.contains(asset.image.cacheKey());
            images.insert(asset.image.cacheKey());
        }
        if (first)
            held += costOf(asset);
    }
    return held;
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
    decodeInBackground(id, extension, [sourcePath] { return readImportedFile(sourcePath); }, sourcePath);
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
    return addDecoded(id, extension, readImportedFile(sourcePath), sourcePath) ? id : QString();
}

AssetManager::Decoded AssetManager::readImportedFile(const QString& path)
{
    const ImageReadLimits limits = fileImportLimits();
    QFile file(path);
    const BoundedImageReader::Result head =
        file.open(QIODevice::ReadOnly) && file.size() <= BoundedImageReader::kMaxFileBytes
            ? BoundedImageReader::check(ImageHeader::headOf([&file](qint64 bytes) { return file.peek(bytes); }), limits)
            : BoundedImageReader::Result();
    const QByteArray format = head.header.format;
    if (!head.ok() || (format != "png" && format != "jpeg"))
        return withinMaxSide(BoundedImageReader::readFile(path, limits));
    // A PNG or a JPEG is decoded whole from memory: its bytes are read once, for the decode and
    // for what the asset keeps.
    const QByteArray bytes = file.readAll();
    file.close();
    Decoded decoded = withinMaxSide(BoundedImageReader::read(bytes, limits));
    if (!decoded.read.ok() || decoded.originalSize != decoded.read.image.size())
        return decoded;
    QByteArray kept = format == "png" ? pngWithoutMetadata(bytes) : jpegWithoutMetadata(bytes);
    // The bytes are kept only while, stripped, they still hold the picture decoded.
    const BoundedImageReader::Result checked = BoundedImageReader::check(kept);
    if (checked.ok() && checked.header.format == format && checked.header.canvas == decoded.read.image.size())
        decoded.keptBytes = std::move(kept);
    return decoded;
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
    // The reader has brought a picture from outside within the bound; its header says how large
    // it was. One this process held decoded is brought within it here.
    Decoded decoded{read, exceedsMaxSide(read.header.canvas) ? read.header.canvas : read.image.size(), {}};
    if (exceedsMaxSide(decoded.read.image.size()))
        decoded.read.image = decoded.read.image.scaled(QSize(kMaxImageSide, kMaxImageSide), Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation);
    return decoded;
}

void AssetManager::decodeInBackground(const QString& id, const QString& extension, const std::function<Decoded()>& read,
                                      const QString& source)
{
    whenFinished(QtConcurrent::run(QThreadPool::globalInstance(), read), this,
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
                                     .arg(decoded.originalSize.width())
                                     .arg(decoded.originalSize.height())
                                     .arg(read.image.width())
                                     .arg(read.image.height()));
        emit imageDownscaled(id, decoded.originalSize, read.image.size());
    }
    // The bytes are kept only for the picture they hold as it is.
    const QByteArray& keptBytes = decoded.keptBytes;
    const bool keepsBytes = !keptBytes.isEmpty() && decoded.originalSize == read.image.size();
    const QString refused = importRefusal(keepsBytes ? keptBytes.size() : decodedCost(read.image.size()));
    if (!refused.isEmpty()) {
        LOG_WARN("AssetManager", QStringLiteral("Cannot import asset %1: %2").arg(source, refused));
        emit importError(id, refused);
        return false;
    }
    AssetInfo asset;
    asset.assetId = id;
    asset.type = QStringLiteral("image");
    asset.filePath = id + QLatin1Char('.') + extension;
    asset.size = read.image.size();
    if (keepsBytes) {
        asset.data = keptBytes;
        asset.decodedSize = asset.size;
    } else {
        asset.image = read.image;
    }
    insertAsset(asset);
    emit assetCountChanged();
    emit importCompleted(id);
    LOG_INFO("AssetManager",
             QStringLiteral("Imported asset: %1 (%2x%3)").arg(id).arg(asset.size.width()).arg(asset.size.height()));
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
        source = source.scaled(QSize(kMaxImageSide, kMaxImageSide), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        LOG_INFO("AssetManager", QStringLiteral("Downscaled pixmap from %1x%2 to %3x%4")
                                     .arg(original.width())
                                     .arg(original.height())
                                     .arg(source.width())
                                     .arg(source.height()));
        emit imageDownscaled(id, original, source.size());
    }
    const QString refused = importRefusal(decodedCost(source.size()));
    if (!refused.isEmpty()) {
        LOG_WARN("AssetManager", QStringLiteral("Cannot import pixmap: %1").arg(refused));
        emit importError(id, refused);
        return {};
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
                                 .arg(id)
                                 .arg(asset.size.width())
                                 .arg(asset.size.height()));
    return id;
}

QString AssetManager::importPixmap(const QPixmap& pixmap)
{
    return importPixmap(pixmap, QStringLiteral("PNG"));
}

bool AssetManager::hasClipboardImage() const
{
    const QMimeData* data = PasteContents::current();
    return data && data->hasImage();
}

QString AssetManager::importFromClipboard()
{
    if (!QGuiApplication::clipboard()) {
        LOG_ERROR("AssetManager", QStringLiteral("Cannot access clipboard"));
        return {};
    }
    const QMimeData* mime = PasteContents::current();
    // Another program's image comes as the bytes of a file: they are weighed by the canvas they
    // declare and decoded by the bounded reader on a worker, never whole on the interface thread.
    const QByteArray bytes = mime ? encodedImage(*mime) : QByteArray();
    const QImage held =
        bytes.isEmpty() && mime && mime->hasImage() ? qvariant_cast<QImage>(mime->imageData()) : QImage();
    if (bytes.isEmpty() && held.isNull()) {
        LOG_WARN("AssetManager", QStringLiteral("Clipboard does not contain a valid image"));
        return {};
    }
    const QString id = newAssetId();
    emit importStarted(id);
    LOG_INFO("AssetManager", QStringLiteral("Importing image from clipboard: %1")
                                 .arg(held.isNull() ? QStringLiteral("%1 bytes").arg(bytes.size())
                                                    : QStringLiteral("%1x%2").arg(held.width()).arg(held.height())));
    // An image of this process's own is held decoded already; it is weighed the same. Another
    // program's PNG is kept as its bytes, without what its maker wrote of itself: nothing stays
    // decoded, and a save writes it without encoding it again.
    decodeInBackground(id, QStringLiteral("png"), [bytes, held] {
        Decoded decoded = withinMaxSide(held.isNull() ? BoundedImageReader::read(bytes, importLimits())
                                                      : BoundedImageReader::weigh(held));
        decoded.keptBytes = pngWithoutMetadata(bytes);
        return decoded;
    }, QStringLiteral("from the clipboard"));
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
    if (!holdsImage(source)) {
        LOG_ERROR("AssetManager",
                  QStringLiteral("Cannot duplicate asset: source has no image data: %1").arg(sourceAssetId));
        return {};
    }
    const QString refused = importRefusal(0);
    if (!refused.isEmpty()) {
        LOG_WARN("AssetManager", QStringLiteral("Cannot duplicate asset %1: %2").arg(sourceAssetId, refused));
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
    // The copy shares the source's pixels or bytes: neither is ever written into, so the two
    // stay independent, and the document holds the image once.
    copy.image = source.image;
    copy.data = source.data;
    copy.decodedSize = source.decodedSize;
    insertAsset(copy);
    emit assetCountChanged();
    LOG_INFO("AssetManager", QStringLiteral("Duplicated asset: %1 -> %2 (%3x%4)")
                                 .arg(sourceAssetId, id)
                                 .arg(copy.size.width())
                                 .arg(copy.size.height()));
    return id;
}

QImage AssetManager::loadImageData(const QString& assetId) const
{
    return loadImageData(assetId, QSize());
}

QImage AssetManager::loadImageData(const QString& assetId, const QSize& fitWithin, QSize* fullSize) const
{
    AssetInfo asset;
    qsizetype holding = 1;
    {
        QReadLocker locker(&m_lock);
        const auto it = m_assets.constFind(assetId);
        if (it == m_assets.constEnd())
            return {};
        asset = *it;
        holding = std::max<qsizetype>(1, holdingCount());
    }
    if (!asset.image.isNull()) {
        if (fullSize)
            *fullSize = asset.image.size();
        return asset.image;
    }
    if (asset.data.isEmpty()) {
        LOG_WARN("AssetManager", QStringLiteral("Asset has no image data: %1").arg(assetId));
        return {};
    }
    // Decoded outside the lock, at the size asked for within the image's share of what the
    // document's images may hold decoded together: the store keeps only the bytes.
    const QSize size = shownSizeWithin(asset.decodedSize, fitWithin, kMaxShownBytes / holding);
    // A decode of a large picture holds it whole before bringing it down: one at a time.
    static QMutex s_largeDecodes;
    const bool large = asset.decodedSize.isValid()
                       && qint64(asset.decodedSize.width()) * asset.decodedSize.height() * 4 > kLargeDecodeBytes;
    std::optional<QMutexLocker<QMutex>> oneAtATime;
    if (large)
        oneAtATime.emplace(&s_largeDecodes);
    const QImage image = decodeFitting(asset.data, size);
    oneAtATime.reset();
    if (image.isNull()) {
        // A decode still under way as the program ends gives up; the picture is as sound as it was.
        if (DecodeBudget::ending())
            LOG_DEBUG("AssetManager", QStringLiteral("Decode of asset %1 given up: quitting").arg(asset.filePath));
        else
            LOG_WARN("AssetManager", QStringLiteral("Failed to decode asset: %1").arg(asset.filePath));
        return {};
    }
    LOG_DEBUG("AssetManager",
              QStringLiteral("Decoded asset %1 at %2x%3").arg(asset.filePath).arg(image.width()).arg(image.height()));
    if (fullSize)
        *fullSize = asset.decodedSize.isValid() ? asset.decodedSize : image.size();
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
            QStringLiteral("Loading newer asset format version %1, some features may not be supported").arg(version);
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
            LOG_WARN("AssetManager",
                     QStringLiteral("Skipping asset with an invalid id or file name: %1").arg(asset.assetId.left(64)));
            continue;
        }
        const auto dimension = [&entry](const char* key) {
            const QCborValue value = entry.value(QLatin1String(key));
            const double d = value.isInteger() ? double(value.toInteger()) : value.isDouble() ? value.toDouble() : 0.0;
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
        if (asset.data.isEmpty() && !asset.image.isNull() && !asset.filePath.isEmpty())
            snapshot.insert(asset.filePath, asset.image);
    }
    return snapshot;
}

QMap<QString, QByteArray> AssetManager::getAssetDataSnapshot() const
{
    QMap<QString, QByteArray> snapshot;
    QReadLocker locker(&m_lock);
    for (const AssetInfo& asset : m_assets) {
        if (!asset.data.isEmpty() && !asset.filePath.isEmpty())
            snapshot.insert(asset.filePath, asset.data);
    }
    return snapshot;
}

bool AssetManager::loadAssetFromData(const QString& fileName, const QByteArray& data, QString* boundPassed)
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
    // Only the header is read now: the image is decoded when it is drawn, at the size drawn. A
    // picture beyond a bound is left out as such, one that is no picture as unreadable.
    const BoundedImageReader::Result checked = BoundedImageReader::check(data);
    const QSize size = checked.header.canvas;
    const auto leftOutForBound = [&](const QString& why) {
        LOG_WARN("AssetManager", QStringLiteral("Asset %1 is left out: %2").arg(fileName, why));
        if (boundPassed)
            *boundPassed = why;
        return false;
    };
    if (checked.outcome == BoundedImageReader::Outcome::TooLarge)
        return leftOutForBound(checked.message());
    if (!checked.ok()) {
        LOG_WARN("AssetManager", QStringLiteral("Failed to decode asset: %1").arg(fileName));
        return false;
    }
    if (!isSizeTheEditorImports(size)) {
        LOG_WARN("AssetManager", QStringLiteral("Asset %1 is %2x%3 pixels, larger than the editor imports images; it "
                                                "is left out")
                                     .arg(fileName)
                                     .arg(size.width())
                                     .arg(size.height()));
        if (boundPassed)
            *boundPassed = tr("This image is %1 × %2 pixels, larger than Quillora imports images (at most %3 pixels a "
                              "side).")
                               .arg(size.width())
                               .arg(size.height())
                               .arg(kMaxImageSide);
        return false;
    }
    QString refused;
    {
        QWriteLocker locker(&m_lock);
        auto it = m_assets.find(assetId);
        if (it == m_assets.end())
            return false;
        // The table with these bytes in the asset's place; beyond the bounds, it stays as it was.
        const AssetInfo previous = *it;
        it->image = QImage();
        it->data = data;
        it->decodedSize = size;
        refused = refusal(holdingCount(), heldBytes());
        if (!refused.isEmpty())
            *it = previous;
    }
    if (!refused.isEmpty())
        return leftOutForBound(refused);
    LOG_DEBUG(
        "AssetManager",
        QStringLiteral("Loaded asset from ZIP data: %1 (%2x%3)").arg(fileName).arg(size.width()).arg(size.height()));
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
    QStringList fileNames;
    {
        QReadLocker locker(&m_lock);
        for (const AssetInfo& asset : m_assets)
            fileNames.append(asset.filePath);
    }
    int loaded = 0;
    for (const QString& fileName : std::as_const(fileNames)) {
        const QString path = dir.filePath(fileName);
        QFile file(path);
        if (!file.exists()) {
            LOG_WARN("AssetManager", QStringLiteral("Asset file not found: %1").arg(path));
            continue;
        }
        if (file.size() > kMaxAssetsBytes || !file.open(QIODevice::ReadOnly)) {
            LOG_WARN("AssetManager",
                     QStringLiteral("Failed to load image: %1 - %2")
                         .arg(path, file.size() > kMaxAssetsBytes ? tr("too large") : file.errorString()));
            continue;
        }
        if (loadAssetFromData(fileName, file.readAll()))
            ++loaded;
    }
    LOG_INFO("AssetManager", QStringLiteral("Loaded %1 assets from: %2").arg(loaded).arg(assetsDir));
    return true;
}

void AssetManager::insertAsset(const AssetInfo& info)
{
    QWriteLocker locker(&m_lock);
    m_assets.insert(info.assetId, info);
}
