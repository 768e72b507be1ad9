/*
 * Holds one fixed spelling for each analytics text, so that C++ and QML record the same names. A
 * text travels from a static constant through a private getter of the same name with a lower-case
 * first letter, and from there through a read-only property to QML; C++ reads the constant
 * directly. The object has no data members of its own, so the getters give the same answers on
 * every instance and need no call order. The prefixes Key, Val and Prop mark what a text is for
 * and are not part of it, while event names carry no prefix. A new name for C++ alone needs only a
 * constant; one for QML also needs a getter and a Q_PROPERTY line. Changing a text splits the
 * recorded data into an old and a new name.
 */
#pragma once

#include <QObject>
#include <QString>

// Every name sent to usage analytics: event names, property keys, property values and user
// properties. Native code reads the class constants (AnalyticsEvents::ToolSelected); QML reads
// the same texts from the singleton AnalyticsEvents (AnalyticsEvents.toolSelected). A few
// constants that only native code records have no QML property.
//
// The constants are set during static initialisation and may be read from any thread.
class AnalyticsEvents : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString firstLaunch READ firstLaunch CONSTANT)
    Q_PROPERTY(QString websiteLinkOpened READ websiteLinkOpened CONSTANT)
    Q_PROPERTY(QString appLaunched READ appLaunched CONSTANT)
    Q_PROPERTY(QString captureStarted READ captureStarted CONSTANT)
    Q_PROPERTY(QString captureStorageCompleted READ captureStorageCompleted CONSTANT)
    Q_PROPERTY(QString captureCompleted READ captureCompleted CONSTANT)
    Q_PROPERTY(QString captureCancelled READ captureCancelled CONSTANT)
    Q_PROPERTY(QString permissionsStatus READ permissionsStatus CONSTANT)
    Q_PROPERTY(QString errorOccurred READ errorOccurred CONSTANT)
    Q_PROPERTY(QString annotationCreated READ annotationCreated CONSTANT)
    Q_PROPERTY(QString documentSaved READ documentSaved CONSTANT)
    Q_PROPERTY(QString mediaImported READ mediaImported CONSTANT)
    Q_PROPERTY(QString settingChanged READ settingChanged CONSTANT)
    Q_PROPERTY(QString documentOpened READ documentOpened CONSTANT)
    Q_PROPERTY(QString textDetectionUsed READ textDetectionUsed CONSTANT)
    Q_PROPERTY(QString barcodeScanUsed READ barcodeScanUsed CONSTANT)
    Q_PROPERTY(QString documentLoadFailed READ documentLoadFailed CONSTANT)
    Q_PROPERTY(QString toolSelected READ toolSelected CONSTANT)
    Q_PROPERTY(QString clipboardOperation READ clipboardOperation CONSTANT)
    Q_PROPERTY(QString imageExported READ imageExported CONSTANT)
    Q_PROPERTY(QString frameTransformed READ frameTransformed CONSTANT)
    Q_PROPERTY(QString copyToClipboard READ copyToClipboard CONSTANT)
    Q_PROPERTY(QString dragExported READ dragExported CONSTANT)
    Q_PROPERTY(QString sharedViaOs READ sharedViaOs CONSTANT)
    Q_PROPERTY(QString pinnedToScreen READ pinnedToScreen CONSTANT)
    Q_PROPERTY(QString artboardResized READ artboardResized CONSTANT)
    Q_PROPERTY(QString frameChanged READ frameChanged CONSTANT)
    Q_PROPERTY(QString viewAction READ viewAction CONSTANT)
    Q_PROPERTY(QString annotationDeleted READ annotationDeleted CONSTANT)
    Q_PROPERTY(QString undoRedo READ undoRedo CONSTANT)
    Q_PROPERTY(QString layerChanged READ layerChanged CONSTANT)
    Q_PROPERTY(QString uiAction READ uiAction CONSTANT)
    Q_PROPERTY(QString selectAll READ selectAll CONSTANT)
    Q_PROPERTY(QString annotationEdited READ annotationEdited CONSTANT)
    Q_PROPERTY(QString onboardingSurvey READ onboardingSurvey CONSTANT)
    Q_PROPERTY(QString settingsReset READ settingsReset CONSTANT)
    Q_PROPERTY(QString permissionsAction READ permissionsAction CONSTANT)
    Q_PROPERTY(QString annotationCreationCancelled READ annotationCreationCancelled CONSTANT)
    Q_PROPERTY(QString colorSourceUsed READ colorSourceUsed CONSTANT)
    Q_PROPERTY(QString exportPreferenceChanged READ exportPreferenceChanged CONSTANT)
    Q_PROPERTY(QString editorSessionEnded READ editorSessionEnded CONSTANT)
    Q_PROPERTY(QString annotationPropertyChanged READ annotationPropertyChanged CONSTANT)
    Q_PROPERTY(QString documentPropertyChanged READ documentPropertyChanged CONSTANT)
    Q_PROPERTY(QString frameNudged READ frameNudged CONSTANT)
    Q_PROPERTY(QString documentClosedDirty READ documentClosedDirty CONSTANT)
    Q_PROPERTY(QString selectionChanged READ selectionChanged CONSTANT)
    Q_PROPERTY(QString updateCheckManual READ updateCheckManual CONSTANT)
    Q_PROPERTY(QString supportLinkOpened READ supportLinkOpened CONSTANT)
    Q_PROPERTY(QString keyTool READ keyTool CONSTANT)
    Q_PROPERTY(QString keyAction READ keyAction CONSTANT)
    Q_PROPERTY(QString keyQuality READ keyQuality CONSTANT)
    Q_PROPERTY(QString keyResolution READ keyResolution CONSTANT)
    Q_PROPERTY(QString keyStorageBytes READ keyStorageBytes CONSTANT)
    Q_PROPERTY(QString keyEncodeMs READ keyEncodeMs CONSTANT)
    Q_PROPERTY(QString keyMaxFrameEncodeMs READ keyMaxFrameEncodeMs CONSTANT)
    Q_PROPERTY(QString keyMaxFrameQueueMs READ keyMaxFrameQueueMs CONSTANT)
    Q_PROPERTY(QString keyFinalizationMs READ keyFinalizationMs CONSTANT)
    Q_PROPERTY(QString keyFallbackCount READ keyFallbackCount CONSTANT)
    Q_PROPERTY(QString keyFailureCount READ keyFailureCount CONSTANT)
    Q_PROPERTY(QString keyWorkerCount READ keyWorkerCount CONSTANT)
    Q_PROPERTY(QString keyFormat READ keyFormat CONSTANT)
    Q_PROPERTY(QString keyScale READ keyScale CONSTANT)
    Q_PROPERTY(QString keyTransform READ keyTransform CONSTANT)
    Q_PROPERTY(QString keySetting READ keySetting CONSTANT)
    Q_PROPERTY(QString keyValue READ keyValue CONSTANT)
    Q_PROPERTY(QString keyType READ keyType CONSTANT)
    Q_PROPERTY(QString keyMode READ keyMode CONSTANT)
    Q_PROPERTY(QString keyWidth READ keyWidth CONSTANT)
    Q_PROPERTY(QString keyHeight READ keyHeight CONSTANT)
    Q_PROPERTY(QString keyFrameCount READ keyFrameCount CONSTANT)
    Q_PROPERTY(QString keyAnnotationCount READ keyAnnotationCount CONSTANT)
    Q_PROPERTY(QString keyMessage READ keyMessage CONSTANT)
    Q_PROPERTY(QString keySource READ keySource CONSTANT)
    Q_PROPERTY(QString keyScreenRecording READ keyScreenRecording CONSTANT)
    Q_PROPERTY(QString keyAccessibility READ keyAccessibility CONSTANT)
    Q_PROPERTY(QString keyFrameIndex READ keyFrameIndex CONSTANT)
    Q_PROPERTY(QString keyConstrained READ keyConstrained CONSTANT)
    Q_PROPERTY(QString keyCount READ keyCount CONSTANT)
    Q_PROPERTY(QString keyLinesFound READ keyLinesFound CONSTANT)
    Q_PROPERTY(QString keyOutcome READ keyOutcome CONSTANT)
    Q_PROPERTY(QString keyCharsFound READ keyCharsFound CONSTANT)
    Q_PROPERTY(QString keyOcrSource READ keyOcrSource CONSTANT)
    Q_PROPERTY(QString keyEditorLaunched READ keyEditorLaunched CONSTANT)
    Q_PROPERTY(QString keyCodesFound READ keyCodesFound CONSTANT)
    Q_PROPERTY(QString keyBarcodeFormat READ keyBarcodeFormat CONSTANT)
    Q_PROPERTY(QString keyHasUrl READ keyHasUrl CONSTANT)
    Q_PROPERTY(QString keyHasAssets READ keyHasAssets CONSTANT)
    Q_PROPERTY(QString keyDelaySeconds READ keyDelaySeconds CONSTANT)
    Q_PROPERTY(QString keyShowCursor READ keyShowCursor CONSTANT)
    Q_PROPERTY(QString keyStage READ keyStage CONSTANT)
    Q_PROPERTY(QString keyStitchedHeightPx READ keyStitchedHeightPx CONSTANT)
    Q_PROPERTY(QString keySizeLimitReached READ keySizeLimitReached CONSTANT)
    Q_PROPERTY(QString valZoomIn READ valZoomIn CONSTANT)
    Q_PROPERTY(QString valZoomOut READ valZoomOut CONSTANT)
    Q_PROPERTY(QString valActualSize READ valActualSize CONSTANT)
    Q_PROPERTY(QString valFitToWindow READ valFitToWindow CONSTANT)
    Q_PROPERTY(QString valRecenter READ valRecenter CONSTANT)
    Q_PROPERTY(QString valRotateCW READ valRotateCW CONSTANT)
    Q_PROPERTY(QString valRotateCCW READ valRotateCCW CONSTANT)
    Q_PROPERTY(QString valFlipH READ valFlipH CONSTANT)
    Q_PROPERTY(QString valFlipV READ valFlipV CONSTANT)
    Q_PROPERTY(QString valCopy READ valCopy CONSTANT)
    Q_PROPERTY(QString valOpenUrl READ valOpenUrl CONSTANT)
    Q_PROPERTY(QString valPasteAnnotations READ valPasteAnnotations CONSTANT)
    Q_PROPERTY(QString valPasteImage READ valPasteImage CONSTANT)
    Q_PROPERTY(QString valSelect READ valSelect CONSTANT)
    Q_PROPERTY(QString valArrow READ valArrow CONSTANT)
    Q_PROPERTY(QString valLine READ valLine CONSTANT)
    Q_PROPERTY(QString valText READ valText CONSTANT)
    Q_PROPERTY(QString valRectangle READ valRectangle CONSTANT)
    Q_PROPERTY(QString valEllipse READ valEllipse CONSTANT)
    Q_PROPERTY(QString valSpotlight READ valSpotlight CONSTANT)
    Q_PROPERTY(QString valRedact READ valRedact CONSTANT)
    Q_PROPERTY(QString valPen READ valPen CONSTANT)
    Q_PROPERTY(QString valHighlight READ valHighlight CONSTANT)
    Q_PROPERTY(QString valMedia READ valMedia CONSTANT)
    Q_PROPERTY(QString valCounter READ valCounter CONSTANT)
    Q_PROPERTY(QString valStickyNote READ valStickyNote CONSTANT)
    Q_PROPERTY(QString valPan READ valPan CONSTANT)
    Q_PROPERTY(QString valModeRegion READ valModeRegion CONSTANT)
    Q_PROPERTY(QString valModeWindow READ valModeWindow CONSTANT)
    Q_PROPERTY(QString valModeScreen READ valModeScreen CONSTANT)
    Q_PROPERTY(QString valModeComposite READ valModeComposite CONSTANT)
    Q_PROPERTY(QString valModeOcr READ valModeOcr CONSTANT)
    Q_PROPERTY(QString valModeScanCodes READ valModeScanCodes CONSTANT)
    Q_PROPERTY(QString valModeDelayedRegion READ valModeDelayedRegion CONSTANT)
    Q_PROPERTY(QString valModeDelayedScreen READ valModeDelayedScreen CONSTANT)
    Q_PROPERTY(QString valModeDelayedWindow READ valModeDelayedWindow CONSTANT)
    Q_PROPERTY(QString valModeScrollingRegion READ valModeScrollingRegion CONSTANT)
    Q_PROPERTY(QString valModeUnknown READ valModeUnknown CONSTANT)
    Q_PROPERTY(QString valStageSelection READ valStageSelection CONSTANT)
    Q_PROPERTY(QString valStageCountdown READ valStageCountdown CONSTANT)
    Q_PROPERTY(QString valStageScrolling READ valStageScrolling CONSTANT)
    Q_PROPERTY(QString valSourceTray READ valSourceTray CONSTANT)
    Q_PROPERTY(QString valSourceHotkey READ valSourceHotkey CONSTANT)
    Q_PROPERTY(QString valSourceQuickAccessPanel READ valSourceQuickAccessPanel CONSTANT)
    Q_PROPERTY(QString valSourcePreviewFolder READ valSourcePreviewFolder CONSTANT)
    Q_PROPERTY(QString valSourceEditor READ valSourceEditor CONSTANT)
    Q_PROPERTY(QString valEdit READ valEdit CONSTANT)
    Q_PROPERTY(QString valDismissFolder READ valDismissFolder CONSTANT)
    Q_PROPERTY(QString valRevealInFinder READ valRevealInFinder CONSTANT)
    Q_PROPERTY(QString valDeleteCapture READ valDeleteCapture CONSTANT)
    Q_PROPERTY(QString valDeleteAllCaptures READ valDeleteAllCaptures CONSTANT)
    Q_PROPERTY(QString valMoveToTrash READ valMoveToTrash CONSTANT)
    Q_PROPERTY(QString valDeletePermanently READ valDeletePermanently CONSTANT)
    Q_PROPERTY(QString valGranted READ valGranted CONSTANT)
    Q_PROPERTY(QString valDenied READ valDenied CONSTANT)
    Q_PROPERTY(QString valUndetermined READ valUndetermined CONSTANT)
    Q_PROPERTY(QString valSaveFailed READ valSaveFailed CONSTANT)
    Q_PROPERTY(QString valCaptureFailed READ valCaptureFailed CONSTANT)
    Q_PROPERTY(QString valUndo READ valUndo CONSTANT)
    Q_PROPERTY(QString valRedo READ valRedo CONSTANT)
    Q_PROPERTY(QString valBringToFront READ valBringToFront CONSTANT)
    Q_PROPERTY(QString valSendToBack READ valSendToBack CONSTANT)
    Q_PROPERTY(QString valAddFavorite READ valAddFavorite CONSTANT)
    Q_PROPERTY(QString valSelectAllType READ valSelectAllType CONSTANT)
    Q_PROPERTY(QString valDelete READ valDelete CONSTANT)
    Q_PROPERTY(QString valOpenSystemSettings READ valOpenSystemSettings CONSTANT)
    Q_PROPERTY(QString valQuitGestureStarted READ valQuitGestureStarted CONSTANT)
    Q_PROPERTY(QString valQuitGestureConfirmed READ valQuitGestureConfirmed CONSTANT)
    Q_PROPERTY(QString valSourceWheel READ valSourceWheel CONSTANT)
    Q_PROPERTY(QString valSourceFavorite READ valSourceFavorite CONSTANT)
    Q_PROPERTY(QString valSourceHistory READ valSourceHistory CONSTANT)
    Q_PROPERTY(QString valPrefScale READ valPrefScale CONSTANT)
    Q_PROPERTY(QString valPrefDpi READ valPrefDpi CONSTANT)
    Q_PROPERTY(QString valPrefFormat READ valPrefFormat CONSTANT)
    Q_PROPERTY(QString valNudgeLeft READ valNudgeLeft CONSTANT)
    Q_PROPERTY(QString valNudgeRight READ valNudgeRight CONSTANT)
    Q_PROPERTY(QString propAppVersion READ propAppVersion CONSTANT)
    Q_PROPERTY(QString propOs READ propOs CONSTANT)
    Q_PROPERTY(QString propOsVersion READ propOsVersion CONSTANT)
    Q_PROPERTY(QString propScreenCount READ propScreenCount CONSTANT)
    Q_PROPERTY(QString propScreens READ propScreens CONSTANT)
    Q_PROPERTY(QString propLaunchAtStartup READ propLaunchAtStartup CONSTANT)

