// The thumbnail provider: the fitting rule, the reply's pixels, and the errors with their codes
// and log lines, on documents written as the application writes them.
#include "thumbnail-extension/BitmapContext.h"
#include "thumbnail-extension/ThumbnailProvider.h"

#include "TestDocuments.h"
#include "ZipFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// What one request gave back, kept after the provider and its log stream are gone.
struct Answer
{
    // Counted so that a callback that never runs and one that runs twice both fail the comparison
    // with 1.
    int calls = 0;
    std::optional<ThumbnailReply> reply;
    std::optional<ThumbnailError> error;
    QStringList log; // messages without their time, level, subsystem and category
    QString rawLog;
};

QStringList messagesOf(const QString& text)
{
    QStringList messages;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        messages << line.section(QStringLiteral("] "), 4);
    return messages;
}

// Runs one request on a new provider that logs to memory. The callback writes to a local by
// reference, so this relies on the provider calling it before the request returns.
Answer request(const QString& path, ThumbnailSize box, double scale = 2)
{
    char* buffer = nullptr;
    size_t length = 0;
    FILE* stream = open_memstream(&buffer, &length);
    Answer answer;
    {
        // The inner scope destroys the provider before its log stream is closed.
        const ThumbnailProvider provider(stream);
        provider.provideThumbnailForFileRequest(
            {path.toStdString(), box, scale},
            [&](std::optional<ThumbnailReply> reply, std::optional<ThumbnailError> error) {
            ++answer.calls;
            answer.reply = std::move(reply);
            answer.error = std::move(error);
        });
    }
    // open_memstream brings buffer and length up to date only on a flush or close, so they are
    // read after this.
    std::fclose(stream);
    answer.rawLog = QString::fromUtf8(buffer, qsizetype(length));
    answer.log = messagesOf(answer.rawLog);
    // The buffer outlives the stream and belongs to the caller; fromUtf8 has already copied the
    // text.
    std::free(buffer);
    return answer;
}

QImage toQImage(const BitmapContext& context)
{
    // QImage only borrows this memory, so copy() is needed for the result to outlive the context.
    // The row length is passed because the rows are packed: 257 pixels take 771 bytes, where
    // QImage would otherwise assume rows aligned to 4 bytes, 772.
    const RgbImage& pixels = context.pixels();
    return QImage(pixels.pixels.data(), int(pixels.width), int(pixels.height), int(pixels.width * 3),
                  QImage::Format_RGB888)
        .copy();
}

} // namespace

// Qt Test runs each test function once per row of its _data function. Rows that carry paths depend
// on the temporary directory, which lives as long as the test object.
class ThumbnailProviderTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Ends the program on failure, because QVERIFY contains a plain return and cannot be used in a
    // function that returns a value.
    QString document(const QString& name, const std::optional<QByteArray>& thumbnail)
    {
        const QString path = m_dir.filePath(name);
        if (!TestDocuments::writeDocument(path, thumbnail))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    // Set before the first provider is made, so that the exact log comparisons do not depend on
    // the level in the caller's environment.
    void initTestCase() { qputenv("QUILLORA_LOG_LEVEL", "INFO"); }
    void fittingKeepsTheAspectRatio_data();
    void fittingKeepsTheAspectRatio();
    void replyDrawsTheStoredPicture_data();
    void replyDrawsTheStoredPicture();
    void failuresAnswerWithTheirCode_data();
    void failuresAnswerWithTheirCode();
};

// The expected size is the largest one with the image's ratio that fits the box: 1000 x 500 in 256
// x 256 is scaled by 256 / 1000, giving 256 x 128.
void ThumbnailProviderTest::fittingKeepsTheAspectRatio_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSizeF>("box");
    QTest::addColumn<QSizeF>("expected");
    QTest::addColumn<QString>("drawingLog");
    QTest::newRow("wide image in a square") << QSize(1000, 500) << QSizeF(256, 256) << QSizeF(256, 128) << "256x128";
    QTest::newRow("small image is enlarged") << QSize(100, 200) << QSizeF(256, 256) << QSizeF(128, 256) << "128x256";
    QTest::newRow("square image in a wide box") << QSize(300, 300) << QSizeF(200, 100) << QSizeF(100, 100) << "100x100";
    // Both sides ask for the same factor here, 100 / 400 = 50 / 200 = 0.25, so this covers the
    // boundary between fitting by width and by height.
    QTest::newRow("equal ratios take the height") << QSize(400, 200) << QSizeF(100, 50) << QSizeF(100, 50) << "100x50";
    // 100 * 2 / 3 is 66.67: the reply keeps the fraction and the log shows 66, where rounding
    // would show 67.
    QTest::newRow("fractions are kept, the log truncates")
        << QSize(3, 2) << QSizeF(100, 100) << QSizeF(100, 200.0 / 3) << "100x66";
    // A box without area is answered with a reply of size zero, not with an error.
    QTest::newRow("empty box") << QSize(30, 20) << QSizeF(0, 0) << QSizeF(0, 0) << "0x0";
}

