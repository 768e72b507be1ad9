// Quitting the real executable under a window manager with a tray host: an edit made in the
// editor is asked about when Quit is chosen from the tray (keep working leaves everything
// open, save writes it and quits without asking again), is saved without a question on SIGTERM (a document to its file,
// an imported picture as a new document in the save folder), a kill -9 in the middle of that save leaves the old
// document whole and the next start clears what the write left, a second launch without arguments brings the quick
// access panel forward, and one with a file while an edit is unsaved asks about the edit and then opens the file
// (keeping the document opens nothing); SIGTERM while a pasted picture is still being decoded ends the program with
// the edit saved.
#include "app/tests/RunningQuillora.h"
#include "app/tests/SavedDocument.h"
#include "app/tests/TrayMenu.h"
#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/annotations/AnnotationFactory.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/format/ZipArchive.h"
#include "document/tests/ArchiveFixture.h"
#include "document/tests/HostileDocuments.h"
#include "platform/CrossPlatformManager.h"
#include "test-support/HostileImages.h"
#include "test-support/ReadClipboard.h"
#include "test-support/XDesktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

using XDesktop::click;
using XDesktop::windowGeometry;
using XDesktop::xdotool;

// The visible window with exactly this title: its id, or an empty string.
QString visibleWindow(const QString& title)
{
    return XDesktop::visibleWindow(QStringLiteral("^%1$").arg(title));
}

// The visible window with exactly this title once it shows within `timeoutMs`.
QString waitForWindow(const QString& title, int timeoutMs)
{
    return XDesktop::waitForVisibleWindow(QStringLiteral("^%1$").arg(title), timeoutMs);
}

// The editor's prompt about its unsaved document, drawn inside the editor: its card is 400 pixels
// wide in the middle of the editor, its buttons 28 pixels above its bottom: Save at its left,
// Discard and close and Keep working at its right. Made before the prompt shows.
class ClosePrompt
{
public:
    explicit ClosePrompt(const QString& editor)
        : m_centre(windowGeometry(editor).center())
        , m_buttonsY(m_centre.y() + 23)
        , m_buttonsArea(m_centre.x() - 200, m_buttonsY - 14, 400, 28)
        , m_without(XDesktop::screenPicture().copy(m_buttonsArea))
    {
    }

    // Its buttons are there once the picture where they sit has changed.
    bool drawn() const { return XDesktop::screenPicture().copy(m_buttonsArea) != m_without; }
    QPoint button(const QString& answer) const
    {
        const QHash<QString, QPoint> buttons{
            {QStringLiteral("Save"), QPoint(m_centre.x() - 165, m_buttonsY)},
            {QStringLiteral("Discard and close"), QPoint(m_centre.x() + 48, m_buttonsY)},
            {QStringLiteral("Keep working"), QPoint(m_centre.x() + 146, m_buttonsY)}};
        return buttons.value(answer);
    }

private:
    QPoint m_centre;
    int m_buttonsY;
    QRect m_buttonsArea;
    QImage m_without;
};

// Offers `file` as the clipboard's `mime` content (the clipboard is `owner`'s while it runs) and
// presses Ctrl+V in the `editor` window, once xclip holds the clipboard, until the program logs
// `logged`: a key press before the window is ready pastes nothing, and is pressed again.
void pasteIntoEditor(RunningQuillora& app, const QString& editor, QProcess& owner, const QString& file,
                     const QString& mime, const QString& logged)
{
    owner.start(QStringLiteral("xclip"),
                {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                 QStringLiteral("-t"), mime, QStringLiteral("-i"), file});
    QVERIFY(owner.waitForStarted(10000));
    // xclip reads the whole file before it takes the clipboard: a key pressed before then pastes
    // nothing, and says so only in the log.
    QVERIFY2(waitForClipboardOwner(60000), qPrintable(app.log.right(4000)));
    const auto refusals = [&app] {
        return app.count(QStringLiteral("No image in clipboard")) + app.count(QStringLiteral("Nothing to paste"));
    };
    for (int attempt = 0; attempt < 10 && !app.logged(logged); ++attempt) {
        const qsizetype refused = refusals();
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor});
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+v")});
        // A thousand pasted annotations can take a loaded machine most of a minute, and more
        // than a minute and a half under the sanitizers.
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(logged) || refusals() > refused, 240000);
    }
    QVERIFY2(app.logged(logged), qPrintable(app.log.right(4000)));
}

// Sends SIGTERM: the program ends normally within `timeoutMs`. A clipboard's `owner` is ended
// after it.
void terminateNormally(RunningQuillora& app, int timeoutMs, QProcess* owner = nullptr)
{
    ::kill(pid_t(app.process.processId()), SIGTERM);
    const bool ended = app.process.waitForFinished(timeoutMs);
    if (owner) {
        owner->kill();
        owner->waitForFinished(5000);
    }
    QVERIFY2(ended, qPrintable(app.log.right(4000)));
    QCOMPARE(app.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.process.exitCode(), 0);
}

qsizetype annotationCount(const QString& path)
{
    CrossPlatformManager platform;
    DocumentManager documents(&platform);
    Document* document = documents.loadDocument(path);
    return document ? document->compositionModel()->rowCount() : -1;
}

