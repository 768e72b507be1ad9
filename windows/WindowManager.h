#pragma once

#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include "core/EditorTypes.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "platform/CrossPlatformManager.h"
#include "services/AnalyticsService.h"

#include <functional>

class CaptureImageProvider;
class KeyboardHold;
class MediaImageProvider;

// The registry of the application's top-level QML windows by type. The entry point registers
// the roots it loaded; every other window is created from the QML module the first time it is
// needed (a window whose file is not in the module yet is reported with a log line and a null
// result, and a later request tries again). Requests made while the start-up splash is up wait
// for its dismissal. It also runs the editor's open and close protocol: showing a document in
// the editor, closing the editor through its own close sequence before another file opens or a
// capture starts, and the post-capture flash that holds a document for 3 s. Every quit goes
// through it too: confirmQuit() asks with the quit dialog while a document is busy or has unsaved
// changes; once it tells the application to quit, the quitting flag is set and stays set. A quit
// that nobody can answer (a termination signal, the end of the session) saves every unsaved
// document where it belongs and quits once the saves have ended. A restart is a quit that starts
// the application again once this process has gone.
//
// GUI thread only. Windows it creates have no parent and are owned here (deleteLater only).
class WindowManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("WindowManager is a singleton provided by the native side")
    Q_PROPERTY(QString tabGeneral READ tabGeneral CONSTANT)
    Q_PROPERTY(QString tabShortcuts READ tabShortcuts CONSTANT)
    Q_PROPERTY(QString tabAppearance READ tabAppearance CONSTANT)
    Q_PROPERTY(QString tabCaptures READ tabCaptures CONSTANT)
    Q_PROPERTY(QString tabOcr READ tabOcr CONSTANT)
    Q_PROPERTY(QString tabPermissions READ tabPermissions CONSTANT)
    Q_PROPERTY(QString tabAbout READ tabAbout CONSTANT)
    Q_PROPERTY(QString tabHelp READ tabHelp CONSTANT)
    Q_PROPERTY(QString tabDebug READ tabDebug CONSTANT)
    Q_PROPERTY(bool editorActive READ editorActive NOTIFY editorActiveChanged)

