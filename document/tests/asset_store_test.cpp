#include "document/format/AssetManager.h"

#include "core/BoundedImageReader.h"
#include "core/ImageLimits.h"
#include "test-support/HostileImages.h"
#include "test-support/PeakMemory.h"

#include <QBuffer>
#include <QCborArray>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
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
        // As a pixmap for the interface: the copy's picture, nothing for the removed one.
        QCOMPARE(store.loadImage(copy).size(), QSize(8, 8));
        QVERIFY(store.loadImage(source).isNull());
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

    // What one document holds is bounded by what the store holds, the same way on import and as a
    // document is read: four images of the largest size the editor imports held decoded (as this
    // program pastes its own, their pixels never written here) fill it, and no further image
    // joins, imported or read, until one goes; a copy of an asset shares what is held.
    void imagesBeyondTheDocumentsBoundAreRefused()
    {
        const QuilloraTest::AllowedWarnings refusals{"is left out: This capture cannot take another image this large",
                                                     "Cannot import pixmap: This capture cannot take another image"};
        AssetManager store;
        // An entry of a document, listed before the imports and read after them.
        const QString entry = indexed(store, 1).first();
        QSignalSpy completed(&store, &AssetManager::importCompleted);
        QStringList held;
        for (int i = 0; i < 4; ++i) {
            auto* mime = new QMimeData;
            mime->setImageData(QImage(8192, 8192, QImage::Format_RGB32));
            QGuiApplication::clipboard()->setMimeData(mime);
            held.append(store.importFromClipboard());
            QVERIFY(completed.wait());
        }
        QCOMPARE(store.getAssetImageSnapshot().size(), 4);
        QVERIFY(!store.duplicateAsset(held.first()).isEmpty());

        QSignalSpy errors(&store, &AssetManager::importError);
        QVERIFY(store.importPixmap(QPixmap::fromImage(QImage(64, 64, QImage::Format_RGB32))).isEmpty());
        QCOMPARE(errors.count(), 1);
        QVERIFY(errors.first().at(1).toString().contains(
            QStringLiteral("more than %1 MB").arg(AssetManager::kMaxAssetsBytes >> 20)));
        QString bound;
        QVERIFY(!store.loadAssetFromData(entry + QStringLiteral(".png"), encoded(halves(), "PNG"), &bound));
        QVERIFY2(bound.contains(QStringLiteral("cannot take another image")), qPrintable(bound));

        QVERIFY(store.removeAsset(held.at(1)));
        QVERIFY(!store.importPixmap(QPixmap::fromImage(QImage(64, 64, QImage::Format_RGB32))).isEmpty());
    }

    // An image read from a document costs what the store holds of it, the bytes of its entry:
    // twelve photographs of 6000 x 4000, more than a gigabyte decoded together, all come in.
    void imagesReadFromADocumentCostTheBytesTheyHold()
    {
        AssetManager store;
        const QStringList ids = indexed(store, 12);
        const QList<QByteArray> photos = HostileImages::photographs(12);
        for (qsizetype i = 0; i < ids.size(); ++i) {
            QString bound;
            QVERIFY2(store.loadAssetFromData(ids.at(i) + QStringLiteral(".png"), photos.at(i), &bound),
                     qPrintable(bound));
        }
        QCOMPARE(store.getAssetDataSnapshot().size(), 12);
        QSize full;
        QCOMPARE(store.loadImageData(ids.last(), QSize(600, 600), &full).size(), QSize(600, 400));
        QCOMPARE(full, QSize(6000, 4000));
    }

    // The images of a document drawn at once share what they may hold decoded: one image of the
    // largest size the editor imports shows at its own size, each of eight at an eighth of it.
    void imagesDrawnTogetherShareWhatTheyMayHoldDecoded_data()
    {
        QTest::addColumn<int>("images");
        QTest::addColumn<qint64>("mostPixels");
        QTest::newRow("one image") << 1 << qint64(8192) * 8192;
        QTest::newRow("eight images") << 8 << qint64(8192) * 8192 / 8;
    }

    void imagesDrawnTogetherShareWhatTheyMayHoldDecoded()
    {
        QFETCH(int, images);
        QFETCH(qint64, mostPixels);
        AssetManager store;
        const QStringList ids = indexed(store, images);
        const QByteArray picture = HostileImages::blankRgbaPng(QSize(8192, 8192));
        for (qsizetype i = 0; i < ids.size(); ++i) {
            // Each of its own bytes: a text chunk after the header.
            const QByteArray bytes = picture.left(33)
                                     + HostileImages::Detail::pngChunk("tEXt", "n\0" + QByteArray::number(i))
                                     + picture.mid(33);
            QVERIFY(store.loadAssetFromData(ids.at(i) + QStringLiteral(".png"), bytes));
        }
        QSize full;
        const QImage shown = store.loadImageData(ids.first(), QSize(8192, 8192), &full);
        QCOMPARE(full, QSize(8192, 8192));
        QVERIFY2(qint64(shown.width()) * shown.height() <= mostPixels,
                 qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
        QVERIFY(qint64(shown.width()) * shown.height() > mostPixels * 9 / 10);
    }

    // A photograph imported from a file is held as its file's bytes, as one read from a document
    // is, and counted so: twelve photographs of 6000 x 4000 all come in, in the session that
    // imports them as once the document is opened again, none of them held decoded.
    void importedPhotographsAreHeldAsTheDocumentHoldsThem()
    {
        AssetManager store;
        const QList<QByteArray> photos = HostileImages::photographs(12);
        QStringList ids;
        resetPeakMemory();
        const qint64 before = processStatusKiB(0, "VmRSS");
        for (qsizetype i = 0; i < photos.size(); ++i) {
            const QString path = m_dir.filePath(QStringLiteral("photo-%1.jpg").arg(i));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(photos.at(i)) == photos.at(i).size());
            file.close();
            ids.append(store.importAssetFromPath(path));
            QVERIFY2(!ids.last().isEmpty(), qPrintable(QString::number(i)));
        }
        QVERIFY(store.getAssetImageSnapshot().isEmpty());
        QCOMPARE(store.getAssetDataSnapshot().size(), 12);
        QCOMPARE(store.getAssetInfo(ids.last()).size, QSize(6000, 4000));
        QVERIFY2(processStatusKiB(0, "VmRSS") - before < 256 * 1024,
                 qPrintable(QString::number(processStatusKiB(0, "VmRSS") - before)));
        QSize full;
        QCOMPARE(store.loadImageData(ids.first(), QSize(600, 600), &full).size(), QSize(600, 400));
        QCOMPARE(full, QSize(6000, 4000));
    }

    // What a camera wrote of itself (its place among it) does not stay with a photograph
    // imported as its bytes; its pixels do.
    void anImportedPhotographKeepsItsPixelsWithoutItsMetadata()
    {
        const QByteArray jpeg = encoded(halves(), "JPEG");
        QByteArray exif("\xff\xe1\x00\x12"
                        "Exif\0\0GPS-secret",
                        20);
        const QByteArray tagged = jpeg.left(2) + exif
                                  + QByteArray("\xff\xfe\x00\x08"
                                               "secret",
                                               10)
                                  + jpeg.mid(2);
        const QString path = m_dir.filePath(QStringLiteral("tagged.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(tagged) == tagged.size());
        file.close();
        AssetManager store;
        const QString id = store.importAssetFromPath(path);
        QVERIFY(!id.isEmpty());
        const QByteArray kept = store.getAssetDataSnapshot().value(store.getAssetPath(id));
        QVERIFY(!kept.isEmpty());
        QVERIFY(!kept.contains("secret"));
        QCOMPARE(store.loadImageData(id), BoundedImageReader::read(jpeg).image);
    }

    // A vector picture named as a raster one is never decoded: imported, pasted or read from a
    // document it is an image that did not load, and the others come in as before. It neither
    // decodes the GIFs it embeds nor draws the picture of the disk it names into the document.
    void vectorPicturesNamedAsRasterOnesAreNotImages()
    {
        const QuilloraTest::AllowedWarnings refusals{"Cannot import asset ",
                                                     "Failed to decode asset: ", "Asset has no image data: "};
        const QString privatePicture = writeImage(QStringLiteral("private.png"), QSize(1024, 1024), "PNG");
        const QByteArray disk = HostileImages::svgShowingFile(privatePicture);
        const QByteArray gifs = HostileImages::svgOfEmbeddedGifs(8);
        AssetManager store;
        QSignalSpy errors(&store, &AssetManager::importError);
        QFile named(m_dir.filePath(QStringLiteral("gifs.png")));
        QVERIFY(named.open(QIODevice::WriteOnly) && named.write(gifs) == gifs.size());
        named.close();
        QVERIFY(!store.importAsset(QUrl::fromLocalFile(named.fileName())).isEmpty());
        QVERIFY(errors.wait());
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("image/png"), disk);
        QGuiApplication::clipboard()->setMimeData(mime);
        QVERIFY(!store.importFromClipboard().isEmpty());
        QVERIFY(errors.wait());
        QCOMPARE(errors.count(), 2);
        QCOMPARE(errors.at(1).at(1).toString(), QStringLiteral("Failed to load image"));
        QVERIFY(!store.hasAssets());

        const QStringList ids = indexed(store, 3);
        QString bound;
        QVERIFY(!store.loadAssetFromData(ids.at(0) + QStringLiteral(".png"), disk, &bound));
        QVERIFY(!store.loadAssetFromData(ids.at(1) + QStringLiteral(".png"), gifs, &bound));
        QVERIFY(bound.isEmpty());
        QVERIFY(store.loadAssetFromData(ids.at(2) + QStringLiteral(".png"), encoded(halves(), "PNG")));
        QCOMPARE(store.getAssetDataSnapshot().keys(), QStringList{ids.at(2) + QStringLiteral(".png")});
        QVERIFY(store.loadImageData(ids.at(0)).isNull());
    }

    // An image imported from a file may be of every format the file chooser offers (those the
    // image writers encode), each read by its own decoder; a vector picture named with any of
    // their extensions is an image that did not load.
    void importsFromAFileReadEveryFormatTheChooserOffers_data()
    {
        QTest::addColumn<QByteArray>("format");
        // What the file holds in place of a picture Qt's writer writes.
        QTest::addColumn<QByteArray>("vector");
        for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
            QTest::newRow(format.constData()) << format << QByteArray();
            QTest::newRow(QByteArray("vector picture named ." + format).constData())
                << format << HostileImages::nestedSvg(2, 2);
        }
        // Qt's decoder of these icons hands a JPEG 2000 picture to whichever decoder claims it.
        QTest::newRow("macOS icon of a vector picture signed as JPEG 2000")
            << QByteArray("icns")
            << HostileImages::icnsHolding(QByteArray("\0\0\0\x0cjP  \r\n\x87\n", 12) + HostileImages::nestedSvg(2, 2));
    }

    void importsFromAFileReadEveryFormatTheChooserOffers()
    {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, vector);
        const QString path = m_dir.filePath(QStringLiteral("picture.") + QString::fromLatin1(format));
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(QColor(20, 120, 220));
        QFile::remove(path);
        if (!vector.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(vector) == vector.size());
        } else {
            QVERIFY(image.save(path, format.constData()));
        }
        AssetManager store;
        QVERIFY(store.isSupportedImage(path));
        QVERIFY(store.fileDialogFilters().contains(QStringLiteral("*.") + QString::fromLatin1(format)));
        QSignalSpy completed(&store, &AssetManager::importCompleted);
        QSignalSpy errors(&store, &AssetManager::importError);
        if (!vector.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Cannot import asset ")));
        const QString id = store.importAsset(QUrl::fromLocalFile(path));
        QVERIFY(!id.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(completed.count() + errors.count(), 1, 60000);
        if (!vector.isEmpty()) {
            QCOMPARE(errors.first().at(1).toString(), QStringLiteral("Failed to load image"));
            QVERIFY(!store.hasAssets());
            return;
        }
        QCOMPARE(errors.count(), 0);
        QCOMPARE(store.getAssetPath(id), id + QLatin1Char('.') + QString::fromLatin1(format));
        QCOMPARE(store.loadImageData(id).size(), QSize(32, 32));
    }

    // A file whose header claims a picture, or a colour table, beyond the bound is refused as too
    // large from its header alone, before its decoder allocates what it claims.
    void importsClaimingMoreThanTheBoundAreRefusedFromTheirHeader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        const QString huge = ImageLimits::tooLargeMessage(QSize(60000, 60000));
        QTest::newRow("icon of a bitmap of 60000 x 60000")
            << HostileImages::iconOfBitmapDeclaring(QSize(60000, 60000)) << "huge.ico" << huge;
        QTest::newRow("icon of a PNG of 60000 x 60000")
            << HostileImages::iconHolding(HostileImages::pngHeaderOnly(QSize(60000, 60000), 8)) << "huge.ico" << huge;
        QTest::newRow("pixmap of 30000 x 30000") << HostileImages::pixmapDeclaring(QSize(30000, 30000)) << "huge.ppm"
                                                 << ImageLimits::tooLargeMessage(QSize(30000, 30000));
        QTest::newRow("X pixmap of 16777216 colours")
            << HostileImages::xpmOfColours(16777216) << "colours.xpm" << ImageLimits::tooManyColoursMessage(16777216);
    }

    void importsClaimingMoreThanTheBoundAreRefusedFromTheirHeader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, error);
        const QString path = m_dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        AssetManager store;
        QSignalSpy errors(&store, &AssetManager::importError);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Cannot import asset ")));
        resetPeakMemory();
        const qint64 before = peakMemoryKiB();
        QVERIFY(store.importAssetFromPath(path).isEmpty());
        QVERIFY2(peakMemoryKiB() - before < 16 * 1024, qPrintable(QString::number(peakMemoryKiB() - before)));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().at(1).toString(), error);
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
