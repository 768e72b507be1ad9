#pragma once

#include "app/QmlServices.h"
#include "app/SettingsManager.h"
#include "recognition/CodeScanImageProvider.h"

#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QStandardPaths>

Q_IMPORT_QML_PLUGIN(com_bramblecove_componentsPlugin)

// What the entry point does for the interface before it loads a window: the Basic style (the
// module's native types register themselves with its plugin).
inline void prepareInterfaceModule()
{
    QQuickStyle::setStyle(QStringLiteral("Basic"));
}

// Usage analytics that go nowhere, for engines whose test reads no events.
class SilentAnalytics : public AnalyticsService
{
public:
    using AnalyticsService::AnalyticsService;
    void enable() override {}
    void disable() override {}
    bool isEnabled() const override { return false; }
    void recordEvent(const QString&, const QVariantMap&) override {}
    void setUserProperty(const QString&, const QString&) override {}
    void startSession() override {}
    void endSession() override {}
    void recordCrash(const QString&, const QString&, bool) override {}
};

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
    {
        m_windows.setDocumentManager(&m_documents);
        m_windows.setPlatformManager(&m_platform);
    }

    // Gives `engine` the set, each service in `own` taking the place of this set's one.
    void provideTo(QQmlEngine& engine, const QmlServices& own = {})
    {
        QmlServices set = own;
        set.captureHistory = set.captureHistory ? set.captureHistory : &m_captureHistory;
        set.codeHistory = set.codeHistory ? set.codeHistory : &m_codeHistory;
        set.windows = set.windows ? set.windows : &m_windows;
        set.documents = set.documents ? set.documents : &m_documents;
        set.platform = set.platform ? set.platform : &m_platform;
        set.hotkeyStatus = set.hotkeyStatus ? set.hotkeyStatus : &m_hotkeyStatus;
        set.ocr = set.ocr ? set.ocr : &m_ocr;
        set.barcodes = set.barcodes ? set.barcodes : &m_barcodes;
        set.codeScanSession = set.codeScanSession ? set.codeScanSession : &m_codeScanSession;
        set.captureLifecycle = set.captureLifecycle ? set.captureLifecycle : &m_captureLifecycle;
        set.analytics = set.analytics ? set.analytics : &m_analytics;
        set.captureInitializer = set.captureInitializer ? set.captureInitializer : &m_captureInitializer;
        provideQmlServices(engine, set);
    }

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
    SilentAnalytics m_analytics;
    CaptureInitializer m_captureInitializer;
};

// The bounding box the annotation canvas shows for one annotation, or null.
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
