// Text detection reads the lines of images rendered here with known text.
#include "platform/linux/LinuxTextDetector.h"
#include "platform/sys/TesseractTextRecognizer.h"

#include <QFontDatabase>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <dlfcn.h>

using sys::TesseractTextRecognizer;
using sys::TextRecognizer;

namespace {

// An image with the ink rectangles of its text in that image's pixel coordinates, one for each
// line and in the same order, so a detected box can be checked against where the text really is.
struct Rendered
{
    QImage image;
    QList<QRect> lineRects; // where each line's ink was drawn
};

// Baselines start at 70 and step by 70, and the height grows with them: two lines give a 220 pixel
// high image with baselines at 70 and 140. The width stays 900 and text starts at x 40, so a line
// has to fit in the remaining 860 pixels.
Rendered render(const QStringList& lines, QImage::Format format, QColor background, QColor ink)
{
    Rendered result;
    result.image = QImage(900, 80 + 70 * lines.size(), format);
    // A new QImage holds uninitialised pixels, so the fill has to come before any drawing.
    result.image.fill(background);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(30);
    QPainter painter(&result.image);
    painter.setFont(font);
    painter.setPen(ink);
    const QFontMetrics metrics(font);
    int baseline = 70;
    for (const QString& line : lines) {
        painter.drawText(40, baseline, line);
        // The font metrics measure from the text's origin on the baseline, with the top negative
        // above it. Moving by the point given to drawText turns that into image coordinates: a top
        // of -22 on the baseline 70 becomes 48.
        result.lineRects.append(metrics.tightBoundingRect(line).translated(40, baseline));
        baseline += 70;
    }
    return result;
}

} // namespace

// QtTest calls the private slots in the order they are declared, initTestCase first, and a failed
// check returns from its slot at once. Whatever a slot changes for the whole process therefore has
// to be put back before the checks that follow it.
class TextDetectionTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsLinesInOrderWithTheirRectangles_data();
    void readsLinesInOrderWithTheirRectangles();
    void readsOneDigitCellsOfATable();
    void concurrentDetectionsReadTheirOwnImages();
    void emptyAndBlankImagesGiveNoLines();
    void straightAlphaIsComposedOverWhite();
    void missingEnglishDataIsAClearError();
    void aJobPastItsLimitIsStoppedAndTheNextOneWorks();
    void theRecognisersParallelLoopsRunOnOneThread();
};

void TextDetectionTest::initTestCase()
{
    // A failure here keeps QtTest from running the other tests, which would all fail for the same
    // reason.
    QVERIFY(LinuxTextDetector().isAvailable());
}

void TextDetectionTest::readsLinesInOrderWithTheirRectangles_data()
{
    QTest::addColumn<bool>("accurate");
    QTest::addColumn<int>("format");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("ink");
    QTest::newRow("fast, opaque") << false << int(QImage::Format_RGB32) << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("accurate, opaque") << true << int(QImage::Format_RGB32) << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("accurate, light on dark")
        << true << int(QImage::Format_RGB32) << QColor(30, 30, 36) << QColor(235, 235, 235);
    // Background and ink are both black here and differ in alpha alone, so the text is lost if
    // alpha is ignored. Over white, ink of alpha 190 becomes a grey of about 65.
    QTest::newRow("fast, translucent ink on transparent")
        << false << int(QImage::Format_ARGB32) << QColor(0, 0, 0, 0) << QColor(0, 0, 0, 190);
}

