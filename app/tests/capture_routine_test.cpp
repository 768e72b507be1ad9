// The capture routine's refusals and ordering, with the real document manager, lifecycle and
// facade; the windows it consults (onboarding, editor, overlay, code scan) come with their own
// subsystems and are stood in for by the routine's hooks.
#include "app/AnalyticsEvents.h"
#include "app/CaptureInitializer.h"
#include "app/CaptureRoutine.h"
#include "app/EditorTypes.h"
#include "app/SettingsManager.h"
#include "capture/CaptureLifecycle.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "platform/CrossPlatformManager.h"

#include <QDir>
#include <QPromise>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using Mode = EditorTypes::CaptureMode;

class CaptureRoutineTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void refusalsAndRecoveries_data();
    void refusalsAndRecoveries();
    void onlyTheNewestWaitingRequestStarts();
    void saveFolderIsCreatedOrFallsBack_data();
    void saveFolderIsCreatedOrFallsBack();

private:
    QTemporaryDir m_dir;
};

void CaptureRoutineTest::init()
{
    SettingsManager::instance()->setLegalAccepted(true);
    SettingsManager::instance()->setSaveDirectory(m_dir.filePath(QStringLiteral("saves")));
}

void CaptureRoutineTest::refusalsAndRecoveries_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("calledHook");
    QTest::newRow("nothing in the way") << "none" << true << "";
    QTest::newRow("during a code scan") << "code-scan" << false << "";
    QTest::newRow("during another capture") << "capture-visible" << false << "";
    QTest::newRow("abandoned capture is cancelled and rerun") << "capture-abandoned" << true << "";
    QTest::newRow("onboarding open") << "onboarding" << false << "raiseOnboarding";
    QTest::newRow("legal terms not accepted") << "legal" << false << "showOnboarding";
    QTest::newRow("editor open: runs once it has closed") << "editor" << true << "runAfterEditorClose";
    QTest::newRow("dirty document, no editor window: runs at once") << "dirty-no-editor" << true << "";
}

void CaptureRoutineTest::refusalsAndRecoveries()
{
    QFETCH(QString, situation);
    QFETCH(bool, starts);
    QFETCH(QString, calledHook);
    // No display here: the facade has no capture engine and a frozen capture opens live.
    const QuilloraTest::AllowedWarnings noDisplay{"Screen capture unavailable: No X11 display",
                                                  "freezeOnOpen\\(\\): screen grab failed"};
    if (situation == "capture-visible")
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Capture already in progress, ignoring hotkey"));
    if (situation == "capture-abandoned")
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Recovering abandoned capture phase=Choosing"));

    CrossPlatformManager platform;
    DocumentManager documents(&platform);
    CaptureInitializer initializer;
    CaptureLifecycle lifecycle;
    QStringList called;
    std::function<void()> afterEditorClose;
    Document* inEditor = nullptr;

    CaptureRoutineHooks hooks;
    hooks.codeScanActive = [&] { return situation == "code-scan"; };
    hooks.isOnboardingVisible = [&] { return situation == "onboarding"; };
    hooks.raiseOnboarding = [&] { called << "raiseOnboarding"; };
    hooks.showOnboarding = [&] { called << "showOnboarding"; };
    hooks.isCaptureOverlayVisible = [&] { return situation == "capture-visible"; };
    hooks.showCaptureOverlay = [&] { called << "showCaptureOverlay"; };
    if (situation != "dirty-no-editor") {
        hooks.isDocumentOpenInEditor = [&](Document* document) { return document == inEditor; };
        hooks.runAfterEditorClose = [&](std::function<void()> next) {
            called << "runAfterEditorClose";
            afterEditorClose = std::move(next);
            return true;
        };
    }
    CaptureRoutine routine(&documents, SettingsManager::instance(), &platform, &initializer, &lifecycle, nullptr,
                           nullptr, hooks);
    initializer.setStartHandler([&](int mode, const QString& source) { routine.requestCaptureStart(mode, source); });

    QObject otherCapture;
    if (situation.startsWith("capture-"))
        lifecycle.begin(&otherCapture);
    if (situation == "legal")
        SettingsManager::instance()->setLegalAccepted(false);
    if (situation == "editor") {
        inEditor = documents.createDocument();
    } else if (situation == "dirty-no-editor") {
        Document* dirty = documents.createDocument();
        dirty->setTitle(QStringLiteral("changed"));
    }
    const qsizetype before = documents.documents().size();

    initializer.startCapture(int(Mode::Region), AnalyticsEvents::ValSourceTray);
    if (afterEditorClose) {
        QCOMPARE(documents.documents().size(), before);
        inEditor = nullptr; // the editor has closed
        afterEditorClose();
    }

    QCOMPARE(called.contains(calledHook), !calledHook.isEmpty());
    QCOMPARE(documents.documents().size() > before, starts);
    QCOMPARE(initializer.captureMode(), starts ? AnalyticsEvents::ValModeRegion : QString());
    if (starts) {
        QVERIFY(lifecycle.isActive());
        QVERIFY(called.contains("showCaptureOverlay"));
        QVERIFY(documents.currentDocument()->filePath().startsWith(m_dir.filePath(QStringLiteral("saves/"))));
    }
    if (situation == "capture-visible")
        QCOMPARE(lifecycle.phase(), CaptureLifecycle::Choosing);
}

