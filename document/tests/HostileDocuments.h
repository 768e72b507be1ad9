#pragma once

#include "ArchiveFixture.h"

#include "document/annotations/AnnotationFactory.h"

#include <QCborArray>
#include <QCborMap>
#include <QStringList>
#ifdef QT_TESTLIB_LIB
#include <QTest>
#endif
#include <QtEndian>

#include <zlib.h>

// Documents a hostile user would hand the reader, made by the tests themselves: each is a small
// file that once cost minutes, gigabytes or the temporary folder. Used by the archive tests and
// by the end-to-end tests that open them in the real executable.
namespace HostileDocuments {

struct Entry
{
    QString name;
    QByteArray data;
};

inline QList<Entry> entriesOf(const QString& path)
{
    QList<Entry> entries;
    ZipArchive zip;
    if (!zip.openForReading(path))
        return entries;
    for (const QString& name : zip.entryNames())
        entries.append({name, zip.readEntry(name)});
    return entries;
}

inline bool writeEntries(const QString& path, const QList<Entry>& entries)
{
    ZipArchive zip;
    if (!zip.openForWriting(path))
        return false;
    for (const Entry& entry : entries) {
        if (!zip.addEntry(entry.name, entry.data, entry.name.endsWith(QLatin1String(".cbor"))))
            return false;
    }
    return zip.close();
}

// The entries of a real saved document: one frame of `size`, no annotations.
inline QList<Entry> plainDocumentEntries(const QString& scratchPath, const QSize& size = QSize(64, 48))
{
    const QStringList registered = AnnotationFactory::instance()->registeredTypes();
    if (!registered.contains(QStringLiteral("rectangle"))) {
        // A test's own counter stands in for the real one, which is then refused.
#ifdef QT_TESTLIB_LIB
        if (registered.contains(QStringLiteral("counter")))
            QTest::ignoreMessage(QtWarningMsg, "Annotation type \"counter\" is already registered");
#endif
        AnnotationFactory::initialize();
    }
    auto document = ArchiveFixture::newDocument();
    if (!ArchiveFixture::fillCapture(document->captureModel(),
                                     {ArchiveFixture::encode(ArchiveFixture::frameImage(size, 1), "PNG")}, size))
        return {};
    if (!ArchiveFixture::save(document.get(), scratchPath, QImage()))
        return {};
    const QList<Entry> entries = entriesOf(scratchPath);
    QFile::remove(scratchPath);
    return entries;
}

inline void replaceEntry(QList<Entry>& entries, const QString& name, const QByteArray& data)
{
    for (Entry& entry : entries) {
        if (entry.name == name)
            entry.data = data;
    }
}

// One element of the annotation bundle.
inline QCborMap bundleElement(const QString& id, const QCborMap& annotation, const QCborArray& transform = {})
{
    QCborMap composition{{QStringLiteral("visible"), true}, {QStringLiteral("opacity"), 1.0}};
    if (!transform.isEmpty())
        composition.insert(QStringLiteral("transform"), transform);
    return {{QStringLiteral("id"), id}, {QStringLiteral("annotation"), annotation},
            {QStringLiteral("composition"), composition}};
}

inline QByteArray bundle(const QCborArray& elements)
{
    return QCborValue(QCborMap{{QStringLiteral("annotations"), elements}, {QStringLiteral("version"), 1}}).toCbor();
}

inline QCborMap rectangle(double x, double y)
{
    return {{QStringLiteral("type"), QStringLiteral("rectangle")},
            {QStringLiteral("startPoint"), QCborArray{x, y}},
            {QStringLiteral("endPoint"), QCborArray{x + 40, y + 30}}};
}

// `count` rectangles in rows of 40, 50 pixels apart: over a 1920x1080 capture up to 1,000 of
// them, mostly beyond a small one.
inline QByteArray rectangles(int count)
{
    QCborArray elements;
    for (int i = 0; i < count; ++i)
        elements.append(bundleElement(QStringLiteral("r%1").arg(i), rectangle((i % 40) * 50, (i / 40) * 40)));
    return bundle(elements);
}

inline QByteArray redactionTo(double x, double y)
{
    const QCborMap redact{{QStringLiteral("type"), QStringLiteral("redact")},
                          {QStringLiteral("startPoint"), QCborArray{0.0, 0.0}},
                          {QStringLiteral("endPoint"), QCborArray{x, y}}};
    return bundle({bundleElement(QStringLiteral("redact"), redact)});
}

inline QByteArray rectangleMovedBy(double dx, double dy)
{
    return bundle({bundleElement(QStringLiteral("moved"), rectangle(0, 0),
                                 QCborArray{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, dx, dy, 1.0})});
}

inline QByteArray textOf(qsizetype length)
{
    const QCborMap text{{QStringLiteral("type"), QStringLiteral("text")},
                        {QStringLiteral("startPoint"), QCborArray{0.0, 0.0}},
                        {QStringLiteral("endPoint"), QCborArray{200.0, 40.0}},
                        {QStringLiteral("text"), QString(length, QLatin1Char('w'))}};
    return bundle({bundleElement(QStringLiteral("text"), text)});
}

inline QByteArray manifestOfMajor(qint64 major)
{
    const QCborMap version{{QStringLiteral("major"), major}, {QStringLiteral("minor"), 0}};
    const QCborMap reader{{QStringLiteral("major"), 1}, {QStringLiteral("minor"), 0}};
    return QCborValue(QCborMap{{QStringLiteral("formatVersion"), version},
                               {QStringLiteral("minReaderVersion"), reader}})
        .toCbor();
}

// Frame records for `count` frames of `size` named frame_<n>.png.
inline QByteArray frameRecords(int count, const QSize& size)
{
    QCborArray records;
    for (int i = 0; i < count; ++i) {
        records.append(QCborMap{{QStringLiteral("diskIndex"), i},
                                {QStringLiteral("width"), size.width()},
                                {QStringLiteral("height"), size.height()},
                                {QStringLiteral("storageFileName"), QStringLiteral("frame_%1.png").arg(i)},
                                {QStringLiteral("storedWidth"), size.width()},
                                {QStringLiteral("storedHeight"), size.height()},
                                {QStringLiteral("storageFormat"), QStringLiteral("png")}});
    }
    const QCborMap rect{{QStringLiteral("x"), 0}, {QStringLiteral("y"), 0},
                        {QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}};
    return QCborValue(QCborMap{{QStringLiteral("id"), QStringLiteral("6d3a1b52-7c1e-4d7e-9a51-0b7c2e1f4a10")},
                               {QStringLiteral("frameData"), records},
                               {QStringLiteral("selectionMask"), rect},
                               {QStringLiteral("currentSelection"), rect},
                               {QStringLiteral("version"), 2}})
        .toCbor();
}

// An archive written by hand, as only a hostile writer makes it: every name in `sharedNames`
// is a central-directory entry pointing at one local entry whose body is `bodySize` zero bytes,
// deflated. `entries` are ordinary entries before it.
inline QByteArray archiveWithSharedBody(const QList<Entry>& entries, const QStringList& sharedNames, qint64 bodySize)
{
    struct Local
    {
        QByteArray name;
        quint32 crc;
        quint32 compressedSize;
        quint32 size;
        quint32 offset;
    };
    QByteArray out;
    QList<Local> locals;
    const auto put16 = [&out](quint16 v) { char b[2]; qToLittleEndian(v, b); out.append(b, 2); };
    const auto put32 = [&out](quint32 v) { char b[4]; qToLittleEndian(v, b); out.append(b, 4); };
    const auto deflated = [](const char* data, qint64 size, qint64 repeat, quint32* crc) {
        z_stream stream{};
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
        QByteArray result;
        QByteArray chunk(1 << 16, Qt::Uninitialized);
        *crc = crc32(0, nullptr, 0);
        for (qint64 r = 0; r < repeat; ++r) {
            *crc = crc32(*crc, reinterpret_cast<const Bytef*>(data), uInt(size));
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
            stream.avail_in = uInt(size);
            const int flush = r + 1 == repeat ? Z_FINISH : Z_NO_FLUSH;
            do {
                stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
                stream.avail_out = uInt(chunk.size());
                deflate(&stream, flush);
                result.append(chunk.constData(), chunk.size() - qsizetype(stream.avail_out));
            } while (stream.avail_out == 0);
        }
        deflateEnd(&stream);
        return result;
    };
    const auto local = [&](const QByteArray& name, const QByteArray& body, quint32 crc, qint64 size) {
        locals.append({name, crc, quint32(body.size()), quint32(size), quint32(out.size())});
        put32(0x04034b50); put16(20); put16(0x0800); put16(8); put16(0); put16(0x21);
        put32(crc); put32(quint32(body.size())); put32(quint32(size));
        put16(quint16(name.size())); put16(0);
        out += name;
        out += body;
    };
    for (const Entry& entry : entries) {
        quint32 crc = 0;
        const QByteArray body = deflated(entry.data.constData(), entry.data.size(), 1, &crc);
        local(entry.name.toUtf8(), body, crc, entry.data.size());
    }
    const QByteArray zeros(1 << 20, '\0');
    quint32 crc = 0;
    const QByteArray body = deflated(zeros.constData(), zeros.size(), bodySize / zeros.size(), &crc);
    const Local shared{sharedNames.first().toUtf8(), crc, quint32(body.size()), quint32(bodySize), quint32(out.size())};
    local(shared.name, body, crc, bodySize);
    locals.removeLast();
    for (const QString& name : sharedNames)
        locals.append({name.toUtf8(), shared.crc, shared.compressedSize, shared.size, shared.offset});

    const quint32 directory = quint32(out.size());
    for (const Local& l : std::as_const(locals)) {
        put32(0x02014b50); put16(20); put16(20); put16(0x0800); put16(8); put16(0); put16(0x21);
        put32(l.crc); put32(l.compressedSize); put32(l.size);
        put16(quint16(l.name.size())); put16(0); put16(0); put16(0); put16(0); put32(0); put32(l.offset);
        out += l.name;
    }
    const quint32 directorySize = quint32(out.size()) - directory;
    put32(0x06054b50); put16(0); put16(0); put16(quint16(locals.size())); put16(quint16(locals.size()));
    put32(directorySize); put32(directory); put16(0);
    return out;
}

} // namespace HostileDocuments
