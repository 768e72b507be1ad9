/*
 * Makes native classes reachable from QML through small gadget structs, which name a class with
 * QML_FOREIGN and state how QML may use it. For a singleton, the QML engine calls the struct's
 * static create on first use; create looks the object up in what was given to that engine, makes a
 * new one for the engine to own, or asks the class or another factory for it. The services must
 * therefore be attached to the engine before QML first touches such a name. The structs without
 * create register value types, creatable types, types that only native code creates, and types
 * without a QML name.
 */
#pragma once

#include "app/CaptureInitializer.h"
#include "app/HotkeyRegistrationStatus.h"
#include "app/QmlServices.h"
#include "app/WebsiteLinks.h"
#include "capture/CaptureLifecycle.h"
#include "capture/CaptureModel.h"
#include "core/AnalyticsEvents.h"
#include "core/AppUrls.h"
#include "core/CaptureModes.h"
#include "core/DebugOptions.h"
#include "core/EditorTypes.h"
#include "core/HotkeyIds.h"
#include "core/QuillpackFormat.h"
#include "core/SettingsManager.h"
#include "diagnostics/DiagnosticsService.h"
#include "document/AnnotationClipboardManager.h"
#include "document/ArtboardRect.h"
#include "document/BackgroundFill.h"
#include "document/CompositionModel.h"
#include "document/Document.h"
#include "document/DocumentManager.h"
#include "document/FrameWatch.h"
#include "document/GradualRowsModel.h"
#include "document/RasterFlush.h"
#include "document/Shadow.h"
#include "document/SharedShadows.h"
#include "document/TextureBudget.h"
#include "document/TextureView.h"
#include "document/ToggleOption.h"
#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/FreehandAnnotation.h"
#include "document/annotations/StrokeRenderer.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/format/AssetManager.h"
#include "export/ClipboardPaste.h"
#include "export/ExportManager.h"
#include "export/ImageAnalyzer.h"
#include "export/ShareManager.h"
#include "history/CaptureHistoryModel.h"
#include "history/CodeHistoryModel.h"
#include "history/RecentCapturesProxyModel.h"
#include "platform/CrossPlatformManager.h"
#include "platform/PlatformApplication.h"
#include "platform/PlatformCapture.h"
#include "platform/PlatformDesktop.h"
#include "platform/PlatformHotkeys.h"
#include "platform/PlatformPermissions.h"
#include "platform/PlatformWindows.h"
#include "platform/linux/LinuxAbsentFeatures.h"
#include "recognition/BarcodeService.h"
#include "recognition/CodeScanSession.h"
#include "recognition/OcrService.h"
#include "scroll/ScrollSession.h"
#include "services/AnalyticsService.h"
#include "services/AppUpdater.h"
#include "services/ChangelogService.h"
#include "services/RemoteFileCache.h"
#include "services/UpdatePrompt.h"
#include "windows/CaptureUtility.h"
#include "windows/ColorUtil.h"
#include "windows/ColorWheelHelper.h"
#include "windows/GPUInfo.h"
#include "windows/OnboardingFrames.h"
#include "windows/SaveDialogNameField.h"
#include "windows/TextDetectionCache.h"
#include "windows/WindowAgent.h"
#include "windows/WindowGeometry.h"
#include "windows/WindowManager.h"

#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

// The module's types for the application's services (the set given to each engine is in
// QmlServices.h) and vocabularies.

