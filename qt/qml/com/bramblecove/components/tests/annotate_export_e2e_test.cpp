#include "EditorAppStack.h"
#include "PatternWindow.h"

#include "app/AfterCaptureFlow.h"
#include "app/CaptureInitializer.h"
#include "core/SettingsManager.h"

#include "capture/CaptureImageProvider.h"
#include "capture/CaptureLifecycle.h"
#include "document/CompositionModel.h"
#include "document/DocumentManager.h"
#include "document/format/AssetManager.h"
#include "document/format/MediaImageProvider.h"
#include "export/ExportManager.h"
#include "platform/CrossPlatformManager.h"
#include "windows/WindowManager.h"

#include "test-support/ReadClipboard.h"

#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

// A capture of the test's private X server opened in the real editor window: every tool picked
// from the tool bar with clicks through XTest, each of the twelve annotation types drawn on the
// canvas, a colour and an option changed in the options panel, the artboard cropped with
// snapping, PNG exports at 1x and 2x through the export manager and a copy to the clipboard read
// back with xclip; the exported pixels are probed and the saved document is read back.
// Screenshots of the editor with each tool's options panel land under screenshots/.
namespace {

const QString Uri = QStringLiteral("com.bramblecove.components");
const QSize CaptureSize(840, 520);
const QColor Paper(200, 200, 200);
// Where the capture holds a fine checker pattern, for the redaction to hide.
const QRect Checkered(600, 160, 200, 160);

int colourDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

QString screenshotPath(const QString& name)
{
    const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// One annotation drawn with a tool picked from the tool bar: a button (with the index of its
// group menu's entry, -1 for the face), then a drag or a click in canvas coordinates.
struct Stroke
{
    const char* type;
    const char* button;
    int menuIndex;
    int tool;
    QPointF from;
    QPointF to; // the same as from for a click
};

} // namespace

class TestAnnotateExportEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files;
    EditorAppStack m_app;
    QImage m_captured;
    QPointer<Document> m_doc;