public:
    using QObject::QObject;

    // Event names
    static inline const QString FirstLaunch = QStringLiteral("first_launch");
    // QStringLiteral lays the characters out at compile time, so setting up these constants
    // converts no text and copying one copies no characters. Being static inline, each constant is
    // a single object for the whole program although many source files may include this header,
    // and no .cpp file has to define it.
    static inline const QString WebsiteLinkOpened = QStringLiteral("website_link_opened");
    static inline const QString AppLaunched = QStringLiteral("app_launched");
    // The texts are the snake_case form of the constant's name: CaptureStarted gives
    // "capture_started". Nothing enforces this. The compiler accepts a misspelt text, and it would
    // then be recorded under that spelling.
    static inline const QString CaptureStarted = QStringLiteral("capture_started");
    // Differs from CaptureCompleted by one word, and both are QStrings, so using one for the other
    // compiles and files the event under the wrong name.
    static inline const QString CaptureStorageCompleted = QStringLiteral("capture_storage_completed");
    static inline const QString CaptureCompleted = QStringLiteral("capture_completed");
    // Spelt with a double l, as is "annotation_creation_cancelled". A report that looks for
    // "canceled" matches neither.
    static inline const QString CaptureCancelled = QStringLiteral("capture_cancelled");
    // A separate event from PermissionsAction. The texts "permissions_status" and
    // "permissions_action" share only their first word, so a filter has to compare the full name.
    static inline const QString PermissionsStatus = QStringLiteral("permissions_status");
    static inline const QString ErrorOccurred = QStringLiteral("error_occurred");
    static inline const QString AnnotationCreated = QStringLiteral("annotation_created");
    static inline const QString DocumentSaved = QStringLiteral("document_saved");
    static inline const QString MediaImported = QStringLiteral("media_imported");
    // Singular here, but plural in SettingsReset: "setting_changed" against "settings_reset". A
    // search for the prefix "settings_" misses this one.
    static inline const QString SettingChanged = QStringLiteral("setting_changed");
    static inline const QString DocumentOpened = QStringLiteral("document_opened");
    static inline const QString TextDetectionUsed = QStringLiteral("text_detection_used");
    static inline const QString BarcodeScanUsed = QStringLiteral("barcode_scan_used");
    // Has its own event name beside ErrorOccurred, so a count of "error_occurred" alone does not
    // include events recorded as "document_load_failed".
    static inline const QString DocumentLoadFailed = QStringLiteral("document_load_failed");
    // The suffix Event is only in the constant's name; the recorded text is "update_available".
    // This constant and the next four, up to UpdateChannelChanged, have no getter and no property,
    // so QML that asks the singleton for them gets undefined instead of a name.
    static inline const QString UpdateAvailableEvent = QStringLiteral("update_available");
    static inline const QString UpdateInstalled = QStringLiteral("update_installed");
    static inline const QString UpdateSkipped = QStringLiteral("update_skipped");
    static inline const QString UpdatePostponed = QStringLiteral("update_postponed");
    static inline const QString UpdateChannelChanged = QStringLiteral("update_channel_changed");
    static inline const QString ToolSelected = QStringLiteral("tool_selected");
    // A different event from CopyToClipboard below. The two texts, "clipboard_operation" and
    // "copy_to_clipboard", are counted apart, so a total of clipboard use has to look at both.
    static inline const QString ClipboardOperation = QStringLiteral("clipboard_operation");
    static inline const QString ImageExported = QStringLiteral("image_exported");
    // Three events begin with "frame_": this one, "frame_changed" and "frame_nudged". They are
    // independent names, and recording one does not imply another.
    static inline const QString FrameTransformed = QStringLiteral("frame_transformed");
    static inline const QString CopyToClipboard = QStringLiteral("copy_to_clipboard");
    static inline const QString DragExported = QStringLiteral("drag_exported");
    static inline const QString SharedViaOs = QStringLiteral("shared_via_os");
    static inline const QString PinnedToScreen = QStringLiteral("pinned_to_screen");
    static inline const QString ArtboardResized = QStringLiteral("artboard_resized");
    static inline const QString FrameChanged = QStringLiteral("frame_changed");
    // ViewAction, UiAction and PermissionsAction are broad event names that do not say which
    // action took place. That detail has to travel as a property, for which KeyAction holds the
    // key "action".
    static inline const QString ViewAction = QStringLiteral("view_action");
    static inline const QString AnnotationDeleted = QStringLiteral("annotation_deleted");
    // One name covers both directions, so the event name alone cannot tell them apart. ValUndo and
    // ValRedo hold the texts "undo" and "redo" for the two cases.
    static inline const QString UndoRedo = QStringLiteral("undo_redo");
    static inline const QString LayerChanged = QStringLiteral("layer_changed");
    static inline const QString UiAction = QStringLiteral("ui_action");
    // An event name, not to be mixed up with the property value ValSelectAllType, whose text
    // "select_all_type" begins with the same words.
    static inline const QString SelectAll = QStringLiteral("select_all");
    // Kept apart from AnnotationPropertyChanged: "annotation_edited" and
    // "annotation_property_changed" are two events, and a count of one leaves out the other.
    static inline const QString AnnotationEdited = QStringLiteral("annotation_edited");
    static inline const QString OnboardingSurvey = QStringLiteral("onboarding_survey");
    static inline const QString SettingsReset = QStringLiteral("settings_reset");
    static inline const QString PermissionsAction = QStringLiteral("permissions_action");
    static inline const QString AnnotationCreationCancelled = QStringLiteral("annotation_creation_cancelled");
    static inline const QString ColorSourceUsed = QStringLiteral("color_source_used");
    static inline const QString ExportPreferenceChanged = QStringLiteral("export_preference_changed");
    static inline const QString EditorSessionEnded = QStringLiteral("editor_session_ended");
    // Pairs in form with DocumentPropertyChanged. The first word is the only difference between
    // the two texts, so it alone separates annotation events from document events in a report.
    static inline const QString AnnotationPropertyChanged = QStringLiteral("annotation_property_changed");
    static inline const QString DocumentPropertyChanged = QStringLiteral("document_property_changed");
    static inline const QString FrameNudged = QStringLiteral("frame_nudged");
    static inline const QString DocumentClosedDirty = QStringLiteral("document_closed_dirty");
    static inline const QString SelectionChanged = QStringLiteral("selection_changed");
    // Unlike the update events from UpdateAvailableEvent to UpdateChannelChanged, this one has a
    // getter and a property, so QML can record it too.
    static inline const QString UpdateCheckManual = QStringLiteral("update_check_manual");
    static inline const QString SupportLinkOpened = QStringLiteral("support_link_opened");

    // Property keys
    static inline const QString KeyTool = QStringLiteral("tool");
    // Keys have to be unique within the properties of one event, because a second value under the
    // same key in a map replaces the first. The texts in this group are all different, so two Key
    // constants never collide.
    static inline const QString KeyAction = QStringLiteral("action");
    static inline const QString KeyQuality = QStringLiteral("quality");
    // A second key beside KeyQuality, so that one event can carry both "quality" and
    // "quality_value" without one overwriting the other. It has no QML property.
    static inline const QString KeyQualityValue = QStringLiteral("quality_value");
    static inline const QString KeyResolution = QStringLiteral("resolution");
    // The unit is part of the text, and the value is sent as a bare number, so callers have to
    // convert first: 2 KiB goes out as 2048, not as 2.
    static inline const QString KeyStorageBytes = QStringLiteral("storage_bytes");
    // The keys ending in _ms state milliseconds; a duration of 1.5 s belongs under them as 1500.
    // Changing what a caller passes without changing the key would mix two units in one series.
    static inline const QString KeyEncodeMs = QStringLiteral("encode_ms");
    // The prefix max_ sets this apart from KeyEncodeMs: "encode_ms" and "max_frame_encode_ms" can
    // stand side by side in one event. KeyMaxFrameQueueMs differs from this key only in the word
    // queue, and the compiler cannot notice a swap.
    static inline const QString KeyMaxFrameEncodeMs = QStringLiteral("max_frame_encode_ms");
    static inline const QString KeyMaxFrameQueueMs = QStringLiteral("max_frame_queue_ms");
    static inline const QString KeyFinalizationMs = QStringLiteral("finalization_ms");
    // The keys ending in _count name what they count, and the generic KeyCount does not. With
    // KeyCount, the event name or another property has to say what was counted.
    static inline const QString KeyFallbackCount = QStringLiteral("fallback_count");
    static inline const QString KeyFailureCount = QStringLiteral("failure_count");
    static inline const QString KeyWorkerCount = QStringLiteral("worker_count");
    // Has the same text as the value ValPrefFormat, "format". They do not clash, since one stands
    // on the key side of a property and the other on the value side, but a plain text search finds
    // both.
    static inline const QString KeyFormat = QStringLiteral("format");
    // Shares its text "scale" with the value ValPrefScale, in the same way as KeyFormat does with
    // ValPrefFormat.
    static inline const QString KeyScale = QStringLiteral("scale");
    static inline const QString KeyTransform = QStringLiteral("transform");
    static inline const QString KeySetting = QStringLiteral("setting");
    // A generic key that says nothing of what the value belongs to, so an event that uses it needs
    // a companion property or a telling event name. KeyQualityValue is a different key,
    // "quality_value".
    static inline const QString KeyValue = QStringLiteral("value");
    static inline const QString KeyType = QStringLiteral("type");
    static inline const QString KeyMode = QStringLiteral("mode");
    static inline const QString KeyWidth = QStringLiteral("width");
    static inline const QString KeyHeight = QStringLiteral("height");
    static inline const QString KeyFrameCount = QStringLiteral("frame_count");
    static inline const QString KeyAnnotationCount = QStringLiteral("annotation_count");
    static inline const QString KeyMessage = QStringLiteral("message");
    // Separate from KeyOcrSource, so an event can hold both "source" and "ocr_source". The prefix
    // Val is followed by Source or by OcrSource in the matching groups of value names below.
    static inline const QString KeySource = QStringLiteral("source");
    static inline const QString KeyScreenRecording = QStringLiteral("screen_recording");
    static inline const QString KeyAccessibility = QStringLiteral("accessibility");
    // An index names one frame while KeyFrameCount gives a total. The two differ by more than
    // wording: with zero-based numbering the last of 3 frames has index 2.
    static inline const QString KeyFrameIndex = QStringLiteral("frame_index");
    static inline const QString KeyConstrained = QStringLiteral("constrained");
    static inline const QString KeyCount = QStringLiteral("count");
    static inline const QString KeyLinesFound = QStringLiteral("lines_found");
    static inline const QString KeyOutcome = QStringLiteral("outcome");
    static inline const QString KeyCharsFound = QStringLiteral("chars_found");
    static inline const QString KeyOcrSource = QStringLiteral("ocr_source");
    static inline const QString KeyEditorLaunched = QStringLiteral("editor_launched");
    static inline const QString KeyCodesFound = QStringLiteral("codes_found");
    static inline const QString KeyBarcodeFormat = QStringLiteral("barcode_format");
    static inline const QString KeyHasUrl = QStringLiteral("has_url");
    static inline const QString KeyHasAssets = QStringLiteral("has_assets");
    // From here to KeyChannel the keys are for native code only: they have no getter and no
    // property, and the list of getters goes straight from keyHasAssets to keyDelaySeconds.
    static inline const QString KeyReason = QStringLiteral("reason");
    static inline const QString KeyVersion = QStringLiteral("version");
    static inline const QString KeyPlatform = QStringLiteral("platform");
    static inline const QString KeyChannel = QStringLiteral("channel");
    // Counts in seconds, unlike the _ms keys above. A delay of three seconds is the value 3 here;
    // 3000 would read as fifty minutes.
    static inline const QString KeyDelaySeconds = QStringLiteral("delay_seconds");
    static inline const QString KeyShowCursor = QStringLiteral("show_cursor");
    static inline const QString KeyStage = QStringLiteral("stage");
    // Names its unit, pixels, in the text, which the plain KeyHeight does not. As they are
    // distinct keys, both heights can be sent in one event.
    static inline const QString KeyStitchedHeightPx = QStringLiteral("stitched_height_px");
    static inline const QString KeySizeLimitReached = QStringLiteral("size_limit_reached");

    // Property values
    static inline const QString ValZoomIn = QStringLiteral("zoom_in");
    // Values are recorded without any trace of their group, so the text "zoom_out" makes sense
    // only together with the event and key it is sent under.
    static inline const QString ValZoomOut = QStringLiteral("zoom_out");
    static inline const QString ValActualSize = QStringLiteral("actual_size");
    static inline const QString ValFitToWindow = QStringLiteral("fit_to_window");
    static inline const QString ValRecenter = QStringLiteral("recenter");
    static inline const QString ValRotateCW = QStringLiteral("rotate_cw");
    // One letter separates the two turns: "rotate_cw" is clockwise and "rotate_ccw"
    // counter-clockwise. A search for text containing "cw" finds both, so compare the whole value.
    static inline const QString ValRotateCCW = QStringLiteral("rotate_ccw");
    static inline const QString ValFlipH = QStringLiteral("flip_h");
    static inline const QString ValFlipV = QStringLiteral("flip_v");
    static inline const QString ValCopy = QStringLiteral("copy");
    static inline const QString ValOpenUrl = QStringLiteral("open_url");
    static inline const QString ValPasteAnnotations = QStringLiteral("paste_annotations");
    static inline const QString ValPasteImage = QStringLiteral("paste_image");
    // The value "select" is near to "selection" in ValStageSelection, yet they are different
    // texts, and an exact comparison keeps them apart.
    static inline const QString ValSelect = QStringLiteral("select");
    // The creation tools, each the type string of the annotation it creates. Kept for the
    // interface: the editor reports a tool by its type string, so nothing reads these yet.
    static inline const QString ValArrow = QStringLiteral("arrow");
    static inline const QString ValLine = QStringLiteral("line");
    static inline const QString ValText = QStringLiteral("text");
    static inline const QString ValRectangle = QStringLiteral("rectangle");
    static inline const QString ValEllipse = QStringLiteral("ellipse");
    static inline const QString ValSpotlight = QStringLiteral("spotlight");
    static inline const QString ValRedact = QStringLiteral("redact");
    // Only one letter away from "pan" in ValPan. Both are valid values, so a slip between the two
    // raises no error anywhere.
    static inline const QString ValPen = QStringLiteral("pen");
    static inline const QString ValHighlight = QStringLiteral("highlight");
    static inline const QString ValMedia = QStringLiteral("media");
    static inline const QString ValCounter = QStringLiteral("counter");
    // The only tool text in this group made of two words, joined by an underscore. A comparison
    // with a type string spelt "stickyNote" or "sticky-note" would fail.
    static inline const QString ValStickyNote = QStringLiteral("sticky_note");
    static inline const QString ValPan = QStringLiteral("pan");
    // The prefix ValMode is dropped from the text, which leaves plain "region". ValOcrSourceRegion
    // has exactly the same text, so a recorded "region" can be understood only through its key. No
    // other two Val constants share a text.
    static inline const QString ValModeRegion = QStringLiteral("region");
    // A mode of its own and not a flag added to ValModeRegion, so an exact match on "region" does
    // not find it. It is the only mode here without a QML property.
    static inline const QString ValModeFrozenRegion = QStringLiteral("frozen_region");
    static inline const QString ValModeWindow = QStringLiteral("window");
    static inline const QString ValModeScreen = QStringLiteral("screen");
    static inline const QString ValModeComposite = QStringLiteral("composite");
    static inline const QString ValModeOcr = QStringLiteral("ocr");
    static inline const QString ValModeScanCodes = QStringLiteral("scan_codes");
    // The delay is built into the mode's text. To total the region modes, a report has to add up
    // "region", "frozen_region", "delayed_region" and "scrolling_region"; filtering on "region"
    // alone counts just the first of them.
    static inline const QString ValModeDelayedRegion = QStringLiteral("delayed_region");
    static inline const QString ValModeDelayedScreen = QStringLiteral("delayed_screen");
    static inline const QString ValModeDelayedWindow = QStringLiteral("delayed_window");
    static inline const QString ValModeScrollingRegion = QStringLiteral("scrolling_region");
    // Gives the mode an explicit text for the case where none of the others applies, so that such
    // events can still be grouped instead of showing an empty value.
    static inline const QString ValModeUnknown = QStringLiteral("unknown");
    static inline const QString ValStageSelection = QStringLiteral("selection");
    static inline const QString ValStageCountdown = QStringLiteral("countdown");
    // Plain "scrolling" is the stage, while the mode ValModeScrollingRegion is recorded as
    // "scrolling_region". The two are not interchangeable in a filter.
    static inline const QString ValStageScrolling = QStringLiteral("scrolling");
    // The texts drop the prefix ValSource, so "tray" or "editor" does not itself say that it names
    // a source. More source values stand further down, from ValSourceWheel to ValSourceHistory,
    // and a complete list of sources has to include those as well.
    static inline const QString ValSourceTray = QStringLiteral("tray");
    static inline const QString ValSourceHotkey = QStringLiteral("hotkey");
    static inline const QString ValSourceQuickAccessPanel = QStringLiteral("quick_access_panel");
    static inline const QString ValSourcePreviewFolder = QStringLiteral("preview_folder");
    // The source "editor" and the value "edit" just below differ by two letters, and a prefix
    // search for "edit" returns both.
    static inline const QString ValSourceEditor = QStringLiteral("editor");
    static inline const QString ValEdit = QStringLiteral("edit");
    static inline const QString ValDismissFolder = QStringLiteral("dismiss_folder");
    // Finder is the file manager of macOS, and its name is fixed in the recorded text. A caller on
    // another platform that uses this constant still records "reveal_in_finder".
    static inline const QString ValRevealInFinder = QStringLiteral("reveal_in_finder");
    // Four values begin with "delete": this one, "delete_all_captures", "delete_permanently" and
    // the bare "delete". A prefix match lumps them together, and ValMoveToTrash falls outside it.
    static inline const QString ValDeleteCapture = QStringLiteral("delete_capture");
    static inline const QString ValDeleteAllCaptures = QStringLiteral("delete_all_captures");
    static inline const QString ValMoveToTrash = QStringLiteral("move_to_trash");
    static inline const QString ValDeletePermanently = QStringLiteral("delete_permanently");
    static inline const QString ValGranted = QStringLiteral("granted");
    static inline const QString ValDenied = QStringLiteral("denied");
    // The third state beside granted and denied. A bool could not carry it, and treating it as
    // denied would hide the difference between a refusal and a permission that is not settled yet.
    static inline const QString ValUndetermined = QStringLiteral("undetermined");
    // Names which step failed, as does ValCaptureFailed, whereas ValFailed further down is the
    // bare text "failed". An exact filter on "failed" finds neither of the two specific ones.
    static inline const QString ValSaveFailed = QStringLiteral("save_failed");
    static inline const QString ValCaptureFailed = QStringLiteral("capture_failed");
    static inline const QString ValUndo = QStringLiteral("undo");
    static inline const QString ValRedo = QStringLiteral("redo");
    static inline const QString ValBringToFront = QStringLiteral("bring_to_front");
    static inline const QString ValSendToBack = QStringLiteral("send_to_back");
    static inline const QString ValAddFavorite = QStringLiteral("add_favorite");
    // Longer than the event name SelectAll by one word. "select_all" is an event and
    // "select_all_type" a value, so they appear in different places of a recorded event.
    static inline const QString ValSelectAllType = QStringLiteral("select_all_type");
    // The prefix is more than a convention here: delete is a keyword in C++, so the getter that
    // serves this text could not be called delete.
    static inline const QString ValDelete = QStringLiteral("delete");
    static inline const QString ValOpenSystemSettings = QStringLiteral("open_system_settings");
    // Started and confirmed are two separate values. Comparing their counts shows how many
    // gestures were not carried through: 10 started and 7 confirmed leave 3.
    static inline const QString ValQuitGestureStarted = QStringLiteral("quit_gesture_started");
    static inline const QString ValQuitGestureConfirmed = QStringLiteral("quit_gesture_confirmed");
    static inline const QString ValSourceWheel = QStringLiteral("wheel");
    static inline const QString ValSourceFavorite = QStringLiteral("favorite");
    static inline const QString ValSourceHistory = QStringLiteral("history");
    // This value and ValPrefFormat repeat the texts of KeyScale and KeyFormat. Changing a key's
    // text does not change the value, as each constant has its own literal.
    static inline const QString ValPrefScale = QStringLiteral("scale");
    static inline const QString ValPrefDpi = QStringLiteral("dpi");
    static inline const QString ValPrefFormat = QStringLiteral("format");
    // Recorded as bare "left" and "right". Without the event or key beside it, nothing in the text
    // says that it concerns a nudge.
    static inline const QString ValNudgeLeft = QStringLiteral("left");
    static inline const QString ValNudgeRight = QStringLiteral("right");
    // The opposite of "success" is spelt "failed" here, not "failure". From this constant down to
    // ValOcrSourceRegion the values have no QML property.
    static inline const QString ValSuccess = QStringLiteral("success");
    static inline const QString ValFailed = QStringLiteral("failed");
    // The text is "full_image", not the "image" that the constant's name suggests. Whoever reads
    // the data has to look for the recorded form.
    static inline const QString ValOcrSourceImage = QStringLiteral("full_image");
    // Has its own literal although ValModeRegion holds the same "region", so either can be changed
    // without touching the other. Under KeyOcrSource and KeyMode the equal texts stay
    // distinguishable.
    static inline const QString ValOcrSourceRegion = QStringLiteral("region");

    // User properties
    static inline const QString PropAppVersion = QStringLiteral("app_version");
    // User properties describe the user or the installation as a whole, while the Key constants
    // describe a single event. "os" and "os_version" are separate entries, so a filter by system
    // does not need to take a version text apart.
    static inline const QString PropOs = QStringLiteral("os");
    static inline const QString PropOsVersion = QStringLiteral("os_version");
    // A count and not the screens themselves, for which PropScreens holds "screens".
    // ValModeScreen, "screen", is unrelated: it is a value and not a user property.
    static inline const QString PropScreenCount = QStringLiteral("screen_count");
    static inline const QString PropScreens = QStringLiteral("screens");
    static inline const QString PropLaunchAtStartup = QStringLiteral("launch_at_startup");

