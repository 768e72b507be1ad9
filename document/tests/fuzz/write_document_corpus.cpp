// Writes the document reader fuzzer's seed corpus into the folder it is given: small real
// documents as the application saves them, one of every annotation type the application
// registers (each with a transform in its composition), one holding them all over two frames with an imported image and
// a thumbnail, one frame alone, and one without a capture. Run by the fuzz build (document_reader_fuzzer's corpus).
//
//   write_document_corpus FOLDER
#include "document/tests/ArchiveFixture.h"

#include "core/Logger.h"
#include "document/annotations/AnnotationFactory.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

namespace {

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
         && ArchiveFixture::save(&bare, folder + QStringLiteral("/no-capture.quillpack"), QImage());
    return ok ? 0 : 1;
}
