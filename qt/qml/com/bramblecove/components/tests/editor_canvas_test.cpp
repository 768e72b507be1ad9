#include "QmlTestSetup.h"

#include "capture/CaptureImageProvider.h"
#include "capture/CaptureModel.h"
#include "document/ArtboardRect.h"
#include "document/BackgroundFill.h"
#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/TextureBudget.h"
#include "document/ToggleOption.h"
#include "document/annotations/Annotation.h"
#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/PenAnnotation.h"
#include "document/annotations/StrokeRenderer.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/format/AssetManager.h"
#include "document/format/MediaImageProvider.h"
#include "export/ExportCache.h"
#include "export/ExportManager.h"

#include <QDir>
#include <QHash>
#include <QLineF>
#include <QMetaMethod>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>

#include <cmath>
#include <limits>
#include <memory>

// The editor canvas on the test's private X server: a real document with a captured image, the
// viewport driven by real wheel, gesture, key and mouse events, hit testing and the handle drags
// against the document's command stack.
namespace {

const QString Uri = QStringLiteral("com.bramblecove.components");

bool near(double a, double b, double eps = 1e-6)
{
    return std::abs(a - b) <= eps * std::max(1.0, std::abs(b));
}

} // namespace

// The order in which watched rows get their renderers (one that has it as it is watched first).
class RendererArrivals : public QObject
{
    Q_OBJECT

public:
    void watch(QObject* row)
    {
        if (row->property("_hasRenderer").toBool()) {
            m_order.insert(row, int(m_order.size()));
            return;
        }
        const QMetaObject* meta = row->metaObject();
        const QMetaMethod changed = meta->property(meta->indexOfProperty("_hasRenderer")).notifySignal();
        QObject::connect(row, changed, this, metaObject()->method(metaObject()->indexOfSlot("noteArrival()")));
    }
    // Where the row's renderer came among the watched rows' (-1: not yet).
    int arrivalOf(QObject* row) const { return m_order.value(row, -1); }

private slots:
    void noteArrival()
    {
        QObject* row = sender();
        if (row && row->property("_hasRenderer").toBool() && !m_order.contains(row))
            m_order.insert(row, int(m_order.size()));
    }

private:
    QHash<QObject*, int> m_order;
};

class TestEditorCanvas : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestQmlServices> m_services;
    std::unique_ptr<QQuickView> m_view;
    CaptureImageProvider* m_provider = nullptr;
    MediaImageProvider* m_media = nullptr;
    std::unique_ptr<Document> m_document;
    QTemporaryDir m_files;
    std::unique_ptr<QPointingDevice> m_touchpad;
    int m_documents = 0;

    QObject* root() const { return m_view->rootObject(); }
    QQuickItem* zoomable() const { return root()->property("zoomableCanvas").value<QQuickItem*>(); }
    QQuickItem* canvas() const { return root()->property("annotationCanvas").value<QQuickItem*>(); }
    QObject* session() const
    {
        return m_view->engine()->singletonInstance<QObject*>(Uri, QStringLiteral("EditorSession"));
    }
    QObject* viewport() const { return session()->property("viewport").value<QObject*>(); }
    double zoom() const { return viewport()->property("zoom").toDouble(); }
    QPointF pan() const { return viewport()->property("pan").toPointF(); }
    DocumentCommandStack* stack() const { return m_document->commandStack(); }
    QUndoStack* undo() const { return stack()->undoStack(); }

    // The canvas point shown under a viewport point.
    QPointF canvasPointAt(QPointF v) const { return (v - pan()) / zoom(); }
    QPoint viewportPointOf(QPointF c) const { return (pan() + zoom() * c).toPoint(); }

    // A new document whose capture is an image of the given size.
    void openImage(QSize size, int cornerRadius = 0)
    {
        closeDocument();
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(40, 120, 200));
        painter.fillRect(QRect(QPoint(0, 0), size / 2), QColor(230, 180, 40));
        painter.end();
        const QString path = m_files.filePath(QStringLiteral("capture-%1.png").arg(++m_documents));
        QVERIFY(image.save(path));
        m_document = std::make_unique<Document>(new CaptureModel(nullptr));
        m_document->setFilePath(m_files.filePath(QStringLiteral("capture-%1.quillpack").arg(m_documents)));
        m_document->captureModel()->setImageProvider(m_provider);
        QVERIFY(m_document->captureModel()->setImageFile(path));
        m_document->setCornerRadius(cornerRadius);
        m_media->setAssetManager(m_document->assetManager());
        root()->setProperty("document", QVariant::fromValue<QObject*>(m_document.get()));
        QTRY_VERIFY(m_document->captureModel()->hasScreenshot());
        QTRY_COMPARE(zoomable()->property("dimensions").toRectF().size(), QSizeF(size));
        QVERIFY(QMetaObject::invokeMethod(root(), "initializeView"));
        QTRY_VERIFY(zoomable()->property("initialCenteringDone").toBool());
    }

    void closeDocument()
    {
        if (!m_document)
            return;
        root()->setProperty("document", QVariant::fromValue<QObject*>(nullptr));
        m_media->setAssetManager(nullptr);
        m_document.reset();
    }

    void sendWheel(QPointF pos, QPoint angle, QPoint pixel, Qt::KeyboardModifiers mods, const QPointingDevice* device)
    {
        QWheelEvent event(pos, m_view->mapToGlobal(pos), pixel, angle, Qt::NoButton, mods, Qt::NoScrollPhase, false,
                          Qt::MouseEventNotSynthesized, device);
        QGuiApplication::sendEvent(m_view.get(), &event);
    }

    void sendGesture(Qt::NativeGestureType type, QPointF pos, double value)
    {
        QNativeGestureEvent event(type, m_touchpad.get(), 2, pos, pos, m_view->mapToGlobal(pos), value, QPointF());
        QGuiApplication::sendEvent(m_view.get(), &event);
    }

    QString addAnnotation(const QString& type, const QVariantMap& properties, int layer)
    {
        const QString id = m_document->addAnnotation(type, properties);
        m_document->compositionModel()->setAnnotationLayer(id, layer);
        return id;
    }

    // A 1000x600 capture holding a 120x80 rectangle at (300, 200) with a hard black shadow 8 to
    // the right and below; `properties` add to the rectangle's.
    QString openWithHardShadowedRectangle(QVariantMap properties)
    {
        openImage(QSize(1000, 600));
        m_document->setShadowColor(Qt::black);
        m_document->setShadowBlur(0);
        m_document->setShadowOffsetX(8);
        m_document->setShadowOffsetY(8);
        properties.insert({{QStringLiteral("position"), QPointF(300, 200)},
                           {QStringLiteral("endPoint"), QPointF(120, 80)},
                           {QStringLiteral("shadowEnabled"), true}});
        return addAnnotation(QStringLiteral("rectangle"), properties, 1);
    }

    QString hitAt(QPointF canvasPoint)
    {
        QVariant result;
        QMetaObject::invokeMethod(canvas(), "findAnnotationAt", Q_RETURN_ARG(QVariant, result),
                                  Q_ARG(QVariant, canvasPoint));
        return result.isNull() ? QString() : result.toString();
    }

    void select(const QString& id)
    {
        stack()->changeSelection({}, {id});
        QTRY_COMPARE(session()->property("selection").value<QObject*>()->property("selectedIds").toStringList(),
                     QStringList{id});
    }

    QQuickItem* boundingBoxOf(const QString& id) { return annotationBoundingBox(canvas(), id); }
    // The canvas's row of annotation `id`.
    QObject* rowOf(const QString& id) const
    {
        QVariant found;
        QMetaObject::invokeMethod(canvas(), "_delegateFor", Q_RETURN_ARG(QVariant, found), Q_ARG(QVariant, id));
        return found.value<QObject*>();
    }

    // How many of the drop shadows' blurs in the canvas capture their content.
    int blurring() const
    {
        int capturing = 0;
        QList<QQuickItem*> items{canvas()};
        while (!items.isEmpty()) {
            QQuickItem* item = items.takeLast();
            if (item->objectName() == QLatin1String("boundedBlurSource"))
                capturing += item->property("sourceItem").value<QQuickItem*>() != nullptr;
            items.append(item->childItems());
        }
        return capturing;
    }

    // The window point over a handle's centre (in the box's own rotated frame).
    QPoint handlePoint(QQuickItem* box, QPointF inBox) const { return box->mapToScene(inBox).toPoint(); }

    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseMove(m_view.get(), from);
        QTest::mousePress(m_view.get(), button, {}, from);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(m_view.get(), from + (to - from) * i / 4);
        QTest::mouseRelease(m_view.get(), button, {}, to);
    }