private:
    // The getters can be private because the code that moc generates for the properties is part of
    // this class. They exist because Q_PROPERTY needs a non-static accessor, and QML cannot see
    // static data members. Returning by value is cheap, as the copy shares the literal's
    // characters. The properties are CONSTANT, so QML bindings read them without expecting a
    // change signal; a getter must therefore keep returning the same text.
    QString firstLaunch() const { return FirstLaunch; }
    // Each getter has to return the constant that matches its own name. Every constant is a
    // QString, so returning a wrong one compiles, and QML and native code would then record
    // different names for the same thing.
    QString websiteLinkOpened() const { return WebsiteLinkOpened; }
    QString appLaunched() const { return AppLaunched; }
    QString captureStarted() const { return CaptureStarted; }
    QString captureStorageCompleted() const { return CaptureStorageCompleted; }
    QString captureCompleted() const { return CaptureCompleted; }
    QString captureCancelled() const { return CaptureCancelled; }
    QString permissionsStatus() const { return PermissionsStatus; }
    QString errorOccurred() const { return ErrorOccurred; }
    QString annotationCreated() const { return AnnotationCreated; }
    QString documentSaved() const { return DocumentSaved; }
    QString mediaImported() const { return MediaImported; }
    QString settingChanged() const { return SettingChanged; }
    QString documentOpened() const { return DocumentOpened; }
    QString textDetectionUsed() const { return TextDetectionUsed; }
    QString barcodeScanUsed() const { return BarcodeScanUsed; }
    QString documentLoadFailed() const { return DocumentLoadFailed; }
    // As an example of the whole path, QML reads AnalyticsEvents.toolSelected, the property calls
    // this getter, and the result is ToolSelected, "tool_selected". The update events between
    // DocumentLoadFailed and ToolSelected are absent from the getters.
    QString toolSelected() const { return ToolSelected; }
    QString clipboardOperation() const { return ClipboardOperation; }
    QString imageExported() const { return ImageExported; }
    QString frameTransformed() const { return FrameTransformed; }
    QString copyToClipboard() const { return CopyToClipboard; }
    QString dragExported() const { return DragExported; }
    QString sharedViaOs() const { return SharedViaOs; }
    QString pinnedToScreen() const { return PinnedToScreen; }
    QString artboardResized() const { return ArtboardResized; }
    QString frameChanged() const { return FrameChanged; }
    QString viewAction() const { return ViewAction; }
    QString annotationDeleted() const { return AnnotationDeleted; }
    QString undoRedo() const { return UndoRedo; }
    QString layerChanged() const { return LayerChanged; }
    QString uiAction() const { return UiAction; }
    QString selectAll() const { return SelectAll; }
    QString annotationEdited() const { return AnnotationEdited; }
    QString onboardingSurvey() const { return OnboardingSurvey; }
    QString settingsReset() const { return SettingsReset; }
    QString permissionsAction() const { return PermissionsAction; }
    QString annotationCreationCancelled() const { return AnnotationCreationCancelled; }
    QString colorSourceUsed() const { return ColorSourceUsed; }
    QString exportPreferenceChanged() const { return ExportPreferenceChanged; }
    QString editorSessionEnded() const { return EditorSessionEnded; }
    QString annotationPropertyChanged() const { return AnnotationPropertyChanged; }
    QString documentPropertyChanged() const { return DocumentPropertyChanged; }
    QString frameNudged() const { return FrameNudged; }
    QString documentClosedDirty() const { return DocumentClosedDirty; }
    QString selectionChanged() const { return SelectionChanged; }
    QString updateCheckManual() const { return UpdateCheckManual; }
    QString supportLinkOpened() const { return SupportLinkOpened; }
    QString keyTool() const { return KeyTool; }
    QString keyAction() const { return KeyAction; }
    QString keyQuality() const { return KeyQuality; }
    // KeyQualityValue stands between KeyQuality and this key in the constants but has no getter,
    // so the two lists do not match line for line.
    QString keyResolution() const { return KeyResolution; }
    QString keyStorageBytes() const { return KeyStorageBytes; }
    QString keyEncodeMs() const { return KeyEncodeMs; }
    QString keyMaxFrameEncodeMs() const { return KeyMaxFrameEncodeMs; }
    QString keyMaxFrameQueueMs() const { return KeyMaxFrameQueueMs; }
    QString keyFinalizationMs() const { return KeyFinalizationMs; }
    QString keyFallbackCount() const { return KeyFallbackCount; }
    QString keyFailureCount() const { return KeyFailureCount; }
    QString keyWorkerCount() const { return KeyWorkerCount; }
    QString keyFormat() const { return KeyFormat; }
    QString keyScale() const { return KeyScale; }
    QString keyTransform() const { return KeyTransform; }
    QString keySetting() const { return KeySetting; }
    QString keyValue() const { return KeyValue; }
    QString keyType() const { return KeyType; }
    QString keyMode() const { return KeyMode; }
    QString keyWidth() const { return KeyWidth; }
    QString keyHeight() const { return KeyHeight; }
    QString keyFrameCount() const { return KeyFrameCount; }
    QString keyAnnotationCount() const { return KeyAnnotationCount; }
    QString keyMessage() const { return KeyMessage; }
    QString keySource() const { return KeySource; }
    QString keyScreenRecording() const { return KeyScreenRecording; }
    QString keyAccessibility() const { return KeyAccessibility; }
    QString keyFrameIndex() const { return KeyFrameIndex; }
    QString keyConstrained() const { return KeyConstrained; }
    QString keyCount() const { return KeyCount; }
    QString keyLinesFound() const { return KeyLinesFound; }
    QString keyOutcome() const { return KeyOutcome; }
    QString keyCharsFound() const { return KeyCharsFound; }
    QString keyOcrSource() const { return KeyOcrSource; }
    QString keyEditorLaunched() const { return KeyEditorLaunched; }
    QString keyCodesFound() const { return KeyCodesFound; }
    QString keyBarcodeFormat() const { return KeyBarcodeFormat; }
    QString keyHasUrl() const { return KeyHasUrl; }
    QString keyHasAssets() const { return KeyHasAssets; }
    // The four keys from KeyReason to KeyChannel are left out before this getter. Offering one of
    // them to QML takes a getter here and a matching Q_PROPERTY above; a property whose READ
    // function is missing does not compile.
    QString keyDelaySeconds() const { return KeyDelaySeconds; }
    QString keyShowCursor() const { return KeyShowCursor; }
    QString keyStage() const { return KeyStage; }
    QString keyStitchedHeightPx() const { return KeyStitchedHeightPx; }
    QString keySizeLimitReached() const { return KeySizeLimitReached; }
    // The val prefix keeps these names clear of the event and key getters, which share one scope
    // with them. A misspelt name in QML yields undefined at run time, while a misspelt constant in
    // C++ stops the build.
    QString valZoomIn() const { return ValZoomIn; }
    QString valZoomOut() const { return ValZoomOut; }
    QString valActualSize() const { return ValActualSize; }
    QString valFitToWindow() const { return ValFitToWindow; }
    QString valRecenter() const { return ValRecenter; }
    QString valRotateCW() const { return ValRotateCW; }
    QString valRotateCCW() const { return ValRotateCCW; }
    QString valFlipH() const { return ValFlipH; }
    QString valFlipV() const { return ValFlipV; }
    QString valCopy() const { return ValCopy; }
    QString valOpenUrl() const { return ValOpenUrl; }
    QString valPasteAnnotations() const { return ValPasteAnnotations; }
    QString valPasteImage() const { return ValPasteImage; }
    QString valSelect() const { return ValSelect; }
    QString valArrow() const { return ValArrow; }
    QString valLine() const { return ValLine; }
    QString valText() const { return ValText; }
    QString valRectangle() const { return ValRectangle; }
    QString valEllipse() const { return ValEllipse; }
    QString valSpotlight() const { return ValSpotlight; }
    QString valRedact() const { return ValRedact; }
    QString valPen() const { return ValPen; }
    QString valHighlight() const { return ValHighlight; }
    QString valMedia() const { return ValMedia; }
    QString valCounter() const { return ValCounter; }
    QString valStickyNote() const { return ValStickyNote; }
    QString valPan() const { return ValPan; }
    QString valModeRegion() const { return ValModeRegion; }
    // ValModeFrozenRegion has no getter before this one, so QML cannot read "frozen_region" from
    // the singleton and should not fall back on valModeRegion, which is a different mode in the
    // data.
    QString valModeWindow() const { return ValModeWindow; }
    QString valModeScreen() const { return ValModeScreen; }
    QString valModeComposite() const { return ValModeComposite; }
    QString valModeOcr() const { return ValModeOcr; }
    QString valModeScanCodes() const { return ValModeScanCodes; }
    QString valModeDelayedRegion() const { return ValModeDelayedRegion; }
    QString valModeDelayedScreen() const { return ValModeDelayedScreen; }
    QString valModeDelayedWindow() const { return ValModeDelayedWindow; }
    QString valModeScrollingRegion() const { return ValModeScrollingRegion; }
    QString valModeUnknown() const { return ValModeUnknown; }
    QString valStageSelection() const { return ValStageSelection; }
    QString valStageCountdown() const { return ValStageCountdown; }
    QString valStageScrolling() const { return ValStageScrolling; }
    QString valSourceTray() const { return ValSourceTray; }
    QString valSourceHotkey() const { return ValSourceHotkey; }
    QString valSourceQuickAccessPanel() const { return ValSourceQuickAccessPanel; }
    QString valSourcePreviewFolder() const { return ValSourcePreviewFolder; }
    QString valSourceEditor() const { return ValSourceEditor; }
    QString valEdit() const { return ValEdit; }
    QString valDismissFolder() const { return ValDismissFolder; }
    QString valRevealInFinder() const { return ValRevealInFinder; }
    QString valDeleteCapture() const { return ValDeleteCapture; }
    QString valDeleteAllCaptures() const { return ValDeleteAllCaptures; }
    QString valMoveToTrash() const { return ValMoveToTrash; }
    QString valDeletePermanently() const { return ValDeletePermanently; }
    QString valGranted() const { return ValGranted; }
    QString valDenied() const { return ValDenied; }
    QString valUndetermined() const { return ValUndetermined; }
    QString valSaveFailed() const { return ValSaveFailed; }
    QString valCaptureFailed() const { return ValCaptureFailed; }
    QString valUndo() const { return ValUndo; }
    QString valRedo() const { return ValRedo; }
    QString valBringToFront() const { return ValBringToFront; }
    QString valSendToBack() const { return ValSendToBack; }
    QString valAddFavorite() const { return ValAddFavorite; }
    QString valSelectAllType() const { return ValSelectAllType; }
    QString valDelete() const { return ValDelete; }
    QString valOpenSystemSettings() const { return ValOpenSystemSettings; }
    QString valQuitGestureStarted() const { return ValQuitGestureStarted; }
    QString valQuitGestureConfirmed() const { return ValQuitGestureConfirmed; }
    QString valSourceWheel() const { return ValSourceWheel; }
    QString valSourceFavorite() const { return ValSourceFavorite; }
    QString valSourceHistory() const { return ValSourceHistory; }
    QString valPrefScale() const { return ValPrefScale; }
    QString valPrefDpi() const { return ValPrefDpi; }
    QString valPrefFormat() const { return ValPrefFormat; }
    QString valNudgeLeft() const { return ValNudgeLeft; }
    // The last of the value getters. ValSuccess, ValFailed and the two ValOcrSource constants
    // follow ValNudgeRight in the list above but are read from native code only.
    QString valNudgeRight() const { return ValNudgeRight; }
    // The prop prefix stands for a user property of the analytics and has nothing to do with
    // Q_PROPERTY, which serves the event, key and value names just as well. Each constant of this
    // group has a getter.
    QString propAppVersion() const { return PropAppVersion; }
    QString propOs() const { return PropOs; }
    QString propOsVersion() const { return PropOsVersion; }
    QString propScreenCount() const { return PropScreenCount; }
    QString propScreens() const { return PropScreens; }
    QString propLaunchAtStartup() const { return PropLaunchAtStartup; }
};
