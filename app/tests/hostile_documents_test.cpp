// Documents a hostile user would hand over, each made by the test and opened by the real
// executable as the first launch's argument: every one is answered (opened or refused with its
// error) within a few seconds, at a bounded peak memory, leaves the file byte-identical and
// writes nothing beside it; the application then quits on SIGTERM at once. The whole hostile set
// handed to one running instance in a row stays below 1.5 GiB, its interface answering throughout.
#include "app/tests/RunningQuillora.h"
#include "document/tests/HostileDocuments.h"
#include "platform/tests/WindowPing.h"
#include "test-support/PeakMemory.h"
#include "test-support/XDesktop.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Generous bounds: they tell a hang or a runaway allocation from a slow machine.
constexpr int kAnswerTimeoutMs = 60000;
constexpr int kQuitTimeoutMs = 60000;
// A thousand rows each drawing much come over many frames of the software renderer.
constexpr int kRowsTimeoutMs = 600000;
// The sanitizers' shadow memory, red zones and freed-memory quarantine about double what a
// process holds: under them the memory bounds double too.
#ifdef QUILLORA_SANITIZED
constexpr qint64 kMemoryFactor = 2;
#else
constexpr qint64 kMemoryFactor = 1;
#endif
// What one hostile file may cost an instance that reads it, and the whole set handed to one
// running instance in a row (its frame at the bound alone holds about three decoded copies).
constexpr qint64 kMaxPeakMemoryKiB = kMemoryFactor * (qint64(1536) << 10);
// What a document drawn whole may cost.
constexpr qint64 kMaxDrawnPeakMemoryKiB = kMemoryFactor * (qint64(1024) << 10);
// What a document of 2.5 million letters, every one of them shown, may cost: Qt Quick draws each
// letter as a quad of its own, whose geometry the scene graph, its graphics layer and the software
// renderer each hold a copy of (Qt Quick alone, drawing these texts in a window of nothing else,
// takes 1 GB more than the empty window), some 500 to 600 bytes a letter: 1.7 to 2.1 GB in all
// from one run to the next, as the slices and the frames drawn between them fall.
constexpr qint64 kMaxDrawnLettersPeakMemoryKiB = kMemoryFactor * (qint64(2560) << 10);

// Asks the application to quit as the desktop does, and whether it then ends normally. Quitting
// closes the documents it opened; a loaded machine makes that slow, a hang never ends.
bool quitsOnTerm(RunningQuillora& quillora)
{
    ::kill(pid_t(quillora.process.processId()), SIGTERM);
    const bool finished = quillora.process.waitForFinished(kQuitTimeoutMs);
    quillora.logged(QString());
    return finished && quillora.process.exitStatus() == QProcess::NormalExit;
}

// Whether the interface answers a ping within the bound, the program's output read while the
// ping waits (as RunningQuillora::waitForOther does).
bool answers(WindowPing& ping, RunningQuillora& quillora)
{
    return ping
        .roundTrip(kAnswerTimeoutMs, [&quillora] {
        quillora.logged({});
        return true;
    }).has_value();
}

