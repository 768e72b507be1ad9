#pragma once

#include <QObject>
#include <QString>

// The editor's shared enumerations, for native code and for QML (the singleton EditorTypes, where
// enumerations are written qualified: EditorTypes.ToolType.Arrow). Stateless. Which annotation
// type a creation tool makes is the annotation factory's to say.
class EditorTypes : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The tool of the editor; each creation tool creates the annotation type registered for it.
    enum class ToolType {
        Select = 0,
        Arrow = 1,
        Line = 2,
        Text = 3,
        Rectangle = 4,
        Ellipse = 5,
        Spotlight = 6,
        Pan = 7,
        Redact = 8,
        Artboard = 9,
        Pen = 10,
        Highlight = 11,
        Media = 12,
        Counter = 13,
        StickyNote = 14,
        Timeline = 15,
    };
    Q_ENUM(ToolType)

    // The drag in progress on the canvas.
    enum class DragMode {
        None = 0,
        ControlPoint = 1,
        BoundingBoxHandle = 2,
        Rotate = 3,
        Annotation = 4,
        Marquee = 5,
        ViewportPan = 6,
        CreateDrag = 7,
    };
    Q_ENUM(DragMode)

    // What drives a change of an annotation's bounds; Floating is a handle on no edge or
    // corner (the rotation handle).
    enum class ResizeSource {
        None = 0,
        NorthWest = 1,
        North = 2,
        NorthEast = 3,
        East = 4,
        SouthEast = 5,
        South = 6,
        SouthWest = 7,
        West = 8,
        Floating = 9,
    };
    Q_ENUM(ResizeSource)

    enum class ControlPointType { Anchor = 0, Curve = 1 };
    Q_ENUM(ControlPointType)

    enum class ControlPointVisibility { Hidden = 0, OnSelect = 1, OnEdit = 2 };
    Q_ENUM(ControlPointVisibility)

    enum class FontStyle { Standard = 0, Outlined = 1, Box = 2 };
    Q_ENUM(FontStyle)

    enum class ToastState { Success = 0, Info = 1, Warning = 2, Error = 3 };
    Q_ENUM(ToastState)

    // What a scrolling capture reports to the user.
    enum class ScrollFeedback {
        Idle = 0,
        Capturing = 1,
        TooFast = 2,
        Backward = 3,
        NoNewContent = 4,
        ReachedEnd = 5,
        SizeLimit = 6,
    };
    Q_ENUM(ScrollFeedback)

    // The mode of a capture request; what each mode is and does is its row in CaptureModes.
    enum class CaptureMode {
        Region = 0,
        Window = 1,
        Screen = 2,
        CompositeScreen = 3,
        OcrRegion = 4,
        DelayedRegion = 5,
        DelayedScreen = 6,
        DelayedWindow = 7,
        ScrollingRegion = 8,
        FrozenRegion = 9,
        ScanCodes = 10,
    };
    Q_ENUM(CaptureMode)
};
