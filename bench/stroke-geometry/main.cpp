// The geometry a finished pen stroke is drawn with, made as the stroke renderer makes it (stroke
// points, radii, four subdivisions each, covered capsules merged): for a stroke of 10,000 samples
// (the most a stored stroke keeps) the capsules before and after the merge and the vertex memory
// that follows from those counts, six vertices a capsule, for one stroke and for a document of
// 550 such strokes (about what the document reader decodes at most); then, for a stroke of as
// many samples as the reader decodes at most (what a stored stroke would keep unthinned), the
// time and peak memory of making its capsules. Beside the 1 GiB and 1 s bounds on a document
// within the program's bounds.
#include "bench/support/AppBenchEnvironment.h"
#include "document/annotations/PenAnnotation.h"
#include "document/annotations/StrokeRenderer.h"
#include "document/format/CborSerializationUtils.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kSamples = 10000;
// As many such strokes as a document's annotations hold within the reader's bound on decoded data
// (16 bytes a number, three numbers a sample).
constexpr int kStrokes = 550;
constexpr double kBoundMiB = 1024;
constexpr double kBoundMs = 1000;

struct Geometry
{
    qsizetype capsules = 0;
    qsizetype merged = 0;
    double ms = 0;
};

Geometry geometryOf(qsizetype samples)
{
    PenAnnotation pen;
    QList<PerfectFreehand::InputPoint> input;
    input.reserve(samples);
    for (qsizetype i = 0; i < samples; ++i) {
        const double t = i * 0.01;
        input.append({200 + (i % 20000) * 0.3 + 20 * std::sin(t * 3), 400 + 150 * std::sin(t) + 10 * std::cos(t * 7),
                      0.5 + 0.3 * std::sin(t * 5)});
    }
    const PerfectFreehand::StrokeOptions options = pen.getFreehandOptions();
    QElapsedTimer timer;
    timer.start();
    QList<QPointF> outPoints;
    QList<double> outRadii;
    StrokeRenderer::subdividedCentreline(input, options, outPoints, outRadii);
    Geometry geometry;
    geometry.capsules = outPoints.size() - 1;
    StrokeRenderer::mergeCoveredCapsules(outPoints, outRadii, StrokeRenderer::kOutlineTolerance);
    geometry.merged = outPoints.size() - 1;
    geometry.ms = timer.nsecsElapsed() / 1e6;
    return geometry;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const Geometry stroke = geometryOf(kSamples);
    const double vertexBytes = sizeof(StrokeRenderer::StrokeAttributes);
    const double sixEachMiB = stroke.capsules * 6 * vertexBytes / (1024.0 * 1024.0);
    const double mergedSixEachMiB = stroke.merged * 6 * vertexBytes / (1024.0 * 1024.0);
    std::printf("a pen stroke of %d samples: %lld capsules, %lld once covered ones are merged (%.1f ms)\n", kSamples,
                qlonglong(stroke.capsules), qlonglong(stroke.merged), stroke.ms);
    std::printf("  vertex memory of one stroke: six vertices per capsule %.1f MiB, per merged capsule %.2f MiB\n",
                sixEachMiB, mergedSixEachMiB);
    std::printf("  for %d such strokes: %.0f MiB beside %.0f MiB (bound: %.0f MiB)\n", kStrokes, sixEachMiB * kStrokes,
                mergedSixEachMiB * kStrokes, kBoundMiB);

    const qsizetype largest = CborSerializationUtils::kMaxDecodedBytes / (3 * CborSerializationUtils::kItemCost) - 1000;
    const double before = statusMiB(QCoreApplication::applicationPid(), "VmHWM:");
    const Geometry unthinned = geometryOf(largest);
    std::printf("a pen stroke of %lld samples: %lld capsules, %lld merged, made in %.0f ms, peak +%.0f MiB (bounds: "
                "%.0f ms, %.0f MiB)\n",
                qlonglong(largest), qlonglong(unthinned.capsules), qlonglong(unthinned.merged), unthinned.ms,
                statusMiB(QCoreApplication::applicationPid(), "VmHWM:") - before, kBoundMs, kBoundMiB);
    return 0;
}
