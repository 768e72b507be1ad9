/*
 * Reads the codes in a picture in up to two passes and drops reads that nothing backs up. decode()
 * turns the image grey, runs decodePass() on it, and measures from a histogram how dark the
 * picture is and where the grey level of its ink seems to lie. A dark picture gets a second pass
 * over a copy whose broad dark areas are painted white. Both passes append to the same parallel
 * lists, so entry i of the results, the check flags and the skews must describe one read. Reads
 * without a check of their own then need a twin in the list or a fresh reading by
 * confirmedByAnotherReading().
 */
#include "recognition/BarcodeDecoder.h"

#include "core/Logger.h"
#include "recognition/SummedArea.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTransform>

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kDarkLimit = 110; // grey values below this are "dark"
// Serves both the density sum and the spared ink band, so the two match: level 30 covers 22 to 38.
constexpr int kInkWindow = 8;   // ± grey levels around a density sample and the ink
// Share of all pixels that a band must hold to pass for ink. In a 1920 x 1080 image that is 6,221
// to 207,359 pixels; a fuller band does not qualify.
constexpr double kInkMinDensity = 0.003;
constexpr double kInkMaxDensity = 0.1;
constexpr double kLiftDarkFraction = 0.15;
// Erosion tests a window of 25 x 25 pixels, so away from the picture's edges dark shapes narrower
// than 25 pixels, such as small code modules, are not painted over. Dilation reaches one pixel
// further, so the white also covers the rim around an area.
constexpr int kErodeRadius = 12;
constexpr int kDilateRadius = 13;
constexpr int kMaxSymbols = 32;

} // namespace

// Takes an int so that the header needs no ZXing type. A symbology missing from the list falls
// back to the library's own spelling. decode() compares these names to tell whether two reads
// agree, so two formats must not share one.
QString BarcodeDecoder::formatName(int zxingFormat)
{
    using F = ZXing::BarcodeFormat;
    switch (F(zxingFormat)) {
    case F::Aztec: return QStringLiteral("Aztec");
    case F::Codabar: return QStringLiteral("Codabar");
    case F::Code39: return QStringLiteral("Code 39");
    case F::Code93: return QStringLiteral("Code 93");
    case F::Code128: return QStringLiteral("Code 128");
    case F::DataBar: return QStringLiteral("DataBar");
    case F::DataBarExpanded: return QStringLiteral("DataBar Expanded");
    case F::DataBarLimited: return QStringLiteral("DataBar Limited");
    case F::DataMatrix: return QStringLiteral("Data Matrix");
    case F::EAN8: return QStringLiteral("EAN-8");
    case F::EAN13: return QStringLiteral("EAN-13");
    case F::ITF: return QStringLiteral("ITF");
    case F::MaxiCode: return QStringLiteral("MaxiCode");
    case F::PDF417: return QStringLiteral("PDF417");
    case F::QRCode: return QStringLiteral("QR Code");
    case F::MicroQRCode: return QStringLiteral("Micro QR Code");
    case F::RMQRCode: return QStringLiteral("rMQR Code");
    case F::UPCA: return QStringLiteral("UPC-A");
    case F::UPCE: return QStringLiteral("UPC-E");
    case F::DXFilmEdge: return QStringLiteral("DX Film Edge");
    default: break;
    }
    return QString::fromStdString(ZXing::ToString(F(zxingFormat)));
}

namespace {

// Whether the payload of `barcode` is vouched for by its symbology: the matrix codes correct
// errors, most linear ones carry a check character the reader verifies; Code 39 and ITF say
// through their identifier whether theirs was present and held; Codabar carries none.
bool payloadChecked(const ZXing::Barcode& barcode)
{
    using F = ZXing::BarcodeFormat;
    const std::string id = barcode.symbologyIdentifier();
    // The modifier is the third character: "]A1" counts as checked, "]A0" needs a second reading.
    // A shorter identifier is treated as '0', which leaves Code 39 and ITF unchecked.
    const char modifier = id.size() >= 3 ? id[2] : '0';
    switch (barcode.format()) {
    case F::Codabar:
    case F::DXFilmEdge: return false;
    case F::Code39: return modifier == '1' || modifier == '3' || modifier == '5' || modifier == '7';
    case F::ITF: return modifier == '1';
    default: return true;
    }
}

} // namespace

