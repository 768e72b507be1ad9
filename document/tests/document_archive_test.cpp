/*
 * Exercises the archive format of a document through real files: it saves, loads, damages and
 * interrupts saves in a temporary folder and compares bytes, counts and messages afterwards. One
 * good archive, written before the first case, is the source from which later cases copy or derive
 * their variants, so it has to stay unchanged. The data functions mostly build complete files as
 * byte arrays, and the matching test writes those bytes to disk, loads them through the serializer
 * and checks both the answer and that the file was left alone. The helpers at the top take an
 * archive apart into entries and put it together again, and turn the serializer's signals into a
 * plain result. The program also has a second role: started with a special argument it performs
 * one large save, which a test in the parent process kills halfway.
 */
#include "ArchiveFixture.h"
#include "HostileDocuments.h"

#include "core/ImageLimits.h"
#include "core/Logger.h"
#include "document/DocumentManager.h"
#include "document/annotations/RedactAnnotation.h"
#include "document/annotations/TextAnnotation.h"
#include "document/format/CborSerializationUtils.h"
#include "document/format/LoadedAnnotationBounds.h"
#include "document/format/ManifestCompatibility.h"
#include "test-support/PeakMemory.h"

#include <QCborStreamWriter>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <optional>
#include <thread>

using namespace ArchiveFixture;

namespace {

// A file that cannot be opened gives an empty array, the same as a file of no bytes. Where a test
// needs to tell the two apart it checks for existence separately, as the tests that look for a
// kept or recovered file do.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One archive entry held in memory. The order of a list of these is the order in which
// writeEntries adds them, so a test that edits a list also decides where things stand in the new
// archive.
struct Entry
{
    QString name;
    QByteArray data;
    bool compress;
};

// An archive that does not open gives an empty list. The compress flag is not read from the
// archive but set from the name: entries ending in .cbor are marked for compression and the rest,
// such as frames and images, to be stored as they are.
QList<Entry> readEntries(const QString& path)
{
    QList<Entry> entries;
    ZipArchive zip;
    if (!zip.openForReading(path))
        return entries;
    for (const QString& name : zip.entryNames())
        entries.append({name, zip.readEntry(name), name.endsWith(QLatin1String(".cbor"))});
    return entries;
}

// Puts a list from readEntries back into a new archive. Content changed in the list goes in as an
// ordinary new entry, so the container is well formed around a damaged payload and the damage
// reaches the code that reads the payload. Damage to the container's own check is made in
// alteredEntry instead.
bool writeEntries(const QString& path, const QList<Entry>& entries)
{
    ZipArchive zip;
    if (!zip.openForWriting(path))
        return false;
    for (const Entry& entry : entries) {
        if (!zip.addEntry(entry.name, entry.data, entry.compress))
            return false;
    }
    // The directory of a ZIP file is written at its end, so the archive counts as written only
    // once closing it has succeeded.
    return zip.close();
}

QByteArray cbor(const QCborValue& value)
{
    return value.toCbor();
}

// Holds the two version maps and nothing else of a manifest. The numbers are stored as CBOR
// integers, which the version check requires; the row with a floating-point major is therefore
// built by hand in versionRule_data.
QCborMap manifestWith(int major, int minor, int readerMajor, int readerMinor)
{
    QCborMap format{{QStringLiteral("major"), major}, {QStringLiteral("minor"), minor}};
    QCborMap reader{{QStringLiteral("major"), readerMajor}, {QStringLiteral("minor"), readerMinor}};
    return QCborMap{{QStringLiteral("formatVersion"), format}, {QStringLiteral("minReaderVersion"), reader}};
}

// What one load gave, gathered from its return value and its signals. The message and source are
// those of the first error, while the notice is the latest warning about a damaged part and stays
// empty when the whole document was read.
struct LoadResult
{
    bool ok = false;
    QString message;
    QString source;
    QString notice; // what the user is told of a part left out
};

// The lambdas write into a local result by reference. That holds because the serializer is
// declared after the result and so is destroyed before it, and because a connection without a
// receiver runs the lambda directly during the emit, so the result is complete when loadDocument
// returns.
LoadResult load(Document* document, const QString& path)
{
    LoadResult result;
    DocumentSerializer serializer;
    QObject::connect(&serializer, &DocumentSerializer::error, [&result](const QString& message, const QString& source) {
        // Only the first error is kept, since a failure deep in the load can be followed by
        // further errors from the steps around it, and the tests compare the message and source
        // exactly.
        if (result.message.isEmpty()) {
            result.message = message;
            result.source = source;
        }
    });
    QObject::connect(&serializer, &DocumentSerializer::warning,
                     [&result](const QString& message, const QString& source) {
        // Other warnings pass unrecorded here. The source tells a message about a part left out
        // from the rest, so a test can require an empty notice for a document that was read whole.
        if (source == DocumentSerializer::damagedPartSource())
            result.notice = message;
    });
    result.ok = serializer.loadDocument(document, path);
    return result;
}

// The test that kills a save and main must agree on this word: the test passes it with the target
// path, and main looks for it as the first of exactly two arguments.
const char* const kSaveOnceArgument = "--save-once";

} // namespace

// The document archive: what a save writes, what a load restores, and that neither a damaged
// file nor a failing or interrupted save ever costs the user the document they had.
class DocumentArchiveTest : public QObject
{
    Q_OBJECT

    // The warnings and errors its negative cases provoke on purpose: the damaged, hostile and
    // interrupted files are refused with these.
    const QuilloraTest::AllowedWarnings m_provoked{
        "\\[ZipArchive\\] (Failed to open for reading|Entry integrity check failed): ",
        "\\[DocumentSerializer\\] (Failed to (extract frame|load capture metadata|load frame images)|Frame file missing|Refusing \\d+ annotations|Refusing unsafe entry name)",
        "\\[DocumentSerializer\\] Frame frames/frame_\\d+\\.\\w+ (\\(\\d+ bytes\\) exceeds what the capture declares|is no image|is \\d+x\\d+ pixels)",
        "\\[CaptureModel\\] Frame count mismatch: ",
        "Failed to load some annotations",
        "Maximum supported image dimension is 65500 pixels",
        "Entry not found: manifest\\.cbor",
        "Failed to load asset metadata",
        "Frame \\d+ not found",
        "The frame record (does not describe|lists)",
        "Failed to decode asset",
        "are damaged",
        "is damaged",
        "Cannot read the imported image",
        "could not be read and is saved blank",
        "Failed to encode asset"};

private:
    // Shared by the cases and removed with its content when the test object goes. Since files of
    // earlier cases stay in it, cases use names of their own or remove their file first, and
    // checks on the folder compare listings taken before and after rather than expecting it to be
    // empty.
    QTemporaryDir m_dir;
    // Path of the archive that initTestCase writes once. Tests that need to change it copy it
    // first, because later data functions read it again to build their variants.
    QString m_good;
    // Filled by sampleDocument together with the good document, then passed to later saves as
    // well, so that two archives of the same content also agree in their thumbnail entry.
    QImage m_thumbnail;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The good document with one byte of the stored entry `name` altered, which its CRC catches.
    QByteArray alteredEntry(const QString& name) const
    {
        QList<Entry> entries = readEntries(m_good);
        QByteArray payload;
        for (Entry& entry : entries) {
            if (entry.name == name) {
                // The entry is stored without compression so that its bytes stand in the file
                // exactly as in memory. Deflated, they could not be found by the search below, and
                // a changed byte might break the decompression before the checksum is compared.
                entry.compress = false;
                payload = entry.data;
            }
        }
        // The slash in an entry name would point into a folder that does not exist, so
        // frames/frame_0.png becomes the file crc-frames-frame_0.png.
        const QString file = path(QStringLiteral("crc-%1").arg(QString(name).replace(u'/', u'-')));
        if (payload.isEmpty() || !writeEntries(file, entries))
            return {};
        QByteArray bytes = readFile(file);
        // Looks for the first place where the payload stands in the file. An entry's data follows
        // its local header, so a position of 0 is as wrong as -1, and in both cases the caller
        // gets an empty array.
        const qsizetype at = bytes.indexOf(payload);
        if (at <= 0)
            return {};
        // Flips one bit of the middle byte, which is certain to change it and leaves the length as
        // it was. With a payload of 100 bytes found at offset 60, the byte at offset 110 changes,
        // while headers, sizes and offsets still match, so that the checksum alone can tell.
        bytes[at + payload.size() / 2] = char(bytes[at + payload.size() / 2] ^ 0x20);
        return bytes;
    }

private slots:
    void initTestCase()
    {
        // Runs before the data functions of the other cases, which is what lets them read the good
        // file while building rows. Qt Test skips the remaining cases when this one fails, so they
        // need not check that the file exists. Later tests count on its three frames and two
        // annotations.
        auto document = sampleDocument(3, QSize(320, 200), &m_thumbnail);
        QVERIFY(document);
        m_good = path(QStringLiteral("good.quillpack"));
        QString error;
        QVERIFY2(save(document.get(), m_good, m_thumbnail, &error), qPrintable(error));
    }

