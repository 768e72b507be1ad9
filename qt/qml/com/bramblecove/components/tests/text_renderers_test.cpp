// The text and sticky-note renderers in a real window: what they draw (pixels probed), their
// style and outline requests, and in-place editing with real key events, whose every change is
// an undoable step of the document's command stack.
#include "QmlTestSetup.h"

#include "capture/CaptureModel.h"
#include "document/Document.h"
#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/StickyNoteAnnotation.h"
#include "document/annotations/TextAnnotation.h"
#include "document/commands/DocumentCommandStack.h"

#include <QFontDatabase>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <functional>
#include <limits>
#include <memory>

namespace {

// A grey window with the renderer at (40, 40), the wrapper that hosts the overflow badge, and
// the editor session pointed at the test's document.
const char* const HostQml = R"(
import QtQuick
import com.bramblecove.components

Window {
    width: 560
    height: 520
    visible: true
    color: "#808080"
    property alias wrapper: wrapper
    property Item renderer: null
    property Item frame: null

    function start(kind, document) {
        EditorSession.currentDocument = document
        const component = Qt.createComponent("com.bramblecove.components", kind)
        if (component.status !== Component.Ready)
            console.warn(component.errorString())
        renderer = component.createObject(wrapper)
        return renderer
    }
    // The renderer inside the renderer frame, placed as the canvas places it.
    function startFramed(kind, document, annotation, annotationId, bounds) {
        EditorSession.currentDocument = document
        const frameComponent = Qt.createComponent("com.bramblecove.components", "BaseAnnotationRenderer")
        frame = frameComponent.createObject(wrapper, {
            x: bounds.x - 80, y: bounds.y - 80, width: bounds.width + 160, height: bounds.height + 160,
            annotationId: annotationId, annotation: annotation })
        const component = Qt.createComponent("com.bramblecove.components", kind)
        renderer = component.createObject(frame.rendererWrapper, { x: 80 - bounds.x, y: 80 - bounds.y })
        renderer.annotation = annotation
        renderer.annotationId = annotationId
        frame.contentItem = renderer
        return renderer
    }
    function edit(annotationId) { EditorSession.editing.startEditing(annotationId, "", true) }
    // The session lets go of the test's document before it is destroyed: a selection left
    // behind would name annotations that the next document does not hold.
    function finish() {
        EditorSession.selection.clear()
        EditorSession.currentDocument = null
    }
    function editedId() { return EditorSession.editing.editingAnnotationId }

    // Takes the focus away from the edit field, as another window or an input panel does.
    Item { id: elsewhere; objectName: "elsewhere" }
    function focusElsewhere() { elsewhere.forceActiveFocus() }

    Item {
        id: wrapper
        x: 40
        y: 40
        property bool boundingBoxVisible: true
    }
}
)";

bool isBlue(QRgb pixel)
{
    return qBlue(pixel) > 180 && qRed(pixel) < 90 && qGreen(pixel) < 90;
}

// Same margins as isBlue with red leading, so blue glyphs, the grey window and a white outline do
// not count as red.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

// Counts the matching pixels of an area given in image pixels. The tests pass window coordinates,
// which agree with image pixels at a device pixel ratio of 1.
int countPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& match)
{
    int count = 0;
    // Clipping keeps pixel() within the image. An area wholly off the image becomes an empty
    // rectangle whose bottom lies above its top, so the loops do not run and the count is 0.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += match(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

} // namespace

