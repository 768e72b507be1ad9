// Writes the document reader fuzzer's seed corpus into the folder it is given: small real
// documents as the application saves them, one of every annotation type the application
// registers (each with a transform in its composition), one holding them all over two frames with an imported image and
// a thumbnail, one frame alone, and one without a capture; the small documents of the hostile set whose frames and
// images are pictures no decoder reads (vector pictures named as PNGs, a TIFF of floating-point samples, icons and
// pixmaps whose headers claim gigabytes); and, small, the hostile set's shapes that each draw much: redactions reaching
// far past the capture, strokes crossing it that differ and spread, long texts each their own; frame records damaged
// in one field beside the frame they no longer describe, and an archive with the longest comment. Run by the fuzz build
// (document_reader_fuzzer's corpus).
//
//   write_document_corpus FOLDER
#include "document/tests/ArchiveFixture.h"
#include "document/tests/HostileDocuments.h"

#include "core/Logger.h"
#include "document/annotations/AnnotationFactory.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QTemporaryDir>

namespace {

// The documents of the hostile set of undecoded pictures small enough to seed a fuzzer.
bool writeUndecodedPictures(const QString& folder)
{
    QTemporaryDir scratch;
    const QList<HostileDocuments::HostileFile> set = HostileDocuments::undecodedPictures(
        scratch.path(), QDir::homePath() + QStringLiteral("/Pictures/private.png"), QSize(24, 16));
    bool ok = !set.isEmpty();
    for (const HostileDocuments::HostileFile& file : set) {
        if (!file.fileName.endsWith(QLatin1String(".quillpack")) || file.bytes.size() > (64 << 10))
            continue;
        QFile out(folder + QLatin1Char('/') + file.fileName);
        ok = ok && out.open(QIODevice::WriteOnly) && out.write(file.bytes) == file.bytes.size();
    }
    return ok;
}

// What each type reads, given plainly: points, a path, text, a number, an imported image.
QVariantMap propertiesFor(const QString& type, const QString& assetId)
{
    QVariantMap properties{{QStringLiteral("startPoint"), QPointF(4, 6)},
                           {QStringLiteral("endPoint"), QPointF(20, 14)},
                           {QStringLiteral("points"), QVariantList{QPointF(4, 6), QPointF(9, 12), QPointF(20, 14)}},
                           {QStringLiteral("text"), QStringLiteral("Seed ✓")},
                           {QStringLiteral("number"), 3}};
    if (type == QLatin1String("media"))
        properties.insert(QStringLiteral("assetId"), assetId);
    return properties;
}

std::unique_ptr<Document> documentWith(const QStringList& types, int frames)
{
    const QSize size(24, 16);
    auto document = ArchiveFixture::newDocument();
    QList<QByteArray> files;
    for (int i = 0; i < frames; ++i)
        files.append(ArchiveFixture::encode(ArchiveFixture::frameImage(size, i), "PNG"));
    if (frames > 0 && !ArchiveFixture::fillCapture(document->captureModel(), files, size))
        return nullptr;
    const QString assetId =
        types.contains(QStringLiteral("media"))
            ? document->assetManager()->importPixmap(QPixmap::fromImage(ArchiveFixture::frameImage(QSize(8, 6), 9)),
                                                     QStringLiteral("PNG"))
            : QString();
    for (const QString& type : types)
        document->commandStack()->addAnnotation(type, propertiesFor(type, assetId), {});
    const QStringList ids = document->getAllAnnotationIds();
    for (qsizetype i = 0; i < ids.size(); ++i)
        document->setAnnotationTransform(ids.at(i), QTransform().rotate(15.0 * double(i)).translate(2, 3));
    return document;
}

// The hostile set's documents that each draw much, as a few of their annotations.
bool writeDrawnWholeSeeds(const QString& folder)
{
    using namespace HostileDocuments;
    const QList<Entry> plain = plainDocumentEntries(folder + QStringLiteral("/making.quillpack"), QSize(24, 16));
    const auto seed = [&](const char* name, const QByteArray& annotations) {
        QList<Entry> entries = plain;
        setEntry(entries, QStringLiteral("annotations.cbor"), annotations);
        return writeEntries(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".quillpack"), entries);
    };
    return !plain.isEmpty() && seed("redactions-spanning", redactionsSpanning(6, 65536))
           && seed("pen-strokes-spread", spreadStrokes(3, 200)) && seed("texts-long", longTexts(3, 2500));
}

// The hostile set's frame records damaged in one field beside the frame they no longer describe,
// and the archive with the longest comment the format allows, at a seed's size.
bool writeDamagedRecordSeeds(const QString& folder)
{
    QTemporaryDir scratch;
    const QList<HostileDocuments::HostileFile> records =
        HostileDocuments::damagedFrameRecords(scratch.path(), QSize(24, 16));
    bool ok = !records.isEmpty();
    for (const HostileDocuments::HostileFile& file : records) {
        QFile out(folder + QLatin1Char('/') + file.fileName);
        ok = ok && out.open(QIODevice::WriteOnly) && out.write(file.bytes) == file.bytes.size();
    }
    const QList<HostileDocuments::Entry> plain =
        HostileDocuments::plainDocumentEntries(scratch.filePath(QStringLiteral("making.quillpack")), QSize(24, 16));
    const QByteArray commented = HostileDocuments::withLongestComment(
        HostileDocuments::written(scratch.filePath(QStringLiteral("making.quillpack")), plain));
    QFile out(folder + QStringLiteral("/comment-65535.quillpack"));
    return ok && !plain.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(commented) == commented.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    QGuiApplication app(argc, argv);
    Logger::s_logLevel = Logger::Error;
    AnnotationFactory::initialize();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const QStringList types = AnnotationFactory::instance()->registeredTypes();
    bool ok = !types.isEmpty();
    for (const QString& type : types) {
        auto one = documentWith({type}, 1);
        ok = ok && one && one->getAllAnnotationIds().size() == 1
             && ArchiveFixture::save(one.get(), folder + QStringLiteral("/%1.quillpack").arg(type), QImage());
    }
    auto all = documentWith(types, 2);
    auto plain = documentWith({}, 1);
    Document bare(nullptr);
    ok = ok && all && plain
         && ArchiveFixture::save(all.get(), folder + QStringLiteral("/every-type-two-frames.quillpack"),
                                 ArchiveFixture::frameImage(QSize(32, 20), 7))
         && ArchiveFixture::save(plain.get(), folder + QStringLiteral("/one-frame.quillpack"), QImage())
         && ArchiveFixture::save(&bare, folder + QStringLiteral("/no-capture.quillpack"), QImage())
         && writeUndecodedPictures(folder);
    ok = ok && writeDrawnWholeSeeds(folder) && writeDamagedRecordSeeds(folder);
    return ok ? 0 : 1;
}
