// Frame time of the editor canvas while it pans and zooms a 3840x2160 capture holding 0, 50 and
// 500 annotations, beside a bare Image of the same capture moved and scaled the same way in the
// same window: the median and the 95th percentile of the time from a viewport request to the
// frame that shows it, a frame of the same view at rest, and the frames of an annotation dragged
// across it. The
// canvas is the tests' canvas harness, composed as the editor window composes it (told its
// viewport's size, its moves routed to the command stack).

#include "bench/support/FrameFigures.h"
#include "qt/qml/com/bramblecove/components/tests/QmlTestSetup.h"

#include "capture/CaptureImageProvider.h"
#include "capture/CaptureModel.h"
#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/annotations/AnnotationFactory.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Steps = 60;

using BenchFigures::Figures;
using BenchFigures::say;
using BenchFigures::summarise;

// A capture with detail in every pixel, so that no part of the image is cheap to draw.
QImage screenLike(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x ^ y) & 0xff, (3 * x + y) & 0xff, (5 * y) & 0xff);
    }
    return image;
}

// One request per step, each timed until the window has swapped the frame that shows it.
Figures timeFrames(QQuickView& view, const std::function<void(int)>& step)
{
    QSignalSpy swapped(&view, &QQuickWindow::frameSwapped);
    QList<double> times;
    for (int i = 0; i < Steps; ++i) {
        swapped.clear();
        QElapsedTimer timer;
        timer.start();
        step(i);
        view.update();
        if (!swapped.wait(2000))
            continue;
        times.append(timer.nsecsElapsed() / 1e6);
    }
    return summarise(times);
}

