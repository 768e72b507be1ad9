#include "ArchiveFixture.h"

#include "core/Logger.h"
#include "document/format/MediaImageProvider.h"

#include <QCborArray>
#include <QCborMap>
#include <QPixmap>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <vector>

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

    // A closing document detaches its store while image loaders may be decoding its pictures one
    // after another, each for seconds when large on a busy machine: the detach waits for the
    // decode under way only, and a request made meanwhile is refused as after it. Four loaders
    // ask again and again, each until refused; each decode says so before its request returns. A
    // detach served after the loaders waiting beside it sees several decodes end while it waits
    // (the mutex goes to whoever asks first); one refusing them sees the one under way end, and
    // perhaps one more begun just before it asked.
    void aDetachWaitsOnlyForTheDecodeUnderWay()
    {
        auto document = ArchiveFixture::newDocument();
        AssetManager* store = document->assetManager();
        const QString id = QStringLiteral("6a0c3e1b-2d4f-4a5b-8c7d-9e0f1a2b3c4e");
        const QSize side(2000, 2000);
        store->fromCbor(QCborMap{
            {QStringLiteral("assets"), QCborArray{QCborMap{{QStringLiteral("assetId"), id},
                                                           {QStringLiteral("type"), QStringLiteral("image")},
                                                           {QStringLiteral("filePath"), id + QStringLiteral(".png")},
                                                           {QStringLiteral("width"), side.width()},
                                                           {QStringLiteral("height"), side.height()}}}}});
        QVERIFY(store->loadAssetFromData(id + QStringLiteral(".png"),
                                         ArchiveFixture::encode(ArchiveFixture::frameImage(side, 7), "PNG")));
        static std::atomic<int> s_decoded{0};
        static QtMessageHandler s_next = nullptr;
        s_next = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (text.contains(QLatin1String("Decoded asset")))
                ++s_decoded;
            s_next(type, context, text);
        });
        const int level = std::exchange(Logger::s_logLevel, int(Logger::Debug));
        constexpr int kLoaders = 4;
        QList<int> endedWhileDetaching;
        for (int trial = 0; trial < 5; ++trial) {
            MediaImageProvider provider(store);
            std::atomic<int> answered{0};
            // Each loader's first request after the detach is refused, and it stops there.
            for (int loader = 0; loader < kLoaders; ++loader)
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression("No AssetManager set when requesting image for: " + id));
            std::vector<std::unique_ptr<QThread>> loaders;
            for (int loader = 0; loader < kLoaders; ++loader) {
                loaders.emplace_back(QThread::create([&] {
                    while (!provider.requestImage(id, nullptr, QSize()).isNull())
                        ++answered;
                }));
                loaders.back()->start();
            }
            QTRY_VERIFY_WITH_TIMEOUT(answered.load() >= kLoaders, 120000);
            const int decodedBefore = s_decoded.load();
            provider.releaseAssetManager(store);
            endedWhileDetaching.append(s_decoded.load() - decodedBefore);
            for (const auto& loader : loaders)
                QVERIFY(loader->wait(120000));
        }
        Logger::s_logLevel = level;
        qInstallMessageHandler(s_next);
        QStringList ended;
        for (int count : endedWhileDetaching)
            ended.append(QString::number(count));
        QVERIFY2(*std::max_element(endedWhileDetaching.cbegin(), endedWhileDetaching.cend()) <= 2,
                 qPrintable(QStringLiteral("decodes ended while each detach waited: ") + ended.join(u' ')));
    }
};

QTEST_MAIN(MediaImageProviderTest)
#include "media_image_provider_test.moc"