// A document of `frames` frames of noise, which no codec shrinks: its save takes a while.
bool writeLargeDocument(const QString& path, int frames)
{
    const QSize size(1920, 1080);
    QList<QByteArray> files;
    QRandomGenerator random(7);
    QImage thumbnail;
    for (int i = 0; i < frames; ++i) {
        QImage frame(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(frame.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = 0xff000000u | (random.generate() & 0xffffffu);
        }
        files.append(ArchiveFixture::encode(frame, "PNG"));
        if (thumbnail.isNull())
            thumbnail = frame;
    }
    auto document = ArchiveFixture::newDocument();
    document->setTitle(QFileInfo(path).completeBaseName());
    // With its first frame as its thumbnail, as the program saves a capture.
    return ArchiveFixture::fillCapture(document->captureModel(), files, size)
           && ArchiveFixture::save(document.get(), path, thumbnail);
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Quit from the tray, until the prompt is open (drawn and faded in): its answers are clicked
// then, for its window is mapped before its first frame places the card, and a click before
// then may meet no button.
bool askToQuitFromTray(RunningQuillora& app)
{
    const QString open = QStringLiteral("Quit prompt open");
    const qsizetype prompts = app.count(open);
    return chooseFromTrayMenu(app, 1, [&] { return app.count(open) > prompts; });
}

// Clicks the open quit prompt's Save (at its left) or Keep working (at its right). The card sits
// inside a 48-pixel gutter; its buttons are 24 pixels high, 16 from its edge.
bool answerQuitPrompt(bool save)
{
    const QString dialog = waitForWindow(QStringLiteral("Quit Quillora"), 20000);
    if (dialog.isEmpty())
        return false;
    const QRect frame = windowGeometry(dialog);
    const int buttonsY = frame.bottom() - 48 - 16 - 12;
    click(QPoint(save ? frame.left() + 48 + 16 + 15 : frame.right() - 48 - 16 - 15, buttonsY));
    return true;
}

} // namespace

class QuitEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    // The saved documents are read back here, annotations and all.
    void initTestCase() { AnnotationFactory::initialize(); }
    void init();
    void trayQuitAsksAboutTheEdit();
    void savesNeverWaitOnWhatTheEditorShows_data();
    void savesNeverWaitOnWhatTheEditorShows();
    void theSaveDialogOfAnImportedPictureOpensAboveThePrompt();
    void undoKeysWorkAfterTheSettingsWindow();
    void terminationSavesEveryEdit_data();
    void terminationSavesEveryEdit();
    void terminationRightAfterAPasteWritesThePastedImageAsItCame();
    void terminationWhileAPastedPictureDecodesEndsWithTheEditSaved();
    void killDuringTheSaveKeepsTheDocument_data();
    void killDuringTheSaveKeepsTheDocument();
    void secondLaunchRaisesTheQuickAccessPanel();
    void quitWhileTheSplashShowsEndsNormally();
    void aHungClipboardOwnerHoldsNeitherThePasteNorTheQuit_data();
    void aHungClipboardOwnerHoldsNeitherThePasteNorTheQuit();
    void aHungClipboardOwnerHoldsNoTextPaste_data();
    void aHungClipboardOwnerHoldsNoTextPaste();
    void fileOpenedOverAnEditAsksThenOpens_data();
    void fileOpenedOverAnEditAsksThenOpens();
    void filesHandedOverWhileThePromptWaitsWaitForItsAnswer_data();
    void filesHandedOverWhileThePromptWaitsWaitForItsAnswer();

private:
    // The document (or picture) opened in the editor, with one rectangle drawn on it.
    void openAndEdit(RunningQuillora& app, const QString& title);
    // The same once the program runs: the editor's window.
    QString startAndEdit(RunningQuillora& app, const QString& title);

    QTemporaryDir m_root;
    QString m_saves;
};

void QuitEndToEndTest::init()
{
    m_saves = m_root.filePath(QStringLiteral("captures"));
    writeFreshSettings({{QStringLiteral("capture/saveDirectory"), m_saves}});
}

void QuitEndToEndTest::openAndEdit(RunningQuillora& app, const QString& title)
{
    // The start-up splash sits in the middle of the screen until it goes.
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
    const QString editor = waitForWindow(title, 30000);
    QVERIFY(!editor.isEmpty());
    const QRect frame = windowGeometry(editor);
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor});
    QTest::qWait(500);
    xdotool({QStringLiteral("key"), QStringLiteral("r")});
    QTest::qWait(300);
    const QPoint from = frame.center() - QPoint(60, 40);
    const QPoint to = frame.center() + QPoint(60, 40);
    xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 8; ++step) {
        const QPoint at = from + (to - from) * step / 8;
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        QTest::qWait(30);
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTest::qWait(500);
}

QString QuitEndToEndTest::startAndEdit(RunningQuillora& app, const QString& title)
{
    if (!QTest::qWaitFor([&app] { return app.logged(QStringLiteral("Event loop running")); },
                         RunningQuillora::kStartTimeoutMs)) {
        QTest::qFail("The program did not start", __FILE__, __LINE__);
        return {};
    }
    openAndEdit(app, title);
    if (QTest::currentTestFailed())
        return {};
    const QString editor = waitForWindow(title, 10000);
    if (editor.isEmpty())
        QTest::qFail("The editor is not shown", __FILE__, __LINE__);
    return editor;
}