    QQuickWindow* editor() const
    {
        return qobject_cast<QQuickWindow*>(m_app.windows->windowRoot(WindowManager::Editor));
    }
    QObject* singleton(const char* name) const
    {
        return m_app.engine->singletonInstance<QObject*>(Uri, QLatin1String(name));
    }
    QObject* session() const { return singleton("EditorSession"); }
    QObject* events() const { return singleton("EditorEvents"); }
    int tool() const { return session()->property("tools").value<QObject*>()->property("selectedToolType").toInt(); }
    QObject* viewport() const { return session()->property("viewport").value<QObject*>(); }
    double zoom() const { return viewport()->property("zoom").toDouble(); }
    QPointF pan() const { return viewport()->property("pan").toPointF(); }
    // An item of the editor by object name; items a Repeater made (the tool bar's buttons) have
    // no object parent, so the visual tree is searched as well.
    QQuickItem* named(const char* name) const
    {
        if (QQuickItem* child = editor()->findChild<QQuickItem*>(QLatin1String(name)))
            return child;
        return visualChild(editor()->contentItem(), QLatin1String(name));
    }
    static QQuickItem* visualChild(QQuickItem* item, QLatin1String name)
    {
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem* found = visualChild(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem* zoomable() const { return named("zoomableCanvas"); }
    QPoint windowPointOf(QPointF canvasPoint) const
    {
        return zoomable()->mapToScene(pan() + zoom() * canvasPoint).toPoint();
    }
    CompositionModel* composition() const { return m_doc->compositionModel(); }
    QRect crop() const { return m_doc->captureModel()->property("nativeSelectionMask").toRect(); }

    // A click through XTest at a point of the editor window: the X server's own pointer moves
    // and clicks, as a person's would.
    bool xtestClick(QPointF scenePoint)
    {
        const QPoint global = editor()->mapToGlobal(scenePoint.toPoint());
        const int status =
            QProcess::execute(QStringLiteral("xte"), {QStringLiteral("mousemove %1 %2").arg(global.x()).arg(global.y()),
                                                      QStringLiteral("usleep 30000"), QStringLiteral("mouseclick 1")});
        return status == 0;
    }

    bool xtestClickItem(QQuickItem* item, double fx = 0.5, double fy = 0.5)
    {
        return item && xtestClick(item->mapToScene(QPointF(item->width() * fx, item->height() * fy)));
    }

    void drag(QPoint from, QPoint to)
    {
        QTest::mouseMove(editor(), from);
        QTest::mousePress(editor(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(editor(), from + (to - from) * i / 8);
        QTest::mouseRelease(editor(), Qt::LeftButton, {}, to);
    }

    // Picks a tool from the tool bar: the button's face, or an entry of its group menu.
    void pickTool(const char* button, int menuIndex, int expected)
    {
        QQuickItem* face = named(button);
        QVERIFY2(face, button);
        if (menuIndex < 0) {
            QVERIFY(xtestClickItem(face, 0.3));
        } else {
            auto* menu = face->findChild<QObject*>(QStringLiteral("popup"));
            QVERIFY(menu);
            // The caret is the right end of a group button.
            QVERIFY(xtestClick(face->mapToScene(QPointF(face->width() - 3, face->height() / 2))));
            QTRY_VERIFY(menu->property("opened").toBool());
            QQuickItem* entry = nullptr;
            QVERIFY(QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, menuIndex)));
            QVERIFY(entry);
            QVERIFY(xtestClickItem(entry));
            QTRY_VERIFY(!menu->property("visible").toBool());
        }
        QTRY_COMPARE(tool(), expected);
    }

    QQuickItem* optionsPanel() const { return named("optionsPanel"); }

    // The panel's row of a property, once its control is there.
    QQuickItem* optionRow(const QString& property)
    {
        QQuickItem* row = nullptr;
        const auto find = [&] {
            auto* rows = optionsPanel()->findChild<QQuickItem*>(QStringLiteral("controlsRow"));
            row = nullptr;
            for (QQuickItem* child : rows ? rows->childItems() : QList<QQuickItem*>{})
                if (child->property("propertyName").toString() == property
                    && child->property("control").value<QQuickItem*>())
                    row = child;
            return row != nullptr;
        };
        if (!QTest::qWaitFor(find, 5000))
            return nullptr;
        QTest::qWait(50);
        find();
        return row;
    }

    // Waits until the options panel has slid in, then saves a picture of the editor.
    void screenshotWithPanel(const QString& name)
    {
        QQuickItem* panel = optionsPanel();
        QVERIFY(panel);
        QTRY_VERIFY_WITH_TIMEOUT(panel->property("isFullyVisible").toBool(), 5000);
        QTest::qWait(50);
        const QImage shot = editor()->grabWindow();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(screenshotPath(QStringLiteral("editor-options-%1.png").arg(name))));
    }

    // The editor's exportable content rendered through the export manager at a scale, as the
    // utility bar's actions do.
    QImage exportAt(double scale)
    {
        QMetaObject::invokeMethod(events(), "exportScaleChangeRequested", Q_ARG(double, scale));
        QMetaObject::invokeMethod(events(), "exportDpiChangeRequested", Q_ARG(double, 1.0));
        auto* manager = qobject_cast<ExportManager*>(singleton("ExportManager"));
        auto* content = editor()->property("exportableContent").value<QQuickItem*>();
        if (!manager || !content || !QTest::qWaitFor([&] { return manager->exportDPI() == 1.0; }, 5000))
            return {};
        QImage result;
        bool done = false;
        manager->contentToImage(content, session()->property("exportScale").toDouble(), QStringLiteral("file"),
                                [&](const QImage& image) {
            result = image;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 30000))
            return {};
        // Written as the export writes a file, and read back from it.
        const QString path = m_files.filePath(QStringLiteral("export-%1x.png").arg(scale));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(manager->encodeImage(result, QStringLiteral("PNG"), -1)) <= 0)
            return {};
        file.close();
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        m_app.start(this);

        // The capture: a real picture of the X server's screen showing the pattern window.
        const QRect shown(QPoint(60, 60), CaptureSize);
        {
            PatternWindow pattern(shown, Paper, Checkered);
            pattern.show();
            QVERIFY(QTest::qWaitForWindowExposed(&pattern, 30000));
            QTRY_VERIFY_WITH_TIMEOUT(
                QGuiApplication::primaryScreen()->grabWindow(0, shown.x(), shown.y(), 4, 4).toImage().pixelColor(1, 1)
                    == Paper,
                10000);
            m_captured = QGuiApplication::primaryScreen()
                             ->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
        }
        QCOMPARE(m_captured.size(), CaptureSize);
        QCOMPARE(m_captured.pixelColor(Checkered.topLeft() + QPoint(1, 1)), QColor(Qt::white));

        m_doc = m_app.documents->createDocument();
        m_doc->setFilePath(m_files.filePath(QStringLiteral("annotated.quillpack")));
        m_app.lifecycle->begin(m_doc);
        m_doc->captureModel()->setCompletedCapture(m_captured, 0);
        QTRY_VERIFY_WITH_TIMEOUT(editor() && editor()->isExposed(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(editor()->property("document").value<Document*>() == m_doc
                                     && zoomable()->property("initialCenteringDone").toBool(),
                                 30000);
        editor()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(editor(), 10000));
        QTRY_VERIFY_WITH_TIMEOUT(!m_doc->isSaving() && !m_doc->isCapturingThumbnail()
                                     && !m_doc->captureModel()->captureFinalizationPending(),
                                 30000);

        // A known view: the whole capture at 1:1, clear of the utility bar on the left and of
        // the tool bar and its options panel below.
        editor()->setGeometry(QRect(40, 20, 1600, 1000));
        QTRY_VERIFY(editor()->height() > 900 && zoomable()->height() > 800);
        QVERIFY(
            QMetaObject::invokeMethod(events(), "setZoomRequested", Q_ARG(double, 1.0), Q_ARG(QPointF, QPointF(0, 0))));
        QVERIFY(QMetaObject::invokeMethod(events(), "setPanRequested", Q_ARG(QPointF, QPointF(180, 40))));
        QTRY_COMPARE(pan(), QPointF(180, 40));
    }

    void cleanupTestCase() { m_app.stop(); }

    // Draws all twelve types, crops, exports, copies, saves and reads back.
    void annotateCropExportAndReload()
    {
        // The canvas stays clear of the tool bar and the options panel above it.
        QQuickItem* bar = named("penButton");
        QVERIFY(bar);
        const int canvasBottom = windowPointOf(QPointF(0, CaptureSize.height())).y();
        const int barTop = bar->mapToScene(QPointF(0, 0)).y();
        QVERIFY2(canvasBottom < barTop - 100, qPrintable(QStringLiteral("the editor window (%1x%2) is too small: %3 %4")
                                                             .arg(editor()->width())
                                                             .arg(editor()->height())
                                                             .arg(canvasBottom)
                                                             .arg(barTop)));

        using T = int;
        const Stroke strokes[] = {
            {"arrow", "shapesButton", -1, T(1), {60, 60}, {200, 60}},
            {"line", "shapesButton", 1, T(2), {240, 60}, {380, 60}},
            {"rectangle", "shapesButton", 2, T(4), {420, 20}, {580, 120}},
            {"ellipse", "shapesButton", 3, T(5), {650, 20}, {790, 120}},
            {"pen", "penButton", -1, T(10), {60, 220}, {200, 240}},
            {"highlight", "highlighterButton", -1, T(11), {240, 220}, {380, 240}},
            {"spotlight", "spotlightButton", -1, T(6), {420, 180}, {560, 300}},
            {"redact", "redactButton", -1, T(8), {620, 180}, {780, 300}},
            {"text", "textToolsButton", -1, T(3), {80, 400}, {80, 400}},
            {"sticky_note", "textToolsButton", 1, T(14), {260, 400}, {260, 400}},
            {"counter", "counterButton", -1, T(13), {470, 400}, {470, 400}},
        };

        QHash<QString, QString> idOf;
        QColor chosenColour;
        double chosenWidth = 0;
        for (const Stroke& s : strokes) {
            const QString type = QLatin1String(s.type);
            pickTool(s.button, s.menuIndex, s.tool);
            if (QTest::currentTestFailed())
                return;
            screenshotWithPanel(type);

            if (type == u"rectangle") {
                // The colour from the selector's wheel and a wider stroke from the panel's slider.
                QQuickItem* wheel = named("colorWheel");
                QVERIFY(wheel);
                auto* ring = wheel->findChild<QQuickItem*>(QStringLiteral("wheelCanvas"));
                QVERIFY(ring && ring->isVisible());
                QQuickItem* selector = named("colorSelector");
                const QColor before = selector->property("selectedColor").value<QColor>();
                QVERIFY(xtestClick(ring->mapToScene(QPointF(ring->width() * 0.2, ring->height() * 0.35))));
                QTRY_VERIFY(selector->property("selectedColor").value<QColor>() != before);
                chosenColour = selector->property("selectedColor").value<QColor>();

                QQuickItem* row = optionRow(QStringLiteral("strokeWidth"));
                QVERIFY(row);
                auto* control = row->property("control").value<QQuickItem*>();
                auto* slider = control->findChild<QQuickItem*>(QStringLiteral("slider"));
                QVERIFY(slider);
                const double widthBefore = control->property("value").toDouble();
                QVERIFY(xtestClickItem(slider, 0.6));
                QTRY_VERIFY(control->property("value").toDouble() > widthBefore);
                chosenWidth = control->property("value").toDouble();
                screenshotWithPanel(QStringLiteral("rectangle-changed"));
            }

            const QStringList before = composition()->getAnnotationIdsForFrame(0);
            const QPoint from = windowPointOf(s.from);
            if (s.from == s.to)
                QTest::mouseClick(editor(), Qt::LeftButton, {}, from);
            else
                drag(from, windowPointOf(s.to));
            QTRY_COMPARE(composition()->getAnnotationIdsForFrame(0).size(), before.size() + 1);
            QString id;
            for (const QString& candidate : composition()->getAnnotationIdsForFrame(0))
                if (!before.contains(candidate))
                    id = candidate;
            QCOMPARE(composition()->getAnnotationObject(id)->property("type").toString(), type);
            idOf.insert(type, id);
            if (type == u"text" || type == u"sticky_note") {
                for (const char key : {'Q', 'u', 'i', 'l', 'l'})
                    QTest::keyClick(editor(), key);
                QTest::qWait(50);
            }
        }

        // Media has no tool of its own (it comes from a file or the pasteboard): the image is
        // imported into the document and added as the import does, through the event bus.
        {
            QImage picture(100, 60, QImage::Format_RGB32);
            picture.fill(QColor(20, 160, 60));
            const QString assetId = m_doc->assetManager()->importPixmap(QPixmap::fromImage(picture));
            QVERIFY(!assetId.isEmpty());
            const QStringList before = composition()->getAnnotationIdsForFrame(0);
            const QVariantMap properties{{"position", QPointF(640, 370)}, {"startPoint", QPointF(0, 0)},
                                         {"endPoint", QPointF(100, 60)},  {"assetId", assetId},
                                         {"originalWidth", 100},          {"originalHeight", 60}};
            QVERIFY(QMetaObject::invokeMethod(events(), "annotationAddRequested",
                                              Q_ARG(QString, QStringLiteral("media")), Q_ARG(QVariant, properties)));
            QTRY_COMPARE(composition()->getAnnotationIdsForFrame(0).size(), before.size() + 1);
            for (const QString& candidate : composition()->getAnnotationIdsForFrame(0))
                if (!before.contains(candidate))
                    idOf.insert(QStringLiteral("media"), candidate);
        }
        QCOMPARE(idOf.size(), 12);

        // The option and colour reached the rectangle drawn after them.
        QObject* rectangle = composition()->getAnnotationObject(idOf.value(QStringLiteral("rectangle")));
        QCOMPARE(rectangle->property("color").value<QColor>().rgb(), chosenColour.rgb());
        QCOMPARE(rectangle->property("strokeWidth").toDouble(), chosenWidth);
        // The text typed into the text box and the note stayed.
        pickTool("pointerButton", -1, 0);
        QVERIFY(!QTest::currentTestFailed());
        QTRY_COMPARE(
            composition()->getAnnotationObject(idOf.value(QStringLiteral("text")))->property("text").toString(),
            QStringLiteral("Quill"));

        // The artboard: the east side dragged in, then back to within a few pixels of the
        // capture's edge, where it snaps; then the west and south sides in.
        pickTool("artboardButton", -1, 9);
        QVERIFY(!QTest::currentTestFailed());
        screenshotWithPanel(QStringLiteral("artboard"));
        const auto handle = [this](const char* name) -> QQuickItem* {
            QQuickItem* board = named("artboard");
            return board ? board->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
        };
        const auto dragHandle = [&](const char* name, QPoint by) {
            QQuickItem* h = handle(name);
            QVERIFY2(h, name);
            QTRY_COMPARE(h->opacity(), 1.0);
            const QPoint at = h->mapToScene(QPointF(h->width() / 2, h->height() / 2)).toPoint();
            drag(at, at + by);
        };
        const int w = CaptureSize.width(), h = CaptureSize.height();
        struct Crop
        {
            const char* handle;
            QPoint by;
            QRect expected;
        };
        const Crop crops[] = {
            {"handleEast", {-200, 0}, QRect(0, 0, w - 200, h)},
            {"handleEast", {195, 0}, QRect(0, 0, w, h)}, // snapped to the capture's edge
            {"handleWest", {40, 0}, QRect(40, 0, w - 40, h)},
            {"handleSouth", {0, -20}, QRect(40, 0, w - 40, h - 20)},
        };
        for (const Crop& c : crops) {
            dragHandle(c.handle, c.by);
            if (QTest::currentTestFailed())
                return;
            QTRY_COMPARE(crop(), c.expected);
        }
        pickTool("pointerButton", -1, 0);
        QVERIFY(!QTest::currentTestFailed());
        const QRect cropped = crop();

        // Exports at 1x and 2x: each annotation shows where it was drawn.
        for (const double scale : {1.0, 2.0}) {
            const QImage exported = exportAt(scale);
            QCOMPARE(exported.size(), cropped.size() * scale);
            QVERIFY(exported.save(screenshotPath(QStringLiteral("editor-export-%1x.png").arg(scale))));
            const auto at = [&](QPointF canvas) {
                return exported.pixelColor(((canvas - QPointF(cropped.topLeft())) * scale).toPoint());
            };
            // Outside the spotlight the capture is dimmed; inside it shows as it was.
            const QColor dimmed = at(QPointF(400, 150));
            QVERIFY2(colourDistance(dimmed, Paper) > 30, qPrintable(dimmed.name()));
            QVERIFY2(colourDistance(at(QPointF(490, 240)), Paper) <= 12, qPrintable(at(QPointF(490, 240)).name()));
            // Each annotation's bounds hold pixels unlike the (dimmed) capture around them.
            for (auto it = idOf.cbegin(); it != idOf.cend(); ++it) {
                if (it.key() == u"spotlight" || it.key() == u"redact")
                    continue;
                // A straight line's bounds have no height: its stroke lies around them.
                const QRectF bounds =
                    composition()->getGlobalBounds(it.value()).adjusted(-4, -4, 4, 4).intersected(QRectF(cropped));
                QVERIFY2(!bounds.isEmpty(), qPrintable(it.key()));
                int strongest = 0;
                for (double y = bounds.top() + 1; y < bounds.bottom() - 1; y += 1)
                    for (double x = bounds.left() + 1; x < bounds.right() - 1; x += 1)
                        strongest = std::max(strongest, colourDistance(at(QPointF(x, y)), dimmed));
                QVERIFY2(strongest > 60,
                         qPrintable(QStringLiteral("%1 at %2x: %3").arg(it.key()).arg(scale).arg(strongest)));
            }
            // The redaction hides the checker under it.
            const QRect hidden = QRect(640, 200, 120, 80);
            const QRect exportedHidden((hidden.topLeft() - cropped.topLeft()) * scale, hidden.size() * scale);
            QVERIFY(patternShare(m_captured, hidden, 4) > 0.9);
            const double left = patternShare(exported, exportedHidden, qRound(4 * scale));
            QVERIFY2(left < 0.3, qPrintable(QString::number(left)));
            // The colour chosen in the selector shows on the rectangle's top side (dimmed by the
            // spotlight, which keeps its hue).
            QColor strongest;
            for (int y = 12; y <= 30; ++y)
                if (at(QPointF(500, y)).hsvSaturation() > strongest.hsvSaturation())
                    strongest = at(QPointF(500, y));
            const int hueGap = std::abs(strongest.hsvHue() - chosenColour.hsvHue());
            QVERIFY2(strongest.hsvSaturation() > 60 && std::min(hueGap, 360 - hueGap) < 20,
                     qPrintable(strongest.name() + QLatin1Char(' ') + chosenColour.name()));
        }

        // The copy to the clipboard, read back by another X client.
        auto* manager = qobject_cast<ExportManager*>(singleton("ExportManager"));
        auto* content = editor()->property("exportableContent").value<QQuickItem*>();
        manager->copyToClipboard(content, 1.0);
        QImage copied;
        // The clipboard's owner is this process: its event loop keeps running while xclip reads.
        QTRY_VERIFY_WITH_TIMEOUT((copied = clipboardPng()).size() == cropped.size(), 30000);
        QVERIFY(colourDistance(copied.pixelColor(QPoint(490, 240) - cropped.topLeft()), Paper) <= 12);

        // Saved through the document and read back with everything in it.
        const QString path = m_doc->filePath();
        m_doc->saveWithThumbnailAsync(content, path);
        QTRY_VERIFY_WITH_TIMEOUT(!m_doc->isSaving() && !m_doc->isDirty(), 30000);
        DocumentManager reader(m_app.platform);
        Document* loaded = reader.loadDocument(path);
        QVERIFY(loaded);
        QCOMPARE(loaded->captureModel()->property("nativeSelectionMask").toRect(), cropped);
        QCOMPARE(loaded->compositionModel()->getAnnotationIdsForFrame(0).size(), 12);
        for (auto it = idOf.cbegin(); it != idOf.cend(); ++it) {
            QObject* back = loaded->compositionModel()->getAnnotationObject(it.value());
            QVERIFY2(back, qPrintable(it.key()));
            QCOMPARE(back->property("type").toString(), it.key());
            const QRectF a = loaded->compositionModel()->getGlobalBounds(it.value());
            const QRectF b = composition()->getGlobalBounds(it.value());
            QVERIFY2((a.topLeft() - b.topLeft()).manhattanLength() < 0.01 && std::abs(a.width() - b.width()) < 0.01
                         && std::abs(a.height() - b.height()) < 0.01,
                     qPrintable(it.key()));
        }
        QObject* reloadedRectangle =
            loaded->compositionModel()->getAnnotationObject(idOf.value(QStringLiteral("rectangle")));
        QCOMPARE(reloadedRectangle->property("color").value<QColor>().rgb(), chosenColour.rgb());
        QCOMPARE(reloadedRectangle->property("strokeWidth").toDouble(), chosenWidth);
        QCOMPARE(loaded->compositionModel()
                     ->getAnnotationObject(idOf.value(QStringLiteral("text")))
                     ->property("text")
                     .toString(),
                 QStringLiteral("Quill"));
    }
};

QTEST_MAIN(TestAnnotateExportEndToEnd)
#include "annotate_export_e2e_test.moc"
