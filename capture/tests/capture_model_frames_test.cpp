/*
 * Exercises CaptureModel from the point where frame files already lie on disk. Most tests write
 * PNG files and their FrameData records into the model's own folder, hand the records to
 * finishAsyncCapture(), wait for showEditor(), call beginPostCaptureWork() and wait for
 * captureFramesFinalized(). The results are then read back from the files, through the image
 * provider, or through CBOR in a second model. Reopening has an order of its own: the files must
 * be in the new model's folder, then fromCbor() reads the records, then importFrames() takes the
 * bytes. Decoding for the provider runs on workers, so tests that look there wait for a signal or
 * poll.
 */
#include <QtTest>

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QImageReader>
#include <QPainter>
#include <QSignalSpy>
#include <QThreadPool>

#include "capture/CaptureImageProvider.h"
#include "capture/CaptureModel.h"
#include "capture/CaptureStorage.h"
#include "capture/HeldFrames.h"
#include "capture/ScreenGeometry.h"

// The capture model's frames without a live capture: confirming a buffer of frame files,
// collapsing near-duplicates, storing the frames in each format, navigating them through the
// "capture" image provider, and the capture data CBOR a document stores.
class CaptureModelFramesTest : public QObject
{
    Q_OBJECT

    // The warnings and errors its negative cases provoke on purpose.
    const QuilloraTest::AllowedWarnings m_provoked{
        "\\[CaptureModel\\] (Failed to load frame \\d+ from disk|Failed to load image: .*/in\\.txt"
        "|Failed to read frame \\d+ dimensions from image data|Frame count mismatch: )",
        "No screenshot data in CBOR",
        "Import completed with issues",
        "Loading newer capture format version",
        "frames failed to export",
        "\\[CaptureStorage\\] Cannot read capture frame: ; keeping original PNG"};

private:
    static QImage solid(QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    // 300x200 pixels of gradients, which a lossy encode does not keep exactly.
    static QImage gradients()
    {
        QImage image(300, 200, QImage::Format_RGB32);
        // The blue channel is x * y modulo 256, so it jumps between neighbours, by 100 from one
        // column to the next on row 100 for instance. Such detail is what a lossy encoder cannot
        // reproduce.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                image.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
        return image;
    }

    // Writes frame files named by disk index into the model's frames folder and returns their
    // records, as the frame thread leaves them.
    static QList<FrameData> writeFrames(CaptureModel& model, const QList<QImage>& images, int firstIndex = 0)
    {
        const QString dir = model.ensureTempFramesDir();
        QList<FrameData> frames;
        for (int i = 0; i < images.size(); ++i) {
            FrameData frame;
            frame.width = images[i].width();
            frame.height = images[i].height();
            // Timestamps count from 1000 and mouse positions from 10 and 20, so that after a
            // collapse each surviving record tells which frame it came from.
            frame.timestamp = 1000 + i;
            frame.inputEvent.mouseX = 10 + i;
            frame.inputEvent.mouseY = 20 + i;
            // The file name follows the disk index and not the position in the list; a first index
            // other than 0 makes a mix-up of the two visible.
            frame.diskIndex = firstIndex + i;
            images[i].save(dir + QStringLiteral("/%1.png").arg(frame.diskIndex));
            frames.append(frame);
        }
        return frames;
    }

    static CaptureModel::Options pngStorage()
    {
        // With PNG storage the files written above stay as the stored frames, so tests can compare
        // pixels exactly.
        CaptureModel::Options options;
        options.storage.format = QStringLiteral("png");
        return options;
    }

    // A grey PNG of 16 x 12 pixels, encoded as a stored frame is.
    static QByteArray grayPng()
    {
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }

    // WebP at quality 40: a frame stored so differs from the one captured.
    static CaptureModel::Options lossyStorage()
    {
        CaptureModel::Options options;
        options.storage.format = QStringLiteral("webp");
        options.storage.quality = 40;
        return options;
    }

    // Takes a model from raw frame records to stored frames, in the order the model needs:
    // confirm, wait for the editor signal, start the post-capture work, wait for the final signal.
    // A check that fails in here returns from this helper only, so the calling test runs on and
    // may report further failures.
    static void confirmAndFinalize(CaptureModel& model, const QList<FrameData>& frames)
    {
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        QSignalSpy finalized(&model, &CaptureModel::captureFramesFinalized);
        model.finishAsyncCapture(frames, QImage(), false);
        // wait() returns false when the signal was emitted before it was called and no other
        // follows, so the count is consulted as well.
        QVERIFY(editor.wait(5000) || editor.count() == 1);
        // Finalization counts as pending from the confirmation until the frames are stored, even
        // though the second half has not been started yet.
        QVERIFY(model.captureFinalizationPending());
        model.beginPostCaptureWork();
        QVERIFY(finalized.wait(10000) || finalized.count() == 1);
        QVERIFY(!model.captureFinalizationPending());
    }

    // Reads `model`'s data and frame files into `reopened` shown in `provider`, as a document
    // opens.
    static void reopen(const CaptureModel& model, CaptureModel& reopened, CaptureImageProvider* provider)
    {
        reopened.setImageProvider(provider);
        const QString dir = reopened.ensureTempFramesDir();
        // The files keep their names, because the records in the CBOR data lead resolveFramePath()
        // to them in the new model's folder.
        for (int i = 0; i < model.frameCount(); ++i)
            QVERIFY(QFile::copy(model.resolveFramePath(i),
                                dir + QLatin1Char('/') + QFileInfo(model.resolveFramePath(i)).fileName()));
        // The records come first: importFrames() takes one byte array for each frame already read,
        // in the same order.
        QVERIFY(reopened.fromCbor(model.toCbor()));
        QList<QByteArray> bytes;
        for (int i = 0; i < reopened.frameCount(); ++i) {
            QFile file(reopened.resolveFramePath(i));
            QVERIFY(file.open(QIODevice::ReadOnly));
            bytes.append(file.readAll());
        }
        QVERIFY(reopened.importFrames(bytes));
    }

private slots:
    // Qt's test mode points the standard paths at separate locations, so the tests do not touch
    // the user's own application data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void collapse_data()
    {
        QTest::addColumn<QList<int>>("levels"); // grey level of each frame, -1 for noise
        QTest::addColumn<QList<int>>("keptIndices");
        QTest::newRow("identical") << QList<int>{100, 100, 100, 100} << QList<int>{0};
        // The levels differ from the first frame by 4, 8 and 4, all close enough to count as the
        // same picture.
        QTest::newRow("within tolerance") << QList<int>{100, 104, 108, 96} << QList<int>{0};
        QTest::newRow("different") << QList<int>{10, 60, 120, 200} << QList<int>{0, 1, 2, 3};
        QTest::newRow("three scenes") << QList<int>{50, 50, 50, 150, 150, 250, 250} << QList<int>{0, 3, 5};
        // Each frame is compared with the last one kept, not with its neighbour. 105 is 5 away
        // from 100 and is dropped, 110 is 10 away and is kept, and then 115 is measured against
        // 110. Comparing neighbours would find steps of 5 throughout and reduce the whole fade to
        // one frame.
        QTest::newRow("slow fade keeps every second") << QList<int>{100, 105, 110, 115, 120} << QList<int>{0, 2, 4};
    }

    void collapse()
    {
        QFETCH(QList<int>, levels);
        QFETCH(QList<int>, keptIndices);
        CaptureImageProvider provider;
        CaptureModel model(nullptr, pngStorage());
        model.setImageProvider(&provider);
        QList<QImage> images;
        for (int level : levels)
            images.append(solid(QSize(320, 200), QColor(level, level, level)));
        // Disk indices start at 40, so a frame's place in the list and its file number can't be
        // confused.
        const QList<FrameData> frames = writeFrames(model, images, 40);
        confirmAndFinalize(model, frames);

        QCOMPARE(model.frameCount(), keptIndices.size());
        const QList<FrameData> kept = model.frames();
        for (int i = 0; i < kept.size(); ++i) {
            // The first frame of each run survives with its own record. For the three scenes,
            // positions 0, 3 and 5 are kept, which gives disk indices 40, 43 and 45.
            QCOMPARE(kept[i].diskIndex, 40 + keptIndices[i]);
            QCOMPARE(kept[i].timestamp, qint64(1000 + keptIndices[i]));
            QCOMPARE(kept[i].inputEvent.mouseX, 10 + keptIndices[i]);
        }
        // The current frame was the last one captured; after the collapse it is the last one kept,
        // so its index shrinks with the list.
        QCOMPARE(model.currentFrameIndex(), keptIndices.size() - 1);
        const QString dir = model.ensureTempFramesDir();
        // Files of dropped frames are deleted from the folder, while those of kept frames remain
        // under their original numbers and are not renumbered.
        for (int i = 0; i < levels.size(); ++i)
            QCOMPARE(QFile::exists(dir + QStringLiteral("/%1.png").arg(40 + i)), keptIndices.contains(i));
        // The editor's image moved with the collapse to the id of the new current frame.
        const QString id =
            model.captureId().toString(QUuid::WithoutBraces) + QStringLiteral("_%1").arg(model.currentFrameIndex());
        QVERIFY(provider.hasScreenshot(id));
        QCOMPARE(model.imageProviderUrl(), QStringLiteral("image://capture/%1?0").arg(id));
    }

    void storage_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("qualityKey");
        QTest::addColumn<int>("qualityValue");
        QTest::addColumn<bool>("storedFile");
        // PNG ignores the quality of 40: it is reported as lossless with value 100, and no second
        // file is written, since the captured PNG is kept.
        QTest::newRow("png") << QStringLiteral("png") << 40 << QStringLiteral("lossless") << 100 << false;
        QTest::newRow("webp lossy") << QStringLiteral("webp") << 85 << QStringLiteral("lossy") << 85 << true;
        // Quality 100 is where WebP switches to lossless storage; below it, as with 85 above, the
        // number is reported as given.
        QTest::newRow("webp lossless") << QStringLiteral("webp") << 100 << QStringLiteral("lossless") << 100 << true;
    }

