#include "DialogItems.h"
#include "EditorAppStack.h"

#include "app/AfterCaptureFlow.h"
#include "app/CaptureInitializer.h"
#include "app/CaptureRoutine.h"
#include "capture/CaptureImageProvider.h"
#include "capture/CaptureLifecycle.h"
#include "capture/RunWhenFutureFinished.h"
#include "core/SettingsManager.h"
#include "document/AnnotationClipboardManager.h"
#include "document/AnnotationComposition.h"
#include "document/CompositionModel.h"
#include "document/DocumentManager.h"
#include "document/annotations/Annotation.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/format/AssetManager.h"
#include "export/PinnedImageWidget.h"
#include "platform/CrossPlatformManager.h"
#include "services/FeedUpdater.h"
#include "services/UpdatePrompt.h"
#include "test-support/XDesktop.h"
#include "windows/WindowManager.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointer>
#include <QPointingDevice>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QSGRenderNode>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QWheelEvent>

#include <atomic>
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

// Three lines of large dark text on white, for the text-line snapping of the highlighter.
class TextWindow : public QRasterWindow
{
public:
    explicit TextWindow(const QRect& geometry)
    {
        setFlag(Qt::FramelessWindowHint);
        setGeometry(geometry);
    }

    static QStringList lines()
    {
        return {QStringLiteral("The quick brown fox jumps over the lazy dog"),
                QStringLiteral("Invoice 2041 is due on Friday morning"),
                QStringLiteral("Open the settings window to change hotkeys")};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), QColor(250, 250, 250));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(30);
        painter.setFont(font);
        painter.setPen(QColor(20, 20, 20));
        for (int i = 0; i < lines().size(); ++i)
            painter.drawText(QPoint(24, 56 + i * 64), lines().at(i));
    }
};

// An item that draws nothing and counts the passes that draw the scene it sits in: placed in
// the canvas, each of its passes is one drawing of the canvas's content.
class DrawnPasses : public QQuickItem
{
public:
    explicit DrawnPasses(QQuickItem* parent)
        : QQuickItem(parent)
    {
        setFlag(ItemHasContents);
        setSize(QSizeF(1, 1));
    }

    int passes() const { return m_passes->load(); }
    // The count itself, which the render thread may read after the item is gone.
    std::shared_ptr<const std::atomic<int>> counter() const { return m_passes; }

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) override
    {
        return oldNode ? oldNode : new Node(m_passes);
    }

private:
    class Node : public QSGRenderNode
    {
    public:
        explicit Node(std::shared_ptr<std::atomic<int>> passes)
            : m_passes(std::move(passes))
        {
        }
        StateFlags changedStates() const override { return {}; }
        RenderingFlags flags() const override { return BoundedRectRendering | DepthAwareRendering; }
        QRectF rect() const override { return {}; }
        void render(const RenderState*) override { ++*m_passes; }

    private:
        std::shared_ptr<std::atomic<int>> m_passes;
    };

    // Counted on the render thread, read on the GUI thread.
    std::shared_ptr<std::atomic<int>> m_passes = std::make_shared<std::atomic<int>>(0);
};

