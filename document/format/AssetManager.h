#pragma once

#include "core/BoundedImageReader.h"
#include "document/format/AssetInfo.h"

#include <QCborMap>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QReadWriteLock>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Document;
class QMimeData;

// The per-document store of imported images, keyed by asset id. Media annotations and image
// background fills refer to an asset only by its id; the image lives here in memory and is
// written into the document archive as "assets/<filePath>" with the index "assets.cbor".
//
// An image read from a document stays as the bytes of its archive entry and is decoded each time
// it is drawn, at the size it is drawn; a PNG or JPEG imported in this session is held the same
// way, as its file's or the clipboard's bytes, and any other picture decoded until its document
// is saved. Identical bytes are held once.
// What one document holds is bounded, the same way on import and when a document is read: at most
// kMaxAssets images, together at most kMaxAssetsBytes of what the store holds, an image shared by
// several assets once. An image held as its entry's bytes counts those bytes; it is decoded only
// as it is drawn, one at a time, each decode within the bounded image reader's bound at the depth
// its decoder decodes to. An image held decoded counts the most its entry takes once saved, so
// that every document the editor saves opens with every image it held. An image beyond a bound is
// refused, on import and when a document is read, and said to be beyond it.
//
// Lives on the GUI thread. loadImageData may be called from any thread (the "media" image
// provider); the asset table is guarded by a read-write lock, no signal is emitted while it is
// held, and no operation calls another while holding it.
class AssetManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AssetManager is created natively with its document and reached as document.assetManager")
    Q_PROPERTY(QString documentPath READ documentPath NOTIFY documentPathChanged)
    Q_PROPERTY(int assetCount READ assetCount NOTIFY assetCountChanged)
    Q_PROPERTY(bool hasAssets READ hasAssets NOTIFY assetCountChanged)

public:
    static constexpr int kMaxAssets = 1000;
    // The most an image of `width` x `height` held decoded takes once saved and read back as its
    // entry's bytes: its pixels in a PNG, with a filter byte a row and the framing of the chunks
    // and of deflate's stored blocks (less than a 256th of the pixels).
    static constexpr qint64 savedBytesAtMost(qint64 width, qint64 height)
    {
        return width > 0 && height > 0 ? 4 * width * height + 4 * width * height / 256 + height + 4096 : 0;
    }
    // Four images of the largest size the editor imports, as they are counted.
    static constexpr qint64 kMaxAssetsBytes = qint64(4) * (qint64(4) * 8192 * 8192 * 257 / 256 + 8192 + 4096);
    // What the images of a document held as their bytes may hold decoded together as they are
    // drawn: one of the largest size the editor imports at its own size, each of n images an n-th
    // of that. Past its share an image is drawn at a lower resolution.
    static constexpr qint64 kMaxShownBytes = qint64(4) * 8192 * 8192;

    explicit AssetManager(QObject* parent = nullptr);
    ~AssetManager() override;

    static void initializeSupportedFormats();
    // Whether a text is an asset id this store makes: a UUID in its 36-character form.
    static bool isValidAssetId(const QString& assetId);
    // Whether a file name is the id, a dot and a short lower-case extension.
    static bool isValidAssetFileName(const QString& fileName, const QString& assetId);

    void setDocument(Document* document);
    QString documentPath() const;

    // The interface's imports (importAsset, and importFromClipboard below): the picture is read
    // by the bounded image reader on a worker, so that no decode holds up the interface. Each
    // returns the new asset's id at once, after importStarted(id); importCompleted(id) or
    // importError(id, ...) follows on the GUI thread. A path that cannot be imported, or a
    // clipboard without an image, returns an empty id.
    Q_INVOKABLE QString importAsset(const QUrl& sourceUrl);
    // The same on the calling thread, the id returned once the asset is in (empty on failure).
    Q_INVOKABLE QString importAssetFromPath(const QString& sourcePath);
    Q_INVOKABLE QString importPixmap(const QPixmap& pixmap, const QString& format);
    Q_INVOKABLE QString importPixmap(const QPixmap& pixmap);
    Q_INVOKABLE bool hasClipboardImage() const;
    Q_INVOKABLE QString importFromClipboard();
    Q_INVOKABLE QString getAssetPath(const QString& assetId) const;
    Q_INVOKABLE AssetInfo getAssetInfo(const QString& assetId) const;
    Q_INVOKABLE QVariantMap getAssetInfoMap(const QString& assetId) const;
    Q_INVOKABLE bool hasAsset(const QString& assetId) const;
    Q_INVOKABLE bool removeAsset(const QString& assetId);
    Q_INVOKABLE QString duplicateAsset(const QString& sourceAssetId);
    Q_INVOKABLE QStringList allAssetIds() const;
    Q_INVOKABLE QPixmap loadImage(const QString& assetId) const;
    Q_INVOKABLE bool isSupportedImage(const QString& filePath) const;
    Q_INVOKABLE QString fileDialogFilters() const;
    Q_INVOKABLE void clear();

    bool hasAssets() const;
    int assetCount() const;
    QImage loadImageData(const QString& assetId) const;
    // The image decoded at the largest size that fits within `fitWithin` keeping its aspect
    // ratio, never larger than its own (its own size when `fitWithin` is not valid), nor than its
    // share of kMaxShownBytes; `fullSize`, when given, receives its own size. Any thread.
    QImage loadImageData(const QString& assetId, const QSize& fitWithin, QSize* fullSize = nullptr) const;

    QCborMap toCbor() const;
    bool fromCbor(const QCborMap& map);
    // File name to image, for the assets held decoded only: a save encodes these.
    QMap<QString, QImage> getAssetImageSnapshot() const;
    // File name to the bytes of its archive entry, for the assets held as such: a save writes
    // these unchanged.
    QMap<QString, QByteArray> getAssetDataSnapshot() const;
    // Takes one image entry for the asset of that file name, after a look at its header. An entry
    // that no asset names is ignored with a warning; false when the bytes are no image, an image
    // larger than the editor imports or one beyond what the document may hold (the asset keeps
    // what it held). `boundPassed`, when given, receives what the user is told of a bound the
    // image passes; it is left as it was for bytes that are no image.
    bool loadAssetFromData(const QString& fileName, const QByteArray& data, QString* boundPassed = nullptr);
    bool loadAssets(const QString& assetsDir);