    void storage()
    {
        QFETCH(QString, format);
        QFETCH(int, quality);
        QFETCH(QString, qualityKey);
        QFETCH(int, qualityValue);
        QFETCH(bool, storedFile);
        CaptureModel::Options options;
        options.storage.format = format;
        options.storage.quality = quality;
        CaptureImageProvider provider;
        CaptureModel model(nullptr, options);
        model.setImageProvider(&provider);

        const QImage pattern = gradients();
        // The second frame looks nothing like the first, so the collapse keeps both and the frame
        // count below is 2.
        QImage other = solid(QSize(300, 200), Qt::blue);
        const QList<FrameData> frames = writeFrames(model, {pattern, other}, 3);

        QSignalSpy stats(&model, &CaptureModel::captureStorageCompleted);
        confirmAndFinalize(model, frames);
        QCOMPARE(stats.count(), 1);
        const QVariantMap map = stats.first().first().toMap();
        // The number of entries is fixed here, so adding or removing a statistic has to be matched
        // in this test.
        QCOMPARE(map.size(), 15);
        QCOMPARE(map.value(QStringLiteral("format")).toString(), format);
        QCOMPARE(map.value(QStringLiteral("quality")).toString(), qualityKey);
        QCOMPARE(map.value(QStringLiteral("quality_value")).toInt(), qualityValue);
        QCOMPARE(map.value(QStringLiteral("frame_count")).toLongLong(), 2);
        QCOMPARE(map.value(QStringLiteral("width")).toInt(), 300);
        QCOMPARE(map.value(QStringLiteral("failure_count")).toInt(), 0);
        QVERIFY(map.value(QStringLiteral("storage_bytes")).toLongLong() > 0);

        const QList<FrameData> stored = model.frames();
        QCOMPARE(stored.size(), 2);
        if (storedFile) {
            // The stored name is built from the disk index, which starts at 3 in this test, and
            // not from the frame's position 0.
            QCOMPARE(stored[0].storageFileName, QStringLiteral("stored_3.webp"));
            QVERIFY(QFile::exists(model.ensureTempFramesDir() + QStringLiteral("/stored_3.webp")));
            QCOMPARE(stored[0].storageQuality, qualityKey);
        } else {
            QVERIFY(stored[0].storageFileName.isEmpty());
        }
        // What is stored reads back at the frame's size; lossless formats give the same pixels.
        const QImage back = model.loadFrameImage(0);
        QCOMPARE(back.size(), QSize(300, 200));
        if (qualityKey == QLatin1String("lossless"))
            QCOMPARE(back.convertToFormat(QImage::Format_RGB32), pattern);
        // The version depends on the content: data whose frames name separately stored files is
        // written as version 2, while plain PNG captures stay at version 1.
        QCOMPARE(model.toCbor().value(QStringLiteral("version")).toInteger(), storedFile ? 2 : 1);
    }

