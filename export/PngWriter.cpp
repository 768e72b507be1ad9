#include "export/PngWriter.h"

#include <QColorSpace>
#include <QtConcurrent/QtConcurrentMap>
#include <QtEndian>

#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Up to this the usual writer, on one core, keeps the interface answering well within a second
// (about 0.4 s); above it, up to the largest picture a document holds (8192 x 8192, 1.6 s on
// one core), the bands are what keeps an export or a copy within that second.
constexpr qint64 kMaxOneCorePixels = qint64(4096) * 4096;
// Each band holds at least this much row data, so that joining them costs almost nothing in size.
constexpr qint64 kBandBytes = 512 * 1024;
// The deflate window: each band is primed with this much of the filtered data before it.
constexpr int kWindow = 32768;

struct Band
{
    int firstRow = 0;
    int endRow = 0;
    QByteArray compressed;
    uLong adler = 1;
    qint64 length = 0;
    bool ok = false;
};

// One image row as the file stores it: R, G, B (and straight A) bytes.
void rawRow(const QImage& image, int y, bool alpha, uchar* out)
{
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const int width = image.width();
    const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
    for (int x = 0; x < width; ++x) {
        QRgb p = pixels[x];
        if (alpha) {
            if (premultiplied)
                p = qUnpremultiply(p);
            *out++ = uchar(qRed(p));
            *out++ = uchar(qGreen(p));
            *out++ = uchar(qBlue(p));
            *out++ = uchar(qAlpha(p));
        } else {
            *out++ = uchar(qRed(p));
            *out++ = uchar(qGreen(p));
            *out++ = uchar(qBlue(p));
        }
    }
}

inline int paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Filters one row (`cur`, with `prev` the row above, zeros for the first) into `out`: the filter
// byte, then the row filtered by whichever of the five filters leaves the smallest sum of
// differences taken as signed bytes. `scratch` holds five rows.
void filterRow(const uchar* cur, const uchar* prev, int n, int bpp, uchar* scratch, uchar* out)
{
    uchar* candidates[5] = {scratch, scratch + n, scratch + 2 * n, scratch + 3 * n, scratch + 4 * n};
    std::memcpy(candidates[0], cur, size_t(n));
    for (int i = 0; i < n; ++i) {
        const int left = i >= bpp ? cur[i - bpp] : 0;
        const int up = prev[i];
        const int upLeft = i >= bpp ? prev[i - bpp] : 0;
        candidates[1][i] = uchar(cur[i] - left);
        candidates[2][i] = uchar(cur[i] - up);
        candidates[3][i] = uchar(cur[i] - ((left + up) >> 1));
        candidates[4][i] = uchar(cur[i] - paeth(left, up, upLeft));
    }
    int best = 0;
    quint64 bestSum = ~quint64(0);
    for (int f = 0; f < 5; ++f) {
        quint64 sum = 0;
        const auto* bytes = reinterpret_cast<const signed char*>(candidates[f]);
        for (int i = 0; i < n; ++i)
            sum += quint64(std::abs(int(bytes[i])));
        if (sum < bestSum) {
            bestSum = sum;
            best = f;
        }
    }
    out[0] = uchar(best);
    std::memcpy(out + 1, candidates[best], size_t(n));
}

// The filtered bytes of rows [first, end), each row a filter byte and the row.
QByteArray filteredRows(const QImage& image, int first, int end, bool alpha)
{
    const int bpp = alpha ? 4 : 3;
    const int n = image.width() * bpp;
    QByteArray result(qsizetype(end - first) * (n + 1), Qt::Uninitialized);
    std::vector<uchar> prev(static_cast<size_t>(n), 0);
    std::vector<uchar> cur(static_cast<size_t>(n));
    std::vector<uchar> scratch(size_t(5) * size_t(n));
    if (first > 0)
        rawRow(image, first - 1, alpha, prev.data());
    auto* out = reinterpret_cast<uchar*>(result.data());
    for (int y = first; y < end; ++y) {
        rawRow(image, y, alpha, cur.data());
        filterRow(cur.data(), prev.data(), n, bpp, scratch.data(), out);
        out += n + 1;
        std::swap(prev, cur);
    }
    return result;
}

void compressBand(const QImage& image, bool alpha, bool last, int level, Band& band)
{
    const int rowBytes = image.width() * (alpha ? 4 : 3) + 1;
    // The rows before the band that fill the window, filtered as their own band filters them.
    const int primingRows = std::min(band.firstRow, (kWindow + rowBytes - 1) / rowBytes);
    const QByteArray data = filteredRows(image, band.firstRow - primingRows, band.endRow, alpha);
    const qsizetype dictionaryBytes = std::min<qsizetype>(qsizetype(primingRows) * rowBytes, kWindow);
    const qsizetype own = qsizetype(band.endRow - band.firstRow) * rowBytes;
    const auto* input = reinterpret_cast<const Bytef*>(data.constData()) + (data.size() - own);

    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_FILTERED) != Z_OK)
        return;
    if (dictionaryBytes > 0)
        deflateSetDictionary(&stream, input - dictionaryBytes, uInt(dictionaryBytes));
    band.compressed.resize(qsizetype(deflateBound(&stream, uLong(own))) + 64);
    stream.next_in = const_cast<Bytef*>(input);
    stream.avail_in = uInt(own);
    stream.next_out = reinterpret_cast<Bytef*>(band.compressed.data());
    stream.avail_out = uInt(band.compressed.size());
    const int status = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool done = last ? status == Z_STREAM_END : (status == Z_OK && stream.avail_in == 0 && stream.avail_out > 0);
    band.compressed.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    band.adler = adler32(1, input, uInt(own));
    band.length = own;
    band.ok = done;
}

