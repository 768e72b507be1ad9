#include "FloatingCard.h"
#include "QmlTestSetup.h"

#include "capture/CaptureImageProvider.h"
#include "core/SettingsManager.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/annotations/AnnotationFactory.h"
#include "document/commands/DocumentCommandStack.h"
#include "export/PinnedImageWidget.h"
#include "history/CaptureHistoryImageProvider.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformApplication.h"
#include "platform/linux/LinuxWindowHelpers.h"
#include "test-support/LoopbackHttpsServer.h"
#include "test-support/XDesktop.h"
#include "windows/WindowGeometry.h"
#include "windows/WindowManager.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <atomic>
#include <functional>
#include <memory>

// The application's own windows around the editor, each loaded from the module with real
// services: the quit dialog and the quit flow behind it, the quick access panel, the
// hold-to-quit prompt, the splash and the processing overlay. Every QML warning fails the test;
// pictures of each window in both themes go under screenshots/.
namespace {

using XDesktop::kWindowManagerWaitMs;

// The window manager's own window (_NET_SUPPORTING_WM_CHECK), where it puts the focus while no
// window has it, as xdotool names windows.
QString windowManagersOwnWindow()
{
    const QString property = QString::fromLatin1(
        XDesktop::xpropOutput({QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}));
    return QString::number(property.section(QLatin1Char('#'), 1).trimmed().toULongLong(nullptr, 16));
}

// Messages come from every thread (a save logs from its worker): the records are kept under a lock.
QMutex s_recordLock;
QStringList s_problems;
QStringList s_lines;
QtMessageHandler s_previous = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        const QMutexLocker locker(&s_recordLock);
        s_lines.append(text);
        if (type != QtDebugMsg && type != QtInfoMsg)
            s_problems.append(text);
    }
    if (s_previous)
        s_previous(type, context, text);
}

QStringList recordedProblems()
{
    const QMutexLocker locker(&s_recordLock);
    return s_problems;
}

QString recordedLines()
{
    const QMutexLocker locker(&s_recordLock);
    return s_lines.join(QLatin1Char('\n'));
}

void clearRecords()
{
    const QMutexLocker locker(&s_recordLock);
    s_problems.clear();
    s_lines.clear();
}

QQuickItem* findItem(QQuickItem* root, const QString& objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

QQuickItem* findItem(QObject* window, const QString& objectName)
{
    auto* quick = qobject_cast<QQuickWindow*>(window);
    return quick ? findItem(quick->contentItem(), objectName) : nullptr;
}

const QColor kBackdrop(40, 160, 90);

// A plain colour over the whole screen, below the windows under test; it keeps where it was
// pressed (global coordinates).
class Backdrop : public QRasterWindow
{
public:
    Backdrop()
    {
        setFlags(Qt::FramelessWindowHint);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }

    QList<QPoint> presses;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), kBackdrop); }
    void mousePressEvent(QMouseEvent* event) override { presses.append(event->globalPosition().toPoint()); }
};

// Says how many of the points of `rect` (every eighth one) on `screen` are not `colour`; empty
// when all are.
QString pointsNotOfColour(const QImage& screen, const QRect& rect, const QColor& colour)
{
    const QRect inside = rect.intersected(QRect(QPoint(), screen.size()));
    int other = 0, total = 0;
    for (int y = inside.top(); y <= inside.bottom(); y += 8)
        for (int x = inside.left(); x <= inside.right(); x += 8, ++total)
            other += coloursNear(screen.pixelColor(x, y), colour, 8) ? 0 : 1;
    if (other == 0 && total > 0)
        return {};
    return QStringLiteral("%1 of %2 points of the window before its first frame were not %3")
        .arg(other)
        .arg(total)
        .arg(colour.name());
}

void clickItem(QQuickItem* item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

} // namespace

class AppWindowsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    // The maker's catalogue, which the walkthrough asks for as it opens, on loopback.
    QTemporaryDir m_certificates;
    LoopbackHttpsServer m_web;
    QString m_saves;
    std::unique_ptr<CrossPlatformManager> m_platform;
    std::unique_ptr<DocumentManager> m_documents;
    std::unique_ptr<WindowManager> m_windows;
    std::unique_ptr<TestQmlServices> m_idle;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    CaptureInitializer m_initializer;
    QList<QPair<int, QString>> m_captures;
    Backdrop m_backdrop;

    QObject* loadRoot(const QString& file)
    {
        const qsizetype before = m_engine->rootObjects().size();
        m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/com/bramblecove/components/") + file));
        return m_engine->rootObjects().size() > before ? m_engine->rootObjects().constLast() : nullptr;
    }

    QString sourceImage(const QString& name, const QColor& colour)
    {
        QImage image(320, 200, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_root.filePath(name + QStringLiteral(".png"));
        image.save(path);
        return path;
    }

    // An imported picture with one rectangle drawn on it: unsaved, with no file yet.
    Document* editedImage(const QString& name)
    {
        Document* document = m_documents->createDocumentFromImage(sourceImage(name, Qt::darkCyan));
        if (document)
            document->commandStack()->addAnnotation(QStringLiteral("rectangle"), {}, {});
        return document;
    }

    qsizetype annotationCount(const QString& path)
    {
        std::unique_ptr<DocumentManager> reader = std::make_unique<DocumentManager>(m_platform.get());
        Document* loaded = reader->loadDocument(path);
        return loaded ? loaded->compositionModel()->rowCount() : -1;
    }

    // Whether the window manager, as the application's event filter, takes a quit request.
    bool filtersQuit(QEvent& quit) { return static_cast<QObject*>(m_windows.get())->eventFilter(qApp, &quit); }

    QWindow* quitDialog() const
    {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->title() == QStringLiteral("Quit Quillora"))
                return window;
        }
        return nullptr;
    }

    void setTheme(const QString& mode)
    {
        SettingsManager::instance()->setThemeMode(mode);
        QCoreApplication::processEvents();
    }

    // The window as the screen shows it, over the backdrop: with a compositing manager the
    // drawn shadow blends over it, without one the window is shaped to its card.
    void saveScreenshot(QWindow* window, const QString& name)
    {
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        QTest::qWait(250);
        const QRect frame = window->geometry().adjusted(-16, -16, 16, 16);
        QImage shot;
        // The window's corner lies outside its card: it shows the backdrop, never black. On a
        // loaded machine the window manager and the compositor may take a while to put the
        // window over the backdrop, so the picture is taken again until they have.
        const auto showsBackdrop = [&] {
            shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
            const QColor corner = shot.pixelColor(16, 16);
            return corner.green() > 100 && corner.red() < 90;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(showsBackdrop(), qPrintable(shot.pixelColor(16, 16).name()), kWindowManagerWaitMs);
        const QString suffix = linuxCompositingManagerRunning() ? QString() : QStringLiteral("_no_compositor");
        QVERIFY(shot.save(dir + QLatin1Char('/')
                          + QString(name).replace(QStringLiteral(".png"), suffix + QStringLiteral(".png"))));
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("bramblecove"));
        QCoreApplication::setApplicationName(QStringLiteral("quillora"));
        // As the entry point makes it, right after the application: it sees every window show.
        WindowGeometry::instance();
        prepareInterfaceModule();
        AnnotationFactory::initialize();
        m_saves = m_root.filePath(QStringLiteral("captures"));
        SettingsManager::instance()->setSaveDirectory(m_saves);
        const QString failure = m_web.start(m_certificates.path());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        m_web.answer("/store", {200, R"({"products": []})", {{"Content-Type", "application/json"}}});
        QSettings().setValue(QStringLiteral("web/storeApiUrl"), m_web.url(QStringLiteral("/store")).toString());
        s_previous = qInstallMessageHandler(recordMessage);
        m_initializer.setStartHandler([this](int mode, const QString& source) { m_captures.append({mode, source}); });
    }

    // Each case gets a window manager of its own: once it has told the application to quit, it
    // stays quitting.
    void init()
    {
        clearRecords();
        m_captures.clear();
        m_platform = std::make_unique<CrossPlatformManager>();
        m_documents = std::make_unique<DocumentManager>(m_platform.get());
        m_windows = std::make_unique<WindowManager>();
        m_windows->setDocumentManager(m_documents.get());
        m_windows->setPlatformManager(m_platform.get());
        m_windows->setSaveDirectory(m_saves);
        m_idle = std::make_unique<TestQmlServices>();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_idle->provideTo(*m_engine, {.windows = m_windows.get(),
                                      .documents = m_documents.get(),
                                      .platform = m_platform.get(),
                                      .captureInitializer = &m_initializer});
        m_engine->addImageProvider(QStringLiteral("capturehistory"), new CaptureHistoryImageProvider);
        m_windows->setEngine(m_engine.get());
        qApp->installEventFilter(m_windows.get());
        setTheme(QStringLiteral("light"));
        m_backdrop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_backdrop, kWindowManagerWaitMs));
        m_backdrop.lower();
    }

    void cleanup()
    {
        qApp->removeEventFilter(m_windows.get());
        m_engine.reset();
        m_windows.reset();
        m_documents.reset();
        m_platform.reset();
        m_idle.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList problems = recordedProblems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void quitWithNothingOpenQuitsAtOnce()
    {
        m_windows->confirmQuit();
        QVERIFY(m_windows->isQuitting());
        QVERIFY(!quitDialog() || !quitDialog()->isVisible());
    }

    // The quit dialog asks about unsaved work: keep working leaves everything open, discard
    // quits without saving, save writes every document and then quits by itself.
    void quitDialogAsksAboutUnsavedWork_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("keep working") << QStringLiteral("cancelButton");
        QTest::newRow("discard") << QStringLiteral("confirmButton");
        QTest::newRow("save") << QStringLiteral("saveButton");
    }
    void quitDialogAsksAboutUnsavedWork()
    {
        QFETCH(QString, button);
        Document* saved = editedImage(QStringLiteral("saved"));
        QVERIFY(saved);
        const QString path = m_root.filePath(QStringLiteral("saved.quillpack"));
        QSignalSpy firstSave(saved, &Document::documentSaved);
        saved->saveAsync(path);
        QVERIFY(firstSave.wait(20000));
        saved->commandStack()->addAnnotation(QStringLiteral("ellipse"), {}, {});
        QVERIFY(saved->isDirty());

        m_windows->triggerEditorClose(true);
        QTRY_VERIFY(quitDialog() && quitDialog()->isVisible());
        QVERIFY(!m_windows->isQuitting());
        QQuickItem* message = findItem(quitDialog(), QStringLiteral("confirmMessage"));
        QVERIFY(message);
        QCOMPARE(message->property("text").toString(), QStringLiteral("You have unsaved changes."));
        QCOMPARE(findItem(quitDialog(), QStringLiteral("saveButton"))->property("text").toString(),
                 QStringLiteral("Save"));
        if (button == QStringLiteral("saveButton")) {
            // Once it has faded and grown in.
            QTRY_VERIFY(
                quitDialog()->findChild<QObject*>(QStringLiteral("quitSaveDialog"))->property("opened").toBool());
            saveScreenshot(quitDialog(), QStringLiteral("quit_dialog_light.png"));
        }

        clickItem(findItem(quitDialog(), button));
        if (button == QStringLiteral("cancelButton")) {
            QTRY_VERIFY(!quitDialog()->isVisible());
            QTRY_VERIFY(
                !quitDialog()->findChild<QObject*>(QStringLiteral("quitSaveDialog"))->property("visible").toBool());
            QVERIFY(!m_windows->isQuitting());
            QVERIFY(saved->isDirty());
            QCOMPARE(m_documents->documents().size(), 1);
            // A later quit asks again, with the same window.
            QWindow* first = quitDialog();
            m_windows->confirmQuit();
            QTRY_VERIFY(quitDialog()->isVisible());
            QCOMPARE(quitDialog(), first);
        } else if (button == QStringLiteral("confirmButton")) {
            QTRY_VERIFY(m_windows->isQuitting());
            QVERIFY(m_documents->documents().isEmpty());
            QCOMPARE(annotationCount(path), 1);
        } else {
            // Save answers the quit: once the save has ended clean the quit goes on by itself,
            // however long the save took, and nothing asks again.
            QTRY_VERIFY_WITH_TIMEOUT(m_windows->isQuitting(), 20000);
            QVERIFY(!saved->isDirty());
            QCOMPARE(annotationCount(path), 2);
        }
    }

    // A prompt of ours comes above every window of ours: a pinned image over the middle of the
    // screen, where the prompt opens, stands below it while it is up (no longer kept above all
    // windows, so that not even a click brings it over the prompt), and is kept above all
    // windows again once the prompt has gone.
    void promptsComeAboveAPinnedImage_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("quit prompt") << QStringLiteral("Quit Quillora");
        QTest::newRow("notice") << QStringLiteral("Couldn't open capture");
    }
    void promptsComeAboveAPinnedImage()
    {
        QFETCH(QString, title);
        const bool quitting = title == QStringLiteral("Quit Quillora");
        QImage picture(900, 600, QImage::Format_RGB32);
        picture.fill(Qt::darkMagenta);
        const QString path = m_root.filePath(QStringLiteral("pinned.png"));
        QVERIFY(picture.save(path));
        std::unique_ptr<PinnedImageWidget> pin = std::make_unique<PinnedImageWidget>(path, 900, 600);
        pin->setAttribute(Qt::WA_DeleteOnClose, false);
        pin->show();
        QWindow* pinWindow = pin->windowHandle();
        QVERIFY(QTest::qWaitForWindowExposed(pinWindow, kWindowManagerWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(XDesktop::keptAbove(pinWindow->winId()), kWindowManagerWaitMs);

        const auto prompt = [&title] {
            for (QWindow* window : QGuiApplication::topLevelWindows()) {
                if (window->title() == title)
                    return window;
            }
            return static_cast<QWindow*>(nullptr);
        };
        if (quitting) {
            QVERIFY(editedImage(QStringLiteral("unsaved")));
            m_windows->triggerEditorClose(true);
        } else {
            m_windows->showDocumentLoadError(QStringLiteral("This file is not a capture."));
        }
        QTRY_VERIFY(prompt() && prompt()->isVisible());
        QVERIFY(pin->geometry().contains(prompt()->geometry().center()));
        QTRY_VERIFY_WITH_TIMEOUT(XDesktop::stackedAbove(prompt()->winId(), pinWindow->winId()), kWindowManagerWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(XDesktop::keptAbove(prompt()->winId()) && !XDesktop::keptAbove(pinWindow->winId()),
                                 kWindowManagerWaitMs);

        QVERIFY(QTest::qWaitForWindowActive(prompt(), kWindowManagerWaitMs));
        QTest::keyClick(prompt(), Qt::Key_Escape);
        QTRY_VERIFY(!prompt()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(XDesktop::keptAbove(pinWindow->winId()), kWindowManagerWaitMs);
        QVERIFY(!m_windows->isQuitting());
    }

    // The open dialog shows a file's name, size, type and date whole.
    void theOpenDialogShowsItsColumnsWhole()
    {
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("a capture with a name of some length.quillpack")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(356'000, 'q'));
        file.close();
        QStringList cut;
        bool listed = false;
        QTimer::singleShot(0, this, [&] {
            QFileDialog* dialog = nullptr;
            QTreeView* list = nullptr;
            listed = QTest::qWaitFor([&] {
                dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                list = dialog ? dialog->findChild<QTreeView*>() : nullptr;
                return list && list->isVisible() && list->model()->rowCount(list->rootIndex()) == 1;
            }, 20000);
            // The list lays itself out after it has shown the rows: the columns are read once
            // that is done, or as they are at the end of the wait.
            const auto cutCells = [&] {
                QStringList cells;
                const QModelIndex row = list->model()->index(0, 0, list->rootIndex());
                const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) * 2;
                for (int column = 0; column < list->header()->count(); ++column) {
                    if (list->header()->isSectionHidden(column))
                        continue;
                    const QString text = row.siblingAtColumn(column).data().toString();
                    const int end =
                        list->header()->sectionViewportPosition(column) + list->header()->sectionSize(column);
                    if (list->header()->sectionSize(column) < list->fontMetrics().horizontalAdvance(text) + margin
                        || end > list->viewport()->width())
                        cells.append(text);
                }
                return cells;
            };
            if (listed && !QTest::qWaitFor([&] { return cutCells().isEmpty(); }, kWindowManagerWaitMs))
                cut = cutCells();
            if (dialog)
                dialog->reject();
            else if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        m_windows->openDocument(folder.path());
        QVERIFY(listed);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    }

    // A check for updates asked for in a build that makes none says so in a user's words, in
    // the updater's window in the middle of the screen the pointer is on.
    void aBuildThatDoesNotCheckSaysSoInTheMiddleOfTheScreen()
    {
        auto* window = qobject_cast<QWindow*>(loadRoot(QStringLiteral("ui/SoftwareUpdate.qml")));
        QVERIFY(window);
        QCursor::setPos(QPoint(200, 150));
        m_idle->updater().checkForUpdates();
        QCOMPARE(m_idle->updater().prompt()->kind(), UpdatePrompt::Unavailable);
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(findItem(window, QStringLiteral("updateHeadline"))->property("text").toString(),
                 QStringLiteral("This copy of Quillora doesn't check for updates"));
        QVERIFY(!findItem(window, QStringLiteral("updateSummary"))->property("text").toString().contains(u"key"));
        const QPoint middle = window->screen()->geometry().center();
        QTRY_VERIFY2(
            (window->geometry().center() - middle).manhattanLength() < 60,
            qPrintable(
                QStringLiteral("%1,%2").arg(window->geometry().center().x()).arg(window->geometry().center().y())));
        m_idle->updater().prompt()->close();
        QTRY_VERIFY(!window->isVisible());
    }

    // A quit asked for by the system takes the same way; once quitting, it passes.
    // The notice that a handed-over file could not be opened comes up with the keys; Return and
    // Enter leave it open, Escape closes it, and a later notice shows again.
    void documentErrorNoticeAnswersItsKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("return") << int(Qt::Key_Return) << false;
        QTest::newRow("enter") << int(Qt::Key_Enter) << false;
        QTest::newRow("escape") << int(Qt::Key_Escape) << true;
    }
    void documentErrorNoticeAnswersItsKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, closes);
        const auto notice = [] {
            for (QWindow* window : QGuiApplication::topLevelWindows()) {
                if (window->title() == QStringLiteral("Couldn't open capture"))
                    return qobject_cast<QQuickWindow*>(window);
            }
            return static_cast<QQuickWindow*>(nullptr);
        };
        for (int round = 0; round < 2; ++round) {
            m_windows->showDocumentLoadError(QStringLiteral("This file is not a capture."));
            QTRY_VERIFY(notice() && notice()->isVisible());
            QVERIFY(QTest::qWaitForWindowActive(notice(), kWindowManagerWaitMs));
            QObject* prompt = notice()->findChild<QObject*>(QStringLiteral("documentErrorPrompt"));
            QVERIFY(prompt);
            QTRY_VERIFY(prompt->property("opened").toBool());
            QQuickItem* message = findItem(notice(), QStringLiteral("confirmMessage"));
            QVERIFY(message);
            // The prompt holds the focus: the focus item is the message or one around it.
            const auto promptHasFocus = [&] {
                QQuickItem* focus = notice()->activeFocusItem();
                for (QQuickItem* item = message; item && item != notice()->contentItem(); item = item->parentItem())
                    if (item == focus)
                        return true;
                return false;
            };
            QTRY_VERIFY_WITH_TIMEOUT(promptHasFocus(), kWindowManagerWaitMs);
            // The key is handled when the click returns: a close would have begun by then.
            QTest::keyClick(notice(), Qt::Key(key));
            QCOMPARE(!prompt->property("opened").toBool(), closes);
            if (!closes)
                QTest::keyClick(notice(), Qt::Key_Escape);
            QTRY_VERIFY(!notice()->isVisible());
        }
    }

    void systemQuitRequestGoesThroughTheQuitFlow()
    {
        QVERIFY(editedImage(QStringLiteral("system")));
        QEvent quit(QEvent::Quit);
        QVERIFY(filtersQuit(quit));
        QTRY_VERIFY(quitDialog() && quitDialog()->isVisible());
        QWindow* first = quitDialog();
        QVERIFY(filtersQuit(quit));
        QCOMPARE(quitDialog(), first);
        m_windows->confirmQuit(true);
        QVERIFY(m_windows->isQuitting());
        // Hidden, the dialog is not asked to close by the quit (it would refuse).
        QVERIFY(!quitDialog()->isVisible());
        QVERIFY(!filtersQuit(quit));
    }

    void restartCancelledDoesNotRelaunchLater()
    {
        QVERIFY(editedImage(QStringLiteral("restart")));
        m_windows->restartApplication();
        QTRY_VERIFY(quitDialog() && quitDialog()->isVisible());
        clickItem(findItem(quitDialog(), QStringLiteral("cancelButton")));
        QTRY_VERIFY(!quitDialog()->isVisible());
        QVERIFY(!m_windows->isQuitting());
        // Nothing is started for a quit that is not a restart.
        m_windows->performRelaunchIfRequested();
        QVERIFY(!recordedLines().contains(QStringLiteral("Relaunch helper spawned")));
    }

    // Nobody can answer at the end of the session or on a termination signal: a document with
    // a file is saved there, imported pictures become new documents in the save folder (never
    // over an existing one), and the quit waits for the saves.
    void quitWithoutPromptSavesEveryEdit()
    {
        Document* withFile = editedImage(QStringLiteral("withfile"));
        const QString path = m_root.filePath(QStringLiteral("withfile.quillpack"));
        QSignalSpy firstSave(withFile, &Document::documentSaved);
        withFile->saveAsync(path);
        QVERIFY(firstSave.wait(20000));
        withFile->commandStack()->addAnnotation(QStringLiteral("ellipse"), {}, {});
        QVERIFY(editedImage(QStringLiteral("Shot")));
        QDir().mkpath(m_saves);
        QFile taken(m_saves + QStringLiteral("/Shot.quillpack"));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("someone else's file");
        taken.close();
        Document* second = m_documents->createDocumentFromImage(sourceImage(QStringLiteral("Shot"), Qt::magenta));
        second->commandStack()->addAnnotation(QStringLiteral("ellipse"), {}, {});

        m_windows->saveEverythingForSessionEnd();
        QVERIFY(!m_windows->isQuitting());
        QCOMPARE(annotationCount(path), 2);
        QVERIFY(taken.open(QIODevice::ReadOnly));
        QCOMPARE(taken.readAll(), QByteArray("someone else's file"));
        QCOMPARE(annotationCount(m_saves + QStringLiteral("/Shot 2.quillpack")), 1);
        QCOMPARE(annotationCount(m_saves + QStringLiteral("/Shot 3.quillpack")), 1);
        // The session's own quit request that follows needs no answer.
        QEvent quit(QEvent::Quit);
        QVERIFY(filtersQuit(quit));
        QTRY_VERIFY(m_windows->isQuitting());
        QVERIFY(!quitDialog() || !quitDialog()->isVisible());

        std::unique_ptr<WindowManager> signalled = std::make_unique<WindowManager>();
        signalled->setDocumentManager(m_documents.get());
        signalled->setSaveDirectory(m_saves);
        second->commandStack()->addAnnotation(QStringLiteral("arrow"), {}, {});
        signalled->quitSavingEverything();
        QTRY_VERIFY_WITH_TIMEOUT(signalled->isQuitting() && !second->isSaving(), 20000);
        QVERIFY(!second->isDirty());
        QCOMPARE(annotationCount(second->filePath()), 2);
        QVERIFY(QFile::remove(m_saves + QStringLiteral("/Shot.quillpack")));
    }

    // The panel shows at the cursor only when no other window takes the request.
    void quickAccessPanelGivesWayToOtherWindows()
    {
        QObject* capture = loadRoot(QStringLiteral("ui/ProcessingOverlay.qml"));
        QVERIFY(capture);
        auto* captureWindow = qobject_cast<QWindow*>(capture);
        m_windows->setWindowRoot(WindowManager::Capture, capture);
        QVERIFY(captureWindow->isVisible());
        m_windows->toggleQuickAccessPanel();
        QVERIFY(!m_windows->windowRoot(WindowManager::QuickAccessPanel));
        // The window manager has taken the capture window, and let it go again, before the panel
        // shows: the focus it gives windows as they come and go is settled.
        QVERIFY(QTest::qWaitForWindowExposed(captureWindow, kWindowManagerWaitMs));
        const quint64 captureId = captureWindow->winId();
        QTRY_VERIFY_WITH_TIMEOUT(XDesktop::clientStacking().contains(captureId), kWindowManagerWaitMs);
        captureWindow->hide();
        QTRY_VERIFY_WITH_TIMEOUT(!XDesktop::clientStacking().contains(captureId), kWindowManagerWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::focusWindow() != captureWindow, kWindowManagerWaitMs);

        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center() + QPoint(200, 100));
        m_windows->toggleQuickAccessPanel();
        auto* panel = qobject_cast<QQuickWindow*>(m_windows->windowRoot(WindowManager::QuickAccessPanel));
        QVERIFY(panel);
        QTRY_VERIFY(m_windows->isQuickAccessPanelVisible());
        QCOMPARE(panel->size(), QSize(360, 272));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(panel->geometry().center(), screen.center());
        // Just shown, not yet clicked: the panel takes the focus and stays.
        QTRY_VERIFY_WITH_TIMEOUT(panel->isActive(), kWindowManagerWaitMs);
        QVERIFY(panel->isVisible());
        // The focus taken from every window for a moment (the window manager parks it on
        // nothing as windows come and go, late on a slow machine): the panel takes it back and
        // stays.
        int focusLost = 0;
        const QMetaObject::Connection losses = connect(panel, &QWindow::activeChanged, this,
                                                       [panel, &focusLost] { focusLost += panel->isActive() ? 0 : 1; });
        QCOMPARE(XDesktop::xdotool({QStringLiteral("windowfocus"), windowManagersOwnWindow()}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(focusLost > 0, kWindowManagerWaitMs);
        disconnect(losses);
        QTRY_VERIFY_WITH_TIMEOUT(panel->isActive(), kWindowManagerWaitMs);
        QVERIFY(panel->isVisible());
        saveScreenshot(panel, QStringLiteral("quick_access_panel_light.png"));
        setTheme(QStringLiteral("dark"));
        saveScreenshot(panel, QStringLiteral("quick_access_panel_dark.png"));

        m_windows->toggleQuickAccessPanel();
        QVERIFY(!panel->isVisible());

        // A tile hides the panel before its capture starts, with the panel as its source.
        m_windows->showQuickAccessPanelOrRaiseEditor();
        QTRY_VERIFY(panel->isVisible());
        QQuickItem* screenTile = findItem(panel, QStringLiteral("quickAccessTile_capture_screen"));
        QVERIFY(screenTile);
        clickItem(screenTile);
        QTRY_COMPARE(m_captures.size(), 1);
        QCOMPARE(m_captures.first(), qMakePair(2, QStringLiteral("quick_access_panel")));
        QVERIFY(!panel->isVisible());

        // Escape closes it.
        m_windows->showQuickAccessPanel();
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible() && panel->isActive(), kWindowManagerWaitMs);
        QTest::keyClick(panel, Qt::Key_Escape);
        QTRY_VERIFY(!panel->isVisible());

        // Another program the user turns to takes its place, once the panel is on the screen (the
        // toolkit asks for the focus of a window it shows once the window is exposed, which can
        // come after the window manager has already given it the focus) and holds the focus as
        // the X server has it (the toolkit can still report the panel active from before Escape
        // hid it).
        QSignalSpy drawn(panel, &QQuickWindow::frameSwapped);
        m_windows->showQuickAccessPanel();
        const QString panelId = QString::number(panel->winId());
        const auto panelState = [&] {
            return QStringLiteral("visible %1, active %2, frames %3, the X focus on %4 (the panel: %5)")
                .arg(panel->isVisible())
                .arg(panel->isActive())
                .arg(drawn.size())
                .arg(XDesktop::focusedWindow(), panelId);
        };
        QTRY_VERIFY2_WITH_TIMEOUT(panel->isVisible() && panel->isActive() && !drawn.isEmpty()
                                      && XDesktop::focusedWindow() == panelId,
                                  qPrintable(panelState()), kWindowManagerWaitMs);
        XDesktop::OtherProgram other(QRect(40, 40, 300, 120));
        QVERIFY(!other.focus(kWindowManagerWaitMs).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), kWindowManagerWaitMs);
    }

    // Ctrl+Q held through shows the card, arms it after 1.5 s and quits on release; a tap only
    // shows and hides it.
    void holdToQuitQuitsOnlyWhenHeldThrough()
    {
        QObject* prompt = loadRoot(QStringLiteral("ui/components/QuitPrompt.qml"));
        auto* card = qobject_cast<QQuickWindow*>(prompt);
        QVERIFY(card);
        QQuickItem* headline = findItem(card, QStringLiteral("quitPromptHeadline"));
        QVERIFY(headline);
        m_platform->application()->installHoldToQuit();
        QObject* target = loadRoot(QStringLiteral("ui/ProcessingOverlay.qml"));
        auto* focus = qobject_cast<QWindow*>(target);
        focus->requestActivate();
        QTRY_VERIFY_WITH_TIMEOUT(focus->isActive(), kWindowManagerWaitMs);

        QTest::keyPress(focus, Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(card->isVisible());
        QCOMPARE(headline->property("text").toString(), QStringLiteral("Hold Ctrl+Q to Quit"));
        QTest::keyRelease(focus, Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!card->isVisible());
        QVERIFY(!m_windows->isQuitting());

        QTest::keyPress(focus, Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(card->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(card->property("armed").toBool(), 5000);
        QCOMPARE(headline->property("text").toString(), QStringLiteral("Release to Quit"));
        saveScreenshot(card, QStringLiteral("quit_prompt_light.png"));
        setTheme(QStringLiteral("dark"));
        saveScreenshot(card, QStringLiteral("quit_prompt_dark.png"));
        QTest::keyRelease(focus, Qt::Key_Control, Qt::NoModifier);
        QTRY_VERIFY(m_windows->isQuitting());
        QTRY_VERIFY(!card->isVisible());
    }

    void splashFitsTheScreenAndGoesOnClick()
    {
        QObject* root = loadRoot(QStringLiteral("ui/Splash.qml"));
        auto* splash = qobject_cast<QQuickWindow*>(root);
        QVERIFY(splash);
        QSignalSpy dismissed(root, SIGNAL(dismissed()));
        root->setProperty("autoDismiss", false);
        QMetaObject::invokeMethod(root, "showCentered");
        QVERIFY(QTest::qWaitForWindowExposed(splash, kWindowManagerWaitMs));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const double fit = std::min({1.0, screen.width() * 0.45 / 1024, screen.height() * 0.45 / 680});
        QCOMPARE(splash->size(), QSize(qRound(1024 * fit), qRound(680 * fit)));
        QVERIFY(qAbs(splash->geometry().center().x() - screen.center().x()) <= 1);
        root->setProperty("ready", true);
        QTest::qWait(300);
        QVERIFY(splash->isVisible());
        saveScreenshot(splash, QStringLiteral("splash_light.png"));
        setTheme(QStringLiteral("dark"));
        saveScreenshot(splash, QStringLiteral("splash_dark.png"));

        // The card's opacity in every frame drawn from the click on: where nothing blends the
        // window with the screen a fading card shows over black, so it goes at once instead.
        auto* card = splash->findChild<QQuickItem*>(QStringLiteral("splashCard"));
        QVERIFY(card);
        QList<qreal> drawn;
        const QMetaObject::Connection frames =
            connect(splash, &QQuickWindow::beforeSynchronizing, this, [&drawn, card] { drawn.append(card->opacity()); },
                    Qt::DirectConnection);
        QTest::mouseClick(splash, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
        QMetaObject::invokeMethod(root, "dismiss");
        QTRY_COMPARE(dismissed.size(), 1);
        QVERIFY(!splash->isVisible());
        disconnect(frames);
        if (!linuxCompositingManagerRunning()) {
            for (qreal opacity : std::as_const(drawn))
                QCOMPARE(opacity, 1.0);
        }
        QMetaObject::invokeMethod(root, "dismiss");
        QTest::qWait(300);
        QCOMPARE(dismissed.size(), 1);
    }

    // The windows that come up in a frame of the window manager's, each shown as the application
    // shows it: by the window manager's type (none for the updater's window, which shows itself
    // when the updater has something to say), its root loaded first from `file` where the entry
    // point loads it.
    void appWindowsShowOnlyWhatTheyDrawFromTheirFirstFrame_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("file");
        // The part of the window that holds still once drawn, in fractions of its size.
        QTest::addColumn<QRectF>("still");
        // It draws over a transparent colour: until its first frame the screen beneath shows.
        QTest::addColumn<bool>("beneath");
        const QRectF whole(0, 0, 1, 1);
        // The legal step's column: the stage beside it waits behind its cover and the loading
        // window.
        QTest::newRow("onboarding") << QStringLiteral("onboarding") << int(WindowManager::Onboarding) << QString()
                                    << QRectF(0, 0, 1.0 / 3, 0.5) << false;
        QTest::newRow("settings") << QStringLiteral("settings") << int(WindowManager::Settings)
                                  << QStringLiteral("ui/Settings.qml") << whole << false;
        QTest::newRow("permissions") << QStringLiteral("permissions") << int(WindowManager::Permissions)
                                     << QStringLiteral("ui/PermissionsWindow.qml") << whole << false;
        QTest::newRow("changelog") << QStringLiteral("changelog") << int(WindowManager::Changelog)
                                   << QStringLiteral("ui/Changelog.qml") << whole << false;
        QTest::newRow("software update") << QStringLiteral("update") << -1 << QStringLiteral("ui/SoftwareUpdate.qml")
                                         << whole << false;
        QTest::newRow("editor") << QStringLiteral("editor") << int(WindowManager::Editor) << QString() << whole
                                << false;
        // Its card, inside the margin its shadow is drawn in.
        QTest::newRow("quick access panel")
            << QStringLiteral("quick_access_panel") << int(WindowManager::QuickAccessPanel)
            << QStringLiteral("ui/components/QuickAccessPanel.qml") << QRectF(0.2, 0.2, 0.6, 0.6) << true;
    }

    // A window shows only what it draws from its first frame on. Until that frame is in, the
    // display shows whatever the screen held where the window was mapped (with a compositing
    // manager too, in the window's own picture), and a move after the mapping carries that copy
    // along: the window is mapped where it stays, and shows its own colour until then; its
    // first frames on the screen are what it draws.
    void appWindowsShowOnlyWhatTheyDrawFromTheirFirstFrame()
    {
        QFETCH(QString, window);
        QFETCH(int, type);
        QFETCH(QString, file);
        QFETCH(QRectF, still);
        QFETCH(bool, beneath);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCursor::setPos(area.center());
        QQuickWindow* shown = nullptr;
        std::function<void()> show = [this, type] { m_windows->showWindow(WindowManager::WindowType(type)); };
        if (type == WindowManager::Onboarding) {
            shown = qobject_cast<QQuickWindow*>(m_windows->ensureOnboardingWindow());
        } else if (type == WindowManager::Editor) {
            // Its capture is served as the application serves it (the engine owns the provider).
            auto* captures = new CaptureImageProvider;
            m_engine->addImageProvider(QStringLiteral("capture"), captures);
            m_windows->setImageProviders(captures, nullptr);
            Document* document =
                m_documents->createDocumentFromImage(sourceImage(QStringLiteral("shown"), Qt::darkCyan));
            QVERIFY(document);
            shown = qobject_cast<QQuickWindow*>(m_windows->ensureEditorWindow());
            show = [this, document] { m_windows->showDocumentInEditor(document, QRect()); };
        } else {
            shown = qobject_cast<QQuickWindow*>(loadRoot(file));
            if (type < 0) {
                show = [this] { m_idle->updater().checkForUpdates(); };
            } else if (type == WindowManager::QuickAccessPanel) {
                m_windows->setWindowRoot(WindowManager::QuickAccessPanel, shown);
                show = [this] { m_windows->showQuickAccessPanel(); };
            } else {
                m_windows->setWindowRoot(WindowManager::WindowType(type), shown);
                m_windows->setPermissionsWindowSupported(true);
            }
        }
        QVERIFY(shown);
        // Gone whatever the outcome: each would cover the windows of the cases after it.
        const auto closing = qScopeGuard([this, shown, type] {
            if (type == WindowManager::Onboarding)
                m_windows->destroyOnboardingWindow();
            else if (type == WindowManager::Editor)
                m_windows->destroyEditorWindow();
            else if (type < 0)
                m_idle->updater().prompt()->close();
            else
                shown->hide();
            // A window destroyed goes with the next turn of an event loop: this one's last case
            // has none after it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        const QColor colour = beneath ? kBackdrop : shown->color();
        QVERIFY(beneath ? shown->color().alpha() == 0 : !coloursNear(colour, kBackdrop, 24));
        // Where it is as it is mapped (the window asks before it maps its native window).
        QRect mappedAt;
        connect(shown, &QWindow::visibleChanged, this, [&](bool visible) {
            if (visible && mappedAt.isNull())
                mappedAt = shown->geometry();
        });
        // The screen while the first frame is being drawn, before anything was swapped: once the
        // display shows the window there (a compositing manager draws it a moment after it
        // maps), every point of it is its own colour.
        std::atomic<bool> first{true};
        QImage beforeFirstFrame;
        QString notItsColour;
        QMutex grabbed;
        connect(shown, &QQuickWindow::beforeRendering, shown, [&] {
            if (!first.exchange(false))
                return;
            QImage screen;
            QString fault;
            QElapsedTimer waited;
            waited.start();
            do {
                screen = XDesktop::screenPicture();
                fault = screen.isNull() ? QStringLiteral("no picture of the screen")
                                        : pointsNotOfColour(screen, shown->geometry(), colour);
            } while (!fault.isEmpty() && linuxCompositingManagerRunning() && waited.elapsed() < kWindowManagerWaitMs);
            QMutexLocker lock(&grabbed);
            beforeFirstFrame = screen;
            notItsColour = fault;
        }, Qt::DirectConnection);
        QSignalSpy swapped(shown, &QQuickWindow::frameSwapped);
        show();
        QTRY_VERIFY_WITH_TIMEOUT(!swapped.isEmpty(), 60000);
        QVERIFY(!mappedAt.isNull());
        {
            QMutexLocker lock(&grabbed);
            QVERIFY(!beforeFirstFrame.isNull());
            QVERIFY2(notItsColour.isEmpty(), qPrintable(notItsColour));
        }
        // Its first frames on the screen are what it draws, where it was mapped. The editor
        // opens on its first capture in the middle of the screen; the other windows open
        // horizontally centred on the screen under the pointer.
        QImage drawn;
        QImage onScreen;
        const auto showsWhatItDraws = [&] {
            const QRect part(qRound(still.x() * shown->width()), qRound(still.y() * shown->height()),
                             qRound(still.width() * shown->width()), qRound(still.height() * shown->height()));
            drawn = shown->grabWindow().copy(part).convertToFormat(QImage::Format_RGB32);
            const QPoint at = shown->position() + part.topLeft();
            onScreen = shown->screen()
                           ->grabWindow(0, at.x(), at.y(), drawn.width(), drawn.height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
            if (onScreen.size() != drawn.size())
                return false;
            for (int y = 0; y < drawn.height(); y += 4)
                for (int x = 0; x < drawn.width(); x += 4)
                    if (!coloursNear(onScreen.pixelColor(x, y), drawn.pixelColor(x, y), 8))
                        return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(showsWhatItDraws(), kWindowManagerWaitMs);
        QCOMPARE(shown->position(), mappedAt.topLeft());
        QVERIFY(qAbs(shown->geometry().center().x() - area.center().x()) <= 1);
        const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        const QString suffix = linuxCompositingManagerRunning() ? QString() : QStringLiteral("_no_compositor");
        QMutexLocker lock(&grabbed);
        beforeFirstFrame.copy(mappedAt).save(dir + QStringLiteral("/%1_before_first_frame%2.png").arg(window, suffix));
    }

    // The minimum display time counts from the first frame on the screen, not from the show: a
    // busy start draws that frame late. The timer runs once a frame of the splash is swapped.
    void splashCountsItsMinimumFromItsFirstFrame()
    {
        QObject* root = loadRoot(QStringLiteral("ui/Splash.qml"));
        auto* splash = qobject_cast<QQuickWindow*>(root);
        QVERIFY(splash);
        QObject* timer = root->findChild<QObject*>(QStringLiteral("minimumTimer"));
        QVERIFY(timer);
        QSignalSpy swapped(splash, &QQuickWindow::frameSwapped);
        QMetaObject::invokeMethod(root, "showCentered");
        QVERIFY(!timer->property("running").toBool());
        QVERIFY(swapped.wait(kWindowManagerWaitMs));
        QTRY_VERIFY(timer->property("running").toBool());
        QVERIFY(root->property("drawsOverlayPanel").toBool());
        QSignalSpy dismissed(root, SIGNAL(dismissed()));
        QMetaObject::invokeMethod(root, "dismiss");
        QTRY_COMPARE(dismissed.size(), 1);
        QVERIFY(!timer->property("running").toBool());
    }

    // The overlay is centred on the screen it is given; a cancellable one is taller and
    // answers Escape in any window of the application; a second one replaces the first.
    void processingOverlayCentresAndCancels()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        m_windows->showProcessingOverlay(screen, QString(), false);
        QWindow* overlay = nullptr;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->isVisible() && window->width() == 280)
                overlay = window;
        QVERIFY(overlay);
        QCOMPARE(overlay->size(), QSize(280, 90));
        QCOMPARE(overlay->position(),
                 QPoint(screen.left() + (screen.width() - 280) / 2, screen.top() + (screen.height() - 90) / 2));
        QCOMPARE(overlay->property("message").toString(), QStringLiteral("Processing capture..."));
        // Without a compositing manager the transparent corners would show black: the window is
        // shaped to its rounded card.
        if (!linuxCompositingManagerRunning()) {
            QVERIFY(overlay->mask().contains(QPoint(140, 45)));
            QVERIFY(!overlay->mask().contains(QPoint(0, 0)));
        }
        saveScreenshot(overlay, QStringLiteral("processing_overlay_light.png"));

        QSignalSpy cancelled(m_windows.get(), &WindowManager::processingOverlayCancelled);
        QPointer<QWindow> first = overlay;
        m_windows->showProcessingOverlay(screen, QStringLiteral("Deleting captures..."), true);
        QTRY_VERIFY(!first);
        QWindow* second = nullptr;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->isVisible() && window->property("cancellable").toBool())
                second = window;
        QVERIFY(second);
        QCOMPARE(second->property("message").toString(), QStringLiteral("Deleting captures..."));
        QVERIFY(second->height() > 90);
        setTheme(QStringLiteral("dark"));
        saveScreenshot(second, QStringLiteral("processing_overlay_dark.png"));
        QObject* other = loadRoot(QStringLiteral("ui/components/QuitPrompt.qml"));
        auto* focus = qobject_cast<QWindow*>(other);
        focus->setFlags(Qt::Window);
        focus->show();
        focus->requestActivate();
        QTRY_VERIFY_WITH_TIMEOUT(focus->isActive(), kWindowManagerWaitMs);
        QTest::keyClick(focus, Qt::Key_Escape);
        QTRY_COMPARE(cancelled.size(), 1);
        m_windows->setProcessingOverlayMessage(QString());
        QCOMPARE(second->property("message").toString(), QStringLiteral("Deleting captures..."));
        m_windows->hideProcessingOverlay();
        QVERIFY(!second->isVisible());
    }

    // A window that floats a card, a prompt, a panel or a pill on a transparent background shows
    // the backdrop around what it draws, never black: without a compositing manager the window is
    // shaped to it, with one it keeps its whole area and its transparent pixels blend. Where it
    // takes the mouse only over what it draws, a click beside that reaches the backdrop.
    void floatingCardsShowTheDesktopAroundThem_data()
    {
        QTest::addColumn<QString>("declaration");
        QTest::addColumn<QString>("show");
        // The title of the window that shows it when that is not the declared one.
        QTest::addColumn<QString>("shownIn");
        QTest::addColumn<bool>("clicksPassBeside");
        QTest::newRow("first capture prompt")
            << QStringLiteral("FirstCapturePrompt {}") << QStringLiteral("showPrompt()") << QString() << false;
        QTest::newRow("document error notice")
            << QStringLiteral("DocumentErrorDialog { message: \"This file is not a capture.\" }")
            << QStringLiteral("showPrompt()") << QString() << false;
        QTest::newRow("delete confirmation")
            << QStringLiteral("PreviewFolder {}")
            << QStringLiteral("_fitToCaptureScreen(), visible = true, _requestDelete(\"\", \"\")")
            << QStringLiteral("__quillora_delete_confirm__") << false;
        QTest::newRow("scrolling capture HUD")
            << QStringLiteral("ScrollingCapture { anchorScreenX: 300; anchorScreenY: 200; anchorScreenWidth: 800 }")
            << QStringLiteral("show()") << QString() << false;
        QTest::newRow("capture flash")
            << QStringLiteral("CaptureInfoOverlay {}")
            << QStringLiteral(
                   "flash(null, \"Capture copied to clipboard. Click here to edit.\", Qt.rect(200, 100, 1000, 700))")
            << QString() << true;
        QTest::newRow("information pill")
            << QStringLiteral("CaptureInfoOverlay {}")
            << QStringLiteral("flash(null, \"Couldn't open the save folder /home/someone/Pictures/quillora: no file "
                              "manager is installed to show it.\", Qt.rect(0, 0, 1400, 800))")
            << QString() << true;
    }
    void floatingCardsShowTheDesktopAroundThem()
    {
        QFETCH(QString, declaration);
        QFETCH(QString, show);
        QFETCH(QString, shownIn);
        QFETCH(bool, clicksPassBeside);
        QQmlComponent component(m_engine.get());
        component.setData(QStringLiteral("import com.bramblecove.components\n%1").arg(declaration).toUtf8(), QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto* window = qobject_cast<QQuickWindow*>(root.get());
        QVERIFY(window);
        QQmlExpression showing(qmlContext(window), window, show);
        showing.evaluate();
        QVERIFY2(!showing.hasError(), qPrintable(showing.error().toString()));
        if (!shownIn.isEmpty()) {
            window = nullptr;
            for (QQuickWindow* child : root->findChildren<QQuickWindow*>())
                if (child->title() == shownIn)
                    window = child;
            QVERIFY(window);
        }
        // A pill that goes by itself is held while it is looked at.
        if (QObject* hold = window->findChild<QObject*>(QStringLiteral("flashHold")))
            hold->setProperty("running", false);
        QVERIFY(QTest::qWaitForWindowExposed(window, 30000));
        QObject* shape = window->findChild<QObject*>(QStringLiteral("windowShape"));
        QVERIFY(shape);
        auto* card = shape->property("items").toList().constFirst().value<QQuickItem*>();
        verifyBackdropAroundCard(window, card, kBackdrop);
        if (QTest::currentTestFailed())
            return;
        saveScreenshot(window, QStringLiteral("floating_card_%1.png")
                                   .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_')));
        if (!clicksPassBeside)
            return;
        // Just beside the pill's rounded corner, inside its window.
        const QPoint corner = card->mapToGlobal(QPointF(0, 0)).toPoint() + QPoint(1, 1);
        m_backdrop.presses.clear();
        XDesktop::xdotool({QStringLiteral("mousemove"), QString::number(corner.x()), QString::number(corner.y()),
                           QStringLiteral("click"), QStringLiteral("1")});
        QTRY_VERIFY_WITH_TIMEOUT(m_backdrop.presses.contains(corner), kWindowManagerWaitMs);
    }

    // Every item of the tray menu reaches a route that exists: no QML error, no warning, and
    // the windows it names come up (the quit item, last, quits).
    void everyTrayItemReachesItsRoute()
    {
        QObject* tray = loadRoot(QStringLiteral("ui/SystemTray.qml"));
        QVERIFY(tray);
        m_windows->setWindowRoot(WindowManager::SystemTray, tray);
        // As the application connects it.
        connect(tray, SIGNAL(showWindow(int)), m_windows.get(), SLOT(showWindow(int)));
        QObject* menu = tray->property("trayMenu").value<QObject*>();
        QVERIFY(menu);
        // This desktop does not say how its panel is coloured: the mark that reads on both.
        QQmlExpression icon(qmlContext(tray), tray, QStringLiteral("trayIcon.icon.source"));
        QCOMPARE(icon.evaluate().toUrl().toString(), QStringLiteral("image://moduleicons/quillmark_contrast"));
        // "Open..." asks with a modal file dialog: answered with Escape.
        QTimer closer;
        connect(&closer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        closer.start(200);

        QStringList walked;
        QQmlListReference items(menu, "items");
        for (qsizetype i = 0; i < items.count(); ++i) {
            QObject* item = items.at(i);
            const QString text = item->property("text").toString();
            if (item->property("separator").toBool() || item->property("subMenu").value<QObject*>()
                || !item->property("visible").toBool() || !item->property("enabled").toBool())
                continue;
            walked.append(text);
            QMetaObject::invokeMethod(item, "triggered");
            QTest::qWait(200);
            const QStringList problems = recordedProblems();
            QVERIFY2(problems.isEmpty(), qPrintable(text + QStringLiteral(": ") + problems.join(QLatin1Char('\n'))));
            if (text == QStringLiteral("Quick Access Panel")) {
                QTRY_VERIFY(m_windows->isQuickAccessPanelVisible());
                QMetaObject::invokeMethod(item, "triggered");
                QTRY_VERIFY(!m_windows->isQuickAccessPanelVisible());
            } else if (text == QStringLiteral("Show/Hide Folder Pane")) {
                QVERIFY(m_windows->windowRoot(WindowManager::PreviewFolder));
            } else if (text == QStringLiteral("Show Onboarding")) {
                QVERIFY(m_windows->windowRoot(WindowManager::Onboarding));
                m_windows->destroyOnboardingWindow();
                QVERIFY(!m_windows->windowRoot(WindowManager::Onboarding));
            } else if (text == QStringLiteral("Check for Updates...")) {
                // The set's updater has no signing key: the updater's window says this build
                // does not check.
                QCOMPARE(m_idle->updater().prompt()->kind(), UpdatePrompt::Unavailable);
                m_idle->updater().prompt()->close();
            } else if (text == QStringLiteral("Show Splash Screen")) {
                auto* splash = qobject_cast<QWindow*>(m_windows->windowRoot(WindowManager::Splash));
                QVERIFY(splash);
                QTRY_VERIFY(splash->isVisible());
                QMetaObject::invokeMethod(splash, "dismiss");
                QTRY_VERIFY(!m_windows->windowRoot(WindowManager::Splash));
            }
        }
        m_windows->destroyPreviewFolderWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(walked.last(), QStringLiteral("Quit quillora"));
        QVERIFY(walked.size() >= 12);
        QVERIFY(m_windows->isQuitting());
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    AppWindowsTest test;
    return QuilloraTest::exec(&test, argc, argv);
}

#include "app_windows_test.moc"
