#include "document/format/AssetManager.h"

#include <QBuffer>
#include <QCborArray>
#include <QGuiApplication>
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
        const QString jpgId = store.importPixmap(QPixmap::fromImage(QImage(5, 5, QImage::Format_ARGB32)),
                                                 QStringLiteral("JPG"));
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
        const QString source = store.importPixmap(QPixmap::fromImage(QImage(8, 8, QImage::Format_RGB32)),
                                                  QStringLiteral("webp"));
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
        QCOMPARE(restored.getAssetImageSnapshot().size(), 1);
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
