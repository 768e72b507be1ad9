#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class AnalyticsService;
class CaptureInitializer;
class CaptureLifecycle;
class CrossPlatformManager;
class Document;
class DocumentManager;
class SettingsManager;

// Where the capture routine reaches windows and sessions that live elsewhere. Each hook may be
// empty: the window it stands for does not exist in this build, and the routine goes on as
// when that window is closed.
struct CaptureRoutineHooks
{
    std::function<bool()> codeScanActive;
    std::function<void()> startCodeScan;
    std::function<bool()> isOnboardingVisible;
    std::function<void()> raiseOnboarding;
    std::function<void()> showOnboarding;
    std::function<bool(Document*)> isDocumentOpenInEditor;
    // Closes the editor and then runs the function; false when there is no editor to close.
    std::function<bool(std::function<void()>)> runAfterEditorClose;
    std::function<void()> showPermissionsWindow;
    std::function<void()> showCaptureOverlay;
    std::function<bool()> isCaptureOverlayVisible;
    // The processing overlay over a screen's available area while a capture blocks; its hide.
    std::function<void(const QRect&)> showProcessingOverlay;
    std::function<void()> hideProcessingOverlay;
};

// The capture routine: requestCaptureStart orders requests behind the retirement of the
// previous capture's frame thread (only the newest waiting request runs), and
// startCaptureSession refuses, recovers, defers or starts the capture by mode. GUI thread.
class CaptureRoutine
{
public:
    CaptureRoutine(DocumentManager* documents, SettingsManager* settings, CrossPlatformManager* platform,
                   CaptureInitializer* initializer, CaptureLifecycle* lifecycle, AnalyticsService* analytics,
                   QObject* captureRoot, CaptureRoutineHooks hooks);

    void requestCaptureStart(int mode, const QString& source);
    void startCaptureSession(int mode, const QString& source);

    // The folder new captures are saved in: the stored one, or the default when it is empty or
    // cannot be created. Created when missing.
    static QString usableSaveDirectory(SettingsManager* settings);

private:
    void rerun(int mode, const QString& source);

    DocumentManager* m_documents;
    SettingsManager* m_settings;
    CrossPlatformManager* m_platform;
    CaptureInitializer* m_initializer;
    CaptureLifecycle* m_lifecycle;
    AnalyticsService* m_analytics;
    QPointer<QObject> m_captureRoot;
    CaptureRoutineHooks m_hooks;
    std::shared_ptr<quint64> m_requestCounter = std::make_shared<quint64>(0);
};