void QuitEndToEndTest::trayQuitAsksAboutTheEdit()
{
    // Frames of noise: the save before quitting takes far longer than a moment.
    const QString path = m_root.filePath(QStringLiteral("Trip.quillpack"));
    QVERIFY(writeLargeDocument(path, 4));

    RunningQuillora app({path}, QStringLiteral("DEBUG"));
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
    openAndEdit(app, QStringLiteral("Trip"));
    if (QTest::currentTestFailed())
        return;
    // Keep working: the dialog goes, the application and the edit stay.
    QVERIFY(askToQuitFromTray(app));
    QVERIFY(answerQuitPrompt(false));
    QTRY_VERIFY_WITH_TIMEOUT(visibleWindow(QStringLiteral("Quit Quillora")).isEmpty(), 10000);
    QTest::qWait(500);
    QCOMPARE(app.process.state(), QProcess::Running);
    QVERIFY(!waitForWindow(QStringLiteral("Trip"), 5000).isEmpty());

    // Save: the edit is written and the quit goes on by itself, without asking again.
    QVERIFY(askToQuitFromTray(app));
    QVERIFY(answerQuitPrompt(true));
    QVERIFY2(app.process.waitForFinished(60000), qPrintable(app.log.right(3000)));
    QVERIFY2(app.process.exitStatus() == QProcess::NormalExit && app.process.exitCode() == 0,
             qPrintable((app.logged({}), app.log.right(6000))));
    QCOMPARE(annotationCount(path), 1);
}

// A save for the quit or from Ctrl+S where the editor's window draws no frame (minimised) or its
// annotations cost far more to draw than a thumbnail needs (1,000 pasted texts of 2,500 letters,
// pen strokes over 60,000 px, redactions over +-65536): the file is written at once with every
// annotation, with the thumbnail kept from before, and the program ends normally, by itself
// rather than by its bound, drawing none of them again on its way out.
void QuitEndToEndTest::savesNeverWaitOnWhatTheEditorShows_data()
{
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<QByteArray>("pasted");
    QTest::addColumn<QString>("save");
    const QByteArray none;
    const QByteArray texts = HostileDocuments::clipboardOf(HostileDocuments::longTexts(1000, 2500));
    QTest::newRow("minimised editor, quit from the tray") << true << none << "tray";
    QTest::newRow("minimised editor, SIGTERM") << true << none << "term";
    QTest::newRow("1,000 pasted texts, SIGTERM") << false << texts << "term";
    QTest::newRow("1,000 pasted texts, Ctrl+S") << false << texts << "ctrl+s";
    QTest::newRow("1,000 pasted pen strokes over 60,000 px, SIGTERM")
        << false << HostileDocuments::clipboardOf(HostileDocuments::spreadStrokes(1000, 3000)) << "term";
    QTest::newRow("1,000 pasted redactions over +-65536, SIGTERM")
        << false << HostileDocuments::clipboardOf(HostileDocuments::redactionsSpanning(1000, 65536)) << "term";
}

void QuitEndToEndTest::savesNeverWaitOnWhatTheEditorShows()
{
    QFETCH(bool, minimised);
    QFETCH(QByteArray, pasted);
    QFETCH(QString, save);
    const QString path = m_root.filePath(QStringLiteral("Lagoon.quillpack"));
    QVERIFY(saveFilledDocument(QColor(40, 90, 170), m_root.filePath(QStringLiteral("Lagoon.png")), path));
    const QString offered = m_root.filePath(QStringLiteral("offered.cbor"));
    {
        QFile out(offered);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(pasted) == pasted.size());
    }

    RunningQuillora app({path}, QStringLiteral("DEBUG"));
    QString editor;
    QProcess owner;
    qsizetype expected = 1;
    if (!pasted.isEmpty()) {
        // Strokes and redactions that reach past what the editor draws are each said to be
        // clamped as they come in.
        app.expectOutput(QStringLiteral("\\[CompositionModel\\] addAnnotationWithId: Loaded annotation \\S+ "
                                        "exceeds safe size \\(\\d+x\\d+\\) - clamping to safe size"));
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
        editor = waitForWindow(QStringLiteral("Lagoon"), 30000);
        QVERIFY(!editor.isEmpty());
        pasteIntoEditor(app, editor, owner, offered, QStringLiteral("application/x-quillora-annotations"),
                        QStringLiteral("Successfully pasted"));
        expected = 1000;
    } else {
        editor = startAndEdit(app, QStringLiteral("Lagoon"));
    }
    if (QTest::currentTestFailed())
        return;
    if (minimised) {
        xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), editor});
        QTRY_VERIFY_WITH_TIMEOUT(!XDesktop::isViewable(editor), 20000);
    }

    if (save == QLatin1String("tray")) {
        QVERIFY(askToQuitFromTray(app));
        QVERIFY(answerQuitPrompt(true));
        QVERIFY2(app.process.waitForFinished(60000), qPrintable(app.log.right(3000)));
        QCOMPARE(app.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process.exitCode(), 0);
    } else {
        if (save == QLatin1String("ctrl+s")) {
            const qsizetype saves = app.count(QStringLiteral("Document saved successfully"));
            xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor});
            xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+s")});
            QTRY_VERIFY2_WITH_TIMEOUT(app.count(QStringLiteral("Document saved successfully")) > saves,
                                      qPrintable(app.log.right(3000)), 60000);
        }
        terminateNormally(app, 60000, &owner);
        if (QTest::currentTestFailed())
            return;
    }
    app.logged({});
    QVERIFY2(!app.logged(QStringLiteral("did not quit within its bound")), qPrintable(app.log.right(3000)));
    QVERIFY2(app.logged(QStringLiteral("Saving with the last thumbnail")), qPrintable(app.log.right(3000)));
    QCOMPARE(annotationCount(path), expected);
}

