#pragma once

#include <QObject>
#include <QString>

// The editor's shared enumerations, for native code and for QML (the singleton EditorTypes, where
// enumerations are written qualified: EditorTypes.ToolType.Arrow), the type string of the
// annotations each creation tool makes, and the two conversions between them. Stateless; any
// thread.
class EditorTypes : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString arrowType READ arrowTypeText CONSTANT)
    Q_PROPERTY(QString lineType READ lineTypeText CONSTANT)
    Q_PROPERTY(QString textType READ textTypeText CONSTANT)
    Q_PROPERTY(QString rectangleType READ rectangleTypeText CONSTANT)
    Q_PROPERTY(QString ellipseType READ ellipseTypeText CONSTANT)
    Q_PROPERTY(QString spotlightType READ spotlightTypeText CONSTANT)
    Q_PROPERTY(QString redactType READ redactTypeText CONSTANT)
    Q_PROPERTY(QString mediaType READ mediaTypeText CONSTANT)
    Q_PROPERTY(QString counterType READ counterTypeText CONSTANT)
    Q_PROPERTY(QString penType READ penTypeText CONSTANT)
    Q_PROPERTY(QString highlightType READ highlightTypeText CONSTANT)
    Q_PROPERTY(QString stickyNoteType READ stickyNoteTypeText CONSTANT)

public:
    using QObject::QObject;

    static inline const QString arrowType = QStringLiteral("arrow");
    static inline const QString lineType = QStringLiteral("line");
    static inline const QString textType = QStringLiteral("text");
    static inline const QString rectangleType = QStringLiteral("rectangle");
    static inline const QString ellipseType = QStringLiteral("ellipse");
    static inline const QString spotlightType = QStringLiteral("spotlight");
    static inline const QString redactType = QStringLiteral("redact");
    static inline const QString mediaType = QStringLiteral("media");
    static inline const QString counterType = QStringLiteral("counter");
    static inline const QString penType = QStringLiteral("pen");
    static inline const QString highlightType = QStringLiteral("highlight");
    static inline const QString stickyNoteType = QStringLiteral("sticky_note");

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

    // The annotation type string a creation tool makes; empty for Select, Pan, Artboard and
    // Timeline and for any number outside the enumeration.
    Q_INVOKABLE QString toolTypeToString(EditorTypes::ToolType type) const;
    // The creation tool whose type string is exactly `str`, letter case included; Select for
    // anything else.
    Q_INVOKABLE EditorTypes::ToolType stringToToolType(const QString& str) const;

private:
    QString arrowTypeText() const { return arrowType; }
    QString lineTypeText() const { return lineType; }
    QString textTypeText() const { return textType; }
    QString rectangleTypeText() const { return rectangleType; }
    QString ellipseTypeText() const { return ellipseType; }
    QString spotlightTypeText() const { return spotlightType; }
    QString redactTypeText() const { return redactType; }
    QString mediaTypeText() const { return mediaType; }
    QString counterTypeText() const { return counterType; }
    QString penTypeText() const { return penType; }
    QString highlightTypeText() const { return highlightType; }
    QString stickyNoteTypeText() const { return stickyNoteType; }
};
