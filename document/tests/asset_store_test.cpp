#include "document/format/AssetManager.h"

#include "test-support/HostileImages.h"

#include <QBuffer>
#include <QCborArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// The per-document store of imported images: imports, duplication, removal and its index.
class AssetStoreTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString writeImage(const QString& name, const QSize& size, const char* format)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(20, 120, 220));
        const QString path = m_dir.filePath(name);
        return image.save(path, format) ? path : QString();
    }

    static QByteArray encoded(const QImage& image, const char* format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }

    // A 400 x 200 image, green on its left half and blue on its right.
    static QImage halves()
    {
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 220));
        QPainter(&image).fillRect(0, 0, 200, 200, QColor(0, 200, 0));
        return image;
    }

    static bool near(const QColor& a, const QColor& b)
    {
        return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
    }

    // A store whose index lists `count` PNG assets, none read yet.
    static QStringList indexed(AssetManager& store, int count)
    {
        QStringList ids;
        QCborArray entries;
        for (int i = 0; i < count; ++i) {
            ids.append(QUuid::createUuid().toString(QUuid::WithoutBraces));
            entries.append(indexEntry(ids.last(), ids.last() + QStringLiteral(".png")));
        }
        store.fromCbor(QCborMap{{QStringLiteral("assets"), entries}, {QStringLiteral("version"), 1}});
        return ids;
    }

    static QCborMap indexEntry(const QString& id, const QString& filePath)
    {
        QCborMap entry;
        entry.insert(QStringLiteral("assetId"), id);
        entry.insert(QStringLiteral("type"), QStringLiteral("image"));
        entry.insert(QStringLiteral("filePath"), filePath);
        entry.insert(QStringLiteral("width"), 4);
        entry.insert(QStringLiteral("height"), 3.7);
        return entry;
    }