// An edited picture opened from a file has no document yet: Save in the quit prompt asks where it
// goes, in a dialog above the prompt (which is kept above every window), and the answer saves it.
void QuitEndToEndTest::theSaveDialogOfAnImportedPictureOpensAboveThePrompt()
{
    QImage image(800, 500, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 170));
    const QString png = m_root.filePath(QStringLiteral("Lighthouse.png"));
    QVERIFY(image.save(png));
    RunningQuillora app({png}, QStringLiteral("DEBUG"));
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
    openAndEdit(app, QStringLiteral("Lighthouse"));
    if (QTest::currentTestFailed())
        return;
    const QString open = QStringLiteral("Quit prompt open");
    QVERIFY(chooseFromTrayMenu(app, 1, [&] { return app.count(open) > 0; }));
    const QString prompt = waitForWindow(QStringLiteral("Quit Quillora"), 20000);
    QVERIFY(!prompt.isEmpty());
    const QRect frame = windowGeometry(prompt);
    click(QPoint(frame.left() + 48 + 16 + 15, frame.bottom() - 48 - 16 - 12));
    const QString chooser = waitForWindow(QStringLiteral("Save capture"), 20000);
    QVERIFY2(!chooser.isEmpty(), qPrintable(app.log.right(3000)));
    QTRY_VERIFY2_WITH_TIMEOUT(XDesktop::stackedAbove(chooser.toULongLong(), prompt.toULongLong()),
                              qPrintable(QStringLiteral("stacking %1").arg(app.log.right(1000))), 10000);
    const QString dir = QStringLiteral(QUILLORA_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    XDesktop::screenPicture().save(dir + QStringLiteral("/quit_prompt_save_dialog.png"));
    // The dialog takes the answer: a file name typed in it and Return.
    const QString chosen = m_root.filePath(QStringLiteral("Chosen.quillpack"));
    QCOMPARE(XDesktop::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), chooser}), 0);
    QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")}), 0);
    QCOMPARE(XDesktop::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), chosen}), 0);
    QCOMPARE(XDesktop::xdotool({QStringLiteral("key"), QStringLiteral("Return")}), 0);
    QVERIFY2(app.process.waitForFinished(60000), qPrintable(app.log.right(3000)));
    QCOMPARE(annotationCount(chosen), 1);
}

// Settings opened from the tray and closed again: in the editor, Ctrl+Z still undoes and
// Ctrl+Shift+Z and Ctrl+Y still redo (each step seen in what Ctrl+S then writes).
void QuitEndToEndTest::undoKeysWorkAfterTheSettingsWindow()
{
    const QString path = m_root.filePath(QStringLiteral("Meadow.quillpack"));
    QVERIFY(saveFilledDocument(QColor(30, 160, 90), m_root.filePath(QStringLiteral("Meadow.png")), path));

    RunningQuillora app({path}, QStringLiteral("DEBUG"));
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
    openAndEdit(app, QStringLiteral("Meadow"));
    if (QTest::currentTestFailed())
        return;
    const QString editor = waitForWindow(QStringLiteral("Meadow"), 10000);
    QVERIFY(!editor.isEmpty());

    QString settings;
    QVERIFY(chooseFromTrayMenu(app, 2, [&] {
        settings = XDesktop::xdotoolOutput({QStringLiteral("getactivewindow")}).trimmed();
        return !settings.isEmpty() && settings != editor && XDesktop::isViewable(settings);
    }));
    QTest::qWait(1000);
    QVERIFY(XDesktop::closeWithWindowManager(settings, 20000));

    const auto press = [&](const char* keys) {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor});
        QTest::qWait(300);
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QString::fromLatin1(keys)});
        QTest::qWait(300);
        xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+s")});
    };
    press("ctrl+z");
    QTRY_VERIFY2_WITH_TIMEOUT(annotationCount(path) == 0, qPrintable((app.logged({}), app.log.right(3000))), 20000);
    press("ctrl+shift+z");
    QTRY_VERIFY_WITH_TIMEOUT(annotationCount(path) == 1, 20000);
    press("ctrl+z");
    QTRY_VERIFY_WITH_TIMEOUT(annotationCount(path) == 0, 20000);
    press("ctrl+y");
    QTRY_VERIFY_WITH_TIMEOUT(annotationCount(path) == 1, 20000);
}

void QuitEndToEndTest::terminationSavesEveryEdit_data()
{
    QTest::addColumn<bool>("imported");
    QTest::newRow("document") << false;
    QTest::newRow("imported picture") << true;
}

void QuitEndToEndTest::terminationSavesEveryEdit()
{
    QFETCH(bool, imported);
    QImage image(800, 500, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 30));
    const QString png = m_root.filePath(QStringLiteral("Harbour.png"));
    QVERIFY(image.save(png));
    QString path = png;
    if (!imported) {
        path = m_root.filePath(QStringLiteral("Harbour.quillpack"));
        QVERIFY(saveAsDocument(png, path));
    }

    RunningQuillora app({path}, QStringLiteral("DEBUG"));
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
    openAndEdit(app, QStringLiteral("Harbour"));
    if (QTest::currentTestFailed())
        return;
    terminateNormally(app, 30000);
    if (QTest::currentTestFailed())
        return;
    const QString written = imported ? m_saves + QStringLiteral("/Harbour.quillpack") : path;
    QVERIFY2(QFile::exists(written), qPrintable(app.log));
    QCOMPARE(annotationCount(written), 1);
}

