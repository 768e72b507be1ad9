// Times what the annotation types compute while the user draws: adding one sample to a pen
// stroke of 10, 1,000 and 10,000 samples (the annotation's append and the stroke renderer's live
// capsule for it, as while drawing), and the arrow's outline polygon in its straight, curved and
// rounded double-headed forms, and laying out a text annotation's box (what each keystroke costs)
// for a short text, a paragraph and a long text. Each figure is the mean over many runs, printed
// beside the frame budget of a 60 Hz display and, for the strokes, beside the cost at 10 samples
// (flat is the goal), for the text beside a plain QTextLayout of the same text in the same font
// and width. A keystroke is the text set (its box updated) and its widest word read back, as the
// renderer's wrap binding reads it.

#include "document/annotations/ArrowAnnotation.h"
#include "document/annotations/PenAnnotation.h"
#include "document/annotations/StrokeRenderer.h"
#include "document/annotations/TextAnnotation.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTextLayout>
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
        StrokeRenderer renderer;
        renderer.setAnnotation(&pen);
        for (int i = 0; i < size; ++i) {
            const QPointF p = strokeSample(i);
            pen.addPoint(p.x(), p.y(), 0.5);
        }
        const QPointF next = strokeSample(size);
        QElapsedTimer timer;
        timer.start();
        pen.addPoint(next.x(), next.y(), 0.5);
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

// Mean microseconds of one box update of a text annotation holding `text`.
double textBoxCost(TextAnnotation& annotation, int rounds)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        annotation.updateBoundsFromFontSize();
    return timer.nsecsElapsed() / 1000.0 / rounds;
}

// Mean microseconds of one keystroke typed at the end of the annotation's text: the new text set
// (which updates the box), and the widest word read back, as the renderer's wrap binding does on
// each change. Keystrokes alternate between typing a letter and deleting it.
double keystrokeCost(TextAnnotation& annotation, int rounds)
{
    const QString text = annotation.text();
    const QString typed = text + QLatin1Char('s');
    double widest = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        annotation.setText(i % 2 ? text : typed);
        widest += annotation.largestWordWidth();
    }
    const double us = timer.nsecsElapsed() / 1000.0 / rounds;
    annotation.setText(text);
    return widest > 0 ? us : -1;
}

// Mean microseconds of laying out `text` in lines of `width` with a bare QTextLayout.
double plainLayoutCost(const QString& text, const QFont& font, double width, int rounds)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    qsizetype lines = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        QTextLayout layout(text, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(width);
        layout.endLayout();
        lines += layout.lineCount();
    }
    const double us = timer.nsecsElapsed() / 1000.0 / rounds;
    return lines > 0 ? us : -1;
}

QString sampleText(int words)
{
    static const QStringList vocabulary = {
        QStringLiteral("capture"),  QStringLiteral("the"), QStringLiteral("window"), QStringLiteral("and"),
        QStringLiteral("annotate"), QStringLiteral("its"), QStringLiteral("corner"), QStringLiteral("with"),
        QStringLiteral("arrows"),   QStringLiteral("text")};
    QStringList list;
    for (int i = 0; i < words; ++i)
        list << vocabulary.at((i * 7) % vocabulary.size());
    return list.join(QLatin1Char(' '));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);

    out << "Adding one sample to a pen stroke with its renderer (mean of 300 runs; reference: the stroke of 10 "
           "samples)\n";
    addPointCost(10); // warms the caches, so that the reference is not the cold run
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

    // The annotation fonts, as the entry point loads them.
    for (const char* file : {"Inter-VF.ttf", "Inter-Italic-VF.ttf"})
        QFontDatabase::addApplicationFont(
            QStringLiteral(QUILLORA_SOURCE_DIR "/qt/qml/com/bramblecove/components/assets/") + QLatin1String(file));
    TextAnnotation probe;
    QFont font(probe.fontName());
    font.setPixelSize(int(probe.fontSize()));
    out << "Text annotation, one box update and one keystroke (the text set and its widest word read, as the "
           "renderer does) (font "
        << QFontInfo(font).family() << " " << font.pixelSize()
        << " px; reference: a plain QTextLayout of the same text at the box's width; goal for a keystroke in 2,000 "
           "words: <= 1.5x)\n";
    const struct
    {
        const char* name;
        int words;
        int rounds;
    } texts[] = {{"short (2 words)", 2, 5000}, {"paragraph (80 words)", 80, 500}, {"long (2,000 words)", 2000, 20}};
    for (const auto& sample : texts) {
        TextAnnotation annotation;
        annotation.setText(sampleText(sample.words));
        const double width = annotation.endPoint().x() - annotation.startPoint().x();
        textBoxCost(annotation, 2); // warms the glyph caches for both
        const double boxUs = textBoxCost(annotation, sample.rounds);
        const double keyUs = keystrokeCost(annotation, sample.rounds);
        const double plainUs = plainLayoutCost(annotation.text(), font, width, sample.rounds);
        out << QStringLiteral("  %1: box %2 us, keystroke %3 us  (plain QTextLayout %4 us: box %5x, keystroke %6x; "
                              "a keystroke is %7 % of a 60 Hz frame)\n")
                   .arg(QLatin1String(sample.name))
                   .arg(boxUs, 0, 'f', 2)
                   .arg(keyUs, 0, 'f', 2)
                   .arg(plainUs, 0, 'f', 2)
                   .arg(boxUs / plainUs, 0, 'f', 2)
                   .arg(keyUs / plainUs, 0, 'f', 2)
                   .arg(keyUs / kFrameBudgetUs * 100.0, 0, 'f', 3);
    }
    return 0;
}
