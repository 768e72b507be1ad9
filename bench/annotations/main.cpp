// Times what the annotation types compute while the user draws: adding one sample to a pen
// stroke of 10, 1,000 and 10,000 samples (the annotation's append and the live radius step the
// stroke renderer runs for it), and the arrow's outline polygon in its straight, curved and
// rounded double-headed forms. Each figure is the mean over many runs, printed beside the frame
// budget of a 60 Hz display and, for the strokes, beside the cost at 10 samples: flat is the goal.

#include "document/annotations/ArrowAnnotation.h"
#include "document/annotations/PenAnnotation.h"
#include "document/annotations/PerfectFreehand.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>

#include <cmath>
#include <memory>

namespace {

constexpr double kFrameBudgetUs = 1e6 / 60.0;

QPointF strokeSample(int i)
{
    const double t = i * 0.01;
    const double radius = 40 + i * 0.05;
    return QPointF(500 + radius * std::cos(t), 500 + radius * std::sin(t));
}

// Mean nanoseconds to add the (size + 1)-th sample.
double addPointCost(int size)
{
    constexpr int rounds = 300;
    qint64 total = 0;
    for (int round = 0; round < rounds; ++round) {
        PenAnnotation pen;
        PerfectFreehand::LiveStroke live(pen.getFreehandOptions());
        PerfectFreehand::LiveStroke::Emitted emitted;
        for (int i = 0; i < size; ++i) {
            const QPointF p = strokeSample(i);
            pen.addPoint(p.x(), p.y(), 0.5);
            live.addSample({p.x(), p.y(), 0.5}, &emitted);
        }
        const QPointF next = strokeSample(size);
        QElapsedTimer timer;
        timer.start();
        pen.addPoint(next.x(), next.y(), 0.5);
        live.addSample({next.x(), next.y(), 0.5}, &emitted);
        total += timer.nsecsElapsed();
    }
    return double(total) / rounds;
}

double outlineCost(ArrowAnnotation& arrow)
{
    constexpr int rounds = 20000;
    qsizetype vertices = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        vertices += arrow.computePolygonVertices().size();
    const double us = timer.nsecsElapsed() / 1000.0 / rounds;
    return vertices > 0 ? us : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);

    out << "Adding one sample to a pen stroke (mean of 300 runs; reference: the stroke of 10 samples)\n";
    const double atTen = addPointCost(10);
    for (int size : {10, 1000, 10000}) {
        const double ns = size == 10 ? atTen : addPointCost(size);
        out << QStringLiteral("  %1 samples: %2 us  (%3x the cost at 10; %4 % of a 60 Hz frame)\n")
                   .arg(size, 6)
                   .arg(ns / 1000.0, 0, 'f', 3)
                   .arg(ns / atTen, 0, 'f', 2)
                   .arg(ns / 1000.0 / kFrameBudgetUs * 100.0, 0, 'f', 4);
    }

    out << "Arrow outline polygon (mean of 20,000 runs; reference: the 60 Hz frame budget of "
        << QString::number(kFrameBudgetUs, 'f', 0) << " us)\n";
    ArrowAnnotation straight;
    straight.setEndPoint(QPointF(400, 0));
    ArrowAnnotation curved;
    curved.setEndPoint(QPointF(400, 0));
    curved.updateControlPoint(ArrowAnnotation::BEND_POINT_ID, QPointF(200, 120));
    ArrowAnnotation fancy;
    fancy.setEndPoint(QPointF(400, 0));
    fancy.updateControlPoint(ArrowAnnotation::BEND_POINT_ID, QPointF(200, 120));
    fancy.setStyle(ArrowAnnotation::Pointy);
    fancy.setRounded(true);
    fancy.setHasDoubleHead(true);
    const std::pair<const char*, ArrowAnnotation*> arrows[] = {
        {"straight", &straight}, {"curved", &curved}, {"curved, rounded, double head, pointy", &fancy}};
    for (const auto& [name, arrow] : arrows) {
        const double us = outlineCost(*arrow);
        out << QStringLiteral("  %1: %2 us for %3 vertices  (%4 % of a frame)\n")
                   .arg(QLatin1String(name))
                   .arg(us, 0, 'f', 3)
                   .arg(arrow->computePolygonVerticesInternal().size())
                   .arg(us / kFrameBudgetUs * 100.0, 0, 'f', 4);
    }
    out << "Text layout: the text annotation is not part of this build yet; no figure.\n";
    return 0;
}
