#pragma once

#include "ArchiveFixture.h"

#include "test-support/HostileImages.h"

#include "document/annotations/AnnotationFactory.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QFileInfo>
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
    return {{QStringLiteral("id"), id},
            {QStringLiteral("annotation"), annotation},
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

// `count` annotations of four kinds in turn, a rectangle, an arrow, a text and a pen stroke of
// 24 points, each in its cell of the rows rectangles() lays out.
inline QByteArray mixedAnnotations(int count)
{
    QCborArray elements;
    for (int i = 0; i < count; ++i) {
        const double x = (i % 40) * 50;
        const double y = (i / 40) * 40;
        QCborMap annotation;
        switch (i % 4) {
        case 0: annotation = rectangle(x, y); break;
        case 1:
            annotation = {{QStringLiteral("type"), QStringLiteral("arrow")},
                          {QStringLiteral("startPoint"), QCborArray{x, y + 30}},
                          {QStringLiteral("endPoint"), QCborArray{x + 40, y}}};
            break;
        case 2:
            annotation = {{QStringLiteral("type"), QStringLiteral("text")},
                          {QStringLiteral("startPoint"), QCborArray{x, y}},
                          {QStringLiteral("endPoint"), QCborArray{x + 44, y + 30}},
                          {QStringLiteral("text"), QStringLiteral("Note %1").arg(i)}};
            break;
        default: {
            QCborArray stroke;
            for (int point = 0; point < 24; ++point) {
                stroke.append(x + point * 40.0 / 23);
                stroke.append(y + (point % 2 ? 30.0 : 0.0));
                stroke.append(0.5);
            }
            annotation = {{QStringLiteral("type"), QStringLiteral("pen")}, {QStringLiteral("strokeData"), stroke}};
            break;
        }
        }
        elements.append(bundleElement(QStringLiteral("m%1").arg(i), annotation));
    }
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
    return QCborValue(
               QCborMap{{QStringLiteral("formatVersion"), version}, {QStringLiteral("minReaderVersion"), reader}})
        .toCbor();
}

// What frame records say of their frames, beside what the frames hold.
struct FrameRecordClaims
{
    int count = 1;
    QSize size;                 // each frame's recorded and stored size
    QRect selection;            // the stored currentSelection; the whole frame when null
    bool oneFileForAll = false; // every record names frame_0
    QString extension = QStringLiteral("png");
    double devicePixelRatio = 0; // recorded when above 0
};

inline QByteArray frameRecords(const FrameRecordClaims& claims)
{
    const QSize size = claims.size;
    QCborArray records;
    for (int i = 0; i < claims.count; ++i) {
        const int file = claims.oneFileForAll ? 0 : i;
        records.append(
            QCborMap{{QStringLiteral("diskIndex"), i},
                     {QStringLiteral("width"), size.width()},
                     {QStringLiteral("height"), size.height()},
                     {QStringLiteral("storageFileName"), QStringLiteral("frame_%1.%2").arg(file).arg(claims.extension)},
                     {QStringLiteral("storedWidth"), size.width()},
                     {QStringLiteral("storedHeight"), size.height()},
                     {QStringLiteral("storageFormat"), claims.extension}});
    }
    const auto rectMap = [](const QRect& r) {
        return QCborMap{{QStringLiteral("x"), r.x()},
                        {QStringLiteral("y"), r.y()},
                        {QStringLiteral("width"), r.width()},
                        {QStringLiteral("height"), r.height()}};
    };
    const QRect whole(QPoint(0, 0), size);
    QCborMap capture{
        {QStringLiteral("id"), QStringLiteral("6d3a1b52-7c1e-4d7e-9a51-0b7c2e1f4a10")},
        {QStringLiteral("frameData"), records},
        {QStringLiteral("selectionMask"), rectMap(whole)},
        {QStringLiteral("currentSelection"), rectMap(claims.selection.isNull() ? whole : claims.selection)},
        {QStringLiteral("capturedScreenGeometry"), rectMap(whole)},
        {QStringLiteral("version"), 2}};
    if (claims.devicePixelRatio > 0)
        capture.insert(QStringLiteral("devicePixelRatio"), claims.devicePixelRatio);
    return QCborValue(capture).toCbor();
}

// Frame records for `count` frames of `size` named frame_<n>.png.
inline QByteArray frameRecords(int count, const QSize& size)
{
    FrameRecordClaims claims;
    claims.count = count;
    claims.size = size;
    return frameRecords(claims);
}

// The entries of `plain` with its frames replaced by `frames` (name under frames/, bytes) and
// records of what `claims` says.
inline QList<Entry> withFrames(QList<Entry> plain, const QList<Entry>& frames, const FrameRecordClaims& claims)
{
    plain.removeIf([](const Entry& e) { return e.name.startsWith(QLatin1String("frames/")); });
    plain.append({QStringLiteral("frames/metadata.cbor"), frameRecords(claims)});
    plain.append(frames);
    return plain;
}

// A counter whose stored corners are (-extent, -extent) and (extent, extent).
inline QByteArray counterSpanning(double extent)
{
    const QCborMap counter{{QStringLiteral("type"), QStringLiteral("counter")},
                           {QStringLiteral("size"), 60.0},
                           {QStringLiteral("startPoint"), QCborArray{-extent, -extent}},
                           {QStringLiteral("endPoint"), QCborArray{extent, extent}}};
    return bundle({bundleElement(QStringLiteral("counter"), counter)});
}

// A pen stroke of `points` samples zigzagging over a 1000 x 500 area.
inline QByteArray penStrokeOf(int points)
{
    QCborArray data;
    for (int i = 0; i < points; ++i) {
        data.append(double(i % 1000));
        data.append(double((i / 1000) % 2 == 0 ? (i % 500) : 500 - i % 500));
        data.append(0.5);
    }
    const QCborMap pen{{QStringLiteral("type"), QStringLiteral("pen")}, {QStringLiteral("strokeData"), data}};
    return bundle({bundleElement(QStringLiteral("pen"), pen)});
}

// `count` pen or highlighter strokes of `points` samples each, every one zigzagging over the
// same 1000 x 500 area a little below the last: what a file of a few megabytes can hold.
inline QByteArray strokes(const QString& type, int count, int points)
{
    QCborArray elements;
    for (int s = 0; s < count; ++s) {
        QCborArray data;
        for (int i = 0; i < points; ++i) {
            data.append(double(i % 1000));
            data.append(double((i / 1000) % 2 == 0 ? (i % 500) : 500 - i % 500) + s % 100);
            data.append(0.5);
        }
        const QCborMap stroke{{QStringLiteral("type"), type}, {QStringLiteral("strokeData"), data}};
        elements.append(bundleElement(QStringLiteral("%1%2").arg(type).arg(s), stroke));
    }
    return bundle(elements);
}

// `count` annotations of `type` each spanning (-extent, -extent) to (extent, extent), their
// `style` taking the values 0 to `styles` - 1 in turn.
inline QByteArray annotationsSpanning(const QString& type, const QString& style, int styles, int count, double extent)
{
    QCborArray elements;
    for (int i = 0; i < count; ++i) {
        const QCborMap annotation{{QStringLiteral("type"), type},
                                  {style, i % styles},
                                  {QStringLiteral("startPoint"), QCborArray{-extent, -extent}},
                                  {QStringLiteral("endPoint"), QCborArray{extent, extent}}};
        elements.append(bundleElement(type + QString::number(i), annotation));
    }
    return bundle(elements);
}

// `count` redactions each spanning (-extent, -extent) to (extent, extent), in the three styles
// (pixelate, blur, solid) in turn.
inline QByteArray redactionsSpanning(int count, double extent)
{
    return annotationsSpanning(QStringLiteral("redact"), QStringLiteral("effectType"), 3, count, extent);
}

// `count` spotlights each spanning (-extent, -extent) to (extent, extent), ellipses and rectangles
// in turn.
inline QByteArray spotlightsSpanning(int count, double extent)
{
    return annotationsSpanning(QStringLiteral("spotlight"), QStringLiteral("shape"), 2, count, extent);
}

// `count` pen strokes of `points` samples, 4 pixels wide, each its own: x alternates between
// -30000 and 30000, so that every sample crosses the canvas, and y climbs over 60,000 pixels,
// each stroke a little below the last.
inline QByteArray spreadStrokes(int count, int points)
{
    QCborArray elements;
    for (int s = 0; s < count; ++s) {
        QCborArray data;
        for (int i = 0; i < points; ++i) {
            data.append(i % 2 ? 30000.0 : -30000.0);
            data.append(-30000.0 + 60000.0 * i / points + s * 7);
            data.append(0.5);
        }
        const QCborMap pen{{QStringLiteral("type"), QStringLiteral("pen")},
                           {QStringLiteral("strokeWidth"), 4.0},
                           {QStringLiteral("strokeData"), data}};
        elements.append(bundleElement(QStringLiteral("spread%1").arg(s), pen));
    }
    return bundle(elements);
}

// `count` texts of `letters` letters each, every one its own, in 400 x 300 boxes laid over one
// another in rows of 40 across a 1920 x 1080 capture; the letters run through the 26 from `first`
// (Latin by default; U+05D0 gives Hebrew and U+0621 Arabic, right to left), in words of
// `wordLength` letters and a space when it is given, one word otherwise.
inline QByteArray longTexts(int count, int letters, char16_t first = u'a', int wordLength = 0)
{
    QCborArray elements;
    for (int t = 0; t < count; ++t) {
        QString text(letters, Qt::Uninitialized);
        for (int i = 0; i < letters; ++i)
            text[i] = wordLength > 0 && i % (wordLength + 1) == wordLength ? QChar(u' ')
                                                                           : QChar(char16_t(first + (t + i) % 26));
        const double x = (t % 40) * 48;
        const double y = (t / 40) * 43;
        const QCborMap annotation{{QStringLiteral("type"), QStringLiteral("text")},
                                  {QStringLiteral("startPoint"), QCborArray{x, y}},
                                  {QStringLiteral("endPoint"), QCborArray{x + 400, y + 300}},
                                  {QStringLiteral("text"), text}};
        elements.append(bundleElement(QStringLiteral("text%1").arg(t), annotation));
    }
    return bundle(elements);
}

// `count` media annotations showing one asset, in rows of 40 over a 1920 x 1080 capture.
inline QByteArray mediaShowingOne(const QString& assetId, int count)
{
    QCborArray elements;
    for (int i = 0; i < count; ++i) {
        const double x = (i % 40) * 48;
        const double y = (i / 40) * 40;
        const QCborMap media{{QStringLiteral("type"), QStringLiteral("media")},
                             {QStringLiteral("assetId"), assetId},
                             {QStringLiteral("startPoint"), QCborArray{x, y}},
                             {QStringLiteral("endPoint"), QCborArray{x + 160, y + 120}}};
        elements.append(bundleElement(QStringLiteral("media%1").arg(i), media));
    }
    return bundle(elements);
}

// Media annotations showing each asset, side by side.
inline QByteArray mediaShowing(const QStringList& assetIds)
{
    QCborArray elements;
    for (qsizetype i = 0; i < assetIds.size(); ++i) {
        const QCborMap media{{QStringLiteral("type"), QStringLiteral("media")},
                             {QStringLiteral("assetId"), assetIds.at(i)},
                             {QStringLiteral("startPoint"), QCborArray{double(i) * 220, 0.0}},
                             {QStringLiteral("endPoint"), QCborArray{double(i) * 220 + 200, 200.0}}};
        elements.append(bundleElement(QStringLiteral("media%1").arg(i), media));
    }
    return bundle(elements);
}

// `png` with a text chunk naming `n` after its header: other bytes, the same picture.
inline QByteArray markedPng(const QByteArray& png, int n)
{
    const qsizetype afterHeader = 8 + 25;
    return png.left(afterHeader) + HostileImages::Detail::pngChunk("tEXt", "n\0" + QByteArray::number(n))
           + png.mid(afterHeader);
}

// The asset index listing PNG assets of `size` under these ids.
inline QByteArray assetIndex(const QStringList& assetIds, const QSize& size)
{
    QCborArray assets;
    for (const QString& id : assetIds) {
        assets.append(QCborMap{{QStringLiteral("assetId"), id},
                               {QStringLiteral("type"), QStringLiteral("image")},
                               {QStringLiteral("filePath"), id + QStringLiteral(".png")},
                               {QStringLiteral("width"), size.width()},
                               {QStringLiteral("height"), size.height()}});
    }
    return QCborValue(QCborMap{{QStringLiteral("assets"), assets}, {QStringLiteral("version"), 1}}).toCbor();
}

// An archive written by hand, as only a hostile writer makes it: `entries` are ordinary entries,
// then every name in `bodyNames` is an entry whose body is `unit` `repeat` times over, deflated.
// With `oneLocalForAll` those names are central-directory entries that all point at one local entry.
inline QByteArray archiveWithBodies(const QList<Entry>& entries, const QStringList& bodyNames, const QByteArray& unit,
                                    qint64 repeat, bool oneLocalForAll, const QByteArray& prefix = {},
                                    const QByteArray& suffix = {})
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
    const auto put16 = [&out](quint16 v) { HostileImages::Detail::putLittleEndian16(out, v); };
    const auto put32 = [&out](quint32 v) { HostileImages::Detail::putLittleEndian32(out, v); };
    const auto deflated = [](const QByteArray& data, qint64 times, quint32* crc) {
        *crc = crc32(0, nullptr, 0);
        for (qint64 r = 0; r < times; ++r)
            *crc = crc32(*crc, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
        return HostileImages::deflatedRepeats(data, times, -MAX_WBITS);
    };
    const auto local = [&](const QByteArray& name, const QByteArray& body, quint32 crc, qint64 size) {
        locals.append({name, crc, quint32(body.size()), quint32(size), quint32(out.size())});
        put32(0x04034b50);
        put16(20);
        put16(0x0800);
        put16(8);
        put16(0);
        put16(0x21);
        put32(crc);
        put32(quint32(body.size()));
        put32(quint32(size));
        put16(quint16(name.size()));
        put16(0);
        out += name;
        out += body;
    };
    for (const Entry& entry : entries) {
        quint32 crc = 0;
        const QByteArray body = deflated(entry.data, 1, &crc);
        local(entry.name.toUtf8(), body, crc, entry.data.size());
    }
    const qint64 bodySize = prefix.size() + unit.size() * repeat + suffix.size();
    quint32 crc = crc32(0, nullptr, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(prefix.constData()), uInt(prefix.size()));
    for (qint64 r = 0; r < repeat; ++r)
        crc = crc32(crc, reinterpret_cast<const Bytef*>(unit.constData()), uInt(unit.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(suffix.constData()), uInt(suffix.size()));
    const QByteArray body = HostileImages::deflatedRepeats(unit, repeat, -MAX_WBITS, prefix, suffix);
    if (oneLocalForAll) {
        const Local shared{bodyNames.first().toUtf8(), crc, quint32(body.size()), quint32(bodySize),
                           quint32(out.size())};
        local(shared.name, body, crc, bodySize);
        locals.removeLast();
        for (const QString& name : bodyNames)
            locals.append({name.toUtf8(), shared.crc, shared.compressedSize, shared.size, shared.offset});
    } else {
        for (const QString& name : bodyNames)
            local(name.toUtf8(), body, crc, bodySize);
    }

    const quint32 directory = quint32(out.size());
    for (const Local& l : std::as_const(locals)) {
        put32(0x02014b50);
        put16(20);
        put16(20);
        put16(0x0800);
        put16(8);
        put16(0);
        put16(0x21);
        put32(l.crc);
        put32(l.compressedSize);
        put32(l.size);
        put16(quint16(l.name.size()));
        put16(0);
        put16(0);
        put16(0);
        put16(0);
        put32(0);
        put32(l.offset);
        out += l.name;
    }
    const quint32 directorySize = quint32(out.size()) - directory;
    put32(0x06054b50);
    put16(0);
    put16(0);
    put16(quint16(locals.size()));
    put16(quint16(locals.size()));
    put32(directorySize);
    put32(directory);
    put16(0);
    return out;
}

// The same with bodies of `bodySize` zero bytes.
inline QByteArray archiveWithZeroBodies(const QList<Entry>& entries, const QStringList& zeroNames, qint64 bodySize,
                                        bool oneLocalForAll = false)
{
    const QByteArray zeros(1 << 20, '\0');
    return archiveWithBodies(entries, zeroNames, zeros, bodySize / zeros.size(), oneLocalForAll);
}

// Every name in `sharedNames` a central-directory entry pointing at one local entry of
// `bodySize` zero bytes, deflated.
inline QByteArray archiveWithSharedBody(const QList<Entry>& entries, const QStringList& sharedNames, qint64 bodySize)
{
    return archiveWithZeroBodies(entries, sharedNames, bodySize, true);
}

// Every name in `sharedNames` a central-directory entry pointing at one local entry holding `body`.
inline QByteArray archiveWithSharedBody(const QList<Entry>& entries, const QStringList& sharedNames,
                                        const QByteArray& body)
{
    return archiveWithBodies(entries, sharedNames, body, 1, true);
}

inline void setEntry(QList<Entry>& entries, const QString& name, const QByteArray& data)
{
    for (Entry& entry : entries) {
        if (entry.name == name) {
            entry.data = data;
            return;
        }
    }
    entries.append({name, data});
}

inline QByteArray written(const QString& scratch, const QList<Entry>& entries)
{
    if (!writeEntries(scratch, entries))
        return {};
    QFile file(scratch);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    QFile::remove(scratch);
    return bytes;
}

// One file of the hostile set: what a file manager would hand over, and what the application
// answers with.
struct HostileFile
{
    enum Answer { Opens, Refused };
    QString tag;
    QString fileName;
    QByteArray bytes;
    Answer answer = Opens;
};

// What the documents of a hostile set are made from: the file each is written to in turn under
// `scratch`, and the entries of a real saved capture of `captureSize` (none when it could not be
// saved).
struct HostileMaking
{
    QString work;
    QList<Entry> plain;
};

inline HostileMaking hostileMaking(const QString& scratch, const QSize& captureSize = QSize(64, 48))
{
    const QString work = scratch + QStringLiteral("/making.quillpack");
    return {work, plainDocumentEntries(work, captureSize)};
}

// Documents and images that each once took gigabytes, minutes or the process, each a small file
// made from a real saved capture of `captureSize`. `scratch` is a folder for the making.
inline QList<HostileFile> hostileSet(const QString& scratch, const QSize& captureSize = QSize(1920, 1080))
{
    QList<HostileFile> set;
    const auto [work, plain] = hostileMaking(scratch, captureSize);
    if (plain.isEmpty())
        return set;
    const auto document = [&](const char* tag, const char* name, const QList<Entry>& entries,
                              HostileFile::Answer answer) {
        set.append({QString::fromLatin1(tag), QString::fromLatin1(name) + QStringLiteral(".quillpack"),
                    written(work, entries), answer});
    };
    const auto annotated = [&](const char* tag, const char* name, const QByteArray& annotations) {
        QList<Entry> entries = plain;
        setEntry(entries, QStringLiteral("annotations.cbor"), annotations);
        document(tag, name, entries, HostileFile::Opens);
    };
    const auto framed = [&](const char* tag, const char* name, const QList<Entry>& frames,
                            const FrameRecordClaims& claims, HostileFile::Answer answer) {
        document(tag, name, withFrames(plain, frames, claims), answer);
    };
    const QByteArray capture = ArchiveFixture::encode(ArchiveFixture::frameImage(captureSize, 1), "PNG");

    annotated("counter spanning +-65536", "counter-spanning", counterSpanning(65536));
    FrameRecordClaims selection;
    selection.size = captureSize;
    selection.selection = QRect(0, 0, 1000000000, 1000000000);
    framed("selection of 10^9 x 10^9", "selection-1e9", {{QStringLiteral("frames/frame_0.png"), capture}}, selection,
           HostileFile::Opens);
    selection.selection = QRect(0, 0, 16384, 16384);
    framed("selection of 16384 x 16384", "selection-16384", {{QStringLiteral("frames/frame_0.png"), capture}},
           selection, HostileFile::Opens);
    annotated("1,000 rectangles", "rectangles-1000", rectangles(1000));
    {
        QList<Entry> entries = plain;
        setEntry(entries, QStringLiteral("annotations.cbor"), rectangles(2000));
        document("2,000 rectangles", "rectangles-2000", entries, HostileFile::Refused);
        setEntry(entries, QStringLiteral("annotations.cbor"), rectangles(10000));
        document("10,000 rectangles", "rectangles-10000", entries, HostileFile::Refused);
    }
    annotated("pen stroke of 500,000 points", "pen-500000", penStrokeOf(500000));

    FrameRecordClaims stretched;
    stretched.size = QSize(32768, 32768);
    framed("64x64 frame recorded as 32768 x 32768", "stretched-frame",
           {{QStringLiteral("frames/frame_0.png"),
             ArchiveFixture::encode(ArchiveFixture::frameImage(QSize(64, 64), 2), "PNG")}},
           stretched, HostileFile::Opens);

    FrameRecordClaims lie;
    lie.count = 5000;
    lie.size = captureSize;
    lie.oneFileForAll = true;
    framed("5,000 frames recorded, one held", "frame-count-lie", {{QStringLiteral("frames/frame_0.png"), capture}}, lie,
           HostileFile::Opens);

    FrameRecordClaims webp;
    webp.size = QSize(16383, 16383);
    webp.extension = QStringLiteral("webp");
    framed("WebP frame of 16383 x 16383", "webp-frame-16383",
           {{QStringLiteral("frames/frame_0.webp"), HostileImages::uniformWebP(QSize(16383, 16383))}}, webp,
           HostileFile::Refused);

    {
        QList<Entry> entries = plain;
        QStringList ids;
        for (int i = 0; i < 4; ++i) {
            const QString id = QStringLiteral("4b1e2c3d-0000-4000-8000-00000000000%1").arg(i);
            ids.append(id);
            entries.append({QStringLiteral("assets/%1.png").arg(id), HostileImages::blankPng(QSize(16383, 16383))});
        }
        setEntry(entries, QStringLiteral("assets.cbor"), assetIndex(ids, QSize(16383, 16383)));
        setEntry(entries, QStringLiteral("annotations.cbor"), mediaShowing(ids));
        document("four 16383 x 16383 images", "assets-16383", entries, HostileFile::Opens);
    }

    {
        // Images each within the bound, together far beyond it.
        const auto ids = [](int count) {
            QStringList list;
            for (int i = 0; i < count; ++i)
                list.append(QStringLiteral("5c2f3e4d-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
            return list;
        };
        const QByteArray image = HostileImages::blankRgbaPng(QSize(8192, 8192));
        const auto withImages = [&](const QStringList& assets, const QByteArray& annotations) {
            QList<Entry> entries = plain;
            for (qsizetype i = 0; i < assets.size(); ++i)
                entries.append({QStringLiteral("assets/%1.png").arg(assets.at(i)), markedPng(image, int(i))});
            setEntry(entries, QStringLiteral("assets.cbor"), assetIndex(assets, QSize(8192, 8192)));
            if (!annotations.isEmpty())
                setEntry(entries, QStringLiteral("annotations.cbor"), annotations);
            return entries;
        };
        document("16 images of 8192 x 8192", "assets-8192-16", withImages(ids(16), {}), HostileFile::Opens);
        document("8 images of 8192 x 8192 shown", "assets-8192-shown", withImages(ids(8), mediaShowing(ids(8))),
                 HostileFile::Opens);
        document("one image shown 1,000 times", "asset-shown-1000",
                 withImages(ids(1), mediaShowingOne(ids(1).first(), 1000)), HostileFile::Opens);
        // One body under a thousand names, each an image the index lists and a media annotation shows.
        QList<Entry> entries = plain;
        const QStringList aliased = ids(1000);
        setEntry(entries, QStringLiteral("assets.cbor"), assetIndex(aliased, QSize(8192, 8192)));
        setEntry(entries, QStringLiteral("annotations.cbor"), mediaShowing(aliased.mid(0, 8)));
        QStringList names;
        for (const QString& id : aliased)
            names.append(QStringLiteral("assets/%1.png").arg(id));
        set.append({QStringLiteral("1,000 image entries sharing one body"), QStringLiteral("assets-aliased.quillpack"),
                    archiveWithSharedBody(entries, names, image), HostileFile::Opens});
    }
    annotated("1,000 pen strokes of 3,000 points", "pen-strokes-1000", strokes(QStringLiteral("pen"), 1000, 3000));
    annotated("1,000 highlighters of 3,000 points", "highlighters-1000",
              strokes(QStringLiteral("highlight"), 1000, 3000));
    // Annotations that each draw much and share nothing.
    annotated("50 redactions spanning +-65536", "redactions-spanning", redactionsSpanning(50, 65536));
    annotated("1,000 spotlights spanning +-65536", "spotlights-spanning", spotlightsSpanning(1000, 65536));
    annotated("1,000 pen strokes spread over 60,000 px", "pen-strokes-spread", spreadStrokes(1000, 3000));
    annotated("1,000 texts of 2,500 letters", "texts-1000", longTexts(1000, 2500));
    annotated("1,000 right-to-left texts of 300 Hebrew letters", "texts-hebrew-1000",
              longTexts(1000, 300, u'\u05d0', 6));
    annotated("1,000 right-to-left texts of 300 Arabic letters", "texts-arabic-1000",
              longTexts(1000, 300, u'\u0621', 6));

    {
        FrameRecordClaims zeros;
        zeros.count = 3;
        zeros.size = QSize(16384, 16384);
        QList<Entry> entries = plain;
        entries.removeIf([](const Entry& e) { return e.name.startsWith(QLatin1String("frames/")); });
        entries.append({QStringLiteral("frames/metadata.cbor"), frameRecords(zeros)});
        set.append({QStringLiteral("three frames of 512 MB of zeros"), QStringLiteral("zero-frames.quillpack"),
                    archiveWithZeroBodies(entries,
                                          {QStringLiteral("frames/frame_0.png"), QStringLiteral("frames/frame_1.png"),
                                           QStringLiteral("frames/frame_2.png")},
                                          qint64(512) << 20),
                    HostileFile::Refused});
    }

    set.append({QStringLiteral("GIF of 16000 x 16000"), QStringLiteral("huge.gif"),
                HostileImages::tinyGif(QSize(16000, 16000)), HostileFile::Refused});
    set.append({QStringLiteral("PNG of 16000 x 16000"), QStringLiteral("huge.png"),
                HostileImages::blankPng(QSize(16000, 16000)), HostileFile::Refused});

    // What a decoder allocates beside what a header check reads, and pictures at the bound.
    const QByteArray screenGif = HostileImages::gifOnScreen(QSize(16000, 16000), QSize(1, 1));
    set.append({QStringLiteral("image: GIF of a pixel on a 16000 x 16000 screen"), QStringLiteral("screen.gif"),
                screenGif, HostileFile::Refused});
    // A frame file is named .png or .webp; what it holds is read by its content.
    FrameRecordClaims onePixel;
    onePixel.size = QSize(1, 1);
    framed("frame: GIF of a pixel on a 16000 x 16000 screen", "frame-screen-gif",
           {{QStringLiteral("frames/frame_0.png"), screenGif}}, onePixel, HostileFile::Refused);
    {
        QList<Entry> entries = plain;
        QStringList ids;
        for (int i = 0; i < 8; ++i) {
            const QString id = QStringLiteral("5c2f3d4e-0000-4000-8000-00000000000%1").arg(i);
            ids.append(id);
            entries.append({QStringLiteral("assets/%1.png").arg(id), screenGif});
        }
        setEntry(entries, QStringLiteral("assets.cbor"), assetIndex(ids, QSize(1, 1)));
        setEntry(entries, QStringLiteral("annotations.cbor"), mediaShowing(ids));
        document("eight images: GIF of a pixel on a 16000 x 16000 screen", "assets-screen-gif", entries,
                 HostileFile::Opens);
    }
    set.append({QStringLiteral("16-bit PNG header of 8192 x 8192, no data"), QStringLiteral("header-only.png"),
                HostileImages::pngHeaderOnly(QSize(8192, 8192)), HostileFile::Refused});
    set.append({QStringLiteral("progressive JPEG of 8192 x 8192, 2,001 scans"), QStringLiteral("scans-8192.jpg"),
                HostileImages::progressiveJpegDeclaring(QSize(8192, 8192), 2000), HostileFile::Refused});
    FrameRecordClaims atTheBound;
    atTheBound.size = QSize(8192, 8192);
    framed("frame of 8192 x 8192", "frame-8192",
           {{QStringLiteral("frames/frame_0.png"), HostileImages::blankPng(QSize(8192, 8192))}}, atTheBound,
           HostileFile::Opens);
    framed("frame: PNG header of 8192 x 8192, no data", "frame-header-only",
           {{QStringLiteral("frames/frame_0.png"), HostileImages::pngHeaderOnly(QSize(8192, 8192))}}, atTheBound,
           HostileFile::Refused);
    FrameRecordClaims webpAtTheBound = atTheBound;
    webpAtTheBound.extension = QStringLiteral("webp");
    framed("lossless WebP frame of 8192 x 8192 in 30 bytes", "webp-frame-30-bytes",
           {{QStringLiteral("frames/frame_0.webp"), HostileImages::uniformWebP(QSize(8192, 8192), true)}},
           webpAtTheBound, HostileFile::Opens);
    webpAtTheBound.devicePixelRatio = 8;
    framed("1024 x 1024 WebP recorded as 8192 x 8192 at 8x", "webp-under-8x",
           {{QStringLiteral("frames/frame_0.webp"), HostileImages::uniformWebP(QSize(1024, 1024))}}, webpAtTheBound,
           HostileFile::Opens);
    // Last: an image opened is a document not saved yet, which a later file asks to save first.
    set.append({QStringLiteral("16-bit PNG of 8192 x 8192"), QStringLiteral("deep-8192.png"),
                HostileImages::blankPng(QSize(8192, 8192), 16), HostileFile::Opens});
    return set;
}

// Pictures that no decoder of the program reads, or that their decoder reads at four times the
// bytes of their pixels, each as an image handed over, a document's frame and a document's
// images, shown or not: a vector picture named as a raster one, whose decoder would decode every
// GIF it embeds at its screen's size, draw `privatePicture` (a picture of the user's disk) or draw
// 10^8 rectangles; a TIFF of 8192 x 8192 in floating-point samples; pictures of the formats
// only an import from a file reads, whose headers claim what their decoders would allocate (an
// icon of a bitmap of 60000 x 60000, a pixmap of 30000 x 30000, an X pixmap of 16777216
// colours). And an older document whose
// twelve photographs of 6000 x 4000 hold a few megabytes and more than a gigabyte decoded.
inline QList<HostileFile> undecodedPictures(const QString& scratch, const QString& privatePicture,
                                            const QSize& captureSize = QSize(1920, 1080))
{
    QList<HostileFile> set;
    const auto [work, plain] = hostileMaking(scratch, captureSize);
    if (plain.isEmpty())
        return set;
    const auto document = [&](const QString& tag, const QString& name, const QList<Entry>& entries,
                              HostileFile::Answer answer) {
        set.append({tag, name + QStringLiteral(".quillpack"), written(work, entries), answer});
    };
    const auto withImages = [&](const QList<QByteArray>& images, const QSize& indexed, bool shown) {
        QList<Entry> entries = plain;
        QStringList ids;
        for (const QByteArray& image : images) {
            ids.append(QStringLiteral("7d1e2c3d-0000-4000-8000-%1").arg(ids.size(), 12, 10, QLatin1Char('0')));
            entries.append({QStringLiteral("assets/%1.png").arg(ids.last()), image});
        }
        setEntry(entries, QStringLiteral("assets.cbor"), assetIndex(ids, indexed));
        if (shown)
            setEntry(entries, QStringLiteral("annotations.cbor"), mediaShowing(ids));
        return entries;
    };
    // First, so that the editor's window is there to answer pings after a refusal.
    document(QStringLiteral("twelve photographs of 6000 x 4000"), QStringLiteral("photographs-12"),
             withImages(HostileImages::photographs(12), QSize(6000, 4000), true), HostileFile::Opens);
    struct Picture
    {
        const char* tag;
        const char* name;
        QByteArray bytes;
        QSize size;
    };
    const QList<Picture> pictures{
        {"SVG of eight GIFs on 16000 x 16000 screens", "svg-gifs", HostileImages::svgOfEmbeddedGifs(8), {64, 64}},
        {"SVG of one GIF on a 16000 x 16000 screen", "svg-gif", HostileImages::svgOfEmbeddedGifs(1), {64, 64}},
        {"SVG showing a picture of the disk", "svg-disk", HostileImages::svgShowingFile(privatePicture), {1024, 1024}},
        {"SVG of 10^8 rectangles", "svg-nested", HostileImages::nestedSvg(), {64, 64}},
        {"TIFF of 8192 x 8192 in float samples",
         "tiff-float",
         HostileImages::floatTiff(QSize(8192, 8192)),
         {8192, 8192}},
        {"icon of a bitmap of 60000 x 60000",
         "icon-60000",
         HostileImages::iconOfBitmapDeclaring(QSize(60000, 60000)),
         {256, 256}},
        {"pixmap of 30000 x 30000", "pixmap-30000", HostileImages::pixmapDeclaring(QSize(30000, 30000)), {64, 64}},
        {"X pixmap of 16777216 colours", "xpm-colours", HostileImages::xpmOfColours(16777216), {1, 1}}};
    for (const Picture& picture : pictures) {
        const QString tag = QString::fromLatin1(picture.tag);
        const QString name = QString::fromLatin1(picture.name);
        set.append(
            {QStringLiteral("image: ") + tag, name + QStringLiteral(".png"), picture.bytes, HostileFile::Refused});
        FrameRecordClaims claims;
        claims.size = picture.size;
        document(QStringLiteral("frame: ") + tag, QStringLiteral("frame-") + name,
                 withFrames(plain, {{QStringLiteral("frames/frame_0.png"), picture.bytes}}, claims),
                 HostileFile::Refused);
        document(QStringLiteral("image shown: ") + tag, QStringLiteral("shown-") + name,
                 withImages({picture.bytes}, picture.size, true), HostileFile::Opens);
        document(QStringLiteral("eight images: ") + tag, QStringLiteral("eight-") + name,
                 withImages(QList<QByteArray>(8, picture.bytes), picture.size, false), HostileFile::Opens);
    }
    return set;
}

// Documents whose stored thumbnail is a progressive JPEG of a few hundred bytes declaring a
// huge picture, or thousands of scans: what the history reads of every document in the save folder.
inline QList<HostileFile> thumbnailBombs(const QString& scratch)
{
    QList<HostileFile> set;
    const auto [work, plain] = hostileMaking(scratch);
    if (plain.isEmpty())
        return set;
    const auto bomb = [&](const char* tag, const char* name, const QByteArray& jpeg) {
        QList<Entry> entries = plain;
        setEntry(entries, QStringLiteral("thumbnail.jpg"), jpeg);
        set.append({QString::fromLatin1(tag), QString::fromLatin1(name) + QStringLiteral(".quillpack"),
                    written(work, entries), HostileFile::Opens});
    };
    bomb("thumbnail declaring 30000 x 30000", "thumbnail-30000",
         HostileImages::progressiveJpegDeclaring(QSize(30000, 30000)));
    bomb("thumbnail declaring 50000 x 50000", "thumbnail-50000",
         HostileImages::progressiveJpegDeclaring(QSize(50000, 50000)));
    bomb("thumbnail of 16383 x 16383 in 3,001 scans", "thumbnail-scans",
         HostileImages::progressiveJpegDeclaring(QSize(16383, 16383), 3000));
    return set;
}

// The record of a capture whose frames are stored as `files` (each of `size`), as this program's
// captures record them.
inline QCborMap captureRecordOf(const QStringList& files, const QSize& size)
{
    QCborArray frames;
    for (qsizetype i = 0; i < files.size(); ++i) {
        frames.append(QCborMap{{QStringLiteral("diskIndex"), i},
                               {QStringLiteral("timestamp"), qint64(1700000000000) + i},
                               {QStringLiteral("width"), size.width()},
                               {QStringLiteral("height"), size.height()},
                               {QStringLiteral("storageFileName"), files.at(i)},
                               {QStringLiteral("storedWidth"), size.width()},
                               {QStringLiteral("storedHeight"), size.height()},
                               {QStringLiteral("storageFormat"), QFileInfo(files.at(i)).suffix()},
                               {QStringLiteral("storageQuality"), QStringLiteral("lossy")}});
    }
    const QCborMap whole{{QStringLiteral("x"), 0},
                         {QStringLiteral("y"), 0},
                         {QStringLiteral("width"), size.width()},
                         {QStringLiteral("height"), size.height()}};
    return {{QStringLiteral("id"), QStringLiteral("3f2a9c1e-5b7d-4e21-9a0c-8d6e4f1b2a73")},
            {QStringLiteral("currentFrameIndex"), 0},
            {QStringLiteral("timestamp"), qint64(1700000000000)},
            {QStringLiteral("capturedScreenIndex"), 0},
            {QStringLiteral("frameData"), frames},
            {QStringLiteral("selectionMask"), whole},
            {QStringLiteral("currentSelection"), whole},
            {QStringLiteral("devicePixelRatio"), 1.0},
            {QStringLiteral("capturedScreenGeometry"), whole},
            {QStringLiteral("frameCount"), qint64(files.size())},
            {QStringLiteral("version"), 2}};
}

// Every value of `value`, in maps and arrays however deep, made -1.
inline QCborValue allMinusOne(const QCborValue& value)
{
    if (value.isMap()) {
        QCborMap map;
        const QCborMap stored = value.toMap();
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
            map.insert(it.key(), allMinusOne(it.value()));
        return map;
    }
    if (value.isArray()) {
        QCborArray array;
        for (const QCborValue& element : value.toArray())
            array.append(allMinusOne(element));
        return array;
    }
    return -1;
}

// Documents of one capture whose frame record was damaged in one field (or lost), each beside the
// intact frame "frames/0.webp" it no longer describes, as a real capture stores it: every one
// opens with that frame and the record's damage told, but the capture of two frames whose
// records both name the first, which is refused.
inline QList<HostileFile> damagedFrameRecords(const QString& scratch, const QSize& captureSize = QSize(1920, 1080))
{
    QList<HostileFile> set;
    auto [work, plain] = hostileMaking(scratch, captureSize);
    if (plain.isEmpty())
        return set;
    plain.removeIf([](const Entry& e) { return e.name.startsWith(QLatin1String("frames/")); });
    const QByteArray frame = ArchiveFixture::encode(ArchiveFixture::frameImage(captureSize, 1), "WEBP");
    const QCborMap record = captureRecordOf({QStringLiteral("0.webp")}, captureSize);
    const auto firstFrame = [](QCborMap map, const QString& key, const QCborValue& value) {
        QCborArray frames = map.value(QStringLiteral("frameData")).toArray();
        QCborMap first = frames.first().toMap();
        first.insert(key, value);
        frames[0] = first;
        map.insert(QStringLiteral("frameData"), frames);
        return map;
    };
    const auto document = [&](const char* tag, const char* name, const QByteArray& metadata, const QList<Entry>& frames,
                              HostileFile::Answer answer = HostileFile::Opens) {
        QList<Entry> entries = plain;
        if (!metadata.isNull())
            entries.append({QStringLiteral("frames/metadata.cbor"), metadata});
        entries.append(frames);
        set.append({QStringLiteral("frame record: ") + QString::fromLatin1(tag),
                    QString::fromLatin1(name) + QStringLiteral(".quillpack"), written(work, entries), answer});
    };
    const QList<Entry> webp{{QStringLiteral("frames/0.webp"), frame}};
    const auto damaged = [&](const char* tag, const char* name, const QCborMap& changed) {
        document(tag, name, QCborValue(changed).toCbor(), webp);
    };
    damaged("names 0.png, the entry is 0.webp", "record-other-suffix",
            firstFrame(record, QStringLiteral("storageFileName"), QStringLiteral("0.png")));
    damaged("file name an integer", "record-name-integer", firstFrame(record, QStringLiteral("storageFileName"), 0));
    damaged("absolute file name", "record-name-absolute",
            firstFrame(record, QStringLiteral("storageFileName"), QStringLiteral("/tmp/0.webp")));
    QCborMap none = record;
    none.insert(QStringLiteral("frameData"), QCborArray());
    none.insert(QStringLiteral("frameCount"), 0);
    damaged("no frames, frame count 0", "record-no-frames", none);
    damaged("every field -1", "record-all-minus-one", allMinusOne(record).toMap());
    QCborValue nested = record.value(QStringLiteral("frameData"));
    for (int level = 0; level < 1000; ++level)
        nested = QCborArray{nested};
    QCborMap deep = record;
    deep.insert(QStringLiteral("frameData"), nested);
    damaged("frames nested 1,000 deep", "record-nested", deep);
    document("the entry renamed 1.webp", "record-entry-renamed", QCborValue(record).toCbor(),
             {{QStringLiteral("frames/1.webp"), frame}});
    document("not CBOR", "record-not-cbor", QByteArray("\xa5\x61", 2), webp);
    document("missing", "record-missing", QByteArray(), webp);
    const QByteArray second = ArchiveFixture::encode(ArchiveFixture::frameImage(captureSize, 2), "WEBP");
    QCborMap two = captureRecordOf({QStringLiteral("0.webp"), QStringLiteral("0.webp")}, captureSize);
    document("two frames, both named as the first", "record-other-frames-name", QCborValue(two).toCbor(),
             {{QStringLiteral("frames/0.webp"), frame}, {QStringLiteral("frames/1.webp"), second}},
             HostileFile::Refused);
    return set;
}

// An archive without a comment given the longest comment the format allows, 65,535 bytes: its
// end record then lies further from the end than that.
inline QByteArray withLongestComment(QByteArray archive)
{
    // The end record's last field is the comment's length.
    archive[archive.size() - 2] = char(0xff);
    archive[archive.size() - 1] = char(0xff);
    return archive + QByteArray(65535, ' ');
}

// Small files that hold much once read, each a real capture of `captureSize` beside: an
// annotation bundle of 255 M one-byte items, or of 127 M empty maps, that deflates a
// thousandfold; four entries under assets/ that the image index does not name, of 511 MB of one
// byte each; an annotation whose id is 100 MB long; a whole archive with the longest comment the
// format allows; and eight images of 8192 x 8192 each shown at its full size. Each opens: a part
// that holds more than a document may is damage.
inline QList<HostileFile> smallFilesHoldingMuch(const QString& scratch, const QSize& captureSize = QSize(1920, 1080))
{
    QList<HostileFile> set;
    const auto [work, plain] = hostileMaking(scratch, captureSize);
    if (plain.isEmpty())
        return set;
    const auto without = [&plain](const QString& name) {
        QList<Entry> entries = plain;
        entries.removeIf([&name](const Entry& e) { return e.name == name; });
        return entries;
    };
    const QString annotations = QStringLiteral("annotations.cbor");
    const QByteArray megabyteOf1(1 << 20, '\x01');
    const QByteArray megabyteOfMaps(1 << 20, '\xa0');
    const auto bundleOfItems = [](qint64 items) {
        // {"annotations": [ items... ]}, the array's length in 32 bits.
        QByteArray head("\xa1\x6b"
                        "annotations\x9a",
                        14);
        HostileImages::Detail::putBigEndian32(head, quint32(items));
        return head;
    };
    set.append({QStringLiteral("annotations of 255 M one-byte items"), QStringLiteral("items-255m.quillpack"),
                archiveWithBodies(without(annotations), {annotations}, megabyteOf1, 255, false,
                                  bundleOfItems(qint64(255) << 20)),
                HostileFile::Opens});
    set.append({QStringLiteral("annotations of 127 M empty maps"), QStringLiteral("maps-127m.quillpack"),
                archiveWithBodies(without(annotations), {annotations}, megabyteOfMaps, 127, false,
                                  bundleOfItems(qint64(127) << 20)),
                HostileFile::Opens});
    QStringList junk;
    for (int k = 0; k < 4; ++k)
        junk.append(QStringLiteral("assets/junk%1.bin").arg(k));
    set.append({QStringLiteral("four unlisted assets of 511 MB"), QStringLiteral("unlisted-assets.quillpack"),
                archiveWithBodies(plain, junk, QByteArray(1 << 20, 'j'), 511, false), HostileFile::Opens});
    {
        // One rectangle whose id is 100 MB of letters.
        const qint64 length = qint64(100) << 20;
        QByteArray head("\xa2\x6b"
                        "annotations\x81\xa3\x62id\x7a",
                        19);
        HostileImages::Detail::putBigEndian32(head, quint32(length));
        const QByteArray element = QCborValue(bundleElement(QString(), rectangle(10, 10))).toCbor();
        // The element's "annotation" and "composition" pairs, after its "id" pair.
        const QCborMap whole = QCborValue::fromCbor(element).toMap();
        QByteArray tail;
        for (const char* key : {"annotation", "composition"}) {
            tail += QCborValue(QString::fromLatin1(key)).toCbor();
            tail += QCborValue(whole.value(QLatin1String(key))).toCbor();
        }
        tail += QCborValue(QStringLiteral("version")).toCbor() + QCborValue(1).toCbor();
        set.append({QStringLiteral("annotation id of 100 MB"), QStringLiteral("id-100mb.quillpack"),
                    archiveWithBodies(without(annotations), {annotations}, QByteArray(1 << 20, 'i'), length >> 20,
                                      false, head, tail),
                    HostileFile::Opens});
    }
    set.append({QStringLiteral("archive comment of 65,535 bytes"), QStringLiteral("comment-65535.quillpack"),
                withLongestComment(written(work, plain)), HostileFile::Opens});
    {
        // Eight images of the largest size the editor imports, each shown at its own size.
        QList<Entry> entries = plain;
        QStringList ids;
        QCborArray elements;
        const QByteArray image = HostileImages::blankRgbaPng(QSize(8192, 8192));
        for (int i = 0; i < 8; ++i) {
            ids.append(QStringLiteral("6d3e4f5a-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')));
            entries.append({QStringLiteral("assets/%1.png").arg(ids.last()), markedPng(image, i)});
            const QCborMap media{{QStringLiteral("type"), QStringLiteral("media")},
                                 {QStringLiteral("assetId"), ids.last()},
                                 {QStringLiteral("startPoint"), QCborArray{double(i) * 100, 0.0}},
                                 {QStringLiteral("endPoint"), QCborArray{double(i) * 100 + 8192, 8192.0}}};
            elements.append(bundleElement(QStringLiteral("full%1").arg(i), media));
        }
        setEntry(entries, QStringLiteral("assets.cbor"), assetIndex(ids, QSize(8192, 8192)));
        setEntry(entries, QStringLiteral("annotations.cbor"), bundle(elements));
        set.append({QStringLiteral("8 images of 8192 x 8192 shown at full size"),
                    QStringLiteral("assets-8192-full.quillpack"), written(work, entries), HostileFile::Opens});
    }
    return set;
}

// Annotations on the clipboard as another program may offer them under the editor's own type,
// and whether they are pasted (or refused, with a message).
struct PastedAnnotations
{
    QString tag;
    QByteArray bytes;
    bool pasted = true;
};

// The clipboard's form of the elements of an annotation bundle.
inline QByteArray clipboardOf(const QByteArray& bundleBytes)
{
    QCborArray items;
    const QCborArray elements =
        QCborValue::fromCbor(bundleBytes).toMap().value(QStringLiteral("annotations")).toArray();
    for (const QCborValue& value : elements) {
        const QCborMap element = value.toMap();
        const QCborMap annotation = element.value(QStringLiteral("annotation")).toMap();
        items.append(QCborMap{{QStringLiteral("type"), annotation.value(QStringLiteral("type"))},
                              {QStringLiteral("annotationData"), annotation},
                              {QStringLiteral("compositionData"), element.value(QStringLiteral("composition"))}});
    }
    return QCborValue(QCborMap{{QStringLiteral("annotations"), items}}).toCbor();
}

// Pastes that once took the interface for seconds or the process past 2 GiB, read from a
// document they cost far less; and pastes beyond what a document may hold.
inline QList<PastedAnnotations> pastedAnnotations()
{
    QList<PastedAnnotations> set;
    set.append({QStringLiteral("paste: 1,000 texts of 2,500 letters"), clipboardOf(longTexts(1000, 2500))});
    set.append({QStringLiteral("paste: 1,000 pen strokes over 60,000 px"), clipboardOf(spreadStrokes(1000, 3000))});
    set.append({QStringLiteral("paste: 1,000 redactions over +-65536"), clipboardOf(redactionsSpanning(1000, 65536))});
    set.append({QStringLiteral("paste: one text of 15 MB"), clipboardOf(textOf(15 << 20))});
    set.append({QStringLiteral("paste: 1,001 rectangles"), clipboardOf(rectangles(1001)), false});
    QByteArray items("\xa1\x6b"
                     "annotations\x9a",
                     14);
    HostileImages::Detail::putBigEndian32(items, quint32(20) << 20);
    set.append({QStringLiteral("paste: 20 M one-byte items"), items + QByteArray(qsizetype(20) << 20, '\x01'), false});
    return set;
}

} // namespace HostileDocuments
