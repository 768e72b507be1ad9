/*
 * Exercises WindowManager against a live QML engine and real windows: which windows it makes, when
 * it shows or destroys them, and which signals it sends as documents open and close. QtTest runs
 * init() before each test function or data row and cleanup() after it, so tests share no engine,
 * manager or documents, while the temporary folder lasts for the whole run. Windows come either
 * from QML text through makeWindow(), handed over with setWindowRoot(), or from the manager's own
 * prewarm, ensure and show calls. Documents go from imageDocument() to showDocumentInEditor() or
 * straight to a call under test. Outcomes are read from window properties, QSignalSpy counts and
 * QPointer guards.
 */
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/commands/DocumentCommandStack.h"
#include "windows/WindowManager.h"

#include <QApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlIncubationController>
#include <QQuickGraphicsConfiguration>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoCommand>

#include <memory>

class WindowRegistryTest : public QObject
{
    Q_OBJECT

private:
    // Declared first so that it would also be destroyed last if the members went by themselves:
    // the windows the manager holds have their QML contexts in this engine.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<WindowManager> m_manager;
    std::unique_ptr<DocumentManager> m_documents;
    // Belongs to the test object, not to init(), so image files written by one test are still
    // there for the next and go when the run ends.
    QTemporaryDir m_dir;

    // Builds an unparented Window from QML text and returns it, or null after a warning with the
    // component's errors. The body lands inside the Window element, so it may add signals,
    // properties and children; an empty body gives a plain 300 by 200 window that is not visible
    // yet. The caller has to delete the window or hand it to something that does.
    QObject* makeWindow(const QByteArray& body)
    {
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick\nimport QtQuick.Window\nWindow { width: 300; height: 200\n" + body + "\n}",
                          QUrl());
        QObject* object = component.create();
        if (!object)
            qWarning() << component.errorString();
        return object;
    }

    // Writes a plain image to disk, opens it as a document and makes that document the current
    // one. The file name takes in the width alone: 800 by 500 goes to capture-800.png, so two
    // documents that must not share a file need different widths.
    Document* imageDocument(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = m_dir.filePath(QStringLiteral("capture-%1.png").arg(size.width()));
        image.save(path);
        Document* document = m_documents->createDocumentFromImage(path);
        m_documents->setCurrentDocument(document);
        return document;
    }

    // Looks the editor up afresh on every call, because the manager may drop or replace it between
    // two steps of a test. Gives null when no editor is registered, so tests check it before they
    // read through it.
    QQuickWindow* editor() const { return qobject_cast<QQuickWindow*>(m_manager->windowRoot(WindowManager::Editor)); }

