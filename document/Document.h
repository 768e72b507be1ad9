/*
 * Holds the state of one capture being edited and offers it to QML as bindable properties and to
 * native code as setters, id-based annotation calls and save calls. A property write goes through
 * its setter, and the matching change signal makes bindings read the getter again. Artboard and
 * paddings are two views of the same layout, each able to update the other, so a shared guard flag
 * holds that link while several of them are written together. A save starts on the GUI thread,
 * optionally after a thumbnail grab, and its result comes back to onSaveFinished() with the
 * content version and undo index that belong to it.
 */
#pragma once

#include "core/EditorTypes.h"
#include "document/AnnotationComposition.h"
#include "document/ArtboardRect.h"
#include "document/BackgroundFill.h"
#include "document/Shadow.h"
#include "document/ToggleOption.h"
#include "document/annotations/PropertyClassInfo.h"
#include "platform/WindowInfo.h"

#include <QCborMap>
#include <QColor>
#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Declared by name only, since the class holds and returns these types as pointers. A source file
// that calls into one of them has to include its header itself.
class Annotation;
class AnnotationClipboardManager;
class AssetManager;
class CaptureModel;
class CompositionModel;
class DocumentCommandStack;
class QQuickItem;

// The generated meta-object code needs the complete types behind the pointer properties and the
// invokable parameters. These lines add the includes there alone, so files that include this
// header don't pay for them. A new pointer property to a forward-declared class needs its line
// here too.
Q_MOC_INCLUDE("capture/CaptureModel.h")
Q_MOC_INCLUDE("document/CompositionModel.h")
Q_MOC_INCLUDE("document/commands/DocumentCommandStack.h")
Q_MOC_INCLUDE("document/format/AssetManager.h")
Q_MOC_INCLUDE("document/AnnotationClipboardManager.h")
Q_MOC_INCLUDE(<QQuickItem>)

