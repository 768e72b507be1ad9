// The time to export a 3840x2160 artboard holding 100 annotations at 2x through the editor's own
// export path (the canvas's exportable content rendered by the export manager, encoded as PNG
// and written to a file), beside a plain QImage scale of the capture to the same size and a
// save of it as PNG, measured in the same run.

#include "qt/qml/com/bramblecove/components/tests/QmlTestSetup.h"

#include "bench/support/AppBenchEnvironment.h"

#include "capture/CaptureImageProvider.h"
#include "capture/CaptureModel.h"
#include "document/Document.h"
#include "document/annotations/AnnotationFactory.h"
#include "export/ExportManager.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Runs = 3;
const QSize Artboard(3840, 2160);

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    // Output to a pipe or file is buffered in blocks; flushing makes each line appear as soon as
    // it is said.
    std::fflush(stdout);
}

// A capture with detail in every pixel, so that neither path gets a cheap picture to encode.
QImage screenLike(const QSize& size)
{
    // This format holds 32 bits per pixel, which is what allows a scan line to be written as QRgb
    // values below. The masks wrap each channel into 0 to 255: at x = 100, y = 0 the green value
    // 300 becomes 44.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x ^ y) & 0xff, (3 * x + y) & 0xff, (5 * y) & 0xff);
    }
    return image;
}

