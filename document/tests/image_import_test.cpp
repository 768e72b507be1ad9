// The interface's imports into a document's images: a file chosen and the clipboard's image, as
// another program on the display offers it. Each answers with an id at once and reads the picture
// on a worker, weighed by the canvas its decoder allocates: a few bytes that declare a huge
// picture are refused with the reason, and never decoded.
#include "core/ImageLimits.h"
#include "document/format/AssetManager.h"
#include "test-support/HostileImages.h"
#include "test-support/PeakMemory.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

QByteArray pngOf(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class ImageImportTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    const QuilloraTest::AllowedWarnings m_refusals{"\\[AssetManager\\] Cannot import asset "};

    // Asks only for the offered formats, not the picture, and copes with a null answer from the
    // clipboard. Being static, it can serve as the condition to poll.
    static bool clipboardOffersPng()
    {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        return mime && mime->formats().contains(QStringLiteral("image/png"));
    }

    // Another program owning the clipboard with `bytes` as image/png, until stop().
    bool offerOnClipboard(QProcess& owner, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("offered.png"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
        file.close();
        // In quiet mode xclip stays in the foreground instead of forking, so this process object
        // holds the real owner and killing it withdraws the offer. The file is closed first so
        // that xclip reads all of it.
        owner.start(QStringLiteral("xclip"),
                    {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                     QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-i"), path});
        return owner.waitForStarted() && QTest::qWaitFor(clipboardOffersPng, 10000);
    }

    // The owner gone, and with it what it offered.
    static bool stop(QProcess& owner)
    {
        // Covers the file rows, where nothing was started, and the second call from the scope
        // guard after the test has already stopped the owner.
        if (owner.state() == QProcess::NotRunning)
            return true;
        owner.kill();
        owner.waitForFinished();
        // Waits for the offer to vanish; otherwise the next clipboard row could take this row's
        // picture for its own, as its wait would succeed at once.
        return QTest::qWaitFor([] { return !clipboardOffersPng(); }, 10000);
    }

private slots:
    void importsAreReadOnAWorkerAndWeighedByTheirCanvas_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("imported");
        QTest::addColumn<QString>("error");
        const QString tooLarge = ImageLimits::tooLargeMessage(QSize(16000, 16000));
        const QByteArray screenGif = HostileImages::gifOnScreen(QSize(16000, 16000), QSize(1, 1));
        QTest::newRow("file: PNG") << "file" << pngOf(QSize(640, 480), Qt::darkCyan) << QSize(640, 480) << QString();
        QTest::newRow("file: GIF of a pixel on a 16000 x 16000 screen, named as a PNG")
            << "file" << screenGif << QSize() << tooLarge;
        // At four bytes a pixel this canvas would take 256 MiB. The expected error is not the size
        // refusal: these dimensions are within the limit, and the import fails for want of data.
        QTest::newRow("file: PNG header of 8192 x 8192 without its data")
            << "file" << HostileImages::pngHeaderOnly(QSize(8192, 8192)) << QSize() << "Failed to load image";
        QTest::newRow("clipboard: PNG") << "clipboard" << pngOf(QSize(300, 200), Qt::darkMagenta) << QSize(300, 200)
                                        << QString();
        QTest::newRow("clipboard: PNG of 16000 x 16000")
            << "clipboard" << HostileImages::blankPng(QSize(16000, 16000)) << QSize() << tooLarge;
        // GIF bytes offered under the image/png type must meet the same refusal as the file named
        // as a PNG.
        QTest::newRow("clipboard: GIF of a pixel on a 16000 x 16000 screen")
            << "clipboard" << screenGif << QSize() << tooLarge;
    }

    void importsAreReadOnAWorkerAndWeighedByTheirCanvas()
    {
        QFETCH(QString, source);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, imported);
        QFETCH(QString, error);
        AssetManager store;
        // The spies stand before the import because the start is announced during the call and is
        // counted below without waiting.
        QSignalSpy started(&store, &AssetManager::importStarted);
        QSignalSpy completed(&store, &AssetManager::importCompleted);
        QSignalSpy errors(&store, &AssetManager::importError);
        QProcess owner;
        // A failed check returns from the function early, so the guard is what ends the clipboard
        // owner then.
        const auto ended = qScopeGuard([&owner] { stop(owner); });
        QString id;
        // Starts the peak afresh, so that an earlier row's higher peak cannot mask what this
        // import allocates.
        resetPeakMemory();
        const qint64 peakBefore = peakMemoryKiB();
        if (source == QLatin1String("clipboard")) {
            QVERIFY(offerOnClipboard(owner, bytes));
            id = store.importFromClipboard();
        } else {
            const QString path = m_dir.filePath(QStringLiteral("picture.png"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
            file.close();
            id = store.importAsset(QUrl::fromLocalFile(path));
        }
        // The id at once, the picture later.
        QVERIFY(AssetManager::isValidAssetId(id));
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.first().first().toString(), id);
        QVERIFY(!store.hasAsset(id));
        // Either outcome ends the wait, so a wrong one fails at the checks below rather than by
        // timing out.
        QTRY_VERIFY(completed.count() + errors.count() > 0);
        QVERIFY(stop(owner));
        // A default QSize is -1 x -1 and so invalid, which marks the rows that expect a refusal.
        if (!imported.isValid()) {
            QCOMPARE(errors.count(), 1);
            QCOMPARE(errors.first().at(0).toString(), id);
            QCOMPARE(errors.first().at(1).toString(), error);
            QVERIFY(!store.hasAsset(id));
            // The bound is 32 MiB, while a decoded 16000 x 16000 picture at four bytes a pixel
            // would need 1,000,000 KiB, about 977 MiB.
            QVERIFY2(peakMemoryKiB() - peakBefore < 32 * 1024,
                     qPrintable(QString::number(peakMemoryKiB() - peakBefore)));
            return;
        }
        QCOMPARE(completed.count(), 1);
        QCOMPARE(completed.first().first().toString(), id);
        QCOMPARE(store.getAssetInfo(id).size, imported);
        QCOMPARE(store.getAssetPath(id), id + QStringLiteral(".png"));
        QCOMPARE(errors.count(), 0);
    }

    // What this process put on the clipboard is taken as it is held, under the same bound.
    void thisProcesssOwnImageIsTakenAsItIs()
    {
        QImage image(120, 90, QImage::Format_ARGB32);
        image.fill(Qt::yellow);
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        auto* mime = new QMimeData;
        mime->setImageData(image);
        QGuiApplication::clipboard()->setMimeData(mime);
        // The change signal may arrive during the call above or only later; waiting alone would
        // miss the first case.
        QVERIFY(changed.count() > 0 || changed.wait());
        AssetManager store;
        QSignalSpy completed(&store, &AssetManager::importCompleted);
        const QString id = store.importFromClipboard();
        QVERIFY(!id.isEmpty());
        // Waits for a signal from now on, so the completion must come after the call has returned
        // the id.
        QVERIFY(completed.wait());
        QCOMPARE(store.loadImageData(id).pixelColor(5, 5), QColor(Qt::yellow));
    }
};

QTEST_MAIN(ImageImportTest)
#include "image_import_test.moc"
