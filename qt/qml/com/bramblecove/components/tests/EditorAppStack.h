#pragma once

#include "EditorTestSetup.h"

#include "app/Application.h"
#include "capture/CaptureLifecycle.h"
#include "core/SettingsManager.h"
#include "document/DocumentManager.h"
#include "platform/CrossPlatformManager.h"
#include "windows/WindowManager.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <memory>

// The application object as the executable builds it, for captures in the editing mode, with
// an analytics service that records every event and the editor test objects in its engine; no
// root window is loaded (the editor comes from the window manager on first use).
class EditorAppStack
{
public:
    // `testObject` owns the exposed test documents.
    void start(QObject* testObject)
    {
        prepareEditorTestModule();
        SettingsManager::instance()->setAfterCaptureMode(SettingsManager::AFTER_CAPTURE_EDIT);
        auto recording = std::make_unique<RecordingAnalytics>();
        analytics = recording.get();
        app = std::make_unique<Application>(std::move(recording));
        app->engine()->rootContext()->setContextProperty(QStringLiteral("testDocuments"),
                                                         new EditorTestDocuments(testObject));
        platform = app->platform();
        documents = app->documents();
        windows = app->windows();
        engine = app->engine();
        lifecycle = app->captureLifecycle();
    }

    QQuickWindow* editor() const { return qobject_cast<QQuickWindow*>(windows->windowRoot(WindowManager::Editor)); }

    void stop()
    {
        if (QQuickWindow* window = editor())
            window->hide();
        app.reset();
    }

    std::unique_ptr<Application> app;
    CrossPlatformManager* platform = nullptr;
    DocumentManager* documents = nullptr;
    WindowManager* windows = nullptr;
    QQmlApplicationEngine* engine = nullptr;
    CaptureLifecycle* lifecycle = nullptr;
    RecordingAnalytics* analytics = nullptr;
};