// The largest difference of a channel between two pictures of one size within `area`.
int largestDifference(const QImage& a, const QImage& b, const QRect& area)
{
    int largest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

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

    QQuickWindow* editor() const
    {
        return qobject_cast<QQuickWindow*>(m_app.windows->windowRoot(WindowManager::Editor));
    }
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
    // `area` (in screen pixels) keeps only that part of the picture.
    Document* capture(bool withText = false, const QRect& area = QRect())
    {
        ColourWindow orange(QColor(230, 140, 30), QRect(100, 100, 500, 300));
        ColourWindow blue(QColor(30, 90, 200), QRect(700, 350, 600, 400));
        TextWindow text(QRect(120, 480, 900, 220));
        orange.show();
        blue.show();
        if (withText)
            text.show();
        if (!QTest::qWaitForWindowExposed(&orange, 30000) || !QTest::qWaitForWindowExposed(&blue, 30000)
            || (withText && !QTest::qWaitForWindowExposed(&text, 30000)))
            return nullptr;
        QTest::qWait(200);
        m_captured = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        if (area.isValid())
            m_captured = m_captured.copy(area);
        orange.hide();
        blue.hide();
        text.hide();
        Document* created = m_app.documents->createDocument();
        created->setFilePath(m_files.filePath(QStringLiteral("capture-%1.quillpack").arg(++m_captures)));
        m_app.lifecycle->begin(created);
        created->captureModel()->setCompletedCapture(m_captured, 0);
        return created;
    }

    // Opens a capture in the editor and waits for its first view.
    Document* openCapture(bool withText = false, const QRect& area = QRect())
    {
        Document* captured = capture(withText, area);
        if (!captured)
            return nullptr;
        if (!QTest::qWaitFor([this] { return editor() && editor()->isExposed(); }, 30000))
            return nullptr;
        if (!QTest::qWaitFor([this, captured] {
            return document() == captured && zoomable()->property("initialCenteringDone").toBool();
        }, 30000))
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
                                     && !doc->captureModel()->captureFinalizationPending(),
                                 30000);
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
        QTest::mouseClick(editor(), Qt::LeftButton, {},
                          button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    }

    QObject* singleton(const char* name) const
    {
        return m_app.engine->singletonInstance<QObject*>(Uri, QLatin1String(name));
    }

    void useTheme(const char* mode)
    {
        QVERIFY(
            QMetaObject::invokeMethod(singleton("Theme"), "setThemeMode", Q_ARG(QVariant, QString::fromLatin1(mode))));
        QTRY_COMPARE(singleton("Theme")->property("currentTheme").toString(), QString::fromLatin1(mode));
    }

    void clickItem(QQuickItem* item)
    {
        QVERIFY(item);
        QTRY_VERIFY(item->isVisible() && item->isEnabled());
        const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseMove(editor(), at);
        QTest::mouseClick(editor(), Qt::LeftButton, {}, at);
    }

    // A rectangle drawn with the tool's key and a drag, back in selection afterwards.
    QString drawRectangle(QPointF from, QPointF to)
    {
        QTest::keyClick(editor(), Qt::Key_R);
        drag(windowPointOf(from), windowPointOf(to));
        if (!QTest::qWaitFor([this] { return selectedIds().size() == 1; }, 5000))
            return {};
        const QString id = selectedIds().first();
        QTest::keyClick(editor(), Qt::Key_V);
        return id;
    }

    // A known view: one capture pixel on one view pixel, the capture's corner at (20, 20).
    void resetView()
    {
        QObject* events = singleton("EditorEvents");
        QVERIFY(
            QMetaObject::invokeMethod(events, "setZoomRequested", Q_ARG(double, 1.0), Q_ARG(QPointF, QPointF(0, 0))));
        QVERIFY(QMetaObject::invokeMethod(events, "setPanRequested", Q_ARG(QPointF, QPointF(20, 20))));
    }

    // A capture open in the editor with a rectangle drawn on it, its edit not saved.
    Document* openEditedCapture()
    {
        Document* doc = openCapture();
        if (!doc)
            return nullptr;
        waitForIdle(doc);
        resetView();
        if (drawRectangle(QPointF(60, 60), QPointF(200, 160)).isEmpty() || !doc->isDirty())
            return nullptr;
        return doc;
    }

    // Ctrl+W on an editor with unsaved changes: its close prompt opens.
    void askToClose()
    {
        QTest::keyClick(editor(), Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(closePrompt()->property("opened").toBool(), 10000);
    }

    // Escape on the close prompt: it goes and the editor stays.
    void keepWorking()
    {
        QTest::keyClick(editor(), Qt::Key_Escape);
        QTRY_VERIFY(!closePrompt()->property("visible").toBool());
    }

    // Closes the editor, discarding changes when it asks.
    void closeDiscarding(QPointer<Document>& doc)
    {
        const auto gone = [this] { return !editor() || !editor()->isVisible(); };
        const auto answered = [&] { return gone() || closePrompt()->property("opened").toBool(); };
        // A dialog that just closed may still hold the keys for a moment on a loaded machine:
        // the keys go again until the editor answers them.
        for (int press = 0; press < 5 && !answered(); ++press) {
            QTest::keyClick(editor(), Qt::Key_W, Qt::ControlModifier);
            static_cast<void>(QTest::qWaitFor(answered, 3000));
        }
        QTRY_VERIFY_WITH_TIMEOUT(answered(), 5000);
        if (!gone())
            clickPromptButton("confirmButton");
        QTRY_VERIFY_WITH_TIMEOUT(!editor() || !editor()->isVisible(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(doc.isNull(), 30000);
    }

    // One of the editor's file dialogs comes up; it is dismissed unanswered.
    bool dialogOpensAndCloses(const char* name)
    {
        QObject* dialog = editor()->findChild<QObject*>(QLatin1String(name));
        if (!dialog || !QTest::qWaitFor([dialog] { return dialog->property("visible").toBool(); }, 10000))
            return false;
        QMetaObject::invokeMethod(dialog, "reject");
        // The editor's keys are its own again once it has the keyboard back from the dialog's
        // window.
        return QTest::qWaitFor([dialog] { return !dialog->property("visible").toBool(); }, 10000)
               && QTest::qWaitFor(
                   [this] { return QGuiApplication::focusWindow() == editor() && editor()->activeFocusItem(); }, 10000);
    }

    QQuickItem* dropdownItem(QObject* dropdown, int index)
    {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(dropdown, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
        return item;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        m_touchpad =
            std::make_unique<QPointingDevice>(QStringLiteral("test touchpad"), 4343, QInputDevice::DeviceType::TouchPad,
                                              QPointingDevice::PointerType::Finger,
                                              QInputDevice::Capability::Position | QInputDevice::Capability::Scroll
                                                  | QInputDevice::Capability::PixelScroll,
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
        struct Zoom
        {
            const char* how;
            QPointF at;
            int amount;
        };
        const Zoom zooms[] = {{"wheel", QPointF(300, 250), 120},
                              {"wheel", QPointF(viewportSize.width() - 200, 150), -120},
                              {"pinch", QPointF(500, 400), 60},
                              {"pinch", QPointF(250, 300), -30}};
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
                     qPrintable(QStringLiteral("%1: %2,%3 -> %4,%5")
                                    .arg(QLatin1String(z.how))
                                    .arg(under.x())
                                    .arg(under.y())
                                    .arg(after.x())
                                    .arg(after.y())));
        }

        // A middle-button drag pans: the canvas point under the press ends under the release.
        const QPointF grabAt(400, 300);
        const QPointF grabbed = canvasPointAt(grabAt);
        drag(toWindow(grabAt).toPoint(), toWindow(grabAt + QPointF(-90, 60)).toPoint(), Qt::MiddleButton);
        const QPointF released = canvasPointAt(grabAt + QPointF(-90, 60));
        QVERIFY2(near(released.x(), grabbed.x(), 0.5 / zoom() + 1e-3)
                     && near(released.y(), grabbed.y(), 0.5 / zoom() + 1e-3),
                 qPrintable(QStringLiteral("%1,%2 -> %3,%4")
                                .arg(grabbed.x())
                                .arg(grabbed.y())
                                .arg(released.x())
                                .arg(released.y())));
        // A known view for the annotation gestures.
        QObject* events = m_app.engine->singletonInstance<QObject*>(Uri, QStringLiteral("EditorEvents"));
        QVERIFY(
            QMetaObject::invokeMethod(events, "setZoomRequested", Q_ARG(double, 1.0), Q_ARG(QPointF, QPointF(0, 0))));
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
        QVERIFY2(
            near(drawn.x(), 200, 1.5) && near(drawn.width(), 160, 1.5) && near(drawn.height(), 110, 1.5),
            qPrintable(
                QStringLiteral("%1,%2 %3x%4").arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())));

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
        QVERIFY2(
            near(moved.x(), drawn.x() + 50, 1.5) && near(moved.y(), drawn.y() + 40, 1.5),
            qPrintable(QStringLiteral("%1,%2 -> %3,%4").arg(drawn.x()).arg(drawn.y()).arg(moved.x()).arg(moved.y())));
        QCOMPARE(moved.size(), drawn.size());
        QCOMPARE(undoStack()->index(), stepsBefore + 2);

        const QPoint corner = box->mapToScene(QPointF(box->width(), box->height())).toPoint();
        drag(corner, corner + QPoint(qRound(70 * zoom()), qRound(30 * zoom())));
        QTRY_COMPARE(session()->property("dragMode").toInt(), 0);
        const QRectF resized = doc->compositionModel()->getGlobalBounds(id);
        QVERIFY2(near(resized.width(), drawn.width() + 70, 2) && near(resized.height(), drawn.height() + 30, 2)
                     && near(resized.x(), moved.x(), 1.5) && near(resized.y(), moved.y(), 1.5),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(resized.x())
                                .arg(resized.y())
                                .arg(resized.width())
                                .arg(resized.height())));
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
        // A save that outlasts the prompt's grace leaves it up with the saved face (its confirm
        // button shown): close then. Otherwise the saved document goes and takes its editor.
        const auto confirmShown = [&] {
            auto* content = closePrompt() ? closePrompt()->property("contentItem").value<QQuickItem*>() : nullptr;
            auto* confirm = content ? content->findChild<QQuickItem*>(QStringLiteral("confirmButton")) : nullptr;
            return confirm && confirm->isVisible() && confirm->isEnabled()
                   && closePrompt()->property("opened").toBool();
        };
        QTRY_VERIFY_WITH_TIMEOUT(doc.isNull() || !editor() || !editor()->isVisible() || confirmShown(), 30000);
        if (!doc.isNull() && editor() && editor()->isVisible() && confirmShown())
            clickPromptButton("confirmButton");
        QTRY_VERIFY_WITH_TIMEOUT(!editor() || !editor()->isVisible(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(doc.isNull(), 30000);
        QCOMPARE(m_app.analytics->count(QStringLiteral("editor_session_ended")), 1);

        // The archive reads back with the change.
        DocumentManager reader(m_app.platform);
        Document* loaded = reader.loadDocument(path);
        QVERIFY(loaded);
        QCOMPARE(loaded->compositionModel()->getAnnotationIdsForFrame(0).size(), 1);
        const QString loadedId = loaded->compositionModel()->getAnnotationIdsForFrame(0).first();
        const QRectF reloaded = loaded->compositionModel()->getGlobalBounds(loadedId);
        QVERIFY2(near(reloaded.x(), resized.x(), 0.01) && near(reloaded.y(), resized.y(), 0.01)
                     && near(reloaded.width(), resized.width(), 0.01)
                     && near(reloaded.height(), resized.height(), 0.01),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(reloaded.x())
                                .arg(reloaded.y())
                                .arg(reloaded.width())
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

    // Every key of the editor does what its menu entry does, whichever item has the focus.
    void shortcutsDoWhatTheirCommandsDo()
    {
        QPointer<Document> doc = openCapture();
        QVERIFY(doc);
        waitForIdle(doc);
        resetView();

        QTest::keyClick(editor(), Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE(doc->frameRotation(), 90);
        QTest::keyClick(editor(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(doc->frameRotation(), 0);

        struct ZoomKey
        {
            int key;
            double factor;
        };
        for (const ZoomKey& k : {ZoomKey{Qt::Key_Equal, 1.1}, ZoomKey{Qt::Key_Minus, 0.9}}) {
            const double before = zoom();
            QTest::keyClick(editor(), Qt::Key(k.key), Qt::ControlModifier);
            QVERIFY2(near(zoom(), before * k.factor, 1e-6), qPrintable(QString::number(k.key)));
        }
        QTest::keyClick(editor(), Qt::Key_9, Qt::ControlModifier);
        const QRectF shown(toWindow(pan()), QSizeF(m_captured.width() * zoom(), m_captured.height() * zoom()));
        QVERIFY2(
            shown.width() <= zoomable()->width() * 0.9 + 1
                && zoomable()->mapRectToScene(zoomable()->boundingRect()).contains(shown),
            qPrintable(
                QStringLiteral("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
        QTest::keyClick(editor(), Qt::Key_0, Qt::ControlModifier);
        QVERIFY(near(zoom(), 1.0, 1e-6));

        QTest::keyClick(editor(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(dialogOpensAndCloses("exportDialog"));
        QTest::keySequence(editor(), QKeySequence::SaveAs);
        QVERIFY(dialogOpensAndCloses("saveAsDialog"));

        // Each tool letter chooses its tool; V chooses selection.
        const QList<std::pair<Qt::Key, int>> tools = {
            {Qt::Key_A, 1},  {Qt::Key_L, 2},  {Qt::Key_T, 3}, {Qt::Key_R, 4},  {Qt::Key_O, 5},
            {Qt::Key_S, 6},  {Qt::Key_X, 8},  {Qt::Key_B, 9}, {Qt::Key_P, 10}, {Qt::Key_H, 11},
            {Qt::Key_C, 13}, {Qt::Key_N, 14}, {Qt::Key_V, 0}};
        for (const auto& [key, type] : tools) {
            if (tool() == 9)
                QTest::keyClick(editor(), Qt::Key_Escape);
            QTest::keyClick(editor(), key);
            QVERIFY2(tool() == type, qPrintable(QStringLiteral("key %1 gave tool %2").arg(int(key)).arg(tool())));
        }

        // The crop outline left fades out, and a drag over it meanwhile is the chosen tool's.
        QTest::keyClick(editor(), Qt::Key_B);
        QCOMPARE(tool(), 9);
        QTest::keyClick(editor(), Qt::Key_Escape);
        const ArtboardRect crop = doc->artboardRect();

        // Select all, copy, paste, delete and Escape on two drawn rectangles.
        resetView();
        const QString first = drawRectangle(QPointF(100, 100), QPointF(220, 180));
        QCOMPARE(doc->artboardRect(), crop);
        const QString second = drawRectangle(QPointF(300, 120), QPointF(420, 220));
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        // A new annotation goes with one undo and comes back with one redo.
        QTest::keySequence(editor(), QKeySequence::Undo);
        QTRY_VERIFY(!doc->compositionModel()->getAnnotationIdsForFrame(0).contains(second));
        QTest::keySequence(editor(), QKeySequence::Redo);
        QTRY_VERIFY(doc->compositionModel()->getAnnotationIdsForFrame(0).contains(second));
        QTest::keySequence(editor(), QKeySequence::SelectAll);
        QTRY_COMPARE(selectedIds().size(), 2);
        QTest::keySequence(editor(), QKeySequence::Copy);
        QVERIFY(doc->clipboardManager()->hasClipboardAnnotations());
        const int steps = undoStack()->index();
        QTest::keySequence(editor(), QKeySequence::Paste);
        QTRY_COMPARE(doc->compositionModel()->getAnnotationIdsForFrame(0).size(), 4);
        QCOMPARE(undoStack()->index(), steps + 1);
        QCOMPARE(selectedIds().size(), 2);
        QVERIFY(!selectedIds().contains(first));
        QTest::keyClick(editor(), Qt::Key_Delete);
        QTRY_COMPARE(doc->compositionModel()->getAnnotationIdsForFrame(0).size(), 2);
        QVERIFY(selectedIds().isEmpty());
        QTest::keySequence(editor(), QKeySequence::SelectAll);
        QTest::keyClick(editor(), Qt::Key_Escape);
        QTRY_VERIFY(selectedIds().isEmpty());

        // Save writes the document; with nothing changed since, the key does nothing.
        QTest::keySequence(editor(), QKeySequence::Save);
        QTRY_VERIFY_WITH_TIMEOUT(!doc->isDirty() && !doc->isSaving() && !doc->isCapturingThumbnail(), 30000);
        closeDiscarding(doc);
    }

    // A thousand annotations added in one turn of the event loop, as a paste adds them: the
    // snap guides hold the edges of every one of them at once, each change having counted.
    void snapGuidesFollowAThousandAnnotationsAddedAtOnce()
    {
        QPointer<Document> doc = openCapture();
        QVERIFY(doc);
        waitForIdle(doc);
        const auto holds = [](const QVariantList& values, double value) {
            for (const QVariant& v : values)
                if (qAbs(v.toDouble() - value) < 0.5)
                    return true;
            return false;
        };
        for (int i = 0; i < 1000; ++i) {
            const QPointF at(3 + (i % 40) * 7, 5 + (i / 40) * 9);
            doc->addAnnotation(QStringLiteral("rectangle"),
                               {{QStringLiteral("startPoint"), at}, {QStringLiteral("endPoint"), at + QPointF(5, 6)}});
        }
        const QVariantMap guides = editor()->property("computedSnapGuides").toMap();
        QVERIFY(holds(guides.value(QStringLiteral("vertical")).toList(), 3 + 39 * 7 + 5));
        QVERIFY(holds(guides.value(QStringLiteral("horizontal")).toList(), 5 + 24 * 9 + 6));
        closeDiscarding(doc);
    }

    // Opening and closing the settings window leaves the editor's undo and redo keys working.
    void undoKeysWorkAfterTheSettingsWindow()
    {
        QPointer<Document> doc = openCapture();
        QVERIFY(doc);
        waitForIdle(doc);
        resetView();
        const QString drawn = drawRectangle(QPointF(100, 100), QPointF(220, 180));
        QVERIFY(!drawn.isEmpty());

        if (!m_app.windows->windowRoot(WindowManager::Settings)) {
            QQmlComponent component(m_app.engine,
                                    QUrl(QStringLiteral("qrc:/qt/qml/com/bramblecove/components/ui/Settings.qml")));
            QObject* root = component.create();
            QVERIFY2(root, qPrintable(component.errorString()));
            m_app.windows->setWindowRoot(WindowManager::Settings, root);
        }
        m_app.windows->showWindow(WindowManager::Settings);
        auto* settings = qobject_cast<QQuickWindow*>(m_app.windows->windowRoot(WindowManager::Settings));
        QVERIFY(settings);
        QVERIFY(QTest::qWaitForWindowExposed(settings, 30000));
        settings->requestActivate();
        QTRY_VERIFY(settings->isActive());
        settings->close();
        QTRY_VERIFY(!settings->isVisible());
        editor()->requestActivate();
        QTRY_VERIFY(QGuiApplication::focusWindow() == editor() && editor()->activeFocusItem());

        const auto shortcutsOf = [](QObject* window) {
            QStringList states;
            for (QObject* shortcut : window->findChildren<QObject*>(QStringLiteral("undoShortcut")))
                states << shortcut->property("enabled").toString();
            return states.join(u',');
        };
        QTest::keySequence(editor(), QKeySequence::Undo);
        QTRY_VERIFY2(!doc->compositionModel()->getAnnotationIdsForFrame(0).contains(drawn),
                     qPrintable(QStringLiteral("undo keys enabled in the editor: %1, in the settings: %2")
                                    .arg(shortcutsOf(editor()), shortcutsOf(settings))));
        QTest::keySequence(editor(), QKeySequence::Redo);
        QTRY_VERIFY(doc->compositionModel()->getAnnotationIdsForFrame(0).contains(drawn));
        // The Edit menu shows Ctrl+Y for Redo: that key redoes too.
        QTest::keySequence(editor(), QKeySequence::Undo);
        QTRY_VERIFY(!doc->compositionModel()->getAnnotationIdsForFrame(0).contains(drawn));
        QTest::keyClick(editor(), Qt::Key_Y, Qt::ControlModifier);
        QTRY_VERIFY(doc->compositionModel()->getAnnotationIdsForFrame(0).contains(drawn));
        closeDiscarding(doc);
    }

    // The media chooser opens in the folder the desktop names for pictures (its user folders),
    // wherever the program was started from.
    void mediaDialogOpensInThePicturesFolder()
    {
        const QString pictures = m_files.filePath(QStringLiteral("My Pictures"));
        QVERIFY(QDir().mkpath(pictures));
        const QString userDirs = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs");
        {
            QFile file(userDirs);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("XDG_PICTURES_DIR=\"" + pictures.toUtf8() + "\"\n");
        }
        const auto removeUserDirs = qScopeGuard([&userDirs] { QFile::remove(userDirs); });
        QPointer<Document> doc = openCapture();
        QVERIFY(doc);
        waitForIdle(doc);
        QVERIFY(QMetaObject::invokeMethod(singleton("EditorEvents"), "mediaImportRequested"));
        QObject* dialog = editor()->findChild<QObject*>(QStringLiteral("mediaFileDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(pictures));
        QVERIFY(dialogOpensAndCloses("mediaFileDialog"));
        closeDiscarding(doc);
    }

    // The editor's recognition toasts answer every request, whatever started it: a text capture
    // from the tray and the editor's own button alike.
    void recognitionToastsAnswerEveryRequest()
    {
        QPointer<Document> doc = openCapture();
        QVERIFY(doc);
        waitForIdle(doc);
        QObject* ocr = singleton("OcrService");
        QVERIFY(ocr);
        QSignalSpy toasts(singleton("EditorEvents"), SIGNAL(toastRequested(QString, QString, int, int, QString)));
        QSignalSpy failed(ocr, SIGNAL(ocrFailed(QString, QString)));
        QImage blank(240, 120, QImage::Format_RGB32);
        blank.fill(Qt::white);
        for (const QString& label : {QStringLiteral("tray_capture"), QStringLiteral("editor_artboard")}) {
            const qsizetype before = failed.size();
            QVERIFY(QMetaObject::invokeMethod(ocr, "performOcr", Q_ARG(QImage, blank), Q_ARG(QString, label)));
            QTRY_COMPARE_WITH_TIMEOUT(failed.size(), before + 1, 60000);
        }
        QTRY_COMPARE(toasts.size(), 2);
        for (const QList<QVariant>& toast : std::as_const(toasts))
            QCOMPARE(toast.at(1).toString(), QStringLiteral("No text detected in the selected region."));
        closeDiscarding(doc);
    }

    // A save that fails, the document's own or its image store's, is told by a "Save Failed"
    // toast with the reason.
    void failedSavesAreToldAsSaveFailed_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the document, into a folder that cannot be made") << "document" << "Failed to save document";
        QTest::newRow("the image store") << "images" << "The disk is full.";
    }
    void failedSavesAreToldAsSaveFailed()
    {
        QFETCH(QString, failing);
        QFETCH(QString, reason);
        QPointer<Document> doc = openCapture();
        QVERIFY(doc);
        waitForIdle(doc);
        QSignalSpy toasts(singleton("EditorEvents"), SIGNAL(toastRequested(QString, QString, int, int, QString)));
        if (failing == "document") {
            QFile blocker(m_files.filePath(QStringLiteral("not-a-folder")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression("Failed to create save directory: .*/not-a-folder$"));
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression("Failed to create save directory \\(saveDocument\\)$"));
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Failed to save document asynchronously$"));
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Saving .*/not-a-folder/shot\\.quillpack failed: "));
            doc->saveAsync(blocker.fileName() + QStringLiteral("/shot.quillpack"));
        } else {
            QVERIFY(QMetaObject::invokeMethod(doc->assetManager(), "saveError", Q_ARG(QString, QString()),
                                              Q_ARG(QString, reason)));
        }
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().at(0).toString(), QStringLiteral("Save Failed"));
        QCOMPARE(toasts.first().at(1).toString(), reason);
        closeDiscarding(doc);
    }

    // The title bar's caret opens the application menu; its entries carry out their commands.
    void menuEntriesAreReachable()
    {
        QPointer<Document> doc = openCapture();
        QVERIFY(doc);
        waitForIdle(doc);
        auto* button = editor()->findChild<QQuickItem*>(QStringLiteral("menuButton"));
        QVERIFY(button);
        for (const char* theme : {"dark", "light"}) {
            useTheme(theme);
            clickItem(button);
            QObject* dropdown = nullptr;
            QTRY_VERIFY((dropdown = editor()->findChild<QObject*>(QStringLiteral("editorMenuDropdown")))
                        && dropdown->property("opened").toBool());
            QTest::qWait(100);
            saveScreenshot(editor(), QStringLiteral("editor-menu-%1.png").arg(QLatin1String(theme)));
            QTest::keyClick(editor(), Qt::Key_Escape);
            QTRY_VERIFY(!dropdown->property("visible").toBool());
        }
        QPointer<QObject> dropdown = editor()->findChild<QObject*>(QStringLiteral("editorMenuDropdown"));
        QVERIFY(dropdown);
        // File 5 + 3 separators, Edit 7 + 3, View 4, Help 1, and one separator between sections.
        QCOMPARE(dropdown->property("count").toInt(), 8 + 1 + 10 + 1 + 4 + 1 + 1);
        const auto entry = [&](const QString& text) -> QQuickItem* {
            for (int i = 0; i < dropdown->property("count").toInt(); ++i) {
                QQuickItem* item = dropdownItem(dropdown, i);
                if (item && item->property("text").toString() == text)
                    return item;
            }
            return nullptr;
        };
        const auto choose = [&](const QString& text) {
            QVERIFY(dropdown);
            QTRY_VERIFY(!dropdown->property("visible").toBool());
            clickItem(button);
            QTRY_VERIFY(dropdown->property("opened").toBool());
            // The list lays its entries out once it shows; an entry that came back moves the
            // ones below it.
            QTest::qWait(150);
            QQuickItem* item = entry(text);
            QVERIFY2(item, qPrintable(text));
            QTRY_VERIFY(item->isVisible());
            clickItem(item);
            QTRY_VERIFY(!dropdown || !dropdown->property("visible").toBool());
        };
        QVERIFY(!entry(QStringLiteral("Redo"))->isVisible() || !entry(QStringLiteral("Redo"))->isEnabled());

        choose(QStringLiteral("Rotate Capture Clockwise"));
        QTRY_COMPARE(doc->frameRotation(), 90);
        QTRY_VERIFY(entry(QStringLiteral("Undo: ") + doc->undoText()));
        choose(QStringLiteral("Undo: ") + doc->undoText());
        QTRY_COMPARE(doc->frameRotation(), 0);
        QTRY_VERIFY(entry(QStringLiteral("Redo: ") + doc->redoText()));
        clickItem(button);
        QTRY_VERIFY(dropdown->property("opened").toBool());
        QTRY_VERIFY(entry(QStringLiteral("Redo: ") + doc->redoText())->isVisible());
        QTest::keyClick(editor(), Qt::Key_Escape);
        QTRY_VERIFY(!dropdown->property("visible").toBool());
        choose(QStringLiteral("Redo: ") + doc->redoText());
        QTRY_COMPARE(doc->frameRotation(), 90);
        choose(QStringLiteral("Rotate Capture Counter-Clockwise"));
        QTRY_COMPARE(doc->frameRotation(), 0);
        choose(QStringLiteral("Flip Capture Horizontal"));
        QTRY_VERIFY(doc->frameFlipX());
        choose(QStringLiteral("Flip Capture Vertical"));
        QTRY_VERIFY(doc->frameFlipY());
        choose(QStringLiteral("Zoom In"));
        const double zoomed = zoom();
        choose(QStringLiteral("Zoom Out"));
        QVERIFY(near(zoom(), zoomed * 0.9, 1e-6));
        choose(QStringLiteral("Actual Size"));
        QVERIFY(near(zoom(), 1.0, 1e-6));
        choose(QStringLiteral("Fit to Window"));
        QVERIFY(zoom() < 1.0);
        choose(QStringLiteral("Reset Artboard"));
        choose(QStringLiteral("Export Image..."));
        QVERIFY(dialogOpensAndCloses("exportDialog"));
        choose(QStringLiteral("Save As..."));
        QVERIFY(dialogOpensAndCloses("saveAsDialog"));
        choose(QStringLiteral("Save"));
        QTRY_VERIFY_WITH_TIMEOUT(!doc->isDirty() && !doc->isSaving(), 30000);
        QVERIFY(!entry(QStringLiteral("Save"))->isEnabled());
        // The check is recorded first; this build has no signing key, which the updater's
        // window says.
        choose(QStringLiteral("Check for Updates..."));
        const QVariantList events = m_app.analytics->events();
        QCOMPARE(std::count_if(events.cbegin(), events.cend(),
                               [](const QVariant& e) {
            return e.toMap().value(QStringLiteral("name")).toString() == QLatin1String("update_check_manual");
        }),
                 1);
        QCOMPARE(m_app.app->updater()->prompt()->kind(), UpdatePrompt::Unavailable);
        m_app.app->updater()->prompt()->close();
        choose(QStringLiteral("Open Settings"));
        choose(QStringLiteral("Close"));
        QTRY_VERIFY_WITH_TIMEOUT(!editor() || !editor()->isVisible(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(doc.isNull(), 30000);
    }

    // A right-click on an annotation opens its menu; its items change the layer order and
    // mirror an imported image, each as an undoable step.
    void contextMenuChangesLayerOrderAndFlips()
    {
        QPointer<Document> doc = openCapture();
        QVERIFY(doc);
        waitForIdle(doc);
        resetView();
        const QString below = drawRectangle(QPointF(100, 100), QPointF(260, 220));
        const QString above = drawRectangle(QPointF(180, 160), QPointF(340, 280));
        QVERIFY(!below.isEmpty() && !above.isEmpty());
        QImage image(120, 90, QImage::Format_RGB32);
        image.fill(QColor(40, 160, 90));
        const QString asset = doc->assetManager()->importPixmap(QPixmap::fromImage(image), QStringLiteral("PNG"));
        QSignalSpy added(doc->commandStack(), &DocumentCommandStack::addAnnotationEnded);
        doc->commandStack()->addAnnotation(QStringLiteral("media"),
                                           {{QStringLiteral("assetId"), asset},
                                            {QStringLiteral("startPoint"), QPointF(0, 0)},
                                            {QStringLiteral("endPoint"), QPointF(120, 90)}},
                                           {});
        QVERIFY(added.count() == 1);
        const QString media = added.first().first().toString();
        doc->setAnnotationTransform(media, QTransform::fromTranslate(500, 300));
        const auto layer = [&](const QString& id) { return doc->getComposition(id)->layer; };

        QQuickItem* canvas = canvasItem("annotationCanvas");
        const auto menu = [&]() { return canvas->findChild<QObject*>(QStringLiteral("annotationContextMenu")); };
        const auto rightClick = [&](QPointF canvasPoint) {
            // A menu still sliding shut is not opened again: wait until it is gone.
            QTRY_VERIFY(!menu() || !menu()->property("visible").toBool());
            const QPoint at = windowPointOf(canvasPoint);
            QTest::mouseMove(editor(), at);
            QTest::mouseClick(editor(), Qt::RightButton, {}, at);
        };
        const auto item = [&](const char* name) {
            QObject* m = menu();
            return m ? m->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
        };
        for (const char* theme : {"dark", "light"}) {
            useTheme(theme);
            rightClick(QPointF(100, 140));
            QTRY_VERIFY(menu() && menu()->property("opened").toBool());
            QCOMPARE(item("selectAllOfTypeItem")->property("text").toString(), QStringLiteral("Select all Rectangles"));
            QVERIFY(!item("flipHorizontalItem")->isVisible());
            QTest::qWait(100);
            saveScreenshot(editor(), QStringLiteral("editor-context-menu-%1.png").arg(QLatin1String(theme)));
            QTest::keyClick(editor(), Qt::Key_Escape);
            QTRY_VERIFY(!menu()->property("visible").toBool());
        }

        rightClick(QPointF(100, 140));
        QTRY_VERIFY(menu()->property("opened").toBool());
        const int steps = undoStack()->index();
        clickItem(item("bringToFrontItem"));
        QTRY_VERIFY(layer(below) > layer(above));
        QCOMPARE(undoStack()->index(), steps + 1);
        rightClick(QPointF(100, 140));
        QTRY_VERIFY(menu()->property("opened").toBool());
        clickItem(item("sendToBackItem"));
        QTRY_VERIFY(layer(below) < layer(above));

        rightClick(QPointF(520, 320));
        QTRY_VERIFY(menu()->property("opened").toBool());
        QCOMPARE(item("selectAllOfTypeItem")->property("text").toString(), QStringLiteral("Select all Media"));
        QVERIFY(!item("addToFavoritesItem")->isVisible());
        clickItem(item("flipHorizontalItem"));
        QTRY_VERIFY(doc->getComposition(media)->flipX);
        doc->commandStack()->undo();
        QVERIFY(!doc->getComposition(media)->flipX);

        rightClick(QPointF(100, 140));
        QTRY_VERIFY(menu()->property("opened").toBool());
        clickItem(item("deleteItem"));
        QTRY_VERIFY(!doc->compositionModel()->getAnnotationIdsForFrame(0).contains(below));
        QTRY_VERIFY(!menu()->property("visible").toBool());
        closeDiscarding(doc);
    }

    // Two annotations copied from one capture and pasted into the next arrive there, and the
    // saved archive of the second capture holds them.
    void annotationsCopiedIntoASecondDocumentAreSaved()
    {
        QPointer<Document> source = openCapture();
        QVERIFY(source);
        waitForIdle(source);
        resetView();
        const QString a = drawRectangle(QPointF(100, 100), QPointF(200, 160));
        const QString b = drawRectangle(QPointF(250, 120), QPointF(330, 240));
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        const QRectF boundsA = source->compositionModel()->getGlobalBounds(a);
        const QRectF boundsB = source->compositionModel()->getGlobalBounds(b);
        QTest::keySequence(editor(), QKeySequence::SelectAll);
        QTRY_COMPARE(selectedIds().size(), 2);
        QTest::keySequence(editor(), QKeySequence::Copy);
        closeDiscarding(source);

        QPointer<Document> target = openCapture();
        QVERIFY(target);
        waitForIdle(target);
        QTest::keySequence(editor(), QKeySequence::Paste);
        QTRY_COMPARE(target->compositionModel()->getAnnotationIdsForFrame(0).size(), 2);
        const QString path = target->filePath();
        QTest::keySequence(editor(), QKeySequence::Save);
        QTRY_VERIFY_WITH_TIMEOUT(!target->isDirty() && !target->isSaving() && !target->isCapturingThumbnail(), 30000);
        closeDiscarding(target);

        DocumentManager reader(m_app.platform);
        Document* loaded = reader.loadDocument(path);
        QVERIFY(loaded);
        const QStringList ids = loaded->compositionModel()->getAnnotationIdsForFrame(0);
        QCOMPARE(ids.size(), 2);
        QList<QRectF> bounds;
        for (const QString& id : ids) {
            QCOMPARE(loaded->getAnnotationType(id), QStringLiteral("rectangle"));
            bounds.append(loaded->compositionModel()->getGlobalBounds(id));
        }
        for (const QRectF& copied : {boundsA, boundsB}) {
            const QRectF expected = copied.translated(40, 40);
            QVERIFY2(std::any_of(bounds.cbegin(), bounds.cend(),
                                 [&](const QRectF& r) {
                return near(r.x(), expected.x(), 0.01) && near(r.y(), expected.y(), 0.01)
                       && near(r.width(), expected.width(), 0.01) && near(r.height(), expected.height(), 0.01);
            }),
                     qPrintable(QStringLiteral("%1,%2").arg(expected.x()).arg(expected.y())));
        }
    }

    // While a save runs, its spinner turns over the canvas as the canvas was last drawn: the frames
    // in which only the spinner changes draw none of the canvas's content again, so that a canvas
    // of many annotations does not hold the interface for each of them. What the window shows of
    // the canvas is what the canvas draws straight into the window, and an edit is drawn at once.
    void theSavesSpinnerTurnsOverTheCanvasAsDrawn()
    {
        QPointer<Document> doc = openEditedCapture();
        QVERIFY(doc);
        if (!qFuzzyCompare(editor()->devicePixelRatio(), std::round(editor()->devicePixelRatio()))) {
            closeDiscarding(doc);
            QSKIP("at a fractional scale factor the canvas is drawn straight into the window");
        }
        const QString rectangle = doc->compositionModel()->getAnnotationIdsForFrame(0).value(0);
        QVERIFY(!rectangle.isEmpty());
        doc->addAnnotation(QStringLiteral("pen"),
                           {{QStringLiteral("strokeData"), QVariantList{80, 220, 0.5, 260, 280, 0.5, 420, 190, 0.5}},
                            {QStringLiteral("strokeWidth"), 12.0},
                            {QStringLiteral("color"), QColor(0, 191, 255, 128)}});
        doc->addAnnotation(QStringLiteral("redact"), {{QStringLiteral("position"), QPointF(260, 60)},
                                                      {QStringLiteral("endPoint"), QPointF(120, 90)}});
        // Goes with the canvas when the editor closes.
        auto* probe = new DrawnPasses(canvasItem("annotationCanvas"));
        // The longest run of frames the window swapped without drawing the canvas again.
        struct Frames
        {
            std::atomic<int> lastPasses{-1};
            std::atomic<int> run{0};
            std::atomic<int> longestRun{0};
        };
        auto frames = std::make_shared<Frames>();
        const QMetaObject::Connection counting =
            connect(editor(), &QQuickWindow::frameSwapped, editor(), [frames, counter = probe->counter()] {
            const int passes = counter->load();
            const int run = frames->lastPasses.exchange(passes) == passes ? frames->run + 1 : 0;
            frames->run = run;
            frames->longestRun = std::max(frames->longestRun.load(), run);
        }, Qt::DirectConnection);
        const auto stopCounting = qScopeGuard([counting] { disconnect(counting); });
        QTRY_VERIFY(probe->passes() > 0);

        // The save's write waits on the pool long enough for the spinner to turn many frames.
        qputenv("QUILLORA_DEBUG_POSTCAPTURE_DELAY_MS", "5000");
        QTest::keySequence(editor(), QKeySequence::Save);
        QTRY_VERIFY_WITH_TIMEOUT(doc->isSaving() && !doc->isCapturingThumbnail(), 30000);
        qunsetenv("QUILLORA_DEBUG_POSTCAPTURE_DELAY_MS");
        QQuickItem* status = canvasItem("saveStatus");
        QVERIFY(status && status->isVisible());
        QObject* turn = status->findChild<QObject*>(QStringLiteral("turnAnimation"));
        QVERIFY(turn && turn->property("running").toBool());
        // Once what the save's grab changed is drawn, the spinner turns over the canvas as drawn.
        frames->longestRun = 0;
        QTRY_VERIFY_WITH_TIMEOUT(frames->longestRun >= 8 || !doc->isSaving(), 30000);
        QVERIFY2(frames->longestRun >= 8, "the canvas was drawn again in most frames of the spinner");
        QTRY_VERIFY_WITH_TIMEOUT(!doc->isSaving() && !doc->isDirty(), 30000);

        // An edit is drawn, and the window shows the canvas as the canvas draws itself.
        const int before = probe->passes();
        doc->commandStack()->updateAnnotationProperty(rectangle, QStringLiteral("color"), QColor(220, 30, 30));
        QTRY_VERIFY(probe->passes() > before);
        const QRect area = QRect(windowPointOf(QPointF(40, 40)), windowPointOf(QPointF(460, 320)))
                               .intersected(QRect(QPoint(0, 0), editor()->size()));
        const QImage cached = editor()->grabWindow().convertToFormat(QImage::Format_RGB32);
        zoomable()->setProperty("cachesDrawing", false);
        const QImage straight = editor()->grabWindow().convertToFormat(QImage::Format_RGB32);
        zoomable()->setProperty("cachesDrawing", true);
        QCOMPARE(cached.size(), straight.size());
        const qreal ratio = cached.devicePixelRatio();
        const QRect shot(area.topLeft() * ratio, area.size() * ratio);
        QCOMPARE_LE(largestDifference(cached, straight, shot), 2);
        closeDiscarding(doc);
    }

    // A paste is recorded with the count of what it pasted, and a paste of annotation data that
    // holds nothing to add, which pastes nothing, is not recorded.
    void aPasteIsRecordedWhenItPastes_data()
    {
        QTest::addColumn<QByteArray>("clipboard");
        QTest::addColumn<QStringList>("recorded");
        QTest::newRow("a rectangle copied in the editor") << QByteArray() << QStringList{QStringLiteral("1")};
        const QCborMap untyped{{QStringLiteral("type"), QString()}};
        QTest::newRow("annotation data with nothing to add")
            << QCborValue(QCborMap{{QStringLiteral("annotations"), QCborArray{untyped}}}).toCbor() << QStringList();
    }
    void aPasteIsRecordedWhenItPastes()
    {
        QFETCH(QByteArray, clipboard);
        QFETCH(QStringList, recorded);
        QPointer<Document> doc = openCapture();
        QVERIFY(doc);
        waitForIdle(doc);
        resetView();
        if (clipboard.isEmpty()) {
            const QString drawn = drawRectangle(QPointF(100, 100), QPointF(220, 180));
            QVERIFY(!drawn.isEmpty());
            QTest::keySequence(editor(), QKeySequence::Copy);
        } else {
            auto* mime = new QMimeData;
            mime->setData(QString::fromLatin1(AnnotationClipboardManager::kMimeType), clipboard);
            QGuiApplication::clipboard()->setMimeData(mime);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Annotation missing type, skipping"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No valid annotations to paste"));
        }
        QVERIFY(doc->clipboardManager()->hasClipboardAnnotations());
        const qsizetype before = doc->compositionModel()->getAnnotationIdsForFrame(0).size();
        m_app.analytics->clear();
        QTest::keySequence(editor(), QKeySequence::Paste);
        QTRY_COMPARE(doc->compositionModel()->getAnnotationIdsForFrame(0).size(), before + recorded.size());
        QStringList counts;
        for (const auto& [name, properties] : m_app.analytics->recorded) {
            if (name == QLatin1String("clipboard_operation")
                && properties.value(QStringLiteral("action")) == QLatin1String("paste_annotations"))
                counts << properties.value(QStringLiteral("annotation_count")).toString();
        }
        QCOMPARE(counts, recorded);
        closeDiscarding(doc);
    }

    // The title bar's zoom control zooms by a tenth, goes back to 100 % and follows the keys.
    void zoomControlZoomsAndShowsTheZoom()
    {
        QPointer<Document> doc = openCapture();
        QVERIFY(doc);
        waitForIdle(doc);
        auto* control = editor()->findChild<QQuickItem*>(QStringLiteral("windowsZoomControl"));
        QVERIFY(control && control->isVisible());
        const auto child = [&](const char* name) { return control->findChild<QQuickItem*>(QLatin1String(name)); };
        const auto percent = [&] { return child("zoomPercentButton")->property("iconText").toString(); };
        QCOMPARE(percent(), QStringLiteral("%1%").arg(qRound(zoom() * 100)));
        clickItem(child("zoomPercentButton"));
        QTRY_VERIFY(near(zoom(), 1.0, 1e-6));
        QCOMPARE(percent(), QStringLiteral("100%"));
        clickItem(child("zoomInButton"));
        QVERIFY(near(zoom(), 1.1, 1e-6));
        QCOMPARE(percent(), QStringLiteral("110%"));
        clickItem(child("zoomOutButton"));
        clickItem(child("zoomOutButton"));
        QVERIFY(near(zoom(), 1.1 * 0.81, 1e-6));
        QCOMPARE(child("zoomSlider")->property("value").toDouble(), zoom());
        // The clicks left the keys with the canvas: Space does not press the button again.
        QTest::keyClick(editor(), Qt::Key_Space);
        QVERIFY(near(zoom(), 1.1 * 0.81, 1e-6));
        QTest::keyClick(editor(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(percent(), QStringLiteral("100%"));
        const QRect mask = doc->captureModel()->getNativeSelectionMask();
        QCOMPARE(child("zoomSizeLabel")->property("text").toString(),
                 QStringLiteral("%1 × %2 px").arg(mask.width()).arg(mask.height()));
        for (const char* theme : {"dark", "light"}) {
            useTheme(theme);
            QTest::qWait(100);
            const QImage shot = editor()->grabWindow();
            const QRectF strip = control->mapRectToScene(control->boundingRect()).adjusted(-8, -8, 8, 8);
            QDir().mkpath(QStringLiteral(QUILLORA_BINARY_DIR "/screenshots"));
            QVERIFY(shot.copy(strip.toAlignedRect())
                        .save(QStringLiteral(QUILLORA_BINARY_DIR "/screenshots/editor-zoom-control-%1.png")
                                  .arg(QLatin1String(theme))));
        }
        closeDiscarding(doc);
    }

    // With the pen the brush outline follows the pointer at the tool's width and the zoom.
    void brushCursorFollowsThePointer()
    {
        QPointer<Document> doc = openCapture();
        QVERIFY(doc);
        waitForIdle(doc);
        resetView();
        QTest::keyClick(editor(), Qt::Key_P);
        QCOMPARE(tool(), 10);
        auto* overlay = canvasItem("brushCursorOverlay");
        QVERIFY(overlay);
        const double width = overlay->property("brushSize").toDouble();
        QVERIFY(width > 0);
        for (const char* theme : {"dark", "light"}) {
            useTheme(theme);
            for (const QPointF at : {QPointF(300, 200), QPointF(520, 330)}) {
                const QPoint window = windowPointOf(at);
                QTest::mouseMove(editor(), window);
                QTRY_VERIFY(overlay->isVisible());
                QTRY_VERIFY(near(overlay->width(), std::max(6.0, width * zoom()), 0.01));
                const QPointF centre = overlay->mapToScene(QPointF(overlay->width() / 2, overlay->height() / 2));
                QVERIFY2(near(centre.x(), window.x(), 1) && near(centre.y(), window.y(), 1),
                         qPrintable(QStringLiteral("%1,%2 at %3,%4")
                                        .arg(centre.x())
                                        .arg(centre.y())
                                        .arg(window.x())
                                        .arg(window.y())));
            }
            saveScreenshot(editor(), QStringLiteral("editor-brush-cursor-%1.png").arg(QLatin1String(theme)));
        }
        QTest::keyClick(editor(), Qt::Key_Equal, Qt::ControlModifier);
        QTRY_VERIFY(near(overlay->width(), std::max(6.0, width * zoom()), 0.01));
        QTest::keyClick(editor(), Qt::Key_V);
        QTRY_VERIFY(!overlay->isVisible());
        closeDiscarding(doc);
    }

    // The capture bar asks for each of its captures from the editor; the delayed button's band
    // chooses the kind without starting one. Screenshots of the bar with its popout.
    void captureBarStartsCapturesFromTheEditor()
    {
        QPointer<Document> doc = openCapture();
        QVERIFY(doc);
        waitForIdle(doc);
        QList<std::pair<int, QString>> asked;
        // The request as the capture routine receives it; the routine itself is kept out of the way.
        CaptureInitializer* initializer = m_app.app->captureInitializer();
        initializer->setStartHandler([&asked](int mode, const QString& source) { asked.append({mode, source}); });
        auto* captureBar = editor()->findChild<QQuickItem*>(QStringLiteral("captureBar"));
        QVERIFY(captureBar && captureBar->isVisible());
        // The buttons are the bar's visual children (made from the capture modes' table).
        const auto button = [&](const char* name) { return DialogItems::findVisual(captureBar, QLatin1String(name)); };
        const QList<std::pair<const char*, int>> buttons = {
            {"captureRegionButton", 0},    {"captureWindowButton", 1},     {"captureScreenButton", 2},
            {"captureScrollingButton", 8}, {"captureScanCodesButton", 10}, {"captureDelayedButton", 5}};
        for (const auto& [name, mode] : buttons) {
            QQuickItem* b = button(name);
            QVERIFY2(b, name);
            // The delayed button's left band opens its options: click right of it.
            const QPoint at = b->mapToScene(QPointF(b->width() * 0.7, b->height() / 2)).toPoint();
            QTest::mouseMove(editor(), at);
            QTest::mouseClick(editor(), Qt::LeftButton, {}, at);
            QTRY_VERIFY2(!asked.isEmpty() && asked.last().first == mode, name);
            QCOMPARE(asked.last().second, QStringLiteral("editor"));
        }
        QQuickItem* delayed = button("captureDelayedButton");
        auto* band = delayed->findChild<QQuickItem*>(QStringLiteral("bandArea"));
        QObject* popup = delayed->findChild<QObject*>(QStringLiteral("optionsPopup"));
        QVERIFY(band && popup);
        const qsizetype before = asked.size();
        for (const char* theme : {"dark", "light"}) {
            useTheme(theme);
            clickItem(band);
            QTRY_VERIFY(popup->property("opened").toBool());
            QTest::qWait(250);
            saveScreenshot(editor(), QStringLiteral("editor-capture-bar-%1.png").arg(QLatin1String(theme)));
            clickItem(band);
            QTRY_VERIFY(!popup->property("visible").toBool());
        }
        QCOMPARE(asked.size(), before);
        captureBar->setProperty("delayedMode", 7);
        QCOMPARE(captureBar->property("delayedLabel").toString(), QStringLiteral("Window"));
        const QPoint face = delayed->mapToScene(QPointF(delayed->width() * 0.7, delayed->height() / 2)).toPoint();
        QTest::mouseClick(editor(), Qt::LeftButton, {}, face);
        QTRY_COMPARE(asked.last().first, 7);
        initializer->setStartHandler([routine = m_app.app->captureRoutine()](int mode, const QString& source) {
            routine->requestCaptureStart(EditorTypes::CaptureMode(mode), source);
        });
        closeDiscarding(doc);
    }

    // A capture asked for from the capture bar while the document has unsaved changes: the
    // editor asks about them first, and after Discard and close no capture starts by itself.
    void discardAndCloseStartsNoCapture()
    {
        QPointer<Document> doc = openEditedCapture();
        QVERIFY(doc);
        // A user past the first start, whose captures go ahead.
        SettingsManager::instance()->setLegalAccepted(true);
        SettingsManager::instance()->setOnboardingDontShowAgain(true);
        CaptureRoutine* routine = m_app.app->captureRoutine();
        QSignalSpy closeAsked(routine, &CaptureRoutine::editorCloseRequested);
        QSignalSpy started(routine, &CaptureRoutine::captureStarting);
        QSignalSpy editorGone(m_app.windows, &WindowManager::editorWindowDestroyed);
        auto* captureBar = editor()->findChild<QQuickItem*>(QStringLiteral("captureBar"));
        QVERIFY(captureBar);
        clickItem(DialogItems::findVisual(captureBar, QLatin1String("captureRegionButton")));
        QTRY_COMPARE(closeAsked.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(closePrompt()->property("opened").toBool(), 10000);
        clickPromptButton("confirmButton");
        QTRY_COMPARE_WITH_TIMEOUT(editorGone.count(), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(doc.isNull(), 30000);
        // What waits for the close runs on the next turn of the event loop, once the last
        // capture's frame thread has been retired: by then it would have started.
        bool settled = false;
        QTimer::singleShot(
            0, this, [this, &settled] { runWhenFutureFinished(m_app.platform, this, [&settled] { settled = true; }); });
        QTRY_VERIFY(settled);
        QCOMPARE(started.count(), 0);
    }

    // The close prompt comes above every window of ours: the editor asking about unsaved
    // changes stands above a pinned image over it, even once the pin is clicked where it shows
    // beside the editor, without being kept above the desktop's other windows (another
    // program made active comes over it), and the pin goes back above all windows once the
    // prompt is answered.
    void theClosePromptComesAboveAPinnedImage()
    {
        QPointer<Document> doc = openEditedCapture();
        QVERIFY(doc);
        QImage picture(1000, 500, QImage::Format_RGB32);
        picture.fill(Qt::darkMagenta);
        const QString path = m_files.filePath(QStringLiteral("pinned.png"));
        QVERIFY(picture.save(path));
        PinnedImageWidget pin(path, 1000, 500);
        pin.setAttribute(Qt::WA_DeleteOnClose, false);
        // Over the editor's middle, where the prompt opens, and beside its left edge.
        pin.move(editor()->frameGeometry().left() - 60, editor()->frameGeometry().center().y() - pin.height() / 2);
        pin.show();
        QVERIFY(QTest::qWaitForWindowExposed(pin.windowHandle()));
        const quint64 pinned = pin.windowHandle()->winId();
        const quint64 window = editor()->winId();
        QTRY_VERIFY(XDesktop::stackedAbove(pinned, window));
        // The pin took the focus as it showed: the user's keys go to the editor once it has it back.
        editor()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(editor(), 10000));

        askToClose();
        QTRY_VERIFY(XDesktop::stackedAbove(window, pinned));
        // While the prompt asks, the pin is below all windows: the window manager raises a
        // clicked pin among the windows of that level only.
        QTRY_VERIFY(!XDesktop::keptAbove(pinned) && XDesktop::hasState(pinned, "_NET_WM_STATE_BELOW"));
        QVERIFY(!XDesktop::keptAbove(window));
        const QRegion besideTheEditor = QRegion(pin.frameGeometry()) - QRegion(editor()->frameGeometry());
        QVERIFY(!besideTheEditor.isEmpty());
        const QPoint onThePin = besideTheEditor.begin()->center();
        XDesktop::xdotool({QStringLiteral("mousemove"), QString::number(onThePin.x()), QString::number(onThePin.y()),
                           QStringLiteral("click"), QStringLiteral("1")});
        QTRY_VERIFY(pin.isActiveWindow());
        QVERIFY(XDesktop::stackedAbove(window, pinned));
        {
            // Another program the user turns to comes over the asking editor.
            XDesktop::OtherProgram other(editor()->frameGeometry().adjusted(40, 40, -40, -40));
            const QString otherWindow = other.focus(30000);
            QVERIFY(!otherWindow.isEmpty());
            QTRY_VERIFY(XDesktop::stackedAbove(otherWindow.toULongLong(), window));
            QVERIFY(!XDesktop::keptAbove(window));
        }
        editor()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(editor(), 10000));
        keepWorking();
        QTRY_VERIFY(!XDesktop::keptAbove(window));
        QTRY_VERIFY(XDesktop::keptAbove(pinned) && !XDesktop::hasState(pinned, "_NET_WM_STATE_BELOW"));
        QTRY_VERIFY(XDesktop::stackedAbove(pinned, window));
        closeDiscarding(doc);
    }

    // A maximised editor stays maximised when the close prompt comes up, and when it is shown
    // again for the document it holds: both bring it forward without showing it anew, which on
    // X11 makes a window normal.
    void aMaximisedEditorStaysMaximised()
    {
        QPointer<Document> doc = openEditedCapture();
        QVERIFY(doc);
        editor()->showMaximized();
        const quint64 window = editor()->winId();
        QTRY_VERIFY_WITH_TIMEOUT(XDesktop::hasState(window, "_NET_WM_STATE_MAXIMIZED_VERT"), 10000);

        askToClose();
        QVERIFY(editor()->windowStates().testFlag(Qt::WindowMaximized));
        keepWorking();

        m_app.windows->showDocumentInEditor(doc, QRect());
        QVERIFY(editor()->windowStates().testFlag(Qt::WindowMaximized));
        QVERIFY(XDesktop::hasState(window, "_NET_WM_STATE_MAXIMIZED_VERT"));
        closeDiscarding(doc);
    }

    // The window manager gives the editor another size after the capture opened: a view the
    // user has not moved gets the opening view again for the new size (the export area fitted
    // and centred above the tool bar); a view the user panned stays where the user put it.
    void theOpeningViewFollowsTheWindowsFinalSize_data()
    {
        QTest::addColumn<QPointF>("userPan");
        QTest::addColumn<bool>("fittedAgain");
        QTest::newRow("untouched view") << QPointF() << true;
        QTest::newRow("view panned by the user") << QPointF(-70, 45) << false;
    }
    void theOpeningViewFollowsTheWindowsFinalSize()
    {
        QFETCH(QPointF, userPan);
        QFETCH(bool, fittedAgain);
        QPointer<Document> doc = openCapture();
        QVERIFY(doc);
        waitForIdle(doc);
        if (!userPan.isNull()) {
            const QPointF from(400, 300);
            drag(toWindow(from).toPoint(), toWindow(from + userPan).toPoint(), Qt::MiddleButton);
        }
        const double zoomBefore = zoom();
        const QPointF panBefore = pan();
        const QSizeF viewBefore(zoomable()->width(), zoomable()->height());
        const QSize target = editor()->size() - QSize(260, 180);
        XDesktop::xdotool({QStringLiteral("windowsize"), QString::number(editor()->winId()),
                           QString::number(target.width()), QString::number(target.height())});
        QTRY_VERIFY_WITH_TIMEOUT(editor()->size() == target, 10000);
        QTRY_COMPARE(QSizeF(zoomable()->width(), zoomable()->height()), viewBefore - QSizeF(260, 180));
        const QRectF bounds = zoomable()->property("contentBounds").toRectF();
        const double usableHeight = zoomable()->height() - zoomable()->property("toolbarAreaHeight").toDouble();
        const QPointF centre = pan() + zoom() * bounds.center();
        if (fittedAgain) {
            const double fitted =
                std::min(0.9 * zoomable()->width() / bounds.width(), 0.9 * usableHeight / bounds.height());
            QVERIFY2(near(zoom(), std::min(1.0, fitted), 1e-6), qPrintable(QString::number(zoom())));
            QVERIFY2(near(centre.x(), zoomable()->width() / 2, 0.5) && near(centre.y(), usableHeight / 2, 0.5),
                     qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
        } else {
            QCOMPARE(zoom(), zoomBefore);
            QCOMPARE(pan(), panBefore);
        }
        closeDiscarding(doc);
    }

    // With the artboard tool the crop's edge snaps to an edge found in the captured image: the
    // left edge of the orange window.
    void cropSnapsToAnEdgeOfTheCapture()
    {
        QPointer<Document> doc = openCapture();
        QVERIFY(doc);
        waitForIdle(doc);
        QVERIFY(!doc->captureModel()->hasSnapGuides());
        QTest::keyClick(editor(), Qt::Key_B);
        QCOMPARE(tool(), 9);
        QTRY_VERIFY_WITH_TIMEOUT(doc->captureModel()->hasSnapGuides(), 30000);
        const QVariantList vertical = doc->captureModel()->verticalSnapGuides();
        const auto guide = std::find_if(vertical.cbegin(), vertical.cend(),
                                        [](const QVariant& v) { return std::abs(v.toInt() - 100) <= 1; });
        QVERIFY2(guide != vertical.cend(), qPrintable(QStringLiteral("%1 guides").arg(vertical.size())));
        const int edge = guide->toInt();
        const QRect before = doc->captureModel()->getNativeSelectionMask();
        QCOMPARE(before.x(), 0);
        // The left handle, dragged to a few pixels short of the edge, lands on it.
        const QPoint from = windowPointOf(QPointF(0, before.height() / 2.0));
        drag(from, windowPointOf(QPointF(edge - 4, before.height() / 2.0)));
        QTRY_VERIFY2(doc->captureModel()->getNativeSelectionMask().x() == edge,
                     qPrintable(QStringLiteral("crop x %1, artboard x %2, zoom %3")
                                    .arg(doc->captureModel()->getNativeSelectionMask().x())
                                    .arg(doc->artboardRect().x)
                                    .arg(zoom())));
        QTest::keyClick(editor(), Qt::Key_Escape);
        closeDiscarding(doc);
    }

    // Over a recognised line of text the highlighter's outline takes the line's height, and a
    // stroke started there runs along the middle of the line with the line's height as width.
    void highlighterSnapsToATextLine()
    {
        QPointer<Document> doc = openCapture(true);
        QVERIFY(doc);
        waitForIdle(doc);
        resetView();
        QTest::keyClick(editor(), Qt::Key_H);
        QCOMPARE(tool(), 11);
        QObject* drawing = session()->property("drawing").value<QObject*>();
        // The second line of the text window, in capture pixels (view zoom 1 at DPR 1).
        const QPointF onLine(120 + 200, 480 + 56 + 64 - 10);
        // The first move over the frame starts its recognition; later moves read the lines. A
        // recognition that the recogniser gave up on (a loaded machine) is cleared and retried.
        QObject* lines = singleton("TextDetectionCache");
        QVERIFY(lines);
        for (int attempt = 0; attempt < 3 && !drawing->property("snapToLine").toBool(); ++attempt) {
            QMetaObject::invokeMethod(lines, "clear");
            QTest::mouseMove(editor(), windowPointOf(onLine));
            QTRY_VERIFY_WITH_TIMEOUT(!lines->property("detecting").toBool(), 60000);
            QTest::mouseMove(editor(), windowPointOf(onLine + QPointF(1, 0)));
            QTest::mouseMove(editor(), windowPointOf(onLine));
        }
        QVERIFY(drawing->property("snapToLine").toBool());
        const QRectF line = drawing->property("snapLineRect").toRectF();
        QVERIFY2(
            line.height() > 15 && line.height() < 60 && line.contains(onLine),
            qPrintable(QStringLiteral("%1,%2 %3x%4").arg(line.x()).arg(line.y()).arg(line.width()).arg(line.height())));
        auto* overlay = canvasItem("brushCursorOverlay");
        QTRY_VERIFY(near(overlay->width(), line.height() * zoom(), 0.5));
        saveScreenshot(editor(), QStringLiteral("editor-highlighter-snap.png"));

        QSignalSpy ended(doc->commandStack(), &DocumentCommandStack::addAnnotationEnded);
        drag(windowPointOf(onLine), windowPointOf(onLine + QPointF(300, 12)));
        QTRY_COMPARE(ended.count(), 1);
        Annotation* stroke = doc->getAnnotation(ended.first().first().toString());
        QVERIFY(stroke);
        QCOMPARE(stroke->type(), QStringLiteral("highlight"));
        QCOMPARE(stroke->property("strokeWidth").toDouble(), double(qRound(line.height())));
        const QRectF bounds = doc->compositionModel()->getGlobalBounds(ended.first().first().toString());
        QVERIFY2(near(bounds.center().y(), line.center().y(), 2),
                 qPrintable(QStringLiteral("%1 vs %2").arg(bounds.center().y()).arg(line.center().y())));
        closeDiscarding(doc);
    }
    // The user moves the editor through the window manager, by its caption with the real pointer
    // or as the window manager itself places it; a capture started from the editor then opens
    // its editor where the moved one stood.
    void movedEditorHandsItsPlaceToTheNextCapture_data()
    {
        QTest::addColumn<bool>("byCaption");
        QTest::newRow("dragged by its caption") << true;
        QTest::newRow("moved by the window manager") << false;
    }
    void movedEditorHandsItsPlaceToTheNextCapture()
    {
        QFETCH(bool, byCaption);
        // A capture small enough for an editor with room around it on the screen.
        const QRect area(100, 100, 600, 400);
        QPointer<Document> first = openCapture(false, area);
        QVERIFY(first);
        waitForIdle(first);
        const QString window = QString::number(editor()->winId());
        const QRect placed = XDesktop::windowGeometry(window);
        QVERIFY(placed.isValid());
        // Towards a corner of the screen, from wherever the last editor stood.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QPoint to(placed.center().x() > screen.center().x() ? 60 : screen.width() - placed.width() - 60,
                        placed.center().y() > screen.center().y() ? 40 : screen.height() - placed.height() - 40);
        const QPoint shift = to - placed.topLeft();
        if (byCaption) {
            // An empty stretch of the caption, left of the wordmark in the middle.
            const QPoint grab = placed.topLeft() + QPoint(placed.width() / 3, 12);
            XDesktop::xdotool({QStringLiteral("mousemove"), QString::number(grab.x()), QString::number(grab.y())});
            QTest::qWait(150);
            XDesktop::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
            for (int i = 1; i <= 8; ++i) {
                const QPoint at = grab + shift * i / 8;
                XDesktop::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
                QTest::qWait(60);
            }
            XDesktop::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        } else {
            XDesktop::xdotool({QStringLiteral("windowmove"), window, QString::number(to.x()), QString::number(to.y())});
        }
        // The window manager follows the pointer from where the drag began, the first step after
        // the press; it takes the window the rest of the way.
        QRect moved;
        QTRY_VERIFY_WITH_TIMEOUT((moved = XDesktop::windowGeometry(window)).topLeft() != placed.topLeft(), 10000);
        QTest::qWait(300);
        moved = XDesktop::windowGeometry(window);
        QCOMPARE(moved.size(), placed.size());
        QVERIFY2((moved.topLeft() - to).manhattanLength() <= (shift / 8).manhattanLength() + 4,
                 qPrintable(QStringLiteral("%1,%2 for %3,%4").arg(moved.x()).arg(moved.y()).arg(to.x()).arg(to.y())));
        // What the editor knows of its place is what the screen shows.
        QTRY_COMPARE_WITH_TIMEOUT(editor()->geometry(), moved, 10000);

        // A capture asked for from the editor closes it first, as the capture bar does.
        bool closed = false;
        m_app.windows->runAfterEditorClose([&closed] { closed = true; });
        QTRY_VERIFY_WITH_TIMEOUT(closed, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 30000);
        QPointer<Document> second = openCapture(false, area);
        QVERIFY(second);
        const QString next = QString::number(editor()->winId());
        QTRY_COMPARE_WITH_TIMEOUT(XDesktop::windowGeometry(next), moved, 10000);
        waitForIdle(second);
        closeDiscarding(second);
    }
};

QTEST_MAIN(TestEditorEndToEnd)
#include "editor_e2e_test.moc"