private slots:
    void init()
    {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_manager = std::make_unique<WindowManager>();
        m_documents = std::make_unique<DocumentManager>(nullptr);
        // Set before any window is made, so that QML loaded by this engine can resolve
        // windowManager from its first binding on.
        m_engine->rootContext()->setContextProperty(QStringLiteral("windowManager"), m_manager.get());
        m_manager->setEngine(m_engine.get());
        m_manager->setDocumentManager(m_documents.get());
    }
    void cleanup()
    {
        // The manager goes first, while the documents and the engine its windows refer to still
        // exist, and the engine goes last. A test may already have reset some of these; resetting
        // an empty pointer does nothing.
        m_manager.reset();
        m_documents.reset();
        m_engine.reset();
    }

    // A window closed just before the quit (its deletion asked for, the event loop not come
    // back to it) goes with the other windows, before the engine: its scene, still being built,
    // leaves the engine with nothing in the making (the engine's end would report it).
    void aWindowClosedBeforeTheQuitGoesBeforeTheEngine()
    {
        // A controller that gives the builds no time: the scene stays in the making.
        QQmlIncubationController idle;
        // With this controller installed, asynchronous builds advance only when it is told to
        // incubate, which nothing here does. The Loader3D therefore stays in its loading state for
        // as long as the test needs it.
        m_engine->setIncubationController(&idle);
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick\nimport QtQuick.Window\nimport QtQuick3D\n"
                          "Window { width: 300; height: 200\n"
                          "  View3D { anchors.fill: parent\n"
                          "    Loader3D { objectName: \"builder\"; asynchronous: true\n"
                          "      sourceComponent: Component { Node { Repeater3D { model: 500; Node {} } } } } } }",
                          QUrl());
        // A QPointer turns null when its object is destroyed, which lets the test see the deletion
        // without touching a dead window.
        QPointer<QObject> window = component.create();
        QVERIFY2(window, qPrintable(component.errorString()));
        QObject* builder = window->findChild<QObject*>(QStringLiteral("builder"));
        QVERIFY(builder);
        QCOMPARE(builder->property("status").toInt(), 2); // Loader3D.Loading
        m_manager->setWindowRoot(WindowManager::Onboarding, window);
        // No event loop turn lies between these two calls, so a deletion merely posted by the
        // first has not happened yet. The null check that follows holds only if destroyWindows()
        // finishes the job itself.
        m_manager->destroyOnboardingWindow();
        m_manager->destroyWindows();
        QVERIFY(window.isNull());
        // Repeats the order of cleanup() inside the test, so that the engine ends while the idle
        // controller, a local variable, is still alive. cleanup() then finds these two pointers
        // empty and has just the documents left to release.
        m_manager.reset();
        m_engine.reset();
    }

    // Rows a window's Repeater lets go of as the program ends (the document it shows closed
    // after the event loop's last turn) wait for a deletion that only an event loop gives,
    // held by the application rather than by the window: they go with the windows, while the
    // engine whose contexts and components they hold is still there.
    void rowsLetGoOfAtTheQuitGoWithTheWindows()
    {
        // The alias exposes the ListModel as a property of the window, since an id cannot be
        // reached from C++; the object names serve findChild() in the same way.
        QObject* window =
            makeWindow("property alias rows: rows\n"
                       "ListModel { id: rows; ListElement { n: 1 } ListElement { n: 2 } }\n"
                       "Repeater { objectName: \"repeater\"; model: rows; Item { objectName: \"row\" } }");
        QVERIFY(window);
        m_manager->setWindowRoot(WindowManager::Editor, window);
        QObject* repeater = window->findChild<QObject*>(QStringLiteral("repeater"));
        QVERIFY(repeater);
        // Guards on the two delegate items, taken through the Repeater's itemAt() while the model
        // still has its rows. After the clear the Repeater could no longer hand them out.
        QList<QPointer<QObject>> made;
        for (int row = 0; row < 2; ++row) {
            QQuickItem* item = nullptr;
            QVERIFY(QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row)));
            QVERIFY(item);
            made.append(item);
        }
        // Emptying the model makes the Repeater release both items, but their deletion stays
        // pending through the processEvents() call below. The check after it confirms that
        // starting state; without it the final null checks could pass for rows that had gone
        // earlier.
        QVERIFY(QMetaObject::invokeMethod(window->property("rows").value<QObject*>(), "clear"));
        QCoreApplication::processEvents();
        QVERIFY2(!made.first().isNull() && !made.last().isNull(), "the rows are gone before the windows go");
        m_manager->destroyWindows();
        QVERIFY(made.first().isNull());
        QVERIFY(made.last().isNull());
    }

    // Requests made while the splash is active are held back and carried out when it is dismissed.
    // Two splash windows are registered in turn to show that the manager listens to the current
    // one.
    void requestsWaitForTheSplashAndRunInOrder()
    {
        QObject* splash = makeWindow("signal dismissed()");
        QObject* oldSplash = makeWindow("signal dismissed()");
        QObject* settings = makeWindow("");
        m_manager->setWindowRoot(WindowManager::Splash, oldSplash);
        // Takes the place of oldSplash as the splash root. The replaced window is not deleted by
        // the manager, so the test still emits from it and deletes it at the end.
        m_manager->setWindowRoot(WindowManager::Splash, splash);
        m_manager->setSplashActive(true);
        m_manager->setWindowRoot(WindowManager::Settings, settings);

        QStringList ran;
        m_manager->showWindow(WindowManager::Settings);
        m_manager->runAfterStartupSplash([&] { ran << QStringLiteral("after"); });
        QVERIFY(!qobject_cast<QWindow*>(settings)->isVisible());

        // A dismissal from the replaced splash must release nothing: the queue stays closed until
        // the registered one emits.
        QMetaObject::invokeMethod(oldSplash, "dismissed");
        QVERIFY(ran.isEmpty());
        QMetaObject::invokeMethod(splash, "dismissed");
        QCOMPARE(ran, QStringList{QStringLiteral("after")});
        QVERIFY(qobject_cast<QWindow*>(settings)->isVisible());
        QVERIFY(!m_manager->windowRoot(WindowManager::Splash));
        QPointer<QObject> gone(splash);
        // The root is cleared at once, but the window itself may go later, so the check keeps the
        // event loop turning until the guard is null.
        QTRY_VERIFY(!gone);

        // The settings window opens centred, 10 % below the top of the screen under the cursor.
        auto* window = qobject_cast<QWindow*>(settings);
        const QRect area = window->screen()->availableGeometry();
        // On a screen area of 1920 by 1000 starting at 0,0, y is round(1000 * 0.1) = 100 and, for
        // the 300 wide window, x is (1920 - 300) / 2 = 810. The vertical position is retried
        // because it may settle after the show.
        QTRY_COMPARE(window->y(), area.top() + int(std::round(area.height() * 0.1)));
        QCOMPARE(window->x(), area.left() + (area.width() - window->width()) / 2);
        delete oldSplash;
        delete settings;
    }

    void windowsWithoutAFileAreReportedNotFaked()
    {
        // Each expected message is registered before the call that logs it. QtTest fails the test
        // if a registered message never arrives, so these lines check the report as well as
        // keeping it out of the log.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Failed to load ui/Onboarding.qml"));
        m_manager->showWindow(WindowManager::Onboarding);
        QVERIFY(!m_manager->windowRoot(WindowManager::Onboarding));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Failed to load ui/NoSuchWindow\\.qml: "));
        QVERIFY(!m_manager->createWindowFromQml(QStringLiteral("ui/NoSuchWindow.qml"), QStringLiteral("None")));

        // A second manager that never gets setEngine(), so asking it for an editor must end in a
        // warning and a null result.
        WindowManager noEngine;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot create Editor window: no engine set"));
        QVERIFY(!noEngine.ensureEditorWindow());

        // The editor is never created by showing its type.
        m_manager->showWindow(WindowManager::Editor);
        QVERIFY(!m_manager->windowRoot(WindowManager::Editor));
    }

    // The start-up prewarm runs once: after the folder's, the editor is made only when needed.
    void theStartUpPrewarmRunsOnce()
    {
        m_manager->prewarmPreviewFolderWindow();
        QVERIFY(m_manager->windowRoot(WindowManager::PreviewFolder));
        // The folder's prewarm has used up the single run, so this call must leave the editor
        // unmade. ensureEditorWindow() at the end still makes one, which shows that the limit
        // covers prewarming and not creation on demand.
        m_manager->prewarmEditorWindow();
        QVERIFY(!editor());
        m_manager->prewarmPreviewFolderWindow();
        QVERIFY(m_manager->ensureEditorWindow());
    }

    void aDocumentOpensInAnEditorSizedForItsCapture()
    {
        m_manager->prewarmEditorWindow();
        QVERIFY(editor());
        QVERIFY(!editor()->isVisible());
        // Made ahead, unseen, it holds no scene graph and no graphics until it is first shown.
        QVERIFY(!editor()->isSceneGraphInitialized() && !editor()->rhi());
        // Larger than the window it will be shown in on an ordinary screen, so the editor has to
        // take its widest size and zoom out.
        Document* document = imageDocument(QSize(2400, 1600));
        QSignalSpy opened(m_manager.get(), &WindowManager::editorOpenedForDocument);
        m_manager->showDocumentInEditor(document, QRect());
        QCOMPARE(opened.count(), 1);
        QVERIFY(QTest::qWaitForWindowExposed(editor(), 30000));
        QCOMPARE(editor()->property("document").value<QObject*>(), document);
        QVERIFY(m_manager->isDocumentOpenInEditor(document));
        QTRY_COMPARE(editor()->property("viewportInitializations").toInt(), 1);
        const QRect area = editor()->screen()->availableGeometry();
        // The width is nine tenths of the available area, cut to a whole number: 1920 gives 1728,
        // 1366 gives 1229. The containment check below then makes sure that the placed window does
        // not run off the screen.
        QTRY_COMPARE(editor()->width(), int(area.width() * 0.9));
        QVERIFY(editor()->property("needsZoomAdjustment").toBool());
        QVERIFY(editor()->property("optimalZoom").toDouble() < 1.0);
        QVERIFY(area.contains(editor()->geometry()));
    }

    // Covers three outcomes of opening a file over a visible editor: the prompt is cancelled, the
    // prompt ends in a close, and no prompt appears. The path is held by the manager until the
    // editor closes, and is announced through openDocumentRequested.
    void openingAFileWhileTheEditorIsShownGoesThroughItsCloseSequence()
    {
        Document* document = imageDocument(QSize(800, 500));
        m_manager->showDocumentInEditor(document, QRect());
        QVERIFY(QTest::qWaitForWindowExposed(editor(), 30000));
        QSignalSpy requested(m_manager.get(), &WindowManager::openDocumentRequested);

        // The prompt is up: nothing opens yet. The user keeps the document (the prompt's
        // cancel drops the pending open), and a later close opens nothing.
        editor()->setProperty("promptOnClose", true);
        m_manager->openFileDocument(QStringLiteral("/tmp/other.quillpack"));
        QCOMPARE(editor()->property("closeSequences").toInt(), 1);
        QVERIFY(editor()->isVisible());
        QCOMPARE(requested.count(), 0);
        // Stands for the cancel. Without it the path would stay pending and the close() below
        // would announce it, as the second part of the test shows.
        m_manager->clearPendingOpen();
        editor()->setProperty("promptOnClose", false);
        editor()->close();
        QCOMPARE(requested.count(), 0);
        m_manager->showDocumentInEditor(document, QRect());
        QVERIFY(QTest::qWaitForWindowExposed(editor(), 30000));

        // The prompt answered with a close: the file asked for opens.
        editor()->setProperty("promptOnClose", true);
        m_manager->openFileDocument(QStringLiteral("/tmp/other.quillpack"));
        QCOMPARE(requested.count(), 0);
        editor()->setProperty("promptOnClose", false);
        editor()->close();
        QCOMPARE(requested.count(), 1);
        // takeFirst() also empties the spy, so the count of 1 checked in the last part belongs to
        // that part's request alone.
        QCOMPARE(requested.takeFirst().at(0).toString(), QStringLiteral("/tmp/other.quillpack"));
        m_manager->showDocumentInEditor(document, QRect());
        QVERIFY(QTest::qWaitForWindowExposed(editor(), 30000));

        editor()->setProperty("promptOnClose", false);
        QSignalSpy destroyedSpy(m_manager.get(), &WindowManager::editorWindowDestroyed);
        // With nothing to interrupt it, the close runs within this call: the destroyed signal, the
        // request and the cleared root are all checked without waiting.
        m_manager->openFileDocument(QStringLiteral("/tmp/other.quillpack"));
        QCOMPARE(destroyedSpy.count(), 1);
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requested.first().at(0).toString(), QStringLiteral("/tmp/other.quillpack"));
        QVERIFY(!m_manager->windowRoot(WindowManager::Editor));
    }

    // A capture still being saved (or whose save failed) is dirty without an editor showing it:
    // a file handed to the program opens at once beside it, with no editor or a hidden one.
    void aFileOpensBesideADirtyDocumentNoEditorShows_data()
    {
        QTest::addColumn<bool>("prewarmed");
        QTest::newRow("no editor") << false;
        QTest::newRow("a hidden editor") << true;
    }

    void aFileOpensBesideADirtyDocumentNoEditorShows()
    {
        QFETCH(bool, prewarmed);
        if (prewarmed) {
            m_manager->prewarmEditorWindow();
            QVERIFY(editor() && !editor()->isVisible());
        }
        Document* document = imageDocument(QSize(800, 500));
        // A bare QUndoCommand has no effect when done or undone, yet its presence on the stack is
        // enough to make the document dirty, which the next line confirms.
        document->commandStack()->pushCommand(new QUndoCommand(QStringLiteral("edit")));
        QVERIFY(document->isDirty());
        QSignalSpy requested(m_manager.get(), &WindowManager::openDocumentRequested);
        m_manager->openFileDocument(QStringLiteral("/tmp/handed-over.quillpack"));
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requested.first().at(0).toString(), QStringLiteral("/tmp/handed-over.quillpack"));
        // The open must leave the other document as it was, with its unsaved edit still there.
        QVERIFY(document->isDirty());
    }

    void aDirtyDocumentWaitsForTheEditorToClose()
    {
        Document* document = imageDocument(QSize(800, 500));
        m_manager->showDocumentInEditor(document, QRect());
        QVERIFY(QTest::qWaitForWindowExposed(editor(), 30000));
        document->commandStack()->pushCommand(new QUndoCommand(QStringLiteral("edit")));
        QVERIFY(document->isDirty());
        QSignalSpy requested(m_manager.get(), &WindowManager::openDocumentRequested);
        m_manager->openDocumentOnScreen(QStringLiteral("/tmp/next.quillpack"), QRect());
        // A zero rectangle is no screen: after the close the path goes to the entry point.
        QCOMPARE(requested.count(), 1);
    }

    // runAfterEditorClose() keeps one pending action. The first half interrupts the close and
    // expects nothing to run; the second delays the close and expects the later of two actions to
    // replace the earlier.
    void onlyTheLastAfterCloseActionRunsAndOnlyLater()
    {
        Document* document = imageDocument(QSize(640, 480));
        m_manager->showDocumentInEditor(document, QRect());
        QVERIFY(QTest::qWaitForWindowExposed(editor(), 30000));
        // Kept for the second half, where an editor opened for a capture of the same size must
        // hand over a geometry of the same size.
        const QRect geometry = editor()->geometry();
        editor()->setProperty("promptOnClose", true);
        QStringList ran;
        m_manager->runAfterEditorClose([&] { ran << QStringLiteral("first"); });
        m_manager->runAfterEditorClose([&] { ran << QStringLiteral("second"); });
        // The prompt that interrupted the close dropped the pending action: whatever the
        // answer, the close that follows runs nothing.
        editor()->setProperty("promptOnClose", false);
        m_manager->triggerEditorClose();
        QVERIFY(ran.isEmpty());
        // Gives the event loop 20 ms, so that an action merely posted for later would have run and
        // been recorded.
        QTest::qWait(20);
        QVERIFY(ran.isEmpty());
        QCOMPARE(m_manager->takeCaptureEditorGeometry(), QRect());

        m_manager->prewarmEditorWindow();
        document = imageDocument(QSize(640, 480));
        m_manager->showDocumentInEditor(document, QRect());
        QVERIFY(QTest::qWaitForWindowExposed(editor(), 30000));
        // Holds the close open past the calls below, so both actions are registered while it is
        // still under way and neither may run inside its own call.
        editor()->setProperty("deferClose", true);
        m_manager->runAfterEditorClose([&] { ran << QStringLiteral("first"); });
        m_manager->runAfterEditorClose([&] { ran << QStringLiteral("second"); });
        QVERIFY(ran.isEmpty());
        QTRY_COMPARE(ran, QStringList{QStringLiteral("second")});
        QCOMPARE(m_manager->takeCaptureEditorGeometry().size(), geometry.size());
        // Taking the geometry also clears it: the second take gives an empty rectangle, so one
        // close cannot place two later editors.
        QCOMPARE(m_manager->takeCaptureEditorGeometry(), QRect());
    }

    // In performance mode destroyEditorWindow() hides the editor and keeps it for reuse. The
    // destroyed signal is still sent and the document is detached, so listeners see the same end
    // as with a real destruction.
    void performanceModeKeepsTheEditorHidden()
    {
        m_manager->setPerformanceMode(true);
        Document* document = imageDocument(QSize(640, 480));
        m_manager->showDocumentInEditor(document, QRect());
        QVERIFY(QTest::qWaitForWindowExposed(editor(), 30000));
        QPointer<QQuickWindow> window = editor();
        QSignalSpy active(m_manager.get(), &WindowManager::editorActiveChanged);
        QSignalSpy destroyedSpy(m_manager.get(), &WindowManager::editorWindowDestroyed);
        active.clear();
        m_manager->destroyEditorWindow();
        QCOMPARE(destroyedSpy.count(), 1);
        QVERIFY(window && !window->isVisible());
        // The registered root must be the very same object, not a new editor made in place of the
        // old one.
        QCOMPARE(editor(), window.data());
        QVERIFY(!m_manager->isDocumentOpenInEditor(document));
        QCOMPARE(editor()->property("document").value<QObject*>(), nullptr);
    }

    void aSecondFlashReplacesTheFirstAndOnlyItClosesItsDocument()
    {
        Document* first = imageDocument(QSize(320, 200));
        // One pixel wider than the first, which gives it its own file, capture-321.png, beside
        // capture-320.png.
        Document* second = imageDocument(QSize(321, 200));
        QPointer<Document> firstGuard(first), secondGuard(second);
        QSignalSpy flashed(m_manager.get(), &WindowManager::captureFlashRequested);
        m_manager->showCaptureFlash(first, QStringLiteral("Capture copied to clipboard. Click here to edit."), QRect());
        // Sets the two flashes a second apart, so the first one's time would run out while the
        // second still holds its document.
        QTest::qWait(1000);
        m_manager->showCaptureFlash(second, QStringLiteral("Capture copied to clipboard. Click here to edit."),
                                    QRect());
        QCOMPARE(flashed.count(), 2);
        QVERIFY(m_manager->isDocumentHeldByFlash(second));
        QVERIFY(!m_manager->isDocumentHeldByFlash(first));
        // The second hold ends a second after the first flash's time was over, which must not
        // have closed its document; a capture not yet saved is not eligible and stays open.
        QTRY_VERIFY_WITH_TIMEOUT(!m_manager->isDocumentHeldByFlash(secondGuard), 10000);
        QVERIFY(firstGuard);
        QVERIFY(m_documents->documents().contains(first));
        QVERIFY(m_documents->documents().contains(second));
    }

    // The screen-covering windows draw without a depth or stencil buffer (a screen-sized buffer
    // each with a software renderer): the native window the platform makes has none.
    void screenCoveringWindowsHaveNoDepthOrStencilBuffer_data()
    {
        QTest::addColumn<bool>("overlay");
        QTest::newRow("capture overlay") << true;
        QTest::newRow("preview folder") << false;
    }
    void screenCoveringWindowsHaveNoDepthOrStencilBuffer()
    {
        QFETCH(bool, overlay);
        QQuickWindow* window = nullptr;
        // The overlay is a test window registered under the Capture type, and its 20 pixel margin
        // leaves a rectangle from 20,20 to 280,180 that covers the centre sampled below. The
        // preview folder is the manager's own window.
        if (overlay) {
            window = qobject_cast<QQuickWindow*>(makeWindow(
                "color: \"transparent\"\nRectangle { anchors.fill: parent; anchors.margins: 20; color: \"#4060a0\" }"));
            m_manager->setWindowRoot(WindowManager::Capture, window);
        } else {
            m_manager->prewarmPreviewFolderWindow();
            window = qobject_cast<QQuickWindow*>(m_manager->windowRoot(WindowManager::PreviewFolder));
        }
        QVERIFY(window);
        QVERIFY(!window->graphicsConfiguration().isDepthBufferEnabledFor2D());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window, 30000));
        // The spy starts after exposure and may have missed the first frame, so update() asks for
        // another. Once that is swapped, the native surface exists and format() can be read from
        // it.
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        window->update();
        QVERIFY(swapped.wait(10000));
        // QSurfaceFormat gives -1 for a size that was never set and 0 for no buffer, so both count
        // as none.
        QVERIFY(window->format().depthBufferSize() <= 0);
        QVERIFY(window->format().stencilBufferSize() <= 0);
        // What it drew is still there.
        const QImage drawn = window->grabWindow();
        // The centre is taken from the grabbed image's own size, which keeps the sample in the
        // middle when a scaled display yields more pixels than the window's width and height.
        QCOMPARE(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(QStringLiteral("#4060a0")));
        window->hide();
        // The overlay came from makeWindow(), so the test deletes it; the preview folder was made
        // by the manager and is left to it.
        if (overlay)
            delete window;
    }

    void clicksInRegisteredWindowsAreAnnouncedButNotInTheOverlay()
    {
        QObject* settings = makeWindow("");
        QObject* capture = makeWindow("");
        m_manager->setWindowRoot(WindowManager::Settings, settings);
        m_manager->setWindowRoot(WindowManager::Capture, capture);
        // As a filter on the application the manager sees input for every window, and has to tell
        // by the registered type which clicks to announce.
        qApp->installEventFilter(m_manager.get());
        QSignalSpy clicked(m_manager.get(), &WindowManager::appWindowClicked);
        QSignalSpy escape(m_manager.get(), &WindowManager::captureEscapePressed);
        m_manager->showWindow(WindowManager::Settings);
        m_manager->showWindow(WindowManager::Capture);
        auto* settingsWindow = qobject_cast<QWindow*>(settings);
        auto* captureWindow = qobject_cast<QWindow*>(capture);
        QVERIFY(QTest::qWaitForWindowExposed(settingsWindow, 30000));
        QVERIFY(QTest::qWaitForWindowExposed(captureWindow, 30000));
        QTest::mouseClick(settingsWindow, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clicked.count(), 1);
        QTest::mouseClick(captureWindow, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clicked.count(), 1);
        QTest::keyClick(captureWindow, Qt::Key_Escape);
        QVERIFY(escape.count() >= 1);
        // A right-click in the overlay cancels as Escape does, once, on its release.
        const qsizetype escapes = escape.count();
        QTest::mousePress(captureWindow, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(escape.count(), escapes);
        QTest::mouseRelease(captureWindow, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(escape.count(), escapes + 1);
        QCOMPARE(clicked.count(), 1);
        // Taken off before the windows are deleted, so the manager no longer filters the events
        // their destruction sends.
        qApp->removeEventFilter(m_manager.get());
        delete settings;
        delete capture;
    }
};

// Supplies main() with an application object and runs the private slots as tests. The moc output
// is included below because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(WindowRegistryTest)
#include "window_registry_test.moc"
