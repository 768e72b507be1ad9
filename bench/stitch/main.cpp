// Stitching 40 grabs of 1920 x 1080 taken while a page scrolls, beside a plain row-by-row
// comparison of the same frames (every band position, every column, one thread) that finds the
// same overlaps; and the peak memory of a stitch 30,000 pixels tall.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

#include "capture/Stitcher.h"

namespace {

// The stitcher must join frames by overlap. Scrolls stay below 300 rows, so consecutive frames
// share at least 781 of their 1080 rows, far more than the 80-row band the plain search needs.
constexpr int Width = 1920;
constexpr int Height = 1080;
constexpr int Frames = 40;
constexpr int Band = 80;

// The fixed seed gives the same page on every run. Strips are 4 to 31 rows high with gaps of 0 to
// 7 white rows, and their varied edges and colours make a band of rows recognisable.
QImage page(int height)
{
    QImage image(Width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    quint32 seed = 7;
    const auto next = [&seed](int limit) {
        // Unsigned arithmetic wraps by definition, and the shift drops the low bits, which repeat
        // soonest in a generator of this kind.
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % quint32(limit));
    };
    for (int y = 0; y < height;) {
        const int rows = 4 + next(28);
        painter.fillRect(next(Width / 3), y, Width / 3 + next(2 * Width / 3), rows,
                         QColor(next(256), next(256), next(256)));
        y += rows + next(8);
    }
    return image;
}

QList<int> scrolls()
{
    QList<int> steps;
    // Uneven steps from 60 to 299 rows: i = 1 gives 97, i = 7 gives 60 + 259 % 240 = 79.
    for (int i = 1; i < Frames; ++i)
        steps.append(60 + (i * 37) % 240);
    return steps;
}

// The overlap by brute force: the first band position whose every pixel equals the last rows.
int plainOverlap(const QImage& stitched, const QImage& frame)
{
    const int top = stitched.height() - Band;
    // Searches upwards from the smallest scroll. After a scroll of 97 rows the band lies at dy =
    // 1080 - 97 - 80 = 903, found on the 98th try from 1000. A scroll above 1000 rows would leave
    // no whole band to find.
    for (int dy = frame.height() - Band; dy >= 0; --dy) {
        bool same = true;
        for (int r = 0; r < Band && same; ++r)
            same = memcmp(stitched.constScanLine(top + r), frame.constScanLine(dy + r), size_t(Width) * 4) == 0;
        if (same)
            return dy;
    }
    return -1;
}

// Starts the peak resident size afresh from the current one.
void resetPeakResident()
{
    // If this file cannot be opened, the earlier peak stands and a later difference is taken from
    // that.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report a size of zero, so the text is read whole and then split.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QList<int> steps = scrolls();
    // The first frame plus every scroll, 7800 rows here, so the last frame ends exactly on the
    // page's last row.
    int total = Height;
    for (int s : steps)
        total += s;
    const QImage content = page(total);
    QList<QImage> frames;
    int offset = 0;
    frames.append(content.copy(0, 0, Width, Height));
    for (int s : steps) {
        offset += s;
        frames.append(content.copy(0, offset, Width, Height));
    }

    QList<double> ours, plain;
    bool exact = true;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        Stitcher stitcher;
        for (const QImage& frame : frames)
            stitcher.appendFrame(frame);
        ours.append(timer.nsecsElapsed() / 1e6);
        // Compared after the time is taken, so the check costs the figure nothing; one mismatch
        // keeps the result false for all later runs.
        exact = exact && stitcher.image() == content;

        timer.restart();
        QImage stitched = frames.first();
        for (int i = 1; i < frames.size(); ++i) {
            const int dy = plainOverlap(stitched, frames[i]);
            const int rows = Height - dy - Band;
            QImage grown(Width, stitched.height() + rows, QImage::Format_RGB32);
            // One copy suffices because 32-bit rows have no padding and both images share a width.
            memcpy(grown.bits(), stitched.constBits(), size_t(stitched.sizeInBytes()));
            memcpy(grown.scanLine(stitched.height()), frames[i].constScanLine(dy + Band), size_t(rows) * Width * 4);
            stitched = grown;
        }
        plain.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ours.begin(), ours.end());
    std::sort(plain.begin(), plain.end());
    const double a = ours[ours.size() / 2], b = plain[plain.size() / 2];
    std::printf("stitch %d frames of %dx%d into %d rows: %.1f ms (%.2f ms a frame), exact: %s\n", Frames, Width, Height,
                total, a, a / Frames, exact ? "yes" : "NO");
    std::printf("  plain row-by-row comparison, same frames:   %.1f ms (%.2f ms a frame)  ratio %.2fx\n", b, b / Frames,
                a / b);

    // A stitch 30,000 rows tall: the image grows by a frame's new rows per step.
    frames.clear();
    {
        const QImage tall = page(30000 + Height);
        // Reset only once the page is painted, so the baseline includes the page, which stays
        // alive until the last reading.
        resetPeakResident();
        const long withPage = peakResidentKiB();
        Stitcher stitcher;
        int at = 0;
        stitcher.appendFrame(tall.copy(0, 0, Width, Height));
        // Ends at row 30000, after 120 steps, with the last frame flush with the page's end at row
        // 31080.
        while (at + 250 + Height <= tall.height()) {
            at += 250;
            stitcher.appendFrame(tall.copy(0, at, Width, Height));
        }
        const long after = peakResidentKiB();
        const double imageMiB = double(stitcher.image().sizeInBytes()) / (1 << 20);
        std::printf("stitch of %d rows at %d wide: the image %.0f MiB, peak resident %.0f MiB above what the "
                    "source page holds\n",
                    stitcher.image().height(), Width, imageMiB, (after - withPage) / 1024.0);
    }
    return 0;
}
