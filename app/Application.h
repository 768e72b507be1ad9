#pragma once

#include "core/EditorTypes.h"
#include "document/format/DocumentSerializer.h"
#include "platform/PlatformCaptureEngine.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class AfterCaptureFlow;
class AnalyticsService;
class BarcodeService;
class CaptureCancellation;
class CaptureHistoryImageProvider;
class CaptureHistoryModel;
class CaptureImageProvider;
class CaptureInitializer;
class CaptureLifecycle;
class CaptureRoutine;
class ChangelogService;
class CodeHistoryModel;
class CodeScanImageProvider;
class CodeScanOverlays;
class CodeScanSession;
class CrossPlatformManager;
class DiagnosticsService;
class DocumentManager;
class DocumentRenderer;
class ExportManager;
class FeedUpdater;
class GlobalHotkeys;
class HotkeyRegistrationStatus;
class MediaImageProvider;
class OcrService;
struct ProtocolCommand;
class QQmlApplicationEngine;
class QWindow;
class RemoteFileCache;
class ScrollPreviewImageProvider;
class ScrollRegionBridge;
class ScrollSession;
class SettingsManager;
class SingleInstanceProtocolHandler;
class TextDetectionCache;
class WindowManager;

// The application: owns the services, the managers, the QML engine and the connections
// between them. Building it wires everything that needs no window; loadInterface() shows the
// splash and loads the other root windows right after it, and start() runs the start-up work
// (permission check, the capture stream's warm-up, launch at login, the first window after the
// splash, the global hotkeys); once the tray icon is drawn the tray's menus are made from the
// event loop, followed by the windows made ahead of their first use. A test builds it
// with its own analytics service and uses only what it needs (the editor comes from the window
// manager on first use). GUI thread; the QML types must be registered before it is built.
class Application : public QObject
{
    Q_OBJECT

public:
    explicit Application(std::unique_ptr<AnalyticsService> analytics, QObject* parent = nullptr);
    ~Application() override;

    void loadInterface();
    void start();
    // Documents and images handed over by later launches and file-open events, and their
    // requests to come forward. Files are opened one at a time, each once the one before it is
    // shown or refused (one that waits for the editor's prompt about its document waits for the
    // answer); up to kMaxFilesWaiting wait their turn, and those beyond are refused by the gate
    // with a notice, so that a flood of hand-overs neither holds the interface nor all the
    // memory.
    void serveLaterLaunches(SingleInstanceProtocolHandler* gate);
    static constexpr int kMaxFilesWaiting = 10;
    // Tells the user, once the start-up splash has gone, what became of the edits the last
    // process kept because no save took them at its quit.
    void tellAboutKeptEdits(const QList<DocumentSerializer::KeptEdit>& edits);
    // The capture a link of the scheme asks for ("capture" with the mode "region", "window",
    // "screen" or "ocr"), or none.
    static std::optional<EditorTypes::CaptureMode> captureModeOfCommand(const ProtocolCommand& command);

    SettingsManager* settings() const { return m_settings; }
    CrossPlatformManager* platform() const { return m_platform.get(); }
    DocumentManager* documents() const { return m_documents.get(); }
    WindowManager* windows() const { return m_windows.get(); }
    CaptureHistoryModel* captureHistory() const { return m_captureHistory.get(); }
    CaptureInitializer* captureInitializer() const { return m_initializer.get(); }
    CaptureLifecycle* captureLifecycle() const { return m_lifecycle.get(); }
    CaptureRoutine* captureRoutine() const { return m_routine.get(); }
    AfterCaptureFlow* afterCapture() const { return m_afterCapture.get(); }
    QQmlApplicationEngine* engine() const { return m_engine.get(); }
    AnalyticsService* analytics() const { return m_analytics.get(); }
    ScrollSession* scrollSession() const { return m_scrollSession.get(); }
    FeedUpdater* updater() const { return m_updater.get(); }
    RemoteFileCache* remoteFiles() const { return m_remoteFiles.get(); }
    DiagnosticsService* diagnostics() const { return m_diagnostics.get(); }
    QString runningChannel() const { return m_runningChannel; }

private:
    void exposeServicesToQml();
    void connectCapture();
    void connectDocuments();
    void connectPlatform();
    void connectRecognition();
    void connectUpdater();
    void connectCaptureWindow(QObject* captureRoot);
    QObject* loadRoot(const QString& file);
    void showSplash();
    void connectRootWindows();
    void loadNextInterfaceStage();
    // The next file handed over, once the one before it is shown or refused.
    void openNextHandedOverFile();
    void handedOverFileAnswered();
    void finishLoadingInterface();
    void afterInterfaceLoaded();
    void registerHotkeys();
    void afterSplash();
    void endPermissionWait();
    void runLaunchChecks();
    void openDocument(const QString& path);
    void onCaptureError(const QString& message, PlatformCaptureEngine::CaptureErrorKind kind);
    void finishBeforeQuit();

