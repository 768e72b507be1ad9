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

class QMimeData;

class Document;

// The per-document store of imported images, keyed by asset id. Media annotations and image
// background fills refer to an asset only by its id; the decoded image lives here in memory and
// is written into the document archive as "assets/<filePath>" with the index "assets.cbor".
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
    explicit AssetManager(QObject* parent = nullptr);
    ~AssetManager() override;

    static void initializeSupportedFormats();
    // Whether a text is an asset id this store makes: a UUID in its 36-character form.
    static bool isValidAssetId(const QString& assetId);
    // Whether a file name is the id, a dot and a short lower-case extension.
    static bool isValidAssetFileName(const QString& fileName, const QString& assetId);

    void setDocument(Document* document);
    QString documentPath() const;

    // The interface's imports: the picture is read by the bounded image reader on a worker, so
    // that no decode holds up the interface. Each returns the new asset's id at once, after
    // importStarted(id); importCompleted(id) or importError(id, ...) follows on the GUI thread. A
    // path that cannot be imported, or a clipboard without an image, returns an empty id.
    Q_INVOKABLE QString importAsset(const QUrl& sourceUrl);
    Q_INVOKABLE QString importFromClipboard();
    // The same on the calling thread, the id returned once the asset is in (empty on failure).
    Q_INVOKABLE QString importAssetFromPath(const QString& sourcePath);
    Q_INVOKABLE QString importPixmap(const QPixmap& pixmap, const QString& format);
    Q_INVOKABLE QString importPixmap(const QPixmap& pixmap);
    Q_INVOKABLE bool hasClipboardImage() const;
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

    QCborMap toCbor() const;
    bool fromCbor(const QCborMap& map);
    QMap<QString, QImage> getAssetImageSnapshot() const;
    // Decodes one image entry into the asset of that file name. An entry that no asset names is
    // ignored with a warning; false only when the bytes do not decode (the asset keeps its image).
    bool loadAssetFromData(const QString& fileName, const QByteArray& data);
    bool loadAssets(const QString& assetsDir);

signals:
    void documentPathChanged();
    void assetCountChanged();
    void importStarted(const QString& assetId);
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
    };

    void insertAsset(const AssetInfo& info);
    // The lower-cased suffix of a file that may be imported; empty, with importError emitted,
    // for a path that is empty, names nothing or names a format the writers cannot encode.
    QString importableSuffix(const QString& sourcePath);
    static Decoded withinMaxSide(const BoundedImageReader::Result& read);
    // Reads on Qt's pool and adds the asset on the GUI thread; nothing once the store is gone.
    void decodeInBackground(const QString& id, const QString& extension,
                            const std::function<BoundedImageReader::Result()>& read, const QString& source);
    // Adds the decoded image as the asset `id` and emits importCompleted, or emits importError.
    bool addDecoded(const QString& id, const QString& extension, const Decoded& decoded, const QString& source);
    // The bytes of the first image format the clipboard offers, PNG first; empty when none.
    static QByteArray encodedImage(const QMimeData& mime);

    Document* m_document = nullptr;
    QHash<QString, AssetInfo> m_assets;
    mutable QReadWriteLock m_lock;

    static QStringList s_supportedImageFormats;
};