public:
    enum WindowType {
        Settings = 0,
        Capture = 1,
        Editor = 2,
        SystemTray = 3,
        Splash = 4,
        Onboarding = 5,
        PreviewFolder = 6,
        Permissions = 7,
        CaptureInfoOverlay = 8,
        Changelog = 9,
        QuickAccessPanel = 10,
        CodeScan = 11,
    };
    Q_ENUM(WindowType)

    explicit WindowManager(QObject* parent = nullptr);
    ~WindowManager() override;

    static QString analyticsViewName(WindowType type);

    QString tabGeneral() const { return QStringLiteral("general"); }
    QString tabShortcuts() const { return QStringLiteral("shortcuts"); }
    QString tabAppearance() const { return QStringLiteral("appearance"); }
    QString tabCaptures() const { return QStringLiteral("captures"); }
    QString tabOcr() const { return QStringLiteral("ocr"); }
    QString tabPermissions() const { return QStringLiteral("permissions"); }
    QString tabAbout() const { return QStringLiteral("about"); }
    QString tabHelp() const { return QStringLiteral("help"); }
    QString tabDebug() const { return QStringLiteral("debug"); }

    // Set-up by the entry point, before the event loop.
    void setEngine(QQmlApplicationEngine* engine) { m_engine = engine; }
    void setDocumentManager(DocumentManager* manager) { m_documentManager = manager; }
    void setAnalyticsService(AnalyticsService* analytics) { m_analytics = analytics; }
    void setImageProviders(CaptureImageProvider* capture, MediaImageProvider* media);
    void setPlatformManager(CrossPlatformManager* platform) { m_platform = platform; }
    void setWindowRoot(WindowType type, QObject* root);
    void setSplashActive(bool active) { m_splashActive = active; }
    void setPermissionsWindowSupported(bool supported) { m_permissionsSupported = supported; }
    // In performance mode the editor and the preview folder are hidden rather than destroyed.
    void setPerformanceMode(bool on) { m_performanceMode = on; }
    // Where quitting proposes, or (when nobody can be asked) puts, documents that have no file.
    void setSaveDirectory(const QString& folder) { m_saveDirectory = folder; }
    QQmlApplicationEngine* engine() const { return m_engine; }
    void runAfterStartupSplash(std::function<void()> action);
    // Ends the start-up splash that never showed: the actions waiting for it run now.
    void endStartupSplash();
    // The entry point loads most root windows once the event loop runs. Until then, anything
    // that asks for a window (its root, to show it, or to make one) first has `load` load them
    // all; `load` runs at most once, and an empty one ends the wait.
    void setPendingWindowLoader(std::function<void()> load) { m_pendingWindowLoader = std::move(load); }
    void loadPendingWindows() const;
    // A window made the first time something asks for it (its root, or to show it) rather than
    // at start: `make` loads it and hands it to setWindowRoot.
    void setWindowMaker(WindowType type, std::function<void()> make) { m_windowMakers.insert(type, std::move(make)); }

    // The window's root, made now when it is made on first use.
    QObject* windowRoot(WindowType type) const;
    // A window made from a file of the module, or null after logging why it could not be made.
    QObject* createWindowFromQml(const QString& qmlPath, const QString& windowName);
    QObject* ensureWindow(WindowType type, const QString& qmlPath, const QString& windowName,
                          const std::function<void(QObject*)>& onCreated = {});
    void showWindow(QObject* root, Qt::WindowFlags flags, bool activate);

    // The editor.
    QObject* ensureEditorWindow();
    void showDocumentInEditor(Document* document, const QRect& screenRect);
    void openFileDocument(const QString& filePath);
    void runAfterEditorClose(std::function<void()> action);
    QRect takeCaptureEditorGeometry();
    bool isDocumentOpenInEditor(const Document* document) const;
    void showCaptureFlash(Document* document, const QString& message, const QRect& screenGeometry);
    bool isDocumentHeldByFlash(const Document* document) const;
    // The same flash without a document: a message about a capture that produced nothing to
    // open (a text capture that found no text). A click on it does nothing.
    void showCaptureNotice(const QString& message, const QRect& screenGeometry);
    // A capture file was deleted: every open document of it that the editor does not show
    // closes (the editor's own document stays until the user closes it).
    void closeDocumentsOfDeletedCapture(const QString& normalizedPath);
    void restoreEditorZOrderAfterActivation();

    // Tells the user that a document file could not be opened, in the application-level error
    // dialog (created on first use, then kept); a second error while it shows replaces the text.
    void showDocumentLoadError(const QString& message);

    // The Scan Codes overlays, one per screen index, created on first need and kept (hidden
    // between scans) for later scans.
    Q_INVOKABLE QObject* ensureCodeScanWindow(int slot);
    Q_INVOKABLE void showCodeScanWindows(int count, int activeSlot);
    Q_INVOKABLE void hideCodeScanWindows();
    Q_INVOKABLE bool isAnyCodeScanWindowActive() const;
    Q_INVOKABLE bool isCodeScanVisible() const;

    // The onboarding window, created on first use and destroyed when it finishes.
    QObject* ensureOnboardingWindow();
    // The onboarding window exists and is shown (minimised counts as shown).
    bool isOnboardingVisible() const;

    // The quit.
    void showQuitDialog();
    void performRelaunchIfRequested();
    bool isQuitting() const { return m_quitting; }
    // A quit that nobody can answer: every document with unsaved changes is saved where it
    // belongs (an imported image as a new document in the save folder) and the application
    // quits once the saves have ended.
    void quitSavingEverything();
    // The session manager asks for the data to be saved: the same saves, awaited here (at most
    // 30 s); the session's own quit request that follows then quits without a prompt.
    void saveEverythingForSessionEnd();
    // The detached shell command that starts `program` with `arguments` once the process
    // `pid` has gone; every value reaches the shell as a positional argument.
    static QStringList relaunchCommand(qint64 pid, const QString& program, const QStringList& arguments);