void TextDetectionTest::readsLinesInOrderWithTheirRectangles()
{
    QFETCH(bool, accurate);
    QFETCH(int, format);
    QFETCH(QColor, background);
    QFETCH(QColor, ink);

    const QStringList lines = {QStringLiteral("Quick brown foxes"), QStringLiteral("jumped over seven lazy dogs")};
    const Rendered rendered = render(lines, QImage::Format(format), background, ink);

    LinuxTextDetector detector;
    const QList<TextLineRegion> found = detector.detectTextLines(rendered.image, accurate);
    // The count is checked first because the loop indexes both lists by the same position; it also
    // makes a split, merged or invented line fail.
    QCOMPARE(found.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        QCOMPARE(found[i].text, lines[i]);
        QVERIFY2(found[i].confidence > 0.5 && found[i].confidence <= 1.0,
                 qPrintable(QString::number(found[i].confidence)));
        // The line's rectangle covers the ink drawn for it, within a few pixels.
        const QRectF drawn = QRectF(rendered.lineRects[i]);
        const QRectF box = found[i].boundingRect;
        QVERIFY2(box.adjusted(-4, -4, 4, 4).contains(drawn),
                 qPrintable(QStringLiteral("box %1,%2 %3x%4 drawn %5,%6 %7x%8")
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())
                                .arg(drawn.x())
                                .arg(drawn.y())
                                .arg(drawn.width())
                                .arg(drawn.height())));
        // With the check above, this bounds the box from both sides: an edge may lie at most 4
        // pixels inside the ink and 8 outside it. For ink starting at x 42, the box has to start
        // between 34 and 46.
        QVERIFY(drawn.adjusted(-8, -8, 8, 8).contains(box));
    }
}