// SIGTERM right after an image of 8192 x 8192 is pasted into a document: the save the quit makes
// writes the pasted PNG as the clipboard gave it (encoding it again took the quit longer than a
// desktop waits), and the program ends normally.
void QuitEndToEndTest::terminationRightAfterAPasteWritesThePastedImageAsItCame()
{
    const QString path = m_root.filePath(QStringLiteral("Quay.quillpack"));
    QVERIFY(saveFilledDocument(QColor(30, 120, 200), m_root.filePath(QStringLiteral("Quay.png")), path));
    const QByteArray png = HostileImages::blankRgbaPng(QSize(8192, 8192));
    const QString pasted = m_root.filePath(QStringLiteral("pasted.png"));
    {
        QFile out(pasted);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(png) == png.size());
    }

    RunningQuillora app({path}, QStringLiteral("DEBUG"));
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
    const QString editor = waitForWindow(QStringLiteral("Quay"), 30000);
    QVERIFY(!editor.isEmpty());
    QProcess owner;
    pasteIntoEditor(app, editor, owner, pasted, QStringLiteral("image/png"),
                    QStringLiteral("Pasted media annotation from clipboard: 8192x8192"));
    if (QTest::currentTestFailed())
        return;

    terminateNormally(app, 60000, &owner);
    if (QTest::currentTestFailed())
        return;
    ZipArchive zip;
    QVERIFY(zip.openForReading(path));
    const QStringList images = zip.entryNames().filter(QRegularExpression(QStringLiteral("^assets/.+\\.png$")));
    QCOMPARE(images.size(), 1);
    QCOMPARE(zip.readEntry(images.first()), png);
}

// SIGTERM while a pasted picture is being decoded: the program ends, the decode giving up, and
// the document on disk holds the edit made before the paste.
void QuitEndToEndTest::terminationWhileAPastedPictureDecodesEndsWithTheEditSaved()
{
    const QString path = m_root.filePath(QStringLiteral("Orchard.quillpack"));
    QVERIFY(saveFilledDocument(QColor(90, 60, 160), m_root.filePath(QStringLiteral("Orchard.png")), path));
    // A progressive JPEG of 8192 x 8192 in 400 scans, each a pass over the whole picture: within
    // the bound, its decode works for a good while.
    const QByteArray jpeg = HostileImages::progressiveJpegDeclaring(QSize(8192, 8192), 400);
    const QString pasted = m_root.filePath(QStringLiteral("slow.jpg"));
    {
        QFile out(pasted);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(jpeg) == jpeg.size());
    }

    RunningQuillora app({path}, QStringLiteral("DEBUG"));
    // The decode given up as the program ends, when its answer still comes.
    app.expectOutput(QStringLiteral("\\[AssetManager\\] Cannot import asset from the clipboard: "));
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
    openAndEdit(app, QStringLiteral("Orchard"));
    if (QTest::currentTestFailed())
        return;
    const QString editor = waitForWindow(QStringLiteral("Orchard"), 10000);
    QVERIFY(!editor.isEmpty());
    QProcess owner;
    pasteIntoEditor(app, editor, owner, pasted, QStringLiteral("image/jpeg"),
                    QStringLiteral("Importing image from clipboard: %1 bytes").arg(jpeg.size()));
    if (QTest::currentTestFailed())
        return;

    terminateNormally(app, 60000, &owner);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(annotationCount(path), 1);
}

void QuitEndToEndTest::killDuringTheSaveKeepsTheDocument_data()
{
    QTest::addColumn<double>("writtenPart");
    QTest::newRow("as the write begins") << 0.0;
    QTest::newRow("half way through") << 0.5;
}

// SIGTERM saves the edit over the document; a kill -9 while the new file is being written
// (seen by the temporary file beside it, once it holds the given part of the old size) leaves
// the old document as it was, and the next start leaves no temporary file behind.
void QuitEndToEndTest::killDuringTheSaveKeepsTheDocument()
{
    QFETCH(double, writtenPart);
    QVERIFY(QDir().mkpath(m_saves));
    const QString path = m_saves + QStringLiteral("/Lighthouse.quillpack");
    QVERIFY(writeLargeDocument(path, 8));
    const QByteArray before = contentsOf(path);
    const auto temporaries = [this] {
        return QDir(m_saves).entryInfoList({QStringLiteral("Lighthouse.quillpack.tmp.*")}, QDir::Files);
    };
    // The interrupted write is left for this check's second launch alone, whatever the check's
    // outcome: a later check's program would read it too.
    const auto removeTemporaries = qScopeGuard([&temporaries] {
        for (const QFileInfo& written : temporaries())
            QFile::remove(written.absoluteFilePath());
    });
    {
        RunningQuillora app({path}, QStringLiteral("DEBUG"));
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
        openAndEdit(app, QStringLiteral("Lighthouse"));
        if (QTest::currentTestFailed())
            return;
        ::kill(pid_t(app.process.processId()), SIGTERM);
        QElapsedTimer waited;
        waited.start();
        bool killed = false;
        while (!killed && waited.elapsed() < 60000 && app.process.state() == QProcess::Running) {
            const QFileInfoList written = temporaries();
            if (!written.isEmpty()
                && written.first().size() > qMax<qint64>(4096, qint64(before.size() * writtenPart))) {
                ::kill(pid_t(app.process.processId()), SIGKILL);
                killed = true;
            }
        }
        QVERIFY2(killed, qPrintable(app.log.right(3000)));
        // A killed process of the sanitizers gives back its shadow memory before it is gone:
        // seconds on a loaded machine.
        QVERIFY(app.process.waitForFinished(60000));
    }
    QCOMPARE(contentsOf(path), before);
    QVERIFY(!temporaries().isEmpty());

    {
        RunningQuillora app({}, QStringLiteral("DEBUG"));
        // The interrupted write is no whole archive.
        app.expectOutput(QStringLiteral(
            "\\[ZipArchive\\] Failed to open for reading: .*/Lighthouse\\.quillpack\\.tmp\\.\\S+ \\(err=-?[0-9]+\\)$"));
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
    }
    QCOMPARE(QDir(m_saves).entryList({QStringLiteral("*.tmp.*")}, QDir::Files), QStringList());
    QCOMPARE(contentsOf(path), before);
    // Whatever the start made of the interrupted write opens.
    for (const QString& name : QDir(m_saves).entryList({QStringLiteral("*.quillpack")}, QDir::Files))
        QVERIFY2(annotationCount(m_saves + QLatin1Char('/') + name) >= 0, qPrintable(name));
}