QList<BarcodeResult> BarcodeDecoder::decodePass(const QImage& gray, QList<bool>* checked, QList<double>* skew)
{
    // The view borrows the pixels of `gray`, which must be Grayscale8 and outlive it. The stride
    // is passed because QImage pads rows to 4 bytes: 101 pixels take 104.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::ReaderOptions options;
    options.setTryHarder(true);
    options.setTryRotate(true);
    options.setTryInvert(true);
    options.setTryDownscale(true);
    options.setMaxNumberOfSymbols(kMaxSymbols);
    options.setTextMode(ZXing::TextMode::Plain);

    QList<BarcodeResult> results;
    for (const auto& barcode : ZXing::ReadBarcodes(view, options)) {
        // Skipped before anything is appended, so that the lists stay in step.
        if (!barcode.isValid())
            continue;
        const auto& position = barcode.position();
        // The corners of a tilted code form no upright box, so the extremes of all four are taken.
        // Corners on a single row give a height of 0, which users of the box must cope with.
        int minX = position[0].x, maxX = minX, minY = position[0].y, maxY = minY;
        for (int i = 1; i < 4; ++i) {
            minX = qMin(minX, position[i].x);
            maxX = qMax(maxX, position[i].x);
            minY = qMin(minY, position[i].y);
            maxY = qMax(maxY, position[i].y);
        }
        BarcodeResult result;
        result.text = QString::fromStdString(barcode.text());
        result.format = formatName(int(barcode.format()));
        result.boundingRect = QRectF(minX, minY, maxX - minX, maxY - minY);
        results.append(result);
        checked->append(payloadChecked(barcode));
        if (skew) {
            // The rows a linear code was read on start along its first bar: their slant is the
            // bars' lean from upright (in degrees), when enough rows were read to tell it.
            const double dy = position[3].y - position[0].y;
            const double dx = position[3].x - position[0].x;
            // With the lower corner 10 pixels to the left and dy = 100, atan2(-10, 100) gives
            // about -5.7 degrees. Below 8 pixels of height, whole-pixel corners are too coarse for
            // an angle, and 0 means no turn.
            skew->append(std::abs(dy) >= 8 ? std::atan2(dx, dy) * 180.0 / M_PI : 0.0);
        }
    }
    return results;
}

bool BarcodeDecoder::confirmedByAnotherReading(const QImage& gray, const BarcodeResult& result, double skew)
{
    const QRectF box = result.boundingRect;
    // The box can be as thin as the rows a code was read on, so the margin has a floor and grows
    // with the box: 200 x 40 gives max(24, 50, 20) = 50.
    const double pad = std::max({24.0, box.width() * 0.25, box.height() * 0.5});
    const QRect area = box.adjusted(-pad, -pad, pad, pad).toAlignedRect().intersected(gray.rect());
    if (area.width() < 8 || area.height() < 8)
        return false;
    // Turned upright, so that every scan row crosses the whole symbol: a bar whose top leans to
    // the right has a negative lean, and QTransform turns the picture clockwise on the screen
    // for a positive angle, so a turn by the lean undoes it. The corners the turn uncovers come
    // out transparent and are drawn over white.
    const QImage cut = gray.copy(area).convertToFormat(QImage::Format_ARGB32);
    const QImage turned = cut.transformed(QTransform().rotate(skew), Qt::SmoothTransformation);
    QImage upright(turned.size() + QSize(16, 16), QImage::Format_RGB32);
    upright.fill(Qt::white);
    {
        // The inner block ends the painter before `upright` is converted and read.
        QPainter painter(&upright);
        painter.drawImage(8, 8, turned);
    }
    QList<bool> checked;
    // No skew list is asked for: this read is only compared, not confirmed in turn.
    const QList<BarcodeResult> again = decodePass(upright.convertToFormat(QImage::Format_Grayscale8), &checked);
    return std::any_of(again.cbegin(), again.cend(), [&result](const BarcodeResult& other) {
        return other.text == result.text && other.format == result.format;
    });
}