public slots:
    void onSplashDismissed();
    void requestCaptureCancel() { emit captureEscapePressed(); }
    void requestCodeScanDismiss() { emit codeScanDismissRequested(); }
    void showWindow(WindowManager::WindowType windowType);
    void showWindow(int windowType) { showWindow(WindowType(windowType)); }
    // The settings window at one of its pages (a tab id such as tabShortcuts), shown as
    // showWindow(Settings) shows it; queued while the start-up splash is up.
    void showSettingsAtTab(const QString& tabId);
    void raiseWindow(WindowManager::WindowType windowType);
    // The selection overlay over the screen under the cursor, for `document`'s capture.
    void showCaptureOverlay(Document* document, EditorTypes::CaptureMode captureMode);
    // The hidden overlay's graphics context, swap chain and programs given back: done once
    // captures have rested a while (a shown overlay keeps them).
    void releaseCaptureOverlayGraphics();
    void hideWindow(WindowManager::WindowType windowType);
    // Every registered window; the code-scan overlays and transient prompts are not touched.
    void hideAllWindows();
    void showEditorWithOptimalSize(const QSize& contentSize, const QRect& previousEditorGeometry = QRect());
    void showEditorWindow(QWindow* window, const QSize& contentSize, const QRect& previousEditorGeometry = QRect());
    bool editorActive() const;
    void prewarmEditorWindow();
    void prepareEditorForHide() {}
    void destroyEditorWindow();
    void notifyPermissionsDismissed() { emit permissionsDismissed(); }
    // Shows the permissions window where the platform needs permissions, selecting the
    // permission of focusKey ("screen-recording", "accessibility", "extension") when it shows.
    void showPermissionsWindow(const QString& focusKey = QString());
    void notifyCaptureRevealSettled() { emit captureRevealSettled(); }
    // A capture or code scan has ended without a card for the preview folder (a text capture
    // was read, the code-scan overlays went away): the windows that stepped aside may return.
    void notifyCaptureEndedWithoutCard() { emit captureEndedWithoutCard(); }
    void triggerEditorClose(bool quit = false);
    void openDocument(const QString& defaultDir = QString());
    // Gives up what waited for the editor to close; a file that waited to open is given by
    // pendingFileOpenDropped.
    void clearPendingOpen();
    // The editor's close was interrupted by its prompt: the capture that asked for the close
    // is dropped (the user starts it again once the document is settled), while a file waiting
    // to open stays until the prompt is answered.
    void dropPendingCapture();
    void openFlashDocumentInEditor(QObject* document);
    void openDocumentOnScreen(const QString& filePath, const QRect& screenRect);
    void confirmQuit(bool discard = false);
    void saveDocumentsForQuit();
    void cancelQuit();
    void restartApplication();
    void showSplashScreen() { showWindow(Splash); }

    // The quick access panel; another window may take the request (a capture or scan on
    // screen ignores it, a visible onboarding or editor is raised instead).
    void showQuickAccessPanel();
    void hideQuickAccessPanel();
    void toggleQuickAccessPanel();
    bool isQuickAccessPanelVisible() const;
    void showQuickAccessPanelOrRaiseEditor();

    void destroyOnboardingWindow();
    void raiseOnboarding();
    // Deletes every window this manager made, at quit, while the engine that made them and the
    // singletons their bindings read are still there: those still shown and those whose
    // deletion, asked for with a window's close, the event loop has not come to yet.
    void destroyWindows();
    void showFirstCapturePrompt();
    // Takes the prompt off the screen before a grab, so that no capture ever shows it.
    void closeFirstCapturePrompt();

    // The preview folder of recent captures.
    void prewarmPreviewFolderWindow();
    void notifyCaptureCompleted(QObject* document, const QRect& captureScreenGeometry, const QRect& captureSource);
    void togglePreviewFolder(const QString& source);
    void togglePreviewFolder() { togglePreviewFolder(QString()); }
    void showPreviewFolder();
    void destroyPreviewFolderWindow();

    // The processing overlay over long work.
    void showProcessingOverlay(const QRect& screenGeometry, const QString& message, bool cancellable);
    void setProcessingOverlayMessage(const QString& message);
    void hideProcessingOverlay();