void appendChunk(QByteArray& file, const char* type, const QByteArray& data)
{
    uchar length[4];
    qToBigEndian(quint32(data.size()), length);
    file.append(reinterpret_cast<const char*>(length), 4);
    const qsizetype typeAt = file.size();
    file.append(type, 4);
    file.append(data);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(file.constData() + typeAt), uInt(4 + data.size()));
    uchar crcBytes[4];
    qToBigEndian(quint32(crc), crcBytes);
    file.append(reinterpret_cast<const char*>(crcBytes), 4);
}

QByteArray bigEndian32(quint32 a, quint32 b)
{
    QByteArray bytes(8, Qt::Uninitialized);
    qToBigEndian(a, bytes.data());
    qToBigEndian(b, bytes.data() + 4);
    return bytes;
}

} // namespace

namespace PngWriter {

bool isOpaque(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return true;
    // Only the 32-bit ARGB layouts are read here; any other with alpha counts as translucent.
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    std::vector<int> rows(size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        rows[size_t(y)] = y;
    std::atomic<bool> transparent{false};
    QtConcurrent::blockingMap(rows, [&](int y) {
        if (transparent.load(std::memory_order_relaxed))
            return;
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(pixels[x]) != 255) {
                transparent.store(true, std::memory_order_relaxed);
                return;
            }
        }
    });
    return !transparent.load();
}

bool suits(const QImage& image)
{
    return !image.isNull() && qint64(image.width()) * image.height() > kMaxOneCorePixels && image.textKeys().isEmpty();
}

QByteArray encode(const QImage& source, int level)
{
    level = qBound(1, level, 9);
    if (source.isNull())
        return {};
    QImage image = source;
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_ARGB32
        && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const bool alpha = !isOpaque(image);
    const qint64 rowBytes = qint64(image.width()) * (alpha ? 4 : 3) + 1;
    const int rowsPerBand = int(std::max<qint64>(16, kBandBytes / rowBytes));

    std::vector<Band> bands;
    for (int y = 0; y < image.height(); y += rowsPerBand) {
        Band band;
        band.firstRow = y;
        band.endRow = std::min(image.height(), y + rowsPerBand);
        bands.push_back(band);
    }
    Band* lastBand = &bands.back();
    QtConcurrent::blockingMap(bands, [&](Band& band) { compressBand(image, alpha, &band == lastBand, level, band); });

    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    QByteArray header = bigEndian32(quint32(image.width()), quint32(image.height()));
    header.append(char(8));
    header.append(char(alpha ? 6 : 2));
    header.append(3, char(0));
    appendChunk(file, "IHDR", header);
    // The colour space as the usual writer stores it: its ICC profile under its description.
    if (image.colorSpace().isValid()) {
        const QByteArray profile = image.colorSpace().iccProfile();
        QByteArray name = image.colorSpace().description().toLatin1().left(79);
        if (name.isEmpty())
            name = QByteArrayLiteral("Custom");
        uLongf size = compressBound(uLong(profile.size()));
        QByteArray compressed(qsizetype(size), Qt::Uninitialized);
        if (!profile.isEmpty()
            && compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
                         reinterpret_cast<const Bytef*>(profile.constData()), uLong(profile.size()), level)
                   == Z_OK) {
            compressed.resize(qsizetype(size));
            appendChunk(file, "iCCP", name + QByteArray(2, char(0)) + compressed);
        }
    }
    if (image.dotsPerMeterX() > 0 || image.dotsPerMeterY() > 0) {
        QByteArray physical =
            bigEndian32(quint32(std::max(0, image.dotsPerMeterX())), quint32(std::max(0, image.dotsPerMeterY())));
        physical.append(char(1));
        appendChunk(file, "pHYs", physical);
    }
    uLong adler = 1;
    for (size_t i = 0; i < bands.size(); ++i) {
        const Band& band = bands[i];
        if (!band.ok)
            return {};
        adler = adler32_combine(adler, band.adler, z_off_t(band.length));
        QByteArray data;
        if (i == 0)
            data.append("\x78\x9c", 2);
        data.append(band.compressed);
        if (i + 1 == bands.size()) {
            uchar check[4];
            qToBigEndian(quint32(adler), check);
            data.append(reinterpret_cast<const char*>(check), 4);
        }
        appendChunk(file, "IDAT", data);
    }
    appendChunk(file, "IEND", {});
    return file;
}

} // namespace PngWriter
