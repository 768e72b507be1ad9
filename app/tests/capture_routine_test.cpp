// The capture routine's refusals and ordering, with the real document manager, lifecycle,
// platform services, window manager and code scan session; the windows it consults (onboarding, editor,
// overlay) are plain windows registered under their types.
#include "app/CaptureInitializer.h"
#include "app/CaptureRoutine.h"
#include "capture/CaptureLifecycle.h"
#include "capture/CaptureModel.h"
#include "core/AnalyticsEvents.h"
#include "core/EditorTypes.h"
#include "core/SettingsManager.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformCapture.h"
#include "recognition/BarcodeService.h"
#include "recognition/CodeScanImageProvider.h"
#include "recognition/CodeScanSession.h"
#include "windows/WindowManager.h"

#include <QDir>
#include <QPromise>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using Mode = EditorTypes::CaptureMode;

namespace {

// No display here: the capture engine refuses every grab (its error is logged), and a frozen
// capture opens live.
struct NoDisplay
{
    // The strings are patterns, so the literal parentheses and brackets in them are escaped.
    QuilloraTest::AllowedWarnings warnings{"Screen capture unavailable: No X11 display",
                                           "freezeOnOpen\\(\\): screen grab failed",
                                           "\\[PlatformCapture\\] Capture error: Screen recording permission required"};
};

// A capture routine over services of its own, without a display; `overlay`, when given, is the
// capture window it shows.
struct RoutineRig
{
    // The routine takes the window manager through windowsShowing(), which may touch `windows`
    // here because members are initialised in declaration order and `routine` is the last of them.
    explicit RoutineRig(QWindow* overlay = nullptr)
        : routine(&documents, SettingsManager::instance(), &platform, &initializer, &lifecycle, nullptr,
                  windowsShowing(overlay))
    {
    }

    // Registers the overlay and hands back the manager's address, so that both happen inside the
    // constructor's initialiser list, before the routine receives the manager. With a null overlay
    // no capture window is registered.
    WindowManager* windowsShowing(QWindow* overlay)
    {
        if (overlay)
            windows.setWindowRoot(WindowManager::Capture, overlay);
        return &windows;
    }

    // The order of these members matters three times over. The warnings are allowed before the
    // platform is built, the routine is destroyed before the services it points to, and the tests
    // unpack the rig by position with a structured binding, so a member added, removed or moved
    // here must be matched there.
    const NoDisplay noDisplay;
    CrossPlatformManager platform;
    DocumentManager documents{&platform};
    CaptureInitializer initializer;
    CaptureLifecycle lifecycle;
    WindowManager windows;
    CaptureRoutine routine;
};

} // namespace

class CaptureRoutineTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row. The settings are
    // one shared instance, so this is what undoes the "legal" row's refusal and the save folders
    // set by the other test.
    void init();
    void refusalsAndRecoveries_data();
    void refusalsAndRecoveries();
    void onlyTheNewestWaitingRequestStarts();
    void aModelErrorCancelsItsCaptureAfterADesktopSwitch();
    void saveFolderIsCreatedOrFallsBack_data();
    void saveFolderIsCreatedOrFallsBack();

private:
    // One folder serves the whole run, so what a row leaves in it is still there for the next one.
    QTemporaryDir m_dir;
};

void CaptureRoutineTest::init()
{
    SettingsManager::instance()->setLegalAccepted(true);
    SettingsManager::instance()->setSaveDirectory(m_dir.filePath(QStringLiteral("saves")));
}

// `starts` says whether the request ends in a new document with an overlay, and `request` names
// the window action expected on the way, or is empty where none is. The two are independent: the
// "editor" row expects both a close request and a start.
void CaptureRoutineTest::refusalsAndRecoveries_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("request");
    QTest::newRow("nothing in the way") << "none" << true << "";
    QTest::newRow("during a code scan") << "code-scan" << false << "";
    QTest::newRow("during another capture") << "capture-visible" << false << "";
    QTest::newRow("abandoned capture is cancelled and rerun") << "capture-abandoned" << true << "";
    // Another document storing its capture is no sign that the abandoned one still works.
    QTest::newRow("abandoned while another document is stored") << "capture-abandoned-storing" << true << "";
    QTest::newRow("onboarding open") << "onboarding" << false << "raiseOnboarding";
    QTest::newRow("legal terms not accepted") << "legal" << false << "showOnboarding";
    QTest::newRow("editor open: runs once it has closed") << "editor" << true << "closeEditor";
    QTest::newRow("dirty document, no editor window: runs at once") << "dirty-no-editor" << true << "";
    // Without its heads-up window a scrolling selection would have no way out.
    QTest::newRow("scrolling without its heads-up window") << "scrolling-unwired" << false << "";
    QTest::newRow("scrolling with its heads-up window") << "scrolling-wired" << true << "";
}

