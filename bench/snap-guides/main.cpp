// Snap-guide generation for a 3840 x 2160 capture (grayscale, Sobel, line runs and clustering),
// beside a plain Sobel pass over the same image in the same run: a textbook 3 x 3 gradient with
// pixel() and setPixel() that finds the edges and nothing more.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "capture/SnapGuideGenerator.h"

namespace {

// Paints one synthetic desktop, then times the guide generator and the plain gradient pass on that
// same image, keeping the fastest of five runs for each. The painting is done before any clock
// starts. One generator serves all its runs and is asked for its guides only after the timing.
constexpr int Width = 3840;
constexpr int Height = 2160;
constexpr int Runs = 5;

// A desktop of overlapping windows with title bars and table lines.
QImage desktop()
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(QColor(40, 60, 90));
    QPainter painter(&image);
    // A fixed seed, so that a given build measures the same picture each time it runs.
    quint32 seed = 11;
    // Yields 0 to limit - 1, so limit must be above zero. The unsigned product wraps on overflow
    // by design, and the shift discards the low bits, which repeat soonest in this kind of
    // generator.
    const auto next = [&seed](int limit) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % quint32(limit));
    };
    for (int i = 0; i < 24; ++i) {
        // A window may reach past the image, for example x = 3000 with a width of 1900; the
        // painter clips it.
        const QRect window(next(Width - 800), next(Height - 600), 600 + next(1400), 400 + next(900));
        painter.fillRect(window, QColor(230 + next(20), 230 + next(20), 230 + next(20)));
        painter.fillRect(QRect(window.topLeft(), QSize(window.width(), 60)), QColor(next(120), next(120), next(160)));
        // A window 400 high gets 8 lines, at 100, 140 and so on to 380 below its top.
        for (int y = window.top() + 100; y < window.bottom(); y += 40)
            painter.fillRect(window.left() + 20, y, window.width() - 40, 1, QColor(180, 180, 180));
    }
    return image;
}

QImage plainSobel(const QImage& source)
{
    const QImage gray = source.convertToFormat(QImage::Format_Grayscale8);
    QImage out(gray.size(), QImage::Format_Grayscale8);
    // A new QImage is uninitialised, and the loops skip the outermost pixels because they lack a
    // full set of neighbours.
    out.fill(0);
    for (int y = 1; y < gray.height() - 1; ++y) {
        for (int x = 1; x < gray.width() - 1; ++x) {
            const auto p = [&](int dx, int dy) { return qGray(gray.pixel(x + dx, y + dy)); };
            const int gx = -p(-1, -1) + p(1, -1) - 2 * p(-1, 0) + 2 * p(1, 0) - p(-1, 1) + p(1, 1);
            const int gy = p(-1, -1) + 2 * p(0, -1) + p(1, -1) - p(-1, 1) - 2 * p(0, 1) - p(1, 1);
            // A vertical step from 0 to 255 gives gx = 4 * 255 = 1020, hence the cap at 255.
            const int m = std::min(255, int(std::sqrt(double(gx * gx + gy * gy))));
            out.setPixel(x, y, uint(m));
        }
    }
    return out;
}

template <typename F>
double bestOf(F&& work)
{
    // Interference from other processes only adds time, so the minimum is steadier than a mean.
    double best = 1e9;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QImage image = desktop();
    SnapGuideGenerator generator;
    const double guides = bestOf([&] { generator.generateFromImage(image, 0); });
    int edges = 0;
    // Holds the result's width, 3840, and not a number of edges found.
    const double sobel = bestOf([&] { edges = plainSobel(image).width(); });
    std::printf("snap guides, %dx%d capture (best of %d)\n", Width, Height, Runs);
    std::printf("  SnapGuideGenerator::generateFromImage  %8.1f ms  (%lld vertical, %lld horizontal guides)\n", guides,
                static_cast<long long>(generator.verticalGuides(0).size()),
                static_cast<long long>(generator.horizontalGuides(0).size()));
    std::printf("  reference: plain Sobel pass (pixel/setPixel)  %8.1f ms  (%d px wide)\n", sobel, edges);
    return 0;
}
