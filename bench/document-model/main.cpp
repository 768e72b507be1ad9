// Times the document's annotation operations that the editor runs while the user works:
// adding an annotation, moving one, and reordering the whole stack, in documents of 50 and
// 500 annotations. Each figure is the mean over many runs, printed beside the frame budget of
// a 60 Hz display (what "interactive" must stay within) and beside the same operation at 50
// annotations, so that the growth with the document's size shows.

#include "TestBoxAnnotation.h"

#include "core/Logger.h"
#include "document/CompositionModel.h"
#include "document/Document.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <random>

namespace {

struct Figures
{
    double addUs = 0;
    double moveUs = 0;
    double reorderUs = 0;
};

Document* documentWith(int count)
{
    auto* document = new Document(nullptr);
    for (int i = 0; i < count; ++i) {
        document->addAnnotation(QStringLiteral("test_box"), {{"startPoint", QPointF(0, 0)},
                                                             {"endPoint", QPointF(40, 30)},
                                                             {"position", QPointF(i % 40 * 20, i / 40 * 20)}});
    }
    return document;
}

Figures measure(int count)
{
    constexpr int rounds = 200;
    Figures figures;

    // Adding the (count + 1)-th annotation, then taking it out again so that each round
    // starts from the same size.
    {
        Document* document = documentWith(count);
        qint64 total = 0;
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer timer;
            timer.start();
            const QString id = document->addAnnotation(
                QStringLiteral("test_box"),
                {{"startPoint", QPointF(0, 0)}, {"endPoint", QPointF(10, 10)}, {"position", QPointF(5, 5)}});
            total += timer.nsecsElapsed();
            document->removeAnnotation(id);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        figures.addUs = total / 1000.0 / rounds;
        delete document;
    }

    Document* document = documentWith(count);
    const QStringList ids = document->getAnnotationOrder();
    {
        qint64 total = 0;
        for (int i = 0; i < rounds; ++i) {
            const QString& id = ids.at(i * 7 % ids.size());
            QElapsedTimer timer;
            timer.start();
            document->moveAnnotation(id, QPointF(1, -1));
            total += timer.nsecsElapsed();
        }
        figures.moveUs = total / 1000.0 / rounds;
    }
    {
        std::mt19937 random(7);
        qint64 total = 0;
        for (int i = 0; i < rounds; ++i) {
            QStringList order = document->getAnnotationOrder();
            std::shuffle(order.begin(), order.end(), random);
            QElapsedTimer timer;
            timer.start();
            document->setAnnotationOrder(order);
            total += timer.nsecsElapsed();
        }
        figures.reorderUs = total / 1000.0 / rounds;
    }
    delete document;
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    Logger::s_logLevel = Logger::Warn;
    TestBoxAnnotation::registerTypes();

    const Figures small = measure(50);
    const Figures large = measure(500);
    const double frameBudgetUs = 1e6 / 60.0;

    QTextStream out(stdout);
    out << "document-model: annotation operations (mean of 200 runs)\n";
    out << QStringLiteral("reference: 60 Hz frame budget %1 us\n").arg(frameBudgetUs, 0, 'f', 0);
    const auto line = [&](const char* name, double at50, double at500) {
        out << QStringLiteral("%1  50 annotations: %2 us   500 annotations: %3 us   growth x%4 (linear x10)   "
                              "at 500: %5% of a frame\n")
                   .arg(QString::fromLatin1(name), -8)
                   .arg(at50, 0, 'f', 2)
                   .arg(at500, 0, 'f', 2)
                   .arg(at500 / at50, 0, 'f', 2)
                   .arg(at500 / frameBudgetUs * 100, 0, 'f', 3);
    };
    line("add", small.addUs, large.addUs);
    line("move", small.moveUs, large.moveUs);
    line("reorder", small.reorderUs, large.reorderUs);
    return 0;
}
