#pragma once

#include "EditorTestSetup.h"

#include "app/AfterCaptureFlow.h"
#include "app/CaptureInitializer.h"
#include "app/SettingsManager.h"
#include "capture/CaptureImageProvider.h"
#include "capture/CaptureLifecycle.h"
#include "document/DocumentManager.h"
#include "document/format/MediaImageProvider.h"
#include "platform/CrossPlatformManager.h"
#include "windows/WindowManager.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <memory>

// The editor as the application builds it for captures in the editing mode: platform layer,
// document manager, window manager with the capture and media image providers, an engine with
// the editor test objects, and the after-capture flow that takes a completed capture into the
// editor.
class EditorAppStack
{
public:
    // `testObject` owns the exposed test objects and the document-created connection.
    void start(QObject* testObject)
    {
        prepareEditorTestModule();
        SettingsManager::instance()->setAfterCaptureMode(SettingsManager::AFTER_CAPTURE_EDIT);
        platform = std::make_unique<CrossPlatformManager>();
        documents = std::make_unique<DocumentManager>(platform.get());
        windows = std::make_unique<WindowManager>();
        windows->setDocumentManager(documents.get());
        captures = new CaptureImageProvider;
        auto* media = new MediaImageProvider(nullptr);
        windows->setImageProviders(captures, media);
        windows->setPlatformManager(platform.get());
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImageProvider(QStringLiteral("capture"), captures);
        engine->addImageProvider(QStringLiteral("media"), media);
        initializer = std::make_unique<CaptureInitializer>();
        lifecycle = std::make_unique<CaptureLifecycle>();
        analytics = exposeEditorTestObjects(engine.get(), testObject,
                                            {.windows = windows.get(),
                                             .documents = documents.get(),
                                             .platform = platform.get(),
                                             .captureLifecycle = lifecycle.get(),
                                             .captureInitializer = initializer.get()});
        windows->setEngine(engine.get());
        windows->setAnalyticsService(analytics);

        AfterCaptureHooks hooks;
        hooks.isDocumentOpenInEditor = [this](Document* d) { return windows->isDocumentOpenInEditor(d); };
        hooks.showDocumentInEditor = [this](Document* d, const QRect& geometry) { windows->showDocumentInEditor(d, geometry); };
        flow = std::make_unique<AfterCaptureFlow>(documents.get(), SettingsManager::instance(), initializer.get(),
                                                  lifecycle.get(), analytics, hooks);
        QObject::connect(documents.get(), &DocumentManager::documentCreated, testObject, [this](Document* d) {
            d->captureModel()->setImageProvider(captures);
            flow->onDocumentCreated(d);
        });
    }

    QQuickWindow* editor() const { return qobject_cast<QQuickWindow*>(windows->windowRoot(WindowManager::Editor)); }

    void stop()
    {
        if (QQuickWindow* window = editor())
            window->hide();
        flow.reset();
        windows.reset();
        engine.reset();
        documents.reset();
    }

    std::unique_ptr<CrossPlatformManager> platform;
    std::unique_ptr<DocumentManager> documents;
    std::unique_ptr<WindowManager> windows;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<CaptureInitializer> initializer;
    std::unique_ptr<CaptureLifecycle> lifecycle;
    std::unique_ptr<AfterCaptureFlow> flow;
    CaptureImageProvider* captures = nullptr;
    RecordingAnalytics* analytics = nullptr;
};
