#pragma once

#include "core/EditorTypes.h"
#include "windows/WindowManager.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class AnalyticsService;
class CaptureInitializer;
class CaptureLifecycle;
class CodeScanSession;
class CrossPlatformManager;
class Document;
class DocumentManager;
class SettingsManager;

// The capture routine: requestCaptureStart orders requests behind the retirement of the
// previous capture's frame thread (only the newest waiting request runs), and
// startCaptureSession refuses, recovers, defers or starts the capture by mode. It reads the
// windows' state from the window manager (and drops the editor's place it remembered for a
// capture the routine then refuses) and asks for windows through its signals, which the
// application object connects. GUI thread.
class CaptureRoutine : public QObject
{
    Q_OBJECT

public:
    using Mode = EditorTypes::CaptureMode;

    CaptureRoutine(DocumentManager* documents, SettingsManager* settings, CrossPlatformManager* platform,
                   CaptureInitializer* initializer, CaptureLifecycle* lifecycle, AnalyticsService* analytics,
                   WindowManager* windows, QObject* parent = nullptr);

    // While this session scans, capture requests are ignored.
    void setCodeScanSession(const CodeScanSession* session);
    // Whether a scrolling capture can run: its heads-up window and session are wired, so a
    // scrolling selection always has a way out. Until then the mode is refused.
    void setScrollingCaptureAvailable(bool available) { m_scrollingAvailable = available; }

    void requestCaptureStart(EditorTypes::CaptureMode mode, const QString& source);
    void startCaptureSession(EditorTypes::CaptureMode mode, const QString& source);

    // The folder new captures are saved in: the stored one, or the default when it is empty,
    // cannot be created, or is no folder of the user's own (the filesystem's root, a system
    // folder, another user's). Created when missing. `refusal`, when given, receives what the
    // user is told when a stored folder was refused.
    static QString usableSaveDirectory(SettingsManager* settings, QString* refusal = nullptr);

signals:
    // A capture session begins now, before anything is grabbed or shown for it.
    void captureStarting();
    void windowRequested(WindowManager::WindowType type);
    void windowRaiseRequested(WindowManager::WindowType type);
    // The editor stands in the way: close it (it may ask the user), then request this capture
    // again.
    void editorCloseRequested(EditorTypes::CaptureMode mode, const QString& source);
    // The selection overlay is to show `document`'s capture in `overlayMode`.
    void overlayRequested(Document* document, EditorTypes::CaptureMode overlayMode);
    void codeScanRequested();
    // A capture is about to block the event loop: the processing overlay is to cover the wait
    // over a screen's available area (shown before the emit returns), then go.
    void processingOverlayRequested(const QRect& availableGeometry);
    void processingOverlayDismissed();
    // The save folder refused this capture, which goes to the default one: what to tell the user.
    void saveFolderRefused(const QString& notice);

private:
    bool overlayVisible() const;

    DocumentManager* m_documents;
    SettingsManager* m_settings;
    CrossPlatformManager* m_platform;
    CaptureInitializer* m_initializer;
    CaptureLifecycle* m_lifecycle;
    AnalyticsService* m_analytics;
    QPointer<WindowManager> m_windows;
    QPointer<const CodeScanSession> m_codeScan;
    bool m_scrollingAvailable = false;
    std::shared_ptr<quint64> m_requestCounter = std::make_shared<quint64>(0);
};