namespace QmlServiceTypes {

// The instance of `member` given to the engine, owned by native code.
template <typename T>
T* serviceFor(QJSEngine* engine, T* QmlServices::* member, const char* name)
{
    // The member pointer selects the field and T is deduced from it, so &QmlServices::ocr gives T
    // = OcrService. The lookup goes by engine, which means that two engines can be given different
    // objects for the same QML name.
    T* service = qmlServicesOf(engine).*member;
    // An engine may be given only some of the services. A field left null costs a warning that
    // names the type and a null singleton in QML, not a null dereference here.
    if (!service) {
        qWarning("%s was not given to this QML engine", name);
        return nullptr;
    }
    // The engine takes ownership of what a singleton's create returns, unless told otherwise, and
    // deletes it at its own end. Native code owns this object, so the ownership has to be fixed
    // before the pointer is returned.
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

// One of the platform services of the CrossPlatformManager given to the engine.
template <typename T>
T* platformServiceFor(QJSEngine* engine, T* (CrossPlatformManager::*service)() const, const char* name)
{
    // The platform services take two steps: first the manager given to this engine, then one of
    // its getters. Either step may yield null.
    CrossPlatformManager* platform = qmlServicesOf(engine).platform;
    // The getter runs only when there is a manager to call it on. For PlatformHotkeys, a null
    // platform and a hotkeys() that returns null both end in the same warning, "PlatformHotkeys
    // was not given to this QML engine".
    T* object = platform ? (platform->*service)() : nullptr;
    if (!object) {
        qWarning("%s was not given to this QML engine", name);
        return nullptr;
    }
    // As in serviceFor, the object stays with the native side: the end of one engine must not
    // delete a platform service that others still use.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

// A vocabulary or helper object made for each engine and owned by it.
template <typename T>
T* engineOwned()
{
    // There is no parent and no call to setObjectOwnership, so the engine adopts the object and
    // deletes it. T needs a default constructor, and two engines get two separate objects.
    return new T;
}

} // namespace QmlServiceTypes

// --- the services -------------------------------------------------------------------------

struct CaptureHistoryModelForeign
{
    // Q_GADGET makes moc read the struct, without which the QML macros after it would register
    // nothing. The struct holds no data and needs no instance, since create is static.
    Q_GADGET
    QML_FOREIGN(CaptureHistoryModel)
    QML_NAMED_ELEMENT(CaptureHistoryModel)
    QML_SINGLETON

public:
    // The registration recognises create by its name and these two parameter types. Without a
    // match, Qt would turn to the class itself for an object, and QML would no longer get the one
    // given to the engine.
    static CaptureHistoryModel* create(QQmlEngine*, QJSEngine* engine)
    {
        // The string is used only in the warning. The name QML sees comes from QML_NAMED_ELEMENT,
        // so a rename has to change both.
        return QmlServiceTypes::serviceFor(engine, &QmlServices::captureHistory, "CaptureHistoryModel");
    }
};

struct CodeHistoryModelForeign
{
    Q_GADGET
    QML_FOREIGN(CodeHistoryModel)
    QML_NAMED_ELEMENT(CodeHistoryModel)
    QML_SINGLETON

public:
    static CodeHistoryModel* create(QQmlEngine*, QJSEngine* engine)
    {
        return QmlServiceTypes::serviceFor(engine, &QmlServices::codeHistory, "CodeHistoryModel");
    }
};

struct WindowManagerForeign
{
    Q_GADGET
    QML_FOREIGN(WindowManager)
    QML_NAMED_ELEMENT(WindowManager)
    QML_SINGLETON

public:
    static WindowManager* create(QQmlEngine*, QJSEngine* engine)
    {
        // This is the windows field of QmlServices, a WindowManager. CrossPlatformManager has a
        // getter of the same name that yields a PlatformWindows; the types differ, so mixing them
        // up does not compile.
        return QmlServiceTypes::serviceFor(engine, &QmlServices::windows, "WindowManager");
    }
};

struct DocumentManagerForeign
{
    Q_GADGET
    QML_FOREIGN(DocumentManager)
    QML_NAMED_ELEMENT(DocumentManager)
    QML_SINGLETON

public:
    static DocumentManager* create(QQmlEngine*, QJSEngine* engine)
    {
        // QML gets the manager by name, but it cannot create a Document itself: that type is
        // registered as uncreatable further down.
        return QmlServiceTypes::serviceFor(engine, &QmlServices::documents, "DocumentManager");
    }
};

struct PlatformCaptureForeign
{
    Q_GADGET
    QML_FOREIGN(PlatformCapture)
    QML_NAMED_ELEMENT(PlatformCapture)
    QML_SINGLETON

public:
    static PlatformCapture* create(QQmlEngine*, QJSEngine* engine)
    {
        // The getter is called when create runs, not when the type is registered. The manager must
        // have its capture object ready by the time QML first uses this name.
        return QmlServiceTypes::platformServiceFor(engine, &CrossPlatformManager::capture, "PlatformCapture");
    }
};

struct PlatformWindowsForeign
{
    Q_GADGET
    QML_FOREIGN(PlatformWindows)
    QML_NAMED_ELEMENT(PlatformWindows)
    QML_SINGLETON

public:
    static PlatformWindows* create(QQmlEngine*, QJSEngine* engine)
    {
        return QmlServiceTypes::platformServiceFor(engine, &CrossPlatformManager::windows, "PlatformWindows");
    }
};

struct PlatformHotkeysForeign
{
    Q_GADGET
    QML_FOREIGN(PlatformHotkeys)
    QML_NAMED_ELEMENT(PlatformHotkeys)
    QML_SINGLETON

public:
    static PlatformHotkeys* create(QQmlEngine*, QJSEngine* engine)
    {
        return QmlServiceTypes::platformServiceFor(engine, &CrossPlatformManager::hotkeys, "PlatformHotkeys");
    }
};

struct PlatformPermissionsForeign
{
    Q_GADGET
    QML_FOREIGN(PlatformPermissions)
    QML_NAMED_ELEMENT(PlatformPermissions)
    QML_SINGLETON

public:
    static PlatformPermissions* create(QQmlEngine*, QJSEngine* engine)
    {
        // Only the address of the getter is taken here; platformServiceFor calls it after it has
        // checked that the engine has a platform manager.
        return QmlServiceTypes::platformServiceFor(engine, &CrossPlatformManager::permissions, "PlatformPermissions");
    }
};

struct PlatformDesktopForeign
{
    Q_GADGET
    QML_FOREIGN(PlatformDesktop)
    QML_NAMED_ELEMENT(PlatformDesktop)
    QML_SINGLETON

public:
    static PlatformDesktop* create(QQmlEngine*, QJSEngine* engine)
    {
        return QmlServiceTypes::platformServiceFor(engine, &CrossPlatformManager::desktop, "PlatformDesktop");
    }
};

struct PlatformApplicationForeign
{
    Q_GADGET
    QML_FOREIGN(PlatformApplication)
    QML_NAMED_ELEMENT(PlatformApplication)
    QML_SINGLETON

public:
    static PlatformApplication* create(QQmlEngine*, QJSEngine* engine)
    {
        return QmlServiceTypes::platformServiceFor(engine, &CrossPlatformManager::application, "PlatformApplication");
    }
};

struct LinuxAbsentFeaturesForeign
{
    Q_GADGET
    QML_FOREIGN(LinuxAbsentFeatures)
    QML_NAMED_ELEMENT(LinuxAbsentFeatures)
    QML_SINGLETON

public:
    static LinuxAbsentFeatures* create(QQmlEngine*, QJSEngine* engine)
    {
        // The registration has no platform condition, so the name exists in QML wherever this
        // header is built. Where absentFeatures() returns null, the singleton is null and the
        // warning is logged.
        return QmlServiceTypes::platformServiceFor(engine, &CrossPlatformManager::absentFeatures,
                                                   "LinuxAbsentFeatures");
    }
};

struct HotkeyRegistrationStatusForeign
{
    Q_GADGET
    QML_FOREIGN(HotkeyRegistrationStatus)
    QML_NAMED_ELEMENT(HotkeyRegistrationStatus)
    QML_SINGLETON

public:
    static HotkeyRegistrationStatus* create(QQmlEngine*, QJSEngine* engine)
    {
        // Unlike the platform types around it, this one is a field of QmlServices and does not
        // pass through the platform manager. It is available even to an engine whose platform
        // field is null.
        return QmlServiceTypes::serviceFor(engine, &QmlServices::hotkeyStatus, "HotkeyRegistrationStatus");
    }
};

struct OcrServiceForeign
{
    Q_GADGET
    QML_FOREIGN(OcrService)
    QML_NAMED_ELEMENT(OcrService)
    QML_SINGLETON

public:
    static OcrService* create(QQmlEngine*, QJSEngine* engine)
    {
        return QmlServiceTypes::serviceFor(engine, &QmlServices::ocr, "OcrService");
    }
};

struct TextDetectionCacheForeign
{
    Q_GADGET
    QML_FOREIGN(TextDetectionCache)
    QML_NAMED_ELEMENT(TextDetectionCache)
    QML_SINGLETON

public:
    static TextDetectionCache* create(QQmlEngine*, QJSEngine* engine)
    {
        // textDetection and ocr are separate fields with separate null checks, so an engine can
        // have one without the other.
        return QmlServiceTypes::serviceFor(engine, &QmlServices::textDetection, "TextDetectionCache");
    }
};

struct BarcodeServiceForeign
{
    Q_GADGET
    QML_FOREIGN(BarcodeService)
    QML_NAMED_ELEMENT(BarcodeService)
    QML_SINGLETON

public:
    static BarcodeService* create(QQmlEngine*, QJSEngine* engine)
    {
        // A field need not be named after its type. The return type of create guards the pairing:
        // a field that points to an unrelated class fails to compile.
        return QmlServiceTypes::serviceFor(engine, &QmlServices::barcodes, "BarcodeService");
    }
};

struct CodeScanSessionForeign
{
    Q_GADGET
    QML_FOREIGN(CodeScanSession)
    QML_NAMED_ELEMENT(CodeScanSession)
    QML_SINGLETON

public:
    static CodeScanSession* create(QQmlEngine*, QJSEngine* engine)
    {
        return QmlServiceTypes::serviceFor(engine, &QmlServices::codeScanSession, "CodeScanSession");
    }
};

struct CaptureLifecycleForeign
{
    Q_GADGET
    QML_FOREIGN(CaptureLifecycle)
    QML_NAMED_ELEMENT(CaptureLifecycle)
    QML_SINGLETON

public:
    static CaptureLifecycle* create(QQmlEngine*, QJSEngine* engine)
    {
        // The scroll-region routine reads the owner, phase and generation of a CaptureLifecycle
        // natively. An object made just for the engine would have a state of its own and know
        // nothing of the running capture.
        return QmlServiceTypes::serviceFor(engine, &QmlServices::captureLifecycle, "CaptureLifecycle");
    }
};

struct ScrollSessionForeign
{
    Q_GADGET
    QML_FOREIGN(ScrollSession)
    QML_NAMED_ELEMENT(ScrollSession)
    QML_SINGLETON

public:
    static ScrollSession* create(QQmlEngine*, QJSEngine* engine)
    {
        // Native code connects to the finalized and cancelled signals of a long-lived session. A
        // session made for the engine would lack those connections, and its end would not hide the
        // overlay.
        return QmlServiceTypes::serviceFor(engine, &QmlServices::scrollSession, "ScrollSession");
    }
};

struct AnalyticsServiceForeign
{
    Q_GADGET
    QML_FOREIGN(AnalyticsService)
    QML_NAMED_ELEMENT(AnalyticsService)
    QML_SINGLETON

public:
    static AnalyticsService* create(QQmlEngine*, QJSEngine* engine)
    {
        // WebsiteLinks further down takes the same field, so within one engine the events sent
        // from QML and the link openings go to one service.
        return QmlServiceTypes::serviceFor(engine, &QmlServices::analytics, "AnalyticsService");
    }
};

struct AppUpdaterForeign
{
    Q_GADGET
    QML_FOREIGN(AppUpdater)
    QML_NAMED_ELEMENT(AppUpdater)
    QML_SINGLETON

public:
    static AppUpdater* create(QQmlEngine*, QJSEngine* engine)
    {
        return QmlServiceTypes::serviceFor(engine, &QmlServices::appUpdater, "AppUpdater");
    }
};

struct UpdatePromptForeign
{
    Q_GADGET
    QML_FOREIGN(UpdatePrompt)
    QML_NAMED_ELEMENT(UpdatePrompt)
    QML_SINGLETON

public:
    static UpdatePrompt* create(QQmlEngine*, QJSEngine* engine)
    {
        return QmlServiceTypes::serviceFor(engine, &QmlServices::updatePrompt, "UpdatePrompt");
    }
};

struct ChangelogServiceForeign
{
    Q_GADGET
    QML_FOREIGN(ChangelogService)
    QML_NAMED_ELEMENT(ChangelogService)
    QML_SINGLETON

public:
    static ChangelogService* create(QQmlEngine*, QJSEngine* engine)
    {
        return QmlServiceTypes::serviceFor(engine, &QmlServices::changelog, "ChangelogService");
    }
};

struct CaptureInitializerForeign
{
    Q_GADGET
    QML_FOREIGN(CaptureInitializer)
    QML_NAMED_ELEMENT(CaptureInitializer)
    QML_SINGLETON

public:
    static CaptureInitializer* create(QQmlEngine*, QJSEngine* engine)
    {
        return QmlServiceTypes::serviceFor(engine, &QmlServices::captureInitializer, "CaptureInitializer");
    }
};

struct RemoteFileCacheForeign
{
    Q_GADGET
    QML_FOREIGN(RemoteFileCache)
    QML_NAMED_ELEMENT(RemoteFileCache)
    QML_SINGLETON

public:
    static RemoteFileCache* create(QQmlEngine*, QJSEngine* engine)
    {
        return QmlServiceTypes::serviceFor(engine, &QmlServices::remoteFileCache, "RemoteFileCache");
    }
};

struct DiagnosticsServiceForeign
{
    Q_GADGET
    QML_FOREIGN(DiagnosticsService)
    QML_NAMED_ELEMENT(DiagnosticsService)
    QML_SINGLETON

public:
    static DiagnosticsService* create(QQmlEngine*, QJSEngine* engine)
    {
        // Another service of this kind takes a field in QmlServices, a wrapper like this one and
        // the include of its class, because the registration needs the complete type.
        return QmlServiceTypes::serviceFor(engine, &QmlServices::diagnostics, "DiagnosticsService");
    }
};

// --- vocabularies and helpers ---------------------------------------------------------------

struct SettingsManagerQmlForeign
{
    Q_GADGET
    QML_FOREIGN(SettingsManager)
    QML_NAMED_ELEMENT(SettingsManager)
    QML_SINGLETON

public:
    // Both engines are named here because they are passed on; the wrappers that do not need one
    // leave it unnamed.
    static SettingsManager* create(QQmlEngine* engine, QJSEngine* scriptEngine)
    {
        // SettingsManagerForeign already takes the usual wrapper name, which is why this struct
        // has Qml in its own. Its create settles which object QML gets and who owns it, so a
        // change of ownership belongs there.
        return SettingsManagerForeign::create(engine, scriptEngine);
    }
};

struct AnalyticsEventsForeign
{
    Q_GADGET
    QML_FOREIGN(AnalyticsEvents)
    QML_NAMED_ELEMENT(AnalyticsEvents)
    QML_SINGLETON

public:
    // The object depends on nothing given to the engine, so neither parameter is used and there is
    // no case of a missing service to report.
    static AnalyticsEvents* create(QQmlEngine*, QJSEngine*) { return QmlServiceTypes::engineOwned<AnalyticsEvents>(); }
};

struct AppUrlsForeign
{
    Q_GADGET
    QML_FOREIGN(AppUrls)
    QML_NAMED_ELEMENT(AppUrls)
    QML_SINGLETON

public:
    static AppUrls* create(QQmlEngine*, QJSEngine*) { return QmlServiceTypes::engineOwned<AppUrls>(); }
};

struct DebugOptionsForeign
{
    Q_GADGET
    QML_FOREIGN(DebugOptions)
    QML_NAMED_ELEMENT(DebugOptions)
    QML_SINGLETON

public:
    // State kept in the object itself belongs to this engine alone; a second engine starts with a
    // newly constructed DebugOptions.
    static DebugOptions* create(QQmlEngine*, QJSEngine*) { return QmlServiceTypes::engineOwned<DebugOptions>(); }
};

// One per engine, recording its openings through the engine's analytics service.
struct WebsiteLinksForeign
{
    Q_GADGET
    QML_FOREIGN(WebsiteLinks)
    QML_NAMED_ELEMENT(WebsiteLinks)
    QML_SINGLETON

public:
    static WebsiteLinks* create(QQmlEngine*, QJSEngine* engine)
    {
        // The links object is made here and no ownership is set, so the engine deletes it. The
        // analytics service it is given stays with the native side.
        auto* links = new WebsiteLinks;
        // Set before QML receives the object, so that even the first opening finds the service.
        // The field is passed on as it is, null included, and this path logs no warning for an
        // engine without analytics.
        links->setAnalyticsService(qmlServicesOf(engine).analytics);
        return links;
    }
};

struct EditorTypesForeign
{
    Q_GADGET
    QML_FOREIGN(EditorTypes)
    QML_NAMED_ELEMENT(EditorTypes)
    QML_SINGLETON

public:
    static EditorTypes* create(QQmlEngine*, QJSEngine*) { return QmlServiceTypes::engineOwned<EditorTypes>(); }
};

// The capture modes' table; each mode's row is a captureModeEntry.
struct CaptureModesForeign
{
    Q_GADGET
    QML_FOREIGN(CaptureModes)
    QML_NAMED_ELEMENT(CaptureModes)
    QML_SINGLETON

public:
    static CaptureModes* create(QQmlEngine*, QJSEngine*) { return QmlServiceTypes::engineOwned<CaptureModes>(); }
};

// A value type: QML works with copies, so there is neither a create nor an ownership to settle.
// Its QML name starts with a small letter because QML requires that of value types.
struct CaptureModeEntryForeign
{
    Q_GADGET
    QML_FOREIGN(CaptureModeEntry)
    QML_VALUE_TYPE(captureModeEntry)
};

struct QuillpackFormatForeign
{
    Q_GADGET
    QML_FOREIGN(QuillpackFormat)
    QML_NAMED_ELEMENT(QuillpackFormat)
    QML_SINGLETON

public:
    static QuillpackFormat* create(QQmlEngine*, QJSEngine*) { return QmlServiceTypes::engineOwned<QuillpackFormat>(); }
};

struct HotkeyIdsForeign
{
    Q_GADGET
    QML_FOREIGN(HotkeyIds)
    QML_NAMED_ELEMENT(HotkeyIds)
    QML_SINGLETON

public:
    static HotkeyIds* create(QQmlEngine*, QJSEngine*) { return QmlServiceTypes::engineOwned<HotkeyIds>(); }
};

struct ColorUtilForeign
{
    Q_GADGET
    QML_FOREIGN(ColorUtil)
    QML_NAMED_ELEMENT(ColorUtil)
    QML_SINGLETON

public:
    static ColorUtil* create(QQmlEngine*, QJSEngine*) { return QmlServiceTypes::engineOwned<ColorUtil>(); }
};

// The process-wide instance, so that the limits the editor window reads from its renderer are
// the ones the native size checks apply.
struct GPUInfoForeign
{
    Q_GADGET
    QML_FOREIGN(GPUInfo)
    QML_NAMED_ELEMENT(GPUInfo)
    QML_SINGLETON

public:
    // The engines are ignored because the answer does not depend on them.
    static GPUInfo* create(QQmlEngine*, QJSEngine*)
    {
        GPUInfo* info = GPUInfo::instance();
        // The same pointer goes to each engine that asks. An engine that owned it would delete it
        // at its own end, under the native code and other engines still using it.
        QJSEngine::setObjectOwnership(info, QJSEngine::CppOwnership);
        return info;
    }
};

struct ColorWheelHelperForeign
{
    Q_GADGET
    QML_FOREIGN(ColorWheelHelper)
    QML_NAMED_ELEMENT(ColorWheelHelper)
    QML_SINGLETON

public:
    static ColorWheelHelper* create(QQmlEngine* engine, QJSEngine* scriptEngine)
    {
        // The class has its own factory and this create only forwards to it. No ownership is set
        // here, so whatever the factory decides stands.
        return ColorWheelHelper::create(engine, scriptEngine);
    }
};

struct WindowGeometryForeign
{
    Q_GADGET
    QML_FOREIGN(WindowGeometry)
    QML_NAMED_ELEMENT(WindowGeometry)
    QML_SINGLETON

public:
    static WindowGeometry* create(QQmlEngine* engine, QJSEngine* scriptEngine)
    {
        // Native code such as the scroll-region routine uses WindowGeometry::instance(), while QML
        // goes through the class's create. Which object QML gets is settled there.
        return WindowGeometry::create(engine, scriptEngine);
    }
};

struct CaptureUtilityForeign
{
    Q_GADGET
    QML_FOREIGN(CaptureUtility)
    QML_NAMED_ELEMENT(CaptureUtility)
    QML_SINGLETON

public:
    static CaptureUtility* create(QQmlEngine* engine, QJSEngine* scriptEngine)
    {
        return CaptureUtility::create(engine, scriptEngine);
    }
};

struct ExportManagerForeign
{
    Q_GADGET
    QML_FOREIGN(ExportManager)
    QML_NAMED_ELEMENT(ExportManager)
    QML_SINGLETON

public:
    // The object dies with its engine, so native code that obtains it from QML must not keep a
    // plain pointer beyond the engine's life.
    static ExportManager* create(QQmlEngine*, QJSEngine*) { return QmlServiceTypes::engineOwned<ExportManager>(); }
};

struct ClipboardPasteForeign
{
    Q_GADGET
    QML_FOREIGN(ClipboardPaste)
    QML_NAMED_ELEMENT(ClipboardPaste)
    QML_SINGLETON

public:
    static ClipboardPaste* create(QQmlEngine*, QJSEngine*) { return QmlServiceTypes::engineOwned<ClipboardPaste>(); }
};

struct ShareManagerForeign
{
    Q_GADGET
    QML_FOREIGN(ShareManager)
    QML_NAMED_ELEMENT(ShareManager)
    QML_SINGLETON

public:
    static ShareManager* create(QQmlEngine*, QJSEngine*) { return QmlServiceTypes::engineOwned<ShareManager>(); }
};

struct ImageAnalyzerForeign
{
    Q_GADGET
    QML_FOREIGN(ImageAnalyzer)
    QML_NAMED_ELEMENT(ImageAnalyzer)
    QML_SINGLETON

public:
    static ImageAnalyzer* create(QQmlEngine*, QJSEngine*) { return QmlServiceTypes::engineOwned<ImageAnalyzer>(); }
};

struct AnnotationFactoryForeign
{
    Q_GADGET
    QML_FOREIGN(AnnotationFactory)
    QML_NAMED_ELEMENT(AnnotationFactory)
    QML_SINGLETON

public:
    static AnnotationFactory* create(QQmlEngine* engine, QJSEngine* scriptEngine)
    {
        // The factory is a singleton, whereas Annotation and FreehandAnnotation are registered
        // below as uncreatable, so markup cannot declare either of those two directly.
        return AnnotationFactory::create(engine, scriptEngine);
    }
};

// --- item and model types QML creates -------------------------------------------------------

struct WindowAgentForeign
{
    // Without QML_SINGLETON there is no create: each declaration in markup makes an instance of
    // its own, for which the class needs a public default constructor.
    Q_GADGET
    QML_FOREIGN(WindowAgent)
    QML_NAMED_ELEMENT(WindowAgent)
};

struct OnboardingFramesForeign
{
    Q_GADGET
    QML_FOREIGN(OnboardingFrames)
    QML_NAMED_ELEMENT(OnboardingFrames)
};

struct SaveDialogNameFieldForeign
{
    Q_GADGET
    QML_FOREIGN(SaveDialogNameField)
    QML_NAMED_ELEMENT(SaveDialogNameField)
};

struct StrokeRendererForeign
{
    Q_GADGET
    QML_FOREIGN(StrokeRenderer)
    QML_NAMED_ELEMENT(StrokeRenderer)
};

struct RecentCapturesProxyModelForeign
{
    // Each declaration gets its own proxy, whereas CaptureHistoryModel above is a single object
    // within an engine.
    Q_GADGET
    QML_FOREIGN(RecentCapturesProxyModel)
    QML_NAMED_ELEMENT(RecentCapturesProxyModel)
};

// --- native objects QML is handed, by their types ------------------------------------------

struct DocumentForeign
{
    // The registered name lets QML type a property as Document and read the enums of the class.
    // Markup that tries to create one fails, with the text below as the error.
    Q_GADGET
    QML_FOREIGN(Document)
    QML_NAMED_ELEMENT(Document)
    QML_UNCREATABLE("A document is created natively when a capture is initiated")
};

struct CaptureModelForeign
{
    Q_GADGET
    QML_FOREIGN(CaptureModel)
    QML_NAMED_ELEMENT(CaptureModel)
    QML_UNCREATABLE("A capture model is created natively with its document")
};

struct CompositionModelForeign
{
    Q_GADGET
    QML_FOREIGN(CompositionModel)
    QML_NAMED_ELEMENT(CompositionModel)
    QML_UNCREATABLE("CompositionModel is created and managed by Document")
};

struct FrameWatchForeign
{
    // Unlike Document, this has no QML_UNCREATABLE. Whether markup can declare one depends on the
    // constructors of the class, not on this registration.
    Q_GADGET
    QML_FOREIGN(FrameWatch)
    QML_NAMED_ELEMENT(FrameWatch)
};

struct GradualRowsModelForeign
{
    Q_GADGET
    QML_FOREIGN(GradualRowsModel)
    QML_NAMED_ELEMENT(GradualRowsModel)
};

struct SharedShadowsForeign
{
    Q_GADGET
    QML_FOREIGN(SharedShadows)
    QML_NAMED_ELEMENT(SharedShadows)
};

// No header included above has this name, so the class arrives through another one. The same holds
// for ShadowMemory and ShadowShare: an include that looks unused may be the one that a
// registration needs.
struct RedactionSamplesForeign
{
    Q_GADGET
    QML_FOREIGN(RedactionSamples)
    QML_NAMED_ELEMENT(RedactionSamples)
};

struct ShadowMemoryForeign
{
    Q_GADGET
    QML_FOREIGN(ShadowMemory)
    QML_NAMED_ELEMENT(ShadowMemory)
};

struct ShadowShareForeign
{
    Q_GADGET
    QML_FOREIGN(ShadowShare)
    QML_NAMED_ELEMENT(ShadowShare)
};

struct RasterFlushForeign
{
    Q_GADGET
    QML_FOREIGN(RasterFlush)
    QML_NAMED_ELEMENT(RasterFlush)
};

struct TextureViewForeign
{
    Q_GADGET
    QML_FOREIGN(TextureView)
    QML_NAMED_ELEMENT(TextureView)
};

struct DocumentCommandStackForeign
{
    // QML can only receive a command stack from native code; the name is there for typed
    // properties and enums.
    Q_GADGET
    QML_FOREIGN(DocumentCommandStack)
    QML_NAMED_ELEMENT(DocumentCommandStack)
    QML_UNCREATABLE("DocumentCommandStack is created internally as part of Document")
};

struct AssetManagerForeign
{
    // The reason tells a QML author where to find the object. Nothing checks that text, so it has
    // to follow by hand if the assetManager property is renamed.
    Q_GADGET
    QML_FOREIGN(AssetManager)
    QML_NAMED_ELEMENT(AssetManager)
    QML_UNCREATABLE("AssetManager is created natively with its document and reached as document.assetManager")
};

struct AnnotationClipboardManagerForeign
{
    Q_GADGET
    QML_FOREIGN(AnnotationClipboardManager)
    QML_NAMED_ELEMENT(AnnotationClipboardManager)
    QML_UNCREATABLE("AnnotationClipboardManager is created internally as part of Document")
};

struct AnnotationForeign
{
    // Registering the base class lets a property typed Annotation hold an object of any subclass.
    // Being abstract, the class could not be constructed in any case.
    Q_GADGET
    QML_FOREIGN(Annotation)
    QML_NAMED_ELEMENT(Annotation)
    QML_UNCREATABLE("Annotation is an abstract base class")
};

struct FreehandAnnotationForeign
{
    Q_GADGET
    QML_FOREIGN(FreehandAnnotation)
    QML_NAMED_ELEMENT(FreehandAnnotation)
    QML_UNCREATABLE("FreehandAnnotation is an abstract base class")
};

// --- the document's value types, read from QML by their fields ------------------------------

struct ArtboardRectForeign
{
    // An anonymous type is known to the engine and the QML tools but has no name in markup. QML
    // can read the values it receives through properties, yet cannot declare a property of this
    // type.
    Q_GADGET
    QML_FOREIGN(ArtboardRect)
    QML_ANONYMOUS
};

struct BackgroundFillForeign
{
    Q_GADGET
    QML_FOREIGN(BackgroundFill)
    QML_ANONYMOUS
};

struct ShadowForeign
{
    Q_GADGET
    QML_FOREIGN(Shadow)
    QML_ANONYMOUS
};

struct ToggleOptionForeign
{
    // For QML to declare such a value by type, this would need QML_VALUE_TYPE with a name, as
    // captureModeEntry has.
    Q_GADGET
    QML_FOREIGN(ToggleOption)
    QML_ANONYMOUS
};
