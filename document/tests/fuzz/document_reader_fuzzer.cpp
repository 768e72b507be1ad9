// Feeds arbitrary bytes to the document reader as a `.quillpack` file: the archive container,
// the manifest check, the capture data, the annotation bundle with the readers of every
// annotation type the application registers and their compositions, the asset index and the
// images. Its seed corpus is written by write_document_corpus.cpp.
#include "document/tests/ArchiveFixture.h"

#include "core/Logger.h"
#include "document/annotations/AnnotationFactory.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

void silence(QtMsgType, const QMessageLogContext&, const QString&) {}

QGuiApplication* application()
{
    static int argc = 1;
    static char name[] = "document_reader_fuzzer";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qInstallMessageHandler(silence);
        Logger::s_logLevel = Logger::Error;
        AnnotationFactory::initialize();
        return new QGuiApplication(argc, argv);
    }();
    return app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    application();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.quillpack"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    auto document = ArchiveFixture::newDocument();
    DocumentSerializer serializer;
    serializer.loadDocument(document.get(), path);
    return 0;
}
