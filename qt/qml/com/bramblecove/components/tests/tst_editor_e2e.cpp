#include "EditorAppStack.h"

#include "app/AfterCaptureFlow.h"
#include "app/CaptureInitializer.h"
#include "app/SettingsManager.h"
#include "capture/CaptureImageProvider.h"
#include "capture/CaptureLifecycle.h"
#include "document/CompositionModel.h"
#include "document/DocumentManager.h"
#include "document/commands/DocumentCommandStack.h"
#include "platform/CrossPlatformManager.h"
#include "windows/WindowManager.h"

#include <QDir>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QPointingDevice>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>

#include <cmath>
#include <memory>
#include <tuple>

// A capture taken on the test's private X server and confirmed in the editing after-capture
// mode travels the application's own path (after-capture flow, window manager) into the
// editor. There it is zoomed with the wheel and a pinch, panned, annotated, moved and resized
// with real pointer events, undone and redone with the keys, closed with unsaved changes and
// saved from the prompt; the saved archive is read back. Screenshots land under screenshots/.
namespace {

const QString Uri = QStringLiteral("com.bramblecove.components");

// A plain coloured window, so that the captured screen has something to recognise.
class ColourWindow : public QRasterWindow
{
public:
    ColourWindow(const QColor& colour, const QRect& geometry)
        : m_colour(colour)
    {
        setFlag(Qt::FramelessWindowHint);
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), m_colour);
    }

private:
    QColor m_colour;
};

bool near(double a, double b, double eps)
{
    return std::abs(a - b) <= eps;
}

void saveScreenshot(QQuickWindow* window, const QString& name)
{
    const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    const QImage shot = window->grabWindow();
    QVERIFY(!shot.isNull());
    QVERIFY(shot.save(dir + QLatin1Char('/') + name));
}

} // namespace

class TestEditorEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files;
    EditorAppStack m_app;
    std::unique_ptr<QPointingDevice> m_touchpad;
    QImage m_captured;
    int m_captures = 0;

    QQuickWindow* editor() const { return qobject_cast<QQuickWindow*>(m_app.windows->windowRoot(WindowManager::Editor)); }
    QObject* session() const { return m_app.engine->singletonInstance<QObject*>(Uri, QStringLiteral("EditorSession")); }
    QObject* viewport() const { return session()->property("viewport").value<QObject*>(); }
    QObject* selection() const { return session()->property("selection").value<QObject*>(); }
    QStringList selectedIds() const { return selection()->property("selectedIds").toStringList(); }
    int tool() const { return session()->property("tools").value<QObject*>()->property("selectedToolType").toInt(); }
    double zoom() const { return viewport()->property("zoom").toDouble(); }
    QPointF pan() const { return viewport()->property("pan").toPointF(); }
    Document* document() const { return editor() ? editor()->property("document").value<Document*>() : nullptr; }
    QQuickItem* canvasItem(const char* name) const { return editor()->findChild<QQuickItem*>(QLatin1String(name)); }
    QQuickItem* zoomable() const { return canvasItem("zoomableCanvas"); }
    QUndoStack* undoStack() const { return document()->commandStack()->undoStack(); }

    // Viewport coordinates (those of the canvas's pan and zoom) and window coordinates.
    QPointF toWindow(QPointF viewportPoint) const { return zoomable()->mapToScene(viewportPoint); }
    QPointF canvasPointAt(QPointF viewportPoint) const { return (viewportPoint - pan()) / zoom(); }
    QPoint windowPointOf(QPointF canvasPoint) const { return toWindow(pan() + zoom() * canvasPoint).toPoint(); }

    void sendWheel(QPointF viewportPoint, QPoint angle)
    {
        const QPointF at = toWindow(viewportPoint);
        QWheelEvent event(at, editor()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized,
                          QPointingDevice::primaryPointingDevice());
        QGuiApplication::sendEvent(editor(), &event);
    }

    void sendGesture(Qt::NativeGestureType type, QPointF viewportPoint, double value)
    {
        const QPointF at = toWindow(viewportPoint);
        QNativeGestureEvent event(type, m_touchpad.get(), 2, at, at, editor()->mapToGlobal(at), value, QPointF());
        QGuiApplication::sendEvent(editor(), &event);
    }

    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseMove(editor(), from);
        QTest::mousePress(editor(), button, {}, from);
        for (int i = 1; i <= 6; ++i)
            QTest::mouseMove(editor(), from + (to - from) * i / 6);
        QTest::mouseRelease(editor(), button, {}, to);
    }

    // Takes a real picture of the X server's screen with two coloured windows on it and hands it
    // to a new document as its completed capture, as the capture engine does; the after-capture
    // flow then opens it in the editor.
    Document* capture()
    {
        ColourWindow orange(QColor(230, 140, 30), QRect(100, 100, 500, 300));
        ColourWindow blue(QColor(30, 90, 200), QRect(700, 350, 600, 400));
        orange.show();
        blue.show();
        if (!QTest::qWaitForWindowExposed(&orange, 30000) || !QTest::qWaitForWindowExposed(&blue, 30000))
            return nullptr;
        QTest::qWait(200);
        m_captured = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        orange.hide();
        blue.hide();
        Document* created = m_app.documents->createDocument();
        created->setFilePath(m_files.filePath(QStringLiteral("capture-%1.quillpack").arg(++m_captures)));
        m_app.lifecycle->begin(created);
        created->captureModel()->setCompletedCapture(m_captured, 0);
        return created;
    }

    // Opens a capture in the editor and waits for its first view.
    Document* openCapture()
    {
        Document* captured = capture();
        if (!captured)
            return nullptr;
        if (!QTest::qWaitFor([this] { return editor() && editor()->isExposed(); }, 30000))
            return nullptr;
        if (!QTest::qWaitFor([this, captured] { return document() == captured && zoomable()->property("initialCenteringDone").toBool(); }, 30000))
            return nullptr;
        editor()->requestActivate();
        // Activation is best effort: a display without a window manager may not grant it.
        std::ignore = QTest::qWaitForWindowActive(editor(), 10000);
        return captured;
    }

    // The first save of a capture runs in the background; edits wait until it is over.
    void waitForIdle(Document* doc)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!doc->isSaving() && !doc->isCapturingThumbnail()
                                     && !doc->captureModel()->captureFinalizationPending(), 30000);
    }

    QQuickItem* boundingBoxOf(const QString& id) { return annotationBoundingBox(canvasItem("annotationCanvas"), id); }

    QObject* closePrompt() const { return editor()->findChild<QObject*>(QStringLiteral("unsavedChangesDialog")); }

    void clickPromptButton(const char* name)
    {
        auto* content = closePrompt()->property("contentItem").value<QQuickItem*>();
        QVERIFY(content);
        auto* button = content->findChild<QQuickItem*>(QLatin1String(name));
        QVERIFY(button);
        QTRY_VERIFY(button->isVisible() && button->isEnabled());
        QTest::mouseClick(editor(), Qt::LeftButton, {}, button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        m_touchpad = std::make_unique<QPointingDevice>(
            QStringLiteral("test touchpad"), 4343, QInputDevice::DeviceType::TouchPad, QPointingDevice::PointerType::Finger,
            QInputDevice::Capability::Position | QInputDevice::Capability::Scroll | QInputDevice::Capability::PixelScroll,
            5, 0);
        m_app.start(this);
    }

    void cleanupTestCase() { m_app.stop(); }

    void captureIsEditedSavedAndReloaded()
    {
        QPointer<Document> doc = openCapture();
        QVERIFY(doc);
        waitForIdle(doc);

        // The editor shows the captured picture: a point of the canvas has the captured colour.
        QVERIFY(zoomable()->property("showBackground").toBool());
        const QSizeF viewportSize(zoomable()->width(), zoomable()->height());
        const QPointF probe(m_captured.width() / 2.0, m_captured.height() / 2.0);
        const QColor expected = m_captured.pixelColor(probe.toPoint());
        // Scaled drawing may shift a channel by a step or two.
        const auto showsCapture = [&] {
            const QColor shown = editor()->grabWindow().pixelColor(windowPointOf(probe));
            return std::abs(shown.red() - expected.red()) <= 3 && std::abs(shown.green() - expected.green()) <= 3
                && std::abs(shown.blue() - expected.blue()) <= 3;
        };
        QTRY_VERIFY_WITH_TIMEOUT(showsCapture(), 10000);
        saveScreenshot(editor(), QStringLiteral("editor-capture.png"));

        // Wheel and pinch zoom keep the canvas point under the pointer where it is.
        struct Zoom { const char* how; QPointF at; int amount; };
        const Zoom zooms[] = {{"wheel", QPointF(300, 250), 120}, {"wheel", QPointF(viewportSize.width() - 200, 150), -120},
                              {"pinch", QPointF(500, 400), 60}, {"pinch", QPointF(250, 300), -30}};
        for (const Zoom& z : zooms) {
            const double before = zoom();
            const QPointF under = canvasPointAt(z.at);
            if (QLatin1String(z.how) == QLatin1String("wheel")) {
                sendWheel(z.at, QPoint(0, z.amount));
            } else {
                sendGesture(Qt::BeginNativeGesture, z.at, 0);
                sendGesture(Qt::ZoomNativeGesture, z.at, z.amount / 200.0);
                sendGesture(Qt::EndNativeGesture, z.at, 0);
            }
            QVERIFY2(!near(zoom(), before, 1e-6), z.how);
            const QPointF after = canvasPointAt(z.at);
            QVERIFY2(near(after.x(), under.x(), 1e-3) && near(after.y(), under.y(), 1e-3),
                     qPrintable(QStringLiteral("%1: %2,%3 -> %4,%5").arg(QLatin1String(z.how)).arg(under.x())
                                    .arg(under.y()).arg(after.x()).arg(after.y())));
        }

        // A middle-button drag pans: the canvas point under the press ends under the release.
        const QPointF grabAt(400, 300);
        const QPointF grabbed = canvasPointAt(grabAt);
        drag(toWindow(grabAt).toPoint(), toWindow(grabAt + QPointF(-90, 60)).toPoint(), Qt::MiddleButton);
        const QPointF released = canvasPointAt(grabAt + QPointF(-90, 60));
        QVERIFY2(near(released.x(), grabbed.x(), 0.5 / zoom() + 1e-3) && near(released.y(), grabbed.y(), 0.5 / zoom() + 1e-3),
                 qPrintable(QStringLiteral("%1,%2 -> %3,%4").arg(grabbed.x()).arg(grabbed.y()).arg(released.x()).arg(released.y())));
        // A known view for the annotation gestures.
        QObject* events = m_app.engine->singletonInstance<QObject*>(Uri, QStringLiteral("EditorEvents"));
        QVERIFY(QMetaObject::invokeMethod(events, "setZoomRequested", Q_ARG(double, 1.0), Q_ARG(QPointF, QPointF(0, 0))));
        QVERIFY(QMetaObject::invokeMethod(events, "setPanRequested", Q_ARG(QPointF, QPointF(20, 20))));

        // The rectangle tool's key, then a drag on the canvas: one new, selected rectangle.
        const int stepsBefore = undoStack()->index();
        QTest::keyClick(editor(), Qt::Key_R);
        QCOMPARE(tool(), 4);
        drag(windowPointOf(QPointF(200, 150)), windowPointOf(QPointF(360, 260)));
        QTRY_COMPARE(selectedIds().size(), 1);
        const QString id = selectedIds().first();
        QCOMPARE(undoStack()->index(), stepsBefore + 1);
        const QRectF drawn = doc->compositionModel()->getGlobalBounds(id);
        QVERIFY2(near(drawn.x(), 200, 1.5) && near(drawn.width(), 160, 1.5) && near(drawn.height(), 110, 1.5),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())));

        // Back to selection; the body moves it, the south-east handle resizes it: one step each.
        QTest::keyClick(editor(), Qt::Key_V);
        QCOMPARE(tool(), 0);
        QCOMPARE(selectedIds(), QStringList{id});
        QQuickItem* box = boundingBoxOf(id);
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        // An unfilled rectangle is hit on its outline, here away from the handles.
        const QPoint body = windowPointOf(QPointF(drawn.left() + drawn.width() / 4, drawn.top() + 1));
        drag(body, body + QPoint(qRound(50 * zoom()), qRound(40 * zoom())));
        QTRY_COMPARE(session()->property("dragMode").toInt(), 0);
        const QRectF moved = doc->compositionModel()->getGlobalBounds(id);
        QVERIFY2(near(moved.x(), drawn.x() + 50, 1.5) && near(moved.y(), drawn.y() + 40, 1.5),
                 qPrintable(QStringLiteral("%1,%2 -> %3,%4").arg(drawn.x()).arg(drawn.y()).arg(moved.x()).arg(moved.y())));
        QCOMPARE(moved.size(), drawn.size());
        QCOMPARE(undoStack()->index(), stepsBefore + 2);

        const QPoint corner = box->mapToScene(QPointF(box->width(), box->height())).toPoint();
        drag(corner, corner + QPoint(qRound(70 * zoom()), qRound(30 * zoom())));
        QTRY_COMPARE(session()->property("dragMode").toInt(), 0);
        const QRectF resized = doc->compositionModel()->getGlobalBounds(id);
        QVERIFY2(near(resized.width(), drawn.width() + 70, 2) && near(resized.height(), drawn.height() + 30, 2)
                     && near(resized.x(), moved.x(), 1.5) && near(resized.y(), moved.y(), 1.5),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(resized.x()).arg(resized.y()).arg(resized.width()).arg(resized.height())));
        QCOMPARE(undoStack()->index(), stepsBefore + 3);
        QTRY_COMPARE(box->opacity(), 1.0);
        saveScreenshot(editor(), QStringLiteral("editor-selected-annotation.png"));

        // Undo and redo with the keys restore each state.
        QTest::keySequence(editor(), QKeySequence::Undo);
        QTRY_COMPARE(doc->compositionModel()->getGlobalBounds(id), moved);
        QTest::keySequence(editor(), QKeySequence::Undo);
        QTRY_COMPARE(doc->compositionModel()->getGlobalBounds(id), drawn);
        QTest::keySequence(editor(), QKeySequence::Redo);
        QTest::keySequence(editor(), QKeySequence::Redo);
        QTRY_COMPARE(doc->compositionModel()->getGlobalBounds(id), resized);
        QVERIFY(doc->commandStack()->isDirty());

        // Closing with unsaved changes asks; Save writes the archive and the editor goes.
        const QString path = doc->filePath();
        QTest::keyClick(editor(), Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(closePrompt()->property("opened").toBool(), 10000);
        QVERIFY(editor()->isVisible());
        QCOMPARE(closePrompt()->property("message").toString(), QStringLiteral("You have unsaved changes."));
        clickPromptButton("saveButton");
        // A save that outlasts the prompt's grace leaves it up with the saved face: close then.
        QTRY_VERIFY_WITH_TIMEOUT(doc.isNull() || !editor() || !editor()->isVisible()
                                     || (!doc->isSaving() && !doc->isCapturingThumbnail() && !doc->isDirty()), 30000);
        if (editor() && editor()->isVisible() && closePrompt()->property("opened").toBool())
            clickPromptButton("confirmButton");
        QTRY_VERIFY_WITH_TIMEOUT(!editor() || !editor()->isVisible(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(doc.isNull(), 30000);
        const auto ended = std::count_if(m_app.analytics->events().cbegin(), m_app.analytics->events().cend(), [](const QVariant& e) {
            return e.toMap().value(QStringLiteral("name")).toString() == QLatin1String("editor_session_ended");
        });
        QCOMPARE(ended, 1);

        // The archive reads back with the change.
        DocumentManager reader(m_app.platform);
        Document* loaded = reader.loadDocument(path);
        QVERIFY(loaded);
        QCOMPARE(loaded->compositionModel()->getAnnotationIdsForFrame(0).size(), 1);
        const QString loadedId = loaded->compositionModel()->getAnnotationIdsForFrame(0).first();
        const QRectF reloaded = loaded->compositionModel()->getGlobalBounds(loadedId);
        QVERIFY2(near(reloaded.x(), resized.x(), 0.01) && near(reloaded.y(), resized.y(), 0.01)
                     && near(reloaded.width(), resized.width(), 0.01) && near(reloaded.height(), resized.height(), 0.01),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(reloaded.x()).arg(reloaded.y()).arg(reloaded.width())
                                .arg(reloaded.height())));
    }

    // Escape in the middle of a creation drag takes the creation back as one step and returns to
    // selection; the next drag with the tool creates again.
    void escapeDuringCreationLeavesTheToolUsable()
    {
        QPointer<Document> doc = openCapture();
        QVERIFY(doc);
        waitForIdle(doc);
        const int steps = undoStack()->index();
        QTest::keyClick(editor(), Qt::Key_O);
        QCOMPARE(tool(), 5);
        const QPoint from = windowPointOf(QPointF(300, 200));
        QTest::mouseMove(editor(), from);
        QTest::mousePress(editor(), Qt::LeftButton, {}, from);
        QTest::mouseMove(editor(), from + QPoint(30, 20));
        QTest::mouseMove(editor(), from + QPoint(80, 60));
        QVERIFY(session()->property("drawing").value<QObject*>()->property("isActive").toBool());
        QTest::keyClick(editor(), Qt::Key_Escape);
        QVERIFY(!session()->property("drawing").value<QObject*>()->property("isActive").toBool());
        QCOMPARE(tool(), 0);
        QTest::mouseMove(editor(), from + QPoint(100, 80));
        QTest::mouseRelease(editor(), Qt::LeftButton, {}, from + QPoint(100, 80));
        QCOMPARE(undoStack()->index(), steps);
        QCOMPARE(doc->compositionModel()->getAnnotationIdsForFrame(0).size(), 0);

        QTest::keyClick(editor(), Qt::Key_O);
        drag(from, from + QPoint(90, 70));
        QTRY_COMPARE(doc->compositionModel()->getAnnotationIdsForFrame(0).size(), 1);
        QCOMPARE(undoStack()->index(), steps + 1);

        // Discard and close: nothing is written, the editor goes.
        QTest::keyClick(editor(), Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(closePrompt()->property("opened").toBool(), 10000);
        clickPromptButton("confirmButton");
        QTRY_VERIFY_WITH_TIMEOUT(!editor() || !editor()->isVisible(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(doc.isNull(), 30000);
    }
};

QTEST_MAIN(TestEditorEndToEnd)
#include "tst_editor_e2e.moc"