// Replaces an existing file's content. A short write counts as a failure, since the number of
// bytes written must equal the array's size.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char* argv[])
{
    // Set ahead of everything else, so that code reading the variable during start-up already
    // finds it.
    qputenv("QUILLORA_LOG_LEVEL", "ERROR");
    QGuiApplication app(argc, argv);
    prepareInterfaceModule();
    AnnotationFactory::initialize();

    // Declared before the view and the document, so it is destroyed after them and the files
    // outlast both.
    QTemporaryDir files;
    const QImage capture = screenLike(Artboard);
    const QString imagePath = files.filePath(QStringLiteral("capture.png"));
    capture.save(imagePath);

    TestQmlServices services;
    QQuickView view;
    services.provideTo(*view.engine());
    auto* provider = new CaptureImageProvider;
    // The engine takes ownership of the provider, so it is not deleted here. The same pointer is
    // handed to the capture model further down, which ties the document's picture to this engine.
    view.engine()->addImageProvider(QStringLiteral("capture"), provider);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent component(view.engine());
    // The document property starts as null, and the bindings then fall back to a 1920x1080 content
    // without background. Setting the property later re-evaluates them with the capture's own size
    // and image.
    component.setData(R"(
import QtQuick
import com.bramblecove.components
Item {
    id: root
    property var document: null
    readonly property var captureModel: document ? document.captureModel : null
    readonly property Item exportableContent: zoomable.exportableContent
    ZoomableCanvas {
        id: zoomable
        anchors.fill: parent
        contentWidth: root.captureModel ? root.captureModel.mediaWidth : 1920
        contentHeight: root.captureModel ? root.captureModel.mediaHeight : 1080
        dimensions: root.captureModel ? root.captureModel.nativeSelectionMask : Qt.rect(0, 0, 0, 0)
        showBackground: !!root.captureModel && root.captureModel.hasScreenshot
        backgroundImageUrl: root.captureModel ? root.captureModel.imageProviderUrl : ""
        AnnotationCanvas {
            anchors.fill: parent
            document: root.document
            compositionModel: root.document ? root.document.compositionModel : null
            dimensions: zoomable.dimensions
        }
    }
})",
                      QUrl(QStringLiteral("qrc:/export-4k-bench.qml")));
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (!root) {
        say(component.errorString());
        return 1;
    }
    view.setContent(QUrl(), &component, root);
    view.resize(1600, 1000);
    view.show();
    // A scene is rendered only once its window is exposed, so nothing is measured before that; the
    // wait gives up after 30 seconds.
    if (!QTest::qWaitForWindowExposed(&view, 30000)) {
        say(QStringLiteral("The window was never shown"));
        return 1;
    }

    Document document(new CaptureModel(nullptr));
    document.setFilePath(files.filePath(QStringLiteral("bench.quillpack")));
    document.captureModel()->setImageProvider(provider);
    document.captureModel()->setImageFile(imagePath);
    // The fixed seed gives the same positions and sizes in every run of the program, which keeps
    // its figures comparable.
    QRandomGenerator random(100);
    const QStringList types{QStringLiteral("rectangle"), QStringLiteral("ellipse"), QStringLiteral("arrow"),
                            QStringLiteral("line"),      QStringLiteral("counter"), QStringLiteral("redact")};
    // The six types take turns: 100 = 16 * 6 + 4, so the first four occur 17 times and the counter
    // and redact types 16 times.
    for (int i = 0; i < 100; ++i) {
        // The upper bounds are exclusive. The largest position plus the largest size is 3599 + 239
        // = 3838 across and 1999 + 159 = 2158 down, just within 3840x2160.
        const QPointF at(random.bounded(3600), random.bounded(2000));
        const QPointF size(random.bounded(40, 240), random.bounded(30, 160));
        document.addAnnotation(types.at(i % types.size()),
                               {{QStringLiteral("position"), at}, {QStringLiteral("endPoint"), size}});
    }
    QObject* session = view.engine()->singletonInstance<QObject*>(QStringLiteral("com.bramblecove.components"),
                                                                  QStringLiteral("EditorSession"));
    root->setProperty("document", QVariant::fromValue<QObject*>(&document));
    session->setProperty("currentDocument", QVariant::fromValue<QObject*>(&document));
    // Runs the event loop for half a second, so that work queued by the new document, such as
    // image loading, can proceed before the content is looked up and measured.
    QTest::qWait(500);
    auto* content = root->property("exportableContent").value<QQuickItem*>();
    // Catches a content that is missing or still at the 1920 fallback width, which would make the
    // export look cheaper than it is.
    if (!content || content->width() < Artboard.width()) {
        say(QStringLiteral("The exportable content is not the artboard"));
        return 1;
    }

    // The export manager without the document's export cache, so that every run renders anew.
    ExportManager manager;
    // The factor of two is multiplied by the screen's pixel ratio: a ratio of 1 passes 2.0, a
    // ratio of 1.5 passes 3.0.
    manager.setExportDPI(2.0 * view.devicePixelRatio());
    QList<double> renders, totals, references;
    QSize exported;
    qint64 bytes = 0, referenceBytes = 0;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        QImage image;
        bool done = false;
        // The callback writes to locals of this loop body by reference, so the body must not be
        // left before it has run. The loop below waits for that and keeps processing events, which
        // rendering may need in order to finish.
        manager.contentToImage(content, 1.0, QStringLiteral("file"), [&](const QImage& rendered) {
            image = rendered;
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        renders << timer.nsecsElapsed() / 1e6;
        const QByteArray png = manager.encodeImage(image, QStringLiteral("PNG"), -1);
        writeFile(files.filePath(QStringLiteral("export.png")), png);
        // The timer was not restarted after the render sample, so this one includes it: 400 ms of
        // rendering and 600 ms of encoding and writing give 400 and 1000.
        totals << timer.nsecsElapsed() / 1e6;
        exported = image.size();
        bytes = png.size();

        timer.restart();
        // Scaled to the size the export really produced, so both paths encode the same number of
        // pixels.
        const QImage scaled = capture.scaled(exported, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.save(files.filePath(QStringLiteral("reference.png")), "PNG");
        references << timer.nsecsElapsed() / 1e6;
        // Read from the file after the sample is taken, so the lookup is not timed.
        referenceBytes = QFileInfo(files.filePath(QStringLiteral("reference.png"))).size();
    }
    say(QStringLiteral("Export of a %1x%2 artboard with 100 annotations at 2x (%3x%4, PNG %5 KiB), median of %6 runs:")
            .arg(Artboard.width())
            .arg(Artboard.height())
            .arg(exported.width())
            .arg(exported.height())
            .arg(bytes / 1024)
            .arg(Runs));
    // The ratio compares the whole export, not the render alone, with the reference: 1300 ms
    // against 1000 ms prints 1.30x. A reference of zero prints 0.00 instead of dividing. The goal
    // is text only and does not change the exit code.
    say(QStringLiteral(
            "  export path: render %1 ms, render+encode+write %2 ms   | reference QImage scale + save PNG: %3 ms (%4 KiB)"
            ": %5x (goal <= 1.3x)")
            .arg(median(renders), 0, 'f', 1)
            .arg(median(totals), 0, 'f', 1)
            .arg(median(references), 0, 'f', 1)
            .arg(referenceBytes / 1024)
            .arg(median(references) > 0 ? median(totals) / median(references) : 0.0, 0, 'f', 2));
    // The document was declared after the view and is destroyed before it, so the session and the
    // scene must let go of it first. Processing events then runs what this change has queued while
    // the document still exists.
    session->setProperty("currentDocument", QVariant::fromValue<QObject*>(nullptr));
    root->setProperty("document", QVariant::fromValue<QObject*>(nullptr));
    QCoreApplication::processEvents();
    return 0;
}