QString row(const QString& what, const Figures& f)
{
    return QStringLiteral("  %1  median %2 ms  p95 %3 ms")
        .arg(what, -34)
        .arg(f.median, 0, 'f', 2)
        .arg(f.p95, 0, 'f', 2);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QUILLORA_LOG_LEVEL", "ERROR");
    QGuiApplication app(argc, argv);
    prepareInterfaceModule();
    AnnotationFactory::initialize();

    QTemporaryDir files;
    const QString imagePath = files.filePath(QStringLiteral("capture.png"));
    screenLike(QSize(3840, 2160)).save(imagePath);

    TestQmlServices services;
    QQuickView view;
    services.provideTo(*view.engine());
    auto* provider = new CaptureImageProvider;
    view.engine()->addImageProvider(QStringLiteral("capture"), provider);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(Qt::black);
    QByteArray qml = R"(
import QtQuick
import com.bramblecove.components
Item {
    id: root
    property var document: null
    property bool bare: false
    readonly property var captureModel: document ? document.captureModel : null
    readonly property alias bareImage: bareImage
    readonly property var annotationCanvas: harness.annotationCanvas
    // The editor window's composition of the canvas, its moves routed to the command stack.
    CanvasHarness {
        id: harness
        anchors.fill: parent
        visible: !root.bare
        document: root.document
    }
    Image {
        id: bareImage
        visible: root.bare
        source: root.bare && root.captureModel ? root.captureModel.imageProviderUrl : ""
        cache: false
        smooth: true
        transformOrigin: Item.TopLeft
    }
})";
    QQmlComponent component(view.engine());
    // Beside the tests' canvas harness, which it places.
    component.setData(qml,
                      QUrl::fromLocalFile(QStringLiteral(
                          QUILLORA_SOURCE_DIR "/qt/qml/com/bramblecove/components/tests/canvas/canvas-bench.qml")));
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (!root) {
        say(component.errorString());
        return 1;
    }
    view.setContent(QUrl(), &component, root);
    view.resize(1600, 1000);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view, 30000)) {
        say(QStringLiteral("The window was never shown"));
        return 1;
    }
    QObject* session = view.engine()->singletonInstance<QObject*>(QStringLiteral("com.bramblecove.components"),
                                                                  QStringLiteral("EditorSession"));
    QObject* events = view.engine()->singletonInstance<QObject*>(QStringLiteral("com.bramblecove.components"),
                                                                 QStringLiteral("EditorEvents"));
    QObject* viewport = session->property("viewport").value<QObject*>();
    auto* bare = root->property("bareImage").value<QQuickItem*>();

    say(QStringLiteral(
            "Editor canvas frame time, %1 pan and %1 zoom steps on a 3840x2160 capture in a 1600x1000 window")
            .arg(Steps));
    const auto panStep = [&](int i) {
        QMetaObject::invokeMethod(events, "panRequested", Q_ARG(QPointF, QPointF(i % 2 ? -7 : 7, i % 2 ? 5 : -5)));
    };
    const auto zoomStep = [&](int i) {
        QMetaObject::invokeMethod(events, "zoomRequested", Q_ARG(double, i % 2 ? 1 / 1.1 : 1.1),
                                  Q_ARG(QPointF, QPointF(640, 420)));
    };

    struct Case
    {
        int count;
        bool shadows;
    };
    double panWithShadows = 0;
    double panWithoutShadows = 0;
    double panP95WithShadows = 0;
    double zoomWithShadows = 0;
    double zoomWithoutShadows = 0;
    double dragWithShadows = 0;
    double dragWithoutShadows = 0;
    for (const Case c : {Case{0, true}, Case{50, true}, Case{500, true}, Case{500, false}}) {
        const int count = c.count;
        Document document(new CaptureModel(nullptr));
        document.setFilePath(files.filePath(QStringLiteral("bench-%1.quillpack").arg(count)));
        document.captureModel()->setImageProvider(provider);
        document.captureModel()->setImageFile(imagePath);
        QRandomGenerator random(count);
        const QStringList types{QStringLiteral("rectangle"), QStringLiteral("ellipse"), QStringLiteral("arrow"),
                                QStringLiteral("line")};
        for (int i = 0; i < count; ++i) {
            const QPointF at(random.bounded(3600), random.bounded(2000));
            const QPointF size(random.bounded(40, 240), random.bounded(30, 160));
            document.addAnnotation(types.at(i % types.size()), {{QStringLiteral("position"), at},
                                                                {QStringLiteral("endPoint"), size},
                                                                {QStringLiteral("shadowEnabled"), c.shadows}});
        }
        // The one dragged, filled so that a press anywhere in it takes it, on top of the rest.
        const QPointF draggedAt(1800, 1000);
        QString draggedId;
        if (count > 0)
            draggedId =
                document.addAnnotation(QStringLiteral("rectangle"), {{QStringLiteral("position"), draggedAt},
                                                                     {QStringLiteral("endPoint"), QPointF(300, 200)},
                                                                     {QStringLiteral("fillStyle"), 1},
                                                                     {QStringLiteral("shadowEnabled"), c.shadows}});
        root->setProperty("bare", false);
        root->setProperty("document", QVariant::fromValue<QObject*>(&document));
        QMetaObject::invokeMethod(events, "viewportInitializationRequested");
        QTest::qWait(300);
        // The frames are timed once the renderers and shadows the canvas makes a few a frame are all there.
        auto* canvas = root->property("annotationCanvas").value<QObject*>();
        const bool drawn = QTest::qWaitFor([canvas] {
            return canvas->property("pendingRenderers").toInt() == 0 && canvas->property("pendingShadows").toInt() == 0;
        }, 60000);
        if (!drawn)
            say(QStringLiteral("(%1 annotations: the canvas had not made every renderer after 60 s)").arg(count));
        // Each drop shadow blurs over a few frames after it is made: a user's gesture comes on a
        // canvas at rest, so the timing starts once a second has passed without a frame.
        QSignalSpy settling(&view, &QQuickWindow::frameSwapped);
        for (int quiet = 0; quiet < 60 && settling.wait(1000); ++quiet)
            settling.clear();
        const Figures pan = timeFrames(view, panStep);
        const Figures zoom = timeFrames(view, zoomStep);
        // What a frame of the same view costs once the canvas rests again, nothing in it changed.
        for (int quiet = 0; quiet < 60 && settling.wait(1000); ++quiet)
            settling.clear();
        const Figures atRest = timeFrames(view, [](int) {});
        // An annotation dragged: pressed in its middle and moved a few pixels a step.
        Figures dragged;
        if (count > 0) {
            const QPointF pan = viewport->property("pan").toPointF();
            const double z = viewport->property("zoom").toDouble();
            const QPoint from = (pan + z * (draggedAt + QPointF(150, 100))).toPoint();
            QTest::mouseMove(&view, from);
            QTest::mousePress(&view, Qt::LeftButton, {}, from);
            QPoint at = from;
            dragged = timeFrames(view, [&](int i) {
                at += QPoint(i % 2 ? -6 : 9, i % 2 ? 4 : -3);
                QTest::mouseMove(&view, at);
            });
            QTest::mouseRelease(&view, Qt::LeftButton, {}, at);
            if (document.compositionModel()->getGlobalBounds(draggedId).topLeft() == draggedAt)
                say(QStringLiteral("(%1 annotations: the drag did not move the annotation)").arg(count));
            for (int quiet = 0; quiet < 60 && settling.wait(1000); ++quiet)
                settling.clear();
        }
        say(QStringLiteral("%1 annotations%2:")
                .arg(count)
                .arg(c.shadows ? QString() : QStringLiteral(" without drop shadows")));
        say(row(QStringLiteral("canvas pan"), pan));
        if (count == 500) {
            (c.shadows ? panWithShadows : panWithoutShadows) = pan.median;
            if (c.shadows)
                panP95WithShadows = pan.p95;
            (c.shadows ? zoomWithShadows : zoomWithoutShadows) = zoom.median;
        }
        say(row(QStringLiteral("canvas zoom"), zoom));
        say(row(QStringLiteral("a frame at rest, nothing changed"), atRest));
        if (count > 0)
            say(row(QStringLiteral("an annotation dragged"), dragged));
        if (count == 500) {
            (c.shadows ? dragWithShadows : dragWithoutShadows) = dragged.median;
        }
        if (count == 0) {
            // The reference: a bare Image of the capture, moved and scaled as the canvas would be.
            root->setProperty("bare", true);
            QTest::qWait(300);
            const auto barePan = [&](int i) {
                bare->setPosition(bare->position() + QPointF(i % 2 ? -7 : 7, i % 2 ? 5 : -5));
            };
            const auto bareZoom = [&](int i) {
                const double f = i % 2 ? 1 / 1.1 : 1.1;
                bare->setScale(bare->scale() * f);
            };
            bare->setScale(viewport->property("zoom").toDouble());
            say(row(QStringLiteral("reference: bare Image pan"), timeFrames(view, barePan)));
            say(row(QStringLiteral("reference: bare Image zoom"), timeFrames(view, bareZoom)));
        }
        root->setProperty("document", QVariant::fromValue<QObject*>(nullptr));
        QCoreApplication::processEvents();
    }
    // A zoom step is what the user waits for most: it quotes the step against one frame's time.
    say(QStringLiteral("500 annotations with drop shadows, a zoom step: median %1 ms (%2 ms without the shadows)"
                       "   | reference: a 33 ms frame: %3x of it (goal <= 1x)")
            .arg(zoomWithShadows, 0, 'f', 2)
            .arg(zoomWithoutShadows, 0, 'f', 2)
            .arg(zoomWithShadows / 33.0, 0, 'f', 2));
    say(QStringLiteral("500 annotations with drop shadows, a step of an annotation dragged: median %1 ms (%2 ms "
                       "without the shadows)   | reference: a 33 ms frame: %3x of it")
            .arg(dragWithShadows, 0, 'f', 2)
            .arg(dragWithoutShadows, 0, 'f', 2)
            .arg(dragWithShadows / 33.0, 0, 'f', 2));
    say(QStringLiteral(
            "500 annotations with drop shadows, a pan step: median %1 ms, p95 %2 ms, %3x the pan without them"
            "   | reference: a 33 ms frame: the p95 %4x of it (goal <= 1x)")
            .arg(panWithShadows, 0, 'f', 2)
            .arg(panP95WithShadows, 0, 'f', 2)
            .arg(panWithoutShadows > 0 ? panWithShadows / panWithoutShadows : 0.0, 0, 'f', 2)
            .arg(panP95WithShadows / 33.0, 0, 'f', 2));
    return 0;
}