signals:
    void processingOverlayCancelled();
    void previewFolderRestackRequested();
    // The preview folder's window is gone (dismissed, not kept alive): what its cards held can
    // go back to the system.
    void previewFolderDestroyed();
    void permissionsDismissed();
    void captureEscapePressed();
    void captureEndedWithoutCard();
    void codeScanDismissRequested();
    void editorWindowDestroyed();
    void editorActiveChanged();
    void openDocumentRequested(const QString& filePath);
    // A file that waited for the editor to close (its prompt about the document) will not be
    // opened: the user kept working, or something else was asked for meanwhile.
    void pendingFileOpenDropped(const QString& filePath);
    void blockingNativeDialogAboutToOpen();
    void blockingNativeDialogClosed();
    void captureFlashRequested(QObject* document, const QString& message, const QRect& captureScreenGeometry);
    void captureCompleted(QObject* document, const QRect& captureScreenGeometry, const QRect& captureSource);
    void captureRevealSettled();
    void captureStarted();
    void showPreviewFolderRequested(const QPoint& cursorPos);
    void hidePreviewFolderRequested(const QString& source);
    void showQuickAccessPanelRequested(const QPoint& cursorPos);
    void editorOpenedForDocument(QWindow* editorWindow);
    // The editor drew its first whole frame of the document.
    void documentShown(Document* document);
    void appWindowClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWindow* editorWindow() const;
    void openAnalyticsView(WindowType type);
    void closeAnalyticsView(WindowType type);
    void placeOnScreenUnderCursor(QObject* root, bool settingsOffset);
    void onEditorWindowDestroyed();
    // Hands the editor over so that a pending open runs after it: a shown editor goes through
    // its own close sequence (which may ask the user), a hidden one is destroyed at once.
    void closeEditorForPendingOpen();
    // Deletes a window that has gone from the screen once the event loop comes back to it.
    void deleteWindowLater(QObject* root);

    bool preemptQuickAccessPanel();

    void quitNow();
    void quitOnceSavesEnd(int attemptsLeft);
    void saveEverythingWithoutPrompt();
    // Whether `test` holds for any open document.
    bool anyDocument(bool (*test)(const Document&)) const;
    bool anyDocumentSaving() const;
    bool anyDocumentCapturingThumbnail() const;
    // Takes every window of the program off the screen once, the quit dialog included.
    void hideWindowsForQuit();
    // Saves `document` to `path` (its own file when empty), through the editor when it shows it.
    void saveBeforeQuit(Document* document, const QString& path);
    // Asks where an imported picture goes, in a dialog above the prompt; empty when cancelled.
    QString askSavePath(const QString& proposed) const;
    // Where a document without a file goes when nobody can be asked: a new document named
    // after it in the save folder, never over an existing file or one chosen in `chosen`.
    QString sessionEndSavePath(const Document* document, QSet<QString>& chosen) const;

    QPointer<QQmlApplicationEngine> m_engine;
    QPointer<DocumentManager> m_documentManager;
    QPointer<CrossPlatformManager> m_platform;
    QPointer<AnalyticsService> m_analytics;
    CaptureImageProvider* m_captureProvider = nullptr;
    MediaImageProvider* m_mediaProvider = nullptr;

    QMap<WindowType, QObject*> m_registry;
    mutable QMap<WindowType, std::function<void()>> m_windowMakers;
    QPointer<QObject> m_processingOverlay;
    bool m_splashActive = false;
    QList<std::function<void()>> m_deferredActions;
    mutable std::function<void()> m_pendingWindowLoader;
    bool m_permissionsSupported = false;
    bool m_performanceMode = false;
    QWindow* m_filteredCaptureWindow = nullptr;
    QList<QPointer<QWindow>> m_codeScanWindows;
    // The keyboard of the code scan, with the overlay on the cursor's screen while it shows.
    KeyboardHold* m_codeScanKeyboard = nullptr;
    QPointer<QObject> m_firstCapturePrompt;
    // The windows whose deletion is asked for and still to come.
    QList<QPointer<QObject>> m_windowsGoing;
    bool m_initialPrewarmDone = false;
    QTimer* m_captureGraphicsRest = nullptr;

    std::function<void()> m_afterEditorClose;
    QString m_pendingOpenPath;
    QRect m_pendingOpenRect;
    QString m_pendingOpenDialogDir;
    QRect m_captureEditorGeometry;
    QPointer<Document> m_flashDocument;
    QPointer<QObject> m_documentErrorDialog;
    QRect m_flashScreenGeometry;

    bool m_quitting = false;
    bool m_relaunchRequested = false;
    QPointer<QObject> m_quitDialog;
    // Where quitting proposes, or (when nobody can be asked) puts, documents that have no file.
    QString m_saveDirectory;
    bool m_windowsHiddenForQuit = false;
    bool m_sessionEnding = false;
};