// The editable document of one capture: it adopts the capture model and keeps around it the
// artboard with four paddings, the background, the shadows, corner radii, window chrome, frame
// rotation and flips, title, dimensions and canvas size; it owns its composition of
// annotations, its command stack and its image assets, and saves itself in the background.
//
// GUI thread only; a save's write runs on Qt's global pool and reports back to the GUI thread.
// The annotation operations are not reachable from QML: the command stack calls them.
class Document : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A document is created natively when a capture is initiated")
    // The loader sets the loading flag.
    friend class DocumentSerializer;

    // CONSTANT promises that the value stays the same for the life of the object, so QML reads it
    // once and sets up no change tracking. That suits the creation time and the pointers to the
    // parts of the document, which must not be swapped later. The other bindable properties need
    // their NOTIFY signal emitted on change, or bindings keep showing the old value.
    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)
    Q_PROPERTY(QDateTime modifiedAt READ modifiedAt NOTIFY modifiedAtChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QSize dimensions READ dimensions WRITE setDimensions NOTIFY dimensionsChanged)
    Q_PROPERTY(int canvasWidth READ canvasWidth WRITE setCanvasWidth NOTIFY canvasWidthChanged)
    Q_PROPERTY(int canvasHeight READ canvasHeight WRITE setCanvasHeight NOTIFY canvasHeightChanged)
    Q_PROPERTY(CaptureModel* captureModel READ captureModel CONSTANT)
    Q_PROPERTY(int currentFrame READ currentFrame WRITE setCurrentFrame NOTIFY currentFrameChanged)
    Q_PROPERTY(CompositionModel* compositionModel READ compositionModel CONSTANT)
    Q_PROPERTY(DocumentCommandStack* commandStack READ commandStack CONSTANT)
    Q_PROPERTY(AssetManager* assetManager READ assetManager CONSTANT)
    Q_PROPERTY(AnnotationClipboardManager* clipboardManager READ clipboardManager CONSTANT)
    Q_PROPERTY(bool backgroundEnabled READ backgroundEnabled NOTIFY backgroundFillChanged)
    Q_PROPERTY(bool isDirty READ isDirty NOTIFY isDirtyChanged)
    Q_PROPERTY(bool isSaved READ isSaved NOTIFY isSavedChanged)
    Q_PROPERTY(bool isWritingFile READ isWritingFile NOTIFY isWritingFileChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool isCapturingThumbnail READ isCapturingThumbnail NOTIFY isCapturingThumbnailChanged)
    Q_PROPERTY(bool isImportedImage READ isImportedImage NOTIFY isImportedImageChanged STORED false)
    // Read by the capture model through the meta-object: the capture library lies below the
    // document library.
    Q_PROPERTY(bool textRecognitionCapture READ isTextRecognitionCapture STORED false)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
    Q_PROPERTY(QString undoText READ undoText NOTIFY undoTextChanged)
    Q_PROPERTY(QString redoText READ redoText NOTIFY redoTextChanged)
    Q_PROPERTY(QColor spotlightColor READ spotlightColor WRITE setSpotlightColor NOTIFY spotlightColorChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(ArtboardRect artboardRect READ artboardRect WRITE setArtboardRect NOTIFY artboardRectChanged)
    Q_PROPERTY(BackgroundFill backgroundFill READ backgroundFill WRITE setBackgroundFill NOTIFY backgroundFillChanged)
    Q_PROPERTY(ToggleOption windowChrome READ windowChrome WRITE setWindowChrome NOTIFY windowChromeChanged)
    Q_PROPERTY(int paddingTop READ paddingTop WRITE setPaddingTop NOTIFY paddingTopChanged)
    Q_PROPERTY(int paddingRight READ paddingRight WRITE setPaddingRight NOTIFY paddingRightChanged)
    Q_PROPERTY(int paddingBottom READ paddingBottom WRITE setPaddingBottom NOTIFY paddingBottomChanged)
    Q_PROPERTY(int paddingLeft READ paddingLeft WRITE setPaddingLeft NOTIFY paddingLeftChanged)
    Q_PROPERTY(int frameRotation READ frameRotation WRITE setFrameRotation NOTIFY frameRotationChanged)
    Q_PROPERTY(bool frameFlipX READ frameFlipX WRITE setFrameFlipX NOTIFY frameFlipXChanged)
    Q_PROPERTY(bool frameFlipY READ frameFlipY WRITE setFrameFlipY NOTIFY frameFlipYChanged)
    Q_PROPERTY(double shadowBlur READ shadowBlur WRITE setShadowBlur NOTIFY shadowBlurChanged)
    Q_PROPERTY(double shadowOffsetX READ shadowOffsetX WRITE setShadowOffsetX NOTIFY shadowOffsetXChanged)
    Q_PROPERTY(double shadowOffsetY READ shadowOffsetY WRITE setShadowOffsetY NOTIFY shadowOffsetYChanged)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor NOTIFY shadowColorChanged)
    Q_PROPERTY(Shadow artboardShadow READ artboardShadow WRITE setArtboardShadow NOTIFY artboardShadowChanged)
    Q_PROPERTY(int cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(int backgroundCornerRadius READ backgroundCornerRadius WRITE setBackgroundCornerRadius NOTIFY
                   backgroundCornerRadiusChanged)

    // What the tool options panel reads of each designable property.
    Q_CLASSINFO("title.displayName", "Title")
    Q_CLASSINFO("title.tooltip", "Document title")
    Q_CLASSINFO("title.icon", "")
    Q_CLASSINFO("title.uiOrder", "0")
    Q_CLASSINFO("title.group", "")
    Q_CLASSINFO("dimensions.displayName", "Dimensions")
    Q_CLASSINFO("dimensions.tooltip", "Canvas dimensions")
    Q_CLASSINFO("dimensions.icon", "")
    Q_CLASSINFO("dimensions.uiOrder", "0")
    Q_CLASSINFO("dimensions.group", "")
    Q_CLASSINFO("canvasWidth.displayName", "Width")
    Q_CLASSINFO("canvasWidth.tooltip", "Canvas width in pixels")
    Q_CLASSINFO("canvasWidth.icon", "")
    Q_CLASSINFO("canvasWidth.uiOrder", "0")
    Q_CLASSINFO("canvasWidth.group", "")
    Q_CLASSINFO("canvasHeight.displayName", "Height")
    Q_CLASSINFO("canvasHeight.tooltip", "Canvas height in pixels")
    Q_CLASSINFO("canvasHeight.icon", "")
    Q_CLASSINFO("canvasHeight.uiOrder", "0")
    Q_CLASSINFO("canvasHeight.group", "")
    Q_CLASSINFO("spotlightColor.displayName", "Color")
    Q_CLASSINFO("spotlightColor.tooltip", "Spotlight overlay color")
    Q_CLASSINFO("spotlightColor.icon", "icons/color.qml")
    Q_CLASSINFO("spotlightColor.uiOrder", "100")
    Q_CLASSINFO("spotlightColor.group", "spotlight")
    Q_CLASSINFO("backgroundColor.displayName", "Background")
    Q_CLASSINFO("backgroundColor.tooltip", "Document background color")
    Q_CLASSINFO("backgroundColor.icon", "icons/color.qml")
    Q_CLASSINFO("backgroundColor.uiOrder", "0")
    Q_CLASSINFO("backgroundColor.group", "")
    APPLICATION_PROPERTY_HANDLER(artboardRect, "artboardRectEditRequested", "Size", "Artboard dimensions", "", "1",
                                 "artboard")
    Q_CLASSINFO("backgroundFill.displayName", "Background")
    Q_CLASSINFO("backgroundFill.tooltip", "Background fill type and settings")
    Q_CLASSINFO("backgroundFill.icon", "")
    Q_CLASSINFO("backgroundFill.uiOrder", "10")
    Q_CLASSINFO("backgroundFill.group", "artboard")
    Q_CLASSINFO("windowChrome.displayName", "Chrome")
    Q_CLASSINFO("windowChrome.tooltip", "Window title bar style")
    Q_CLASSINFO("windowChrome.icon", "")
    Q_CLASSINFO("windowChrome.uiOrder", "20")
    Q_CLASSINFO("windowChrome.group", "artboard")
    Q_CLASSINFO("paddingTop.displayName", "Top")
    Q_CLASSINFO("paddingTop.tooltip", "Top padding")
    Q_CLASSINFO("paddingTop.icon", "")
    Q_CLASSINFO("paddingTop.uiOrder", "0")
    Q_CLASSINFO("paddingTop.group", "")
    Q_CLASSINFO("paddingRight.displayName", "Right")
    Q_CLASSINFO("paddingRight.tooltip", "Right padding")
    Q_CLASSINFO("paddingRight.icon", "")
    Q_CLASSINFO("paddingRight.uiOrder", "0")
    Q_CLASSINFO("paddingRight.group", "")
    Q_CLASSINFO("paddingBottom.displayName", "Bottom")
    Q_CLASSINFO("paddingBottom.tooltip", "Bottom padding")
    Q_CLASSINFO("paddingBottom.icon", "")
    Q_CLASSINFO("paddingBottom.uiOrder", "0")
    Q_CLASSINFO("paddingBottom.group", "")
    Q_CLASSINFO("paddingLeft.displayName", "Left")
    Q_CLASSINFO("paddingLeft.tooltip", "Left padding")
    Q_CLASSINFO("paddingLeft.icon", "")
    Q_CLASSINFO("paddingLeft.uiOrder", "0")
    Q_CLASSINFO("paddingLeft.group", "")
    Q_CLASSINFO("frameRotation.displayName", "Frame Rotation")
    Q_CLASSINFO("frameRotation.tooltip", "Frame rotation in degrees (0/90/180/270)")
    Q_CLASSINFO("frameRotation.icon", "")
    Q_CLASSINFO("frameRotation.uiOrder", "0")
    Q_CLASSINFO("frameRotation.group", "")
    Q_CLASSINFO("frameFlipX.displayName", "Flip Horizontal")
    Q_CLASSINFO("frameFlipX.tooltip", "Flip frame horizontally")
    Q_CLASSINFO("frameFlipX.icon", "")
    Q_CLASSINFO("frameFlipX.uiOrder", "0")
    Q_CLASSINFO("frameFlipX.group", "")
    Q_CLASSINFO("frameFlipY.displayName", "Flip Vertical")
    Q_CLASSINFO("frameFlipY.tooltip", "Flip frame vertically")
    Q_CLASSINFO("frameFlipY.icon", "")
    Q_CLASSINFO("frameFlipY.uiOrder", "0")
    Q_CLASSINFO("frameFlipY.group", "")
    Q_CLASSINFO("shadowBlur.displayName", "Shadow Blur")
    Q_CLASSINFO("shadowBlur.tooltip", "Drop shadow blur radius")
    Q_CLASSINFO("shadowBlur.icon", "")
    Q_CLASSINFO("shadowBlur.uiOrder", "0")
    Q_CLASSINFO("shadowBlur.group", "")
    Q_CLASSINFO("shadowOffsetX.displayName", "Shadow Offset X")
    Q_CLASSINFO("shadowOffsetX.tooltip", "Drop shadow horizontal offset")
    Q_CLASSINFO("shadowOffsetX.icon", "")
    Q_CLASSINFO("shadowOffsetX.uiOrder", "0")
    Q_CLASSINFO("shadowOffsetX.group", "")
    Q_CLASSINFO("shadowOffsetY.displayName", "Shadow Offset Y")
    Q_CLASSINFO("shadowOffsetY.tooltip", "Drop shadow vertical offset")
    Q_CLASSINFO("shadowOffsetY.icon", "")
    Q_CLASSINFO("shadowOffsetY.uiOrder", "0")
    Q_CLASSINFO("shadowOffsetY.group", "")
    Q_CLASSINFO("shadowColor.displayName", "Shadow Color")
    Q_CLASSINFO("shadowColor.tooltip", "Drop shadow color")
    Q_CLASSINFO("shadowColor.icon", "")
    Q_CLASSINFO("shadowColor.uiOrder", "0")
    Q_CLASSINFO("shadowColor.group", "")
    Q_CLASSINFO("artboardShadow.displayName", "Shadow")
    Q_CLASSINFO("artboardShadow.tooltip", "Artboard drop shadow")
    Q_CLASSINFO("artboardShadow.icon", "icons/shadow.qml")
    Q_CLASSINFO("artboardShadow.uiOrder", "40")
    Q_CLASSINFO("artboardShadow.group", "artboard")
    Q_CLASSINFO("cornerRadius.displayName", "Corner Radius")
    Q_CLASSINFO("cornerRadius.tooltip", "Artboard corner radius in pixels")
    Q_CLASSINFO("cornerRadius.icon", "")
    Q_CLASSINFO("cornerRadius.uiOrder", "0")
    Q_CLASSINFO("cornerRadius.group", "")
    Q_CLASSINFO("backgroundCornerRadius.displayName", "Background Corner Radius")
    Q_CLASSINFO("backgroundCornerRadius.tooltip", "Outer artboard corner radius in pixels")
    Q_CLASSINFO("backgroundCornerRadius.icon", "")
    Q_CLASSINFO("backgroundCornerRadius.uiOrder", "0")
    Q_CLASSINFO("backgroundCornerRadius.group", "")

public:
    // Explicit, so that a CaptureModel pointer does not turn into a Document by implicit
    // conversion. The parent is optional; with one, Qt's object tree deletes the document along
    // with it.
    explicit Document(CaptureModel* captureModel, QObject* parent = nullptr);
    ~Document() override;

    QDateTime createdAt() const { return m_createdAt; }
    QDateTime modifiedAt() const { return m_modifiedAt; }
    QString title() const { return m_title; }
    QSize dimensions() const { return m_dimensions; }
    int canvasWidth() const { return m_canvasWidth; }
    int canvasHeight() const { return m_canvasHeight; }
    CaptureModel* captureModel() const { return m_captureModel; }
    // No frame index is stored among the fields of this class, so unlike most getters here this
    // one is not an inline field read.
    int currentFrame() const;
    CompositionModel* compositionModel() const { return m_compositionModel; }
    // Undoable edits go through this stack. Calling the annotation operations of this class
    // directly changes the document without leaving a command to undo.
    DocumentCommandStack* commandStack() const { return m_commandStack; }
    AssetManager* assetManager() const { return m_assetManager; }
    AnnotationClipboardManager* clipboardManager() const { return m_clipboardManager; }
    // Derived from the fill type and not stored: a negative type means no background, while 0 and
    // above count as enabled, so type 0 is a real fill. For this reason the property shares
    // backgroundFillChanged and has no setter; turning the background off means assigning a fill
    // with a negative type.
    Q_INVOKABLE bool backgroundEnabled() const { return m_backgroundFill.type >= 0; }
    // The class stores no dirty flag. What it keeps of a save is a content version and an undo
    // index, so code that affects the answer has to emit isDirtyChanged itself.
    bool isDirty() const;
    // A flag of its own and not the opposite of isDirty(), with its own signal; both have to be
    // kept up to date.
    bool isSaved() const { return m_isSaved; }
    bool isWritingFile() const { return m_isWritingFile; }
    // Separate from isWritingFile(), which reports just the m_isWritingFile flag. The two have
    // different change signals, so a binding has to follow the one it really means.
    bool isSaving() const;
    bool isCapturingThumbnail() const { return m_isCapturingThumbnail; }
    // Read-only for QML, as the property has no WRITE; native code sets it through
    // setIsImportedImage(). STORED false marks it as a value that code walking the meta-object
    // should not persist.
    bool isImportedImage() const { return m_isImportedImage; }
    bool canUndo() const;
    bool canRedo() const;
    QString undoText() const;
    QString redoText() const;
    QColor spotlightColor() const { return m_spotlightColor; }
    QColor backgroundColor() const { return m_backgroundColor; }
    // Returned by value, like the fill, chrome and shadow below. Changing a field of the returned
    // copy leaves the document as it was; the whole value has to go back through the setter.
    ArtboardRect artboardRect() const { return m_artboardRect; }
    BackgroundFill backgroundFill() const { return m_backgroundFill; }
    ToggleOption windowChrome() const { return m_windowChrome; }
    int paddingTop() const { return m_paddingTop; }
    int paddingRight() const { return m_paddingRight; }
    int paddingBottom() const { return m_paddingBottom; }
    int paddingLeft() const { return m_paddingLeft; }
    int frameRotation() const { return m_frameRotation; }
    bool frameFlipX() const { return m_frameFlipX; }
    bool frameFlipY() const { return m_frameFlipY; }
    double shadowBlur() const { return m_shadowBlur; }
    double shadowOffsetX() const { return m_shadowOffsetX; }
    double shadowOffsetY() const { return m_shadowOffsetY; }
    QColor shadowColor() const { return m_shadowColor; }
    Shadow artboardShadow() const { return m_artboardShadow; }
    int cornerRadius() const { return m_cornerRadius; }
    int backgroundCornerRadius() const { return m_backgroundCornerRadius; }
    // Invokable and not a property, and there is no signal for a changed path. A QML binding that
    // calls it is not refreshed when the path changes; QML can call it again from a handler of a
    // save signal.
    Q_INVOKABLE QString filePath() const { return m_filePath; }

    void setTitle(const QString& title);
    void setDimensions(const QSize& dimensions);
    void setCanvasWidth(int width);
    void setCanvasHeight(int height);
    void setCurrentFrame(int frameIndex);
    void setSpotlightColor(const QColor& color);
    void setBackgroundColor(const QColor& color);
    void setArtboardRect(const ArtboardRect& rect);
    // Also decides backgroundEnabled, which is read from the type of this fill.
    void setBackgroundFill(const BackgroundFill& fill);
    void setWindowChrome(const ToggleOption& chrome);
    // The four paddings have separate setters and signals, so writing all of them passes through
    // intermediate layouts. Code that changes several as one step should hold the artboard sync
    // guard meanwhile and settle the artboard itself.
    void setPaddingTop(int padding);
    void setPaddingRight(int padding);
    void setPaddingBottom(int padding);
    void setPaddingLeft(int padding);
    // In degrees, where the values meant are the quarter turns 0, 90, 180 and 270, as the
    // property's tooltip says.
    void setFrameRotation(int rotation);
    void setFrameFlipX(bool flip);
    void setFrameFlipY(bool flip);
    void setShadowBlur(double blur);
    void setShadowOffsetX(double offset);
    void setShadowOffsetY(double offset);
    void setShadowColor(const QColor& color);
    void setArtboardShadow(const Shadow& shadow);
    void setCornerRadius(int radius);
    void setBackgroundCornerRadius(int radius);
    void setIsImportedImage(bool imported);
    // Neither invokable nor a slot, so QML can read the path but has no way to set it except by
    // saving under a path or URL.
    void setFilePath(const QString& path);

    // Written by the command stack's title, dimension and frame commands.
    void assignTitle(const QString& title);
    // Kept apart from setDimensions(), which is the property's WRITE accessor. Commands need an
    // entry of their own: an undo or redo that went through a setter that records commands would
    // add to the history it is replaying.
    void assignDimensions(const QSize& dimensions);

    // While set, changing the artboard neither moves the capture selection nor the paddings,
    // and recomputeArtboardFromPadding does nothing. The artboard commands set it around their
    // own sequences of property writes.
    void setArtboardSyncGuard(bool guard) { m_artboardSyncGuard = guard; }
    // Lets a caller remember the current state before setting the guard. The guard is a plain flag
    // and not a counter, so with nested use the inner code must put back the value it found; if it
    // simply wrote false, it would end the outer hold early.
    bool artboardSyncGuard() const { return m_artboardSyncGuard; }

    // Set by the capture start for a text-recognition capture, before any frame is captured.
    void setTextRecognitionCapture(bool textRecognition);
    // Exposed as a property without a NOTIFY signal, so it suits a one-time read and not a
    // binding. This is why it has to be set before the first frame arrives.
    bool isTextRecognitionCapture() const { return m_textRecognitionCapture; }

    // Makes the present state the clean one without a file being written, as is needed after
    // building content that should not count as an edit.
    void markAsClean();
    void updateModifiedTime();
    bool canContinueInitialSaveInBackground() const;

    // Const: it returns a rectangle and leaves the stored artboard untouched, so the caller has to
    // assign the result for it to take effect.
    Q_INVOKABLE QRect computeArtboardRect() const;
    // The direction from artboard to paddings; recomputeArtboardFromPadding() is the opposite one.
    // Run without a hold, each could set off the other, so a change to either has to keep the sync
    // guard in mind.
    Q_INVOKABLE void updatePaddingFromArtboard(const QRect& artboard);
    Q_INVOKABLE void initializeArtboardFromCapture();
    void recomputeArtboardFromPadding();
    // Dimensions and canvas size are separate values with separate signals, so after a change of
    // the capture each has its own update call.
    void updateDimensionsFromCapture();
    void updateCanvasSizeFromCapture();
    // The groups declared in the class info above are "artboard" and "spotlight"; the remaining
    // properties have an empty group. The returned map iterates by key, so a reader who wants the
    // order of the uiOrder entries has to sort by them itself.
    Q_INVOKABLE QVariantMap collectPropertiesByGroup(const QString& group);

    // Saving and thumbnail.
    // The image the next save stores as the thumbnail.
    void setThumbnailImage(const QImage& image);
    // A null image means that no thumbnail is waiting for the next save. It says nothing about
    // lastThumbnail(), which is held in another field.
    bool hasThumbnailImage() const { return !m_thumbnailImage.isNull(); }
    // Returning a QImage by value is cheap, since copies share their pixels until one of them is
    // modified.
    QImage thumbnailImage() const { return m_thumbnailImage; }
    // The thumbnail the last save stored or, when it failed, tried to store.
    QImage lastThumbnail() const { return m_lastThumbnail; }
    // Not the same question as hasThumbnailImage(), which looks at the pending image alone.
    Q_INVOKABLE bool hasThumbnail() const;
    // Const, so it hands back the path to use and does not change the document's own file path.
    QString prepareSavePath(const QString& requested) const;
    // The overloads let QML pass a plain path, nothing, or the URL that a file dialog returns. The
    // item is borrowed, not owned, and the grab finishes after this call has returned.
    Q_INVOKABLE void saveWithThumbnailAsync(QQuickItem* exportableContent, const QString& filePath);
    Q_INVOKABLE void saveWithThumbnailAsync(QQuickItem* exportableContent);
    Q_INVOKABLE void saveWithThumbnailAsync(QQuickItem* exportableContent, const QUrl& fileUrl);
    // A thumbnail is grabbed only from a document whose annotations hold at most this many and
    // at most this much (their stored bytes), and a grab not back within the bound is given up:
    // the save never waits on a window nor draws more than a thumbnail needs.
    static constexpr int kThumbnailGrabMaxAnnotations = 250;
    // 128 * 1024 is 131072 bytes. Both limits are inclusive and both must hold: 250 annotations
    // with 131072 bytes may still be grabbed, while 251 small ones, or a single one of 131073
    // bytes, may not.
    static constexpr qsizetype kThumbnailGrabMaxBytes = 128 * 1024;
    // In milliseconds, so one second; after that the save goes on without the grab.
    static constexpr int kThumbnailGrabBoundMs = 1000;

    // A composite capture as an arrangement of image annotations: the desktop at the bottom,
    // every window above it front-most on top, each with rounded corners and a drop shadow,
    // placed where it was on the screen (document pixels: the screen's device pixels). Not
    // undoable: the arrangement is the document's clean state.
    void setupCompositeAnnotations(QImage desktop, const QList<WindowInfo>& windows, QList<QImage> images,
                                   const QRect& screenRect, double devicePixelRatio);
    // The image with corners rounded to 10 px and a soft shadow 6 px lower on a transparent
    // margin of 90 px on every side.
    static QImage bakeShadow(const QImage& image);

    // Annotations (called by the command stack's commands, never from QML).
    QString addAnnotation(const QString& type, const QVariantMap& properties);
    // Takes the id from the caller, where addAnnotation() returns one. Undoing a removal can
    // therefore bring the annotation back under its old id, and other commands in the history that
    // name this id still find it. Annotation and composition data travel separately, and both are
    // needed to rebuild it.
    void restoreAnnotation(const QString& annotationId, const QString& type, const QCborMap& annotationData,
                           const QCborMap& compositionData);
    void removeAnnotation(const QString& annotationId);
    // Returns a pointer the caller does not own. Keep the id and look it up again instead of
    // storing the pointer, since removing and restoring an annotation can leave another object
    // behind the same id.
    Annotation* getAnnotation(const QString& annotationId) const;
    QString getAnnotationType(const QString& annotationId) const;
    QVariant getAnnotationProperty(const QString& annotationId, const QString& property) const;
    void setAnnotationProperty(const QString& annotationId, const QString& property, const QVariant& value);
    // Takes the annotation as well as the value because the target type depends on which property
    // of which annotation is meant. QML and stored data may deliver a value in another type, such
    // as a number as text.
    QVariant convertValueToPropertyType(Annotation* annotation, const QString& property, const QVariant& value) const;
    QStringList getAllAnnotationIds() const;
    QPointF getAnnotationControlPointPosition(const QString& annotationId, const QString& controlPointId) const;
    void updateAnnotationControlPoint(const QString& annotationId, const QString& controlPointId,
                                      const QPointF& position);
    QRectF getAnnotationBounds(const QString& annotationId) const;
    // The source tells the annotation what kind of resize the new bounds come from, so callers
    // have to pass the true one and not a convenient default.
    void updateAnnotationBounds(const QString& annotationId, const QRectF& bounds, EditorTypes::ResizeSource source);
    QTransform getAnnotationTransform(const QString& annotationId) const;
    void setAnnotationTransform(const QString& annotationId, const QTransform& transform);
    // Returns two answers through the reference parameters. Initialise both variables before the
    // call, so that they hold a defined value whatever the id.
    void getAnnotationFlip(const QString& annotationId, bool& flipX, bool& flipY) const;
    void setAnnotationFlip(const QString& annotationId, bool flipX, bool flipY);
    void toggleAnnotationFlip(const QString& annotationId, bool horizontal);
    QTransform moveAnnotation(const QString& annotationId, const QPointF& delta);
    QTransform rotateAnnotation(const QString& annotationId, double angleDegrees);
    // The composition is the placement side of an annotation, kept apart from the annotation's own
    // data, just as restoreAnnotation() takes the two separately.
    AnnotationComposition* getComposition(const QString& annotationId) const;
    // A set, so an image shared by two annotations is listed once. Its order is unspecified and
    // must not be relied on.
    QSet<QString> getReferencedAssetIds() const;
    // A list and not a set, because the sequence itself is the information. To reorder, read this
    // list, rearrange it and pass the complete result to setAnnotationOrder().
    QStringList getAnnotationOrder() const;
    void setAnnotationOrder(const QStringList& order);

public slots:
    // Slots can be called from QML as well as connected to signals, so everything in this section
    // is part of what the interface may trigger.
    void undo();
    void redo();
    void clearHistory();
    // The write ends after this returns, so success or failure is learned from the save signals
    // and not from the call. As the name is overloaded, a connection by function pointer has to
    // pick one with qOverload.
    void saveAsync(const QString& filePath);
    void saveAsync();
    void saveAsync(const QUrl& fileUrl);
    // Unlike saveAsync(), this reports its result directly through the return value.
    bool exportTo(const QString& filePath, const QString& format);

signals:
    // The property signals carry no value. A listener calls the getter, so the field must already
    // hold the new value when the signal goes out.
    void titleChanged();
    void dimensionsChanged();
    void canvasWidthChanged();
    void canvasHeightChanged();
    void spotlightColorChanged();
    void backgroundColorChanged();
    void artboardRectChanged();
    // Notifies two properties, backgroundFill and backgroundEnabled.
    void backgroundFillChanged();
    void windowChromeChanged();
    void paddingTopChanged();
    void paddingRightChanged();
    void paddingBottomChanged();
    void paddingLeftChanged();
    void frameRotationChanged();
    void frameFlipXChanged();
    void frameFlipYChanged();
    void shadowBlurChanged();
    void shadowOffsetXChanged();
    void shadowOffsetYChanged();
    void shadowColorChanged();
    void artboardShadowChanged();
    void cornerRadiusChanged();
    void backgroundCornerRadiusChanged();
    // No property names this as its NOTIFY, so bindings to canvasWidth and canvasHeight don't
    // react to it; they need their own two signals. It serves listeners that want the size as a
    // whole.
    void canvasSizeChanged();
    void currentFrameChanged();
    void modifiedAtChanged();
    void isDirtyChanged();
    void isSavedChanged();
    void isWritingFileChanged();
    void isSavingChanged();
    void isCapturingThumbnailChanged();
    void canUndoChanged();
    void canRedoChanged();
    void undoTextChanged();
    void redoTextChanged();
    void documentSaveStarted(const QString& filePath);
    void documentSaveCompleted(const QString& filePath);
    void documentSaved(const QString& filePath);
    // Both arguments are strings, so the compiler won't notice if they are swapped: the message
    // comes first, then the source.
    void documentSaveError(const QString& message, const QString& source);
    // A save went ahead without parts it could not read; `message` says which.
    void documentSaveWarning(const QString& message);
    void saveAlreadyInProgress();
    void saveAsNeeded();
    void isImportedImageChanged();
    void documentExported(const QString& filePath, const QString& format);
    void documentClosed();

private:
    // The plain setter: store and signal only when the value changes.
    template <typename T>
    void assignAndNotify(T& member, const T& value, void (Document::*changed)())
    {
        // The comparison stops signal loops: a binding that writes the same value back ends here.
        // With a padding of 75, assigning 75 emits nothing, while 80 is stored and signalled once.
        // Doubles are compared exactly, so even a tiny difference counts as a change.
        if (member == value)
            return;
        // Stored before the signal, because directly connected listeners run inside the emit and
        // read the getter at once.
        member = value;
        // The signal is passed as a member pointer and called on this object, which lets one
        // template serve fields of many types. Both arguments fix T, so value and field must have
        // exactly the same type: an int passed for a double field does not compile.
        Q_EMIT(this->*changed)();
    }

    void connectCaptureModel();
    void connectCommandStack();
    // Made for one annotation at a time, with the id passed along. Qt drops the connections when
    // the annotation is destroyed, so an object created again under the same id has to be
    // connected again.
    void connectAnnotationGeometry(const QString& annotationId, Annotation* annotation);
    // The version and undo index arrive as arguments because the user may go on editing while the
    // file is written. They describe the content that was saved; reading the current values here
    // would mark later edits as saved.
    void onSaveFinished(bool ok, const QString& path, int savedContentVersion, int savedUndoIndex);
    void useCurrentFrameAsThumbnail();
    // Why the thumbnail of a save is not grabbed from `exportableContent` (empty when it is):
    // a window that draws no frame, or annotations that cost more to draw than a thumbnail may.
    QString thumbnailGrabRefusal(QQuickItem* exportableContent) const;
    // The field and its signal are passed together and must match: handing over m_paddingTop with
    // paddingLeftChanged would compile but refresh the wrong bindings.
    bool setPaddingValue(int& field, int value, void (Document::*changed)());

    QString m_title = QStringLiteral("Untitled");
    QSize m_dimensions;
    int m_canvasWidth = 1920;
    int m_canvasHeight = 1080;
    // Black at an alpha of 178 out of 255, about 70 percent opaque.
    QColor m_spotlightColor = QColor(0, 0, 0, 178);
    QColor m_backgroundColor = QColor(0x1c, 0x1c, 0x1c);
    ArtboardRect m_artboardRect;
    BackgroundFill m_backgroundFill;
    ToggleOption m_windowChrome;
    // Equal on all sides at the start, so together they add 150 across and 150 down.
    int m_paddingTop = 75;
    int m_paddingRight = 75;
    int m_paddingBottom = 75;
    int m_paddingLeft = 75;
    int m_frameRotation = 0;
    bool m_frameFlipX = false;
    bool m_frameFlipY = false;
    double m_shadowBlur = 20.0;
    double m_shadowOffsetX = 0.0;
    // Y grows downwards in Qt, so a positive offset drops the shadow below the frame.
    double m_shadowOffsetY = 4.0;
    // Black at an alpha of 51 out of 255, exactly 20 percent.
    QColor m_shadowColor = QColor(0, 0, 0, 51);
    // Stored besides the four single shadow fields above, with its own setter and signal.
    Shadow m_artboardShadow;
    int m_cornerRadius = 0;
    int m_backgroundCornerRadius = 0;
    QDateTime m_createdAt;
    QDateTime m_modifiedAt;
    bool m_isSaved = false;
    bool m_isWritingFile = false;
    // This and the undo index start at -1, before any save has filled them in. They belong to the
    // same save and should be updated together.
    int m_savedContentVersion = -1;
    int m_savedUndoIndex = -1;
    // An optional keeps two cases apart that an empty string alone would merge: no save is
    // waiting, or one is waiting with an empty path. Test it with has_value() and not by looking
    // for an empty path.
    std::optional<QString> m_deferredSavePath;
    bool m_isCapturingThumbnail = false;
    bool m_isImportedImage = false;
    bool m_artboardSyncGuard = false;
    // Set by the document loader for the whole load: the same hold, for the loader's writes.
    bool m_isLoading = false;
    bool m_textRecognitionCapture = false;
    QString m_filePath;
    // Null until an image is set. Kept apart from m_lastThumbnail so that a fresh grab can be told
    // from one already used by a save.
    QImage m_thumbnailImage;
    // The thumbnail the last save wrote or tried to write; a later save without a new grab
    // stores it again, so that the archive keeps its thumbnail entry.
    QImage m_lastThumbnail;

    // These pointers start out null, so the constructor has to set them before any getter or
    // connection uses them.
    CaptureModel* m_captureModel = nullptr;
    CompositionModel* m_compositionModel = nullptr;
    DocumentCommandStack* m_commandStack = nullptr;
    AssetManager* m_assetManager = nullptr;
    AnnotationClipboardManager* m_clipboardManager = nullptr;
};