void QuitEndToEndTest::secondLaunchRaisesTheQuickAccessPanel()
{
    RunningQuillora app({}, QStringLiteral("DEBUG"));
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);

    QProcess second;
    second.start(RunningQuillora::binary(), {});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 0);
    const QString panel = waitForWindow(QStringLiteral("__quillora_quick_access_panel__"), 20000);
    QVERIFY(!panel.isEmpty());
}

// A quit while the start-up splash is up ends the program normally: the splash is one of its
// windows, and nothing waits for it.
void QuitEndToEndTest::quitWhileTheSplashShowsEndsNormally()
{
    RunningQuillora app;
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Event loop running")), RunningQuillora::kStartTimeoutMs);
    QVERIFY2(!app.logged(QStringLiteral("Splash dismissed")), "the splash went before the quit");
    ::kill(pid_t(app.process.processId()), SIGTERM);
    QVERIFY(app.process.waitForFinished(60000));
    QCOMPARE(app.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.process.exitCode(), 0);
    QVERIFY2(!app.logged(QStringLiteral("did not quit within its bound")), qPrintable(app.log.right(3000)));
}

void QuitEndToEndTest::aHungClipboardOwnerHoldsNeitherThePasteNorTheQuit_data()
{
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<bool>("terminate");
    const QStringList one{QStringLiteral("image/png")};
    const QStringList eight{QStringLiteral("image/png"),  QStringLiteral("image/jpeg"),  QStringLiteral("image/bmp"),
                            QStringLiteral("image/gif"),  QStringLiteral("image/tiff"),  QStringLiteral("image/webp"),
                            QStringLiteral("image/avif"), QStringLiteral("image/x-icon")};
    QTest::newRow("one type, the paste given up") << one << false;
    QTest::newRow("eight types, the paste given up") << eight << false;
    QTest::newRow("eight types, SIGTERM meanwhile") << eight << true;
}

// Ctrl+V while another program holds the clipboard, lists pictures and never delivers them: the
// editor goes on answering (an undo made meanwhile is done before the paste is given up), the
// paste is given up with a word, and SIGTERM meanwhile ends the program at once with the edit
// saved.
void QuitEndToEndTest::aHungClipboardOwnerHoldsNeitherThePasteNorTheQuit()
{
    QFETCH(QStringList, types);
    QFETCH(bool, terminate);
    const QString path = m_root.filePath(QStringLiteral("Jetty.quillpack"));
    QFile::remove(path);
    QVERIFY(saveFilledDocument(QColor(40, 140, 90), m_root.filePath(QStringLiteral("Jetty.png")), path));
    RunningQuillora app({path}, QStringLiteral("DEBUG"));
    app.expectOutput(QStringLiteral("\\[ClipboardPaste\\] Nothing pasted: The program that holds the clipboard did "
                                    "not answer"));
    const QString editor = startAndEdit(app, QStringLiteral("Jetty"));
    if (QTest::currentTestFailed())
        return;

    QProcess owner;
    owner.start(QStringLiteral(QUILLORA_BINARY_DIR "/platform/tests/hung_clipboard_owner"), types);
    QVERIFY(owner.waitForReadyRead(10000));
    QCOMPARE(owner.readLine().trimmed(), QByteArray("owning"));
    const auto endOwner = qScopeGuard([&owner] {
        owner.kill();
        owner.waitForFinished(5000);
    });
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor});
    app.logged(QString());
    const qsizetype before = app.log.size();
    xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+v")});
    // The paste has asked the owner for a picture.
    QByteArray asked;
    QTRY_VERIFY2_WITH_TIMEOUT((asked += owner.readAllStandardOutput()).contains("asked image/"),
                              qPrintable(app.log.right(4000)), 20000);
    if (terminate) {
        terminateNormally(app, 60000);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(!app.logged(QStringLiteral("did not quit within its bound")), qPrintable(app.log.right(3000)));
        QCOMPARE(annotationCount(path), 1);
        return;
    }
    // The editor answers while the owner is silent: the rectangle's undo is done before the
    // paste is given up, which it then is with a word.
    xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+z")});
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Undoing: ")), 120000);
    const qsizetype undone = app.log.indexOf(QStringLiteral("Undoing: "), before);
    for (const QString& givenUp : {QStringLiteral("Nothing pasted"), QStringLiteral("does not contain a valid image"),
                                   QStringLiteral("No image in clipboard")}) {
        const qsizetype at = app.log.indexOf(givenUp, before);
        QVERIFY2(at < 0 || at > undone, qPrintable(app.log.mid(before)));
    }
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Nothing pasted: The program that holds the clipboard did not "
                                                       "answer")),
                             60000);
    QCOMPARE(app.process.state(), QProcess::Running);
}

