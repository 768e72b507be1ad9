#include "DialogItems.h"
#include "EditorAppStack.h"
#include "PatternWindow.h"
#include "ShareTestViewer.h"

#include "capture/CaptureLifecycle.h"
#include "core/SettingsManager.h"
#include "document/CompositionModel.h"
#include "document/DocumentManager.h"
#include "document/commands/DocumentCommandStack.h"
#include "export/ExportManager.h"
#include "export/PinnedImageWidget.h"
#include "export/ShareManager.h"
#include "test-support/SharePicker.h"
#include "windows/WindowManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

// The editor's output with its own controls and dialogs, on the test's X server: a capture with
// a redaction drawn over its checker pattern is exported through the export dialog as PNG and
// as JPEG (the name typed into the dialog, Enter pressed, with the artboard tool on too, whose
// own Enter and Escape keys stay in the editor) and the files are probed; the pin button puts a
// window above the others that the real pointer moves and its close control closes; the share button lists an
// application installed in the test's own XDG folders, which records the file it is started with; the tool bar's media
// button imports an image through its dialog; an imported image saved with Ctrl+S asks for a name and writes a document
// that reopens. Analytics record each output only once it happened. Pictures of the export dialog land under
// screenshots/.
namespace {

const QSize CaptureSize(640, 400);
const QColor Paper(200, 200, 200);
const QRect Checkered(360, 120, 200, 160);

QTemporaryDir* s_xdg = nullptr;

QString screenshotPath(const QString& name)
{
    const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

QStringList recordedArguments()
{
    return ShareTestViewer::recordedArguments(*s_xdg);
}

} // namespace

using DialogItems::findButton;
using DialogItems::findVisual;
using DialogItems::inDialog;

class TestEditorOutputEndToEnd : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files;
    EditorAppStack m_app;
    QPointer<Document> m_doc;
    QImage m_captured;

    QQuickWindow* editor() const { return m_app.editor(); }
    QObject* singleton(const char* name) const
    {
        return m_app.engine->singletonInstance<QObject*>(QStringLiteral("com.bramblecove.components"),
                                                         QLatin1String(name));
    }
    QObject* events() const { return singleton("EditorEvents"); }
    QObject* session() const { return singleton("EditorSession"); }
    int tool() const { return session()->property("tools").value<QObject*>()->property("selectedToolType").toInt(); }
    ExportManager* exportManager() const { return qobject_cast<ExportManager*>(singleton("ExportManager")); }
    QObject* viewport() const { return session()->property("viewport").value<QObject*>(); }
    QPoint windowPointOf(QPointF canvasPoint) const
    {
        const double zoom = viewport()->property("zoom").toDouble();
        const QPointF pan = viewport()->property("pan").toPointF();
        return named("zoomableCanvas")->mapToScene(pan + zoom * canvasPoint).toPoint();
    }
    QQuickItem* root() const
    {
        QQuickItem* item = editor()->contentItem();
        while (item->parentItem())
            item = item->parentItem();
        return item;
    }
    QQuickItem* named(const char* name) const { return findVisual(root(), QLatin1String(name)); }

    bool xte(const QStringList& commands) { return QProcess::execute(QStringLiteral("xte"), commands) == 0; }
    bool xtestClick(QPoint global)
    {
        return xte({QStringLiteral("mousemove %1 %2").arg(global.x()).arg(global.y()), QStringLiteral("usleep 40000"),
                    QStringLiteral("mouseclick 1")});
    }
    bool xtestClickItem(QQuickItem* item, double fx = 0.5)
    {
        return item
               && xtestClick(
                   editor()->mapToGlobal(item->mapToScene(QPointF(item->width() * fx, item->height() / 2)).toPoint()));
    }

    int eventCount(const QString& name) const
    {
        int n = 0;
        for (const QVariant& event : m_app.analytics->events())
            n += event.toMap().value(QStringLiteral("name")).toString() == name;
        return n;
    }

