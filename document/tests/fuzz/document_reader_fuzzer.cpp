// Feeds arbitrary bytes to the document reader as a `.quillpack` file: the archive container,
// the manifest check, the capture data, the annotation bundle with the readers of every
// annotation type the application registers and their compositions, the asset index and the
// images. Its seed corpus is written by write_document_corpus.cpp.
//
// Every entry of a document is checked against its CRC and the CBOR entries are deflated, so a
// byte changed in the file is refused before a reader sees it. Most mutations therefore open
// the archive, change what is inside one entry (the CBOR entries as CBOR, see CborMutator.h;
// the images as bytes) and write a valid archive around it; the rest change the file's bytes,
// for the container itself.
#include "document/tests/ArchiveFixture.h"
#include "document/tests/fuzz/CborMutator.h"

#include "core/Logger.h"
#include "document/annotations/AnnotationFactory.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

void silence(QtMsgType, const QMessageLogContext&, const QString&)
{
}

QGuiApplication* application()
{
    static int argc = 1;
    static char name[] = "document_reader_fuzzer";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        // Every input is written out and read back, and a document's frames are extracted:
        // in memory where the machine has such a folder, several times faster than on disk.
        if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
            qputenv("TMPDIR", "/dev/shm");
        qInstallMessageHandler(silence);
        Logger::s_logLevel = Logger::Error;
        AnnotationFactory::initialize();
        return new QGuiApplication(argc, argv);
    }();
    return app;
}

QString scratchPath(const QString& name)
{
    static QTemporaryDir dir;
    return dir.filePath(name);
}

bool writeFile(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

struct Entry
{
    QString name;
    QByteArray bytes;
};

// The entries of an archive that opens and whose every entry reads back; false otherwise.
bool unpack(const uint8_t* data, size_t size, QList<Entry>* entries)
{
    const QString path = scratchPath(QStringLiteral("mutating.quillpack"));
    if (!writeFile(path, data, size))
        return false;
    ZipArchive archive;
    if (!archive.openForReading(path))
        return false;
    for (const QString& name : archive.entryNames()) {
        const QByteArray bytes = archive.readEntry(name, qint64(size) * 64 + 4096);
        if (bytes.isEmpty() && archive.entryUncompressedSize(name) != 0)
            return false;
        entries->append({name, bytes});
    }
    return archive.close() && !entries->isEmpty();
}

// The archive the application writes for these entries: the CBOR ones deflated, the images
// stored.
QByteArray pack(const QList<Entry>& entries)
{
    const QString path = scratchPath(QStringLiteral("mutated.quillpack"));
    {
        ZipArchive archive;
        if (!archive.openForWriting(path))
            return {};
        for (const Entry& entry : entries) {
            if (!archive.addEntry(entry.name, entry.bytes, entry.name.endsWith(QLatin1String(".cbor"))))
                return {};
        }
        if (!archive.close())
            return {};
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The entry to change: the annotation bundle, which holds the readers of every annotation type,
// most often, then the other CBOR entries, then the images.
qsizetype pickEntry(const QList<Entry>& entries, CborMutator::Random& random)
{
    QList<qsizetype> weighted;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString& name = entries.at(i).name;
        const int copies = name == QLatin1String("annotations.cbor") ? 8
                           : name.endsWith(QLatin1String(".cbor"))   ? 3
                                                                     : 1;
        for (int n = 0; n < copies; ++n)
            weighted.append(i);
    }
    return weighted.at(qsizetype(CborMutator::below(random, quint32(weighted.size()))));
}

QByteArray mutatedBytes(QByteArray bytes, size_t room)
{
    if (bytes.isEmpty())
        bytes.append('\0');
    const qsizetype size = bytes.size();
    bytes.resize(size + qsizetype(room));
    bytes.resize(
        qsizetype(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(bytes.data()), size_t(size), size_t(bytes.size()))));
    return bytes;
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    application();
    CborMutator::Random random(seed);
    QList<Entry> entries;
    if (CborMutator::below(random, 8) == 0 || !unpack(data, size, &entries))
        return LLVMFuzzerMutate(data, size, maxSize);
    const qsizetype chosen = pickEntry(entries, random);
    Entry& entry = entries[chosen];
    switch (CborMutator::below(random, 16)) {
    case 0: // an entry missing
        entries.removeAt(chosen);
        break;
    case 1: // an entry given as bytes: an encoding the decoder has to refuse, or a truncated one
        entry.bytes = mutatedBytes(entry.bytes, 64);
        break;
    default:
        if (entry.name.endsWith(QLatin1String(".cbor"))) {
            const QByteArray mutated = CborMutator::mutate(entry.bytes, random);
            entry.bytes = mutated.isEmpty() ? mutatedBytes(entry.bytes, 64) : mutated;
        } else {
            entry.bytes = mutatedBytes(entry.bytes, 256);
        }
        break;
    }
    const QByteArray archive = pack(entries);
    if (archive.isEmpty() || size_t(archive.size()) > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, archive.constData(), size_t(archive.size()));
    return size_t(archive.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    application();
    const QString path = scratchPath(QStringLiteral("input.quillpack"));
    if (!writeFile(path, data, size))
        return 0;
    auto document = ArchiveFixture::newDocument();
    DocumentSerializer serializer;
    serializer.loadDocument(document.get(), path);
    return 0;
}