void QuitEndToEndTest::aHungClipboardOwnerHoldsNoTextPaste_data()
{
    QTest::addColumn<bool>("terminate");
    QTest::newRow("the paste given up") << false;
    QTest::newRow("SIGTERM meanwhile") << true;
}

// Ctrl+V into a text being edited while another program holds the clipboard, lists eight text
// types and never delivers any: the owner is asked once, the paste is given up with a word
// after one silence, and SIGTERM meanwhile ends the program normally; nobody waits on the
// owner type after type.
void QuitEndToEndTest::aHungClipboardOwnerHoldsNoTextPaste()
{
    QFETCH(bool, terminate);
    const QString path = m_root.filePath(QStringLiteral("Quay.quillpack"));
    QFile::remove(path);
    QVERIFY(saveFilledDocument(QColor(200, 200, 210), m_root.filePath(QStringLiteral("Quay.png")), path));
    RunningQuillora app({path}, QStringLiteral("DEBUG"));
    app.expectOutput(QStringLiteral("\\[ClipboardPaste\\] No text pasted: The program that holds the clipboard did "
                                    "not answer"));
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Splash dismissed")), RunningQuillora::kStartTimeoutMs);
    const QString editor = waitForWindow(QStringLiteral("Quay"), 30000);
    QVERIFY(!editor.isEmpty());
    const QRect frame = windowGeometry(editor);
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor});
    // A text made with a click, and being edited: the text tool's key, then a click, again
    // until the text is there (a key that came before the editor took the keys chose nothing).
    const QString madeText = QStringLiteral("of type text");
    QVERIFY2(QTest::qWaitFor(
                 [&] {
        if (app.logged(madeText))
            return true;
        xdotool({QStringLiteral("key"), QStringLiteral("t")});
        xdotool(
            {QStringLiteral("mousemove"), QString::number(frame.center().x()), QString::number(frame.center().y())});
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        return QTest::qWaitFor([&] { return app.logged(madeText); }, 5000);
    }, 30000),
             qPrintable(app.log.right(3000)));

    const QStringList types{QStringLiteral("UTF8_STRING"), QStringLiteral("text/plain;charset=utf-8"),
                            QStringLiteral("text/plain"),  QStringLiteral("STRING"),
                            QStringLiteral("TEXT"),        QStringLiteral("COMPOUND_TEXT"),
                            QStringLiteral("text/html"),   QStringLiteral("text/uri-list")};
    QProcess owner;
    owner.start(QStringLiteral(QUILLORA_BINARY_DIR "/platform/tests/hung_clipboard_owner"), types);
    QVERIFY(owner.waitForReadyRead(10000));
    QCOMPARE(owner.readLine().trimmed(), QByteArray("owning"));
    const auto endOwner = qScopeGuard([&owner] {
        owner.kill();
        owner.waitForFinished(5000);
    });
    xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+v")});
    QByteArray asked;
    QTRY_VERIFY2_WITH_TIMEOUT((asked += owner.readAllStandardOutput()).contains("asked "),
                              qPrintable(app.log.right(4000)), 20000);
    if (terminate) {
        terminateNormally(app, 60000);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(!app.logged(QStringLiteral("did not quit within its bound")), qPrintable(app.log.right(3000)));
    } else {
        QTRY_VERIFY2_WITH_TIMEOUT(
            app.logged(QStringLiteral("No text pasted: The program that holds the clipboard did not answer")),
            qPrintable(app.log.right(3000)), 60000);
        QCOMPARE(app.process.state(), QProcess::Running);
    }
    asked += owner.readAllStandardOutput();
    QCOMPARE(asked.count("asked "), 1);
}

void QuitEndToEndTest::fileOpenedOverAnEditAsksThenOpens_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("savedAnnotations");
    QTest::newRow("Save") << QStringLiteral("Save") << true << 1;
    QTest::newRow("Discard and close") << QStringLiteral("Discard and close") << true << 0;
    QTest::newRow("Keep working") << QStringLiteral("Keep working") << false << 0;
}