void ThumbnailProviderTest::fittingKeepsTheAspectRatio()
{
    QFETCH(QSize, image);
    QFETCH(QSizeF, box);
    QFETCH(QSizeF, expected);
    QFETCH(QString, drawingLog);
    // The row's tag goes into the file name, so rows do not overwrite each other's documents.
    const QString path = document(QStringLiteral("fit-%1.quillpack").arg(QTest::currentDataTag()),
                                  TestDocuments::jpegOf(TestDocuments::twoColourImage(image.width(), image.height())));
    // The scale of 2 must not enter the size: 256 x 128 stays as it is, and the log carries the
    // scale beside it.
    const Answer answer = request(path, {box.width(), box.height()}, 2);
    QCOMPARE(answer.calls, 1);
    QVERIFY(answer.reply && !answer.error);
    // QCOMPARE allows doubles a tiny relative difference, so the fractional row does not depend on
    // the order of the arithmetic.
    QCOMPARE(answer.reply->contextSize.width, expected.width());
    QCOMPARE(answer.reply->contextSize.height, expected.height());
    // The line is already there although the drawing block has not been called: it belongs to the
    // request, not to the drawing.
    QCOMPARE(answer.log.last(), QStringLiteral("Drawing at %1, scale=2.000000").arg(drawingLog));
}

void ThumbnailProviderTest::replyDrawsTheStoredPicture_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");
    QVERIFY(m_dir.isValid());
    // Twice as wide as high, so that a 256 x 256 box gives the 256 x 128 that the test expects in
    // the log.
    const QImage colours = TestDocuments::twoColourImage(1600, 800, Qt::red, Qt::blue);
    QTest::newRow("RGB, as the application writes it")
        << TestDocuments::jpegOf(colours) << QColor(Qt::red) << QColor(Qt::blue);
    // White and black instead of red and blue, because a greyscale picture can't keep the hues.
    const QImage greys = TestDocuments::twoColourImage(1600, 800, Qt::white, Qt::black);
    QTest::newRow("greyscale") << TestDocuments::jpegOf(greys.convertToFormat(QImage::Format_Grayscale8))
                               << QColor(Qt::white) << QColor(Qt::black);

    // CMYK with Adobe's inverted inks, as ImageMagick writes it.
    const QString rgb = m_dir.filePath(QStringLiteral("colours.png"));
    const QString cmyk = m_dir.filePath(QStringLiteral("cmyk.jpg"));
    QVERIFY(colours.save(rgb));
    // Needs ImageMagick's convert on the PATH; execute returns a negative value when the program
    // can't start, which fails the comparison.
    QCOMPARE(QProcess::execute(QStringLiteral("convert"),
                               {rgb, QStringLiteral("-colorspace"), QStringLiteral("CMYK"), cmyk}),
             0);
    QFile file(cmyk);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // With the inks read the wrong way round, no black ink would count as full black, and both
    // halves would come out dark instead of red and blue.
    QTest::newRow("CMYK") << file.readAll() << QColor(Qt::red) << QColor(Qt::blue);
}

void ThumbnailProviderTest::replyDrawsTheStoredPicture()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QColor, left);
    QFETCH(QColor, right);
    const QString path = document(QStringLiteral("saved-%1.quillpack").arg(QTest::currentDataTag()), jpeg);
    const Answer answer = request(path, {256, 256}, 1);
    QCOMPARE(answer.calls, 1);
    QVERIFY(answer.reply && !answer.error);
    // The whole list is compared, so an extra, missing or reordered line fails too.
    QCOMPARE(answer.log, QStringList({QStringLiteral("Thumbnail requested for: %1").arg(path),
                                      QStringLiteral("Read thumbnail: %1 bytes").arg(jpeg.size()),
                                      QStringLiteral("Drawing at 256x128, scale=1.000000")}));

    // The block may run later, and more than once, on bitmaps of the system's choosing.
    auto near = [](QColor actual, QColor expected) {
        // JPEG is lossy, so a channel may be off by up to 19; a difference of 20 fails.
        return std::abs(actual.red() - expected.red()) < 20 && std::abs(actual.green() - expected.green()) < 20
               && std::abs(actual.blue() - expected.blue()) < 20;
    };
    // The second bitmap is twice the reply's size, so the block has to scale to the bitmap it is
    // given.
    for (const QSize size : {QSize(256, 128), QSize(512, 256)}) {
        BitmapContext context(size_t(size.width()), size_t(size.height()));
        // request() has already destroyed the provider and closed its log, so the block must carry
        // what it needs by itself.
        QVERIFY(answer.reply->drawingBlock(context));
        const QImage drawn = toQImage(context);
        for (int y : {2, size.height() / 2, size.height() - 3}) {
            // The points keep away from the edges and the middle, where compression and scaling
            // mix colours. For a width of 256, x is 2, 64 and 124 on the left, mirrored to 253,
            // 191 and 131 on the right.
            for (int x : {2, size.width() / 4, size.width() / 2 - 4}) {
                const QColor onLeft = drawn.pixelColor(x, y);
                QVERIFY2(near(onLeft, left), qPrintable(onLeft.name()));
                const QColor onRight = drawn.pixelColor(size.width() - 1 - x, y);
                QVERIFY2(near(onRight, right), qPrintable(onRight.name()));
            }
        }
    }
}