    SettingsManager* m_settings;
    // Set only while the after-splash routine waits with the permissions window open.
    bool m_waitingForPermissions = false;
    std::unique_ptr<CrossPlatformManager> m_platform;
    CaptureImageProvider* m_captureProvider;
    MediaImageProvider* m_mediaProvider;
    std::unique_ptr<DocumentManager> m_documents;
    std::unique_ptr<WindowManager> m_windows;
    std::unique_ptr<CaptureHistoryModel> m_captureHistory;
    std::unique_ptr<CodeHistoryModel> m_codeHistory;
    std::unique_ptr<HotkeyRegistrationStatus> m_hotkeyStatus;
    std::unique_ptr<OcrService> m_ocr;
    std::unique_ptr<TextDetectionCache> m_textDetection;
    std::unique_ptr<BarcodeService> m_barcodes;
    std::unique_ptr<CaptureInitializer> m_initializer;
    std::unique_ptr<CaptureLifecycle> m_lifecycle;
    std::unique_ptr<RemoteFileCache> m_remoteFiles;
    // The update channel this run was started on; the stored one may change while it runs.
    QString m_runningChannel;
    std::unique_ptr<DiagnosticsService> m_diagnostics;
    // The image providers are the engine's; the code scan session draws into the "codescan"
    // one, so it goes before the engine.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    CaptureHistoryImageProvider* m_historyProvider;
    CodeScanImageProvider* m_codeScanProvider;
    std::unique_ptr<CodeScanSession> m_codeScan;
    // Likewise for the scroll session and the "scrollPreview" provider it clears.
    ScrollPreviewImageProvider* m_scrollPreview;
    std::unique_ptr<ScrollSession> m_scrollSession;
    std::unique_ptr<ScrollRegionBridge> m_scrollBridge;
    QPointer<QWindow> m_scrollingHud;
    std::unique_ptr<AnalyticsService> m_analytics;
    std::unique_ptr<FeedUpdater> m_updater;
    std::unique_ptr<ChangelogService> m_changelog;
    std::unique_ptr<CodeScanOverlays> m_codeScanOverlays;
    std::unique_ptr<CaptureRoutine> m_routine;
    std::unique_ptr<AfterCaptureFlow> m_afterCapture;
    std::unique_ptr<CaptureCancellation> m_cancellation;
    std::unique_ptr<GlobalHotkeys> m_hotkeys;
    std::unique_ptr<DocumentRenderer> m_documentRenderer;
    // The engine's export service (owned by the engine).
    ExportManager* m_exportManager = nullptr;
    QPointer<QObject> m_splash;
    // What loadInterface() left for the event loop, in order.
    QList<std::function<void()>> m_interfaceStages;
    bool m_interfaceLoaded = false;
    bool m_updateWindowLoaded = false;
    QTimer m_idleMemoryReturn;
    // A document closed since the editor last showed one (see the idle return).
    bool m_documentClosedSinceShown = false;
    QPointer<SingleInstanceProtocolHandler> m_gate;
    // Files handed over that wait for the one being opened.
    QStringList m_filesWaiting;
    bool m_fileOpening = false;
    QString m_fileBeingOpened;
    // Gives the queue its next file should no answer come once the file's open is under way.
    QTimer m_fileAnswerGuard;
};
