pragma Singleton
import QtQuick

// The editor's event bus. Editor components emit their requests and announcements here without
// knowing who handles them; the session and the editor window listen through Connections
// objects. It holds no state. Every handler runs inside the emitting call.
//
// Coordinates: canvas coordinates are capture-native pixels of the document's canvas;
// viewport pixels are coordinates inside the canvas viewport, where a canvas point c lies at
// pan + zoom * c. Tool types are EditorTypes.ToolType values.
QtObject {
    // Tool selection
    signal selectModeRequested
    signal toolRequested(int toolType)
    signal toolDeselected
    signal toolPropertyDefaultRequested(string propertyName, var value)
    signal mediaImportRequested
    signal mediaPasteRequested

    // Freehand strokes, while a creation opened by annotationStartRequested is open
    signal strokePointAdded(real x, real y)
    signal constrainedStrokeUpdated(real x1, real y1, real x2, real y2)

    // Annotation management
    signal annotationAddRequested(string type, var properties)
    signal annotationStartRequested(string type, var properties)
    signal annotationActiveUpdateRequested(var properties)
    signal annotationEndRequested
    signal annotationRemoveRequested(string annotationId)
    signal annotationUpdateRequested(string annotationId, var properties)
    signal annotationBatchUpdateRequested(var annotationIds, var properties)
    signal annotationControlPointUpdateRequested(string annotationId, string controlPointId, point position)
    signal annotationBoundsUpdateRequested(string annotationId, rect bounds, int source)
    signal annotationRotateRequested(var annotationIds, real angleDegrees, real snapIncrement)
    signal annotationFlipRequested(string annotationId, bool horizontal)
    signal bringToFrontRequested(string annotationId)
    signal sendToBackRequested(string annotationId)

    // Frame and artboard commands
    signal rotateFrameRequested(bool clockwise)
    signal flipFrameRequested(bool horizontal)
    signal resetArtboardRequested

    // Document properties
    signal documentPropertyUpdateRequested(string propertyName, var value)
    signal artboardRectEditRequested(var newValue)

    // Undo and redo: every undo and redo request of the editor passes here
    signal undoRequested
    signal redoRequested

    // Selection
    signal annotationClicked(string annotationId, bool multiSelect)
    signal clearSelectionRequested
    signal selectAllByTypeRequested(string annotationType)
    signal backgroundClicked
    signal selectionRectangleCompleted(rect selectionRect)

    // Drag gestures
    signal clicked(point position)
    signal dragSessionEnded(int dragMode, string targetId)

    // Annotation moves: annotationIds is one id string or a list of ids, delta the increment
    signal annotationMoveRequested(var annotationIds, point delta)
    signal annotationDragStarted(string annotationId, point startPos)
    signal annotationDragCompleted(string annotationId)

    // Viewport: anchors and pans in viewport pixels
    signal zoomRequested(real factor, point anchor)
    signal setZoomRequested(real zoom, point anchor)
    signal setZoomToLevelRequested(real zoom)
    signal zoomInRequested
    signal zoomOutRequested
    signal resetZoomRequested
    signal panRequested(point delta)
    signal setPanRequested(point position)
    signal fitToWindowRequested
    signal resetViewRequested
    // Kept for the editor's interface: its one sender, ZoomableCanvas.centerOnSelection(), has no
    // caller yet.
    signal centerOnSelectionRequested(rect selectionRect, real viewWidth, real viewHeight)
    signal viewportInitializationRequested
    signal viewportSizeChanged(real width, real height)

    // Colours (hex texts with the hash and the alpha part)
    signal colorSelectorColorChanged(color newColor)
    signal colorPropertyValueChanged(string propertyName, color newColor)
    signal addFavoriteColorRequested(string hex)
    signal addToColorHistoryRequested(string hex)
    signal eyedropperColorPicked(color newColor)

    // Canvas pointer events, in canvas coordinates; none while the canvas pans
    signal canvasPressed(point canvasPoint, int modifiers, int button)
    signal canvasPositionChanged(point canvasPoint, bool pressed, int modifiers)
    signal canvasReleased(point canvasPoint, int modifiers)
    signal canvasDoubleClicked(point canvasPoint)
    signal canvasExited
    signal canvasCanceled
    signal cursorShapeRequested(int cursorShape)

    // Edit mode
    signal editRequested(string annotationId)
    signal editFinished(string annotationId, string annotationType, var value, bool canceled)

    // Spotlight masks
    signal spotlightMaskUpdated(string annotationId, rect bounds, real angle, int shape, bool visible)
    signal spotlightMaskRemoved(string annotationId)

    // The layer that combines the raw capture image with the spotlight overlay
    signal combinedImageChanged(Item combinedImage)

    // Artboard, background and crop gestures
    signal artboardDragStarted(rect originalBounds)
    signal artboardBoundsUpdateRequested(rect originalBounds, rect newBounds)
    signal artboardBoundsCommitted(rect originalBounds, rect finalBounds)
    signal backgroundBoundsUpdateRequested(rect originalBounds, rect newBounds)
    signal backgroundBoundsCommitted(rect originalBounds, rect finalBounds)
    signal cropRepositionCommitted(rect originalCrop, rect newCrop, rect fixedBackground)
    signal cropRepositionDragEnded

    // Export choices
    signal exportScaleChangeRequested(real newScale)
    signal exportFormatChangeRequested(string newFormat)
    signal exportDpiChangeRequested(real newDpi)

    // Other
    signal dismissPopupsRequested
    signal ocrArtboardRequested
    signal toastRequested(string title, string message, int state, int duration, string dismissKey)

    // The one way to raise a toast: every argument may be left out. state is an
    // EditorTypes.ToastState value (Info when missing); a duration of 0 or less means the toast
    // list's default; a non-empty dismissKey lets the user suppress further toasts with that key.
    function showToast(title, message, state, duration, dismissKey) {
        toastRequested(title === undefined || title === null ? "" : String(title), message === undefined || message === null ? "" : String(message), state === undefined || state === null ? 1 : state, duration === undefined || duration === null ? 0 : duration, dismissKey === undefined || dismissKey === null ? "" : String(dismissKey));
    }
}