// Code 1 stands for no thumbnail bytes obtained, code 2 for bytes that were read but gave no
// picture. The last log line of a row is also the expected error description.
void ThumbnailProviderTest::failuresAnswerWithTheirCode_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("log");
    QVERIFY(m_dir.isValid());
    const QString noEntry = QStringLiteral("No thumbnail found in archive");
    const QString noDecode = QStringLiteral("Failed to decode thumbnail");
    auto requested = [](const QString& path) { return QStringLiteral("Thumbnail requested for: %1").arg(path); };

    const QString withoutThumbnail = document(QStringLiteral("without.quillpack"), std::nullopt);
    QTest::newRow("document without a thumbnail")
        << withoutThumbnail << 1
        << QStringList(
               {requested(withoutThumbnail), QStringLiteral("Entry 'thumbnail.jpg' not found in ZIP"), noEntry});

    const QString notZip = m_dir.filePath(QStringLiteral("plain.quillpack"));
    {
        // The inner scope closes the file, so its bytes are flushed before the provider opens it.
        QFile file(notZip);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(300, 'x'));
    }
    QTest::newRow("not an archive") << notZip << 1
                                    << QStringList(
                                           {requested(notZip), QStringLiteral("No EOCD found in ZIP"), noEntry});

    const QString notImage = document(QStringLiteral("not-image.quillpack"), QByteArray("not a picture"));
    QTest::newRow("entry that is no image")
        << notImage << 2 << QStringList({requested(notImage), QStringLiteral("Read thumbnail: 13 bytes"), noDecode});

    // QByteArray() is a present value, unlike nullopt above, so the entry exists with zero bytes
    // and the failure moves from code 1 to code 2.
    const QString empty = document(QStringLiteral("empty.quillpack"), QByteArray());
    QTest::newRow("empty entry") << empty << 2
                                 << QStringList(
                                        {requested(empty), QStringLiteral("Read thumbnail: 0 bytes"), noDecode});

    // A real JPEG whose frame header claims 60000 x 60000 pixels: refused before decoding.
    QByteArray huge = TestDocuments::jpegOf(TestDocuments::twoColourImage(16, 16));
    // FF C0 is the marker that opens a baseline frame header.
    const qsizetype frame = huge.indexOf(QByteArray("\xFF\xC0", 2));
    QVERIFY(frame > 0);
    // Two length bytes and one precision byte follow the marker, so the height starts at +5 and
    // the width at +7, high byte first: 0xEA60 is 60000. The compressed data stays that of a 16 x
    // 16 picture.
    huge[frame + 5] = char(0xEA);
    huge[frame + 6] = char(0x60);
    huge[frame + 7] = char(0xEA);
    huge[frame + 8] = char(0x60);
    const QString hugePath = document(QStringLiteral("huge.quillpack"), huge);
    QTest::newRow("picture above the pixel limit")
        << hugePath << 2
        << QStringList({requested(hugePath), QStringLiteral("Read thumbnail: %1 bytes").arg(huge.size()), noDecode});
}

void ThumbnailProviderTest::failuresAnswerWithTheirCode()
{
    QFETCH(QString, path);
    QFETCH(int, code);
    QFETCH(QStringList, log);
    const Answer answer = request(path, {256, 256});
    QCOMPARE(answer.calls, 1);
    QVERIFY(!answer.reply);
    QVERIFY(answer.error);
    QCOMPARE(answer.error->domain, std::string(ThumbnailProvider::bundleIdentifier));
    const QString tag = QStringLiteral("] [%1] [thumbnail] ").arg(QLatin1String(ThumbnailProvider::bundleIdentifier));
    QCOMPARE(answer.rawLog.count(tag), log.size()); // the error's domain is the log's subsystem
    QCOMPARE(answer.error->code, code);
    // The error repeats the general last line; details such as "No EOCD found in ZIP" appear only
    // in the log.
    QCOMPARE(QString::fromStdString(answer.error->localizedDescription), log.last());
    QCOMPARE(answer.log, log);
}

QTEST_MAIN(ThumbnailProviderTest)
#include "thumbnail_provider_test.moc"