    // A frame kept as the PNG the frame thread wrote, whose file is gone by the storage pass, is
    // a failure with its reason, not a frame stored.
    void aKeptPngThatIsGoneCountsAsAFailure()
    {
        CaptureImageProvider provider;
        CaptureModel model(nullptr, pngStorage());
        model.setImageProvider(&provider);
        const QList<FrameData> frames = writeFrames(model, {solid(QSize(320, 200), Qt::red)}, 7);
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        QSignalSpy stats(&model, &CaptureModel::captureStorageCompleted);
        QSignalSpy finalized(&model, &CaptureModel::captureFramesFinalized);
        model.finishAsyncCapture(frames, QImage(), false);
        QVERIFY(editor.wait(5000) || editor.count() == 1);
        // The file is removed between the confirmation and the storage pass, so the editor has
        // already opened when the loss is met.
        QVERIFY(QFile::remove(model.ensureTempFramesDir() + QStringLiteral("/7.png")));
        model.beginPostCaptureWork();
        // The pass still runs to its end and the frames are declared final; the missing file shows
        // only in the failure count.
        QVERIFY(finalized.wait(10000) || finalized.count() == 1);
        QCOMPARE(stats.count(), 1);
        QCOMPARE(stats.first().first().toMap().value(QStringLiteral("failure_count")).toInt(), 1);
    }

    // A lossy frame is shown as stored when its storage pass completes, before the frames are
    // final.
    void currentFrameIsShownAsStored()
    {
        CaptureImageProvider provider;
        CaptureModel model(nullptr, lossyStorage());
        model.setImageProvider(&provider);
        const QImage pattern = gradients();
        confirmAndFinalize(model, writeFrames(model, {pattern}));

        const QImage stored = model.loadFrameImage(0).convertToFormat(QImage::Format_RGB32);
        // If the lossy file happened to equal the pattern, the comparison below could not tell the
        // stored picture from the captured one.
        QVERIFY(stored != pattern);
        const QString id = model.imageProviderUrl().section(u'/', -1).section(u'?', 0, 0);
        QCOMPARE(provider.requestImage(id, nullptr, QSize()).convertToFormat(QImage::Format_RGB32), stored);
    }

    // A capture whose frame as captured is held: the frame the collapse keeps for it, stored
    // lossy, is read and shown with the held pixels, in this model and in one reopened from its
    // data as a document opened in the editor is; once another frame of the capture is held,
    // the reopened model shows what was stored.
    void aHeldFrameIsReadAndShownInPlaceOfItsLossyStore()
    {
        CaptureImageProvider provider;
        CaptureModel model(nullptr, lossyStorage());
        model.setImageProvider(&provider);
        const QImage pattern = gradients().convertToFormat(QImage::Format_RGB32);
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        QSignalSpy finalized(&model, &CaptureModel::captureFramesFinalized);
        // Four identical frames collapse into the first one. The frame on screen at confirmation
        // is the last, so the frame that is held below and the frame that is kept are different
        // records.
        model.finishAsyncCapture(writeFrames(model, {pattern, pattern, pattern, pattern}), QImage(), false);
        QVERIFY(editor.wait(5000) || editor.count() == 1);
        QCOMPARE(model.currentFrameIndex(), 3);
        // The pixels are held under the timestamp of frame 3, which is 1003, while the collapse
        // keeps frame 0 with timestamp 1000. The link between the two has to be carried over, or
        // the lossy file would be read instead.
        HeldFrames::hold(model.captureId(), model.frames().at(3).timestamp, pattern);
        model.beginPostCaptureWork();
        QVERIFY(finalized.wait(10000) || finalized.count() == 1);
        QCOMPARE(model.frameCount(), 1);
        QCOMPARE(model.frames().first().storageQuality, QStringLiteral("lossy"));
        QCOMPARE(model.loadFrameImage(0).convertToFormat(QImage::Format_RGB32), pattern);
        // Whatever the storage pass left to do on the pool has come back by now.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        const QString id = model.imageProviderUrl().section(u'/', -1).section(u'?', 0, 0);
        QCOMPARE(provider.requestImage(id, nullptr, QSize()).convertToFormat(QImage::Format_RGB32), pattern);

        CaptureImageProvider editorProvider;
        CaptureModel opened(nullptr);
        reopen(model, opened, &editorProvider);
        // The reopened model shares only the capture id and the records with the first one, so
        // finding the held pixels here shows that the link survives the CBOR data.
        QCOMPARE(opened.loadFrameImage(0).convertToFormat(QImage::Format_RGB32), pattern);
        QCOMPARE(
            editorProvider.requestImage(opened.providerId(), nullptr, QSize()).convertToFormat(QImage::Format_RGB32),
            pattern);

        // Holding another frame of the same capture, with a timestamp that no longer leads to the
        // kept frame, ends the replacement, so the next model has to fall back on the file.
        HeldFrames::hold(model.captureId(), model.frames().first().timestamp + 1, solid(pattern.size(), Qt::black));
        CaptureImageProvider laterProvider;
        CaptureModel later(nullptr);
        // The spy is attached before reopening, because the import may start the decode and its
        // signal could otherwise be missed.
        QSignalSpy decoded(&later, &CaptureModel::currentFrameDecoded);
        reopen(model, later, &laterProvider);
        // The stored frame is decoded on a worker for the provider.
        QVERIFY(decoded.count() > 0 || decoded.wait(60000));
        const QImage stored = later.loadFrameImage(0).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(stored.size(), pattern.size());
        // This rules out that the held pixels were shown again; what remains is the lossy picture,
        // and the provider must show the same one.
        QVERIFY(stored != pattern);
        QCOMPARE(laterProvider.requestImage(later.providerId(), nullptr, QSize()).convertToFormat(QImage::Format_RGB32),
                 stored);
    }

    void phaseRunsFromConfirmationToStoredFrames()
    {
        using Phase = CaptureModel::Phase;
        CaptureModel model(nullptr, pngStorage());
        QCOMPARE(model.phase(), Phase::Idle);
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        QSignalSpy finalized(&model, &CaptureModel::captureFramesFinalized);
        model.finishAsyncCapture(writeFrames(model, {solid(QSize(40, 30), Qt::red), solid(QSize(40, 30), Qt::blue)}),
                                 QImage(), false);
        // finishAsyncCapture() returns while the confirmation is still running, so the phase in
        // between can be observed before the event loop turns.
        QCOMPARE(model.phase(), Phase::Confirming);
        QVERIFY(model.confirmFinalizePending());

        // Held while the confirmation runs, then re-issued by it.
        model.beginPostCaptureWork();
        QVERIFY(editor.wait(5000) || editor.count() == 1);
        QVERIFY(!model.confirmFinalizePending());
        // Storing may already be finished when the wait returns, because the early call to
        // beginPostCaptureWork() was kept and carried out by the confirmation. Both phases are
        // therefore valid here.
        QVERIFY(model.phase() == Phase::Finalizing || model.phase() == Phase::Stored);
        QVERIFY(finalized.wait(10000) || finalized.count() == 1);
        QCOMPARE(model.phase(), Phase::Stored);
        QVERIFY(!model.captureFinalizationPending());

        // Once the frames are stored, another call does nothing, and the final signal is not
        // emitted a second time.
        model.beginPostCaptureWork();
        QCOMPARE(finalized.count(), 1);

        // Discarding the buffer takes the phase back to Idle but leaves the two stored frames in
        // the model.
        model.discardCaptureBuffer();
        QCOMPARE(model.phase(), Phase::Idle);
        QCOMPARE(model.frameCount(), 2);
    }

