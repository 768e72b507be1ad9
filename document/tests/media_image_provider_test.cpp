#include "ArchiveFixture.h"

#include "document/format/MediaImageProvider.h"

#include <QCborArray>
#include <QCborMap>
#include <QPixmap>
#include <QTest>

// The "media" image provider: a document's imported images by asset id, scaled on request.
class MediaImageProviderTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Document> m_document;
    QString m_assetId;

private slots:
    void init()
    {
        m_document = ArchiveFixture::newDocument();
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        m_assetId = m_document->assetManager()->importPixmap(QPixmap::fromImage(image), QStringLiteral("PNG"));
        QVERIFY(!m_assetId.isEmpty());
    }
    void cleanup() { m_document.reset(); }

    void requestedSizes_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("served");
        QTest::newRow("no size") << QSize(-1, -1) << QSize(400, 200);
        QTest::newRow("width only") << QSize(100, -1) << QSize(400, 200);
        QTest::newRow("own size") << QSize(400, 200) << QSize(400, 200);
        QTest::newRow("fits a square") << QSize(100, 100) << QSize(100, 50);
        QTest::newRow("never larger than the image") << QSize(800, 800) << QSize(400, 200);
    }
    void requestedSizes()
    {
        QFETCH(QSize, requested);
        QFETCH(QSize, served);
        MediaImageProvider provider(m_document->assetManager());
        QSize size;
        const QImage image = provider.requestImage(m_assetId, &size, requested);
        QCOMPARE(image.size(), served);
        QCOMPARE(size, QSize(400, 200));
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::darkGreen));
    }

    // An image the store holds as the bytes of its entry is decoded at the size asked for, its
    // own size reported.
    void anImageReadFromADocumentIsDecodedAtTheRequestedSize()
    {
        auto document = ArchiveFixture::newDocument();
        AssetManager* store = document->assetManager();
        const QString id = QStringLiteral("6a0c3e1b-2d4f-4a5b-8c7d-9e0f1a2b3c4d");
        store->fromCbor(QCborMap{
            {QStringLiteral("assets"), QCborArray{QCborMap{{QStringLiteral("assetId"), id},
                                                           {QStringLiteral("type"), QStringLiteral("image")},
                                                           {QStringLiteral("filePath"), id + QStringLiteral(".png")},
                                                           {QStringLiteral("width"), 400},
                                                           {QStringLiteral("height"), 200}}}}});
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(store->loadAssetFromData(id + QStringLiteral(".png"), ArchiveFixture::encode(image, "PNG")));
        MediaImageProvider provider(store);
        QSize size;
        const QImage served = provider.requestImage(id, &size, QSize(100, 100));
        QCOMPARE(served.size(), QSize(100, 50));
        QCOMPARE(size, QSize(400, 200));
        QCOMPARE(served.pixelColor(50, 25).rgb(), QColor(Qt::darkGreen).rgb());
    }

    void failuresGiveANullImageOfNoSize()
    {
        MediaImageProvider provider(m_document->assetManager());
        QSize size(5, 5);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to load image for asset: nope"));
        QVERIFY(provider.requestImage(QStringLiteral("nope"), &size, QSize()).isNull());
        QCOMPARE(size, QSize(0, 0));

        provider.setAssetManager(nullptr);
        QVERIFY(!provider.assetManager());
        size = QSize(5, 5);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("No AssetManager set when requesting image for: " + m_assetId));
        QVERIFY(provider.requestImage(m_assetId, &size, QSize()).isNull());
        QCOMPARE(size, QSize(0, 0));
    }

    // A closed document's store goes: the provider lets go of it, and only of it.
    void aReleasedStoreIsNoLongerServed()
    {
        auto other = ArchiveFixture::newDocument();
        MediaImageProvider provider(m_document->assetManager());
        provider.releaseAssetManager(other->assetManager());
        QCOMPARE(provider.assetManager(), m_document->assetManager());
        provider.releaseAssetManager(m_document->assetManager());
        QVERIFY(!provider.assetManager());
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("No AssetManager set when requesting image for: " + m_assetId));
        QVERIFY(provider.requestImage(m_assetId, nullptr, QSize()).isNull());
    }
};

QTEST_MAIN(MediaImageProviderTest)
#include "media_image_provider_test.moc"