private slots:
    void importsNameTheAssetByIdAndExtension()
    {
        AssetManager store;
        QSignalSpy started(&store, &AssetManager::importStarted);
        QSignalSpy completed(&store, &AssetManager::importCompleted);
        const QString id = store.importAssetFromPath(writeImage(QStringLiteral("Photo.JPG"), QSize(40, 30), "JPEG"));
        QVERIFY(AssetManager::isValidAssetId(id));
        QCOMPARE(store.getAssetPath(id), id + QStringLiteral(".jpg"));
        QCOMPARE(store.getAssetInfo(id).size, QSize(40, 30));
        QCOMPARE(started.count(), 1);
        QCOMPARE(completed.count(), 1);

        const QString pixmapId = store.importPixmap(QPixmap::fromImage(QImage(5, 5, QImage::Format_ARGB32)));
        QVERIFY(store.getAssetPath(pixmapId).endsWith(QStringLiteral(".png")));
        const QString jpgId =
            store.importPixmap(QPixmap::fromImage(QImage(5, 5, QImage::Format_ARGB32)), QStringLiteral("JPG"));
        QVERIFY(store.getAssetPath(jpgId).endsWith(QStringLiteral(".jpg")));
        QCOMPARE(store.assetCount(), 3);
    }

    void refusedImportsSayWhy_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty path") << QString() << "Source path is empty";
        QTest::newRow("missing file") << "missing.png" << "File does not exist: %1";
        QTest::newRow("no suffix") << "noSuffix" << "Unsupported format: ";
        QTest::newRow("unknown suffix") << "data.xyz" << "Unsupported format: XYZ";
    }

    void refusedImportsSayWhy()
    {
        QFETCH(QString, file);
        QFETCH(QString, error);
        QString path = file.isEmpty() ? QString() : m_dir.filePath(file);
        if (file == QLatin1String("noSuffix") || file == QLatin1String("data.xyz")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        AssetManager store;
        QSignalSpy errors(&store, &AssetManager::importError);
        QSignalSpy started(&store, &AssetManager::importStarted);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Cannot import asset")));
        QVERIFY(store.importAssetFromPath(path).isEmpty());
        QCOMPARE(started.count(), 0);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().at(1).toString(), error.contains(QLatin1String("%1")) ? error.arg(path) : error);
    }

    void largeImagesAreDownscaledToTheLimit()
    {
        AssetManager store;
        QSignalSpy downscaled(&store, &AssetManager::imageDownscaled);
        const QString id = store.importPixmap(QPixmap::fromImage(QImage(10000, 50, QImage::Format_RGB32)));
        QCOMPARE(downscaled.count(), 1);
        QCOMPARE(downscaled.first().at(1).toSize(), QSize(10000, 50));
        QCOMPARE(store.getAssetInfo(id).size, QSize(8192, 40));
        store.importPixmap(QPixmap::fromImage(QImage(8192, 10, QImage::Format_RGB32)));
        QCOMPARE(downscaled.count(), 1);
    }

    void duplicatesAreIndependent()
    {
        AssetManager store;
        const QString source =
            store.importPixmap(QPixmap::fromImage(QImage(8, 8, QImage::Format_RGB32)), QStringLiteral("webp"));
        const QString copy = store.duplicateAsset(source);
        QVERIFY(!copy.isEmpty() && copy != source);
        QVERIFY(store.getAssetPath(copy).endsWith(QStringLiteral(".webp")));
        QSignalSpy count(&store, &AssetManager::assetCountChanged);
        QSignalSpy removed(&store, &AssetManager::assetRemoved);
        QVERIFY(store.removeAsset(source));
        QCOMPARE(count.count(), 1);
        QCOMPARE(removed.count(), 1);
        QVERIFY(!store.loadImageData(copy).isNull());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot remove asset: not found")));
        QVERIFY(!store.removeAsset(source));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("source not found")));
        QVERIFY(store.duplicateAsset(source).isEmpty());
    }

    void indexRoundTripsAndRefusesUnsafeNames()
    {
        AssetManager store;
        const QString id = store.importPixmap(QPixmap::fromImage(QImage(4, 3, QImage::Format_RGB32)));
        const QCborMap index = store.toCbor();
        QCOMPARE(index.constBegin().key().toString(), QStringLiteral("assets"));
        QCOMPARE(index.value(QStringLiteral("version")).toInteger(), 1);

        AssetManager restored;
        QVERIFY(restored.fromCbor(index));
        QVERIFY(restored.hasAsset(id));
        QVERIFY(restored.getAssetImageSnapshot().isEmpty());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Asset has no image data")));
        QVERIFY(restored.loadImageData(id).isNull());

        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(4, 3, QImage::Format_RGB32).save(&buffer, "PNG");
        QVERIFY(restored.loadAssetFromData(id + QStringLiteral(".png"), png));
        QVERIFY(restored.getAssetImageSnapshot().isEmpty());
        QCOMPARE(restored.getAssetDataSnapshot().value(id + QStringLiteral(".png")), png);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Failed to decode asset")));
        QVERIFY(!restored.loadAssetFromData(id + QStringLiteral(".png"), "garbage"));
        QVERIFY(!restored.loadImageData(id).isNull());

        const QString other = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QCborArray entries{indexEntry(other, other + QStringLiteral(".png")),
                           indexEntry(QStringLiteral("../../etc/passwd"), QStringLiteral("../../etc/passwd")),
                           indexEntry(other, QStringLiteral("../") + other + QStringLiteral(".png")),
                           indexEntry(QString(), QStringLiteral("x.png")), QCborValue(3)};
        QCborMap hostile;
        hostile.insert(QStringLiteral("assets"), entries);
        hostile.insert(QStringLiteral("version"), 2);
        QSignalSpy warnings(&restored, &AssetManager::versionWarning);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("newer asset format version 2")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("invalid id or file name")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("invalid id or file name")));
        QVERIFY(restored.fromCbor(hostile));
        QCOMPARE(warnings.count(), 1);
        QCOMPARE(restored.allAssetIds(), QStringList{other});
        QCOMPARE(restored.getAssetInfo(other).size, QSize(4, 3));
    }

    // An image read from a document stays as the bytes of its entry: it is decoded when it is
    // asked for, at the size asked for (its own size reported beside), and a save writes the
    // bytes unchanged.
    void imagesReadFromADocumentAreDecodedAtTheSizeAskedFor_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << QByteArray("PNG");
        QTest::newRow("jpeg") << QByteArray("JPEG");
        QTest::newRow("webp") << QByteArray("WEBP");
    }

    void imagesReadFromADocumentAreDecodedAtTheSizeAskedFor()
    {
        QFETCH(QByteArray, format);
        AssetManager store;
        const QString id = indexed(store, 1).first();
        const QString fileName = id + QStringLiteral(".png");
        const QByteArray bytes = encoded(halves(), format.constData());
        QVERIFY(store.loadAssetFromData(fileName, bytes));
        QVERIFY(store.getAssetImageSnapshot().isEmpty());
        QCOMPARE(store.getAssetDataSnapshot().value(fileName), bytes);

        QSize full;
        const QImage fitted = store.loadImageData(id, QSize(100, 100), &full);
        QCOMPARE(fitted.size(), QSize(100, 50));
        QCOMPARE(full, QSize(400, 200));
        QVERIFY2(near(fitted.pixelColor(20, 25), QColor(0, 200, 0)), qPrintable(fitted.pixelColor(20, 25).name()));
        QVERIFY2(near(fitted.pixelColor(80, 25), QColor(0, 0, 220)), qPrintable(fitted.pixelColor(80, 25).name()));
        // Never above its own size, and whole without a size.
        QCOMPARE(store.loadImageData(id, QSize(1000, 1000)).size(), QSize(400, 200));
        QCOMPARE(store.loadImageData(id).size(), QSize(400, 200));
    }

    // What one document holds is bounded: images beyond four of the largest size the editor
    // imports (counted decoded) are refused, on import and as a document is read; bytes held
    // already, and a copy of an asset, share what is held and cost nothing more.
    void imagesBeyondTheDocumentsBoundAreRefused()
    {
        const QuilloraTest::AllowedWarnings refusals{"is left out: This capture cannot take another image this large",
                                                     "Cannot import pixmap: This capture cannot take another image"};
        AssetManager store;
        const QStringList ids = indexed(store, 7);
        const QByteArray largest = HostileImages::blankRgbaPng(QSize(8192, 8192));
        // Four distinct copies of the bytes fill the bound; a fifth is refused and holds nothing.
        for (int i = 0; i < 5; ++i) {
            const QByteArray copy(largest.constData(), largest.size());
            QCOMPARE(store.loadAssetFromData(ids.at(i) + QStringLiteral(".png"), copy), i < 4);
        }
        QCOMPARE(store.getAssetDataSnapshot().size(), 4);
        QVERIFY(!store.getAssetDataSnapshot().contains(ids.at(4) + QStringLiteral(".png")));
        const QByteArray held = store.getAssetDataSnapshot().value(ids.at(0) + QStringLiteral(".png"));
        QVERIFY(store.loadAssetFromData(ids.at(5) + QStringLiteral(".png"), held));
        QVERIFY(!store.duplicateAsset(ids.at(0)).isEmpty());

        QSignalSpy errors(&store, &AssetManager::importError);
        QVERIFY(store.importPixmap(QPixmap::fromImage(QImage(64, 64, QImage::Format_RGB32))).isEmpty());
        QCOMPARE(errors.count(), 1);
        QVERIFY(errors.first().at(1).toString().contains(QStringLiteral("more than 1024 MB")));
        QVERIFY(store.removeAsset(ids.at(1)));
        QVERIFY(!store.importPixmap(QPixmap::fromImage(QImage(64, 64, QImage::Format_RGB32))).isEmpty());
    }

    void moreImagesThanADocumentHoldsAreRefused()
    {
        const QuilloraTest::AllowedWarnings refusals{"Cannot import pixmap: This capture holds 1000 imported images"};
        AssetManager store;
        const QPixmap pixel = QPixmap::fromImage(QImage(1, 1, QImage::Format_RGB32));
        for (int i = 0; i < AssetManager::kMaxAssets; ++i)
            QVERIFY(!store.importPixmap(pixel).isEmpty());
        QSignalSpy errors(&store, &AssetManager::importError);
        QVERIFY(store.importPixmap(pixel).isEmpty());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(store.assetCount(), AssetManager::kMaxAssets);
    }

    // An image pasted as PNG bytes is kept as those bytes, without the text and metadata its
    // maker wrote; nothing of it stays decoded.
    void aPastedPngIsKeptAsItsBytesWithoutItsMetadata()
    {
        QImage image = halves();
        image.setText(QStringLiteral("Author"), QStringLiteral("someone@example.org"));
        const QByteArray png = encoded(image, "PNG");
        QVERIFY(png.contains("someone@example.org"));
        // As the X clipboard offers a PNG: as the image and as its bytes.
        auto* mime = new QMimeData;
        mime->setImageData(image);
        mime->setData(QStringLiteral("image/png"), png);
        QGuiApplication::clipboard()->setMimeData(mime);

        AssetManager store;
        QVERIFY(store.hasClipboardImage());
        QSignalSpy completed(&store, &AssetManager::importCompleted);
        const QString id = store.importFromClipboard();
        QVERIFY(!id.isEmpty());
        // It is read on a worker; the asset is in once the import completes.
        QVERIFY(completed.wait(60000));
        QCOMPARE(completed.first().at(0).toString(), id);
        QVERIFY(store.getAssetImageSnapshot().isEmpty());
        const QByteArray kept = store.getAssetDataSnapshot().value(store.getAssetPath(id));
        QVERIFY(!kept.isEmpty());
        QVERIFY(!kept.contains("someone@example.org"));
        QCOMPARE(store.getAssetInfo(id).size, QSize(400, 200));
        QCOMPARE(store.loadImageData(id).convertToFormat(QImage::Format_RGB32), halves());
    }

    void filtersListTheWritableFormats()
    {
        AssetManager store;
        const QString filters = store.fileDialogFilters();
        QVERIFY(filters.startsWith(QStringLiteral("Images (*.")));
        QVERIFY(filters.contains(QStringLiteral("*.png")));
        QVERIFY(store.isSupportedImage(QStringLiteral("a/b.PNG")));
    }
};

QTEST_MAIN(AssetStoreTest)
#include "asset_store_test.moc"