QList<BarcodeResult> BarcodeDecoder::decode(const QImage& image)
{
    if (image.isNull() || image.width() < 2 || image.height() < 2)
        return {};
    QElapsedTimer timer;
    timer.start();

    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    if (gray.isNull())
        return {};
    const int width = gray.width();
    const int height = gray.height();

    QList<bool> checked;
    QList<double> skews;
    QList<BarcodeResult> results = decodePass(gray, &checked, &skews);
    const qint64 firstPassMs = timer.elapsed();

    std::array<uint64_t, 256> histogram{};
    for (int y = 0; y < height; ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = 0; x < width; ++x)
            ++histogram[row[x]];
    }
    const double pixels = double(width) * double(height);
    uint64_t darkCount = 0;
    for (int v = 0; v < kDarkLimit; ++v)
        darkCount += histogram[v];
    const double darkFraction = pixels > 0 ? double(darkCount) / pixels : 0.0;

    std::array<double, kDarkLimit> density{};
    for (int k = 0; k < kDarkLimit; ++k) {
        uint64_t sum = 0;
        // Only the lower end needs a clamp, as the upper one peaks at 109 + 8 = 117, well inside
        // the 256 bins.
        for (int v = qMax(0, k - kInkWindow); v <= k + kInkWindow; ++v)
            sum += histogram[v];
        density[k] = pixels > 0 ? double(sum) / pixels : 0.0;
    }

    // Finds the darkest level whose band qualifies, then moves to the densest of the next 8. A
    // lone spike at 30 first enters the band at k = 22; levels 23 to 30 tie with it, so 22 stays,
    // and 30 is still spared below, being exactly 8 away. -1 means that no band qualified.
    int inkLevel = -1;
    for (int k = 0; k < kDarkLimit; ++k) {
        if (density[k] >= kInkMinDensity && density[k] < kInkMaxDensity) {
            inkLevel = k;
            // Keeps j within `density`: k = 105 gives 101 + 8 = 109, the last entry.
            const int last = qMin(k, kDarkLimit - 1 - kInkWindow) + kInkWindow;
            for (int j = k + 1; j <= last; ++j) {
                if (density[j] > density[inkLevel])
                    inkLevel = j;
            }
            break;
        }
    }

    std::array<uint8_t, 256> background{};
    // Ink at 30 marks 0 to 21 and 39 to 109; without an ink level, all dark levels are marked.
    for (int v = 0; v < kDarkLimit; ++v)
        background[v] = (inkLevel < 0 || qAbs(v - inkLevel) > kInkWindow) ? 1 : 0;

    // -1 tells the log that the pass was skipped, as opposed to run without a find.
    int liftedCount = -1;
    if (darkFraction >= kLiftDarkFraction) {
        SummedArea sums(width, height);
        sums.build([&](int x, int y) { return uint32_t(background[gray.constScanLine(y)[x]]); });

        std::vector<uint8_t> mask(size_t(width) * size_t(height), 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int count = 0;
                const uint32_t sum = sums.window(x, y, kErodeRadius, &count);
                // Erosion: a pixel stays only when its whole window is background. The sum is
                // compared with `count`, not with 625, because a window at the edge holds fewer
                // pixels.
                mask[size_t(y) * width + x] = sum == uint32_t(count) ? 1 : 0;
            }
        }
        // The sums now hold the eroded mask, so the loop below may overwrite `mask` in place.
        sums.build([&](int x, int y) { return uint32_t(mask[size_t(y) * width + x]); });
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int count = 0;
                mask[size_t(y) * width + x] = sums.window(x, y, kDilateRadius, &count) != 0 ? 1 : 0;
            }
        }

        // Painted on a copy, because confirmedByAnotherReading() still needs the unpainted `gray`
        // afterwards.
        QImage lifted = gray.copy(gray.rect());
        for (int y = 0; y < height; ++y) {
            uchar* row = lifted.scanLine(y);
            const uint8_t* maskRow = &mask[size_t(y) * width];
            for (int x = 0; x < width; ++x) {
                if (maskRow[x])
                    row[x] = 255;
            }
        }
        const QList<BarcodeResult> liftedResults = decodePass(lifted, &checked, &skews);
        liftedCount = int(liftedResults.size());
        results.append(liftedResults);
    }

    // A linear code without a check character of its own is kept when another reading agrees:
    // the other pass read it the same, or a reading of its area turned upright does.
    QList<BarcodeResult> kept;
    for (qsizetype i = 0; i < results.size(); ++i) {
        const BarcodeResult& result = results.at(i);
        bool agreed = checked.at(i);
        // Without j != i each read would confirm itself.
        for (qsizetype j = 0; j < results.size() && !agreed; ++j)
            agreed = j != i && results.at(j).text == result.text && results.at(j).format == result.format;
        // Tried last, since it crops, turns and decodes once more.
        if (!agreed)
            agreed = confirmedByAnotherReading(gray, result, skews.at(i));
        if (agreed) {
            kept.append(result);
        } else {
            LOG_DEBUG("BarcodeDecoder",
                      QStringLiteral("Dropped a %1 read that no second reading confirmed").arg(result.format));
        }
    }
    results = kept;

    // The level test spares the formatting when debug output is off. The lifted count is taken
    // before the agreement filter and the symbol count after it, so the former can be larger.
    if (Logger::s_logLevel <= Logger::Debug) {
        LOG_DEBUG("BarcodeDecoder",
                  QStringLiteral("Decoded %1 symbol(s) from %2x%3 in %4 ms (pass 1: %5 ms, dark %6%, "
                                 "ink level %7, lifted pass: %8)")
                      .arg(results.size())
                      .arg(image.width())
                      .arg(image.height())
                      .arg(timer.elapsed())
                      .arg(firstPassMs)
                      .arg(darkFraction * 100.0, 0, 'f', 0)
                      .arg(inkLevel)
                      .arg(liftedCount < 0 ? QStringLiteral("skipped") : QString::number(liftedCount)));
    }
    return results;
}