// A column of one-digit cells of a table: the page layout drops a character standing alone as
// noise and takes a column of them for a line of vertical text, read on its side. In accurate
// mode each digit is read, on the row of its table.
void TextDetectionTest::readsOneDigitCellsOfATable()
{
    const QStringList column = {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("5")};
    const QStringList items = {QStringLiteral("Notebook"), QStringLiteral("Pencils"), QStringLiteral("Stapler"),
                               QStringLiteral("Envelopes")};
    QImage image(460, 60 + 36 * int(column.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    {
        // The inner block ends the painter before the image goes to the detector.
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(QColor(0x20, 0x21, 0x24));
        for (int i = 0; i < column.size(); ++i) {
            painter.drawText(30, 40 + 36 * i, items.at(i));
            painter.drawText(230, 40 + 36 * i, column.at(i));
            painter.drawText(340, 40 + 36 * i, QStringLiteral("4.50"));
        }
    }
    const QList<TextLineRegion> lines = LinuxTextDetector().detectTextLines(image, true);
    for (int i = 0; i < column.size(); ++i) {
        // A height that crosses the digits of row i, 6 pixels above their baseline: for row 2 the
        // baseline is 112 and this is 106.
        const int row = 34 + 36 * i;
        // The digit may come as a line of its own or as one word of a joined row, such as
        // "Envelopes 5 4.50". Comparing whole words keeps the 5 inside "4.50" from passing for the
        // cell.
        const auto cell = std::find_if(lines.cbegin(), lines.cend(), [&](const TextLineRegion& line) {
            return line.text.split(QLatin1Char(' ')).contains(column.at(i)) && line.boundingRect.top() < row
                   && line.boundingRect.bottom() > row;
        });
        QVERIFY2(cell != lines.cend(), qPrintable(QStringLiteral("no %1 on row %2").arg(column.at(i)).arg(i)));
    }
}

void TextDetectionTest::concurrentDetectionsReadTheirOwnImages()
{
    const QStringList words = {QStringLiteral("Harbour"), QStringLiteral("Lantern"), QStringLiteral("Meadow"),
                               QStringLiteral("Orchard"), QStringLiteral("Thimble"), QStringLiteral("Walnut")};
    LinuxTextDetector detector;
    // One detector is shared by the pool's threads while each call has its own image. The results
    // keep the order of the input, so a text read from another thread's image shows up as a
    // mismatch, and a failed read gives an empty string that equals no word.
    const QStringList read = QtConcurrent::blockingMapped(words, [&detector](const QString& word) {
        const Rendered rendered = render({word}, QImage::Format_RGB32, Qt::white, Qt::black);
        const QList<TextLineRegion> lines = detector.detectTextLines(rendered.image, false);
        return lines.size() == 1 ? lines.first().text : QString();
    });
    QCOMPARE(read, words);
}

void TextDetectionTest::emptyAndBlankImagesGiveNoLines()
{
    LinuxTextDetector detector;
    // A null image has no pixels at all, unlike the blank ones below, which have a page but no
    // ink.
    QVERIFY(detector.detectTextLines(QImage(), true).isEmpty());
    QImage blank(1000, 500, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QVERIFY(detector.detectTextLines(blank, true).isEmpty());
    QVERIFY(detector.detectTextLines(blank, false).isEmpty());
}

void TextDetectionTest::straightAlphaIsComposedOverWhite()
{
    QImage straight(3, 1, QImage::Format_ARGB32);
    straight.setPixel(0, 0, qRgba(0, 0, 0, 128)); // half-covered black ink
    straight.setPixel(1, 0, qRgba(0, 0, 0, 0));   // nothing
    straight.setPixel(2, 0, qRgba(200, 40, 40, 255));
    const QImage flat = TesseractTextRecognizer::flattenedForRecognition(straight);
    QCOMPARE(flat.format(), QImage::Format_RGB888);
    // Black at alpha 128 leaves 127/255 of the white page, which is 127; one step either way is
    // allowed for rounding.
    QVERIFY(qAbs(qRed(flat.pixel(0, 0)) - 127) <= 1);
    // The colour stored under zero alpha is black, and it must not show through.
    QCOMPARE(flat.pixel(1, 0), qRgb(255, 255, 255));
    QCOMPARE(flat.pixel(2, 0), qRgb(200, 40, 40));

    // The same pixels premultiplied give the same result.
    const QImage premultiplied = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Premultiplying loses nothing in these three pixels, since black stays zero and full alpha
    // keeps its colour, so the images can be compared exactly.
    QCOMPARE(TesseractTextRecognizer::flattenedForRecognition(premultiplied), flat);
}

void TextDetectionTest::missingEnglishDataIsAClearError()
{
    // Tesseract reads TESSDATA_PREFIX when an engine loads.
    QTemporaryDir emptyData;
    // The variable belongs to the whole process and is set before the thread starts, so an engine
    // loaded there looks in a folder without language data.
    qputenv("TESSDATA_PREFIX", emptyData.path().toLocal8Bit());
    QString error;
    QList<TextRecognizer::Line> lines;
    QThread* thread = QThread::create([&] {
        QImage image(200, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        lines = TesseractTextRecognizer().recognizeLines(image, false, &error);
    });
    thread->start();
    // The thread writes to this function's locals by reference, so they are read only after it has
    // ended.
    QVERIFY(thread->wait(30000));
    delete thread;
    // Unset ahead of the two checks below, since a failing one returns at once and would leave the
    // later tests with the empty folder.
    qunsetenv("TESSDATA_PREFIX");
    QVERIFY(lines.isEmpty());
    QVERIFY2(error.contains(QLatin1String("eng.traineddata")), qPrintable(error));
}

void TextDetectionTest::aJobPastItsLimitIsStoppedAndTheNextOneWorks()
{
    // A large page of random letters over speckle: thousands of words to read, far more than a
    // quarter of a second's work.
    QImage noisy(3600, 2400, QImage::Format_RGB32);
    noisy.fill(Qt::white);
    {
        QPainter painter(&noisy);
        // The fixed seed draws the same page on every run.
        QRandomGenerator random(20261221);
        for (int i = 0; i < 60000; ++i)
            painter.fillRect(random.bounded(noisy.width()), random.bounded(noisy.height()), 2, 2, Qt::black);
        QFont font(QStringLiteral("DejaVu Sans"));
        // This makes 92 rows of 300 characters, in sizes from 12 to 21 pixels, with about one
        // character in six a space to break them into words.
        for (int y = 30; y < noisy.height(); y += 26) {
            font.setPixelSize(12 + random.bounded(10));
            painter.setFont(font);
            QString line;
            for (int c = 0; c < 300; ++c)
                line += random.bounded(6) == 0 ? QChar(u' ') : QChar(u'a' + random.bounded(26));
            painter.drawText(10, y, line);
        }
    }

    // Both passes share this recogniser, so each reading after a stop also tests what the stop
    // left behind.
    TesseractTextRecognizer recognizer(std::chrono::milliseconds(250));
    for (bool languageCorrection : {false, true}) {
        QString error;
        // The expected warning has to be announced before the call that logs it, once for each
        // call; QtTest fails the test if it never comes.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Recognition of a 3600x2400 image stopped")));
        bool wasStopped = false;
        const QList<TextRecognizer::Line> stopped =
            recognizer.recognizeLines(noisy, languageCorrection, &error, &wasStopped);
        QVERIFY(stopped.isEmpty());
        QVERIFY(wasStopped);
        QVERIFY2(error.contains(QLatin1String("stopped")), qPrintable(error));

        // The engine that was stopped goes back to the pool and reads the next image whole.
        const Rendered rendered =
            render({QStringLiteral("Quick brown foxes")}, QImage::Format_RGB32, Qt::white, Qt::black);
        error.clear();
        // The flag goes in still true from the stopped call, so the check below shows that a
        // finished recognition resets it.
        const QList<TextRecognizer::Line> next =
            recognizer.recognizeLines(rendered.image, languageCorrection, &error, &wasStopped);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!wasStopped);
        QCOMPARE(next.size(), 1);
        QCOMPARE(next.first().text, QStringLiteral("Quick brown foxes"));
    }

    // The platform's detector tells a stopped recognition from one that found no text, and
    // logs no failure of its own for it: its caller reads the image in pieces or says so.
    LinuxTextDetector detector(std::chrono::milliseconds(250));
    bool stopped = false;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Recognition of a 3600x2400 image stopped")));
    QVERIFY(detector.detectTextLines(noisy, true, &stopped).isEmpty());
    QVERIFY(stopped);
    QImage blank(400, 100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // Here too the flag enters as true: an empty result with the flag cleared means no text was
    // found.
    QVERIFY(detector.detectTextLines(blank, true, &stopped).isEmpty());
    QVERIFY(!stopped);
}

// Tesseract's OpenMP loops name their own thread count: on the threads that recognise (this
// one and the pool's), the runtime lets no level of them run on a team of workers.
void TextDetectionTest::theRecognisersParallelLoopsRunOnOneThread()
{
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so the test
    // inspects the runtime in use and never brings one in itself.
    void* openMp = dlopen("libgomp.so.1", RTLD_NOW | RTLD_NOLOAD);
    QVERIFY2(openMp, "the recogniser's OpenMP runtime is not loaded");
    const auto activeLevels = reinterpret_cast<int (*)()>(dlsym(openMp, "omp_get_max_active_levels"));
    QVERIFY(activeLevels);
    const Rendered rendered = render({QStringLiteral("One thread")}, QImage::Format_RGB32, Qt::white, Qt::black);
    // The limit is read on the same thread, straight after it has recognised. A failed reading
    // gives -1, which cannot pass for the expected 0, the value at which no parallel region gets
    // more than one thread.
    const auto levelsAfterReading = [&] {
        return LinuxTextDetector().detectTextLines(rendered.image, true).size() == 1 ? activeLevels() : -1;
    };
    QCOMPARE(levelsAfterReading(), 0);
    // Waiting for the result keeps the captured locals alive until the pool's thread is done with
    // them.
    QCOMPARE(QtConcurrent::run(levelsAfterReading).result(), 0);
    // Gives back the reference that dlopen took, even though it loaded nothing.
    dlclose(openMp);
}

// Fonts and text drawing need a GUI application object, which this main creates before the tests
// run.
QTEST_MAIN(TextDetectionTest)
#include "textdetection_test.moc"