// One engine and one window serve the whole run, while each test builds its own document and
// renderer, through show() or startFramed, and cleanup() takes them down again. Tests change the
// annotation through the document, the command stack or key events, then compare three views of
// it: the annotation's properties, the renderer's properties and the pixels of a grab.
class TextRenderersTest : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the services outlive the engine they are provided
    // to, and the engine outlives the window it created.
    TestQmlServices m_services;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // The renderer and the editor session both refer to this document, so it may only be destroyed
    // after cleanup() has deleted the one and detached the other.
    std::unique_ptr<Document> m_document;
    // The id the command stack reported for the annotation under test. It is empty when show() saw
    // no annotation added.
    QString m_id;

    DocumentCommandStack* stack() const { return m_document->commandStack(); }
    // Looked up by id at each call, so no test holds an annotation pointer across an undo or redo.
    Annotation* annotation() const { return m_document->getAnnotation(m_id); }

    // A document holding one annotation of `type`, drawn by a fresh renderer of `kind`.
    QQuickItem* show(const QString& type, const QString& kind, const QVariantMap& properties)
    {
        // Assigning destroys any earlier document, which is why a test calls show() once and
        // leaves the teardown to cleanup().
        m_document = std::make_unique<Document>(new CaptureModel(nullptr));
        // The spy must exist before the call, because the new id is taken from the signal's first
        // argument. If the signal has not arrived when addAnnotation returns, the id stays empty.
        QSignalSpy ended(stack(), &DocumentCommandStack::addAnnotationEnded);
        stack()->addAnnotation(type, properties, {});
        m_id = ended.isEmpty() ? QString() : ended.first().first().toString();
        QVariant item;
        // The QML function has untyped parameters, so the meta-object system exposes its arguments
        // and result as QVariant. Passing other types here would make the call fail to match.
        QMetaObject::invokeMethod(m_window.get(), "start", Q_RETURN_ARG(QVariant, item), Q_ARG(QVariant, kind),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(m_document.get())));
        auto* renderer = qvariant_cast<QQuickItem*>(item);
        // The cast gives null when the component could not be created. Each test checks the
        // returned renderer first, so it stops there instead of failing later on a null pointer.
        if (!renderer)
            return nullptr;
        renderer->setProperty("annotation", QVariant::fromValue<QObject*>(annotation()));
        renderer->setProperty("annotationId", m_id);
        renderer->setProperty("wrapperRef",
                              QVariant::fromValue<QObject*>(m_window->property("wrapper").value<QObject*>()));
        return renderer;
    }

    // Renders the window as it stands now and returns the image.
    QImage grab()
    {
        // A zero wait still runs the event loop once, so queued events and deferred updates are
        // handled before the picture is taken.
        QTest::qWait(0);
        return m_window->grabWindow();
    }

    // Starts the edit through the editor session, not by setting a property on the renderer, so
    // the renderer has to react to the session. It edits the annotation that show() stored in
    // m_id.
    void edit() { QMetaObject::invokeMethod(m_window.get(), "edit", Q_ARG(QVariant, m_id)); }

    // Sends one key click per character to the window, which hands it to whichever item has the
    // focus. A test that means to type into the field must therefore wait for its active focus
    // first.
    void typeText(const QString& text)
    {
        // toLatin1() gives 0 for a character outside Latin-1, so the texts passed in must be plain
        // letters, digits and spaces.
        for (const QChar ch : text)
            QTest::keyClick(m_window.get(), ch.toLatin1());
    }

    // Asks the session, not the renderer, so tests can check that both agree an edit is over. An
    // empty string means no annotation is being edited.
    QString editedId() const
    {
        QVariant id;
        QMetaObject::invokeMethod(m_window.get(), "editedId", Q_RETURN_ARG(QVariant, id));
        return id.toString();
    }

    // Finds a descendant at any depth by its objectName, and returns null when there is none.
    // typingAndEscapeAreUndoable relies on that null to show that the edit field does not exist
    // before the first edit.
    QQuickItem* child(QQuickItem* renderer, const char* name) const
    {
        return renderer->findChild<QQuickItem*>(QString::fromLatin1(name));
    }

    // The box of the annotation in window coordinates.
    QRect windowBox() const
    {
        // The two points may lie in any order, so the rectangle is normalized, then moved by the
        // wrapper's position of (40, 40) and rounded outwards to whole pixels. Points (0, 0) and
        // (175, 200) give a box from (40, 40) whose right() is 214, so right() + 1 is the first
        // column outside.
        const QPointF a = annotation()->property("startPoint").toPointF();
        const QPointF b = annotation()->property("endPoint").toPointF();
        return QRectF(a, b).normalized().translated(40, 40).toAlignedRect();
    }