void CaptureRoutineTest::onlyTheNewestWaitingRequestStarts()
{
    const QuilloraTest::AllowedWarnings noDisplay{"Screen capture unavailable: No X11 display",
                                                  "freezeOnOpen\\(\\): screen grab failed"};
    CrossPlatformManager platform;
    DocumentManager documents(&platform);
    CaptureInitializer initializer;
    CaptureLifecycle lifecycle;
    CaptureRoutineHooks hooks;
    QList<int> overlayModes;
    QObject overlay;
    overlay.setProperty("captureMode", -1); // what an overlay the routine never set up shows
    hooks.showCaptureOverlay = [&] { overlayModes << overlay.property("captureMode").toInt(); };
    CaptureRoutine routine(&documents, SettingsManager::instance(), &platform, &initializer, &lifecycle, nullptr,
                           &overlay, hooks);
    initializer.setStartHandler([&](int mode, const QString& source) { routine.requestCaptureStart(mode, source); });

    // The previous capture's frame thread is still being retired.
    QPromise<void> retirement;
    retirement.start();
    platform.m_captureThreadRetirement = retirement.future();
    initializer.startCapture(int(Mode::Window), AnalyticsEvents::ValSourceHotkey);
    initializer.startCapture(int(Mode::FrozenRegion), AnalyticsEvents::ValSourceHotkey);
    QCoreApplication::processEvents();
    QVERIFY(documents.documents().isEmpty());

    retirement.finish();
    QTRY_COMPARE(overlayModes.size(), 1);
    QTest::qWait(50);
    QCOMPARE(overlayModes, QList<int>{int(Mode::Region)});
    QCOMPARE(initializer.captureMode(), AnalyticsEvents::ValModeFrozenRegion);
    QCOMPARE(documents.documents().size(), 1);
}

void CaptureRoutineTest::saveFolderIsCreatedOrFallsBack_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("usesStored");
    QTest::newRow("missing folder is created") << "new/deeper" << true;
    QTest::newRow("empty falls back") << "" << false;
    QTest::newRow("uncreatable falls back") << "file-in-the-way/sub" << false;
}

void CaptureRoutineTest::saveFolderIsCreatedOrFallsBack()
{
    QFETCH(QString, stored);
    QFETCH(bool, usesStored);
    QFile blocker(m_dir.filePath(QStringLiteral("file-in-the-way")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsManager* settings = SettingsManager::instance();
    settings->setSaveDirectory(stored.isEmpty() ? QString() : m_dir.filePath(stored));
    if (!usesStored)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("(No save folder is set|cannot be created); saving to "));
    const QString folder = CaptureRoutine::usableSaveDirectory(settings);
    QCOMPARE(folder, usesStored ? m_dir.filePath(stored) : QDir::cleanPath(settings->getDefaultSaveDirectory()));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(!folder.isEmpty() && folder != QStringLiteral("/"));
}

QTEST_MAIN(CaptureRoutineTest)
#include "capture_routine_test.moc"