    // How a name is given to a file dialog: typed over the proposed one and Save clicked, typed
    // and Enter pressed in the name field, or the proposed name taken with Enter.
    enum class Answer { TypeAndSave, TypeAndEnter, EnterOnProposed };

    // The dialog's file name field, once the dialog is up, answered as `answer` says. Returns
    // the name the field showed when the dialog came up.
    QString answerFileDialog(const QString& name, Answer answer = Answer::TypeAndSave, const QString& screenshot = {})
    {
        QQuickItem* field = nullptr;
        if (!QTest::qWaitFor([&] { return (field = inDialog("fileNameTextField")) != nullptr; }, 10000))
            return QStringLiteral("<no dialog>");
        QTest::qWait(300);
        const QString shown = field->property("text").toString();
        QQuickWindow* dialog = field->window();
        if (!screenshot.isEmpty())
            dialog->grabWindow().save(screenshotPath(screenshot));
        dialog->requestActivate();
        if (!QTest::qWaitForWindowActive(dialog, 5000))
            return QStringLiteral("<dialog not active>");
        // The name field has the keys as the dialog comes up (a loaded machine gives them a moment
        // after the window is active).
        if (!QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 5000)) {
            const QQuickItem* focused = dialog->activeFocusItem();
            return QStringLiteral("<name field without focus: it is on %1 %2>")
                .arg(QString::fromLatin1(focused ? focused->metaObject()->className() : "nothing"),
                     focused ? focused->objectName() : QString());
        }
        if (answer != Answer::EnterOnProposed) {
            QMetaObject::invokeMethod(field, "selectAll");
            for (const QChar c : name)
                QTest::keyClick(dialog, c.toLatin1());
        }
        if (answer != Answer::TypeAndSave) {
            QTest::keyClick(dialog, Qt::Key_Return);
            return shown;
        }
        QQuickItem* save = findButton(DialogItems::rootOf(dialog), QStringLiteral("Save"));
        if (!save)
            return QStringLiteral("<no save button>");
        const QPoint at =
            dialog->mapToGlobal(save->mapToScene(QPointF(save->width() / 2, save->height() / 2)).toPoint());
        xtestClick(at);
        return shown;
    }

    // The export dialog opened from the editor's button, its window active and its name field
    // holding the keys (`*field`); a failed check fails the calling test.
    void openExportDialog(QQuickItem** field)
    {
        QVERIFY(xtestClickItem(named("exportButton")));
        QTRY_VERIFY_WITH_TIMEOUT((*field = inDialog("fileNameTextField")) != nullptr, 10000);
        QQuickWindow* dialog = (*field)->window();
        dialog->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(dialog, 5000));
        QTRY_VERIFY((*field)->hasActiveFocus());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        SettingsManager::instance()->setSaveDirectory(m_files.path());
        SettingsManager::instance()->setExportTransparent(false);
        m_app.start(this);

        const QRect shown(QPoint(60, 60), CaptureSize);
        QImage captured;
        {
            PatternWindow pattern(shown, Paper, Checkered);
            pattern.show();
            QVERIFY(QTest::qWaitForWindowExposed(&pattern, 30000));
            QTRY_VERIFY_WITH_TIMEOUT(
                QGuiApplication::primaryScreen()->grabWindow(0, shown.x(), shown.y(), 4, 4).toImage().pixelColor(1, 1)
                    == Paper,
                10000);
            captured = QGuiApplication::primaryScreen()
                           ->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
        }
        QCOMPARE(captured.size(), CaptureSize);
        m_captured = captured;

        m_doc = m_app.documents->createDocument();
        m_doc->setTitle(QStringLiteral("Output test"));
        m_doc->setFilePath(m_files.filePath(QStringLiteral("output.quillpack")));
        m_app.lifecycle->begin(m_doc);
        m_doc->captureModel()->setCompletedCapture(captured, 0);
        QTRY_VERIFY_WITH_TIMEOUT(editor() && editor()->isExposed(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(editor()->property("document").value<Document*>() == m_doc
                                     && named("zoomableCanvas")->property("initialCenteringDone").toBool(),
                                 30000);
        editor()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(editor(), 10000));
        QTRY_VERIFY_WITH_TIMEOUT(!m_doc->isSaving() && !m_doc->isCapturingThumbnail()
                                     && !m_doc->captureModel()->captureFinalizationPending(),
                                 30000);
        editor()->setGeometry(QRect(40, 20, 1400, 900));
        QTRY_VERIFY(editor()->height() > 800);
        QVERIFY(
            QMetaObject::invokeMethod(events(), "setZoomRequested", Q_ARG(double, 1.0), Q_ARG(QPointF, QPointF(0, 0))));
        QVERIFY(QMetaObject::invokeMethod(events(), "setPanRequested", Q_ARG(QPointF, QPointF(180, 40))));
        QTRY_COMPARE(viewport()->property("pan").toPointF(), QPointF(180, 40));

        // A redaction over the checker pattern, drawn with the pointer.
        QVERIFY(QMetaObject::invokeMethod(events(), "toolRequested", Q_ARG(int, 8)));
        QTRY_COMPARE(session()->property("tools").value<QObject*>()->property("selectedToolType").toInt(), 8);
        const int before = m_doc->compositionModel()->getAnnotationIdsForFrame(0).size();
        const QPoint from = windowPointOf(Checkered.topLeft() - QPoint(4, 4));
        const QPoint to = windowPointOf(Checkered.bottomRight() + QPoint(4, 4));
        QTest::mouseMove(editor(), from);
        QTest::mousePress(editor(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(editor(), from + (to - from) * i / 8);
        QTest::mouseRelease(editor(), Qt::LeftButton, {}, to);
        QTRY_COMPARE(m_doc->compositionModel()->getAnnotationIdsForFrame(0).size(), before + 1);
        QVERIFY(QMetaObject::invokeMethod(events(), "selectModeRequested"));
        QVERIFY(QMetaObject::invokeMethod(events(), "clearSelectionRequested"));
    }

    void cleanupTestCase() { m_app.stop(); }

    void exportsThroughTheDialog_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<int>("editorTool");
        const int select = 0;
        const int artboard = 9;
        // The dialog opens with the document's title and the chosen format's extension.
        QTest::newRow("PNG, the proposed name")
            << "PNG" << "Output test.png" << int(Answer::EnterOnProposed) << QByteArray("\x89PNG") << select;
        QTest::newRow("JPEG, typed and saved")
            << "JPEG" << "exported.jpg" << int(Answer::TypeAndSave) << QByteArray("\xff\xd8\xff") << select;
        QTest::newRow("PNG, typed and Enter")
            << "PNG" << "exported.png" << int(Answer::TypeAndEnter) << QByteArray("\x89PNG") << select;
        // The editor behind the dialog has a key of its own on Enter with the artboard tool on
        // (back to selecting): Enter in the dialog is the dialog's all the same.
        QTest::newRow("typed and Enter, the artboard tool on")
            << "PNG" << "artboard.png" << int(Answer::TypeAndEnter) << QByteArray("\x89PNG") << artboard;
        QTest::newRow("the proposed name, the artboard tool on")
            << "PNG" << "Output test.png" << int(Answer::EnterOnProposed) << QByteArray("\x89PNG") << artboard;
        // A name whose extension names no offered format takes the selected filter's.
        QTest::newRow("unknown extension")
            << "JPEG" << "exported.data" << int(Answer::TypeAndEnter) << QByteArray("\xff\xd8\xff") << select;
        // A '#' is part of the name, not the start of a URL's fragment.
        QTest::newRow("a '#' in the name")
            << "PNG" << "exported #2.png" << int(Answer::TypeAndEnter) << QByteArray("\x89PNG") << select;
    }
    void exportsThroughTheDialog()
    {
        QFETCH(QString, format);
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(QByteArray, magic);
        QFETCH(int, editorTool);
        const auto backToSelecting = qScopeGuard([&] { QMetaObject::invokeMethod(events(), "selectModeRequested"); });
        if (editorTool != 0) {
            QVERIFY(QMetaObject::invokeMethod(events(), "toolRequested", Q_ARG(int, editorTool)));
            QTRY_COMPARE(tool(), editorTool);
        }
        QFile::remove(m_files.filePath(name));
        QVERIFY(QMetaObject::invokeMethod(events(), "exportFormatChangeRequested", Q_ARG(QString, format)));
        QVERIFY(QMetaObject::invokeMethod(events(), "exportScaleChangeRequested", Q_ARG(double, 1.0)));
        const int exported = eventCount(QStringLiteral("image_exported"));
        QVERIFY(xtestClickItem(named("exportButton")));
        const QString proposed = QStringLiteral("Output test.") + format.toLower();
        const QString shown =
            answerFileDialog(name, Answer(answer), QStringLiteral("export_dialog_%1.png").arg(format.toLower()));
        QCOMPARE(shown, proposed);
        QObject* dialog = editor()->findChild<QObject*>(QStringLiteral("exportDialog"));
        QVERIFY(dialog);
        QCOMPARE(QDir(dialog->property("currentFolder").toUrl().toLocalFile()).absolutePath(),
                 QDir(m_files.path()).absolutePath());
        const QString path = m_files.filePath(name);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path) && QImage(path).width() > 0, 15000);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(magic.size()) == magic);
        const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), CaptureSize);
        // The redaction hides the pattern; the paper around it is as captured.
        const QRect inside = Checkered.adjusted(10, 10, -10, -10);
        QVERIFY2(patternShare(image, inside, 4) < 0.5 * patternShare(m_captured, inside, 4),
                 qPrintable(QStringLiteral("%1 of %2")
                                .arg(patternShare(image, inside, 4))
                                .arg(patternShare(m_captured, inside, 4))));
        const QColor paper = image.pixelColor(40, 40);
        QVERIFY2(std::abs(paper.red() - Paper.red()) < 12, qPrintable(paper.name()));
        QTRY_COMPARE(eventCount(QStringLiteral("image_exported")), exported + 1);
        // The keys went to the dialog only.
        QCOMPARE(tool(), editorTool);
    }

    // Escape in the dialog cancels it and leaves the editor behind it as it was: the editor's
    // own Escape (leaving the artboard tool) does not run.
    void escapeCancelsTheDialogAlone()
    {
        const auto backToSelecting = qScopeGuard([&] { QMetaObject::invokeMethod(events(), "selectModeRequested"); });
        QVERIFY(QMetaObject::invokeMethod(events(), "toolRequested", Q_ARG(int, 9)));
        QTRY_COMPARE(tool(), 9);
        QQuickItem* field = nullptr;
        openExportDialog(&field);
        if (QTest::currentTestFailed())
            return;
        QQuickWindow* dialog = field->window();
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!inDialog("fileNameTextField"), 10000);
        QCOMPARE(tool(), 9);
    }

    // The panel hands its file list the keys whenever it is made visible again, which a window
    // shown late makes happen after the name field took them: until the user presses a key the
    // field takes them back; after that the keys go where the user sends them.
    void theNameFieldKeepsTheKeysUntilTheUserActs()
    {
        QQuickItem* field = nullptr;
        openExportDialog(&field);
        if (QTest::currentTestFailed())
            return;
        QQuickWindow* dialog = field->window();
        QQuickItem* list = inDialog("fileDialogListView");
        QVERIFY(list);
        list->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());

        QTest::keyClick(dialog, Qt::Key_End);
        list->forceActiveFocus();
        QCoreApplication::sendPostedEvents();
        QVERIFY(list->hasActiveFocus());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!inDialog("fileNameTextField"), 10000);
    }

    // A name that is taken asks before the file is replaced, with Enter as with Save; No keeps
    // the file as it was, Enter in the question replaces it (its Yes has the keys).
    void anExistingNameAsksBeforeItIsReplaced_data()
    {
        QTest::addColumn<bool>("enterInTheQuestion");
        QTest::newRow("No keeps the file") << false;
        QTest::newRow("Enter replaces it") << true;
    }
    void anExistingNameAsksBeforeItIsReplaced()
    {
        QFETCH(bool, enterInTheQuestion);
        const QString path = m_files.filePath(QStringLiteral("taken.png"));
        QImage taken(8, 8, QImage::Format_RGB32);
        taken.fill(Qt::green);
        QVERIFY(taken.save(path));
        const QByteArray before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(xtestClickItem(named("exportButton")));
        QVERIFY(!answerFileDialog(QStringLiteral("taken.png"), Answer::TypeAndEnter).startsWith(u'<'));
        QQuickWindow* window = inDialog("fileNameTextField")->window();
        QQuickItem* no = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((no = findButton(DialogItems::rootOf(window), QStringLiteral("No"))) != nullptr,
                                 10000);
        QTest::qWait(300);
        if (enterInTheQuestion) {
            QTest::keyClick(window, Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(!inDialog("fileNameTextField"), 10000);
            QTRY_COMPARE_WITH_TIMEOUT(QImage(path).size(), CaptureSize, 15000);
            return;
        }
        xtestClick(window->mapToGlobal(no->mapToScene(QPointF(no->width() / 2, no->height() / 2)).toPoint()));
        QTRY_VERIFY_WITH_TIMEOUT(!findButton(DialogItems::rootOf(window), QStringLiteral("No")), 10000);
        QQuickItem* cancel = findButton(DialogItems::rootOf(window), QStringLiteral("Cancel"));
        QVERIFY(cancel);
        xtestClick(
            window->mapToGlobal(cancel->mapToScene(QPointF(cancel->width() / 2, cancel->height() / 2)).toPoint()));
        QTRY_VERIFY_WITH_TIMEOUT(!inDialog("fileNameTextField"), 10000);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void pinShowsAWindowAboveOthersThatMovesAndCloses()
    {
        ExportManager* manager = exportManager();
        QVERIFY(manager);
        const int pinned = eventCount(QStringLiteral("pinned_to_screen"));
        QVERIFY(xtestClickItem(named("pinButton")));
        QPointer<PinnedImageWidget> widget;
        QTRY_VERIFY_WITH_TIMEOUT((widget = manager->pinnedWidget()) && widget->isVisible(), 15000);
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        QCOMPARE(eventCount(QStringLiteral("pinned_to_screen")), pinned + 1);
        QVERIFY(widget->windowFlags() & Qt::WindowStaysOnTopHint);
        const QString file = widget->imagePath();
        QVERIFY(QFile::exists(file));
        QCOMPARE(QImage(file).size(), CaptureSize);
        // Above the others, as the window manager is told.
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), QString::number(widget->winId()), QStringLiteral("_NET_WM_STATE")});
        QVERIFY(xprop.waitForFinished());
        QVERIFY2(xprop.readAll().contains("_NET_WM_STATE_ABOVE"), "the pinned window is not kept above");

        // The real pointer drags the image, and the window follows it.
        QTRY_VERIFY(widget->pos() != QPoint());
        const QPoint start = widget->pos();
        const QPoint grip = widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() / 3));
        QVERIFY(xte({QStringLiteral("mousemove %1 %2").arg(grip.x()).arg(grip.y()), QStringLiteral("usleep 80000"),
                     QStringLiteral("mousedown 1"), QStringLiteral("usleep 50000"), QStringLiteral("mousermove 20 10"),
                     QStringLiteral("usleep 50000"), QStringLiteral("mousermove 20 10"), QStringLiteral("usleep 50000"),
                     QStringLiteral("mousermove 20 10"), QStringLiteral("usleep 80000"), QStringLiteral("mouseup 1")}));
        QTRY_COMPARE_WITH_TIMEOUT(widget->pos(), start + QPoint(60, 30), 5000);
        widget->grab().save(screenshotPath(QStringLiteral("pinned_image_from_editor.png")));

        // Its close control closes it and removes its file.
        QQuickItem* close = widget->overlay()->rootObject()->findChild<QQuickItem*>(QStringLiteral("closeButton"));
        QVERIFY(close);
        QTRY_VERIFY(close->isVisible());
        const QPoint closeAt =
            widget->mapToGlobal(close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
        QVERIFY(xtestClick(closeAt));
        QTRY_VERIFY_WITH_TIMEOUT(!widget, 5000);
        QVERIFY(!QFile::exists(file));
    }

    void shareListsTheTestApplicationAndHandsItTheFile()
    {
        QFile::remove(s_xdg->filePath(QStringLiteral("viewer.args")));
        QVERIFY(
            QMetaObject::invokeMethod(events(), "exportFormatChangeRequested", Q_ARG(QString, QStringLiteral("PNG"))));
        const int shared = eventCount(QStringLiteral("shared_via_os"));
        QVERIFY(xtestClickItem(named("shareButton")));
        ShareManager* share = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((share = exportManager()->findChild<ShareManager*>()) && shownSharePicker(), 15000);
        QMenu* picker = shownSharePicker();
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        QCOMPARE(eventCount(QStringLiteral("shared_via_os")), shared);
        QAction* viewer = nullptr;
        for (QAction* action : picker->actions())
            if (action->text() == u"Output Viewer")
                viewer = action;
        QVERIFY(viewer);
        editor()->grabWindow().save(screenshotPath(QStringLiteral("share_picker_editor.png")));
        picker->grab().save(screenshotPath(QStringLiteral("share_picker_from_editor.png")));
        QVERIFY(xtestClick(picker->mapToGlobal(picker->actionGeometry(viewer).center())));
        QTRY_COMPARE_WITH_TIMEOUT(recordedArguments().size(), 1, 10000);
        const QString file = recordedArguments().first();
        QVERIFY(file.endsWith(QStringLiteral("/Output test.png")));
        QCOMPARE(QImage(file).size(), CaptureSize);
        QTRY_COMPARE(eventCount(QStringLiteral("shared_via_os")), shared + 1);
    }

    void theMediaButtonImportsAnImage()
    {
        const QString imagePath = m_files.filePath(QStringLiteral("imported.png"));
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(QColor(20, 180, 40));
        QVERIFY(image.save(imagePath));
        const int before = m_doc->compositionModel()->getAnnotationIdsForFrame(0).size();
        // The file is chosen in the dialog: shown selected in its folder, then opened with Enter.
        QObject* dialog = editor()->findChild<QObject*>(QStringLiteral("mediaFileDialog"));
        QVERIFY(dialog);
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(m_files.path()));
        dialog->setProperty("placed", true);
        QVERIFY(xtestClickItem(named("mediaButton")));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("visible").toBool(), 10000);

        QQuickItem* list = nullptr;
        QTRY_VERIFY((list = inDialog("fileDialogListView")) != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(list->window(), 10000));
        list->window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(list->window(), 10000));
        // The folder is read whole, under the dialog's name filter, and shown so, before an
        // entry's place is taken: the dialog reads the folder as it opens and again once its
        // filter is applied, and its list lays out the second reading's entries only at its next
        // polish (until then it holds the first reading's, all of them on their way out). An
        // entry taken earlier moves from under the pointer, and leaves the list without a current
        // item for Return.
        QObject* folder = list->property("model").value<QObject*>();
        QVERIFY(folder);
        const QObject* filter = dialog->property("selectedNameFilter").value<QObject*>();
        QVERIFY(filter);
        const QStringList globs = filter->property("globs").toStringList();
        QVERIFY(!globs.isEmpty());
        const int images = QDir(m_files.path()).entryList(globs, QDir::Files).size();
        QTRY_VERIFY_WITH_TIMEOUT(folder->property("nameFilters").toStringList() == globs
                                     && folder->property("status").toInt() == 1 /* Ready */
                                     && folder->property("count").toInt() == images,
                                 10000);
        // The file's entry in the dialog's folder view, as the list has laid it out.
        const QUrl file = QUrl::fromLocalFile(m_files.filePath(QStringLiteral("imported.png")));
        QQuickItem* entry = nullptr;
        const auto findEntry = [&] {
            int row = -1;
            QMetaObject::invokeMethod(folder, "indexOf", Q_RETURN_ARG(int, row), Q_ARG(QUrl, file));
            entry = nullptr;
            if (row >= 0)
                QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, row));
            return entry && entry->property("file").toUrl() == file;
        };
        QTRY_VERIFY(findEntry());
        const QPoint at =
            list->window()->mapToGlobal(entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2)).toPoint());
        // Clicked, it is the dialog's choice; Return opens it. (A double-click on a busy machine's
        // dialog can land as two single clicks.)
        QVERIFY(xte({QStringLiteral("mousemove %1 %2").arg(at.x()).arg(at.y()), QStringLiteral("usleep 60000"),
                     QStringLiteral("mouseclick 1")}));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("selectedFile").toUrl().fileName() == u"imported.png", 10000);
        QVERIFY(xte({QStringLiteral("key Return")}));
        QTRY_COMPARE_WITH_TIMEOUT(m_doc->compositionModel()->getAnnotationIdsForFrame(0).size(), before + 1, 15000);
        QStringList types;
        for (const QString& id : m_doc->compositionModel()->getAnnotationIdsForFrame(0))
            types << m_doc->compositionModel()->getAnnotationObject(id)->property("type").toString();
        QVERIFY2(types.contains(QStringLiteral("media")), qPrintable(types.join(u',')));
    }

    void savingAnImportedImageAsksForAName()
    {
        const QString imagePath = m_files.filePath(QStringLiteral("plain.png"));
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(QColor(40, 40, 200));
        QVERIFY(image.save(imagePath));
        Document* imported = m_app.documents->createDocumentFromImage(imagePath);
        QVERIFY(imported);
        QVERIFY(imported->isImportedImage());
        m_app.windows->showDocumentInEditor(imported, QRect());
        QTRY_VERIFY_WITH_TIMEOUT(editor()->property("document").value<Document*>() == imported, 15000);
        editor()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(editor(), 10000));
        // Saved once it holds an edit: the picture alone is its own file already.
        imported->commandStack()->addAnnotation(QStringLiteral("ellipse"), {}, {});
        QTRY_VERIFY(imported->isDirty());
        QTest::keyClick(editor(), Qt::Key_S, Qt::ControlModifier);
        answerFileDialog(QStringLiteral("saved-import"));
        const QString saved = m_files.filePath(QStringLiteral("saved-import.quillpack"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved) && !imported->isSaving(), 20000);
        Document* reopened = m_app.documents->loadDocument(saved);
        QVERIFY(reopened);
        QCOMPARE(reopened->captureModel()->property("mediaWidth").toInt(), 300);
    }
};

int main(int argc, char** argv)
{
    // The share picker's applications: one viewer in the test's own XDG data folder.
    static QTemporaryDir xdg;
    s_xdg = &xdg;
    ShareTestViewer::install(xdg, "Output Viewer");
    qputenv("XDG_DATA_DIRS", xdg.filePath(QStringLiteral("none")).toUtf8());
    qputenv("XDG_CONFIG_HOME", xdg.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CONFIG_DIRS", xdg.filePath(QStringLiteral("none")).toUtf8());
    QApplication app(argc, argv);
    TestEditorOutputEndToEnd test;
    return QuilloraTest::exec(&test, argc, argv);
}

#include "editor_output_e2e_test.moc"