// Declares the lines a refused hostile document prints: the reason the reader found, and the
// document manager's line saying the file was not opened.
void expectRefusals(RunningQuillora& quillora)
{
    for (const char* line :
         {"\\[DocumentSerializer\\] Refusing [0-9]+ annotations \\(at most [0-9]+\\)$",
          "\\[DocumentSerializer\\] Failed to load frame images$",
          "\\[DocumentSerializer\\] Frame \\S+ \\([0-9]+ bytes\\) exceeds what the capture declares",
          "\\[DocumentSerializer\\] Frame \\S+ is no image$",
          "\\[DocumentSerializer\\] Frame \\S+ holds less data than its picture$",
          "\\[CaptureModel\\] Failed to load image: ", "\\[DocumentSerializer\\] Frame \\S+ is [0-9]+x[0-9]+ pixels$",
          "\\[CaptureModel\\] Frame count mismatch: [0-9]+ images but [0-9]+ frame metadata entries$",
          "\\[CaptureModel\\] Refused .* more than Quillora can open",
          "\\[DocumentManager\\] Failed to load (document|image): ",
          "\\[DocumentSerializer\\] The frame record (does not describe|lists) "})
        quillora.expectOutput(QString::fromUtf8(line));
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

// Declares the lines a hostile document that opens prints: what its reader bounded or left out,
// the user's message naming the damaged part, and the editor saying it cannot draw an image
// whose asset was left out.
void expectBoundedOpens(RunningQuillora& quillora)
{
    for (
        const char* line :
        {"\\[CompositionModel\\] Annotation \\S+ holds values beyond what the editor makes; they were bounded$",
         "\\[DocumentSerializer\\] The annotations of .* are damaged; [0-9]+ of them loaded$",
         "\\[Main\\] Opened with a damaged part: Part of this capture could not be read: ",
         "\\[DocumentSerializer\\] Ignoring frame entries beyond the [0-9]+ the capture declares$",
         "\\[DocumentSerializer\\] Frame [0-9]+ names the file of an earlier frame$",
         "\\[DocumentSerializer\\] Cannot read the imported image \\S+; it is left out$",
         "\\[DocumentSerializer\\] Cannot read the imported images .* \\([0-9]+ in all\\); they are left out$",
         "\\[AssetManager\\] Asset \\S+ is left out: ", "\\[AssetManager\\] Failed to decode asset: ",
         "\\[Main\\] Opened with a damaged part: Some of this capture's imported images are left out: ",
         "\\[CaptureModel\\] The stored selection reached beyond the frames; it was cut to them$",
         "\\[CaptureModel\\] Frame [0-9]+ is recorded as [0-9]+x[0-9]+ but its image holds [0-9]+x[0-9]+; it is shown "
         "at the image's size$",
         "\\[FreehandAnnotation\\] A stored stroke of [0-9]+ samples was thinned to [0-9]+$",
         "\\[AssetManager\\] Asset \\S+ is [0-9]+x[0-9]+ pixels, larger than the editor imports images; it is "
         "left out$",
         "\\[AssetManager\\] Asset has no image data: ", "\\[MediaImageProvider\\] Failed to load image for asset: ",
         "MediaRenderer\\.qml:[0-9]+:[0-9]+: QML QQuickImage: Failed to get image from provider: image://media/",
         "\\[MediaRenderer\\] Failed to load image: image://media/",
         // A frame file the image decoder cannot read at a timeline cell's size leaves that cell
         // blank.
         "Timeline\\.qml:[0-9]+:[0-9]+: QML QQuickImage\\*?: Error decoding: file://\\S+/frame_[0-9]+\\.webp: Unable to read "
         "image data$",
         "\\[DocumentSerializer\\] The frame record does not describe ",
         "\\[DocumentSerializer\\] [0-9]+ entries under assets/ are named by no imported image; they are not read$",
         "\\[CompositionModel\\] An annotation's id of [0-9]+ characters is replaced$",
         // Images still decoding when the quit closes their document.
         "\\[MediaImageProvider\\] No AssetManager set when requesting image for: "})
        quillora.expectOutput(QString::fromUtf8(line));
}

// Documents whose annotations each draw much and share nothing with one another: redactions
// reaching far past the capture in every style, pen strokes whose every sample crosses the canvas
// and that differ and spread, texts of the most letters the editor takes, each its own; each with
// the memory it may take drawn whole.
template <typename Variant>
void drawnWholeRows(const QList<HostileDocuments::Entry>& plain, const Variant& variant)
{
    using namespace HostileDocuments;
    const auto annotated = [&](const char* tag, const QByteArray& annotations,
                               qint64 maxPeakKiB = kMaxDrawnPeakMemoryKiB) {
        QList<Entry> entries = plain;
        setEntry(entries, QStringLiteral("annotations.cbor"), annotations);
        variant(tag, entries, maxPeakKiB);
    };
    annotated("50 redactions spanning +-65536", redactionsSpanning(50, 65536));
    annotated("1,000 pen strokes spread over 60,000 px", spreadStrokes(1000, 3000));
    annotated("1,000 texts of 2,500 letters", longTexts(1000, 2500), kMaxDrawnLettersPeakMemoryKiB);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hands every file of `set`, written in `folder`, to the running instance in turn by a second
// launch, as a file manager hands files over: each is answered as it should be (opened, or
// refused with its reason), the interface answers a window manager's ping after it, the process
// runs on, and it stays below `maxPeakKiB` throughout.
void handOverInTurn(RunningQuillora& quillora, const QString& folder, const QList<HostileDocuments::HostileFile>& set,
                    qint64 maxPeakKiB)
{
    QTRY_VERIFY2_WITH_TIMEOUT(quillora.logged(QStringLiteral("Event loop running")),
                              qPrintable(quillora.log.right(4000)), kAnswerTimeoutMs);
    WindowPing ping(quillora.process.processId());
    const QString opened = QStringLiteral("Editor drew its first frame");
    const QString refused = QStringLiteral("[DocumentManager] Failed to load ");
    for (const HostileDocuments::HostileFile& file : set) {
        const qsizetype openedBefore = quillora.count(opened);
        const qsizetype refusedBefore = quillora.count(refused);
        QProcess second;
        second.start(RunningQuillora::binary(), {QDir(folder).filePath(file.fileName)});
        QVERIFY2(quillora.waitForOther(second, kAnswerTimeoutMs) && second.exitCode() == 0, qPrintable(file.tag));
        QTRY_VERIFY2_WITH_TIMEOUT(quillora.count(opened) > openedBefore || quillora.count(refused) > refusedBefore,
                                  qPrintable(file.tag + u'\n' + quillora.log.right(4000)), kAnswerTimeoutMs);
        const bool wasRefused = quillora.count(refused) > refusedBefore;
        QVERIFY2(wasRefused == (file.answer == HostileDocuments::HostileFile::Refused),
                 qPrintable(file.tag + u'\n' + quillora.log.right(4000)));
        QVERIFY2(answers(ping, quillora), qPrintable(file.tag));
        QVERIFY2(quillora.process.state() == QProcess::Running, qPrintable(file.tag));
        // Which file raised the peak, should the bound below be passed.
        qDebug().noquote() << file.tag << "peak" << RunningQuillora::peakMemoryKiB(quillora.process.processId())
                           << "KiB";
    }
    const qint64 peak = RunningQuillora::peakMemoryKiB(quillora.process.processId());
    QVERIFY2(peak > 0 && peak < maxPeakKiB, qPrintable(QStringLiteral("peak %1 KiB").arg(peak)));
}

} // namespace

class HostileDocumentsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_scratch;

private slots:
    void init() { writeFreshSettings(); }

    void answeredQuicklyAndLeftAsItWas_data()
    {
        using namespace HostileDocuments;
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("opens");

        const QList<Entry> plain = plainDocumentEntries(m_scratch.filePath(QStringLiteral("plain.quillpack")));
        QVERIFY(!plain.isEmpty());
        const QString scratch = m_scratch.filePath(QStringLiteral("case.quillpack"));
        const auto variant = [&](const char* tag, const QString& entry, const QByteArray& data, bool opens) {
            QList<Entry> entries = plain;
            replaceEntry(entries, entry, data);
            QVERIFY(writeEntries(scratch, entries));
            QTest::newRow(tag) << readFile(scratch) << opens;
            QFile::remove(scratch);
        };
        const QString annotations = QStringLiteral("annotations.cbor");
        variant("1,000 rectangles", annotations, rectangles(1000), true);
        variant("100,000 rectangles", annotations, rectangles(100000), false);
        variant("redaction to 1e300", annotations, redactionTo(1e300, 1e300), true);
        variant("rectangle moved by 1e300", annotations, rectangleMovedBy(1e300, 1e300), true);
        variant("text of 21 million characters", annotations, textOf(21 << 20), true);
        variant("annotations not CBOR", annotations, QByteArray("\x9f\x01", 2), true);
        variant("format major 2^63-1", QStringLiteral("manifest.cbor"),
                manifestOfMajor(std::numeric_limits<qint64>::max()), false);

        QList<Entry> withoutFrames = plain;
        withoutFrames.removeIf([](const Entry& e) { return e.name.startsWith(QLatin1String("frames/")); });
        withoutFrames.append({QStringLiteral("frames/metadata.cbor"), frameRecords(8, QSize(1920, 1080))});
        QStringList shared;
        for (int i = 0; i < 8; ++i)
            shared.append(QStringLiteral("frames/frame_%1.png").arg(i));
        QTest::newRow("eight frames sharing a 500 MB body")
            << archiveWithSharedBody(withoutFrames, shared, qint64(500) << 20) << false;

        // Small files that hold much once read, and frame records that no longer describe the
        // frame beside them.
        for (const HostileFile& file : smallFilesHoldingMuch(m_scratch.path()))
            QTest::newRow(qPrintable(file.tag)) << file.bytes << (file.answer == HostileFile::Opens);
        for (const HostileFile& file : damagedFrameRecords(m_scratch.path())) {
            if (file.fileName.startsWith(QLatin1String("record-other")) || file.fileName.contains(u"nested"))
                QTest::newRow(qPrintable(file.tag)) << file.bytes << (file.answer == HostileFile::Opens);
        }

        QList<Entry> manyEntries = plain;
        for (int i = 0; i < 65000; ++i)
            manyEntries.append({QStringLiteral("frames/extra_%1.png").arg(i), QByteArray("x")});
        QVERIFY(writeEntries(scratch, manyEntries));
        QTest::newRow("65,000 frame entries") << readFile(scratch) << true;
        QFile::remove(scratch);
    }

    void answeredQuicklyAndLeftAsItWas()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, opens);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("hostile.quillpack"));
        QVERIFY(writeFile(path, file));

        RunningQuillora quillora({path});
        if (opens)
            expectBoundedOpens(quillora);
        else
            expectRefusals(quillora);
        // An opened document has its answer when the editor shows it.
        const QString answer =
            opens ? QStringLiteral("Editor drew its first frame") : QStringLiteral("[DocumentManager] Failed to load ");
        QTRY_VERIFY2_WITH_TIMEOUT(quillora.logged(answer), qPrintable(quillora.log.right(4000)), kAnswerTimeoutMs);
        if (opens)
            QVERIFY2(!quillora.logged(QStringLiteral("[DocumentManager] Failed to load ")),
                     qPrintable(quillora.log.right(4000)));

        // The first launch reads its argument once its event loop runs, answering meanwhile.
        QTRY_VERIFY2_WITH_TIMEOUT(quillora.logged(QStringLiteral("Event loop running")),
                                  qPrintable(quillora.log.right(4000)), kAnswerTimeoutMs);
        QVERIFY2(quillora.log.indexOf(QStringLiteral("Event loop running"))
                     < quillora.log.indexOf(QStringLiteral("Opening document from file event")),
                 qPrintable(quillora.log.left(4000)));
        const qint64 peak = RunningQuillora::peakMemoryKiB(quillora.process.processId());
        QVERIFY2(peak > 0 && peak < kMaxPeakMemoryKiB, qPrintable(QStringLiteral("peak %1 KiB").arg(peak)));

        QVERIFY2(quitsOnTerm(quillora), qPrintable(quillora.log.right(4000)));

        QCOMPARE(readFile(path), file);
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("hostile.quillpack")});
    }

    // Documents whose every annotation draws much: pen and highlighter strokes of thousands of
    // samples each, one image shown a thousand times. Once every row has come and been drawn the
    // process has stayed below 1 GiB: what they cost follows what is on screen, not the samples.
    // The texts show every one of their letters, and are held to what those letters cost.
    void everyRowDrawnStaysBounded_data()
    {
        using namespace HostileDocuments;
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("maxPeakKiB");
        const QList<Entry> plain =
            plainDocumentEntries(m_scratch.filePath(QStringLiteral("plain.quillpack")), QSize(1920, 1080));
        QVERIFY(!plain.isEmpty());
        const QString scratch = m_scratch.filePath(QStringLiteral("case.quillpack"));
        const auto variant = [&](const char* tag, QList<Entry> entries, qint64 maxPeakKiB = kMaxDrawnPeakMemoryKiB) {
            QVERIFY(writeEntries(scratch, entries));
            QTest::newRow(tag) << readFile(scratch) << maxPeakKiB;
            QFile::remove(scratch);
        };
        QList<Entry> pens = plain;
        setEntry(pens, QStringLiteral("annotations.cbor"), strokes(QStringLiteral("pen"), 1000, 3000));
        variant("1,000 pen strokes of 3,000 points", pens);
        QList<Entry> highlighters = plain;
        setEntry(highlighters, QStringLiteral("annotations.cbor"), strokes(QStringLiteral("highlight"), 1000, 3000));
        variant("1,000 highlighters of 3,000 points", highlighters);
        const QString id = QStringLiteral("5c2f3e4d-0000-4000-8000-000000000000");
        QList<Entry> shown = plain;
        shown.append({QStringLiteral("assets/%1.png").arg(id), HostileImages::blankRgbaPng(QSize(8192, 8192))});
        setEntry(shown, QStringLiteral("assets.cbor"), assetIndex({id}, QSize(8192, 8192)));
        setEntry(shown, QStringLiteral("annotations.cbor"), mediaShowingOne(id, 1000));
        variant("an image of 8192 x 8192 shown 1,000 times", shown);
        drawnWholeRows(plain, variant);
    }

    void everyRowDrawnStaysBounded()
    {
        QFETCH(QByteArray, file);
        QFETCH(qint64, maxPeakKiB);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("drawn.quillpack"));
        QVERIFY(writeFile(path, file));
        RunningQuillora quillora({path}, QStringLiteral("INFO"));
        const qint64 pid = quillora.process.processId();
        // Logged once the rows held back for later frames have all been made and drawn, and then
        // once the export image made ahead of use (which draws every row again) is made; a
        // process that passes the bound before that has failed it already.
        const auto loggedOrPastBound = [&](const QString& line) {
            return quillora.logged(line) || RunningQuillora::peakMemoryKiB(pid) >= maxPeakKiB;
        };
        QElapsedTimer started;
        started.start();
        QTRY_VERIFY2_WITH_TIMEOUT(loggedOrPastBound(QStringLiteral("[AnnotationCanvas] Every renderer")),
                                  qPrintable(quillora.log.right(4000)), kRowsTimeoutMs);
        const qint64 drawnAfter = started.elapsed();
        const qint64 drawnPeak = RunningQuillora::peakMemoryKiB(pid);
        const qsizetype drawnAt = quillora.log.indexOf(QStringLiteral("[AnnotationCanvas] Every renderer"));
        const QString drawn =
            drawnAt < 0 ? QString() : quillora.log.mid(drawnAt, quillora.log.indexOf(u'\n', drawnAt) - drawnAt);
        QTRY_VERIFY2_WITH_TIMEOUT(loggedOrPastBound(QStringLiteral("[ExportCache] Export image made ahead of use")),
                                  qPrintable(quillora.log.right(4000)), kRowsTimeoutMs);
        const qint64 peak = RunningQuillora::peakMemoryKiB(pid);
        // What the document cost, for the benches' figures beside it: no bound on the times.
        qDebug().noquote() << QTest::currentDataTag() << "drawn after" << drawnAfter << "ms (peak" << drawnPeak
                           << "KiB), export image after" << started.elapsed() << "ms, peak" << peak << "KiB;" << drawn;
        QVERIFY2(peak > 0 && peak < maxPeakKiB, qPrintable(QStringLiteral("peak %1 KiB").arg(peak)));
        QVERIFY2(quitsOnTerm(quillora), qPrintable(quillora.log.right(4000)));
    }

    // The hostile set handed to one running instance, one file after another, as a file manager
    // hands files over, with documents whose thumbnails are bombs in its save folder from the
    // start: each file is answered (opened, or refused with its reason), the interface answers a
    // window manager's ping after each, the process stays below 1.5 GiB and quits on SIGTERM, and
    // every file is left as it was.
    void theHostileSetHandedToOneRunningInstanceStaysBounded()
    {
        using namespace HostileDocuments;
        QTemporaryDir saves;
        QTemporaryDir handed;
        const QList<HostileFile> set = hostileSet(m_scratch.path());
        const QList<HostileFile> bombs = thumbnailBombs(m_scratch.path());
        QVERIFY(!set.isEmpty() && !bombs.isEmpty());
        const auto put = [](const QString& path, const QByteArray& bytes) {
            QFile out(path);
            return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
        };
        for (const HostileFile& bomb : bombs)
            QVERIFY(put(QDir(saves.path()).filePath(bomb.fileName), bomb.bytes));
        for (const HostileFile& file : set)
            QVERIFY(put(QDir(handed.path()).filePath(file.fileName), file.bytes));
        {
            QSettings settings(QStringLiteral("bramblecove"), QStringLiteral("quillora"));
            settings.setValue(QStringLiteral("capture/saveDirectory"), saves.path());
        }

        RunningQuillora quillora({}, QStringLiteral("INFO"));
        expectRefusals(quillora);
        expectBoundedOpens(quillora);
        // A document handed over while the one before it still has images on their way is the
        // editor's next: those images are asked for of a document that has gone.
        quillora.expectOutput(
            QStringLiteral("\\[MediaImageProvider\\] No AssetManager set when requesting image for: "));
        // The bombs' cards show that their preview cannot be read.
        quillora.expectOutput(
            QStringLiteral("PreviewFolderCard\\.qml:[0-9]+:[0-9]+: QML QQuickImage\\*?: Failed to get image from "
                           "provider: image://capturehistory/"));
        handOverInTurn(quillora, handed.path(), set, kMaxPeakMemoryKiB);
        if (QTest::currentTestFailed())
            return;

        QVERIFY2(quitsOnTerm(quillora), qPrintable(quillora.log.right(4000)));
        for (const HostileFile& file : set)
            QCOMPARE(readFile(QDir(handed.path()).filePath(file.fileName)), file.bytes);
        for (const HostileFile& bomb : bombs)
            QCOMPARE(readFile(QDir(saves.path()).filePath(bomb.fileName)), bomb.bytes);
    }

    // Pictures no decoder of the program reads (a vector picture named as a PNG, whose decoder
    // would decode what it embeds at gigabytes, draw 10^8 rectangles or a picture of the user's
    // disk) and a TIFF whose decoder would decode it at four times its pixels' bytes, each handed
    // to one running instance as an image, a frame and a document's images: each is answered
    // (refused as unreadable or beyond the bound, or opened without them), the interface answers
    // after each, the process stays below 1 GiB, never opens the picture of the disk, quits on
    // SIGTERM and leaves every file as it was. An older document of twelve photographs that are
    // more than a gigabyte decoded opens whole.
    void picturesNoDecoderReadsAreAnsweredWithoutReadingTheDisk()
    {
        using namespace HostileDocuments;
        QTemporaryDir disk;
        const QString privatePicture = disk.filePath(QStringLiteral("private.png"));
        QImage secret(1024, 1024, QImage::Format_RGB32);
        secret.fill(Qt::magenta);
        QVERIFY(secret.save(privatePicture));
        QTemporaryDir handed;
        const QList<HostileFile> set = undecodedPictures(m_scratch.path(), privatePicture);
        QVERIFY(!set.isEmpty());
        for (const HostileFile& file : set)
            QVERIFY(writeFile(QDir(handed.path()).filePath(file.fileName), file.bytes));
        // Whatever opens or reads the picture of the disk shows here.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0
                && ::inotify_add_watch(watch, QFile::encodeName(privatePicture).constData(), IN_OPEN | IN_ACCESS) >= 0);

        RunningQuillora quillora({}, QStringLiteral("INFO"));
        expectRefusals(quillora);
        expectBoundedOpens(quillora);
        quillora.expectOutput(
            QStringLiteral("\\[MediaImageProvider\\] No AssetManager set when requesting image for: "));
        handOverInTurn(quillora, handed.path(), set, kMaxDrawnPeakMemoryKiB);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(quitsOnTerm(quillora), qPrintable(quillora.log.right(4000)));

        char events[4096];
        QCOMPARE(::read(watch, events, sizeof events), ssize_t(-1));
        ::close(watch);
        for (const HostileFile& file : set)
            QCOMPARE(readFile(QDir(handed.path()).filePath(file.fileName)), file.bytes);
    }

    // Documents handed to one running instance: many at once are opened one after another and
    // those beyond what waits are refused with a notice, each answered, the interface answering
    // throughout; one after another, what each closed document held goes back rather than
    // piling up until the run ends.
    void documentsHandedOverAreOpenedOneAtATime_data()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<int>("count");
        QTest::newRow("30 at once") << true << 30;
        QTest::newRow("12 one after another") << false << 12;
    }

    void documentsHandedOverAreOpenedOneAtATime()
    {
        QFETCH(bool, atOnce);
        QFETCH(int, count);
        using namespace HostileDocuments;
        const QList<Entry> plain =
            plainDocumentEntries(m_scratch.filePath(QStringLiteral("plain.quillpack")), QSize(1920, 1080));
        QVERIFY(!plain.isEmpty());
        QTemporaryDir handed;
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            paths.append(handed.filePath(QStringLiteral("capture %1.quillpack").arg(i)));
            QVERIFY(writeEntries(paths.last(), plain));
        }
        RunningQuillora quillora({}, QStringLiteral("INFO"));
        quillora.expectOutput(
            QStringLiteral("\\[Protocol\\] Not opening .*: [0-9]+ files handed over wait to be opened$"));
        QTRY_VERIFY2_WITH_TIMEOUT(quillora.logged(QStringLiteral("Event loop running")),
                                  qPrintable(quillora.log.right(4000)), kAnswerTimeoutMs);
        WindowPing ping(quillora.process.processId());
        const QString opened = QStringLiteral("Editor drew its first frame");
        const QString refused = QStringLiteral("files handed over wait to be opened");
        // A document still opening when its turn's guard runs out gives way to the next, so on a
        // slow machine some are taken up without ever being drawn: each is answered by being
        // taken up or refused, and the last taken up is drawn.
        const QString takenUp = QStringLiteral("Opening document from file event");
        const auto answered = [&] { return quillora.count(takenUp) + quillora.count(refused); };
        const auto lastDrawn = [&] {
            const qsizetype at = quillora.log.lastIndexOf(takenUp);
            return at >= 0 && quillora.log.indexOf(opened, at) >= 0;
        };
        const auto handOver = [](const QString& path) {
            auto launch = std::make_unique<QProcess>();
            launch->start(RunningQuillora::binary(), {path});
            return launch;
        };
        qint64 afterSecond = 0;
        if (atOnce) {
            std::vector<std::unique_ptr<QProcess>> launches;
            for (const QString& path : std::as_const(paths))
                launches.push_back(handOver(path));
            // A launch whose document the running instance turns away says so and fails.
            qsizetype turnedAway = 0;
            for (const auto& launch : launches) {
                QVERIFY(quillora.waitForOther(*launch, kAnswerTimeoutMs));
                if (launch->exitCode() == 0)
                    continue;
                QCOMPARE(launch->exitCode(), 1);
                const QByteArray said = launch->readAllStandardOutput() + launch->readAllStandardError();
                QVERIFY2(said.contains("The running instance did not open"), said.constData());
                ++turnedAway;
            }
            // The editor answers while the rest wait their turn, and once all are answered.
            QTRY_VERIFY2_WITH_TIMEOUT(quillora.count(opened) > 0, qPrintable(quillora.log.right(4000)), kRowsTimeoutMs);
            QVERIFY2(answers(ping, quillora), qPrintable(quillora.log.right(4000)));
            QTRY_VERIFY2_WITH_TIMEOUT(answered() == count && lastDrawn(), qPrintable(quillora.log.right(4000)),
                                      kRowsTimeoutMs);
            QCOMPARE(quillora.count(refused), turnedAway);
            QVERIFY2(answers(ping, quillora), qPrintable(quillora.log.right(4000)));
        } else {
            for (qsizetype i = 0; i < paths.size(); ++i) {
                const auto launch = handOver(paths.at(i));
                QVERIFY(quillora.waitForOther(*launch, kAnswerTimeoutMs) && launch->exitCode() == 0);
                QTRY_VERIFY2_WITH_TIMEOUT(quillora.count(opened) == i + 1, qPrintable(quillora.log.right(4000)),
                                          kAnswerTimeoutMs);
                QVERIFY2(answers(ping, quillora), qPrintable(quillora.log.right(4000)));
                if (i == 1)
                    afterSecond = processStatusKiB(quillora.process.processId(), "VmRSS");
            }
            // What the ten documents closed after the second held has gone back, but for about
            // the one closed last: each held some 30 MB.
            const qint64 now = processStatusKiB(quillora.process.processId(), "VmRSS");
            QVERIFY2(now - afterSecond < kMemoryFactor * 120 * 1024,
                     qPrintable(QStringLiteral("%1 KiB after the second, %2 KiB now").arg(afterSecond).arg(now)));
        }
        QVERIFY2(quitsOnTerm(quillora), qPrintable(quillora.log.right(4000)));
    }

    // A document of a thousand spotlights each reaching far past the capture on every side, handed
    // to a running instance: the interface answers while it comes and once it is drawn, an edit
    // made in it is saved over it by the quit on SIGTERM, and that quit ends by itself (closing the
    // document waits on no drawing of it) rather than by its bound.
    void wideSpotlightsHandedOverKeepTheInterfaceAndTheQuit()
    {
        using namespace HostileDocuments;
        const QList<Entry> plain =
            plainDocumentEntries(m_scratch.filePath(QStringLiteral("plain.quillpack")), QSize(1920, 1080));
        QVERIFY(!plain.isEmpty());
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("spotlights.quillpack"));
        QList<Entry> entries = plain;
        setEntry(entries, QStringLiteral("annotations.cbor"), spotlightsSpanning(1000, 65536));
        QVERIFY(writeEntries(path, entries));

        RunningQuillora quillora({}, QStringLiteral("DEBUG"));
        expectBoundedOpens(quillora);
        QTRY_VERIFY2_WITH_TIMEOUT(quillora.logged(QStringLiteral("Event loop running")),
                                  qPrintable(quillora.log.right(4000)), kAnswerTimeoutMs);
        QProcess second;
        second.start(RunningQuillora::binary(), {path});
        QVERIFY(quillora.waitForOther(second, kAnswerTimeoutMs) && second.exitCode() == 0);
        QTRY_VERIFY2_WITH_TIMEOUT(quillora.logged(QStringLiteral("Editor drew its first frame")),
                                  qPrintable(quillora.log.right(4000)), kAnswerTimeoutMs);
        WindowPing ping(quillora.process.processId());
        QVERIFY2(answers(ping, quillora), qPrintable(quillora.log.right(4000)));
        QTRY_VERIFY2_WITH_TIMEOUT(quillora.logged(QStringLiteral("[AnnotationCanvas] Every renderer")),
                                  qPrintable(quillora.log.right(4000)), kRowsTimeoutMs);
        QVERIFY2(answers(ping, quillora), qPrintable(quillora.log.right(4000)));

        // The editor, titled by the document, once the start-up splash in the middle of the screen
        // has gone: a click in its middle selects the spotlight on top, and Delete removes it.
        QTRY_VERIFY2_WITH_TIMEOUT(quillora.logged(QStringLiteral("Splash dismissed")),
                                  qPrintable(quillora.log.right(4000)), kAnswerTimeoutMs);
        static const QRegularExpression shown(QStringLiteral("Showing editor for document: (.*) \\([0-9]+x[0-9]+\\)"));
        const QString title = shown.match(quillora.log).captured(1);
        QVERIFY2(!title.isEmpty(), qPrintable(quillora.log.right(4000)));
        const QString editor = XDesktop::waitForVisibleWindow(QStringLiteral("^%1$").arg(XDesktop::loosePattern(title)),
                                                              XDesktop::kWindowManagerWaitMs);
        QVERIFY(!editor.isEmpty());
        const QRect frame = XDesktop::windowGeometry(editor);
        const QString selected = QStringLiteral("selection_changed {count=1}");
        const QString removed = QStringLiteral("Removing 1 annotations");
        for (int attempt = 0; attempt < 5 && !quillora.logged(removed); ++attempt) {
            XDesktop::xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor});
            if (!quillora.logged(selected)) {
                XDesktop::xdotool({QStringLiteral("mousemove"), QString::number(frame.center().x()),
                                   QString::number(frame.center().y())});
                XDesktop::xdotool({QStringLiteral("click"), QStringLiteral("1")});
                QTRY_VERIFY_WITH_TIMEOUT(quillora.logged(selected), 10000);
            }
            XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("Delete")});
            QTRY_VERIFY_WITH_TIMEOUT(quillora.logged(removed), 10000);
        }
        QVERIFY2(quillora.logged(removed), qPrintable(quillora.log.right(4000)));

        QVERIFY2(quitsOnTerm(quillora), qPrintable(quillora.log.right(4000)));
        QVERIFY2(!quillora.logged(QStringLiteral("did not quit within its bound")),
                 qPrintable(quillora.log.right(4000)));
        QCOMPARE(quillora.process.exitCode(), 0);
        // What the quit saved: the spotlights but the one removed.
        QByteArray annotations;
        for (const Entry& entry : entriesOf(path)) {
            if (entry.name == QLatin1String("annotations.cbor"))
                annotations = entry.data;
        }
        QCOMPARE(QCborValue::fromCbor(annotations).toMap().value(QStringLiteral("annotations")).toArray().size(), 999);
    }

    // A FIFO named like a document, given as the first launch's argument: nothing opens it (a
    // reader would wait for a writer for ever), and the application runs and quits.
    void aFifoGivenAtLaunchIsNotRead()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("waiting.quillpack"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        RunningQuillora quillora({path});
        quillora.expectOutput(QStringLiteral("\\[Protocol\\] Ignoring .*/waiting\\.quillpack: it is no regular file$"));
        QTRY_VERIFY2_WITH_TIMEOUT(quillora.logged(QStringLiteral("Event loop running")),
                                  qPrintable(quillora.log.right(4000)), kAnswerTimeoutMs);
        QVERIFY2(quillora.logged(QStringLiteral("it is no regular file")), qPrintable(quillora.log.right(4000)));
        QVERIFY(!quillora.logged(QStringLiteral("Loading document from")));
        ::kill(pid_t(quillora.process.processId()), SIGTERM);
        QVERIFY2(quillora.process.waitForFinished(kAnswerTimeoutMs), qPrintable(quillora.log.right(4000)));
    }
};

QTEST_MAIN(HostileDocumentsTest)
#include "hostile_documents_test.moc"