void QuitEndToEndTest::fileOpenedOverAnEditAsksThenOpens()
{
    QFETCH(QString, answer);
    QFETCH(bool, opens);
    QFETCH(int, savedAnnotations);
    const QString path = m_root.filePath(QStringLiteral("Trip.quillpack"));
    QFile::remove(path);
    QVERIFY(saveFilledDocument(QColor(30, 120, 200), m_root.filePath(QStringLiteral("Trip.png")), path));
    QImage other(640, 400, QImage::Format_RGB32);
    other.fill(QColor(220, 160, 40));
    const QString next = m_root.filePath(QStringLiteral("Harbour.png"));
    QVERIFY(other.save(next));

    RunningQuillora app({path}, QStringLiteral("DEBUG"));
    const QString editor = startAndEdit(app, QStringLiteral("Trip"));
    if (QTest::currentTestFailed())
        return;
    const ClosePrompt prompt(editor);

    // The file handed to a second launch: the editor asks about the edit first.
    QProcess second;
    second.start(RunningQuillora::binary(), {next});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Current document is dirty, closing before opening file")),
                             20000);
    // The prompt is drawn; then its fade-in ends.
    QTRY_VERIFY_WITH_TIMEOUT(prompt.drawn(), 20000);
    QTest::qWait(500);
    QVERIFY(visibleWindow(QStringLiteral("Harbour")).isEmpty());
    click(prompt.button(answer));
    if (opens) {
        QVERIFY2(!waitForWindow(QStringLiteral("Harbour"), 20000).isEmpty(), qPrintable(app.log.right(3000)));
        QTRY_VERIFY_WITH_TIMEOUT(visibleWindow(QStringLiteral("Trip")).isEmpty(), 10000);
    } else {
        QTest::qWait(2000);
        QVERIFY(visibleWindow(QStringLiteral("Harbour")).isEmpty());
        QVERIFY(!visibleWindow(QStringLiteral("Trip")).isEmpty());
        // A later close of the kept document opens nothing either.
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), editor});
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
        QTRY_VERIFY_WITH_TIMEOUT(annotationCount(path) == 1, 20000);
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+w")});
        QTRY_VERIFY_WITH_TIMEOUT(visibleWindow(QStringLiteral("Trip")).isEmpty(), 10000);
        QTest::qWait(1500);
        QVERIFY(visibleWindow(QStringLiteral("Harbour")).isEmpty());
        return;
    }
    QCOMPARE(annotationCount(path), savedAnnotations);
}

void QuitEndToEndTest::filesHandedOverWhileThePromptWaitsWaitForItsAnswer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("Discard and close") << QStringLiteral("Discard and close");
    QTest::newRow("Keep working") << QStringLiteral("Keep working");
}

// Two documents handed to one later launch while the editor asks about an unsaved edit: the
// prompt is left unanswered for longer than a file's open may take, and neither is given up
// meanwhile; once it is answered both open in turn, or, when the user keeps working, neither
// does and the user is told.
void QuitEndToEndTest::filesHandedOverWhileThePromptWaitsWaitForItsAnswer()
{
    QFETCH(QString, answer);
    const QString path = m_root.filePath(QStringLiteral("Pier.quillpack"));
    const QString harbour = m_root.filePath(QStringLiteral("Harbour.quillpack"));
    const QString orchard = m_root.filePath(QStringLiteral("Orchard.quillpack"));
    for (const QString& file : {path, harbour, orchard})
        QFile::remove(file);
    QVERIFY(saveFilledDocument(QColor(30, 120, 200), m_root.filePath(QStringLiteral("Pier.png")), path));
    QVERIFY(saveFilledDocument(QColor(220, 160, 40), m_root.filePath(QStringLiteral("Harbour.png")), harbour));
    QVERIFY(saveFilledDocument(QColor(60, 60, 160), m_root.filePath(QStringLiteral("Orchard.png")), orchard));

    RunningQuillora app({path}, QStringLiteral("DEBUG"));
    const QString editor = startAndEdit(app, QStringLiteral("Pier"));
    if (QTest::currentTestFailed())
        return;
    const ClosePrompt prompt(editor);

    // As "Open With" hands over several files: one launch with both.
    QProcess second;
    second.start(RunningQuillora::binary(), {harbour, orchard});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Current document is dirty, closing before opening file")),
                             20000);
    QTRY_VERIFY_WITH_TIMEOUT(prompt.drawn(), 20000);
    // Longer than the open of a file is given before the next one goes (10 s): while the prompt
    // waits, nothing is given up and the second file is not started.
    QTest::qWait(12000);
    QVERIFY2(!app.logged(QStringLiteral("Opening document from file event: %1").arg(orchard)),
             qPrintable(app.log.right(3000)));
    QVERIFY(visibleWindow(QStringLiteral("Harbour")).isEmpty());

    click(prompt.button(answer));
    if (answer == QLatin1String("Keep working")) {
        QTRY_VERIFY_WITH_TIMEOUT(app.logged(QStringLiteral("Not opening Harbour.quillpack, Orchard.quillpack handed "
                                                           "over: the editor's document is kept open")),
                                 20000);
        QVERIFY(!visibleWindow(QStringLiteral("Pier")).isEmpty());
        QVERIFY(visibleWindow(QStringLiteral("Harbour")).isEmpty());
        return;
    }
    // Each in turn: the first, then the second in its place.
    QVERIFY2(!waitForWindow(QStringLiteral("Harbour"), 20000).isEmpty(), qPrintable(app.log.right(3000)));
    QVERIFY2(!waitForWindow(QStringLiteral("Orchard"), 20000).isEmpty(), qPrintable(app.log.right(3000)));
    QVERIFY(app.logged(QStringLiteral("Opening document from file event: %1").arg(orchard)));
    QVERIFY(app.log.indexOf(QStringLiteral("Opening document from file event: %1").arg(harbour))
            < app.log.indexOf(QStringLiteral("Opening document from file event: %1").arg(orchard)));
}

QTEST_MAIN(QuitEndToEndTest)

#include "quit_e2e_test.moc"