private slots:
    void initTestCase()
    {
        prepareInterfaceModule();
        AnnotationFactory::initialize();
        QVERIFY(m_files.isValid());
        m_touchpad =
            std::make_unique<QPointingDevice>(QStringLiteral("test touchpad"), 4242, QInputDevice::DeviceType::TouchPad,
                                              QPointingDevice::PointerType::Finger,
                                              QInputDevice::Capability::Position | QInputDevice::Capability::Scroll
                                                  | QInputDevice::Capability::PixelScroll,
                                              5, 0);
        m_view = std::make_unique<QQuickView>();
        m_services = std::make_unique<TestQmlServices>();
        m_services->provideTo(*m_view->engine());
        m_provider = new CaptureImageProvider;
        m_view->engine()->addImageProvider(QStringLiteral("capture"), m_provider);
        m_media = new MediaImageProvider(nullptr);
        m_view->engine()->addImageProvider(QStringLiteral("media"), m_media);
        m_view->setResizeMode(QQuickView::SizeRootObjectToView);
        m_view->setSource(QUrl::fromLocalFile(
            QStringLiteral(QUILLORA_SOURCE_DIR "/qt/qml/com/bramblecove/components/tests/canvas/CanvasHarness.qml")));
        QVERIFY2(m_view->status() == QQuickView::Ready,
                 qPrintable(m_view->errors().isEmpty() ? QString() : m_view->errors().first().toString()));
        m_view->resize(1000, 700);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get(), 30000));
    }

    void cleanup() { closeDocument(); }

    void cleanupTestCase()
    {
        closeDocument();
        m_view.reset();
    }

    // The opening view shows the capture at its on-screen size, shrinks it only when it does not
    // fit 90% of the window, and centres the export area; fit to window also zooms small content up.
    void openingViewAndFit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("prefer100");
        QTest::addColumn<double>("openZoom");
        QTest::addColumn<double>("fitZoom");
        QTest::newRow("small capture opens at 1:1") << QSize(400, 300) << false << 1.0 << 2.1;
        QTest::newRow("large capture shrinks to fit") << QSize(1600, 1000) << false << 0.5625 << 0.5625;
        QTest::newRow("large capture at 1:1 when preferred") << QSize(1600, 1000) << true << 1.0 << 0.5625;
        QTest::newRow("tiny capture fits no further than the maximum") << QSize(100, 60) << false << 1.0 << 4.0;
    }
    void openingViewAndFit()
    {
        QFETCH(QSize, size);
        QFETCH(bool, prefer100);
        QFETCH(double, openZoom);
        QFETCH(double, fitZoom);
        QObject* settings = m_view->engine()->singletonInstance<QObject*>(Uri, QStringLiteral("SettingsManager"));
        settings->setProperty("autofitPrefer100", prefer100);
        openImage(size);
        settings->setProperty("autofitPrefer100", false);
        for (const double expected : {openZoom, fitZoom}) {
            QVERIFY2(near(zoom(), expected), qPrintable(QString::number(zoom())));
            // The export area's centre lies at the middle of the window.
            const QPointF centre = pan() + zoom() * QPointF(size.width() / 2.0, size.height() / 2.0);
            QVERIFY(near(centre.x(), 500) && near(centre.y(), 350));
            QVERIFY(!zoomable()->property("canvasOffScreen").toBool());
            QVERIFY(QMetaObject::invokeMethod(zoomable(), "fitToWindow"));
        }
    }

    // Each zoom keeps the canvas point under the pointer (or the pinch's first centroid) fixed.
    void zoomKeepsThePointUnderThePointer_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("amount");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<double>("factor");
        QTest::newRow("wheel in") << "wheel" << 120 << QPointF(200, 150) << 1.1;
        QTest::newRow("wheel out") << "wheel" << -120 << QPointF(700, 520) << 0.9;
        QTest::newRow("wheel in at the corner") << "wheel" << 15 << QPointF(5, 5) << 1.1;
        QTest::newRow("touchpad with control") << "touchpadZoom" << 40 << QPointF(640, 210) << std::pow(1.0025, 40);
        QTest::newRow("pinch apart") << "pinch" << 50 << QPointF(300, 400) << 1.5;
        QTest::newRow("pinch together") << "pinch" << -40 << QPointF(820, 90) << 0.6;
        QTest::newRow("plus key about the centre") << "key" << int(Qt::Key_Plus) << QPointF(500, 350) << 1.1;
        QTest::newRow("minus key about the centre") << "key" << int(Qt::Key_Minus) << QPointF(500, 350) << 0.9;
    }
    void zoomKeepsThePointUnderThePointer()
    {
        QFETCH(QString, gesture);
        QFETCH(int, amount);
        QFETCH(QPointF, at);
        QFETCH(double, factor);
        openImage(QSize(1600, 1000));
        const double before = zoom();
        const QPointF under = canvasPointAt(at);
        if (gesture == QLatin1String("wheel")) {
            sendWheel(at, QPoint(0, amount), QPoint(), Qt::NoModifier, QPointingDevice::primaryPointingDevice());
        } else if (gesture == QLatin1String("key")) {
            QTest::keyClick(m_view.get(), Qt::Key(amount));
        } else if (gesture == QLatin1String("touchpadZoom")) {
            sendWheel(at, QPoint(0, amount * 8), QPoint(0, amount), Qt::ControlModifier, m_touchpad.get());
        } else {
            sendGesture(Qt::BeginNativeGesture, at, 0);
            // The fingers drift while pinching; the anchor stays where the pinch began.
            sendGesture(Qt::ZoomNativeGesture, at + QPointF(30, -20), amount / 200.0);
            sendGesture(Qt::ZoomNativeGesture, at + QPointF(60, -40), amount / 200.0);
            sendGesture(Qt::EndNativeGesture, at + QPointF(60, -40), 0);
        }
        if (gesture == QLatin1String("pinch"))
            QVERIFY2(near(zoom() / before, factor, 0.05), qPrintable(QString::number(zoom() / before)));
        else
            QVERIFY2(near(zoom(), before * factor), qPrintable(QString::number(zoom())));
        const QPointF after = canvasPointAt(at);
        QVERIFY2(
            near(after.x(), under.x(), 1e-6) && near(after.y(), under.y(), 1e-6),
            qPrintable(QStringLiteral("%1,%2 -> %3,%4").arg(under.x()).arg(under.y()).arg(after.x()).arg(after.y())));
    }

    // One wheel step in and one out return to 0.99 of the start.
    void wheelStepsDoNotCancel()
    {
        openImage(QSize(1600, 1000));
        const double start = zoom();
        sendWheel(QPointF(400, 300), QPoint(0, 120), QPoint(), Qt::NoModifier,
                  QPointingDevice::primaryPointingDevice());
        sendWheel(QPointF(400, 300), QPoint(0, -120), QPoint(), Qt::NoModifier,
                  QPointingDevice::primaryPointingDevice());
        QVERIFY(near(zoom(), start * 0.99));
    }

    // Pans: a middle-button drag and a Space-held drag follow the pointer, touchpad scrolls pan by
    // their pixels (or an eighth of their angle), and none of them leaves a tool change behind.
    void panning_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QPointF>("expected");
        QTest::newRow("middle button drag") << "middle" << QPointF(-120, 80);
        QTest::newRow("space and left drag") << "space" << QPointF(-120, 80);
        QTest::newRow("touchpad pixels") << "pixels" << QPointF(12, -30);
        QTest::newRow("touchpad angle only") << "angle" << QPointF(0, 10);
        QTest::newRow("touchpad sideways with control") << "controlSideways" << QPointF(0, 0);
    }
    void panning()
    {
        QFETCH(QString, how);
        QFETCH(QPointF, expected);
        openImage(QSize(1600, 1000));
        const QPointF start = pan();
        const double startZoom = zoom();
        const QPoint from(500, 300);
        if (how == QLatin1String("middle")) {
            drag(from, from + QPoint(-120, 80), Qt::MiddleButton);
        } else if (how == QLatin1String("space")) {
            QTest::keyPress(m_view.get(), Qt::Key_Space);
            QVERIFY(session()->property("isPanning").toBool());
            drag(from, from + QPoint(-120, 80));
            QTest::keyRelease(m_view.get(), Qt::Key_Space);
        } else if (how == QLatin1String("pixels")) {
            sendWheel(from, QPoint(96, -240), QPoint(12, -30), Qt::NoModifier, m_touchpad.get());
        } else if (how == QLatin1String("angle")) {
            sendWheel(from, QPoint(0, 80), QPoint(), Qt::NoModifier, m_touchpad.get());
        } else {
            sendWheel(from, QPoint(80, 0), QPoint(10, 0), Qt::ControlModifier, m_touchpad.get());
        }
        const QPointF moved = pan() - start;
        QVERIFY2(near(moved.x(), expected.x()) && near(moved.y(), expected.y()),
                 qPrintable(QStringLiteral("%1,%2").arg(moved.x()).arg(moved.y())));
        QCOMPARE(zoom(), startZoom);
        QVERIFY(!session()->property("isPanning").toBool());
        QCOMPARE(session()->property("tools").value<QObject*>()->property("selectedToolType").toInt(), 0);
    }

    // A crop panned out of the window offers "Recenter", which brings it back at the same zoom.
    void recenterAfterPanningAway()
    {
        openImage(QSize(400, 300));
        QVERIFY(!zoomable()->property("canvasOffScreen").toBool());
        auto* events = m_view->engine()->singletonInstance<QObject*>(Uri, QStringLiteral("EditorEvents"));
        // Exactly touching the right edge counts as off-screen.
        QMetaObject::invokeMethod(events, "setPanRequested", Q_ARG(QPointF, QPointF(1000, 0)));
        QVERIFY(zoomable()->property("canvasOffScreen").toBool());
        QQuickItem* button = zoomable()->findChild<QQuickItem*>(QStringLiteral("recenterButton"));
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {},
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        QTRY_VERIFY(!zoomable()->property("animatePan").toBool());
        QCOMPARE(pan(), QPointF(300, 200));
        QVERIFY(!button->isVisible());
    }

    // Centring on the crop shows it at zoom 1.0 with its middle at the middle of the viewport,
    // whatever zoom and pan came before, and opens the first-frame gate.
    void centringOnTheCropShowsItAtFullSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("zoomBefore");
        QTest::addColumn<QPointF>("panBefore");
        QTest::newRow("small capture, zoomed in and panned") << QSize(400, 300) << 2.5 << QPointF(-300, 40);
        QTest::newRow("large capture, zoomed out") << QSize(1600, 1000) << 0.4 << QPointF(120, 80);
        QTest::newRow("wide strip, panned far away") << QSize(2400, 120) << 1.0 << QPointF(5000, -3000);
    }
    void centringOnTheCropShowsItAtFullSize()
    {
        QFETCH(QSize, size);
        QFETCH(double, zoomBefore);
        QFETCH(QPointF, panBefore);
        openImage(size);
        auto* events = m_view->engine()->singletonInstance<QObject*>(Uri, QStringLiteral("EditorEvents"));
        QMetaObject::invokeMethod(events, "setZoomRequested", Q_ARG(double, zoomBefore), Q_ARG(QPointF, QPointF()));
        QMetaObject::invokeMethod(events, "setPanRequested", Q_ARG(QPointF, panBefore));
        zoomable()->setProperty("initialCenteringDone", false);
        QVERIFY(QMetaObject::invokeMethod(zoomable(), "centerOnSelection"));
        QCOMPARE(zoom(), 1.0);
        const QSizeF view = zoomable()->findChild<QQuickItem*>(QStringLiteral("viewport"))->size();
        QCOMPARE(pan(), QPointF(view.width() / 2 - size.width() / 2.0, view.height() / 2 - size.height() / 2.0));
        QVERIFY(zoomable()->property("initialCenteringDone").toBool());
    }

    // The exportable content covers the artboard while the background is on, else the crop, grown
    // upward by the window-chrome strip, whose height follows the capture's pixel ratio.
    void exportableContentGeometry_data()
    {
        QTest::addColumn<bool>("background");
        QTest::addColumn<int>("chromeStyle");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<QRectF>("strip");
        QTest::newRow("crop only") << false << -1 << 1.0 << QRectF(0, 0, 800, 600) << QRectF(0, 0, 800, 0);
        QTest::newRow("second style at ratio 2")
            << false << 1 << 2.0 << QRectF(0, -64, 800, 664) << QRectF(0, 0, 800, 64);
        QTest::newRow("first style at ratio 1.5")
            << false << 0 << 1.5 << QRectF(0, -42, 800, 642) << QRectF(0, 0, 800, 42);
        QTest::newRow("first style at ratio 1.25")
            << false << 0 << 1.25 << QRectF(0, -35, 800, 635) << QRectF(0, 0, 800, 35);
        QTest::newRow("artboard with the first style at ratio 2")
            << true << 0 << 2.0 << QRectF(-100, -156, 1000, 856) << QRectF(100, 100, 800, 56);
    }
    void exportableContentGeometry()
    {
        QFETCH(bool, background);
        QFETCH(int, chromeStyle);
        QFETCH(double, ratio);
        QFETCH(QRectF, bounds);
        QFETCH(QRectF, strip);
        openImage(QSize(800, 600));
        viewport()->setProperty("devicePixelRatio", ratio);
        if (background) {
            BackgroundFill fill = m_document->backgroundFill();
            fill.type = 0;
            m_document->setBackgroundFill(fill);
            ArtboardRect artboard = m_document->artboardRect();
            artboard.x = -100;
            artboard.y = -100;
            artboard.width = 1000;
            artboard.height = 800;
            m_document->setArtboardRect(artboard);
        }
        ToggleOption chrome = m_document->windowChrome();
        chrome.indices = chromeStyle < 0 ? QVariantList() : QVariantList{chromeStyle};
        m_document->setWindowChrome(chrome);
        auto* content = zoomable()->findChild<QQuickItem*>(QStringLiteral("exportableContent"));
        QCOMPARE(QRectF(content->x(), content->y(), content->width(), content->height()), bounds);
        QCOMPARE(zoomable()->property("contentBounds").toRectF(), bounds);
        auto* stripItem = zoomable()->findChild<QQuickItem*>(QStringLiteral("windowChromeStrip"));
        QCOMPARE(QRectF(stripItem->x(), stripItem->y(), stripItem->width(), stripItem->height()), strip);
        QCOMPARE(stripItem->isVisible(), chromeStyle >= 0);
        // The captured image spans the whole canvas, placed back at the canvas origin.
        auto* image = zoomable()->findChild<QQuickItem*>(QStringLiteral("capturedImage"));
        QCOMPARE(image->position(), -bounds.topLeft());
        auto* highlight = zoomable()->findChild<QQuickItem*>(QStringLiteral("innerHighlight"));
        QCOMPARE(highlight->isVisible(), background);
        QCOMPARE(highlight->position(), -bounds.topLeft());
    }

    // Hit testing follows what is painted: the topmost annotation under the point answers,
    // redactions lie beneath every other type whatever their layer, and equal layers stack in
    // the order the annotations were added.
    void hitTesting_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QString>("expected");
        QTest::newRow("inside the rectangle") << QPointF(150, 120) << "rectangle";
        QTest::newRow("on the rectangle's edge") << QPointF(125, 100) << "rectangle";
        QTest::newRow("outside everything") << QPointF(20, 280) << "";
        QTest::newRow("redaction alone") << QPointF(330, 250) << "redaction";
        QTest::newRow("arrow over a higher-layer redaction") << QPointF(300, 200) << "arrow";
        QTest::newRow("higher layer of two rectangles") << QPointF(60, 40) << "front";
        QTest::newRow("later of two equal layers") << QPointF(60, 240) << "later";
        // Drawn within the artboard's own size around it and within the view's around the view;
        // further out nothing is drawn, and nothing there can be hovered or grabbed.
        QTest::newRow("beside the artboard, drawn") << QPointF(650, 120) << "nearby";
        QTest::newRow("far off the artboard and the view, not drawn") << QPointF(4550, 120) << "";
    }
    void hitTesting()
    {
        QFETCH(QPointF, point);
        QFETCH(QString, expected);
        openImage(QSize(400, 300));
        QHash<QString, QString> ids;
        const QVariantMap filled{{QStringLiteral("fillStyle"), 1}};
        auto box = [&](QPointF at, QPointF size) {
            QVariantMap p = filled;
            p.insert(QStringLiteral("position"), at);
            p.insert(QStringLiteral("endPoint"), size);
            return p;
        };
        ids[QStringLiteral("rectangle")] = addAnnotation(QStringLiteral("rectangle"), box({100, 100}, {100, 50}), 1);
        ids[QStringLiteral("back")] = addAnnotation(QStringLiteral("rectangle"), box({20, 20}, {80, 50}), 2);
        ids[QStringLiteral("front")] = addAnnotation(QStringLiteral("rectangle"), box({40, 20}, {80, 50}), 3);
        ids[QStringLiteral("earlier")] = addAnnotation(QStringLiteral("rectangle"), box({20, 220}, {80, 40}), 4);
        ids[QStringLiteral("later")] = addAnnotation(QStringLiteral("rectangle"), box({40, 220}, {80, 40}), 4);
        ids[QStringLiteral("redaction")] = addAnnotation(QStringLiteral("redact"), box({250, 160}, {100, 100}), 600);
        ids[QStringLiteral("arrow")] = addAnnotation(
            QStringLiteral("arrow"),
            {{QStringLiteral("startPoint"), QPointF(260, 200)}, {QStringLiteral("endPoint"), QPointF(340, 200)}}, 0);
        ids[QStringLiteral("nearby")] = addAnnotation(QStringLiteral("rectangle"), box({600, 100}, {100, 50}), 1);
        ids[QStringLiteral("faraway")] = addAnnotation(QStringLiteral("rectangle"), box({4500, 100}, {100, 50}), 1);
        QCOMPARE(hitAt(point), expected.isEmpty() ? QString() : ids.value(expected));
        if (expected.isEmpty() || !QRectF(0, 0, 400, 300).contains(point))
            return;
        // A real click selects the same annotation.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, viewportPointOf(point));
        QTRY_COMPARE(session()->property("selection").value<QObject*>()->property("selectedIds").toStringList(),
                     QStringList{ids.value(expected)});
    }

    // However far a layer was brought forward or sent back, a redaction paints beneath the
    // spotlight dimming (z 400 and 500) and any other annotation above it and beneath the artboard
    // tool (z 1500), a higher layer above a lower one: a document of a thousand annotations
    // brought forward in turn reaches layer 1,000.
    void layersKeepToTheirPaintBand_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("above");
        QTest::addColumn<double>("below");
        QTest::newRow("redaction") << QStringLiteral("redact") << 0.0 << 400.0;
        QTest::newRow("rectangle") << QStringLiteral("rectangle") << 500.0 << 1500.0;
    }
    void layersKeepToTheirPaintBand()
    {
        QFETCH(QString, type);
        QFETCH(double, above);
        QFETCH(double, below);
        openImage(QSize(400, 300));
        const QVariantMap box{{QStringLiteral("position"), QPointF(20, 20)},
                              {QStringLiteral("endPoint"), QPointF(80, 50)}};
        double previous = above;
        for (const int layer : {-1000, 0, 1, 600, 1000}) {
            QObject* row = nullptr;
            const QString id = addAnnotation(type, box, layer);
            QTRY_VERIFY((row = rowOf(id)) != nullptr);
            const double z = row->property("z").toDouble();
            QVERIFY2(z > previous && z < below, qPrintable(QStringLiteral("layer %1: z %2").arg(layer).arg(z)));
            previous = z;
        }
    }

    // An annotation dragged with the pointer several artboards' sizes past the artboard, where
    // the zoomed-out view still shows it, stays drawn all the way; let go and deselected there, it
    // is drawn, hovered and picked up again where it lies, and a second drag moves it on.
    void anAnnotationDraggedFarStaysDrawnAndGrabbable_data()
    {
        QTest::addColumn<QPointF>("by");
        QTest::newRow("to the right") << QPointF(1400, 0);
        QTest::newRow("up and to the left") << QPointF(-1000, -800);
        QTest::newRow("down") << QPointF(0, 1100);
    }
    void anAnnotationDraggedFarStaysDrawnAndGrabbable()
    {
        QFETCH(QPointF, by);
        openImage(QSize(400, 300));
        const QString id = addAnnotation(QStringLiteral("rectangle"),
                                         {{QStringLiteral("position"), QPointF(100, 100)},
                                          {QStringLiteral("endPoint"), QPointF(100, 60)},
                                          {QStringLiteral("fillStyle"), 1}},
                                         1);
        auto* events = m_view->engine()->singletonInstance<QObject*>(Uri, QStringLiteral("EditorEvents"));
        QVERIFY(QMetaObject::invokeMethod(events, "setZoomToLevelRequested", Q_ARG(double, 0.25)));
        QTRY_VERIFY(near(zoom(), 0.25));
        QObject* row = rowOf(id);
        QVERIFY(row);
        QTRY_VERIFY(row->property("_hasRenderer").toBool());
        // An empty spot of the surround beside the annotation, for its colour.
        const auto drawnAt = [&](QPointF canvasPoint) {
            const QImage window = m_view->grabWindow();
            return window.pixel(viewportPointOf(canvasPoint))
                   != window.pixel(viewportPointOf(canvasPoint + QPointF(0, 200)));
        };
        QVERIFY(drawnAt(QPointF(150, 130)));

        const QPoint from = viewportPointOf(QPointF(150, 130));
        const QPoint to = viewportPointOf(QPointF(150, 130) + by);
        QVERIFY(QRect(QPoint(0, 0), m_view->size()).contains(to));
        QTest::mouseMove(m_view.get(), from);
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 10; ++i) {
            QTest::mouseMove(m_view.get(), from + (to - from) * i / 10);
            QVERIFY2(row->property("shown").toBool() && row->property("_hasRenderer").toBool(),
                     qPrintable(QStringLiteral("gone at step %1").arg(i)));
        }
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, to);
        QTRY_COMPARE(session()->property("dragMode").toInt(), 0);
        const QPointF centre = m_document->compositionModel()->getGlobalBounds(id).center();
        QVERIFY2(std::abs(centre.x() - 150 - by.x()) < 8 && std::abs(centre.y() - 130 - by.y()) < 8,
                 qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
        QVERIFY(!m_document->compositionModel()->getGlobalBounds(id).intersects(QRectF(-400, -400, 1200, 1100)));
        QTRY_VERIFY(drawnAt(centre));

        // Deselected, it is still drawn where it lies; the pointer finds it and picks it up.
        session()->property("selection").value<QObject*>()->setProperty("hoveredId", QString());
        QVERIFY(QMetaObject::invokeMethod(session()->property("selection").value<QObject*>(), "clear"));
        QTRY_VERIFY(!row->property("showSelection").toBool());
        QVERIFY(row->property("shown").toBool());
        QTRY_VERIFY(drawnAt(centre));
        QCOMPARE(hitAt(centre), id);
        const QPoint there = viewportPointOf(centre);
        drag(there, there + QPoint(40, 20));
        QTRY_COMPARE(session()->property("dragMode").toInt(), 0);
        QCOMPARE(session()->property("selection").value<QObject*>()->property("selectedIds").toStringList(),
                 QStringList{id});
        const QPointF moved = m_document->compositionModel()->getGlobalBounds(id).center();
        QVERIFY2(std::abs(moved.x() - centre.x() - 160) < 8 && std::abs(moved.y() - centre.y() - 80) < 8,
                 qPrintable(QStringLiteral("%1,%2").arg(moved.x()).arg(moved.y())));
    }

    // A pen stroke reaching far past the artboard on both sides makes only its capsules near the
    // artboard and the view, and is drawn wherever the view is panned to along it, however far.
    void aStrokeFarPastTheViewIsDrawnWhereverThePanGoes()
    {
        openImage(QSize(400, 300));
        QVariantList samples;
        for (int i = 0; i <= 400; ++i)
            samples << -20000.0 + 100.0 * i << 150.0 << 0.5;
        const QString id = addAnnotation(
            QStringLiteral("pen"), {{QStringLiteral("strokeData"), samples}, {QStringLiteral("strokeWidth"), 12.0}}, 1);
        QObject* row = rowOf(id);
        QVERIFY(row);
        QTRY_VERIFY(row->property("_hasRenderer").toBool());
        auto* stroke = row->findChild<StrokeRenderer*>();
        QVERIFY(stroke);
        PenAnnotation whole;
        whole.setStrokeDataVariant(samples);
        whole.setStrokeWidth(12.0);
        StrokeRenderer everything;
        everything.setAnnotation(&whole);
        QTRY_VERIFY2(stroke->capsuleCount() > 0 && stroke->capsuleCount() * 4 < everything.capsuleCount(),
                     qPrintable(QStringLiteral("%1 of %2").arg(stroke->capsuleCount()).arg(everything.capsuleCount())));
        const auto drawnAt = [&](QPointF canvasPoint) {
            const QImage window = m_view->grabWindow();
            return window.pixel(viewportPointOf(canvasPoint))
                   != window.pixel(viewportPointOf(canvasPoint + QPointF(0, 60 / zoom())));
        };
        QVERIFY(drawnAt(QPointF(200, 150)));
        auto* events = m_view->engine()->singletonInstance<QObject*>(Uri, QStringLiteral("EditorEvents"));
        for (const double x : {-15000.0, -14000.0, 12000.0}) {
            const QPointF at(m_view->width() / 2.0 - zoom() * x, pan().y());
            QVERIFY(QMetaObject::invokeMethod(events, "setPanRequested", Q_ARG(QPointF, at)));
            QTRY_COMPARE(pan(), at);
            QTRY_VERIFY2(drawnAt(QPointF(x, 150)), qPrintable(QStringLiteral("not drawn at %1").arg(x)));
        }
    }

    // Many annotations arriving at once are all drawn and can all be picked and edited; their
    // renderers and drop shadows come a few a frame (those nearest the middle of the window
    // first, a selected one at once), and an export taken before they have all come still has
    // every one.
    void manyAnnotationsAreAllDrawnAndEditable()
    {
        openImage(QSize(1000, 600));
        m_document->setShadowColor(Qt::black);
        m_document->setShadowBlur(0);
        m_document->setShadowOffsetX(6);
        m_document->setShadowOffsetY(6);
        constexpr int columns = 25;
        constexpr int count = 300;
        QStringList ids;
        for (int i = 0; i < count; ++i) {
            ids.append(addAnnotation(QStringLiteral("rectangle"),
                                     {{QStringLiteral("position"), QPointF((i % columns) * 40, (i / columns) * 50)},
                                      {QStringLiteral("endPoint"), QPointF(24, 24)},
                                      {QStringLiteral("fillStyle"), 1},
                                      {QStringLiteral("color"), QColor(Qt::white)},
                                      {QStringLiteral("shadowEnabled"), true}},
                                     1));
        }
        auto* repeater = canvas()->property("annotationRepeater").value<QQuickItem*>();
        QCOMPARE(repeater->property("count").toInt(), count);
        const auto rowOf = [&](int i) {
            QQuickItem* row = nullptr;
            QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, i));
            return row;
        };
        const auto hasRenderer = [&](int i) { return rowOf(i) && rowOf(i)->property("_hasRenderer").toBool(); };
        const auto centreOf = [&](int i) { return QPointF((i % columns) * 40 + 12, (i / columns) * 50 + 12); };
        QVERIFY(canvas()->property("pendingRenderers").toInt() > 0);

        // No annotation has selection handles or outlines before it is selected, hovered or
        // edited: no overlay row holds anything made.
        auto* overlays = canvas()->property("overlayRepeater").value<QQuickItem*>();
        QVERIFY(overlays);
        const auto overlaysMade = [&] {
            int made = 0;
            for (int i = 0; i < overlays->property("count").toInt(); ++i) {
                QQuickItem* row = nullptr;
                QMetaObject::invokeMethod(overlays, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, i));
                made += row && row->property("boundingBox").value<QQuickItem*>() != nullptr;
            }
            return made;
        };
        QCOMPARE(overlaysMade(), 0);
        for (int i = 0; i < count; ++i)
            QVERIFY(!boundingBoxOf(ids.at(i)));

        // One still waiting is found where it lies, and gets its renderer and its handles once
        // selected, the others none.
        const int corner = count - 1 - columns;
        QVERIFY(!hasRenderer(corner));
        QCOMPARE(hitAt(centreOf(corner)), ids.at(corner));
        stack()->changeSelection({}, {ids.at(corner)});
        QTRY_VERIFY(hasRenderer(corner));
        QTRY_VERIFY(boundingBoxOf(ids.at(corner)) && boundingBoxOf(ids.at(corner))->isVisible());
        QCOMPARE(overlaysMade(), 1);
        QVERIFY(canvas()->property("pendingRenderers").toInt() > 0);
        stack()->changeSelection({ids.at(corner)}, {});

        // The next come nearest the middle of the window first.
        const QPointF middle = canvas()->mapFromScene(QPointF(m_view->width() / 2.0, m_view->height() / 2.0));
        int nearest = 0;
        for (int i = 0; i < count; ++i) {
            if (QLineF(centreOf(i), middle).length() < QLineF(centreOf(nearest), middle).length())
                nearest = i;
        }
        QVERIFY(!hasRenderer(count - 1));
        RendererArrivals arrivals;
        arrivals.watch(rowOf(nearest));
        arrivals.watch(rowOf(count - 1));
        QTRY_VERIFY(hasRenderer(nearest) && hasRenderer(count - 1));
        QCOMPARE(arrivals.arrivalOf(rowOf(nearest)), 0);
        QCOMPARE(arrivals.arrivalOf(rowOf(count - 1)), 1);

        // The export: the last rectangle's shadow lies below and right of it.
        auto* content = zoomable()->property("exportableContent").value<QQuickItem*>();
        QVERIFY(content);
        QImage exported;
        ExportCache::forDocument(m_document.get())->requestImage(content, {}, [&](const QImage& image) {
            exported = image;
        });
        QTRY_VERIFY_WITH_TIMEOUT(!exported.isNull(), 30000);
        QCOMPARE(canvas()->property("pendingShadows").toInt(), 0);
        const QRectF bounds = content->property("bounds").toRectF();
        const double scale = exported.width() / bounds.width();
        const auto grayAt = [&](QPointF canvasPoint) {
            return qGray(exported.pixel(((canvasPoint - bounds.topLeft()) * scale).toPoint()));
        };
        const QPointF last(((count - 1) % columns) * 40, ((count - 1) / columns) * 50);
        QVERIFY2(grayAt(last + QPointF(12, 12)) > 215, qPrintable(QString::number(grayAt(last + QPointF(12, 12)))));
        QVERIFY2(grayAt(last + QPointF(27, 27)) < 40, qPrintable(QString::number(grayAt(last + QPointF(27, 27)))));

        // Every one has its renderer, is found where it lies and can be selected and moved.
        QCOMPARE(canvas()->property("pendingRenderers").toInt(), 0);
        for (int i = 0; i < count; ++i) {
            QVERIFY(hasRenderer(i));
            QCOMPARE(hitAt(centreOf(i)), ids.at(i));
        }
        select(ids.last());
        QQuickItem* box = boundingBoxOf(ids.last());
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        const QPoint from = viewportPointOf(last + QPointF(12, 12));
        drag(from, from + QPoint(qRound(20 * zoom()), 0));
        QTRY_COMPARE(session()->property("dragMode").toInt(), 0);
        QVERIFY(std::abs(m_document->compositionModel()->getGlobalBounds(ids.last()).x() - (last.x() + 20)) < 1.5);
        // Its handles, made as it was selected, resize it in one undo step (to a pixel of the
        // window or two, the zoom being below 1).
        const int steps = undo()->count();
        const double z = zoom();
        drag(handlePoint(box, QPointF(box->width(), box->height())),
             handlePoint(box, QPointF(box->width() + 16 * z, box->height() + 8 * z)));
        QTRY_COMPARE(session()->property("dragMode").toInt(), 0);
        const QRectF resized = m_document->compositionModel()->getGlobalBounds(ids.last());
        QVERIFY2(std::abs(resized.width() - 40) < 3 && std::abs(resized.height() - 32) < 3,
                 qPrintable(QStringLiteral("%1x%2 at zoom %3").arg(resized.width()).arg(resized.height()).arg(z)));
        QCOMPARE(undo()->count(), steps + 1);
        undo()->undo();
        QCOMPARE(m_document->compositionModel()->getGlobalBounds(ids.last()).size(), QSizeF(24, 24));
        QTRY_COMPARE(canvas()->property("pendingShadows").toInt(), 0);
    }

    // A document that comes with a thousand annotations shows its first rows at once and the
    // rest over the next frames, in their order: then every one is there, drawn where it lies,
    // and can be picked, moved and undone; one added afterwards has its row at once, and an
    // export taken before the rows have all come has every one.
    void aLongDocumentComesRowByRowAndIsAllThere()
    {
        constexpr int columns = 40;
        constexpr int count = 1000;
        const auto cornerOf = [](int i) { return QPointF((i % columns) * 40, (i / columns) * 40); };
        QStringList ids;
        // A new document of the thousand, not yet given to the canvas.
        const auto openDetached = [&] {
            openImage(QSize(1600, 1000));
            root()->setProperty("document", QVariant::fromValue<QObject*>(nullptr));
            ids.clear();
            for (int i = 0; i < count; ++i) {
                ids.append(addAnnotation(QStringLiteral("rectangle"),
                                         {{QStringLiteral("position"), cornerOf(i)},
                                          {QStringLiteral("endPoint"), QPointF(24, 24)},
                                          {QStringLiteral("fillStyle"), 1},
                                          {QStringLiteral("color"), QColor(Qt::red)}},
                                         1));
            }
        };
        openDetached();
        auto* repeater = canvas()->property("annotationRepeater").value<QQuickItem*>();
        const auto isRed = [](QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80; };

        // The first export, before the rows have all come, has the last one.
        root()->setProperty("document", QVariant::fromValue<QObject*>(m_document.get()));
        QVERIFY(repeater->property("count").toInt() < count);
        QVERIFY(canvas()->property("pendingRenderers").toInt() > 0);
        {
            auto* content = zoomable()->property("exportableContent").value<QQuickItem*>();
            QImage exported;
            ExportCache::forDocument(m_document.get())->requestImage(content, {}, [&](const QImage& image) {
                exported = image;
            });
            QTRY_VERIFY_WITH_TIMEOUT(!exported.isNull(), 30000);
            const QRectF bounds = content->property("bounds").toRectF();
            const double scale = exported.width() / bounds.width();
            const QPointF last = cornerOf(count - 1) + QPointF(12, 12);
            QVERIFY(isRed(exported.pixel(((last - bounds.topLeft()) * scale).toPoint())));
        }

        // Opened again, its rows come over the next frames, and then every one is drawn in the
        // window.
        openDetached();
        root()->setProperty("document", QVariant::fromValue<QObject*>(m_document.get()));
        QVERIFY(QMetaObject::invokeMethod(root(), "initializeView"));
        const int first = repeater->property("count").toInt();
        QVERIFY(first > 0 && first < count);
        QTRY_VERIFY_WITH_TIMEOUT(repeater->property("count").toInt() > first, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(repeater->property("count").toInt(), count, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(canvas()->property("pendingRenderers").toInt(), 0, 60000);
        QTRY_VERIFY(!canvas()->property("drawingDeferred").toBool());
        const QImage shown = m_view->grabWindow();
        const double dpr = shown.devicePixelRatio();
        for (int i = 0; i < count; ++i) {
            const QPoint at = (QPointF(viewportPointOf(cornerOf(i) + QPointF(12, 12))) * dpr).toPoint();
            QVERIFY2(isRed(shown.pixel(at)), qPrintable(QStringLiteral("annotation %1 is not drawn").arg(i)));
            if (i % 97 == 0)
                QCOMPARE(hitAt(cornerOf(i) + QPointF(12, 12)), ids.at(i));
        }

        // The last is moved by a drag and back by one undo; a new one has its row at once.
        const QPoint from = viewportPointOf(cornerOf(count - 1) + QPointF(12, 12));
        drag(from, from + QPoint(qRound(20 * zoom()), 0));
        QTRY_COMPARE(session()->property("dragMode").toInt(), 0);
        QVERIFY(
            std::abs(m_document->compositionModel()->getGlobalBounds(ids.last()).x() - (cornerOf(count - 1).x() + 20))
            < 1.5);
        undo()->undo();
        QCOMPARE(m_document->compositionModel()->getGlobalBounds(ids.last()).topLeft(), cornerOf(count - 1));
        addAnnotation(QStringLiteral("rectangle"), {{QStringLiteral("position"), QPointF(10, 10)}}, 1);
        QCOMPARE(repeater->property("count").toInt(), count + 1);
    }

    // While something else keeps the window drawing (an animation here, as a drop shadow's own
    // frames do), a long document's rows, renderers and shadows still come with the frames: the
    // canvas does not wait out frame after frame for one in which nothing else is drawn.
    void aLongDocumentComesWhileAnAnimationDraws()
    {
        constexpr int count = 600;
        openImage(QSize(1600, 1000));
        root()->setProperty("document", QVariant::fromValue<QObject*>(nullptr));
        for (int i = 0; i < count; ++i) {
            addAnnotation(QStringLiteral("rectangle"),
                          {{QStringLiteral("position"), QPointF((i % 40) * 40, (i / 40) * 40)},
                           {QStringLiteral("endPoint"), QPointF(24, 24)},
                           {QStringLiteral("fillStyle"), 1},
                           {QStringLiteral("shadowEnabled"), true}},
                          1);
        }
        QQmlComponent spinner(m_view->engine());
        spinner.setData(
            "import QtQuick\n"
            "Rectangle { width: 16; height: 16; color: \"green\"\n"
            "    RotationAnimation on rotation { from: 0; to: 360; duration: 500; loops: Animation.Infinite }\n"
            "}\n",
            QUrl());
        std::unique_ptr<QQuickItem> spinning(qobject_cast<QQuickItem*>(spinner.create()));
        QVERIFY2(spinning, qPrintable(spinner.errorString()));
        spinning->setParentItem(m_view->contentItem());

        // What is still to come, as each frame is swapped. The frames' ends come queued from the
        // render thread: the watcher goes before the list, and the ends still on their way with it.
        QList<int> pending;
        auto watcher = std::make_unique<QObject>();
        connect(m_view.get(), &QQuickWindow::frameSwapped, watcher.get(), [&] {
            pending.append(canvas()->property("pendingRenderers").toInt()
                           + canvas()->property("pendingShadows").toInt());
        });
        root()->setProperty("document", QVariant::fromValue<QObject*>(m_document.get()));
        QVERIFY(QMetaObject::invokeMethod(root(), "initializeView"));
        QTRY_VERIFY_WITH_TIMEOUT(!canvas()->property("drawingDeferred").toBool(), 120000);
        watcher.reset();
        // The longest run of frames in which nothing came while something was still to come.
        int idle = 0;
        int longest = 0;
        for (qsizetype i = 1; i < pending.size(); ++i) {
            idle = pending.at(i) > 0 && pending.at(i) == pending.at(i - 1) ? idle + 1 : 0;
            longest = std::max(longest, idle);
        }
        QVERIFY2(longest <= 2,
                 qPrintable(QStringLiteral("%1 frames without anything made, of %2").arg(longest).arg(pending.size())));
    }

    // A shape's drop shadow is drawn once into its cache: the blur and its textures go once it is
    // drawn, the shadow stays, and it follows a change of the shape that keeps its bounds.
    void aShapesShadowIsDrawnOnceAndFollowsTheShape()
    {
        const QString id = openWithHardShadowedRectangle({{QStringLiteral("strokeWidth"), 4}});
        QTRY_COMPARE(canvas()->property("pendingRenderers").toInt(), 0);
        QTRY_COMPARE(canvas()->property("pendingShadows").toInt(), 0);
        const auto grayAt = [&](QPointF canvasPoint) {
            return qGray(m_view->grabWindow().pixel(viewportPointOf(canvasPoint)));
        };
        // The right edge's shadow (the edge at x 420, 4 wide, the shadow 8 to the right and below).
        const QPointF edgeShadow(428, 250);
        const QPointF beyond(437, 250);
        QTRY_COMPARE(blurring(), 0);
        QVERIFY2(grayAt(edgeShadow) < 40, qPrintable(QString::number(grayAt(edgeShadow))));
        QVERIFY(grayAt(beyond) > 100);

        // A wider stroke casts a wider shadow, and the blur goes again once it is drawn.
        m_document->getAnnotation(id)->setProperty("strokeWidth", 24);
        QCOMPARE(blurring(), 1);
        QTRY_VERIFY(grayAt(beyond) < 40);
        QTRY_COMPARE(blurring(), 0);
        QVERIFY(grayAt(beyond) < 40);
    }

    // A text's drop shadow is drawn once into its cache while the text rests, and the blur goes;
    // while the text is edited the shadow follows the field (its caret and selection), and once
    // the edit ends it is drawn once again, with what was typed.
    void aTextsShadowIsDrawnOnceAtRest()
    {
        openImage(QSize(1000, 600));
        m_document->setShadowColor(Qt::black);
        m_document->setShadowBlur(0);
        m_document->setShadowOffsetX(8);
        m_document->setShadowOffsetY(8);
        const QString id = addAnnotation(QStringLiteral("text"),
                                         {{QStringLiteral("position"), QPointF(300, 200)},
                                          {QStringLiteral("endPoint"), QPointF(300, 60)},
                                          {QStringLiteral("text"), QStringLiteral("IIIIIIII")},
                                          {QStringLiteral("fontSize"), 48.0},
                                          {QStringLiteral("color"), QColor(Qt::white)},
                                          {QStringLiteral("shadowEnabled"), true}},
                                         1);
        QTRY_COMPARE(canvas()->property("pendingRenderers").toInt(), 0);
        QTRY_COMPARE(canvas()->property("pendingShadows").toInt(), 0);
        QTRY_COMPARE(blurring(), 0);
        // The glyphs are white on the capture's yellow, and their hard black shadow falls beside
        // them: the box holds about as much black as white (a shadow hidden under the next glyph
        // aside), where the capture has none.
        const auto shadowed = [&] {
            const QImage window = m_view->grabWindow().convertToFormat(QImage::Format_RGB32);
            const QRect box = QRect(viewportPointOf(QPointF(300, 200)), viewportPointOf(QPointF(620, 280)));
            int glyphs = 0;
            int dark = 0;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    glyphs += qGray(window.pixel(x, y)) >= 250;
                    dark += qGray(window.pixel(x, y)) < 40;
                }
            }
            return glyphs > 50 && dark > glyphs / 3;
        };
        QVERIFY(shadowed());

        stack()->changeSelection({}, {id});
        QVERIFY(QMetaObject::invokeMethod(session()->property("editing").value<QObject*>(), "startEditing",
                                          Q_ARG(QVariant, id), Q_ARG(QVariant, QString()), Q_ARG(QVariant, true)));
        QTRY_COMPARE(blurring(), 1);
        QQuickItem* field = nullptr;
        QTRY_VERIFY([&] {
            QList<QQuickItem*> items{canvas()};
            while (!items.isEmpty() && !field) {
                QQuickItem* item = items.takeLast();
                if (item->objectName() == QLatin1String("textInput"))
                    field = item;
                items.append(item->childItems());
            }
            return field != nullptr;
        }());
        field->setProperty("text", QStringLiteral("IIIIIIIIII"));
        QCOMPARE(m_document->getAnnotation(id)->property("text").toString(), QStringLiteral("IIIIIIIIII"));
        QVERIFY(QMetaObject::invokeMethod(session()->property("editing").value<QObject*>(), "completeEditing"));
        QTRY_COMPARE(blurring(), 0);
        stack()->changeSelection({id}, {});
        QTRY_VERIFY(shadowed());
    }

    // Identical shapes share one drop shadow, blurred once, and each is drawn exactly as with a
    // shadow of its own; a shape that changes gets a shadow of its own, and the others keep
    // theirs when the shape whose content the shared one was blurred from goes.
    void identicalShapesShareOneShadow_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariantMap>("properties");
        QTest::newRow("rectangle") << "rectangle" << QVariantMap{{QStringLiteral("endPoint"), QPointF(120, 80)}};
        QTest::newRow("rounded filled rectangle") << "rectangle"
                                                  << QVariantMap{{QStringLiteral("endPoint"), QPointF(120, 80)},
                                                                 {QStringLiteral("cornerStyle"), 1},
                                                                 {QStringLiteral("fillStyle"), 1}};
        QTest::newRow("ellipse") << "ellipse" << QVariantMap{{QStringLiteral("endPoint"), QPointF(120, 80)}};
        QTest::newRow("line") << "line" << QVariantMap{{QStringLiteral("endPoint"), QPointF(120, 80)}};
        QTest::newRow("arrow") << "arrow" << QVariantMap{{QStringLiteral("endPoint"), QPointF(120, 80)}};
        QVariantList zigzag;
        for (int k = 0; k < 24; ++k)
            zigzag << k * 120.0 / 23 << (k % 2 ? 80.0 : 0.0) << 0.5;
        QTest::newRow("pen stroke") << "pen" << QVariantMap{{QStringLiteral("strokeData"), zigzag}};
    }

    void identicalShapesShareOneShadow()
    {
        QFETCH(QString, type);
        QFETCH(QVariantMap, properties);
        openImage(QSize(1000, 600));
        m_document->setShadowColor(QColor(0, 0, 0, 200));
        m_document->setShadowBlur(20);
        m_document->setShadowOffsetX(6);
        m_document->setShadowOffsetY(6);
        properties.insert({{QStringLiteral("color"), QColor(Qt::red)},
                           {QStringLiteral("strokeWidth"), 6},
                           {QStringLiteral("shadowEnabled"), true}});
        const QList<QPointF> places{{100, 100}, {400, 100}, {100, 350}, {400, 350}};
        QStringList ids;
        for (const QPointF& place : places) {
            QVariantMap placed = properties;
            placed.insert(QStringLiteral("position"), place);
            ids.append(addAnnotation(type, placed, 1));
        }
        auto* shared = canvas()->findChild<QQuickItem*>(QStringLiteral("sharedShadows"));
        QVERIFY(shared);
        const auto settle = [&] {
            QTRY_COMPARE(canvas()->property("pendingRenderers").toInt(), 0);
            QTRY_COMPARE(canvas()->property("pendingShadows").toInt(), 0);
            QTRY_COMPARE(blurring(), 0);
        };
        settle();
        QCOMPARE(shared->childItems().size(), 1);
        const QImage sharing = m_view->grabWindow();

        // Each with a shadow of its own: the same picture.
        canvas()->setProperty("sharesShadows", false);
        QTRY_COMPARE(shared->childItems().size(), 0);
        settle();
        const QImage own = m_view->grabWindow();
        QCOMPARE(own.size(), sharing.size());
        int differing = 0;
        int largest = 0;
        for (int y = 0; y < own.height(); ++y) {
            for (int x = 0; x < own.width(); ++x) {
                const QRgb a = own.pixel(x, y);
                const QRgb b = sharing.pixel(x, y);
                const int difference = std::max(
                    {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                differing += difference > 0;
                largest = std::max(largest, difference);
            }
        }
        // A shadow blurred over its whole frame (an arrow's) may round a pixel along its
        // texture's edge one level apart; nothing else differs.
        QVERIFY2(largest <= 1 && differing <= 16,
                 qPrintable(QStringLiteral("%1 pixels differ, by up to %2").arg(differing).arg(largest)));

        // A wider stroke casts a shadow of its own; the first shape, whose content the shared
        // shadow was blurred from, goes, and the two left keep theirs.
        canvas()->setProperty("sharesShadows", true);
        settle();
        QCOMPARE(shared->childItems().size(), 1);
        m_document->getAnnotation(ids.last())->setProperty("strokeWidth", 16);
        QTRY_COMPARE(shared->childItems().size(), 2);
        m_document->removeAnnotation(ids.first());
        settle();
        QTRY_COMPARE(shared->childItems().size(), 2);
        const QImage after = m_view->grabWindow();
        const double dpr = after.devicePixelRatio();
        for (const QPointF& place : {places.at(1), places.at(2)}) {
            const QRect around = QRectF((QPointF(viewportPointOf(place - QPointF(40, 40))) * dpr),
                                        QSizeF(200 * zoom() * dpr, 160 * zoom() * dpr))
                                     .toRect();
            QCOMPARE(after.copy(around), sharing.copy(around));
        }

        // With no room left in the shadows' memory, a shape with a shadow of its own waits; one
        // identical to those drawn, queued behind it, shows their shadow at once, as it costs
        // nothing.
        const QVariant budget = canvas()->property("shadowMemoryBudget");
        const auto restoreBudget = qScopeGuard([&] { canvas()->setProperty("shadowMemoryBudget", budget); });
        canvas()->setProperty("shadowMemoryBudget", canvas()->property("_shadowMemory"));
        QVariantMap wider = properties;
        wider.insert({{QStringLiteral("position"), QPointF(700, 100)}, {QStringLiteral("strokeWidth"), 30}});
        addAnnotation(type, wider, 1);
        QTRY_COMPARE(canvas()->property("pendingShadows").toInt(), 1);
        QVariantMap same = properties;
        same.insert(QStringLiteral("position"), QPointF(700, 350));
        addAnnotation(type, same, 1);
        QTRY_COMPARE(canvas()->property("pendingRenderers").toInt(), 0);
        QTRY_COMPARE(canvas()->property("pendingShadows").toInt(), 1);
        QTRY_COMPARE(blurring(), 0);
        QCOMPARE(shared->childItems().size(), 2);
        // Once the canvas has stopped making what it held back, more room lets the waiting one go.
        QTRY_VERIFY(!canvas()->property("drawingDeferred").toBool());
        canvas()->setProperty("shadowMemoryBudget", budget);
        QTRY_COMPARE(canvas()->property("pendingShadows").toInt(), 0);
    }

    // A move and a resize through a handle each make one undo step, which undo takes back.
    void moveAndResizeAreOneStepEach_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("move") << "move" << QRectF(160, 130, 100, 60);
        QTest::newRow("south-east handle") << "southEast" << QRectF(100, 100, 160, 90);
        QTest::newRow("west handle") << "west" << QRectF(80, 100, 120, 60);
        QTest::newRow("rotation handle a quarter turn") << "rotate" << QRectF(120, 80, 60, 100);
    }
    void moveAndResizeAreOneStepEach()
    {
        QFETCH(QString, gesture);
        QFETCH(QRectF, expected);
        openImage(QSize(400, 300));
        const QString id = addAnnotation(QStringLiteral("rectangle"),
                                         {{QStringLiteral("position"), QPointF(100, 100)},
                                          {QStringLiteral("endPoint"), QPointF(100, 60)},
                                          {QStringLiteral("fillStyle"), 1}},
                                         1);
        select(id);
        QQuickItem* box = boundingBoxOf(id);
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        const QRectF original = m_document->compositionModel()->getGlobalBounds(id);
        const int steps = undo()->count();
        const double z = zoom();
        if (gesture == QLatin1String("move")) {
            const QPoint from = viewportPointOf(QPointF(150, 130));
            drag(from, from + QPoint(qRound(60 * z), qRound(30 * z)));
        } else if (gesture == QLatin1String("southEast")) {
            drag(handlePoint(box, QPointF(box->width(), box->height())),
                 handlePoint(box, QPointF(box->width() + 60 * z, box->height() + 30 * z)));
        } else if (gesture == QLatin1String("west")) {
            drag(handlePoint(box, QPointF(0, box->height() / 2)), handlePoint(box, QPointF(-20, box->height() / 2)));
        } else {
            // From the handle above the top edge to the right of the centre, through the arc.
            auto* handle = box->findChild<QQuickItem*>(QStringLiteral("rotationHandle"));
            const QPoint centre = handlePoint(box, QPointF(box->width() / 2, box->height() / 2));
            const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
            QTest::mouseMove(m_view.get(), from);
            QTest::mousePress(m_view.get(), Qt::LeftButton, {}, from);
            for (int degrees = 15; degrees <= 90; degrees += 15) {
                const double a = (degrees - 90) * M_PI / 180;
                QTest::mouseMove(m_view.get(), centre + QPoint(qRound(150 * std::cos(a)), qRound(150 * std::sin(a))));
            }
            QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, centre + QPoint(150, 0));
        }
        QTRY_COMPARE(session()->property("dragMode").toInt(), 0);
        const QRectF changed = m_document->compositionModel()->getGlobalBounds(id);
        QVERIFY2(std::abs(changed.x() - expected.x()) < 1.5 && std::abs(changed.y() - expected.y()) < 1.5
                     && std::abs(changed.width() - expected.width()) < 1.5
                     && std::abs(changed.height() - expected.height()) < 1.5,
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(changed.x())
                                .arg(changed.y())
                                .arg(changed.width())
                                .arg(changed.height())));
        QCOMPARE(undo()->count(), steps + 1);
        undo()->undo();
        QCOMPARE(m_document->compositionModel()->getGlobalBounds(id), original);
        undo()->redo();
        QCOMPARE(m_document->compositionModel()->getGlobalBounds(id), changed);
        QVERIFY(!m_document->getAnnotation(id)->resizing());
    }

    // A pointer grab taken away in the middle of a drag ends the drag as a release would: the
    // drag state is cleared, the resize flag is off and the next drag is an undo step of its own.
    void cancelledGrabEndsTheDrag_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("move") << "move";
        QTest::newRow("resize handle") << "handle";
        QTest::newRow("marquee") << "marquee";
    }
    void cancelledGrabEndsTheDrag()
    {
        QFETCH(QString, gesture);
        openImage(QSize(400, 300));
        const QString id = addAnnotation(QStringLiteral("rectangle"),
                                         {{QStringLiteral("position"), QPointF(100, 100)},
                                          {QStringLiteral("endPoint"), QPointF(100, 60)},
                                          {QStringLiteral("fillStyle"), 1}},
                                         1);
        select(id);
        QQuickItem* box = boundingBoxOf(id);
        QTRY_VERIFY(box->isVisible());
        const double z = zoom();
        QPoint from;
        if (gesture == QLatin1String("move"))
            from = viewportPointOf(QPointF(150, 130));
        else if (gesture == QLatin1String("handle"))
            from = handlePoint(box, QPointF(box->width(), box->height()));
        else
            from = viewportPointOf(QPointF(20, 20));
        QTest::mouseMove(m_view.get(), from);
        QTest::mousePress(m_view.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(m_view.get(), from + QPoint(qRound(10 * z), qRound(10 * z)));
        QTest::mouseMove(m_view.get(), from + QPoint(qRound(20 * z), qRound(20 * z)));
        QObject* selection = session()->property("selection").value<QObject*>();
        if (gesture == QLatin1String("marquee"))
            QVERIFY(selection->property("isSelecting").toBool());
        else
            QVERIFY(session()->property("dragMode").toInt() != 0);
        // The grab taken away from whichever item holds it, as the window system may do.
        QQuickItem* grabber = m_view->mouseGrabberItem();
        QVERIFY(grabber);
        grabber->ungrabMouse();
        QCOMPARE(session()->property("dragMode").toInt(), 0);
        QVERIFY(!selection->property("isSelecting").toBool());
        QVERIFY(!canvas()->property("isDragging").toBool());
        QVERIFY(!m_document->getAnnotation(id)->resizing());
        QVERIFY(box->isVisible() || gesture == QLatin1String("marquee"));
        QTest::mouseRelease(m_view.get(), Qt::LeftButton, {}, from + QPoint(qRound(20 * z), qRound(20 * z)));
        if (gesture == QLatin1String("marquee"))
            return;
        // The next move merges with nothing before it.
        select(id);
        const QRectF afterCancel = m_document->compositionModel()->getGlobalBounds(id);
        const QPoint start = viewportPointOf(afterCancel.center());
        drag(start, start + QPoint(qRound(15 * z), 0));
        QTRY_COMPARE(session()->property("dragMode").toInt(), 0);
        undo()->undo();
        QCOMPARE(m_document->compositionModel()->getGlobalBounds(id), afterCancel);
    }

    // The crop's corner radius is held to half its shorter side, and the rounded layer keeps the
    // crop's full size up to the renderer's largest texture.
    void roundedCorners_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("radius");
        QTest::addColumn<double>("expectedRadius");
        QTest::newRow("small radius") << QSize(400, 300) << 12 << 12.0;
        QTest::newRow("radius beyond half the height") << QSize(400, 300) << 10000 << 150.0;
        QTest::newRow("wide capture stays sharp") << QSize(2400, 400) << 20 << 20.0;
    }
    void roundedCorners()
    {
        QFETCH(QSize, size);
        QFETCH(int, radius);
        QFETCH(double, expectedRadius);
        openImage(size, radius);
        auto* image = zoomable()->findChild<QQuickItem*>(QStringLiteral("capturedImage"));
        QVERIFY(image);
        QCOMPARE(image->property("_clampedRadius").toDouble(), expectedRadius);
        auto* container = image->findChild<QQuickItem*>(QStringLiteral("imageContainer"));
        QObject* layer = container->property("layer").value<QObject*>();
        QVERIFY(layer->property("enabled").toBool());
        const QObject* gpu = m_view->engine()->singletonInstance<QObject*>(Uri, QStringLiteral("GPUInfo"));
        const int maxSide = gpu->property("maxTextureSize").toInt();
        const QSize texture = layer->property("textureSize").toSize();
        QCOMPARE(texture.width(), std::min(size.width(), maxSide));
        // The middle of the crop shows the image, its corner does not.
        QTRY_VERIFY(m_view->grabWindow().pixelColor(viewportPointOf(QPointF(size.width() * 0.75, size.height() / 2.0)))
                    == QColor(40, 120, 200));
        const QImage shot = m_view->grabWindow();
        const QColor corner = shot.pixelColor(viewportPointOf(QPointF(1, size.height() - 1)));
        QVERIFY2(corner != QColor(40, 120, 200), qPrintable(corner.name()));
    }

    // An imported image is decoded at the size it is shown once the zoom has settled, never
    // above its own: a 400 x 200 picture drawn at 100 x 50 shows each of its pixels at 400 %.
    void anImportedImageIsDecodedAtTheSizeShown_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("zoomTo");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("100 %") << 100.0 << 1.0 << QSize(100, 50);
        QTest::newRow("200 %") << 100.0 << 2.0 << QSize(200, 100);
        QTest::newRow("400 %: its own size") << 100.0 << 4.0 << QSize(400, 200);
        QTest::newRow("shown larger than its own size") << 200.0 << 4.0 << QSize(400, 200);
    }
    void anImportedImageIsDecodedAtTheSizeShown()
    {
        QFETCH(double, width);
        QFETCH(double, zoomTo);
        QFETCH(QSize, decoded);
        openImage(QSize(640, 400));
        // Squares of 2 x 2 pixels, black and white.
        QImage picture(400, 200, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, ((x / 2 + y / 2) % 2) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        const QString assetId = m_document->assetManager()->importPixmap(QPixmap::fromImage(picture));
        QVERIFY(!assetId.isEmpty());
        addAnnotation(QStringLiteral("media"),
                      {{QStringLiteral("startPoint"), QPointF(100, 100)},
                       {QStringLiteral("endPoint"), QPointF(100 + width, 100 + width / 2)},
                       {QStringLiteral("assetId"), assetId},
                       {QStringLiteral("originalWidth"), 400},
                       {QStringLiteral("originalHeight"), 200},
                       {QStringLiteral("shadowEnabled"), false}},
                      1);
        const auto image = [this]() -> QQuickItem* {
            QList<QQuickItem*> items{canvas()};
            while (!items.isEmpty()) {
                QQuickItem* item = items.takeLast();
                if (item->property("source").toUrl().toString().startsWith(QLatin1String("image://media/")))
                    return item;
                items.append(item->childItems());
            }
            return nullptr;
        };
        QTRY_VERIFY(image());
        const QPoint middle = viewportPointOf(QPointF(100 + width / 2, 100 + width / 4));
        auto* events = m_view->engine()->singletonInstance<QObject*>(Uri, QStringLiteral("EditorEvents"));
        QVERIFY(QMetaObject::invokeMethod(events, "setZoomRequested", Q_ARG(double, zoomTo),
                                          Q_ARG(QPointF, QPointF(middle))));
        QTRY_VERIFY(near(zoom(), zoomTo));
        QTRY_COMPARE(image()->property("sourceSize").toSize(), decoded);
        QTRY_COMPARE(QSizeF(image()->implicitWidth(), image()->implicitHeight()), QSizeF(decoded));
        if (decoded != picture.size())
            return;
        // Every square shows: black and white side by side, not a grey smear.
        QTRY_VERIFY([&] {
            const QImage shown = m_view->grabWindow().copy(QRect(middle - QPoint(20, 20), QSize(40, 40)));
            int darkest = 255;
            int lightest = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    darkest = std::min(darkest, qGray(shown.pixel(x, y)));
                    lightest = std::max(lightest, qGray(shown.pixel(x, y)));
                }
            return darkest < 40 && lightest > 215;
        }());
    }

    // The image made ahead of the first export, while the pointer rests on an annotation (its
    // frame, handles and rotation knob showing) and the blurred backdrop of the opening fade is
    // up, is the picture an export makes: the document, without the editor's chrome.
    void theImageMadeAheadIsWhatAnExportShows()
    {
        openImage(QSize(640, 400), 16);
        const QString id = addAnnotation(QStringLiteral("rectangle"),
                                         {{QStringLiteral("position"), QPointF(200, 120)},
                                          {QStringLiteral("endPoint"), QPointF(240, 160)},
                                          {QStringLiteral("fillStyle"), 1},
                                          {QStringLiteral("shadowEnabled"), false}},
                                         1);
        zoomable()->setProperty("blurBackgroundActive", true);
        QTest::mouseMove(m_view.get(), viewportPointOf(QPointF(320, 200)));
        QTRY_VERIFY(boundingBoxOf(id) && boundingBoxOf(id)->isVisible());
        auto* content = zoomable()->property("exportableContent").value<QQuickItem*>();
        auto* exports = m_view->engine()->singletonInstance<ExportManager*>(Uri, QStringLiteral("ExportManager"));
        QVERIFY(content && exports);
        exports->setActiveDocument(m_document.get());
        const auto detach = qScopeGuard([&] {
            exports->setActiveDocument(nullptr);
            zoomable()->setProperty("blurBackgroundActive", false);
        });

        exports->prewarmCache(content);
        // Meanwhile the frame and its handles still take the pointer.
        QVERIFY(exports->isRenderingAhead());
        QVERIFY(boundingBoxOf(id)->isVisible());
        QTRY_VERIFY(!exports->isRenderingAhead());
        ExportCache* cache = ExportCache::forDocument(m_document.get());
        const ExportCache::ImageKey key{1.0,
                                        ExportManager::dpiMultiplier(exports->exportDPI(), m_view->devicePixelRatio())};
        QVERIFY(cache->hasValidImage(key));
        QImage ahead;
        cache->requestImage(content, key, [&](const QImage& image) { ahead = image; });
        QTRY_VERIFY(!ahead.isNull());
        QVERIFY(boundingBoxOf(id)->isVisible());

        cache->invalidateAll();
        const QString path = m_files.filePath(QStringLiteral("exported.png"));
        QSignalSpy completed(exports, &ExportManager::exportCompleted);
        exports->exportToFile(content, 1.0, QStringLiteral("PNG"), path);
        QVERIFY(completed.wait(30000));
        const QImage exported(path);
        QCOMPARE(ahead.size(), exported.size());
        QCOMPARE(ahead.convertToFormat(QImage::Format_ARGB32), exported.convertToFormat(QImage::Format_ARGB32));
    }

    // While the artboard tool shows the blurred backdrop, the artboard's canvas-colour fill stays
    // hidden in the document's own thumbnail, as the editor shows it, and is back in every export
    // and in the picture made ahead of one.
    void theBlurredBackdropIsLeftOutOfExportsOnly()
    {
        openImage(QSize(640, 400), 16);
        zoomable()->setProperty("blurBackgroundActive", true);
        const auto restore = qScopeGuard([&] { zoomable()->setProperty("blurBackgroundActive", false); });
        auto* background = zoomable()->findChild<QQuickItem*>(QStringLiteral("artboardBackground"));
        QVERIFY(background);
        const auto backdropShowing = [&] {
            const auto* renderer = background->property("item").value<QObject*>();
            return renderer && renderer->property("blurBackdropShowing").toBool();
        };
        QTRY_VERIFY(backdropShowing());

        auto* content = zoomable()->property("exportableContent").value<QQuickItem*>();
        QVERIFY(content);
        int grabs = 0;
        bool showingInThumbnail = false;
        const QMetaObject::Connection grabbing =
            connect(m_document.get(), &Document::isCapturingThumbnailChanged, this, [&] {
            if (m_document->isCapturingThumbnail()) {
                ++grabs;
                showingInThumbnail = backdropShowing();
            }
        });
        const auto stopWatchingGrabs = qScopeGuard([&] { disconnect(grabbing); });
        m_document->saveWithThumbnailAsync(content, m_files.filePath(QStringLiteral("backdrop.quillpack")));
        QTRY_VERIFY(!m_document->isCapturingThumbnail() && !m_document->isSaving());
        QCOMPARE(grabs, 1);
        QVERIFY(showingInThumbnail);

        auto* exports = m_view->engine()->singletonInstance<ExportManager*>(Uri, QStringLiteral("ExportManager"));
        QVERIFY(exports);
        exports->setActiveDocument(m_document.get());
        const auto detach = qScopeGuard([&] { exports->setActiveDocument(nullptr); });
        int exporting = 0;
        bool showingInExport = true;
        const QMetaObject::Connection watching = connect(exports, &ExportManager::isExportingChanged, this, [&] {
            if (exports->isExporting()) {
                ++exporting;
                showingInExport = backdropShowing();
            }
        });
        const auto stopWatchingExports = qScopeGuard([&] { disconnect(watching); });
        QSignalSpy completed(exports, &ExportManager::exportCompleted);
        exports->exportToFile(content, 1.0, QStringLiteral("PNG"), m_files.filePath(QStringLiteral("backdrop.png")));
        QVERIFY(completed.wait(30000));
        QCOMPARE(exporting, 1);
        QVERIFY(!showingInExport);
        QVERIFY(backdropShowing());
    }

    // Three blur redactions over the thirds of a 7680 x 4320 capture, whose samples at full size
    // would take the redactions' budget twice over or more: each blurs what lies under it, on the
    // screen and in the exported picture, none is drawn black; once one goes, the others take the
    // samples it gave back.
    void blurRedactionsPastTheirBudgetStillBlur()
    {
        const QSize size(7680, 4320);
        openImage(size);
        const double third = size.width() / 3.0;
        QStringList redactions;
        for (int i = 0; i < 3; ++i) {
            redactions.append(addAnnotation(QStringLiteral("redact"),
                                            {{QStringLiteral("position"), QPointF(i * third, 0)},
                                             {QStringLiteral("endPoint"), QPointF(third, size.height())},
                                             {QStringLiteral("effectType"), 1}},
                                            1));
        }
        const auto near = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) <= 30 && std::abs(a.green() - b.green()) <= 30
                   && std::abs(a.blue() - b.blue()) <= 30;
        };
        const QColor yellow(230, 180, 40);
        const QColor blue(40, 120, 200);
        // Under each redaction a point of the capture's yellow quarter or of its blue part, far
        // from their edges.
        QList<std::pair<QPointF, QColor>> probes{{{third / 2, size.height() / 4.0}, yellow},
                                                 {{third * 1.5, size.height() * 0.75}, blue},
                                                 {{third * 2.5, size.height() / 2.0}, blue}};
        QImage shown;
        QString seen;
        const auto showsTheColours = [&] {
            shown = m_view->grabWindow();
            seen.clear();
            bool all = true;
            for (const auto& [at, colour] : probes) {
                const QColor pixel = shown.pixelColor(viewportPointOf(at));
                seen += pixel.name() + u' ';
                all = all && near(pixel, colour);
            }
            return all;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(showsTheColours(), qPrintable(seen), 30000);
        // Blurred: under the first, the yellow quarter meets the blue below it in a band of mixed
        // colours, not at a line.
        const QColor mixed = shown.pixelColor(viewportPointOf(QPointF(third / 2, size.height() / 2.0)));
        QVERIFY2(!near(mixed, yellow) && !near(mixed, blue), qPrintable(mixed.name()));

        auto* content = zoomable()->property("exportableContent").value<QQuickItem*>();
        auto* exports = m_view->engine()->singletonInstance<ExportManager*>(Uri, QStringLiteral("ExportManager"));
        QVERIFY(content && exports);
        exports->setActiveDocument(m_document.get());
        const auto detach = qScopeGuard([&] { exports->setActiveDocument(nullptr); });
        const QString path = m_files.filePath(QStringLiteral("redacted.png"));
        QSignalSpy completed(exports, &ExportManager::exportCompleted);
        exports->exportToFile(content, 0.25, QStringLiteral("PNG"), path);
        QVERIFY(completed.wait(60000));
        const QImage exported(path);
        QVERIFY(!exported.isNull());
        const double scale = double(exported.width()) / size.width();
        for (const auto& [at, colour] : probes) {
            const QColor pixel = exported.pixelColor((at * scale).toPoint());
            QVERIFY2(near(pixel, colour), qPrintable(pixel.name()));
        }

        // The fewest samples a redaction has.
        const auto leastSamples = [&] {
            qint64 least = std::numeric_limits<qint64>::max();
            QList<QQuickItem*> items{canvas()};
            while (!items.isEmpty()) {
                QQuickItem* item = items.takeLast();
                for (const auto* samples : item->findChildren<RedactionSamples*>(Qt::FindDirectChildrenOnly))
                    least = std::min(least, qint64(samples->granted().width()) * samples->granted().height());
                items.append(item->childItems());
            }
            return least;
        };
        const qint64 shared = leastSamples();
        QVERIFY2(shared > 0 && shared < qint64(size.width()) * size.height(), qPrintable(QString::number(shared)));
        m_document->removeAnnotation(redactions.first());
        QTRY_VERIFY(leastSamples() > shared);
        probes.removeFirst();
        QTRY_VERIFY2(showsTheColours(), qPrintable(seen));
    }

    // The canvas with a capture and a selected annotation, saved for review.
    void screenshotWithSelection()
    {
        openImage(QSize(1280, 800), 16);
        const QString id = addAnnotation(
            QStringLiteral("rectangle"),
            {{QStringLiteral("position"), QPointF(300, 200)}, {QStringLiteral("endPoint"), QPointF(420, 260)}}, 1);
        addAnnotation(
            QStringLiteral("arrow"),
            {{QStringLiteral("startPoint"), QPointF(200, 600)}, {QStringLiteral("endPoint"), QPointF(520, 420)}}, 2);
        select(id);
        QTRY_VERIFY(boundingBoxOf(id)->isVisible());
        QTRY_COMPARE(boundingBoxOf(id)->opacity(), 1.0);
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        const QImage shot = m_view->grabWindow();
        QVERIFY(shot.save(dir + QStringLiteral("/editor-canvas-selection.png")));
    }
};

QTEST_MAIN(TestEditorCanvas)
#include "editor_canvas_test.moc"