private slots:
    void initTestCase()
    {
        prepareInterfaceModule();
        // The annotation fonts, loaded as the entry point loads them before anything measures text.
        for (const char* file : {"Inter-VF.ttf", "Inter-Italic-VF.ttf"}) {
            // addApplicationFont returns -1 on failure. Without these faces text would be measured
            // and drawn in a substitute font, so the run stops here.
            QVERIFY(QFontDatabase::addApplicationFont(QStringLiteral(":/qt/qml/com/bramblecove/components/assets/")
                                                      + QLatin1String(file))
                    >= 0);
        }
        // Runs before the first test, since the tests create their annotations from type names
        // such as "text" and "sticky_note".
        AnnotationFactory::initialize();
        m_engine = std::make_unique<QQmlEngine>();
        // The services reach the engine before any QML is created in it, because the host window
        // and the renderers use the interface module from their first bindings.
        m_services.provideTo(*m_engine);
        QQmlComponent component(m_engine.get());
        // The source is a string, so the URL loads nothing. It gives the component a base for
        // relative names and a name to show in error messages.
        component.setData(HostQml, QUrl(QStringLiteral("qrc:/text_renderers_host.qml")));
        // The cast leaves the pointer null both when creation fails and when the root is not a
        // window. The next check then prints the component's errors.
        m_window.reset(qobject_cast<QQuickWindow*>(component.create()));
        QVERIFY2(m_window, qPrintable(component.errorString()));
        // Grabs need a window that is on screen, so the run waits for the exposure once, before
        // any test.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Activation is only requested here and may come later, so tests that send keys to the
        // field first wait for its active focus with QTRY_VERIFY.
        m_window->requestActivate();
    }

    // Runs after each test, also after a failed one. The order matters: first the items that draw
    // the annotation, then the session's hold on the document, and the document last.
    void cleanup()
    {
        // startFramed creates the renderer with a parent inside the frame, so deleting the frame
        // takes the renderer with it. Only a renderer from start() is deleted on its own.
        if (auto* frame = m_window->property("frame").value<QQuickItem*>())
            delete frame;
        else if (auto* renderer = m_window->property("renderer").value<QQuickItem*>())
            delete renderer;
        // Both properties are empty when the next test starts. A leftover frame would make the
        // next cleanup() choose the wrong branch.
        m_window->setProperty("frame", QVariant::fromValue<QObject*>(nullptr));
        m_window->setProperty("renderer", QVariant::fromValue<QObject*>(nullptr));
        QMetaObject::invokeMethod(m_window.get(), "finish");
        m_document.reset();
    }

    // The window's objects were created by the engine and still use it, so the window goes first.
    void cleanupTestCase()
    {
        m_window.reset();
        m_engine.reset();
    }

    // No end point is passed, so the box being probed is the one the annotation worked out from
    // its text and font size.
    void textDrawsInsideItsBox()
    {
        QQuickItem* renderer = show(QStringLiteral("text"), QStringLiteral("TextRenderer"),
                                    {{QStringLiteral("text"), QStringLiteral("Hello world")},
                                     {QStringLiteral("fontSize"), 40.0},
                                     {QStringLiteral("color"), QColor(0, 0, 255)}});
        QVERIFY(renderer);
        const QImage image = grab();
        const QRect box = windowBox();
        QVERIFY(countPixels(image, box, isBlue) > 50);
        // Nothing may be drawn above or to the right of the box. The strips leave out the pixels
        // right at its edge: the upper one ends at row top() - 3, and the right one starts at
        // right() + 2.
        QCOMPARE(countPixels(image, QRect(0, 0, image.width(), box.top() - 2), isBlue), 0);
        QCOMPARE(countPixels(image, QRect(box.right() + 2, 0, 200, image.height()), isBlue), 0);
        // The box the annotation measured holds the text as drawn.
        QQuickItem* shown = child(renderer, "textElement");
        QVERIFY2(!renderer->property("isTextClipped").toBool(),
                 qPrintable(QStringLiteral("drawn %1 x %2 in lines %3, box %4 x %5, family %6")
                                .arg(shown->property("contentWidth").toDouble())
                                .arg(shown->property("contentHeight").toDouble())
                                .arg(shown->property("lineCount").toInt())
                                .arg(renderer->property("boundsWidth").toDouble())
                                .arg(renderer->property("boundsHeight").toDouble())
                                .arg(shown->property("font").value<QFont>().family())));
    }

    // What the user typed is shown as typed: markup draws as characters, not as colour.
    void markupIsShownAsPlainText()
    {
        QQuickItem* renderer = show(QStringLiteral("text"), QStringLiteral("TextRenderer"),
                                    {{QStringLiteral("text"), QStringLiteral("<font color='red'>RED</font>")},
                                     {QStringLiteral("fontSize"), 40.0},
                                     {QStringLiteral("color"), QColor(0, 0, 255)}});
        QVERIFY(renderer);
        const QImage image = grab();
        // Parsed as markup, the word would turn red and the tags would vanish. The blue count that
        // follows keeps this check from passing on an empty window.
        QCOMPARE(countPixels(image, windowBox(), isRed), 0);
        QVERIFY(countPixels(image, windowBox(), isBlue) > 50);
        QVERIFY(child(renderer, "textElement")->property("lineCount").toInt() >= 1);
    }

    void boxStyleExtendsBeyondTheText()
    {
        QQuickItem* renderer = show(QStringLiteral("text"), QStringLiteral("TextRenderer"),
                                    {{QStringLiteral("text"), QStringLiteral("Boxed")},
                                     {QStringLiteral("fontStyle"), 2},
                                     {QStringLiteral("color"), QColor(0, 0, 255)}});
        QVERIFY(renderer);
        const QImage image = grab();
        const QRect box = windowBox();
        // Blue text is dark: its box is white and reaches 8 px beyond the text box at 24 px.
        const auto white = [](QRgb p) { return qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240; };
        // The probes at 6 px fall inside the 8 px margin and must be white. The one at 10 px falls
        // outside it and must show the window's grey, whose channels of 128 stay well below 240.
        QVERIFY(white(image.pixel(box.left() - 6, box.center().y())));
        QVERIFY(white(image.pixel(box.center().x(), box.bottom() + 6)));
        QVERIFY(!white(image.pixel(box.left() - 10, box.center().y())));
    }

    // Each row gives a style, colour and size and the request they must lead to. Style 1 alone
    // enables the outline; styles 0 and 2 still send a request, switched off and with plain
    // values.
    void outlineRequestFollowsTheStyle_data()
    {
        QTest::addColumn<int>("fontStyle");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("outline");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("opacity");
        QTest::newRow("standard") << 0 << QColor(0, 0, 255) << 24.0 << false << QColor("#000000") << 4.0 << 1.0;
        // A dark text colour asks for a white outline and a light one for black. The width grows
        // much more slowly than the font: 16 px gives 5, 24 px gives 6 and 300 px gives 13.
        QTest::newRow("outlined dark") << 1 << QColor(0, 0, 255) << 24.0 << true << QColor("#FFFFFF") << 6.0 << 1.0;
        // The outline takes over the text's alpha as its opacity: 128 of 255 is about 0.502.
        QTest::newRow("outlined light, half alpha")
            << 1 << QColor(240, 240, 240, 128) << 300.0 << true << QColor("#000000") << 13.0 << 128 / 255.0;
        // A fully transparent colour is the exception to that rule: the outline is drawn at full
        // opacity, so the text can still be seen by its outline.
        QTest::newRow("outlined transparent")
            << 1 << QColor(0, 0, 0, 0) << 16.0 << true << QColor("#000000") << 5.0 << 1.0;
        QTest::newRow("box") << 2 << QColor(0, 0, 255) << 24.0 << false << QColor("#000000") << 4.0 << 1.0;
    }
    void outlineRequestFollowsTheStyle()
    {
        QFETCH(int, fontStyle);
        QFETCH(QColor, color);
        QFETCH(double, fontSize);
        QFETCH(bool, enabled);
        QFETCH(QColor, outline);
        QFETCH(double, width);
        QFETCH(double, opacity);
        QQuickItem* renderer = show(QStringLiteral("text"), QStringLiteral("TextRenderer"),
                                    {{QStringLiteral("text"), QStringLiteral("Outline")},
                                     {QStringLiteral("fontStyle"), fontStyle},
                                     {QStringLiteral("fontSize"), fontSize},
                                     {QStringLiteral("color"), color}});
        QVERIFY(renderer);
        // The renderer is a QML type without a C++ class to name, so the spy uses the string form
        // of the signal. The argument types must match the QML signal's exactly, or the spy
        // records nothing.
        QSignalSpy requests(renderer, SIGNAL(textOutlineRequested(bool, QColor, double, double)));
        // Requests sent while show() set up the renderer came before the spy and are not counted.
        // The explicit call must therefore produce exactly one.
        QMetaObject::invokeMethod(renderer, "updateEffects");
        QCOMPARE(requests.count(), 1);
        const QList<QVariant> request = requests.first();
        QCOMPARE(request.at(0).toBool(), enabled);
        QCOMPARE(request.at(1).value<QColor>(), outline);
        QCOMPARE(request.at(2).toDouble(), width);
        // Alpha passes through a colour channel and may be rounded on the way. A tolerance of 0.01
        // absorbs that and still tells 0.502 from 1.0.
        QVERIFY(std::abs(request.at(3).toDouble() - opacity) < 0.01);
    }

    // In the renderer frame, the Outlined style draws a band in the contrast colour around the
    // glyphs; the other styles draw none.
    void frameDrawsTheRequestedOutline_data()
    {
        QTest::addColumn<int>("fontStyle");
        QTest::addColumn<bool>("outlined");
        QTest::newRow("standard") << 0 << false;
        QTest::newRow("outlined") << 1 << true;
    }
    // Builds its document by hand instead of through show(), because the outline is drawn by the
    // frame around the renderer and start() creates no frame.
    void frameDrawsTheRequestedOutline()
    {
        QFETCH(int, fontStyle);
        QFETCH(bool, outlined);
        m_document = std::make_unique<Document>(new CaptureModel(nullptr));
        QSignalSpy ended(stack(), &DocumentCommandStack::addAnnotationEnded);
        stack()->addAnnotation(QStringLiteral("text"),
                               {{QStringLiteral("text"), QStringLiteral("Outline")},
                                {QStringLiteral("fontSize"), 48.0},
                                {QStringLiteral("fontStyle"), fontStyle},
                                {QStringLiteral("shadowEnabled"), false},
                                {QStringLiteral("color"), QColor(0, 0, 255)}},
                               {});
        m_id = ended.first().first().toString();
        QVariant item;
        // The frame is placed at bounds.x - 80 and the renderer inside it at 80 - bounds.x. The
        // offsets cancel, so the annotation appears where windowBox() expects it, with 80 px
        // around it for effects.
        QMetaObject::invokeMethod(m_window.get(), "startFramed", Q_RETURN_ARG(QVariant, item),
                                  Q_ARG(QVariant, QStringLiteral("TextRenderer")),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(m_document.get())),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(annotation())), Q_ARG(QVariant, m_id),
                                  Q_ARG(QVariant, m_document->getAnnotationBounds(m_id)));
        QVERIFY(qvariant_cast<QQuickItem*>(item));
        const auto white = [](QRgb p) { return qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) > 230; };
        // The band lies around the glyphs and can pass the edge of the text box, so the searched
        // area is 10 px larger on each side.
        const QRect area = windowBox().adjusted(-10, -10, 10, 10);
        // Effects may need a few frames, so the window is grabbed again until the glyphs appear.
        // This must come first: it proves that the text is drawn, without which zero white pixels
        // in the standard style would mean nothing.
        QTRY_VERIFY(countPixels(grab(), area, isBlue) > 50);
        if (outlined)
            QTRY_VERIFY(countPixels(grab(), area, white) > 200);
        else
            QCOMPARE(countPixels(grab(), area, white), 0);
    }

    void overflowBadgeShowsUnderAClippedBox()
    {
        QQuickItem* renderer = show(QStringLiteral("text"), QStringLiteral("TextRenderer"),
                                    {{QStringLiteral("text"), QStringLiteral("one two three four five six")}});
        QVERIFY(renderer);
        // A text that fits shows no badge.
        QPointer<QQuickItem> badge = child(renderer, "clippingIndicator");
        // The indicator exists from the start and is only hidden, so the checks below can follow
        // one item through both states.
        QVERIFY(badge);
        QVERIFY(!badge->isVisible());
        // Keeps the measured bounds, so the end of the test can bring back a box that is known to
        // fit.
        const QRectF fitting = m_document->getAnnotationBounds(m_id);
        m_document->updateAnnotationBounds(m_id, QRectF(0, 0, 60, 20), EditorTypes::ResizeSource::None);
        QVERIFY(renderer->property("isTextClipped").toBool());
        QVERIFY(badge->isVisible());
        // The box starts at 0 and is 20 high, so the badge sits 16 px below its bottom edge, at y
        // = 36. It is centred on the 60 px width: a badge 40 px wide would start at x = 10.
        QCOMPARE(badge->y(), 20.0 + 16.0);
        QCOMPARE(badge->x(), (60 - badge->width()) / 2);
        // The badge's own rectangle is mapped to the scene, since a grab is in window coordinates.
        // Any pixel that differs from the window's grey shows that something was painted there.
        QVERIFY(countPixels(grab(), badge->mapRectToScene(badge->boundingRect()).toAlignedRect(), [](QRgb p) {
            return p != qRgb(0x80, 0x80, 0x80);
        }) > 0);
        // The indicator has to follow the bounds in both directions. There is no wait before the
        // checks, so the renderer must update within the call.
        m_document->updateAnnotationBounds(m_id, fitting, EditorTypes::ResizeSource::None);
        QVERIFY(!renderer->property("isTextClipped").toBool());
        QVERIFY(!badge->isVisible());
    }

    // A text far longer than its box lays out and draws only the lines that reach into it: the
    // box shows what all of its lines would show, and it still tells that the text does not fit.
    void aLongTextDrawsOnlyTheLinesItsBoxShows()
    {
        // 2500 letters are as many as the text limit in lengthLimitCutsBetweenGraphemes allows.
        // They contain no space, so lines can only break inside the run of letters.
        QString text;
        for (int i = 0; i < 2500; ++i)
            text += QLatin1Char(char('a' + i % 26));
        QQuickItem* renderer = show(QStringLiteral("text"), QStringLiteral("TextRenderer"),
                                    {{QStringLiteral("text"), text}, {QStringLiteral("color"), QColor(0, 0, 255)}});
        QVERIFY(renderer);
        m_document->updateAnnotationBounds(m_id, QRectF(0, 0, 400, 130), EditorTypes::ResizeSource::None);
        QVERIFY(renderer->property("isTextClipped").toBool());
        QQuickItem* shown = child(renderer, "textElement");
        // Read before the limit is lifted further down, because the same property then reports all
        // the lines.
        const int lines = shown->property("lineCount").toInt();
        const QImage bounded = grab().copy(windowBox());
        // The lowest 12 rows of the box must hold ink. A line limit that is one too low would
        // leave them empty, even though the text above looked right.
        QVERIFY(countPixels(bounded, QRect(0, bounded.height() - 12, bounded.width(), 12), isBlue) > 0);
        // Replaces the renderer's own limit with no limit, so the same item lays out the whole
        // text. Only this renderer is affected, and cleanup() deletes it.
        shown->setProperty("maximumLineCount", std::numeric_limits<int>::max());
        QVERIFY2(shown->property("lineCount").toInt() > 3 * lines,
                 qPrintable(QStringLiteral("%1 lines of %2").arg(lines).arg(shown->property("lineCount").toInt())));
        // Lines beyond the limit must not have added a single pixel to the box, so the two
        // pictures have to be identical.
        QCOMPARE(grab().copy(windowBox()), bounded);
    }

    // Typing is one undo step; Escape goes back to the text the edit began with through the
    // command stack, so neither undo nor redo ever brings the cancelled text back.
    void typingAndEscapeAreUndoable_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("kind");
        QTest::newRow("text") << "text" << "TextRenderer";
        QTest::newRow("sticky note") << "sticky_note" << "StickyNoteRenderer";
    }
    void typingAndEscapeAreUndoable()
    {
        QFETCH(QString, type);
        QFETCH(QString, kind);
        QQuickItem* renderer = show(type, kind, {{QStringLiteral("text"), QStringLiteral("Start")}});
        QVERIFY(renderer);
        // The box grows as text is typed, so the end point is kept to show that cancelling
        // restores the size along with the text.
        const QPointF startEnd = annotation()->property("endPoint").toPointF();
        // Adding the annotation may already have left steps on the stack, so the later counts are
        // relative to this one.
        const int base = stack()->undoStack()->count();
        // One nobody has edited has no field.
        QVERIFY(!child(renderer, "textInput"));
        QCOMPARE(renderer->property("originalText"), QVariant(QString()));
        edit();
        QVERIFY(renderer->property("isEditing").toBool());
        QQuickItem* field = child(renderer, "textInput");
        QTRY_VERIFY(field->hasActiveFocus());
        typeText(QStringLiteral(" more"));
        QCOMPARE(annotation()->property("text").toString(), QStringLiteral("Start more"));
        QCOMPARE(renderer->property("originalText").toString(), QStringLiteral("Start"));
        // Five key clicks have changed the text five times, but they merge into one step.
        QCOMPARE(stack()->undoStack()->count(), base + 1);
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QCOMPARE(annotation()->property("text").toString(), QStringLiteral("Start"));
        QCOMPARE(annotation()->property("endPoint").toPointF(), startEnd);
        QVERIFY(editedId().isEmpty());
        QVERIFY(!renderer->property("isEditing").toBool());
        // The field still exists after the edit, so it must give up the focus. Otherwise it would
        // go on taking keys while hidden.
        QVERIFY(!field->hasActiveFocus());
        // The restore is its own step: undoing it gives the typed text back.
        QCOMPARE(stack()->undoStack()->count(), base + 2);
        // The first undo reverts only the restore made by Escape, and redo applies it again, with
        // text and box size together.
        stack()->undoStack()->undo();
        QCOMPARE(annotation()->property("text").toString(), QStringLiteral("Start more"));
        stack()->undoStack()->redo();
        QCOMPARE(annotation()->property("text").toString(), QStringLiteral("Start"));
        QCOMPARE(annotation()->property("endPoint").toPointF(), startEnd);
    }

    // While the user types, the box grows with the text (in width, or in height once the width is
    // fixed) and the edit field lays the text out inside it: no letter wraps away or hides past
    // the box's edge, where the handles sit.
    void typedTextGrowsTheBoxAndStaysInside_data()
    {
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<bool>("widthCommitted");
        QTest::newRow("24 px") << 24.0 << false;
        QTest::newRow("100 px") << 100.0 << false;
        QTest::newRow("fixed width") << 24.0 << true;
    }
    // Starts from an empty text and checks the field after each of the 34 key clicks, so a letter
    // that overflows for one step only, in the middle of a word, is caught too.
    void typedTextGrowsTheBoxAndStaysInside()
    {
        QFETCH(double, fontSize);
        QFETCH(bool, widthCommitted);
        QQuickItem* renderer =
            show(QStringLiteral("text"), QStringLiteral("TextRenderer"),
                 {{QStringLiteral("fontSize"), fontSize}, {QStringLiteral("color"), QColor(0, 0, 255)}});
        QVERIFY(renderer);
        if (widthCommitted) {
            // The width is fixed first and the box then set to 150 by 30. From here on typing may
            // only add height, which the check for a width of 150 at the end confirms.
            QVERIFY(QMetaObject::invokeMethod(annotation(), "commitWidth"));
            annotation()->setProperty("endPoint", annotation()->property("startPoint").toPointF() + QPointF(150, 30));
        }
        edit();
        QQuickItem* field = child(renderer, "textInput");
        QTRY_VERIFY(field->hasActiveFocus());
        const QString typed = QStringLiteral("Wide words wrap while we type them");
        for (const QChar ch : typed) {
            QTest::keyClick(m_window.get(), ch.toLatin1());
            // Built before the checks so that a failure names the text typed so far and the sizes
            // at that moment.
            const QString state = QStringLiteral("after \"%1\": field %2 x %3 in %4 lines, box %5 x %6")
                                      .arg(field->property("text").toString())
                                      .arg(field->property("contentWidth").toDouble())
                                      .arg(field->property("contentHeight").toDouble())
                                      .arg(field->property("lineCount").toInt())
                                      .arg(field->width())
                                      .arg(field->height());
            // Half a pixel in width and one in height allow for fractional font metrics. More than
            // that would mean letters past the edge of the box.
            QVERIFY2(field->property("contentWidth").toDouble() <= field->width() + 0.5, qPrintable(state));
            QVERIFY2(field->property("contentHeight").toDouble() <= field->height() + 1, qPrintable(state));
            // With a free width the box must widen before the field wraps. The text has no line
            // break, so it stays on one line.
            if (!widthCommitted)
                QVERIFY2(field->property("lineCount").toInt() == 1, qPrintable(state));
        }
        QCOMPARE(annotation()->property("text").toString(), typed);
        const QSizeF box = windowBox().size();
        if (widthCommitted) {
            QCOMPARE(box.width(), 150.0);
            QVERIFY(field->property("lineCount").toInt() > 1);
        } else {
            // The box must really have grown with the text: it has to pass 240 px at a font size
            // of 24 and 1000 px at 100.
            QVERIFY(box.width() > 10 * fontSize);
        }
        // What was typed is all drawn inside the box once the edit ends.
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        const QImage image = grab();
        // Read again after the commit, so the drawn text is compared with the box as it is once
        // the edit has ended.
        const QRect drawn = windowBox();
        QVERIFY(countPixels(image, drawn, isBlue) > 50);
        QCOMPARE(countPixels(image, QRect(drawn.right() + 1, drawn.top(), 60, drawn.height()), isBlue), 0);
        QCOMPARE(countPixels(image, QRect(drawn.left(), drawn.bottom() + 1, drawn.width(), 60), isBlue), 0);
    }

    // Plain Return ends the edit and leaves no line break behind, while Shift+Return inserts one
    // and keeps editing.
    void returnCommitsAndShiftReturnBreaksTheLine()
    {
        QQuickItem* renderer = show(QStringLiteral("text"), QStringLiteral("TextRenderer"),
                                    {{QStringLiteral("text"), QStringLiteral("Line")}});
        QVERIFY(renderer);
        edit();
        QTRY_VERIFY(child(renderer, "textInput")->hasActiveFocus());
        QTest::keyClick(m_window.get(), Qt::Key_Return, Qt::ShiftModifier);
        typeText(QStringLiteral("two"));
        // The annotation already holds the new text while the edit is open, so Return has nothing
        // left to write and the same value is expected after it.
        QCOMPARE(annotation()->property("text").toString(), QStringLiteral("Line\ntwo"));
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QVERIFY(editedId().isEmpty());
        QCOMPARE(annotation()->property("text").toString(), QStringLiteral("Line\ntwo"));
        QVERIFY(child(renderer, "displayContainer")->isVisible());
        // The hidden field no longer takes the keys: the next letters are the editor's.
        QVERIFY(!child(renderer, "textInput")->hasActiveFocus());
        typeText(QStringLiteral("v"));
        QCOMPARE(annotation()->property("text").toString(), QStringLiteral("Line\ntwo"));
    }

    // The first focus puts the cursor after the text; losing the focus and getting it back
    // keeps the cursor where the user left it, and never ends the edit.
    void focusComingBackKeepsTheCursor()
    {
        QQuickItem* renderer = show(QStringLiteral("text"), QStringLiteral("TextRenderer"),
                                    {{QStringLiteral("text"), QStringLiteral("abcdef")}});
        QVERIFY(renderer);
        edit();
        QQuickItem* field = child(renderer, "textInput");
        QTRY_VERIFY(field->hasActiveFocus());
        // "abcdef" has six characters, so position 6 is the end. Nothing may be selected, or the
        // first key would replace the whole text.
        QCOMPARE(field->property("cursorPosition").toInt(), 6);
        QCOMPARE(field->property("selectedText").toString(), QString());
        // Moves the cursor between "b" and "c", a place that differs from the end, so a focus
        // handler that jumps to the end again would show up.
        field->setProperty("cursorPosition", 2);
        QMetaObject::invokeMethod(m_window.get(), "focusElsewhere");
        QVERIFY(!field->hasActiveFocus());
        // Losing the focus alone must not commit or cancel. The session ends the edit on Return or
        // Escape.
        QVERIFY(renderer->property("isEditing").toBool());
        field->forceActiveFocus();
        QCOMPARE(field->property("cursorPosition").toInt(), 2);
        typeText(QStringLiteral("X"));
        QCOMPARE(annotation()->property("text").toString(), QStringLiteral("abXcdef"));
    }

    // A paste over the limit keeps what fits, cut where no emoji is split in half.
    void lengthLimitCutsBetweenGraphemes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("limit");
        QTest::newRow("text") << "TextRenderer" << "text" << 2500;
        QTest::newRow("sticky note") << "StickyNoteRenderer" << "sticky_note" << 500;
    }
    // Sets the field's text in one go, as a paste would, and expects field and annotation to agree
    // after each change.
    void lengthLimitCutsBetweenGraphemes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, type);
        QFETCH(int, limit);
        QQuickItem* renderer = show(type, kind, {});
        QVERIFY(renderer);
        // A note also refuses text that does not fit its card. The large box keeps that rule out
        // of play, so the length limit alone decides.
        if (type == QLatin1String("sticky_note"))
            m_document->updateAnnotationBounds(m_id, QRectF(0, 0, 1200, 1400), EditorTypes::ResizeSource::None);
        edit();
        QQuickItem* field = child(renderer, "textInput");
        // The four UTF-8 bytes form one emoji, which QString stores as two code units.
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
        // With a limit of 2500, the 2499 letters leave room for one unit, but the emoji needs two.
        // It is dropped whole, and "tail" must not move up into the free place, so 2499 letters
        // remain.
        field->setProperty("text", QString(limit - 1, QLatin1Char('a')) + face + QStringLiteral("tail"));
        const QString stored = annotation()->property("text").toString();
        QCOMPARE(stored, QString(limit - 1, QLatin1Char('a')));
        QCOMPARE(field->property("text").toString(), stored);
        // The free unit can still be used: one more letter brings the text to exactly the limit
        // and is accepted.
        field->setProperty("text", stored + QStringLiteral("b"));
        QCOMPARE(annotation()->property("text").toString(), stored + QStringLiteral("b"));
        // At the limit, a further character is refused.
        field->setProperty("text", stored + QStringLiteral("bc"));
        QCOMPARE(field->property("text").toString(), stored + QStringLiteral("b"));
        QCOMPARE(annotation()->property("text").toString(), stored + QStringLiteral("b"));
    }

    void noteDrawsItsCardAndText()
    {
        QQuickItem* renderer = show(QStringLiteral("sticky_note"), QStringLiteral("StickyNoteRenderer"),
                                    {{QStringLiteral("text"), QStringLiteral("Note")}});
        QVERIFY(renderer);
        const QImage image = grab();
        const QRect box = windowBox();
        // The note was given no size, so this is its default card, and the probes below are placed
        // relative to it.
        QCOMPARE(box.size(), QSize(175, 200));
        // Each channel may be off by up to 5 from the card colour, which absorbs small rounding
        // differences in rendering.
        const auto card = [](QRgb p) {
            return qAbs(qRed(p) - 0xFC) < 6 && qAbs(qGreen(p) - 0xE1) < 6 && qAbs(qBlue(p) - 0x9C) < 6;
        };
        const auto dark = [](QRgb p) { return qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60; };
        QVERIFY(card(image.pixel(box.left() + 5, box.bottom() - 5)));
        // The top band is darker than the card.
        const QRgb top = image.pixel(box.left() + 5, box.top() + 1);
        // The card's green is 225, so the band must be below 205, a difference too large to be
        // rounding.
        QVERIFY(qGreen(top) < 0xE1 - 20);
        // The area is inset by 24 px on each side, which keeps the band and the card's edges out
        // of the count. The card itself is far too light to match, so dark pixels here are text.
        QVERIFY(countPixels(image, box.adjusted(24, 24, -24, -24), dark) > 30);
        QCOMPARE(countPixels(image, QRect(box.right() + 3, box.top(), 40, box.height()), card), 0);
        // The renderer must use the size the annotation computes. If the two differed, the
        // annotation would accept or refuse text for a layout other than the one shown.
        QCOMPARE(renderer->property("fittedFontSize").toDouble(),
                 qobject_cast<StickyNoteAnnotation*>(annotation())->computeFittedFontSize());
    }

    // A text that would not fit even at twice the base height is neither kept nor written as a
    // step, so redoing the edit brings back the last text the note took.
    void refusedNoteTextLeavesTheFieldAndHistoryOnTheAcceptedText()
    {
        QQuickItem* renderer = show(QStringLiteral("sticky_note"), QStringLiteral("StickyNoteRenderer"), {});
        QVERIFY(renderer);
        edit();
        QQuickItem* field = child(renderer, "textInput");
        QTRY_VERIFY(field->hasActiveFocus());
        typeText(QStringLiteral("fits"));
        const double fitted = renderer->property("fittedFontSize").toDouble();
        QCOMPARE(fitted, qobject_cast<StickyNoteAnnotation*>(annotation())->computeFittedFontSize());
        // 90 times "word " is 450 characters, and 454 with "fits", which is below the note's limit
        // of 500. The refusal therefore comes from the fit and not from the length.
        QString tooLong;
        for (int i = 0; i < 90; ++i)
            tooLong += QStringLiteral("word ");
        field->setProperty("text", QStringLiteral("fits") + tooLong);
        QCOMPARE(annotation()->property("text").toString(), QStringLiteral("fits"));
        // The field must fall back to the accepted text as well, or it would show words the
        // annotation does not hold.
        QCOMPARE(field->property("text").toString(), QStringLiteral("fits"));
        // A single undo leads back to the empty note, which shows that the four letters were one
        // step and the refused text added none.
        stack()->undoStack()->undo();
        QCOMPARE(annotation()->property("text").toString(), QString());
        stack()->undoStack()->redo();
        QCOMPARE(annotation()->property("text").toString(), QStringLiteral("fits"));
        // The card still has its default size after the redo, so the refused text has not left a
        // taller note behind.
        QCOMPARE(annotation()->property("endPoint").toPointF(), QPointF(175, 200));
    }
};

// Supplies main() with the application object the window needs. The class uses Q_OBJECT inside a
// source file, so its generated moc code has to be included after the class definition.
QTEST_MAIN(TextRenderersTest)
#include "text_renderers_test.moc"
