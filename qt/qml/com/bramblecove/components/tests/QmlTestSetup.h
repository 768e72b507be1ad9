#pragma once

#include "app/QmlTypes.h"
#include "core/SettingsManager.h"
#include "recognition/CodeScanImageProvider.h"
#include "services/FeedUpdater.h"
#include "services/tests/RecordingAnalytics.h"

#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QStandardPaths>

Q_IMPORT_QML_PLUGIN(com_bramblecove_componentsPlugin)
Q_IMPORT_QML_PLUGIN(Bramblecove_RivePlugin)

// What the entry point does for the interface before it loads a window: the Basic style (the
// module's native types register themselves with its plugin).
inline void prepareInterfaceModule()
{
    QQuickStyle::setStyle(QStringLiteral("Basic"));
}

// A whole set of the application's services, real and idle, for an engine that loads windows
// reaching them. A test hands in the services it drives itself; the rest come from here.
class TestQmlServices
{
public:
    TestQmlServices()
        : m_documents(&m_platform)
        , m_captureHistory(SettingsManager::instance())
        , m_codeHistory(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                        + QStringLiteral("/code_history.json"))
        , m_ocr(&m_platform, SettingsManager::instance())
        , m_codeScanSession(&m_platform, &m_barcodes, &m_codeScanImages, {})
        , m_textDetection(&m_platform)
    {
        m_analytics.enabled = false;
        m_windows.setDocumentManager(&m_documents);
        m_windows.setPlatformManager(&m_platform);
        // As the application's tray asks as its roots load: the recogniser is loaded up front,
        // not first from a binding in the middle of a test.
        m_ocr.isAvailable();
    }

    // Gives `engine` the set, each service in `own` taking the place of this set's one.
    void provideTo(QQmlEngine& engine, const QmlServices& own = {})
    {
        const auto pick = [](auto* given, auto* idle) { return given ? given : idle; };
        provideQmlServices(engine, {.captureHistory = pick(own.captureHistory, &m_captureHistory),
                                    .codeHistory = pick(own.codeHistory, &m_codeHistory),
                                    .windows = pick(own.windows, &m_windows),
                                    .documents = pick(own.documents, &m_documents),
                                    .platform = pick(own.platform, &m_platform),
                                    .hotkeyStatus = pick(own.hotkeyStatus, &m_hotkeyStatus),
                                    .ocr = pick(own.ocr, &m_ocr),
                                    .barcodes = pick(own.barcodes, &m_barcodes),
                                    .codeScanSession = pick(own.codeScanSession, &m_codeScanSession),
                                    .captureLifecycle = pick(own.captureLifecycle, &m_captureLifecycle),
                                    .scrollSession = pick(own.scrollSession, &m_scrollSession),
                                    .analytics = pick(own.analytics, static_cast<AnalyticsService*>(&m_analytics)),
                                    .captureInitializer = pick(own.captureInitializer, &m_captureInitializer),
                                    .textDetection = pick(own.textDetection, &m_textDetection),
                                    .appUpdater = pick(own.appUpdater, static_cast<AppUpdater*>(&m_updater)),
                                    .updatePrompt = pick(own.updatePrompt, m_updater.prompt()),
                                    .changelog = pick(own.changelog, &m_changelog),
                                    .remoteFileCache = pick(own.remoteFileCache, &m_remoteFiles),
                                    .diagnostics = pick(own.diagnostics, &m_diagnostics)});
    }

    // The set's updater, which never reaches a server: a check answers in its prompt.
    FeedUpdater& updater() { return m_updater; }

private:
    CrossPlatformManager m_platform;
    DocumentManager m_documents;
    WindowManager m_windows;
    CaptureHistoryModel m_captureHistory;
    CodeHistoryModel m_codeHistory;
    HotkeyRegistrationStatus m_hotkeyStatus;
    OcrService m_ocr;
    BarcodeService m_barcodes;
    CodeScanImageProvider m_codeScanImages;
    CodeScanSession m_codeScanSession;
    CaptureLifecycle m_captureLifecycle;
    ScrollSession m_scrollSession{&m_platform, nullptr};
    // Usage analytics that are off, for engines whose test reads no events.
    RecordingAnalytics m_analytics;
    CaptureInitializer m_captureInitializer;
    TextDetectionCache m_textDetection;
    // Never checks: its feed is nowhere and it has no key.
    FeedUpdater m_updater{QStringLiteral("https://127.0.0.1:1/appcast.xml"), QByteArray()};
    ChangelogService m_changelog;
    RemoteFileCache m_remoteFiles;
    DiagnosticsService m_diagnostics{SettingsManager::instance(), &m_platform, SettingsManager::CHANNEL_STABLE};
};

// The bounding box the annotation canvas shows for one annotation, or null (also while the
// annotation has no handles yet: they are made the first time it is selected, hovered or edited).
inline QQuickItem* annotationBoundingBox(QQuickItem* annotationCanvas, const QString& id)
{
    auto* repeater = annotationCanvas ? annotationCanvas->property("overlayRepeater").value<QQuickItem*>() : nullptr;
    if (!repeater)
        return nullptr;
    for (int i = 0; i < repeater->property("count").toInt(); ++i) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
        if (item && item->property("annotationId").toString() == id)
            return item->property("boundingBox").value<QQuickItem*>();
    }
    return nullptr;
}