    void navigationThroughProvider()
    {
        CaptureImageProvider provider;
        CaptureModel model(nullptr, pngStorage());
        model.setImageProvider(&provider);
        const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
        QList<QImage> images;
        for (const QColor& c : colours)
            images.append(solid(QSize(64, 48), c));
        confirmAndFinalize(model, writeFrames(model, images));
        QCOMPARE(model.frameCount(), 5);
        QCOMPARE(model.currentFrameIndex(), 4);

        const QString capture = model.captureId().toString(QUuid::WithoutBraces);
        QSignalSpy urls(&model, &CaptureModel::imageProviderUrlChanged);
        // Three changes follow one another without returning to the event loop, so the first two
        // are overtaken before their pictures can be published.
        model.setCurrentFrame(2);
        model.setCurrentFrame(3);
        model.setCurrentFrame(1);
        // The URL follows the current index at once, while the picture it names arrives later;
        // hence the polling below.
        QCOMPARE(model.imageProviderUrl(), QStringLiteral("image://capture/%1_1?0").arg(capture));
        QTRY_VERIFY(provider.hasScreenshot(capture + QStringLiteral("_1")));
        // The picture of the frame shown before, index 4 after the confirmation, is removed from
        // the provider once the new one has taken over.
        QTRY_VERIFY(!provider.hasScreenshot(capture + QStringLiteral("_4")));
        const QImage shown = provider.requestImage(capture + QStringLiteral("_1?0"), nullptr, QSize());
        QCOMPARE(shown.pixelColor(3, 3), QColor(Qt::green));
        // Only the last requested frame is published; intermediate ones never reach the provider.
        QVERIFY(!provider.hasScreenshot(capture + QStringLiteral("_2")));
        QVERIFY(!provider.hasScreenshot(capture + QStringLiteral("_3")));

        model.nextFrame();
        QCOMPARE(model.currentFrameIndex(), 2);
        // Stepping stops at both ends and does not wrap: next on the last frame and previous on
        // the first leave the index alone.
        model.setCurrentFrame(4);
        model.nextFrame();
        QCOMPARE(model.currentFrameIndex(), 4);
        model.setCurrentFrame(0);
        model.previousFrame();
        QCOMPARE(model.currentFrameIndex(), 0);
        // Indices outside 0 to 4 are ignored and not clamped, so 5 does not select the last frame.
        model.setCurrentFrame(5);
        model.setCurrentFrame(-1);
        QCOMPARE(model.currentFrameIndex(), 0);
        QTRY_VERIFY(provider.hasScreenshot(capture + QStringLiteral("_0")));
        QCOMPARE(provider.requestImage(capture + QStringLiteral("_0?0"), nullptr, QSize()).pixelColor(1, 1),
                 QColor(Qt::red));
        QCOMPARE(model.frameFileUrl(0), QUrl::fromLocalFile(model.resolveFramePath(0)).toString());
        QVERIFY(model.frameFileUrl(5).isEmpty());
    }