    void savedDocumentLoadsBackEqual()
    {
        auto original = sampleDocument(3, QSize(320, 200));
        const QString file = path(QStringLiteral("roundtrip.quillpack"));
        QVERIFY(save(original.get(), file, m_thumbnail));

        auto loaded = newDocument();
        const LoadResult result = load(loaded.get(), file);
        QVERIFY2(result.ok, qPrintable(result.message));
        QCOMPARE(loaded->filePath(), file);
        QCOMPARE(loaded->title(), QStringLiteral("Sample capture"));
        QCOMPARE(loaded->paddingLeft(), 12);
        QCOMPARE(loaded->cornerRadius(), 9);
        QCOMPARE(loaded->spotlightColor(), QColor(10, 20, 30, 128));
        QCOMPARE(loaded->artboardShadow(), original->artboardShadow());

        QCOMPARE(loaded->captureModel()->frameCount(), 3);
        // Frames are compared as the bytes of their files and not as decoded pictures, so a save
        // or load that encoded a frame again would show even if the pixels came out the same.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(readFile(loaded->captureModel()->resolveFramePath(i)),
                     readFile(original->captureModel()->resolveFramePath(i)));
        }
        QCOMPARE(loaded->getAnnotationOrder(), original->getAnnotationOrder());
        // Annotations and their compositions are compared through their stored form. This covers
        // whatever they write to the archive without a list of properties here that would have to
        // grow with them.
        for (const QString& id : original->getAllAnnotationIds()) {
            QCOMPARE(loaded->getAnnotation(id)->toCbor(), original->getAnnotation(id)->toCbor());
            QCOMPARE(loaded->getComposition(id)->toCbor(), original->getComposition(id)->toCbor());
        }
        const QStringList assets = original->assetManager()->allAssetIds();
        QCOMPARE(loaded->assetManager()->allAssetIds(), assets);
        // Two images of different pixel formats compare as unequal even when they look the same,
        // and the decoded image need not have the format it had before the save. Bringing both to
        // one format leaves the colours to be compared.
        QCOMPARE(loaded->assetManager()->loadImageData(assets.first()).convertToFormat(QImage::Format_RGB32),
                 original->assetManager()->loadImageData(assets.first()).convertToFormat(QImage::Format_RGB32));

        // Saving the loaded document again writes the same content.
        const QString again = path(QStringLiteral("again.quillpack"));
        QVERIFY(save(loaded.get(), again, m_thumbnail));
        const QList<Entry> first = readEntries(file);
        const QList<Entry> second = readEntries(again);
        QCOMPARE(second.size(), first.size());
        // The entries are compared by position as well as by name, so the order in which a save
        // writes them is part of what must repeat. The manifest is the one entry whose bytes are
        // not compared.
        for (int i = 0; i < first.size(); ++i) {
            QCOMPARE(second.at(i).name, first.at(i).name);
            if (first.at(i).name != QLatin1String("manifest.cbor"))
                QCOMPARE(second.at(i).data, first.at(i).data);
        }
    }

    // The annotations read ahead, as a worker reads them for the interface, stand for the
    // archive's own only while its entry is the one they were read from: a file replaced meanwhile
    // opens as it is now, and a file that cannot be opened is refused as it is without them.
    void annotationsReadAheadStandOnlyForTheEntryTheyWereReadFrom()
    {
        const AnnotationBundleRead good = DocumentSerializer::readAnnotationBundle(m_good);
        // A checksum of 0 or more says that the entry was read from the archive, and -1 that it
        // was not, as the last two checks of this test show. Whether its content was usable is
        // told separately by wellFormed.
        QVERIFY(good.checksum >= 0 && good.wellFormed);
        QCborArray annotations = good.bundle.value(QStringLiteral("annotations")).toArray();
        const qsizetype all = annotations.size();
        // With at least two annotations the shortened bundle still holds one, so its row count can
        // be taken neither for an empty document nor for the -1 of a failed load.
        QVERIFY(all >= 2);
        annotations.removeLast();
        QCborMap fewerBundle = good.bundle;
        fewerBundle.insert(QStringLiteral("annotations"), annotations);
        // Builds the file that replaced the first one: the same entries with the last annotation
        // gone. Its annotation entry has a different checksum, and that difference is what tells a
        // stale read from a current one.
        QList<Entry> entries = readEntries(m_good);
        for (Entry& entry : entries) {
            if (entry.name == QLatin1String("annotations.cbor"))
                entry.data = cbor(fewerBundle);
        }
        const QString fewer = path(QStringLiteral("fewer.quillpack"));
        QVERIFY(writeEntries(fewer, entries));
        const AnnotationBundleRead fewerRead = DocumentSerializer::readAnnotationBundle(fewer);
        QVERIFY(fewerRead.checksum >= 0 && fewerRead.checksum != good.checksum);

        // Loads a file with a given read and answers with the number of rows, or -1 when the load
        // is refused. A refusal can therefore not pass for a document without annotations.
        const auto rowsOf = [](const QString& file, const AnnotationBundleRead& read) {
            auto document = newDocument();
            DocumentSerializer serializer;
            return serializer.loadDocument(document.get(), file, read) ? document->compositionModel()->rowCount() : -1;
        };
        // The four pairings of two files and two reads. With three annotations, say, the full file
        // gives 3 and the shorter one 2 whichever read is passed along, so a read of another entry
        // must have been dropped and the file's own entry used.
        QCOMPARE(rowsOf(m_good, good), all);
        QCOMPARE(rowsOf(fewer, fewerRead), all - 1);
        QCOMPARE(rowsOf(m_good, fewerRead), all);
        QCOMPARE(rowsOf(fewer, good), all - 1);
        // What was read is what is taken: the entry is not read again.
        AnnotationBundleRead taken = good;
        // Keeps the checksum of the good entry but swaps in the shorter bundle, a pair no real
        // read would give. The file still holds the full number, so a count of one less proves
        // that the content came from what was passed in.
        taken.bundle = fewerBundle;
        QCOMPARE(rowsOf(m_good, taken), all - 1);

        // Neither a path that does not exist nor a folder can be read as an archive, and both
        // answer -1.
        QCOMPARE(DocumentSerializer::readAnnotationBundle(path(QStringLiteral("missing.quillpack"))).checksum, -1);
        QCOMPARE(DocumentSerializer::readAnnotationBundle(m_dir.path()).checksum, -1);
    }

    // Opened as the interface opens a document: what loadDocument gives, and its refusals.
    void aDocumentOpenedInTheBackgroundIsTheDocumentReadAtOnce()
    {
        // The manager is declared before the lambda and the spies and outlives them, since the
        // documents it opens belong to it for the length of this test.
        DocumentManager manager(nullptr);
        QSignalSpy loaded(&manager, &DocumentManager::documentLoaded);
        QSignalSpy errors(&manager, &DocumentManager::documentLoadError);
        // The optional tells a callback that has not come from one that came with a null document,
        // which is how a refusal arrives. qWaitFor keeps the event loop running meanwhile, without
        // which work handed back from the background could not be delivered.
        const auto open = [&manager](const QString& file) {
            std::optional<Document*> opened;
            manager.loadDocumentInBackground(file, [&opened](Document* document) { opened = document; });
            return QTest::qWaitFor([&opened] { return opened.has_value(); }) ? *opened : nullptr;
        };
        Document* document = open(m_good);
        QVERIFY(document);
        QCOMPARE(loaded.count(), 1);
        auto alone = newDocument();
        QVERIFY(load(alone.get(), m_good).ok);
        QCOMPARE(document->getAnnotationOrder(), alone->getAnnotationOrder());
        for (const QString& id : alone->getAllAnnotationIds())
            QCOMPARE(document->getAnnotation(id)->toCbor(), alone->getAnnotation(id)->toCbor());
        QCOMPARE(document->captureModel()->frameCount(), alone->captureModel()->frameCount());

        // Listed only after the good file has opened, so the same warnings during that first open
        // are not expected ones.
        const QuilloraTest::AllowedWarnings refused{"Not a regular file: ",
                                                    "\\[DocumentManager\\] Failed to load document: "};
        QVERIFY(!open(path(QStringLiteral("missing.quillpack"))));
        QVERIFY(!open(m_dir.path()));
        // open gives null for a refusal and also when the wait runs out. The two counted errors
        // show that both files were really refused, and the manager still holding one document
        // shows that a refused file leaves no entry behind.
        QCOMPARE(errors.count(), 2);
        QCOMPARE(manager.documents().size(), 1);
    }

    void archiveHoldsTheEntriesOfTheFormat()
    {
        QStringList names;
        for (const Entry& entry : readEntries(m_good))
            names.append(entry.name);
        // The order is fixed: the manifest first, then the frames by number, their record, the
        // annotations, the image index, the images and at the end the thumbnail. The positions
        // below are those of a document with three frames, so changing the sample document moves
        // them.
        QCOMPARE(names.first(), QStringLiteral("manifest.cbor"));
        QCOMPARE(names.mid(1, 4), (QStringList{"frames/frame_0.png", "frames/frame_1.png", "frames/frame_2.png",
                                               "frames/metadata.cbor"}));
        QCOMPARE(names.at(5), QStringLiteral("annotations.cbor"));
        QCOMPARE(names.at(6), QStringLiteral("assets.cbor"));
        QVERIFY(names.at(7).startsWith(QStringLiteral("assets/")));
        QCOMPARE(names.last(), QStringLiteral("thumbnail.jpg"));

        ZipArchive zip;
        QVERIFY(zip.openForReading(m_good));
        const QCborMap manifest = QCborValue::fromCbor(zip.readEntry(QStringLiteral("manifest.cbor"))).toMap();
        // The good document asks for a reader of minor version 1, while a document without a
        // capture asks for 0 in the next test. The required reader follows what the document holds
        // and not simply the program that saved it.
        QCOMPARE(manifest.value(QStringLiteral("minReaderVersion")).toMap().value(QStringLiteral("minor")).toInteger(),
                 1);
        QCOMPARE(manifest.value(QStringLiteral("appVersion")).toString(), QStringLiteral("1.3.3"));
        const QCborMap metadata = manifest.value(QStringLiteral("document")).toMap();
        // A CBOR map in Qt keeps its keys in the order in which they were stored, so the first key
        // pins where the metadata begins.
        QCOMPARE(metadata.constBegin().key().toString(), QStringLiteral("createdAt"));
        QVERIFY(!metadata.contains(QStringLiteral("isImportedImage")));
        QVERIFY(!metadata.contains(QStringLiteral("commandStack")));
        QVERIFY(metadata.contains(QStringLiteral("artboardRect")));
        QCOMPARE(QImage::fromData(zip.readEntry(QStringLiteral("thumbnail.jpg")), "JPEG").size(), QSize(320, 200));

        // The build installs unzip (scripts/debian13-packages.txt).
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty(), "unzip is not installed");
        // Has a program other than the one that wrote the archive read it. The -t option unpacks
        // the entries in memory and compares their checksums, so an error that the project's own
        // reader and writer shared would show here.
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), m_good});
        QVERIFY(unzip.waitForFinished(30000));
        QVERIFY2(unzip.exitCode() == 0, unzip.readAllStandardOutput().constData());
    }

    void documentWithoutCaptureHasNoFrameEntries()
    {
        // Neither a capture nor a thumbnail is given. The parts that are absent must leave no
        // entry at all, not an empty one, so the names are checked and not the content.
        Document document(nullptr);
        const QString file = path(QStringLiteral("nocapture.quillpack"));
        QVERIFY(save(&document, file, QImage()));
        ZipArchive zip;
        QVERIFY(zip.openForReading(file));
        for (const QString& name : zip.entryNames())
            QVERIFY2(!name.startsWith(QStringLiteral("frames/")) && name != QLatin1String("thumbnail.jpg"),
                     qPrintable(name));
        const QCborMap manifest = QCborValue::fromCbor(zip.readEntry(QStringLiteral("manifest.cbor"))).toMap();
        QCOMPARE(manifest.value(QStringLiteral("minReaderVersion")).toMap().value(QStringLiteral("minor")).toInteger(),
                 0);
    }

    void thumbnailsKeepTheirLongerSideWithinTheLimit_data()
    {
        // The longer side is brought to 2048 and the other follows in proportion, rounded. For
        // 1000 x 3000 that is 1000 * 2048 / 3000 = 682.67, stored as 683, and for 2049 x 100 the
        // short side of 99.95 rounds back to 100. At 2048 nothing is scaled.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("stored");
        QTest::newRow("wide") << QSize(4096, 1024) << QSize(2048, 512);
        QTest::newRow("tall") << QSize(1000, 3000) << QSize(683, 2048);
        QTest::newRow("at the limit") << QSize(2048, 2048) << QSize(2048, 2048);
        QTest::newRow("just above") << QSize(2049, 100) << QSize(2048, 100);
    }

    void thumbnailsKeepTheirLongerSideWithinTheLimit()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, stored);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::gray);
        // The size is taken from the decoded JPEG, so it is that of the picture really encoded and
        // not a size computed beforehand.
        QCOMPARE(QImage::fromData(DocumentSerializer::encodeThumbnail(image), "JPEG").size(), stored);
    }

    void versionRule_data()
    {
        // An expected text that is empty means the manifest is accepted; otherwise it is the full
        // message for the user. The messages are compared word for word, so a change of wording
        // has to be made here too.
        QTest::addColumn<QCborMap>("manifest");
        QTest::addColumn<QString>("expected");
        const QString damaged =
            QStringLiteral("This capture has an invalid file manifest. Your capture has not been changed.");
        QCborMap noReader{
            {QStringLiteral("formatVersion"), QCborMap{{QStringLiteral("major"), 1}, {QStringLiteral("minor"), 0}}}};
        QTest::newRow("1.0 without reader version") << noReader << QString();
        // The minor version of the format does not decide: a file of 1.9 opens as long as it says
        // that a reader of 1.1 is enough. That is how newer files with additions an older reader
        // may ignore stay readable.
        QTest::newRow("1.9 reader 1.1") << manifestWith(1, 9, 1, 1) << QString();
        // A newer major version is refused even though the file asks for a reader of 1.0 only.
        // This message names the major numbers alone, while a refusal over the reader version
        // names major and minor.
        QTest::newRow("major 2")
            << manifestWith(2, 0, 1, 0)
            << "Update Quillora to open this capture. It was saved in a newer file format (2; this version supports 1). Your capture has not been changed.";
        QTest::newRow("reader 1.2")
            << manifestWith(1, 1, 1, 2)
            << "Update Quillora to open this capture. It was saved in a newer file format (1.2; this version supports 1.1). Your capture has not been changed.";
        // A double of 1.0 is not taken for the integer 1. The version numbers must be CBOR
        // integers, so the manifest counts as invalid rather than as version 1.
        QCborMap floatMajor{
            {QStringLiteral("formatVersion"), QCborMap{{QStringLiteral("major"), 1.0}, {QStringLiteral("minor"), 0}}}};
        QTest::newRow("float major") << floatMajor << damaged;
        // Compared as stored: the largest major is newer, not -1 after a narrowing.
        QCborMap hugeMajor{
            {QStringLiteral("formatVersion"),
             QCborMap{{QStringLiteral("major"), std::numeric_limits<qint64>::max()}, {QStringLiteral("minor"), 0}}}};
        QTest::newRow("major 2^63-1")
            << hugeMajor
            << "Update Quillora to open this capture. It was saved in a newer file format (9223372036854775807; this version supports 1). Your capture has not been changed.";
        // 2^32 cut down to 32 bits would be 0 and so look older than the supported 1. The message
        // shows the number as stored, 4294967296.0, which proves that it was compared at full
        // width.
        QCborMap hugeReader = manifestWith(1, 0, 1, 0);
        hugeReader.insert(QStringLiteral("minReaderVersion"),
                          QCborMap{{QStringLiteral("major"), qint64(1) << 32}, {QStringLiteral("minor"), 0}});
        QTest::newRow("reader major 2^32")
            << hugeReader
            << "Update Quillora to open this capture. It was saved in a newer file format (4294967296.0; this version supports 1.1). Your capture has not been changed.";
        QTest::newRow("empty") << QCborMap() << damaged;
    }

    void versionRule()
    {
        QFETCH(QCborMap, manifest);
        QFETCH(QString, expected);
        QCOMPARE(checkManifestCompatibility(manifest), expected);
    }

    void damagedArchivesAreRefusedAndLeftAsTheyWere_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("source");

        const QList<Entry> good = readEntries(m_good);
        // Makes one row: copies the good entries, lets the caller change them, writes the archive
        // and takes its bytes into the row. The row does not depend on the file afterwards.
        // QVERIFY returns from this lambda only, so a failed write means a row is missing, with
        // the failure recorded.
        const auto variant = [&](const char* tag, const std::function<void(QList<Entry>&)>& change,
                                 const QString& message, const QString& source) {
            QList<Entry> entries = good;
            change(entries);
            const QString file = path(QStringLiteral("case-%1.quillpack").arg(QString::fromLatin1(tag)));
            QVERIFY(writeEntries(file, entries));
            QTest::newRow(tag) << readFile(file) << message << source;
        };
        // Returns a function for variant to apply later. Name and data are captured by value
        // because the arguments are gone by the time it runs. An entry that is not in the list is
        // left unadded.
        const auto replace = [](const QString& name, const QByteArray& data) {
            return [name, data](QList<Entry>& entries) {
                for (Entry& entry : entries) {
                    if (entry.name == name)
                        entry.data = data;
                }
            };
        };
        const QString openFailed = QStringLiteral("Failed to open ZIP archive");
        const QString noManifest = QStringLiteral("Failed to read manifest from archive");
        const QString invalidManifest =
            QStringLiteral("This capture has an invalid file manifest. Your capture has not been changed.");

        QTest::newRow("empty file") << QByteArray() << openFailed << "loadDocument";
        QTest::newRow("not an archive") << QByteArray("<html>not a capture</html>") << openFailed << "loadDocument";
        const QByteArray whole = readFile(m_good);
        // The directory that a ZIP reader starts from stands at the end of the file, so cutting
        // off the last third removes it and the archive fails to open at all.
        QTest::newRow("truncated") << whole.left(whole.size() * 2 / 3) << openFailed << "loadDocument";

        // Relies on the manifest being the first entry, which archiveHoldsTheEntriesOfTheFormat
        // checks.
        variant("no manifest", [](QList<Entry>& e) { e.removeFirst(); }, noManifest, "loadDocument");
        variant("manifest not cbor", replace("manifest.cbor", "\xff\xfe garbage"), invalidManifest, "validateManifest");
        variant("manifest not a map", replace("manifest.cbor", cbor(QCborArray{1, 2})), invalidManifest,
                "validateManifest");
        // Here both the format and the required reader are 2.0, and the message gives the reader's
        // form with both parts, 2.0 against 1.1. The requirement on the reader is thus the one
        // reported when both are too new.
        variant(
            "newer major", replace("manifest.cbor", cbor(manifestWith(2, 0, 2, 0))),
            "Update Quillora to open this capture. It was saved in a newer file format (2.0; this version supports 1.1). Your capture has not been changed.",
            "validateManifest");
        // The versions are acceptable, so the refusal can come only from the number that is not
        // finite. It is caught while the manifest is checked, before the value can reach the
        // layout of a document.
        QCborMap nanManifest = manifestWith(1, 1, 1, 0);
        nanManifest.insert(QStringLiteral("document"), QCborMap{{QStringLiteral("paddingTop"), qQNaN()}});
        variant("non-finite number", replace("manifest.cbor", cbor(nanManifest)), invalidManifest, "validateManifest");
        // With three frames and no readable record, nothing says how they belong together, so the
        // file is refused. A capture that holds a single frame is treated differently and opens,
        // as aDamagedFrameRecordKeepsTheFrame shows.
        variant("capture data not cbor", replace("frames/metadata.cbor", "\xa5"),
                "This capture is damaged: its frame record does not describe the 3 frames it holds. Your capture "
                "has not been changed.",
                "loadDocument");
        variant(
            "frame missing",
            [](QList<Entry>& e) {
            e.removeIf([](const Entry& x) { return x.name == QLatin1String("frames/frame_1.png"); });
        },
            "This capture is damaged: its frame record does not describe the 2 frames it holds. Your capture has not "
            "been changed.",
            "loadDocument");
        // The first frame gets a row of its own besides the middle one. In both cases two frames
        // face a record of three, and the frames that are left are not moved up to fill the gap.
        variant(
            "first frame missing",
            [](QList<Entry>& e) {
            e.removeIf([](const Entry& x) { return x.name == QLatin1String("frames/frame_0.png"); });
        },
            "This capture is damaged: its frame record does not describe the 2 frames it holds. Your capture has not "
            "been changed.",
            "loadDocument");
        variant("entry leaving its folder", [](QList<Entry>& e) {
            e.append({QStringLiteral("assets/../../escaped.png"), "x", false});
        }, "The capture contains an unsafe file name: assets/../../escaped.png", "loadDocument");
        // One above the limit of 1000 named in the message. The file is refused as a whole instead
        // of being opened with the first thousand.
        variant(
            "more annotations than a document holds", replace("annotations.cbor", HostileDocuments::rectangles(1001)),
            "This capture has more annotations than Quillora can open (1001; at most 1000). Your capture has not been changed.",
            "loadCompositionData");
        // A run of one repeated byte deflates to very little, so the archive stays small while the
        // entry says it unpacks to 4 MiB. A frame of 320 x 200 at four bytes a pixel takes 256,000
        // bytes, about a sixteenth of that.
        variant("frame larger than its record allows",
                [](QList<Entry>& e) {
            for (Entry& x : e) {
                if (x.name == QLatin1String("frames/frame_0.png")) {
                    x.data = QByteArray(4 << 20, 'f');
                    x.compress = true;
                }
            }
        }, "This capture is damaged: its frames are larger than the frames it lists. Your capture has not been changed.",
                "loadDocument");
        variant("control character in a name", [](QList<Entry>& e) {
            e.append({QStringLiteral("frames/a\nb.png"), "x", false});
        }, "The capture contains an unsafe file name: frames/a\nb.png", "loadDocument");

        // Bytes altered inside a stored frame: the CRC check catches them.
        QTest::newRow("altered frames/frame_0.png")
            << alteredEntry(QStringLiteral("frames/frame_0.png"))
            << QStringLiteral("Failed to read frames/frame_0.png from the archive") << "loadDocument";
    }

    // A damaged annotation bundle or image index opens what could be read, says what could not,
    // leaves the file as it was, and the first save keeps that file beside the document.
    void aDamagedPartOpensWhatCouldBeRead_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("annotations");
        QTest::addColumn<QString>("unread");

        // Gives the bytes of the good archive with one entry replaced. The name assets/ stands for
        // the image entries under that folder, while the index assets.cbor does not begin with it
        // and stays whole. The file is removed again, since the row carries the bytes.
        const auto with = [this](const QString& name, const QByteArray& data) {
            QList<Entry> entries = readEntries(m_good);
            for (Entry& entry : entries) {
                if (entry.name == name
                    || (name == QLatin1String("assets/") && entry.name.startsWith(name)
                        && !entry.name.endsWith(QLatin1String(".cbor"))))
                    entry.data = data;
            }
            const QString file = path(QStringLiteral("partly-case.quillpack"));
            writeEntries(file, entries);
            const QByteArray bytes = readFile(file);
            QFile::remove(file);
            return bytes;
        };
        // Damaged annotations leave none of them, while a damaged index or image still leaves both
        // annotations of the sample document. The damage of one part must not take another along,
        // and the three frames are expected in each row.
        QTest::newRow("annotations not cbor")
            << with(QStringLiteral("annotations.cbor"), "\x9f\x01") << 0 << "its annotations";
        QTest::newRow("altered annotations.cbor")
            << alteredEntry(QStringLiteral("annotations.cbor")) << 0 << "its annotations";
        QTest::newRow("image index not cbor")
            << with(QStringLiteral("assets.cbor"), "\xa1\x61") << 2 << "its imported images";
        QTest::newRow("image not an image")
            << with(QStringLiteral("assets/"), "not an image") << 2 << "some of its imported images";
    }

    void aDamagedPartOpensWhatCouldBeRead()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, annotations);
        QFETCH(QString, unread);
        const QString target = path(QStringLiteral("partly.quillpack"));
        const QString kept = path(QStringLiteral("partly (original).quillpack"));
        // The rows share these names, and the saves of an earlier row leave copies behind. Without
        // clearing them the next row would find its kept name taken and could pass or fail on an
        // old file.
        for (const QString& name : {target, kept, path(QStringLiteral("partly (original 2).quillpack"))})
            QFile::remove(name);
        {
            QFile out(target);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        }
        auto document = newDocument();
        DocumentSerializer serializer;
        QStringList warnings;
        // Only warnings about a damaged part are collected, because exactly one is expected below:
        // the user is told once, however many log lines the damage causes.
        QObject::connect(&serializer, &DocumentSerializer::warning,
                         [&warnings](const QString& message, const QString& source) {
            if (source == DocumentSerializer::damagedPartSource())
                warnings.append(message);
        });
        const LoadResult result = [&] {
            LoadResult r;
            QObject::connect(&serializer, &DocumentSerializer::error,
                             [&r](const QString& message, const QString&) { r.message = message; });
            r.ok = serializer.loadDocument(document.get(), target);
            return r;
        }();
        // The load must succeed and also raise no error, since a damaged part is told as a warning
        // and an error would read as a refusal.
        QVERIFY2(result.ok && result.message.isEmpty(), qPrintable(result.message));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(unread), qPrintable(warnings.first()));
        QCOMPARE(document->compositionModel()->rowCount(), annotations);
        QCOMPARE(document->captureModel()->frameCount(), 3);
        // Opening must not touch the file. The damaged bytes are still on disk until the user
        // saves.
        QCOMPARE(readFile(target), file);

        // The first save replaces the damaged file, so its bytes must turn up under the kept name.
        // The second save replaces a file that this program wrote whole, and must not make another
        // copy.
        QVERIFY(save(document.get(), target, m_thumbnail));
        QCOMPARE(readFile(kept), file);
        QVERIFY(save(document.get(), target, m_thumbnail));
        QVERIFY(!QFile::exists(path(QStringLiteral("partly (original 2).quillpack"))));
        auto again = newDocument();
        QVERIFY(load(again.get(), target).ok);
        QCOMPARE(again->compositionModel()->rowCount(), annotations);
    }

    // A frame record damaged in any field, or lost, beside the one frame it no longer describes:
    // the document opens with that frame, says its record is damaged, keeps the file beside it
    // before the first save, and the save writes the frame as the archive held it. A record that
    // fails to name two frames is refused and the file left as it was.
    void aDamagedFrameRecordKeepsTheFrame_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("opens");
        // Builds the set of damaged records from a capture of 64 x 48. Each file carries the
        // answer it should get, so the expectation is stored with the damage and not worked out
        // here. An empty set fails, as it would otherwise leave the test without rows.
        const QList<HostileDocuments::HostileFile> set =
            HostileDocuments::damagedFrameRecords(m_dir.path(), QSize(64, 48));
        QVERIFY(!set.isEmpty());
        for (const HostileDocuments::HostileFile& file : set)
            QTest::newRow(qPrintable(file.tag)) << file.bytes << (file.answer == HostileDocuments::HostileFile::Opens);
    }

    void aDamagedFrameRecordKeepsTheFrame()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, opens);
        const QString target = path(QStringLiteral("record.quillpack"));
        const QString kept = path(QStringLiteral("record (original).quillpack"));
        QFile::remove(target);
        QFile::remove(kept);
        {
            QFile out(target);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        }
        // Collects the frame bodies of an archive without their record. It is used before the load
        // and after the save, so that the two lists compare the bytes and the number of frames.
        const auto framesOf = [](const QString& archive) {
            QList<QByteArray> frames;
            for (const HostileDocuments::Entry& entry : HostileDocuments::entriesOf(archive)) {
                if (entry.name.startsWith(QLatin1String("frames/")) && !entry.name.endsWith(QLatin1String(".cbor")))
                    frames.append(entry.data);
            }
            return frames;
        };
        // Read before the load and before the save replaces the file, since afterwards the archive
        // on disk is a different one.
        const QList<QByteArray> held = framesOf(target);
        const QuilloraTest::AllowedWarnings told{"The frame record (does not describe|lists)"};
        auto document = newDocument();
        const LoadResult result = load(document.get(), target);
        if (!opens) {
            // The rows that do not open are those with two frames. Nothing was changed by the
            // attempt, so the test is finished once the file has compared equal.
            QVERIFY(!result.ok);
            QVERIFY2(result.message.contains(QStringLiteral("frame record does not describe the 2 frames")),
                     qPrintable(result.message));
            QCOMPARE(readFile(target), file);
            return;
        }
        QVERIFY2(result.ok, qPrintable(result.message));
        QVERIFY2(result.notice.contains(QStringLiteral("its frame record")), qPrintable(result.notice));
        QCOMPARE(held.size(), 1);
        CaptureModel* capture = document->captureModel();
        QCOMPARE(capture->frameCount(), 1);
        // The frame extracted for use is byte for byte the one in the archive, and its size comes
        // from the picture, because the damaged record cannot be relied on for it.
        QCOMPARE(readFile(capture->resolveFramePath(0)), held.first());
        QCOMPARE(capture->loadFrameImage(0).size(), QSize(64, 48));
        QCOMPARE(readFile(target), file);

        QVERIFY(save(document.get(), target, m_thumbnail));
        QCOMPARE(readFile(kept), file);
        QCOMPARE(framesOf(target), held);
        auto again = newDocument();
        // The saved file opens without a notice, which shows that the save wrote a new record to
        // go with the frame instead of carrying the damaged one over.
        const LoadResult reopened = load(again.get(), target);
        QVERIFY2(reopened.ok && reopened.notice.isEmpty(), qPrintable(reopened.message + reopened.notice));
        QCOMPARE(again->captureModel()->frameCount(), 1);
        QCOMPARE(again->captureModel()->loadFrameImage(0).size(), QSize(64, 48));
    }

    // A save that has to write a frame blank (its file went since the document opened) keeps
    // the file it replaces beside it, once: that file may hold the frame.
    void aSaveWritingAFrameBlankKeepsTheFileItReplaces()
    {
        const QString target = path(QStringLiteral("blank-frame.quillpack"));
        const QString kept = path(QStringLiteral("blank-frame (original).quillpack"));
        for (const QString& name : {target, kept, path(QStringLiteral("blank-frame (original 2).quillpack"))})
            QFile::remove(name);
        QVERIFY(QFile::copy(m_good, target));
        auto document = newDocument();
        QVERIFY(load(document.get(), target).ok);
        // Frames of an open document lie as files outside the archive and are read again at a
        // save. Deleting the second one leaves the save nothing to copy for it, while the archive
        // at the target still holds that frame.
        QVERIFY(QFile::remove(document->captureModel()->resolveFramePath(1)));
        QVERIFY(save(document.get(), target, m_thumbnail));
        // The copy beside the document is the file as it was before the save, so the frame now
        // written blank can still be found in it. The second save must not add another copy,
        // although its frame file is still gone.
        QCOMPARE(readFile(kept), readFile(m_good));
        QVERIFY(save(document.get(), target, m_thumbnail));
        QVERIFY(!QFile::exists(path(QStringLiteral("blank-frame (original 2).quillpack"))));
    }

    // Entries under assets/ that the image index does not name are never read, however large
    // they say they are, and the file is kept beside the document before a save leaves them out.
    void entriesTheImageIndexDoesNotNameAreNotRead()
    {
        QList<HostileDocuments::Entry> plain =
            HostileDocuments::plainDocumentEntries(path(QStringLiteral("plain.quillpack")));
        QVERIFY(!plain.isEmpty());
        // The index is present and valid but lists no image, so the two large entries added next
        // are named nowhere.
        HostileDocuments::setEntry(plain, QStringLiteral("assets.cbor"), HostileDocuments::assetIndex({}, QSize()));
        const QString file = path(QStringLiteral("unlisted.quillpack"));
        const QByteArray bytes = HostileDocuments::archiveWithBodies(
            plain, {QStringLiteral("assets/junk0.bin"), QStringLiteral("assets/junk1.bin")}, QByteArray(1 << 20, 'j'),
            200, false);
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        }
        const QuilloraTest::AllowedWarnings unlisted{"entries under assets/ are named by no imported image"};
        // The peak is reset first so that memory used by earlier cases does not count. What the
        // load may add to the memory in use is 64 * 1024 KiB, or 64 MiB.
        resetPeakMemory();
        const qint64 before = processStatusKiB(0, "VmRSS");
        auto document = newDocument();
        const LoadResult result = load(document.get(), file);
        QVERIFY2(result.ok, qPrintable(result.message));
        QVERIFY2(peakMemoryKiB() - before < 64 * 1024, qPrintable(QString::number(peakMemoryKiB() - before)));
        QVERIFY2(result.notice.contains(QStringLiteral("imported images")), qPrintable(result.notice));
        // Entries the index does not name do not become images of the document. The user is still
        // told, because a save would leave them out.
        QCOMPARE(document->assetManager()->assetCount(), 0);
    }

    // What a ".cbor" entry holds is counted item by item as it would be decoded: a few bytes a
    // thousandfold deflated that decode past the bound, or nest deeper than any writer of the
    // format, are damage, found without decoding them.
    void aDecodeIsBoundedByWhatItHolds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<bool>("decodes");
        // Builds a CBOR array by hand: the byte 0x9a announces an array whose length follows in
        // four bytes, then come the items of one byte each. An array of 1000 items is thus 1005
        // bytes long, far fewer than its decoded form takes.
        const auto arrayOf = [](qint64 items, char item) {
            QByteArray bytes("\x9a", 1);
            HostileImages::Detail::putBigEndian32(bytes, quint32(items));
            return bytes + QByteArray(items, item);
        };
        QTest::newRow("one-byte items within") << arrayOf(1000, '\x01') << qint64(32 << 10) << true;
        // 4000 items are 4005 bytes of input, yet they exceed a budget of 32,768, while 1000 fit.
        // An item is therefore counted at more than the 8 bytes that 32,768 / 4000 gives, as what
        // it takes decoded and not as what it takes in the file.
        QTest::newRow("one-byte items beyond") << arrayOf(4000, '\x01') << qint64(32 << 10) << false;
        // A thousand empty maps go beyond the budget that a thousand small numbers keep to, so a
        // container counts for more than a number, even with nothing in it.
        QTest::newRow("empty maps beyond") << arrayOf(1000, '\xa0') << qint64(32 << 10) << false;
        QTest::newRow("a string within") << QCborValue(QString(20000, u'a')).toCbor() << qint64(32 << 10) << true;
        QTest::newRow("a string beyond") << QCborValue(QString(40000, u'a')).toCbor() << qint64(32 << 10) << false;
        QTest::newRow("a tagged map") << QCborValue(QCborKnownTags::Signature, QCborMap{{1, 2}}).toCbor()
                                      << qint64(1 << 10) << true;
        // The map is the first level and the loop wraps it in kMaxNesting - 1 arrays, which makes
        // exactly the deepest nesting allowed. The next but one row adds a single array and must
        // fail. Both have a budget of 1 MiB, so that depth and not size decides.
        QCborValue nested = QCborMap{{QStringLiteral("deepest"), 1}};
        for (int level = 1; level < CborSerializationUtils::kMaxNesting; ++level)
            nested = QCborArray{nested};
        QTest::newRow("nested as deep as a decode takes") << nested.toCbor() << qint64(1 << 20) << true;
        QTest::newRow("nested deeper") << QCborValue(QCborArray{nested}).toCbor() << qint64(1 << 20) << false;
        // The header still promises 1000 items after the bytes have been cut to 500, so the input
        // ends in the middle of the array. The budget is ample and the failure comes from the
        // missing items.
        QTest::newRow("cut short") << arrayOf(1000, '\x01').left(500) << qint64(1 << 20) << false;
        QTest::newRow("a real bundle") << HostileDocuments::mixedAnnotations(40) << qint64(1 << 20) << true;
    }

    void aDecodeIsBoundedByWhatItHolds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, budget);
        QFETCH(bool, decodes);
        bool ok = false;
        // Where the bounded decode accepts the bytes it must give the same value as Qt's own
        // decoder: the counting may refuse input but may not change it. After a refusal the value
        // is not looked at.
        const QCborValue value = CborSerializationUtils::decodeBounded(bytes, &ok, budget);
        QCOMPARE(ok, decodes);
        if (decodes)
            QCOMPARE(value, QCborValue::fromCbor(bytes));
    }

    // An annotation's id longer than any the editor makes is replaced by one it makes: the
    // annotation opens, and nothing holds the long id.
    void anIdLongerThanTheEditorMakesIsReplaced()
    {
        QList<HostileDocuments::Entry> entries =
            HostileDocuments::plainDocumentEntries(path(QStringLiteral("plain.quillpack")));
        QVERIFY(!entries.isEmpty());
        // 1 << 20 is 1,048,576 characters, the number that the expected warning below names.
        const QString longId(1 << 20, u'i');
        HostileDocuments::replaceEntry(
            entries, QStringLiteral("annotations.cbor"),
            HostileDocuments::bundle(
                {HostileDocuments::bundleElement(longId, HostileDocuments::rectangle(5, 5)),
                 HostileDocuments::bundleElement(QStringLiteral("r"), HostileDocuments::rectangle(60, 5))}));
        const QString file = path(QStringLiteral("long-id.quillpack"));
        QVERIFY(HostileDocuments::writeEntries(file, entries));
        const QuilloraTest::AllowedWarnings replaced{"An annotation's id of 1048576 characters is replaced"};
        auto document = newDocument();
        QVERIFY(load(document.get(), file).ok);
        const QStringList ids = document->getAllAnnotationIds();
        // Both annotations are there: the one with the long id under a new one, and the one called
        // r under its own. Only an id beyond the limit is replaced, and an annotation is not
        // dropped for its id.
        QCOMPARE(ids.size(), 2);
        QVERIFY(ids.contains(QStringLiteral("r")));
        for (const QString& id : ids)
            QVERIFY(id.size() <= LoadedAnnotationBounds::kMaxIdLength);
    }

    // An imported image read from a document is written back as it was read, byte for byte: a
    // JPEG is not encoded again and loses nothing to a save.
    void importedImagesAreWrittenBackAsTheyWereRead()
    {
        namespace H = HostileDocuments;
        QList<H::Entry> entries = H::plainDocumentEntries(path(QStringLiteral("plain.quillpack")));
        QVERIFY(!entries.isEmpty());
        // A pattern that changes from pixel to pixel loses detail at a JPEG quality of 40, so
        // encoding it a second time would be likely to give other bytes. A plain colour could
        // survive that unnoticed.
        QImage image(120, 80, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (x ^ y) * 2 % 256));
        }
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "JPEG", 40));
        const QString id = QStringLiteral("6a0c3e1b-2d4f-4a5b-8c7d-9e0f1a2b3c4d");
        const QString entry = QStringLiteral("assets/%1.jpg").arg(id);
        entries.append({entry, jpeg});
        // The index names the file relative to the assets folder: id.jpg in the record belongs to
        // the entry assets/id.jpg. The id, the record and the entry name must agree, or the image
        // would count as missing or as unlisted.
        const QCborMap record{{QStringLiteral("assetId"), id},
                              {QStringLiteral("type"), QStringLiteral("image")},
                              {QStringLiteral("filePath"), id + QStringLiteral(".jpg")},
                              {QStringLiteral("width"), 120},
                              {QStringLiteral("height"), 80}};
        H::setEntry(entries, QStringLiteral("assets.cbor"),
                    QCborValue(QCborMap{{QStringLiteral("assets"), QCborArray{record}}, {QStringLiteral("version"), 1}})
                        .toCbor());
        const QString file = path(QStringLiteral("with-jpeg.quillpack"));
        QVERIFY(H::writeEntries(file, entries));

        auto document = newDocument();
        QVERIFY(load(document.get(), file).ok);
        const QString again = path(QStringLiteral("with-jpeg-again.quillpack"));
        QVERIFY(save(document.get(), again, m_thumbnail));
        ZipArchive zip;
        QVERIFY(zip.openForReading(again));
        // Looks the entry up by its old name, so the save must keep the id and the extension as
        // well as the bytes.
        QCOMPARE(zip.readEntry(entry), jpeg);
    }

    // A frame file that vanished or reads empty before a save, or an imported image that cannot
    // be encoded, is left out of that save alone: the rest is saved and opens again.
    void aSaveLeavesOutWhatCannotBeRead_data()
    {
        QTest::addColumn<QString>("loss");
        QTest::newRow("frame gone") << "gone";
        QTest::newRow("frame empty") << "empty";
        QTest::newRow("image that cannot be encoded") << "image";
    }

    void aSaveLeavesOutWhatCannotBeRead()
    {
        QFETCH(QString, loss);
        auto document = sampleDocument(3, QSize(320, 200));
        QVERIFY(document);
        // Index 1 is the second frame. It lies between two others, so the test can also see that
        // the third one keeps its place.
        const QString frame = document->captureModel()->resolveFramePath(1);
        if (loss == QLatin1String("gone"))
            QVERIFY(QFile::remove(frame));
        if (loss == QLatin1String("empty"))
            QVERIFY(QFile::resize(frame, 0));
        DocumentSerializer serializer;
        // The loss has happened before this call, so the snapshot already notices it and lists the
        // frame as dropped, counted from 1 for the user: index 1 becomes frame 2. It stays valid,
        // since a lost frame does not stop the save.
        DocumentSaveSnapshot snapshot = serializer.createSaveSnapshot(document.get(), m_thumbnail);
        QVERIFY2(snapshot.valid, qPrintable(snapshot.error));
        if (loss == QLatin1String("image")) {
            // JPEG cannot hold an image this wide: the imported image cannot be written.
            const QString id = document->assetManager()->importPixmap(
                QPixmap::fromImage(QImage(8000, 2, QImage::Format_RGB32)), QStringLiteral("jpg"));
            // The snapshot is taken again because the first one does not hold the image just
            // imported. The imported picture of 8000 x 2 is then exchanged in the snapshot for one
            // 70,000 pixels wide, beyond the 65,500 that the JPEG encoder takes, so the failure
            // arises during the write.
            snapshot = serializer.createSaveSnapshot(document.get(), m_thumbnail);
            snapshot.assetImages[document->assetManager()->getAssetPath(id)] = QImage(70000, 1, QImage::Format_RGB32);
        } else {
            QCOMPARE(snapshot.dropped, QStringList{QStringLiteral("frame 2")});
        }
        const QString target = path(QStringLiteral("left-out-%1.quillpack").arg(loss));
        QVERIFY(serializer.saveDocument(snapshot, target));

        auto again = newDocument();
        QVERIFY(load(again.get(), target).ok);
        QCOMPARE(again->compositionModel()->rowCount(), 2);
        QCOMPARE(again->captureModel()->frameCount(), 3);
        const QImage second = again->captureModel()->loadFrameImage(1);
        if (loss == QLatin1String("image")) {
            QCOMPARE(second.size(), QSize(320, 200));
        } else {
            // Saved blank at its size, so that the other frames keep their places.
            QCOMPARE(second.size(), QSize(320, 200));
            QCOMPARE(second.pixelColor(160, 100).alpha(), 0);
        }
        QVERIFY(!again->captureModel()->loadFrameImage(2).isNull());
    }

    void damagedArchivesAreRefusedAndLeftAsTheyWere()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QFETCH(QString, source);
        const QString target = path(QStringLiteral("damaged.quillpack"));
        QFile::remove(target);
        {
            QFile out(target);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        // Listed after the damaged file has been written, so it is in both listings. Equal
        // listings then mean that a refused load neither adds files to the folder nor removes
        // some.
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
        auto document = newDocument();
        const LoadResult result = load(document.get(), target);
        QVERIFY(!result.ok);
        // A row may leave its message empty when the wording does not matter. The source is
        // compared in either case, as it tells which step refused the file.
        if (!message.isEmpty())
            QCOMPARE(result.message, message);
        QCOMPARE(result.source, source);
        QCOMPARE(readFile(target), file);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), before);
    }

    // Numbers and texts beyond what the editor makes are bounded as they are read, so that
    // nothing laid out from them costs more than the editor's own annotations do; numbers the
    // editor's controls give a range keep to it.
    void annotationsAreBoundedToWhatTheEditorMakes_data()
    {
        QTest::addColumn<QByteArray>("bundle");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QPointF>("endPoint");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<int>("textLength");
        QTest::addColumn<QString>("property");
        QTest::addColumn<double>("value");
        // The bound is taken from the loader's own constant, so these rows follow it when it
        // changes.
        const double far = LoadedAnnotationBounds::kMaxCoordinate;
        // A value beyond the bound becomes the bound with its sign kept, so 1e300 and -1e300 end
        // at the two opposite limits. The remaining columns say what is not checked: a zero point,
        // a length of -1 and an empty property name.
        QTest::newRow("redaction to 1e300") << HostileDocuments::redactionTo(1e300, -1e300) << "redact"
                                            << QPointF(far, -far) << QPointF() << -1 << QString() << 0.0;
        QTest::newRow("rectangle moved by 1e300") << HostileDocuments::rectangleMovedBy(1e300, 5) << "moved"
                                                  << QPointF(40, 30) << QPointF(far, 5) << -1 << QString() << 0.0;
        QTest::newRow("text of 21 million characters")
            << HostileDocuments::textOf(21 << 20) << "text" << QPointF() << QPointF() << 2500 << QString() << 0.0;
        // A text of exactly 2500 characters stays whole, and the longer one above is cut to the
        // same length. Together the two rows place the limit at 2500, with the limit itself
        // allowed.
        QTest::newRow("text the editor accepts")
            << HostileDocuments::textOf(2500) << "text" << QPointF() << QPointF() << 2500 << QString() << 0.0;
        // Makes a bundle with a single annotation that differs from an ordinary one in the named
        // property alone, so what the load changes can be traced to that value.
        const auto withProperty = [](const char* type, const char* name, double value) {
            const QCborMap annotation{{QStringLiteral("type"), QLatin1String(type)},
                                      {QStringLiteral("startPoint"), QCborArray{0.0, 0.0}},
                                      {QStringLiteral("endPoint"), QCborArray{100.0, 80.0}},
                                      {QLatin1String(name), value}};
            return HostileDocuments::bundle({HostileDocuments::bundleElement(QStringLiteral("a"), annotation)});
        };
        // The bounds belong to the property: a stroke of 1e6 comes back as 40, a font size of
        // 30,000 as 300 and an intensity of -5 as 0. The arrow's 12.5 lies within its range and
        // must come back unrounded.
        QTest::newRow("rectangle's stroke of 1e6") << withProperty("rectangle", "strokeWidth", 1e6) << "a" << QPointF()
                                                   << QPointF() << -1 << QStringLiteral("strokeWidth") << 40.0;
        QTest::newRow("text of font size 30000") << withProperty("text", "fontSize", 30000) << "a" << QPointF()
                                                 << QPointF() << -1 << QStringLiteral("fontSize") << 300.0;
        QTest::newRow("redaction of intensity -5") << withProperty("redact", "intensity", -5) << "a" << QPointF()
                                                   << QPointF() << -1 << QStringLiteral("intensity") << 0.0;
        QTest::newRow("arrow's stroke the editor makes")
            << withProperty("arrow", "strokeWidth", 12.5) << "a" << QPointF() << QPointF() << -1
            << QStringLiteral("strokeWidth") << 12.5;
    }

    void annotationsAreBoundedToWhatTheEditorMakes()
    {
        QFETCH(QByteArray, bundle);
        QFETCH(QString, id);
        QFETCH(QPointF, endPoint);
        QFETCH(QPointF, offset);
        QFETCH(int, textLength);
        QFETCH(QString, property);
        QFETCH(double, value);
        QList<HostileDocuments::Entry> entries =
            HostileDocuments::plainDocumentEntries(path(QStringLiteral("plain.quillpack")));
        QVERIFY(!entries.isEmpty());
        HostileDocuments::replaceEntry(entries, QStringLiteral("annotations.cbor"), bundle);
        const QString file = path(QStringLiteral("bounded.quillpack"));
        QVERIFY(HostileDocuments::writeEntries(file, entries));
        const QByteArray before = readFile(file);

        const QuilloraTest::AllowedWarnings bounded{"holds values beyond what the editor makes; they were bounded"};
        auto document = newDocument();
        const LoadResult result = load(document.get(), file);
        QVERIFY2(result.ok, qPrintable(result.message));
        Annotation* annotation = document->getAnnotation(id);
        QVERIFY(annotation);
        // A point of (0, 0) counts as null in Qt and serves as the mark for not checked. A row
        // that expects exactly the origin would therefore go untested.
        if (!endPoint.isNull())
            QCOMPARE(annotation->property("endPoint").toPointF(), endPoint);
        if (!offset.isNull()) {
            const QTransform transform = document->compositionModel()->getAnnotationTransform(id);
            // The offset is not a property of the annotation. It is kept as the translation of its
            // transform in the composition model, so it is read from there.
            QCOMPARE(QPointF(transform.dx(), transform.dy()), offset);
        }
        if (textLength >= 0)
            QCOMPARE(annotation->property("text").toString().size(), textLength);
        if (!property.isEmpty())
            QCOMPARE(annotation->property(qPrintable(property)).toDouble(), value);
        QCOMPARE(readFile(file), before);
    }

    // Eight frame entries sharing one body of zeros, in a file of half a megabyte: bodies larger
    // than the frames they declare are refused before anything is written, and so are bodies
    // within that which are no image.
    void frameExtractionStopsAtWhatTheFramesDeclare_data()
    {
        QTest::addColumn<QSize>("declared");
        QTest::addColumn<qint64>("bodySize");
        QTest::addColumn<QString>("message");
        // A frame of 1920 x 1080 at four bytes a pixel is 8,294,400 bytes, and a body of 500 MiB
        // is about 63 times that, so its size refuses it. A frame of 1000 x 500 takes 2,000,000
        // bytes; 6 MiB is about three times as much and still passes, so that file is refused for
        // its content.
        QTest::newRow("500 MB bodies of 1920x1080 frames")
            << QSize(1920, 1080) << (qint64(500) << 20)
            << QStringLiteral("This capture is damaged: its frames are larger than the frames it lists. "
                              "Your capture has not been changed.");
        QTest::newRow("6 MB bodies of 1000x500 frames")
            << QSize(1000, 500) << (qint64(6) << 20)
            << QStringLiteral("This capture is damaged: frames/frame_0.png holds no image. Your capture has not been "
                              "changed.");
    }

    void frameExtractionStopsAtWhatTheFramesDeclare()
    {
        QFETCH(QSize, declared);
        QFETCH(qint64, bodySize);
        QFETCH(QString, message);
        QList<HostileDocuments::Entry> entries =
            HostileDocuments::plainDocumentEntries(path(QStringLiteral("plain.quillpack")));
        QVERIFY(!entries.isEmpty());
        // Takes out the frames and the record of the plain document, because the new record
        // describes eight frames and leftovers would change the count.
        entries.removeIf([](const HostileDocuments::Entry& e) { return e.name.startsWith(QLatin1String("frames/")); });
        entries.append({QStringLiteral("frames/metadata.cbor"), HostileDocuments::frameRecords(8, declared)});
        QStringList shared;
        for (int i = 0; i < 8; ++i)
            shared.append(QStringLiteral("frames/frame_%1.png").arg(i));
        const QByteArray bytes = HostileDocuments::archiveWithSharedBody(entries, shared, bodySize);
        // Shows that the archive is as small as intended: for bodies of 6 MiB it must stay below
        // 62,914 bytes. Were the body written out once for every name, or left uncompressed, the
        // file would be far larger.
        QVERIFY(bytes.size() < bodySize / 100);
        const QString file = path(QStringLiteral("shared-body.quillpack"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }

        auto document = newDocument();
        const LoadResult result = load(document.get(), file);
        QVERIFY(!result.ok);
        QCOMPARE(result.message, message);
        // The folder for extracted frames must be empty after a refusal. A load that wrote some of
        // the frames and stopped later would leave them here.
        QCOMPARE(QDir(document->captureModel()->ensureTempFramesDir()).entryList(QDir::Files), QStringList());
        QCOMPARE(readFile(file), bytes);
    }

    // Frames and stored rectangles that claim more than the bytes hold: a record of 32768 x 32768
    // over a 64 x 64 image opens at the image's size, a selection of 10^9 pixels is cut to the
    // frame, five thousand records of one file open with that file as the one frame, a frame
    // beyond what opens is refused before anything is decoded, and images larger than the editor
    // imports are left out.
    void framesHoldWhatTheirBytesHold_data()
    {
        namespace H = HostileDocuments;
        using HEntry = HostileDocuments::Entry;
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<int>("assets");
        const QList<HEntry> plain = H::plainDocumentEntries(path(QStringLiteral("plain.quillpack")), QSize(64, 48));
        QVERIFY(!plain.isEmpty());
        const QByteArray small = ArchiveFixture::encode(ArchiveFixture::frameImage(QSize(64, 48), 1), "PNG");
        // Turns a list of entries into the bytes of an archive. The file of that name serves again
        // for the next row, which does no harm because the bytes have been read by then.
        const auto made = [&](const QList<HEntry>& entries) {
            return H::written(path(QStringLiteral("making")), entries);
        };
        const auto framed = [&](const H::FrameRecordClaims& claims, const QList<HEntry>& frames) {
            return made(H::withFrames(plain, frames, claims));
        };
        const QList<HEntry> one{{QStringLiteral("frames/frame_0.png"), small}};

        // The record claims 32768 x 32768 while the picture is 64 x 48. The frame, its mask and
        // the selection are expected at the size of the picture, so the claim does not reach the
        // layout.
        H::FrameRecordClaims stretched;
        stretched.size = QSize(32768, 32768);
        QTest::newRow("64 x 48 frame recorded as 32768 x 32768")
            << framed(stretched, one) << QString() << QSize(64, 48) << QRect(0, 0, 64, 48) << 0;
        H::FrameRecordClaims selection;
        selection.size = QSize(64, 48);
        selection.selection = QRect(0, 0, 1000000000, 1000000000);
        QTest::newRow("selection of 10^9 x 10^9")
            << framed(selection, one) << QString() << QSize(64, 48) << QRect(0, 0, 64, 48) << 0;
        // The selection runs from -5000 to 11,384 across and from 20 to 16,404 down. What it
        // shares with a frame of 64 x 48 starts at 0, 20 and is 64 wide and 48 - 20 = 28 high.
        selection.selection = QRect(-5000, 20, 16384, 16384);
        QTest::newRow("selection reaching past the frame")
            << framed(selection, one) << QString() << QSize(64, 48) << QRect(0, 20, 64, 28) << 0;
        H::FrameRecordClaims lie;
        lie.count = 5000;
        lie.size = QSize(64, 48);
        lie.oneFileForAll = true;
        // A record of five thousand frames for the one the archive holds is a damaged record: the
        // frame opens.
        QTest::newRow("5,000 frames recorded, one held")
            << framed(lie, one) << QString() << QSize(64, 48) << QRect(0, 0, 64, 48) << 0;
        // 16383 x 16383 pixels at four bytes each come to about 1 GiB. A uniform picture of that
        // size is small in the file, so its length gives no hint, and the refusal must come from
        // the size in its header.
        H::FrameRecordClaims webp;
        webp.size = QSize(16383, 16383);
        webp.extension = QStringLiteral("webp");
        QTest::newRow("WebP frame of 16383 x 16383")
            << framed(webp, {{QStringLiteral("frames/frame_0.webp"), HostileImages::uniformWebP(QSize(16383, 16383))}})
            << ImageLimits::tooLargeMessage(QSize(16383, 16383)) + QStringLiteral(" Your capture has not been changed.")
            << QSize() << QRect() << 0;
        // What the decoder allocates, not what the first image says: a GIF's logical screen.
        const QByteArray screenGif = HostileImages::gifOnScreen(QSize(16000, 16000), QSize(1, 1));
        H::FrameRecordClaims onePixel;
        onePixel.size = QSize(1, 1);
        QTest::newRow("frame of a GIF of a pixel on a 16000 x 16000 screen")
            << framed(onePixel, {{QStringLiteral("frames/frame_0.png"), screenGif}})
            << ImageLimits::tooLargeMessage(QSize(16000, 16000)) + QStringLiteral(" Your capture has not been changed.")
            << QSize() << QRect() << 0;
        // The size lies within what may open, as the lossless WebP row of the same size shows, so
        // the size check lets it pass. It is refused for the picture data that is not there.
        H::FrameRecordClaims atTheBound;
        atTheBound.size = QSize(8192, 8192);
        QTest::newRow("frame of a PNG header of 8192 x 8192 without its data")
            << framed(atTheBound,
                      {{QStringLiteral("frames/frame_0.png"), HostileImages::pngHeaderOnly(QSize(8192, 8192))}})
            << QStringLiteral(
                   "This capture is damaged: frames/frame_0.png holds no image. Your capture has not been changed.")
            << QSize() << QRect() << 0;
        // A vector picture is no frame, whatever its name: its decoder would decode what it embeds.
        QTest::newRow("frame of an SVG of eight GIFs on 16000 x 16000 screens")
            << framed(onePixel, {{QStringLiteral("frames/frame_0.png"), HostileImages::svgOfEmbeddedGifs(8)}})
            << QStringLiteral(
                   "This capture is damaged: frames/frame_0.png holds no image. Your capture has not been changed.")
            << QSize() << QRect() << 0;
        // The header check reads as much of a frame as its header takes, however little that is.
        webp.size = QSize(8192, 8192);
        // Decoded, this frame would take 8192 * 8192 * 4 bytes, which is 256 MiB. The test allows
        // the load to raise the peak by less than 128 MiB, so the file can pass only if opening it
        // does not decode the frame.
        QTest::newRow("lossless WebP frame of 8192 x 8192 in 30 bytes")
            << framed(webp,
                      {{QStringLiteral("frames/frame_0.webp"), HostileImages::uniformWebP(QSize(8192, 8192), true)}})
            << QString() << QSize(8192, 8192) << QRect(0, 0, 8192, 8192) << 0;
        QList<HEntry> assets = plain;
        QStringList ids;
        // One index entry size is given for both images, the larger one. The image of 640 x 480 is
        // taken all the same and the other left out, so what counts is the size in the image and
        // not the one in the index.
        for (const QSize& size : {QSize(16383, 16383), QSize(640, 480)}) {
            const QString id = QStringLiteral("4b1e2c3d-0000-4000-8000-00000000000%1").arg(ids.size());
            ids.append(id);
            assets.append({QStringLiteral("assets/%1.png").arg(id), HostileImages::blankPng(size)});
        }
        H::setEntry(assets, QStringLiteral("assets.cbor"), H::assetIndex(ids, QSize(16383, 16383)));
        QTest::newRow("an image of 16383 x 16383 beside one of 640 x 480")
            << made(assets) << QString() << QSize(64, 48) << QRect(0, 0, 64, 48) << 1;

        // Images each within the bound, held as the bytes of their entries: all are taken,
        // identical bytes are held once, and names listing one body are read once.
        const QByteArray largest = HostileImages::blankRgbaPng(QSize(8192, 8192));
        // Makes a document with a number of images of 8192 x 8192, either equal byte for byte or
        // told apart by a mark. Sixteen of them decoded would take 4 GiB, so they have to be held
        // undecoded to stay within the limit on memory.
        const auto withImages = [&](int count, bool identical) {
            QList<HEntry> entries = plain;
            QStringList names;
            for (int i = 0; i < count; ++i) {
                // Fills the number with zeros to twelve digits, so 7 becomes 000000000007 and the
                // id has the length of a real one.
                names.append(QStringLiteral("5c2f3e4d-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
                entries.append({QStringLiteral("assets/%1.png").arg(names.last()),
                                identical ? largest : H::markedPng(largest, i)});
            }
            H::setEntry(entries, QStringLiteral("assets.cbor"), H::assetIndex(names, QSize(8192, 8192)));
            return entries;
        };
        QTest::newRow("16 images of 8192 x 8192")
            << made(withImages(16, false)) << QString() << QSize(64, 48) << QRect(0, 0, 64, 48) << 16;
        // Sixteen entries with equal bytes still count as sixteen images, each with its own id.
        // That differs from the next row, where a thousand names point to one and the same body in
        // the archive and a single image is taken.
        QTest::newRow("16 identical images of 8192 x 8192")
            << made(withImages(16, true)) << QString() << QSize(64, 48) << QRect(0, 0, 64, 48) << 16;
        QList<HEntry> listed = withImages(0, false);
        QStringList listedIds;
        QStringList listedNames;
        for (int i = 0; i < 1000; ++i) {
            listedIds.append(QStringLiteral("5c2f3e4d-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
            listedNames.append(QStringLiteral("assets/%1.png").arg(listedIds.last()));
        }
        H::setEntry(listed, QStringLiteral("assets.cbor"), H::assetIndex(listedIds, QSize(8192, 8192)));
        QTest::newRow("1,000 names of one body") << H::archiveWithSharedBody(listed, listedNames, largest) << QString()
                                                 << QSize(64, 48) << QRect(0, 0, 64, 48) << 1;
        QList<HEntry> screens = plain;
        QStringList screenIds;
        for (int i = 0; i < 8; ++i) {
            screenIds.append(QStringLiteral("5c2f3d4e-0000-4000-8000-00000000000%1").arg(i));
            screens.append({QStringLiteral("assets/%1.png").arg(screenIds.last()), screenGif});
        }
        H::setEntry(screens, QStringLiteral("assets.cbor"), H::assetIndex(screenIds, QSize(1, 1)));
        // The pixel named in the index and in the GIF's first image would be harmless in size; its
        // screen of 16000 x 16000 is what a decoder allocates. All eight are left out and the
        // document opens without them.
        QTest::newRow("eight images, each a GIF of a pixel on a 16000 x 16000 screen")
            << made(screens) << QString() << QSize(64, 48) << QRect(0, 0, 64, 48) << 0;
    }

    void framesHoldWhatTheirBytesHold()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QFETCH(QSize, frame);
        QFETCH(QRect, selection);
        QFETCH(int, assets);
        const QString target = path(QStringLiteral("claims.quillpack"));
        {
            QFile out(target);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        }
        const QuilloraTest::AllowedWarnings claims{"is recorded as",
                                                   "reached beyond the frames",
                                                   "names the file of an earlier frame",
                                                   "larger than the editor imports",
                                                   "left out",
                                                   "damaged",
                                                   "could not be read",
                                                   "has no image data",
                                                   "holds less data than its picture",
                                                   "The frame record does not describe"};
        const qint64 peakBefore = peakMemoryKiB();
        auto document = newDocument();
        const LoadResult result = load(document.get(), target);
        // The difference is in KiB, so the load may raise the peak by less than 128 MiB. This is
        // what ties the large claims of the rows to their cost, since the other checks would pass
        // after a full decode as well.
        QVERIFY2(peakMemoryKiB() - peakBefore < 128 * 1024, qPrintable(QString::number(peakMemoryKiB() - peakBefore)));
        QCOMPARE(readFile(target), file);
        if (!message.isEmpty()) {
            QVERIFY(!result.ok);
            QCOMPARE(result.message, message);
            return;
        }
        QVERIFY2(result.ok, qPrintable(result.message));
        CaptureModel* capture = document->captureModel();
        QCOMPARE(capture->frameCanvasSize(0), frame);
        QCOMPARE(capture->currentSelection(), selection);
        // The mask covers the whole frame in each row that opens, so it follows the size found in
        // the picture even where the record claims another.
        QCOMPARE(capture->selectionMask(), QRect(QPoint(0, 0), frame));
        // The images taken are held as the bytes of their entries, decoded only when drawn.
        QCOMPARE(document->assetManager()->getAssetDataSnapshot().size(), assets);
    }

    // An imported image left out of a document is named for why: one that is no picture (a
    // vector picture named as a PNG) as a damaged part, one beyond a bound (decoded at four times
    // the bytes of the largest picture, larger than any picture opens) as that bound; the rest
    // opens. Images that add up to more than a gigabyte decoded but hold a few megabytes are
    // all taken.
    void importedImagesLeftOutAreToldAsDamagedOrBeyondABound_data()
    {
        namespace H = HostileDocuments;
        using HEntry = HostileDocuments::Entry;
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("assets");
        QTest::addColumn<QString>("notice");
        const QList<HEntry> plain = H::plainDocumentEntries(path(QStringLiteral("plain.quillpack")), QSize(64, 48));
        QVERIFY(!plain.isEmpty());
        // Makes a document whose images are named as PNG files whatever they hold. The index gives
        // them one common size, and the ids are numbered in the order of the list.
        const auto withImages = [&](const QList<QByteArray>& images, const QSize& indexed) {
            QList<HEntry> entries = plain;
            QStringList ids;
            for (const QByteArray& image : images) {
                ids.append(QStringLiteral("6a1e2c3d-0000-4000-8000-%1").arg(ids.size(), 12, 10, QLatin1Char('0')));
                entries.append({QStringLiteral("assets/%1.png").arg(ids.last()), image});
            }
            H::setEntry(entries, QStringLiteral("assets.cbor"), H::assetIndex(ids, indexed));
            return H::written(path(QStringLiteral("making")), entries);
        };
        const QByteArray png = ArchiveFixture::encode(ArchiveFixture::frameImage(QSize(64, 48), 3), "PNG");
        QTest::newRow("an SVG named as a PNG beside a PNG")
            << withImages({HostileImages::svgOfEmbeddedGifs(8), png}, QSize(64, 48)) << 1
            << QStringLiteral("Part of this capture could not be read: some of its imported images.");
        // Float samples take 16 bytes a pixel, the 128 bits given to the message, so 8192 x 8192
        // comes to 1 GiB. The same measurements at four bytes a pixel take 256 MiB and open, so
        // the bound is on bytes and not on width and height.
        QTest::newRow("a TIFF of 8192 x 8192 in float samples beside a PNG")
            << withImages({HostileImages::floatTiff(QSize(8192, 8192)), png}, QSize(8192, 8192)) << 1
            << QStringLiteral("Some of this capture's imported images are left out: ")
                   + ImageLimits::tooLargeMessage(QSize(8192, 8192), 128);
        QTest::newRow("a PNG of 16383 x 16383 beside a PNG")
            << withImages({HostileImages::blankPng(QSize(16383, 16383)), png}, QSize(16383, 16383)) << 1
            << QStringLiteral("Some of this capture's imported images are left out: ")
                   + ImageLimits::tooLargeMessage(QSize(16383, 16383));
        // Twelve pictures of 6000 x 4000 at four bytes a pixel come to 1,152,000,000 bytes, more
        // than a gigabyte. That they are all taken without a notice shows that the bound applies
        // to one picture and not to their sum.
        QTest::newRow("twelve photographs of 6000 x 4000")
            << withImages(HostileImages::photographs(12), QSize(6000, 4000)) << 12 << QString();
    }

    void importedImagesLeftOutAreToldAsDamagedOrBeyondABound()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, assets);
        QFETCH(QString, notice);
        const QString target = path(QStringLiteral("images.quillpack"));
        {
            QFile out(target);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        }
        const QuilloraTest::AllowedWarnings leftOut{"left out", "Failed to decode asset", "could not be read"};
        auto document = newDocument();
        const LoadResult result = load(document.get(), target);
        QVERIFY2(result.ok, qPrintable(result.message));
        QCOMPARE(document->assetManager()->getAssetDataSnapshot().size(), assets);
        // An empty notice in the row demands that nothing was told to the user. Otherwise the
        // start of the text is compared, which lets more sentences follow the one expected.
        QVERIFY2(notice.isEmpty() ? result.notice.isEmpty() : result.notice.startsWith(notice),
                 qPrintable(result.notice));
        QCOMPARE(readFile(target), file);
    }

    // A stored ratio no screen has reads as 1, and a selection no frame bounds that would be
    // larger than any image once scaled leaves the dimensions as they were.
    void storedRatiosAndSelectionsGiveDimensionsAnImageCanHave_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<double>("readRatio");
        QTest::addColumn<QSize>("dimensions");
        // A ratio far too small is read as 1 and not raised to some lowest value, so the
        // dimensions are simply those of the frame, 64 x 48. The 0.5 of the last row is kept,
        // which shows that values below 1 are not refused as such.
        QTest::newRow("ratio of 10^-300 over a frame") << 1e-300 << 1 << QRect(0, 0, 64, 48) << 1.0 << QSize(64, 48);
        QTest::newRow("ratio of a hundredth over a frame") << 0.01 << 1 << QRect(0, 0, 64, 48) << 1.0 << QSize(64, 48);
        QTest::newRow("selection of 2 x 10^9 at ratio 0.5, no frame")
            << 0.5 << 0 << QRect(0, 0, 2000000000, 2000000000) << 0.5 << QSize(7, 5);
    }

    void storedRatiosAndSelectionsGiveDimensionsAnImageCanHave()
    {
        QFETCH(double, ratio);
        QFETCH(int, frames);
        QFETCH(QRect, selection);
        QFETCH(double, readRatio);
        QFETCH(QSize, dimensions);
        // With no frames the array stays empty, and then there is no frame to which the selection
        // could be cut. That is the one case in which the stored rectangle reaches the computation
        // of the dimensions at its full size.
        QCborArray records;
        for (int i = 0; i < frames; ++i)
            records.append(QCborMap{
                {QStringLiteral("diskIndex"), i}, {QStringLiteral("width"), 64}, {QStringLiteral("height"), 48}});
        const QCborMap rect{{QStringLiteral("x"), selection.x()},
                            {QStringLiteral("y"), selection.y()},
                            {QStringLiteral("width"), selection.width()},
                            {QStringLiteral("height"), selection.height()}};
        const QCborMap record{{QStringLiteral("id"), QStringLiteral("6d3a1b52-7c1e-4d7e-9a51-0b7c2e1f4a10")},
                              {QStringLiteral("frameData"), records},
                              {QStringLiteral("selectionMask"), rect},
                              {QStringLiteral("currentSelection"), rect},
                              {QStringLiteral("devicePixelRatio"), ratio}};
        auto document = newDocument();
        // A size that neither the frame nor the selection could give. Finding 7 x 5 again at the
        // end proves that the dimensions were left alone.
        document->setDimensions(QSize(7, 5));
        CaptureModel* capture = document->captureModel();
        // The record comes first and the pictures after it, one for each frame it declared, so the
        // number of images passed on matches the number of records.
        QVERIFY(capture->fromCbor(record));
        QCOMPARE(capture->devicePixelRatio(), readRatio);
        if (frames > 0) {
            const QByteArray png = ArchiveFixture::encode(ArchiveFixture::frameImage(QSize(64, 48), 1), "PNG");
            QVERIFY(capture->importFrames(QList<QByteArray>(frames, png)));
        }
        document->updateDimensionsFromCapture();
        QCOMPARE(document->dimensions(), dimensions);
    }

    // 65,000 entries under frames/ beside one declared frame: one frame file is extracted, and
    // the reading does not grow with the square of the entries.
    void frameExtractionIsBoundedByTheDeclaredFrameCount()
    {
        QList<HostileDocuments::Entry> entries =
            HostileDocuments::plainDocumentEntries(path(QStringLiteral("plain.quillpack")));
        QVERIFY(!entries.isEmpty());
        // Together with the entries of the plain document this stays below 65,535, the largest
        // number of entries that the count field of an ordinary ZIP file can hold.
        for (int i = 0; i < 65000; ++i)
            entries.append({QStringLiteral("frames/extra_%1.png").arg(i), QByteArray("x")});
        const QString file = path(QStringLiteral("many-entries.quillpack"));
        QVERIFY(HostileDocuments::writeEntries(file, entries));

        // Announced before the load because it applies to messages still to come. Qt Test fails
        // the case if the message does not appear, so this also checks that the surplus entries
        // are reported.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Ignoring frame entries beyond the 1 the capture declares"));
        auto document = newDocument();
        const LoadResult result = load(document.get(), file);
        QVERIFY2(result.ok, qPrintable(result.message));
        QCOMPARE(document->captureModel()->frameCount(), 1);
        // The folder is counted as well as the model, since surplus files could have been
        // extracted without becoming frames.
        QCOMPARE(QDir(document->captureModel()->ensureTempFramesDir()).entryList(QDir::Files).size(), 1);
    }

    void failingSavesLeaveTheTargetAsItWas_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("snapshot off its thread")
            << "thread" << "Document snapshot must be created on its owning thread";
    }

    void failingSavesLeaveTheTargetAsItWas()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        const QString target = path(QStringLiteral("keep.quillpack"));
        QFile::remove(target);
        QVERIFY(QFile::copy(m_good, target));
        const QByteArray before = readFile(target);

        auto document = sampleDocument(2, QSize(64, 64));
        DocumentSerializer serializer;
        QString error;
        connect(&serializer, &DocumentSerializer::error, this, [&error](const QString& m) { error = m; });
        DocumentSaveSnapshot snapshot;
        QCOMPARE(failure, QStringLiteral("thread"));
        // Takes the snapshot on a thread that does not own the document. The join has to come
        // before the snapshot is used, as it is written from that thread by reference.
        std::thread other([&] { snapshot = serializer.createSaveSnapshot(document.get(), QImage()); });
        other.join();
        // The refusal is carried in the snapshot and reported when it is saved. The receiver lives
        // on this thread and no event loop runs, so a signal from the other thread would not have
        // arrived by the comparison; the text found there comes from this call.
        QVERIFY(!serializer.saveDocument(snapshot, target));
        QCOMPARE(error, message);
        QCOMPARE(readFile(target), before);
        // Saves write to a file with this ending beside the target. One left over would mean that
        // the refused save had begun to write.
        const QStringList leftovers = QDir(m_dir.path()).entryList({QStringLiteral("keep.quillpack.tmp.*")});
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(u',')));
    }

    // A frame file that went missing between the snapshot and the write costs that frame only:
    // the save warns, writes a blank stand-in in its place and the rest as it was; the archive
    // opens again with both frames.
    void aFrameFileGoneBeforeTheWriteIsSkipped()
    {
        const QString target = path(QStringLiteral("skipped.quillpack"));
        QFile::remove(target);
        auto document = sampleDocument(2, QSize(64, 64));
        DocumentSerializer serializer;
        QStringList warnings, errors;
        connect(&serializer, &DocumentSerializer::warning, this, [&warnings](const QString& m) { warnings << m; });
        connect(&serializer, &DocumentSerializer::error, this, [&errors](const QString& m) { errors << m; });
        const DocumentSaveSnapshot snapshot = serializer.createSaveSnapshot(document.get(), QImage());
        // The snapshot pairs each frame with the path of its file and does not hold the picture
        // itself. Removing the file now, after the snapshot was taken, moves the loss into the
        // write, unlike in aSaveLeavesOutWhatCannotBeRead, where it comes before.
        const QString gone = snapshot.frameFiles.at(1).second;
        QVERIFY(QFile::remove(gone));
        const QString expected = QStringLiteral("Frame file missing, skipping: %1").arg(gone);
        // The path is escaped because a dot or another special character in it would otherwise be
        // read as part of the pattern.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(expected)));
        QVERIFY(serializer.saveDocument(snapshot, target));
        QCOMPARE(warnings, QStringList{expected});
        QCOMPARE(errors, QStringList());
        QVERIFY(QFileInfo(target).size() > 0);
        auto reopened = newDocument();
        const LoadResult result = load(reopened.get(), target);
        QVERIFY2(result.ok, qPrintable(result.message));
        QCOMPARE(reopened->captureModel()->frameCount(), 2);
        QCOMPARE(reopened->captureModel()->loadFrameImage(0), document->captureModel()->loadFrameImage(0));
        QCOMPARE(reopened->captureModel()->loadFrameImage(1).size(), QSize(64, 64));
    }

    void saveTargetsGetTheExtension_data()
    {
        // The ending is added, not exchanged, and the comparison respects case: b.png becomes
        // b.png.quillpack and c.QUILLPACK gets a second ending. The test creates no folder for the
        // first row, so sub/dir has to come into being with the save.
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("written");
        QTest::newRow("none") << "sub/dir/a" << "sub/dir/a.quillpack";
        QTest::newRow("other") << "b.png" << "b.png.quillpack";
        QTest::newRow("capitals") << "c.QUILLPACK" << "c.QUILLPACK.quillpack";
    }

    void saveTargetsGetTheExtension()
    {
        QFETCH(QString, requested);
        QFETCH(QString, written);
        Document document(nullptr);
        QVERIFY(save(&document, path(requested), QImage()));
        QVERIFY(QFile::exists(path(written)));
    }

    void capturesOfOneSecondGetDistinctNames()
    {
        const QDateTime when(QDate(2025, 3, 7), QTime(14, 5, 9));
        QCOMPARE(DocumentSerializer::generateCaptureFilename(when),
                 QStringLiteral("quillora 2025-03-07 14-05-09.quillpack"));
        const QString folder = path(QStringLiteral("names"));
        // The test writes no file between the two calls, so the first call by itself must make its
        // name count as taken. Otherwise two captures within one second would both be given the
        // plain name.
        const QString first = DocumentSerializer::generateUniqueCapturePath(folder, when);
        const QString second = DocumentSerializer::generateUniqueCapturePath(folder, when);
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("quillora 2025-03-07 14-05-09.quillpack"));
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("quillora 2025-03-07 14-05-09 (2).quillpack"));
    }

    // A name is free only when no file or link has it: a capture saved by an earlier run within
    // the same second, or in the hour that repeats when the clocks go back, is never replaced.
    void aNameTakenOnDiskIsPassedOver_data()
    {
        // The lowest free name wins: when only the name with (2) is taken, the plain one is
        // chosen. A link that leads nowhere counts as taken, although a check that follows links
        // would say that no such file exists.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("expected");
        const QString base = QStringLiteral("quillora 2025-10-26 02-30-00");
        QTest::newRow("a capture of an earlier run")
            << QStringList{base + ".quillpack"} << QString() << base + " (2).quillpack";
        QTest::newRow("the repeated hour")
            << QStringList{base + ".quillpack", base + " (2).quillpack"} << QString() << base + " (3).quillpack";
        QTest::newRow("a free name below a taken one")
            << QStringList{base + " (2).quillpack"} << QString() << base + ".quillpack";
        QTest::newRow("a link to nothing") << QStringList() << base + ".quillpack" << base + " (2).quillpack";
    }

    void aNameTakenOnDiskIsPassedOver()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, link);
        QFETCH(QString, expected);
        // Each row works in a folder of its own, named after its tag. The rows ask for the same
        // second, so in one folder the files and names of an earlier row would change the answer
        // of the next.
        const QDir folder(path(QString::fromLatin1(QTest::currentDataTag())));
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        for (const QString& name : files) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        if (!link.isEmpty())
            QVERIFY(QFile::link(folder.filePath(QStringLiteral("gone")), folder.filePath(link)));
        const QString chosen =
            DocumentSerializer::generateUniqueCapturePath(folder.path(), QDateTime(QDate(2025, 10, 26), QTime(2, 30)));
        QCOMPARE(QFileInfo(chosen).fileName(), expected);
        QCOMPARE(QFileInfo(chosen).absolutePath(), folder.absolutePath());
    }

    void aSaveKilledHalfWayLeavesTheOldDocument()
    {
        const QString target = path(QStringLiteral("killed.quillpack"));
        QVERIFY(QFile::copy(m_good, target));
        const QByteArray before = readFile(target);

        // Kill a save of another document over it while its temporary archive is being written
        // beside the target. A loaded machine may let a whole save go by between two looks: that
        // save ran to its end, so the old document is put back and another save is tried.
        bool killedDuringWrite = false;
        for (int attempt = 0; attempt < 20 && !killedDuringWrite; ++attempt) {
            // An attempt whose save finished has replaced the target, so each one starts from a
            // fresh copy of the good document.
            QFile::remove(target);
            QVERIFY(QFile::copy(m_good, target));
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Starts this same program with the argument that main sends to saveOnce. A separate
            // process is needed because the kill must end the save without any chance to clean up.
            child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kSaveOnceArgument), target});
            QVERIFY(child.waitForStarted());
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < 60000 && child.state() == QProcess::Running) {
                const QStringList temporary = QDir(m_dir.path()).entryList({QStringLiteral("killed.quillpack.tmp.*")});
                // Waits until the temporary archive has grown beyond 4096 bytes, so the kill falls
                // into the writing and not into the moment before it. SIGKILL cannot be caught, so
                // nothing of the save runs after it.
                if (!temporary.isEmpty() && QFileInfo(m_dir.filePath(temporary.first())).size() > 4096) {
                    ::kill(pid_t(child.processId()), SIGKILL);
                    killedDuringWrite = true;
                    break;
                }
            }
            child.waitForFinished(10000);
        }
        QVERIFY(killedDuringWrite);
        // The target is byte for byte the document from before the save, which holds only if a
        // save writes beside the target and puts the new file in its place at the end.
        QCOMPARE(readFile(target), before);
        auto document = newDocument();
        QVERIFY(load(document.get(), target).ok);
        QCOMPARE(document->captureModel()->frameCount(), 3);

        // The next start finishes or removes what the kill left: no temporary file stays, and
        // whatever was recovered opens.
        for (const QString& recovered : DocumentSerializer::recoverInterruptedSaves(m_dir.path())) {
            auto again = newDocument();
            QVERIFY2(load(again.get(), recovered).ok, qPrintable(recovered));
        }
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*.tmp.*")}), QStringList());
        QCOMPARE(readFile(target), before);
    }

    void interruptedSavesAreRecoveredOrRemoved()
    {
        // Recovery works on everything in the folder it is given, so the case gets one of its own,
        // where the full listing at the end can be compared.
        QTemporaryDir folder;
        const QByteArray good = readFile(m_good);
        const auto put = [&folder](const QString& name, const QByteArray& bytes) {
            QFile file(folder.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        // One file for each outcome. A whole archive whose name is free takes that name; where the
        // name is taken it goes beside it as recovered; half an archive is removed; and a
        // temporary file that does not carry the document ending is none of ours and stays.
        QVERIFY(put(QStringLiteral("alone.quillpack.tmp.Ab12Cd"), good));
        QVERIFY(put(QStringLiteral("taken.quillpack"), "the document the user has"));
        QVERIFY(put(QStringLiteral("taken.quillpack.tmp.Ef34Gh"), good));
        QVERIFY(put(QStringLiteral("cut.quillpack.tmp.Ij56Kl"), good.left(good.size() / 2)));
        QVERIFY(put(QStringLiteral("notes.tmp.Mn78Op"), "not ours"));

        QStringList recovered = DocumentSerializer::recoverInterruptedSaves(folder.path());
        // Sorted so that the comparison does not rest on the order in which the folder was read.
        recovered.sort();
        QCOMPARE(recovered, (QStringList{folder.filePath(QStringLiteral("alone.quillpack")),
                                         folder.filePath(QStringLiteral("taken (recovered).quillpack"))}));
        QCOMPARE(readFile(folder.filePath(QStringLiteral("alone.quillpack"))), good);
        QCOMPARE(readFile(folder.filePath(QStringLiteral("taken (recovered).quillpack"))), good);
        QCOMPARE(readFile(folder.filePath(QStringLiteral("taken.quillpack"))), QByteArray("the document the user has"));
        QStringList left = QDir(folder.path()).entryList(QDir::Files);
        left.sort();
        // The complete listing also shows what is gone: the cut archive and the two temporary
        // names that were turned into documents.
        QCOMPARE(left, (QStringList{QStringLiteral("alone.quillpack"), QStringLiteral("notes.tmp.Mn78Op"),
                                    QStringLiteral("taken (recovered).quillpack"), QStringLiteral("taken.quillpack")}));
    }

    // A save clears what saves of the same document that were cut short left beside it, in
    // whatever folder it lies (not only where the next start looks), and nothing else.
    void aSaveClearsWhatCutShortSavesOfItsDocumentLeft_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("kept");
        // A whole leftover of the same document is removed too, where recovery at the next start
        // would have kept it, since the save at hand has just written that document. The last row
        // has seven characters after the dot instead of six and so does not count as a save's
        // file.
        QTest::newRow("a whole archive of the document") << "report.quillpack.tmp.Ab12Cd" << true << false;
        QTest::newRow("half an archive of the document") << "report.quillpack.tmp.Ef34Gh" << false << false;
        QTest::newRow("another document's") << "other.quillpack.tmp.Ij56Kl" << true << true;
        QTest::newRow("not a save's name") << "report.quillpack.tmp.Mn78Op9" << true << true;
    }

    void aSaveClearsWhatCutShortSavesOfItsDocumentLeft()
    {
        QFETCH(QString, name);
        QFETCH(bool, whole);
        QFETCH(bool, kept);
        QTemporaryDir folder;
        const QByteArray good = readFile(m_good);
        const QByteArray leftover = whole ? good : good.left(good.size() / 2);
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(leftover) == leftover.size());
        // Closed before the save so that the bytes are on disk when the folder is searched and
        // when they are compared afterwards.
        file.close();

        auto document = newDocument();
        QVERIFY(load(document.get(), m_good).ok);
        // The document was opened from another place and is saved under a new name. Which
        // leftovers are cleared therefore follows the name of the target and not that of the file
        // the document came from.
        const QString target = folder.filePath(QStringLiteral("report.quillpack"));
        QVERIFY(ArchiveFixture::save(document.get(), target, QImage()));
        QCOMPARE(QFileInfo::exists(folder.filePath(name)), kept);
        if (kept)
            QCOMPARE(readFile(folder.filePath(name)), leftover);
        auto again = newDocument();
        QVERIFY(load(again.get(), target).ok);
    }

    // An edit kept past a quit replaces its document at the next start only as a whole copy of
    // the edit and only where nothing else changed the document meanwhile; otherwise it goes
    // beside the document, or, unreadable, it stays kept and the document stays as it was.
    void aKeptEditReplacesItsDocumentOnlyWhole_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("nothing") << QString();
        QTest::newRow("the document changed") << "document changed";
        QTest::newRow("the kept copy damaged") << "copy damaged";
        QTest::newRow("the kept record damaged") << "record damaged";
    }

    void aKeptEditReplacesItsDocumentOnlyWhole()
    {
        QFETCH(QString, meanwhile);
        const QuilloraTest::AllowedWarnings told{
            "An edit kept at the last quit cannot be read whole",
            "An edit of .* that could not be saved when Quillora last quit is saved now: "};
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("Trip.quillpack"));
        QVERIFY(QFile::copy(m_good, target));
        const QByteArray before = readFile(target);
        auto edited = newDocument();
        QVERIFY(load(edited.get(), target).ok);
        // Makes the document differ from its file by one annotation. The number taken after this
        // step tells at the end whether the edit came through or only the old document was found.
        edited->commandStack()->addAnnotation(QStringLiteral("test_box"), {{QStringLiteral("endPoint"), QPointF(9, 9)}},
                                              {});
        const qsizetype annotations = edited->getAllAnnotationIds().size();
        // Gives the folder in which the edit is kept, with the copy and its record as two files.
        // An empty path would mean that nothing was kept.
        const QString kept = DocumentSerializer::keepEditPastExit(edited.get(), target);
        QVERIFY(!kept.isEmpty());
        // The document must be gone before recovery, as it would be after a real quit, so that the
        // edit can come from the kept copy alone.
        edited.reset();

        QByteArray document = before;
        if (meanwhile == QStringLiteral("document changed")) {
            // Saves a different document over the target after the edit was kept. Its bytes are
            // remembered, because recovery must now leave this newer file in place.
            auto other = sampleDocument(1, QSize(64, 48));
            QVERIFY(other && save(other.get(), target, QImage()));
            document = readFile(target);
            QVERIFY(document != before);
        } else if (!meanwhile.isEmpty()) {
            const QString damaged =
                kept
                + (meanwhile == QStringLiteral("copy damaged") ? QStringLiteral("/document.quillpack")
                                                               : QStringLiteral("/record.cbor"));
            // Cuts either the copy or its record to half its length. Each of them alone is enough
            // to keep the edit from being used.
            const QByteArray whole = readFile(damaged);
            QFile file(damaged);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(whole.left(whole.size() / 2)) == whole.size() / 2);
        }

        const QList<DocumentSerializer::KeptEdit> recovered = DocumentSerializer::recoverKeptEdits();
        if (meanwhile == QStringLiteral("copy damaged") || meanwhile == QStringLiteral("record damaged")) {
            QVERIFY(recovered.isEmpty());
            QVERIFY(QFileInfo::exists(kept));
            QCOMPARE(readFile(target), before);
            // Recovery takes no folder and looks in a place of its own, so what is kept there
            // outlives this test's temporary folder. Left behind, it would be found by the next
            // row, which expects exactly one edit or none.
            QVERIFY(QDir(kept).removeRecursively());
            return;
        }
        QCOMPARE(recovered.size(), 1);
        QCOMPARE(recovered.first().belongsTo, target);
        QVERIFY(!QFileInfo::exists(kept));
        // An unchanged document is replaced by the edit. A changed one keeps its name, and the
        // edit is saved beside it as Trip (recovered).quillpack. The kept folder is gone in both
        // cases, as the edit now has a file.
        const QString savedAs =
            meanwhile.isEmpty() ? target : folder.filePath(QStringLiteral("Trip (recovered).quillpack"));
        QCOMPARE(recovered.first().savedAs, savedAs);
        // The document changed meanwhile is left as it is now.
        if (!meanwhile.isEmpty())
            QCOMPARE(readFile(target), document);
        auto reopened = newDocument();
        QVERIFY(load(reopened.get(), savedAs).ok);
        QCOMPARE(reopened->getAllAnnotationIds().size(), annotations);
    }
};

// The child of the interrupted-save test: saves a large document over the target until killed.
static int saveOnce(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    Logger::s_logLevel = Logger::Error;
    // Twelve frames of 1280 x 800 make the write long enough for the parent to see the temporary
    // file grow and kill the process during it.
    auto document = sampleDocument(12, QSize(1280, 800));
    if (!document)
        return 2;
    // The exit code tells the steps apart: 2 when the document could not be made, 3 when it was
    // not saved, 0 after a save that ran to its end. argv[2] exists because main checks for
    // exactly three arguments.
    return save(document.get(), QString::fromLocal8Bit(argv[2]), QImage()) ? 0 : 3;
}

// Decides between the two roles before an application object is made, since a process may have
// only one and saveOnce creates its own. The tests need the variant with graphics because they
// work with pixmaps.
int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], kSaveOnceArgument) == 0)
        return saveOnce(argc, argv);
    QGuiApplication app(argc, argv);
    DocumentArchiveTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QuilloraTest::exec(&test, argc, argv);
}

#include "document_archive_test.moc"