void CaptureRoutineTest::refusalsAndRecoveries()
{
    QFETCH(QString, situation);
    QFETCH(bool, starts);
    QFETCH(QString, request);
    // Declared ahead of the platform and the routine, so the warnings are allowed for as long as
    // those objects live.
    const NoDisplay noDisplay;
    // An ignored message that never arrives fails the test, so these three are expectations as
    // well as filters, and have to be registered before the request is made.
    if (situation == "capture-visible")
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Capture already in progress, ignoring hotkey"));
    if (situation.startsWith("capture-abandoned"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Recovering abandoned capture phase=Choosing"));
    if (situation == "scrolling-unwired")
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Scrolling capture is not available in this build"));
    CrossPlatformManager platform;
    DocumentManager documents(&platform);
    CaptureInitializer initializer;
    CaptureLifecycle lifecycle;
    WindowManager windows;
    windows.setDocumentManager(&documents);
    BarcodeService barcodes;
    CodeScanImageProvider scanProvider;
    // The scan's grab function returns a null image, so the session can run without a screen to
    // read.
    CodeScanSession codeScan(&platform, &barcodes, &scanProvider, [](const QRect&) { return QImage(); });
    QWindow overlay;
    QWindow onboarding;
    QWindow editor;
    windows.setWindowRoot(WindowManager::Capture, &overlay);
    windows.setWindowRoot(WindowManager::Onboarding, &onboarding);
    // In the row left out, the window manager has no editor root at all, which differs from an
    // editor that is registered but hidden, as in most other rows.
    if (situation != "dirty-no-editor")
        windows.setWindowRoot(WindowManager::Editor, &editor);

    CaptureRoutine routine(&documents, SettingsManager::instance(), &platform, &initializer, &lifecycle, nullptr,
                           &windows);
    routine.setCodeScanSession(&codeScan);
    routine.setScrollingCaptureAvailable(situation == "scrolling-wired");
    const Mode mode = situation.startsWith("scrolling") ? Mode::ScrollingRegion : Mode::Region;
    // startCapture() reaches the routine through this handler. The lambda's own `mode` hides the
    // outer one, so it passes on whatever the initializer hands it.
    initializer.setStartHandler(
        [&routine](int mode, const QString& source) { routine.requestCaptureStart(Mode(mode), source); });
    QStringList requests;
    QObject::connect(&routine, &CaptureRoutine::windowRaiseRequested, &routine, [&](WindowManager::WindowType type) {
        if (type == WindowManager::Onboarding)
            requests << "raiseOnboarding";
    });
    QObject::connect(&routine, &CaptureRoutine::windowRequested, &routine, [&](WindowManager::WindowType type) {
        if (type == WindowManager::Onboarding)
            requests << "showOnboarding";
    });
    // Both spies are attached before the request, since the routine may emit while startCapture()
    // is still running.
    QSignalSpy editorClose(&routine, &CaptureRoutine::editorCloseRequested);
    QSignalSpy overlays(&routine, &CaptureRoutine::overlayRequested);

    // Stands in as the owner of a capture under way. It is no document, so it adds nothing to the
    // document count compared below.
    QObject otherCapture;
    // The prefix matches the visible row and both abandoned rows. They all start with an active
    // lifecycle; what tells them apart is whether the overlay window is showing.
    if (situation.startsWith("capture-"))
        lifecycle.begin(&otherCapture);
    if (situation == "capture-visible")
        overlay.show();
    Document* storing = nullptr;
    // Completing a capture on an unrelated document leaves its finalization pending, and the check
    // at the end of this block confirms that premise before the request is made.
    if (situation == "capture-abandoned-storing") {
        storing = documents.createDocument();
        storing->setFilePath(m_dir.filePath(QStringLiteral("storing.quillpack")));
        QImage still(16, 16, QImage::Format_ARGB32);
        still.fill(Qt::darkCyan);
        storing->captureModel()->setCompletedCapture(still, 0);
        QVERIFY(storing->captureModel()->captureFinalizationPending());
    }
    if (situation == "onboarding")
        onboarding.show();
    if (situation == "code-scan")
        codeScan.start();
    if (situation == "legal")
        SettingsManager::instance()->setLegalAccepted(false);
    if (situation == "editor") {
        Document* shown = documents.createDocument();
        // The property is stored as a QObject pointer, not a Document pointer, which fixes the
        // type the variant holds.
        editor.setProperty("document", QVariant::fromValue<QObject*>(shown));
        editor.show();
    } else if (situation == "dirty-no-editor") {
        Document* dirty = documents.createDocument();
        dirty->setTitle(QStringLiteral("changed"));
    }
    // Counted after the situation has added its own documents. In the "editor" row this is 1, so a
    // start has to bring the count to 2, while with nothing in the way it goes from 0 to 1.
    const qsizetype before = documents.documents().size();

    initializer.startCapture(int(mode), AnalyticsEvents::ValSourceTray);
    // The close request is looked for without running the event loop, so it has to be emitted
    // during startCapture() itself, and no document may have been created by then.
    if (!editorClose.isEmpty()) {
        requests << "closeEditor";
        QCOMPARE(documents.documents().size(), before);
        QCOMPARE(editorClose.first().at(0).value<Mode>(), Mode::Region);
        // The editor has closed and lets go of its document; the request comes again.
        editor.hide();
        // Hidden and emptied before the second request, so that the routine finds neither a
        // visible editor nor a document in it. That request goes straight to the routine with the
        // source carried by the signal, not through the initializer again.
        editor.setProperty("document", QVariant::fromValue<QObject*>(nullptr));
        routine.requestCaptureStart(Mode::Region, editorClose.first().at(1).toString());
    }
    // Dismissed after the request, which therefore met a running scan, and before the comparisons,
    // because a failing one returns from the function at once.
    if (situation == "code-scan")
        codeScan.dismiss();

    // No recorded entry is ever empty, so a row with an empty `request` compares false with false.
    QCOMPARE(requests.contains(request), !request.isEmpty());
    // A start may wait for the stream that an earlier capture is still stopping.
    if (starts)
        QTRY_VERIFY(documents.documents().size() > before);
    else
        QVERIFY(documents.documents().size() == before);
    // A refusal must also leave the initializer without a capture mode. For the "legal" row that
    // means an empty mode and no overlay request; a row that starts has a mode and exactly one
    // overlay request.
    QCOMPARE(!initializer.captureMode().isEmpty(), starts);
    QCOMPARE(overlays.size(), starts ? 1 : 0);
    if (starts) {
        QCOMPARE(initializer.captureMode(), CaptureInitializer::captureModeAnalyticsValue(int(mode)));
        QVERIFY(lifecycle.isActive());
        QCOMPARE(overlays.first().at(1).value<Mode>(), mode);
        // The trailing slash makes this match files inside the folder, not a sibling whose name
        // merely begins with "saves".
        QVERIFY(documents.currentDocument()->filePath().startsWith(m_dir.filePath(QStringLiteral("saves/"))));
    }
    // Refusing the newcomer must not disturb the capture already on screen, which stays in the
    // phase begin() put it in.
    if (situation == "capture-visible")
        QCOMPARE(lifecycle.phase(), CaptureLifecycle::Choosing);
    // The stored capture is let go of, so that its document closes with the others.
    if (storing)
        storing->captureModel()->discardCaptureBuffer();
}

void CaptureRoutineTest::onlyTheNewestWaitingRequestStarts()
{
    RoutineRig rig;
    // Binds the rig's members by reference and by position. Capturing such a name in a lambda, as
    // the start handler does with `routine`, needs C++20.
    auto& [noDisplay, platform, documents, initializer, lifecycle, windows, routine] = rig;
    initializer.setStartHandler(
        [&routine](int mode, const QString& source) { routine.requestCaptureStart(Mode(mode), source); });
    QList<Mode> overlayModes;
    QObject::connect(&routine, &CaptureRoutine::overlayRequested, &routine,
                     [&](Document*, Mode mode) { overlayModes << mode; });

    // The previous capture's frame thread is still being retired.
    QPromise<void> retirement;
    // Started but not finished, the promise's future counts as unfinished until finish() is
    // called, which lets the test hold both requests back for as long as it needs.
    retirement.start();
    platform.capture()->setCaptureThreadRetirement(retirement.future());
    initializer.startCapture(int(Mode::Window), AnalyticsEvents::ValSourceHotkey);
    initializer.startCapture(int(Mode::FrozenRegion), AnalyticsEvents::ValSourceHotkey);
    // Gives queued work a chance to run, so that the empty document list shows the requests
    // waiting and not just undelivered events.
    QCoreApplication::processEvents();
    QVERIFY(documents.documents().isEmpty());

    retirement.finish();
    QTRY_COMPARE(overlayModes.size(), 1);
    // The first overlay ends the wait above; this pause leaves time for a second one, from the
    // Window request, to show up and break the comparison of the whole list.
    QTest::qWait(50);
    // The frozen request opens its overlay as Region, while the initializer keeps the frozen mode
    // for analytics. Had the older request won, Window would stand here.
    QCOMPARE(overlayModes, QList<Mode>{Mode::Region});
    QCOMPARE(initializer.captureMode(), AnalyticsEvents::ValModeFrozenRegion);
    QCOMPARE(documents.documents().size(), 1);
}

// A name without a leading slash is resolved inside the temporary folder; the empty string and
// absolute paths are stored as they are. "new/deeper" lacks its parent too, so both levels have to
// be created.
void CaptureRoutineTest::saveFolderIsCreatedOrFallsBack_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("usesStored");
    QTest::newRow("missing folder is created") << "new/deeper" << true;
    QTest::newRow("empty falls back") << "" << false;
    QTest::newRow("uncreatable falls back") << "file-in-the-way/sub" << false;
    QTest::newRow("the filesystem's root falls back") << "/" << false;
    QTest::newRow("a system folder falls back") << "/usr/share" << false;
    QTest::newRow("another user's folder falls back") << "someone-elses" << false;
}

void CaptureRoutineTest::saveFolderIsCreatedOrFallsBack()
{
    QFETCH(QString, stored);
    QFETCH(bool, usesStored);
    // A plain file where a parent folder would have to be stops the creation of "sub" even for
    // root, whom permissions alone would not stop.
    QFile blocker(m_dir.filePath(QStringLiteral("file-in-the-way")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    if (stored == QLatin1String("someone-elses")) {
        if (::geteuid() != 0)
            QSKIP("Only root can give a folder to another user");
        const QString someoneElses = m_dir.filePath(stored);
        QVERIFY(QDir().mkpath(someoneElses));
        // Gives the folder an owner and group other than root's 0, under which this row runs.
        QCOMPARE(::chown(QFile::encodeName(someoneElses).constData(), 65534, 65534), 0);
    }
    SettingsManager* settings = SettingsManager::instance();
    // The conditional applies to the whole `||` expression: an empty or absolute value is kept,
    // anything else is placed under the temporary folder.
    const QString path = stored.isEmpty() || stored.startsWith(QLatin1Char('/')) ? stored : m_dir.filePath(stored);
    settings->setSaveDirectory(path);
    if (!usesStored)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("(No save folder is set|cannot be created|is a system "
                                                              "folder or another user's); saving to "));
    // Stays empty for a usable folder and also for an empty setting, which falls back with a
    // warning but refuses nothing the user chose. For "/usr/share" it has to be filled.
    QString refusal;
    const QString folder = CaptureRoutine::usableSaveDirectory(settings, &refusal);
    // A usable folder comes back exactly as stored, while the fallback is compared with the
    // cleaned form of the default path.
    QCOMPARE(folder, usesStored ? path : QDir::cleanPath(settings->getDefaultSaveDirectory()));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(!folder.isEmpty() && folder != QStringLiteral("/"));
    // The user is told where a folder they chose was refused.
    QCOMPARE(refusal.isEmpty(), usesStored || stored.isEmpty());
}

void CaptureRoutineTest::aModelErrorCancelsItsCaptureAfterADesktopSwitch()
{
    // Declared before the rig, so the window outlives the manager and the routine that refer to
    // it.
    QWindow overlay;
    RoutineRig rig(&overlay);
    auto& [noDisplay, platform, documents, initializer, lifecycle, windows, routine] = rig;
    routine.requestCaptureStart(Mode::Region, AnalyticsEvents::ValSourceTray);
    QTRY_VERIFY(documents.currentDocument());
    Document* document = documents.currentDocument();
    QCOMPARE(lifecycle.owner(), document);

    // A switch of desktop while choosing gives the capture a new generation; its document stays
    // the owner, and its model's error still ends it.
    const qulonglong before = lifecycle.generation();
    lifecycle.activeSpaceChanged();
    QCOMPARE(lifecycle.generation(), before + 1);
    // Emitted on the model directly, in place of a real failed grab. The phase is read straight
    // afterwards without running the event loop, so the cancel has to happen within the emit.
    emit document->captureModel()->errorOccurred(QStringLiteral("the grab failed"));
    QCOMPARE(lifecycle.phase(), CaptureLifecycle::Canceled);
}

QTEST_MAIN(CaptureRoutineTest)
#include "capture_routine_test.moc"