    // A frame that gives no palette (its file no longer decodes, or holds too few pixels) leaves
    // the palette as the frame before gave it, and the next frame shown gives its own.
    void aFrameWithoutAPaletteKeepsTheLastOne_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("does not decode") << QByteArray(64, 'x');
        QByteArray tiny;
        QBuffer buffer(&tiny);
        buffer.open(QIODevice::WriteOnly);
        // A valid image of only 9 pixels: it decodes, but gives too few samples for a palette.
        // Together with the undecodable row it covers both ways of ending up without colours.
        solid(QSize(3, 3), Qt::green).save(&buffer, "PNG");
        QTest::newRow("too small to sample") << tiny;
    }
    void aFrameWithoutAPaletteKeepsTheLastOne()
    {
        QFETCH(QByteArray, file);
        CaptureImageProvider provider;
        CaptureModel model(nullptr, pngStorage());
        model.setImageProvider(&provider);
        confirmAndFinalize(model, writeFrames(model, {solid(QSize(64, 48), Qt::red), solid(QSize(64, 48), Qt::green),
                                                      solid(QSize(64, 48), Qt::blue)}));
        QCOMPARE(model.currentFrameIndex(), 2);
        // An empty palette yields an invalid colour, so the polling conditions below are simply
        // false until a palette has arrived.
        const auto first = [&model] {
            const QVariantList palette = model.harmonizedPalette();
            return palette.isEmpty() ? QColor() : palette.first().value<QColor>();
        };
        // The blue frame's palette has to be in place before the recording starts, or its late
        // arrival would be counted among the later changes.
        QTRY_VERIFY(first().isValid() && first().blue() > first().red());
        QList<QVariantList> palettes;
        connect(&model, &CaptureModel::harmonizedPaletteChanged, this,
                [&] { palettes.append(model.harmonizedPalette()); });

        QFile replaced(model.resolveFramePath(1));
        // The file is overwritten before its frame is shown, so the model meets the damaged
        // content when it decodes frame 1.
        QVERIFY(replaced.open(QIODevice::WriteOnly | QIODevice::Truncate));
        replaced.write(file);
        replaced.close();
        model.setCurrentFrame(1);
        // The frame's decode has ended, and what came of it has been handed over.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        model.setCurrentFrame(0);
        QTRY_VERIFY(first().red() > first().blue());
        // Every palette announced along the way has its full 4 colours, which shows that the
        // damaged frame did not publish an empty one before the red frame's arrived.
        for (const QVariantList& palette : palettes)
            QCOMPARE(palette.size(), 4);
    }

    void imageFileOpensAsOneFrame()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("in.png"));
        QVERIFY(solid(QSize(1000, 800), Qt::magenta).save(png));
        const QString text = dir.filePath(QStringLiteral("in.txt"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an image");
        file.close();

        CaptureImageProvider provider;
        CaptureModel model(nullptr, pngStorage());
        model.setImageProvider(&provider);
        // A file that isn't an image is refused and leaves the model without frames; the same
        // model then accepts the PNG.
        QVERIFY(!model.setImageFile(text));
        QCOMPARE(model.frameCount(), 0);
        QVERIFY(model.setImageFile(png));
        QCOMPARE(model.frameCount(), 1);
        QCOMPARE(model.frameCanvasSize(0), QSize(1000, 800));
        QCOMPARE(model.captureScaleFactor(), 1.0);
        // The opened picture becomes frame 0 in the model's own folder, like a captured frame.
        QVERIFY(QFile::exists(model.ensureTempFramesDir() + QStringLiteral("/0.png")));
        QCOMPARE(model.getCurrentFrameImage().pixelColor(5, 5), QColor(Qt::magenta));
        const QString id = model.captureId().toString(QUuid::WithoutBraces) + QStringLiteral("_0");
        // Only the width is bound: 500 / 1000 halves the picture, so the height goes from 800 to
        // 400.
        QCOMPARE(provider.requestImage(id, nullptr, QSize(500, 0)).size(), QSize(500, 400));

        QSignalSpy cleared(&model, &CaptureModel::screenshotChanged);
        model.clear();
        QCOMPARE(cleared.count(), 1);
        QVERIFY(model.imageProviderUrl().isEmpty());
    }

    void cborRoundTrip()
    {
        CaptureModel model(nullptr, pngStorage());
        confirmAndFinalize(model, writeFrames(model, {solid(QSize(50, 40), Qt::red), solid(QSize(50, 40), Qt::blue)}));
        model.updateCurrentSelection(5, 6, 20, 10);
        const QCborMap map = model.toCbor();
        // The id is written as the first key, and this check fixes that position.
        QCOMPARE(map.keys().first().toString(), QStringLiteral("id"));
        QCOMPARE(map.value(QStringLiteral("frameCount")).toInteger(), 2);
        const QCborMap frame0 = map.value(QStringLiteral("frameData")).toArray().at(0).toMap();
        // The record of a PNG frame has exactly five keys, so a change to what documents store
        // shows up here.
        QCOMPARE(frame0.keys().size(), 5);
        QCOMPARE(frame0.value(QStringLiteral("inputEvent")).toMap().value(QStringLiteral("mouseX")).toInteger(), 10);

        // A document reopens into a new model: the files are extracted, then the data is read.
        CaptureImageProvider provider;
        CaptureModel reopened(nullptr);
        reopened.setImageProvider(&provider);
        const QString dir = reopened.ensureTempFramesDir();
        for (int i = 0; i < model.frameCount(); ++i)
            QVERIFY(QFile::copy(model.resolveFramePath(i),
                                dir + QLatin1Char('/') + QFileInfo(model.resolveFramePath(i)).fileName()));
        // The map goes through its encoded bytes and back, so a value that does not survive
        // serialization would be noticed, which handing over the map itself would hide.
        QVERIFY(reopened.fromCbor(QCborValue::fromCbor(map.toCborValue().toCbor()).toMap()));
        QList<QByteArray> bytes;
        for (int i = 0; i < reopened.frameCount(); ++i) {
            QFile f(reopened.resolveFramePath(i));
            QVERIFY(f.open(QIODevice::ReadOnly));
            bytes.append(f.readAll());
        }
        QVERIFY(reopened.importFrames(bytes));
        QCOMPARE(reopened.captureId(), model.captureId());
        QCOMPARE(reopened.currentSelection(), QRect(5, 6, 20, 10));
        QCOMPARE(reopened.frameCount(), 2);
        // The last frame was current when the data was written, and it is current again after
        // reopening. This call returns the blue picture before the wait for the provider's decode
        // below.
        QCOMPARE(reopened.getCurrentFrameImage().pixelColor(1, 1), QColor(Qt::blue));
        // Decoded on a worker, then shown.
        QSignalSpy shown(&reopened, &CaptureModel::currentFrameDecoded);
        QVERIFY(shown.wait());
        QVERIFY(provider.hasScreenshot(reopened.captureId().toString(QUuid::WithoutBraces) + QStringLiteral("_1")));

        // A quality of -1 is Qt's value for the format's default setting.
        const QList<QByteArray> exported = reopened.exportFrames(QStringLiteral("PNG"), -1);
        QCOMPARE(exported.size(), 2);
        QImage decoded;
        QVERIFY(decoded.loadFromData(exported[0], "PNG"));
        QCOMPARE(decoded.pixelColor(0, 0), QColor(Qt::red));
    }

    // A frame whose file holds fewer pixels than its record (stored at a lower resolution, or a
    // small file under a large record) is decoded once at the pixels it holds, never scaled up to
    // the record; every reader of it shares that decode, and what reads a rectangle of the frame
    // (the selection, the palette, the snap guides) maps it onto those pixels.
    void aFrameSmallerThanItsRecordIsReadAtItsOwnPixels()
    {
        // 400 x 200 stored for a frame of 1600 x 800 taken at a ratio of 4: red on the left, blue
        // on the right, a white line down x = 100.
        QImage stored = solid(QSize(400, 200), Qt::red);
        {
            QPainter painter(&stored);
            painter.fillRect(QRect(200, 0, 200, 200), Qt::blue);
            painter.fillRect(QRect(100, 0, 1, 200), Qt::white);
        }
        CaptureImageProvider provider;
        CaptureModel model(nullptr, pngStorage());
        model.setImageProvider(&provider);
        QVERIFY(stored.save(model.ensureTempFramesDir() + QStringLiteral("/frame_0.png")));
        // The screen is 400 x 200 in logical units, and with the ratio of 4 that is the 1600 x 800
        // recorded for the frame. The stored file has a quarter of the frame's resolution, so
        // logical units and held pixels happen to coincide.
        const QCborMap rect{{QStringLiteral("x"), 0},
                            {QStringLiteral("y"), 0},
                            {QStringLiteral("width"), 400},
                            {QStringLiteral("height"), 200}};
        const QCborMap right{{QStringLiteral("x"), 200},
                             {QStringLiteral("y"), 0},
                             {QStringLiteral("width"), 200},
                             {QStringLiteral("height"), 200}};
        const QCborMap record{{QStringLiteral("diskIndex"), 0},
                              {QStringLiteral("width"), 1600},
                              {QStringLiteral("height"), 800},
                              {QStringLiteral("storageFileName"), QStringLiteral("frame_0.png")}};
        const QCborMap capture{{QStringLiteral("id"), QStringLiteral("3a9b7c1d-2e4f-4a6b-8c0d-1e2f3a4b5c6d")},
                               {QStringLiteral("frameData"), QCborArray{record}},
                               {QStringLiteral("selectionMask"), rect},
                               {QStringLiteral("currentSelection"), right},
                               {QStringLiteral("capturedScreenGeometry"), rect},
                               {QStringLiteral("devicePixelRatio"), 4.0},
                               {QStringLiteral("version"), 2}};
        QVERIFY(model.fromCbor(capture));
        QFile file(model.resolveFramePath(0));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Both spies are attached before the import, because the decode it starts leads to the
        // picture as well as to the palette.
        QSignalSpy decoded(&model, &CaptureModel::currentFrameDecoded);
        QSignalSpy palette(&model, &CaptureModel::harmonizedPaletteChanged);
        QVERIFY(model.importFrames({file.readAll()}));
        // The canvas keeps the recorded size although the file holds fewer pixels; only the
        // decoded picture below is small.
        QCOMPARE(model.frameCanvasSize(0), QSize(1600, 800));
        QVERIFY(decoded.wait());

        const QString id = model.providerId();
        const QImage shown = provider.screenshot(id);
        QCOMPARE(shown.size(), QSize(400, 200));
        // QImage shares its data between copies, so equal addresses mean that the model and the
        // provider use one decode and not two equal ones.
        QCOMPARE(model.loadFrameImage(0).constBits(), shown.constBits());
        // The selection is the right half of the frame: the blue half of its pixels.
        const QImage selection = model.loadSelectionImage();
        // The selection covers logical x from 200 to 400, which is 800 to 1600 in the frame and
        // 200 to 400 in the pixels held. That gives 200 x 200 pixels, and none of them red.
        QCOMPARE(selection.size(), QSize(200, 200));
        QCOMPARE(selection.pixelColor(100, 100), QColor(Qt::blue));
        QVERIFY(palette.wait() || palette.count() > 0);
        // The palette is taken from the selected rectangle too. A rectangle left in frame units
        // would fall outside the small picture, and the whole picture would bring in the red half.
        for (const QVariant& colour : model.harmonizedPalette())
            QVERIFY2(colour.value<QColor>().blue() > colour.value<QColor>().red(),
                     qPrintable(colour.value<QColor>().name()));
        QSignalSpy guides(&model, &CaptureModel::snapGuidesChanged);
        model.regenerateSnapGuides();
        QVERIFY(guides.wait());
        // The line at 100 of the pixels held is at 400 of the frame's.
        const auto nearGuide = [&model](int position) {
            for (const QVariant& guide : model.verticalSnapGuides())
                if (std::abs(guide.toInt() - position) <= 12)
                    return true;
            return false;
        };
        const QString found = QVariant(model.verticalSnapGuides()).toStringList().join(u' ');
        // A guide near 100 would mean that the position was reported in held pixels without being
        // scaled by 4 to the frame. The tolerance of 12 frame pixels equals 3 held pixels.
        QVERIFY2(nearGuide(400) && !nearGuide(100), qPrintable(found));
    }

    void cborDamagedInput_data()
    {
        QTest::addColumn<QCborMap>("map");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("error");

        const auto base = [] {
            QCborMap map;
            map.insert(QStringLiteral("id"), QStringLiteral("6f1c7d1e-2c35-4b63-9b1e-3b9f0c8a1d22"));
            QCborMap frame;
            frame.insert(QStringLiteral("diskIndex"), 0);
            frame.insert(QStringLiteral("width"), 8);
            frame.insert(QStringLiteral("height"), 8);
            map.insert(QStringLiteral("frameData"), QCborArray{frame});
            return map;
        };
        // Values taken out of a QCborMap or QCborArray are copies, so the changed frame has to be
        // put back into the array and the array back into the map; otherwise the name would be
        // lost.
        const auto withName = [&](const QString& name) {
            QCborMap map = base();
            QCborArray frames = map.value(QStringLiteral("frameData")).toArray();
            QCborMap frame = frames.at(0).toMap();
            frame.insert(QStringLiteral("storageFileName"), name);
            frames[0] = frame;
            map.insert(QStringLiteral("frameData"), frames);
            return map;
        };
        QCborMap noId = base();
        noId.remove(QStringLiteral("id"));
        QTest::newRow("no id") << noId << false << QString();
        // Stored names must be plain file names. A slash or a backslash is refused because it
        // could lead out of the frames folder, and the extension must be one of the expected ones
        // in lower case.
        QTest::newRow("path in name") << withName(QStringLiteral("../x.webp")) << false
                                      << QStringLiteral("Invalid capture frame filename");
        QTest::newRow("backslash") << withName(QStringLiteral("a\\b.png")) << false
                                   << QStringLiteral("Invalid capture frame filename");
        QTest::newRow("upper-case extension")
            << withName(QStringLiteral("stored_3.WEBP")) << false << QStringLiteral("Invalid capture frame filename");
        QTest::newRow("jpg") << withName(QStringLiteral("stored_3.jpg")) << false
                             << QStringLiteral("Invalid capture frame filename");
        QTest::newRow("stored name") << withName(QStringLiteral("stored_3.webp")) << true << QString();
        // A value of the wrong type under "frameData" does not reject the data; only the missing
        // id and the invalid names in this table do.
        QTest::newRow("frameData not an array") << [&] {
            QCborMap m = base();
            m.insert(QStringLiteral("frameData"), QStringLiteral("x"));
            return m;
        }() << true << QString();
    }

    void cborDamagedInput()
    {
        QFETCH(QCborMap, map);
        QFETCH(bool, accepted);
        QFETCH(QString, error);
        CaptureModel model(nullptr, pngStorage());
        QSignalSpy errors(&model, &CaptureModel::importError);
        QCOMPARE(model.fromCbor(map), accepted);
        // Rows without an expected message check only the return value, so they do not state
        // whether a signal was emitted.
        if (!error.isEmpty()) {
            QCOMPARE(errors.count(), 1);
            QCOMPARE(errors.first().first().toString(), error);
        }
    }

    void cborValuesAreReadAndBounded()
    {
        QCborMap map;
        // An id that is present but can't be parsed is read as a null id and accepted, unlike a
        // missing one, which rejects the data.
        map.insert(QStringLiteral("id"), QStringLiteral("not a uuid"));
        // A fractional version of 2.9 raises no warning, while 3 does at the end of this test.
        map.insert(QStringLiteral("version"), 2.9);
        map.insert(QStringLiteral("currentFrameIndex"), 99); // beyond the frames
        map.insert(QStringLiteral("devicePixelRatio"), QStringLiteral("2"));
        QCborArray frames;
        // Each frame carries one irregularity: 0 only the fractional height, 1 no height, 2 a
        // width of 2 to the power of 40, 3 a height of 1e12, and 4 no disk index.
        for (int p = 0; p < 5; ++p) {
            QCborMap frame;
            if (p != 4)
                frame.insert(QStringLiteral("diskIndex"), p * 10);
            frame.insert(QStringLiteral("width"), p == 2 ? qint64(1) << 40 : 16);
            if (p != 1)
                frame.insert(QStringLiteral("height"), p == 3 ? 1e12 : 12.7);
            frames.append(frame);
        }
        map.insert(QStringLiteral("frameData"), frames);
        QCborMap rect;
        rect.insert(QStringLiteral("x"), 5);
        rect.insert(QStringLiteral("y"), 1);
        rect.insert(QStringLiteral("width"), 10);
        rect.insert(QStringLiteral("height"), 2);
        map.insert(QStringLiteral("selectionMask"), rect);

        CaptureModel model(nullptr, pngStorage());
        QSignalSpy warnings(&model, &CaptureModel::versionWarning);
        QVERIFY(model.fromCbor(map));
        QCOMPARE(warnings.count(), 0);
        QVERIFY(model.captureId().isNull());
        QCOMPARE(model.frameCount(), 5);
        // The index 99 is brought down to the last of the five frames.
        QCOMPARE(model.currentFrameIndex(), 4);
        // A ratio given as text is not converted; the default of 1 applies.
        QCOMPARE(model.devicePixelRatio(), 1.0);
        // QRect counts its right edge inclusively: 5 + 10 - 1 is 14.
        QCOMPARE(model.selectionMask().right(), 14);
        const QList<FrameData> read = model.frames();
        // The fractional height of 12.7 is cut off to 12, not rounded to 13.
        QCOMPARE(read[0].height, 12);
        QCOMPARE(read[1].width, -1); // width without height: both unknown
        QCOMPARE(read[2].width, -1); // a side no frame can have is unknown too
        QCOMPARE(read[3].height, -1);
        // Without a disk index the frame takes its position in the list, 4 here.
        QCOMPARE(read[4].diskIndex, 4);

        // The unknown sizes come from the image headers, without decoding the pixels.
        const QByteArray png = grayPng();
        QSignalSpy errors(&model, &CaptureModel::importError);
        // Frames 0 and 4 have known sizes, so their empty byte arrays are no failure. Frames 1 and
        // 3 get 16 x 12 from the PNG header. Only frame 2, of unknown size and with unreadable
        // bytes, fails, which gives the "1 of 5" below.
        QVERIFY(model.importFrames({QByteArray(), png, QByteArray("garbage"), png, QByteArray()}));
        QCOMPARE(model.frames()[1].width, 16);
        QCOMPARE(model.frames()[3].height, 12);
        QCOMPARE(errors.last().first().toString(),
                 QStringLiteral("Import completed with issues: 1 of 5 frames failed to validate"));
        // The number of byte arrays must match the number of frames; one array for five frames is
        // refused.
        QVERIFY(!model.importFrames({png}));

        QCborMap newer = map;
        newer.insert(QStringLiteral("version"), 3);
        // Data of a newer version is still read; the warning is the only difference.
        QVERIFY(model.fromCbor(newer));
        QCOMPARE(warnings.count(), 1);
    }

    // Rectangles whose edges or sides no int holds read as none, and the frames they are bounded
    // to afterwards measure them without overflowing.
    void rectanglesBeyondAnIntReadAsNone_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("x");
        QTest::addColumn<qint64>("width");
        constexpr qint64 most = std::numeric_limits<int>::max();
        constexpr qint64 least = std::numeric_limits<int>::min();
        // The inclusive right edge is x + width - 1, so even an empty rectangle at the least x has
        // an edge one below what an int holds.
        QTest::newRow("screen from the least x, empty") << "capturedScreenGeometry" << least << qint64(0);
        // The greatest int plus 2 minus 1 is 2147483648, one more than an int can hold.
        QTest::newRow("screen past the greatest x") << "capturedScreenGeometry" << most << qint64(2);
        QTest::newRow("selection of the least width") << "selectionMask" << qint64(0) << least;
        QTest::newRow("selection from the least x, empty") << "currentSelection" << least << qint64(0);
    }

    void rectanglesBeyondAnIntReadAsNone()
    {
        QFETCH(QString, key);
        QFETCH(qint64, x);
        QFETCH(qint64, width);
        QCborMap frame;
        frame.insert(QStringLiteral("diskIndex"), 0);
        frame.insert(QStringLiteral("width"), 16);
        frame.insert(QStringLiteral("height"), 12);
        QCborMap map;
        map.insert(QStringLiteral("id"), QStringLiteral("6f1c7d1e-2c35-4b63-9b1e-3b9f0c8a1d22"));
        map.insert(QStringLiteral("frameData"), QCborArray{frame});
        map.insert(key, QCborMap{{QStringLiteral("x"), x},
                                 {QStringLiteral("y"), 0},
                                 {QStringLiteral("width"), width},
                                 {QStringLiteral("height"), 5}});
        CaptureModel model(nullptr, pngStorage());
        QVERIFY(model.fromCbor(map));
        const QRect read = key == QLatin1String("capturedScreenGeometry") ? model.capturedScreenGeometry()
                           : key == QLatin1String("selectionMask")        ? model.selectionMask()
                                                                          : model.currentSelection();
        QCOMPARE(read, QRect());
        // The import bounds the rectangles to the frame's size, so this call measures what was
        // read; the width afterwards can't exceed the frame's 16 pixels.
        QVERIFY(model.importFrames({grayPng()}));
        QVERIFY(model.capturedScreenGeometry().width() <= 16);
    }

    void exportWithMissingFrame()
    {
        CaptureModel model(nullptr, pngStorage());
        const QList<FrameData> frames = writeFrames(
            model, {solid(QSize(8, 8), Qt::red), solid(QSize(8, 8), Qt::green), solid(QSize(8, 8), Qt::blue)});
        // The records are set directly, without confirmation or a storage pass, so the three files
        // stay exactly as written.
        model.setMultiFrameCapture(frames);
        QFile::remove(model.ensureTempFramesDir() + QStringLiteral("/1.png"));
        QSignalSpy errors(&model, &CaptureModel::exportError);
        const QList<QByteArray> out = model.exportFrames(QStringLiteral("PNG"), -1);
        QCOMPARE(out.size(), 3);
        // A frame that can't be read leaves an empty entry in its place, so the position of each
        // later frame still matches its index.
        QVERIFY(out[1].isEmpty());
        QVERIFY(!out[2].isEmpty());
        QCOMPARE(errors.count(), 2);
        // The message counts frames from 1, so the missing file 1.png is reported as frame 2. The
        // summary for the whole export follows as a second signal.
        QCOMPARE(errors[0].first().toString(), QStringLiteral("Failed to load frame 2 from disk"));
        QCOMPARE(errors[1].first().toString(), QStringLiteral("1 of 3 frames failed to export"));
    }

    void tallStitchedCaptureReadsBack()
    {
        // 2000 × 36000 pixels, about 288 MB decoded: beyond Qt's default reader limit of 256 MB.
        QImageReader::setAllocationLimit(256);
        QImage tall(2000, 36000, QImage::Format_RGB32);
        tall.fill(QColor(30, 60, 90));
        CaptureModel model(nullptr, pngStorage());
        // The limit was set to 256 just above, so the higher value shows that constructing a model
        // raises it. The setting applies to the whole process, not to one reader.
        QVERIFY(QImageReader::allocationLimit() >= 1024);
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        model.setCompletedCapture(tall, -1, 2.0, QRect());
        // A completed capture opens the editor within the call itself, so there is nothing to wait
        // for.
        QCOMPARE(editor.count(), 1);
        // The ratio of 2 halves both sides to logical units, and without a source rectangle the
        // editor's rectangle starts at 0, 0.
        QCOMPARE(editor.first().first().toRect(), QRect(0, 0, 1000, 18000));
        QSignalSpy finalized(&model, &CaptureModel::captureFramesFinalized);
        model.beginPostCaptureWork();
        // The picture has 72 million pixels, so its storage pass gets a full minute in place of
        // the usual few seconds.
        QTRY_COMPARE_WITH_TIMEOUT(finalized.count(), 1, 60000);
        const QImage back = model.loadFrameImage(0);
        QCOMPARE(back.size(), QSize(2000, 36000));
        // The last row is read to show that the picture came back at its full height and was not
        // cut short.
        QCOMPARE(back.pixelColor(1000, 35999), QColor(30, 60, 90));
    }

    void stitchedCapture_data()
    {
        QTest::addColumn<int>("screenIndex");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QRect>("source");
        QTest::addColumn<QRect>("editorRect");
        QTest::addColumn<QSize>("logicalSize");
        // 1801 / 2 is 900.5, which rounds up to 901, so the odd last row is not lost in logical
        // units.
        QTest::newRow("ratio 2") << 0 << 2.0 << QRect() << QRect(0, 0, 300, 901) << QSize(300, 901);
        // A ratio that is zero, negative or not a number can't be divided by, so the pixel size is
        // used as the logical size.
        QTest::newRow("ratio 0 is 1") << 0 << 0.0 << QRect() << QRect(0, 0, 600, 1801) << QSize(600, 1801);
        QTest::newRow("negative ratio is 1") << -1 << -3.0 << QRect() << QRect(0, 0, 600, 1801) << QSize(600, 1801);
        QTest::newRow("NaN ratio is 1") << 0 << qQNaN() << QRect() << QRect(0, 0, 600, 1801) << QSize(600, 1801);
        // A screen index with no screen behind it does not stop the capture. A valid source
        // rectangle goes to the editor unchanged, while the logical size still comes from the
        // picture.
        QTest::newRow("screen beyond the list")
            << 7 << 1.0 << QRect(10, 20, 30, 40) << QRect(10, 20, 30, 40) << QSize(600, 1801);
        // From 50 to 10 the inclusive width is 10 - 50 + 1, or -39, so the rectangle is invalid
        // and is treated as if none had been given.
        QTest::newRow("inverted source") << 0 << 1.0 << QRect(QPoint(50, 50), QPoint(10, 10)) << QRect(0, 0, 600, 1801)
                                         << QSize(600, 1801);
    }

    void stitchedCapture()
    {
        QFETCH(int, screenIndex);
        QFETCH(double, ratio);
        QFETCH(QRect, source);
        QFETCH(QRect, editorRect);
        QFETCH(QSize, logicalSize);
        CaptureModel model(nullptr, pngStorage());
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        model.setCompletedCapture(solid(QSize(600, 1801), Qt::white), screenIndex, ratio, source);
        QCOMPARE(editor.count(), 1);
        QCOMPARE(editor.first().first().toRect(), editorRect);
        QCOMPARE(model.capturedScreenGeometry().size(), logicalSize);
        QCOMPARE(model.frameCanvasSize(0), QSize(600, 1801));
        QVERIFY(model.captureFinalizationPending());
    }

    void cancelledModelTakesNoCapture()
    {
        CaptureModel model(nullptr, pngStorage());
        // The cancellation comes before any capture, and it holds for each way of starting one
        // tried below: none opens the editor, reports an error or leaves a frame.
        model.cancelCapture();
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        QSignalSpy errors(&model, &CaptureModel::errorOccurred);
        model.setCompletedCapture(solid(QSize(10, 10), Qt::red), 0);
        model.captureFullScreen();
        model.captureWindowById(1, 0, 0, 10, 10);
        model.setSelection(0, 0, 5, 5);
        model.startAsyncCapture();
        QCOMPARE(editor.count(), 0);
        QCOMPARE(errors.count(), 0);
        QCOMPARE(model.frameCount(), 0);
        QVERIFY(!model.isCapturing());
    }

    void textRecognitionCaptureIsNotFinalized()
    {
        CaptureModel model(nullptr, pngStorage());
        model.setTextRecognitionCapture(true);
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        QSignalSpy pending(&model, &CaptureModel::captureFinalizationPendingChanged);
        model.setCompletedCapture(solid(QSize(40, 20), Qt::red), 0);
        QCOMPARE(editor.count(), 1);
        // The editor signal still comes, but finalization is never marked as pending, not even
        // briefly, since no change of that state is emitted.
        QCOMPARE(pending.count(), 0);
        QVERIFY(!model.captureFinalizationPending());
    }

    // The virtual desktop is every screen joined, wherever a screen lies from the first.
    void virtualDesktopJoinsEveryScreen_data()
    {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("desktop");
        QTest::newRow("no screen") << QList<QRect>{} << QRect();
        QTest::newRow("one screen") << QList<QRect>{QRect(0, 0, 1920, 1080)} << QRect(0, 0, 1920, 1080);
        // The right edge is 1440 + 1920 = 3360. The raised screen spans -180 to 900 and the first
        // one 0 to 900, so the height is 1080 from a top of -180.
        QTest::newRow("a taller screen raised beside it")
            << QList<QRect>{QRect(0, 0, 1440, 900), QRect(1440, -180, 1920, 1080)} << QRect(0, -180, 3360, 1080);
        // The left edge is -1280 and the right edge 1920, which makes 3200 across. The lower
        // screen ends at 200 + 1024 = 1224, below the first one's 1080.
        QTest::newRow("a screen left of the first and lower")
            << QList<QRect>{QRect(0, 0, 1920, 1080), QRect(-1280, 200, 1280, 1024)} << QRect(-1280, 0, 3200, 1224);
        QTest::newRow("a gap between two screens")
            << QList<QRect>{QRect(0, 0, 800, 600), QRect(1000, 0, 800, 600)} << QRect(0, 0, 1800, 600);
    }
    void virtualDesktopJoinsEveryScreen()
    {
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, desktop);
        QCOMPARE(ScreenGeometry::virtualDesktop(screens), desktop);
    }

    void selectionGeometry()
    {
        CaptureModel model(nullptr, pngStorage());
        // Without a capture or a selection there is nothing to crop, whatever image size is asked
        // about, and the result is a null rectangle.
        QVERIFY(model.selectionCropPx(QSize(2880, 1800)).isNull());
        QCOMPARE(model.getNativeSelectionMask(), QRect());
    }
};

QTEST_MAIN(CaptureModelFramesTest)
#include "capture_model_frames_test.moc"