signals:
    void documentPathChanged();
    void assetCountChanged();
    void importStarted(const QString& assetId);
    // Declared for the interface, which turns saveError into a toast; nothing emits either.
    void importProgress(const QString& assetId, int percent);
    void importCompleted(const QString& assetId);
    void importError(const QString& assetId, const QString& error);
    void saveError(const QString& assetId, const QString& error);
    void assetRemoved(const QString& assetId);
    void imageDownscaled(const QString& assetId, const QSize& originalSize, const QSize& newSize);
    void versionWarning(const QString& message);

private:
    // A decode for import: the bounded reader's result, brought within kMaxImageSide a side.
    struct Decoded
    {
        BoundedImageReader::Result read;
        QSize originalSize; // the picture's size before it was brought within the bound
        // The encoded picture the asset holds in place of its pixels, as a document's image is
        // held (empty: the pixels are held).
        QByteArray keptBytes;
    };

    void insertAsset(const AssetInfo& info);
    // Why one more image of `cost` bytes cannot join the store (empty when it can), and why a
    // table holding `assets` images of `held` bytes is beyond the bounds.
    QString importRefusal(qint64 cost) const;
    static QString refusal(qsizetype assets, qint64 held);
    // How many assets hold an image, and what they hold, each image counted once; under the
    // caller's lock.
    qsizetype holdingCount() const;
    qint64 heldBytes() const;
    // The lower-cased suffix of a file that may be imported; empty, with importError emitted,
    // for a path that is empty, names nothing or names a format the writers cannot encode.
    QString importableSuffix(const QString& sourcePath);
    static Decoded withinMaxSide(const BoundedImageReader::Result& read);
    // A file read for import: a PNG or a JPEG that decodes as it is keeps its bytes, without what
    // its maker wrote of itself, so that it is held and counted as it will be once the document
    // is saved and opened again; any other picture keeps its pixels.
    static Decoded readImportedFile(const QString& path);
    // Reads on Qt's pool and adds the asset on the GUI thread; nothing once the store is gone.
    void decodeInBackground(const QString& id, const QString& extension, const std::function<Decoded()>& read,
                            const QString& source);
    // Adds the decoded image (or its kept bytes) as the asset `id` and emits importCompleted, or
    // emits importError: for a picture that did not load and for one beyond what the document may
    // hold.
    bool addDecoded(const QString& id, const QString& extension, const Decoded& decoded, const QString& source);
    // The bytes of the first image format the clipboard offers, PNG first; empty when none.
    static QByteArray encodedImage(const QMimeData& mime);

    Document* m_document = nullptr;
    QHash<QString, AssetInfo> m_assets;
    mutable QReadWriteLock m_lock;

    static QStringList s_supportedImageFormats;
};
