#pragma once

class AnalyticsService;
class AppUpdater;
class BarcodeService;
class CaptureHistoryModel;
class CaptureInitializer;
class CaptureLifecycle;
class ChangelogService;
class CodeHistoryModel;
class CodeScanSession;
class CrossPlatformManager;
class DiagnosticsService;
class DocumentManager;
class HotkeyRegistrationStatus;
class OcrService;
class QJSEngine;
class QQmlEngine;
class RemoteFileCache;
class ScrollSession;
class TextDetectionCache;
class UpdatePrompt;
class WindowManager;

// The application's services as the interface reaches them. Each one is a typed singleton of
// com.bramblecove.components named after its class (`WindowManager.showWindow(...)`), so that
// QML and qmllint know every name and member; the instance behind it is the one the
// application (or a test) gives the engine with provideQmlServices() before it loads a window.
// A service left null is not there for that engine: QML that reaches it gets null and a
// warning names it.
//
// The services stay owned by whoever gave them and must outlive the engine's windows.
struct QmlServices
{
    CaptureHistoryModel* captureHistory = nullptr;
    CodeHistoryModel* codeHistory = nullptr;
    WindowManager* windows = nullptr;
    DocumentManager* documents = nullptr;
    CrossPlatformManager* platform = nullptr;
    HotkeyRegistrationStatus* hotkeyStatus = nullptr;
    OcrService* ocr = nullptr;
    BarcodeService* barcodes = nullptr;
    CodeScanSession* codeScanSession = nullptr;
    CaptureLifecycle* captureLifecycle = nullptr;
    ScrollSession* scrollSession = nullptr;
    AnalyticsService* analytics = nullptr;
    CaptureInitializer* captureInitializer = nullptr;
    TextDetectionCache* textDetection = nullptr;
    AppUpdater* appUpdater = nullptr;
    UpdatePrompt* updatePrompt = nullptr;
    ChangelogService* changelog = nullptr;
    RemoteFileCache* remoteFileCache = nullptr;
    DiagnosticsService* diagnostics = nullptr;
};

// Gives `engine` its services and the module's icon provider (image://moduleicons); call it once
// per engine, before the first window is loaded (a later call replaces the set for singletons not
// yet reached).
void provideQmlServices(QQmlEngine& engine, const QmlServices& services);

// The set given to `engine`, all null when none was.
QmlServices qmlServicesOf(const QJSEngine* engine);
