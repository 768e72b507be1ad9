/*
 * Holds the state of one open capture and ties together its capture model, undo stack, annotation
 * model and file writing. The title, dimension and frame setters hand their change to the command
 * stack, while assignTitle(), assignDimensions() and the styling setters write the field and emit
 * its signal. Signals from the capture model drive the derived sizes: a new selection updates the
 * dimensions and the artboard, a new frame the canvas size. Artboard, padding and selection depend
 * on each other, and equality tests end the round trips between them. A save takes a snapshot on
 * the calling thread, writes it on a pool thread and comes back to onSaveFinished(), with
 * m_isWritingFile barring a second save meanwhile.
 */
#include "document/Document.h"

#include "capture/CaptureModel.h"
#include "core/Logger.h"
#include "document/AnnotationClipboardManager.h"
#include "document/CompositionModel.h"
#include "document/ItemGrab.h"
#include "document/TextureLimits.h"
#include "document/TransformHelper.h"
#include "document/annotations/Annotation.h"
#include "document/annotations/AnnotationFactory.h"
#include "document/annotations/PropertyMetadataCollector.h"
#include "document/commands/DocumentCommandStack.h"
#include "document/format/AssetManager.h"
#include "document/format/CborSerializationUtils.h"
#include "document/format/DocumentSerializer.h"

#include <QCborValue>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJSEngine>
#include <QJSValue>
#include <QJSValueIterator>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QUndoStack>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Formats a value for the log with six significant digits: 1.25 gives 1.25, and 1234567.0 gives
// 1.23457e+06. Too coarse for anything that is stored or computed with.
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

// The capture model may be null; one that is given becomes a child of the document and is
// destroyed with it. The helpers are created before any signal is connected, because the handlers
// use them without checking.
Document::Document(CaptureModel* captureModel, QObject* parent)
    : QObject(parent)
    , m_createdAt(QDateTime::currentDateTime())
    , m_modifiedAt(QDateTime::currentDateTime())
    , m_captureModel(captureModel)
{
    // Fills in only the choices the user can pick from; which of them is on is left as the member
    // was initialised.
    m_windowChrome.options = {
        OptionItem{QStringLiteral("Traffic lights"), QStringLiteral("icons/chrome_apple.qml"),
                   QStringLiteral("chrome")},
        OptionItem{QStringLiteral("Windows"), QStringLiteral("icons/chrome_windows.qml"), QStringLiteral("chrome")},
    };

    m_compositionModel = new CompositionModel(m_captureModel, this);
    m_commandStack = new DocumentCommandStack(this, this);
    m_assetManager = new AssetManager(this);
    m_clipboardManager = new AnnotationClipboardManager(this, this);
    m_assetManager->setDocument(this);

    // Stays at 0 x 0 for a document without a capture, or while the selection is empty, because
    // updateDimensionsFromCapture() then returns without writing.
    m_dimensions = QSize(0, 0);
    if (m_captureModel) {
        m_captureModel->setParent(this);
        m_captureModel->setDocument(this);
        connectCaptureModel();
        // The signals connected above report only later changes, so the state the capture model
        // already has is read once here.
        updateDimensionsFromCapture();
        updateCanvasSizeFromCapture();
        initializeArtboardFromCapture();
    }
    // Written straight to the field, so that a new document starts with a title but without an
    // undo step for it.
    m_title = DocumentSerializer::generateCaptureBaseName(m_createdAt);
    connectCommandStack();

    // Covers annotations added one at a time. Without this connection, changes to their geometry
    // would not reach the listeners of the command stack.
    connect(m_compositionModel, &CompositionModel::annotationAdded, this,
            [this](const QString& annotationId, Annotation* annotation) {
        connectAnnotationGeometry(annotationId, annotation);
    });
    // Annotations that arrive by loading come in one model reset, without annotationAdded.
    connect(m_compositionModel, &CompositionModel::modelReset, this, [this]() {
        for (const QString& id : m_compositionModel->getAllAnnotationIds()) {
            if (Annotation* annotation = m_compositionModel->getAnnotation(id)) {
                // A reset can leave annotations in the model that are connected already. Dropping
                // the old connection first keeps each geometry change from being reported twice.
                disconnect(annotation, &Annotation::geometryChanged, this, nullptr);
                connectAnnotationGeometry(id, annotation);
            }
        }
    });

    LOG_INFO("Document", QStringLiteral("Created new document: %1").arg(m_title));
}

// Listeners of documentClosed() run while the models and the command stack still exist: QObject
// deletes the children only after this body. They must not keep the document pointer beyond the
// signal.
Document::~Document()
{
    LOG_INFO("Document", QStringLiteral("Destroying document: %1").arg(m_title));
    emit documentClosed();
}

// The flag is kept here as well as passed on, because canContinueInitialSaveInBackground() reads
// the document's own copy.
void Document::setTextRecognitionCapture(bool textRecognition)
{
    m_textRecognitionCapture = textRecognition;
    if (m_captureModel)
        m_captureModel->setTextRecognitionCapture(textRecognition);
}

// Needs a capture model that is not null; the constructor checks this before the call. Calling it
// twice would run each handler twice per signal.
void Document::connectCaptureModel()
{
    connect(m_captureModel, &CaptureModel::screenshotChanged, this, &Document::isDirtyChanged);
    // The direct connection runs the handler inside the emit, so the emitter goes on only after it
    // has returned, and the images passed by reference are still alive while they are used.
    connect(m_captureModel, &CaptureModel::compositeCaptured, this,
            [this](const QImage& desktop, const QList<WindowInfo>& windows, const QList<QImage>& images,
                   const QRect& screenRect, double devicePixelRatio, const QImage& thumbnail) {
        setThumbnailImage(thumbnail);
        setupCompositeAnnotations(desktop, windows, images, screenRect, devicePixelRatio);
    },
            Qt::DirectConnection);
    // Starts the save that saveAsync() put off while the capture was being finalized. An empty
    // stored path is still a request, to save under the document's own path; only an unset
    // optional means that no save waits.
    connect(m_captureModel, &CaptureModel::captureFramesFinalized, this, [this]() {
        if (!m_deferredSavePath)
            return;
        // The path is copied and the request cleared before saveAsync() runs, since that call may
        // store a new request. For the save to start, the capture model must no longer report
        // finalization as pending at this point, or the path would merely be put off again.
        const QString path = *m_deferredSavePath;
        m_deferredSavePath.reset();
        saveAsync(path);
    });
    // A request still waiting when finalization ends was not picked up by captureFramesFinalized,
    // and is dropped so that it cannot start a save much later. isSaving() counts pending
    // finalization, hence the signal in both directions.
    connect(m_captureModel, &CaptureModel::captureFinalizationPendingChanged, this, [this]() {
        if (!m_captureModel->captureFinalizationPending() && m_deferredSavePath)
            m_deferredSavePath.reset();
        emit isSavingChanged();
    });
    // Also runs when setArtboardRect() changes the selection itself. That round trip ends in
    // recomputeArtboardFromPadding(), which finds the artboard equal to the selection mask and
    // returns.
    connect(m_captureModel, &CaptureModel::currentSelectionChanged, this, [this]() {
        updateDimensionsFromCapture();
        recomputeArtboardFromPadding();
        updateModifiedTime();
    });
    // The canvas is measured from the media size the capture model reports, so it is checked again
    // whenever the frame changes.
    connect(m_captureModel, &CaptureModel::currentFrameChanged, this, [this]() {
        updateModifiedTime();
        updateCanvasSizeFromCapture();
    });
}

// Passes the stack's signals on as the document's own, so that the interface needs to know only
// the document. isDirtyChanged has a second source, the screenshot signal of the capture model,
// because isDirty() depends on both.
void Document::connectCommandStack()
{
    connect(m_commandStack, &DocumentCommandStack::dirtyChanged, this, &Document::isDirtyChanged);
    connect(m_commandStack, &DocumentCommandStack::canUndoChanged, this, &Document::canUndoChanged);
    connect(m_commandStack, &DocumentCommandStack::canRedoChanged, this, &Document::canRedoChanged);
    connect(m_commandStack, &DocumentCommandStack::undoTextChanged, this, &Document::undoTextChanged);
    connect(m_commandStack, &DocumentCommandStack::redoTextChanged, this, &Document::redoTextChanged);
    connect(m_commandStack, &DocumentCommandStack::currentFrameChanged, this, &Document::currentFrameChanged);
    // An image goes only when no annotation in the model shows it and no command refers to it. Of
    // two annotations sharing one asset, removing the first therefore leaves the image in place
    // for the second.
    connect(m_commandStack, &DocumentCommandStack::assetReleased, this, [this](const QString& assetId) {
        // A step still in the history may bring back an annotation that shows the image.
        if (!assetId.isEmpty() && m_assetManager && !getReferencedAssetIds().contains(assetId)
            && !m_commandStack->commandsReferToAsset(assetId))
            m_assetManager->removeAsset(assetId);
    });
}

// Reports a geometry change through the command stack's signal, with the id under which the model
// holds the annotation. The id is captured by value because the annotation's signal does not carry
// it.
void Document::connectAnnotationGeometry(const QString& annotationId, Annotation* annotation)
{
    if (!annotation)
        return;
    connect(annotation, &Annotation::geometryChanged, this,
            [this, annotationId]() { emit m_commandStack->annotationGeometryChanged(annotationId); });
}

// Derived state.

int Document::currentFrame() const
{
    return m_captureModel ? m_captureModel->currentFrameIndex() : 0;
}

// Unsaved commands count first, even in a document that has been saved. One that was never saved
// is dirty as soon as it has a frame: a fresh capture with one frame and no edits gives true, and
// false once it is saved.
bool Document::isDirty() const
{
    if (m_commandStack && m_commandStack->isDirty())
        return true;
    if (m_isSaved)
        return false;
    return m_captureModel && m_captureModel->frameCount() > 0;
}

// Wider than m_isWritingFile: it is true as well while the capture is still being finalized, when
// saveAsync() can only put a request off.
bool Document::isSaving() const
{
    return m_isWritingFile || (m_captureModel && m_captureModel->captureFinalizationPending());
}

bool Document::canUndo() const
{
    return m_commandStack->undoStack()->canUndo();
}

bool Document::canRedo() const
{
    return m_commandStack->undoStack()->canRedo();
}

QString Document::undoText() const
{
    return m_commandStack->undoStack()->undoText();
}

QString Document::redoText() const
{
    return m_commandStack->undoStack()->redoText();
}

// Setters.

void Document::setTitle(const QString& title)
{
    // An equal title makes no undo step.
    if (title == m_title)
        return;
    // The field is not written here. The change goes through the command stack so that it can be
    // undone, and assignTitle() is the method that writes the value without making a step.
    m_commandStack->setTitle(title);
    LOG_DEBUG("Document", QStringLiteral("Title change requested: %1").arg(title));
}

// Makes an undoable change, unlike updateDimensionsFromCapture(), which writes the field directly
// because the size there merely follows the capture.
void Document::setDimensions(const QSize& dimensions)
{
    if (dimensions == m_dimensions)
        return;
    m_commandStack->setDimensions(dimensions);
    LOG_DEBUG("Document",
              QStringLiteral("Dimensions change requested: %1x%2").arg(dimensions.width()).arg(dimensions.height()));
}

// Writes the value and signals it without comparing and without an undo step. Calling setTitle()
// at this level would make a command out of applying one.
void Document::assignTitle(const QString& title)
{
    m_title = title;
    emit titleChanged();
}

void Document::assignDimensions(const QSize& dimensions)
{
    m_dimensions = dimensions;
    emit dimensionsChanged();
}

// Compares with the capture model, which holds the current frame; the document keeps no copy.
// Without a capture the request is ignored. The index is passed on without a range check.
void Document::setCurrentFrame(int frameIndex)
{
    if (!m_captureModel || m_captureModel->currentFrameIndex() == frameIndex)
        return;
    m_commandStack->setCurrentFrame(frameIndex);
    LOG_DEBUG("Document", QStringLiteral("Frame change requested: %1").arg(frameIndex));
}

// canvasSizeChanged is shared with the height, so setting both values emits it twice, and the
// first time with the old height still in place.
void Document::setCanvasWidth(int width)
{
    if (width == m_canvasWidth)
        return;
    m_canvasWidth = width;
    emit canvasWidthChanged();
    emit canvasSizeChanged();
}

void Document::setCanvasHeight(int height)
{
    if (height == m_canvasHeight)
        return;
    m_canvasHeight = height;
    emit canvasHeightChanged();
    emit canvasSizeChanged();
}

// Like the other styling setters, this takes effect at once and makes no undo step itself. The
// equality test keeps a binding that writes the same value back from going round in a loop.
void Document::setSpotlightColor(const QColor& color)
{
    if (color == m_spotlightColor)
        return;
    m_spotlightColor = color;
    emit spotlightColorChanged();
    LOG_DEBUG("Document", QStringLiteral("Spotlight color changed: %1").arg(color.name(QColor::HexRgb)));
}

void Document::setBackgroundColor(const QColor& color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    emit backgroundColorChanged();
    LOG_DEBUG("Document", QStringLiteral("Background color changed: %1").arg(color.name(QColor::HexRgb)));
}

void Document::setBackgroundFill(const BackgroundFill& fill)
{
    if (fill == m_backgroundFill)
        return;
    // A negative type means no fill. Only the step between no fill and some fill changes the
    // artboard, as padding counts only with a fill: going from -1 to 0 toggles, going from 0 to 2
    // does not.
    const bool toggled = (m_backgroundFill.type < 0) != (fill.type < 0);
    // Has to be written before the artboard is recomputed, which reads the type from this field.
    m_backgroundFill = fill;
    emit backgroundFillChanged();
    if (toggled)
        recomputeArtboardFromPadding();
    LOG_DEBUG("Document", QStringLiteral("Background fill changed to type: %1").arg(fill.type));
}

// Stores the artboard and carries a change of its size back to what it was derived from: the
// capture selection without a fill, the padding with one. recomputeArtboardFromPadding() works in
// the opposite direction.
void Document::setArtboardRect(const ArtboardRect& rect)
{
    if (rect == m_artboardRect)
        return;
    // Compares sizes only. A pure move is stored and signalled but leaves the selection and the
    // padding as they are.
    const bool resized = rect.width != m_artboardRect.width || rect.height != m_artboardRect.height;
    m_artboardRect = rect;
    emit artboardRectChanged();
    // While a file is loading, artboard, padding and selection arrive one after another; adjusting
    // one to the other halfway would overwrite values that have been read.
    if (!resized || !m_captureModel || m_artboardSyncGuard || m_isLoading)
        return;
    if (m_backgroundFill.type < 0) {
        // The artboard is in native pixels, the capture selection in logical ones: convert, so
        // that the native selection mask afterwards equals the artboard at any pixel ratio.
        const QRectF logical = m_captureModel->toLogicalPixels(QRectF(rect.x, rect.y, rect.width, rect.height));
        // Each value is rounded on its own. The selection change comes back through
        // recomputeArtboardFromPadding(), which takes over the mask as it then is, so any
        // difference from rounding ends up in the artboard.
        m_captureModel->updateCurrentSelection(qRound(logical.x()), qRound(logical.y()), qRound(logical.width()),
                                               qRound(logical.height()));
    } else {
        // With a fill the selection stays where it is and only the border around it grows or
        // shrinks.
        updatePaddingFromArtboard(QRect(rect.x, rect.y, rect.width, rect.height));
    }
}

void Document::setWindowChrome(const ToggleOption& chrome)
{
    assignAndNotify(m_windowChrome, chrome, &Document::windowChromeChanged);
}

// Takes the field by reference and its signal as a member pointer, so that the four sides share
// one comparison. The artboard is deliberately untouched: updatePaddingFromArtboard() sets the
// sides one by one, and a recomputation after the first would use a mix of new and old values.
// Code that changes padding calls recomputeArtboardFromPadding() afterwards.
bool Document::setPaddingValue(int& field, int value, void (Document::*changed)())
{
    if (field == value)
        return false;
    field = value;
    emit(this->*changed)();
    return true;
}

void Document::setPaddingTop(int padding)
{
    setPaddingValue(m_paddingTop, padding, &Document::paddingTopChanged);
}

void Document::setPaddingRight(int padding)
{
    setPaddingValue(m_paddingRight, padding, &Document::paddingRightChanged);
}

void Document::setPaddingBottom(int padding)
{
    setPaddingValue(m_paddingBottom, padding, &Document::paddingBottomChanged);
}

void Document::setPaddingLeft(int padding)
{
    setPaddingValue(m_paddingLeft, padding, &Document::paddingLeftChanged);
}

// The angle is kept as given and not reduced to one turn, so 0 and 360 count as different values
// and changing between them emits the signal.
void Document::setFrameRotation(int rotation)
{
    if (rotation == m_frameRotation)
        return;
    m_frameRotation = rotation;
    emit frameRotationChanged();
    LOG_DEBUG("Document", QStringLiteral("Frame rotation changed: %1").arg(rotation));
}

void Document::setFrameFlipX(bool flip)
{
    if (flip == m_frameFlipX)
        return;
    m_frameFlipX = flip;
    emit frameFlipXChanged();
    LOG_DEBUG("Document", QStringLiteral("Frame flipX changed: %1").arg(QLatin1StringView(flip ? "true" : "false")));
}

void Document::setFrameFlipY(bool flip)
{
    if (flip == m_frameFlipY)
        return;
    m_frameFlipY = flip;
    emit frameFlipYChanged();
    LOG_DEBUG("Document", QStringLiteral("Frame flipY changed: %1").arg(QLatin1StringView(flip ? "true" : "false")));
}

void Document::setShadowBlur(double blur)
{
    assignAndNotify(m_shadowBlur, blur, &Document::shadowBlurChanged);
}

void Document::setShadowOffsetX(double offset)
{
    assignAndNotify(m_shadowOffsetX, offset, &Document::shadowOffsetXChanged);
}

void Document::setShadowOffsetY(double offset)
{
    assignAndNotify(m_shadowOffsetY, offset, &Document::shadowOffsetYChanged);
}

void Document::setShadowColor(const QColor& color)
{
    assignAndNotify(m_shadowColor, color, &Document::shadowColorChanged);
}

void Document::setArtboardShadow(const Shadow& shadow)
{
    assignAndNotify(m_artboardShadow, shadow, &Document::artboardShadowChanged);
}

void Document::setCornerRadius(int radius)
{
    assignAndNotify(m_cornerRadius, radius, &Document::cornerRadiusChanged);
}

void Document::setBackgroundCornerRadius(int radius)
{
    assignAndNotify(m_backgroundCornerRadius, radius, &Document::backgroundCornerRadiusChanged);
}

void Document::setIsImportedImage(bool imported)
{
    assignAndNotify(m_isImportedImage, imported, &Document::isImportedImageChanged);
}

void Document::setFilePath(const QString& path)
{
    m_filePath = path;
    // An imported image that gets a path becomes an ordinary document, and saving stops asking for
    // a name through saveAsNeeded(). An empty path leaves it imported.
    if (m_isImportedImage && !path.isEmpty()) {
        m_isImportedImage = false;
        emit isImportedImageChanged();
    }
}

// Other operations.

void Document::undo()
{
    m_commandStack->undo();
}

void Document::redo()
{
    m_commandStack->redo();
}

void Document::clearHistory()
{
    m_commandStack->clear();
}

void Document::markAsClean()
{
    // Set before the stack is told, because setClean() can lead to isDirtyChanged, and a listener
    // that then calls isDirty() would otherwise still see a document that was never saved.
    m_isSaved = true;
    m_commandStack->setClean();
    emit isSavedChanged();
    emit isDirtyChanged();
    LOG_DEBUG("Document", QStringLiteral("Document marked as clean: %1").arg(m_title));
}

void Document::updateModifiedTime()
{
    m_modifiedAt = QDateTime::currentDateTime();
    emit modifiedAtChanged();
}

QVariantMap Document::collectPropertiesByGroup(const QString& group)
{
    return PropertyMetadataCollector::collectPropertiesByGroup(this, group, &QObject::staticMetaObject);
}

// Tells whether the first save can finish by itself with nothing lost: it must be under way or
// waiting for the capture, and what it writes must be what the document now holds.
bool Document::canContinueInitialSaveInBackground() const
{
    // Only the first save of a capture qualifies. An imported image may still need a name from the
    // user, and text recognition captures are excluded.
    if (m_isSaved || m_isImportedImage || m_textRecognitionCapture)
        return false;
    if (!m_isWritingFile && (!m_captureModel || !m_captureModel->captureFinalizationPending()))
        return false;
    // A save whose thumbnail is still being grabbed needs the editor's items, so it cannot go on
    // without them.
    if (m_isCapturingThumbnail)
        return false;
    // Asks the command stack and not isDirty(), which is true for any unsaved capture with a frame
    // and would make the answer always no.
    const bool dirty = m_commandStack->isDirty();
    // Edits rule it out in either state. Without edits, a save that has not begun will take its
    // snapshot from the present content, so the answer is yes.
    if (!m_isWritingFile || dirty)
        return !dirty;
    // The write has begun and works from a snapshot, so the content must still be the one recorded
    // when that snapshot was taken.
    return m_commandStack->contentVersion() == m_savedContentVersion
           && m_commandStack->isContentEquivalent(m_savedUndoIndex);
}

// Artboard arithmetic. The selection mask is in native pixels with inclusive edges.

QRect Document::computeArtboardRect() const
{
    // Without a capture the present artboard is returned, which makes a recomputation change
    // nothing.
    if (!m_captureModel)
        return QRect(m_artboardRect.x, m_artboardRect.y, m_artboardRect.width, m_artboardRect.height);
    const QRect s = m_captureModel->getNativeSelectionMask();
    // Built from two corners because the edges are inclusive. A selection from 100 to 299 is 200
    // wide; with 20 on the left and 30 on the right, the artboard runs from 80 to 329 and is 250
    // wide.
    return QRect(QPoint(s.left() - m_paddingLeft, s.top() - m_paddingTop),
                 QPoint(s.right() + m_paddingRight, s.bottom() + m_paddingBottom));
}

// The inverse of computeArtboardRect(). An artboard from 80 to 329 around a selection from 100 to
// 299 gives 20 and 30 again. Where the artboard cuts into the selection the difference is
// negative, as with a left edge at 120, and the padding becomes 0.
void Document::updatePaddingFromArtboard(const QRect& a)
{
    if (!m_captureModel)
        return;
    const QRect s = m_captureModel->getNativeSelectionMask();
    setPaddingLeft(std::max(0, s.left() - a.left()));
    setPaddingTop(std::max(0, s.top() - a.top()));
    setPaddingRight(std::max(0, a.right() - s.right()));
    setPaddingBottom(std::max(0, a.bottom() - s.bottom()));
}

// Derives the artboard from the selection and, with a fill, the padding. If the result would be
// larger than the graphics device can hold as one texture, the padding is reduced; the selection
// itself is never cut.
void Document::recomputeArtboardFromPadding()
{
    if (m_artboardSyncGuard || m_isLoading)
        return;
    // Without a fill the artboard is the selection. The padding values are ignored but kept, so
    // they apply again once a fill is chosen.
    if (m_backgroundFill.type < 0) {
        if (!m_captureModel)
            return;
        const QRect s = m_captureModel->getNativeSelectionMask();
        // An unchanged artboard is not signalled, which also ends the round trip that
        // setArtboardRect() starts by updating the selection.
        if (s.left() == m_artboardRect.x && s.top() == m_artboardRect.y && s.width() == m_artboardRect.width
            && s.height() == m_artboardRect.height)
            return;
        // Written field by field and not through setArtboardRect(), which would send the size
        // straight back to the capture model as a new selection.
        m_artboardRect.x = s.left();
        m_artboardRect.y = s.top();
        m_artboardRect.width = s.width();
        m_artboardRect.height = s.height();
        emit artboardRectChanged();
        return;
    }

    QRect c = computeArtboardRect();
    // The texture limit is divided by the capture's scale factor: a maximum of 16384 at a factor
    // of 2 leaves 8192 for the artboard. A factor of zero or less leaves the limit undivided.
    int limit = TextureLimits::current().maxTextureSize();
    if (m_captureModel) {
        const double scale = m_captureModel->captureScaleFactor();
        if (scale > 0.0)
            limit = static_cast<int>(limit / scale);
    }
    if ((c.width() > limit || c.height() > limit) && m_captureModel) {
        const QRect s = m_captureModel->getNativeSelectionMask();
        // What the selection leaves for both paddings together, and 0 if it is already larger than
        // the limit. Each direction is handled on its own, so too tall an artboard keeps its side
        // padding.
        const int availW = std::max(limit - s.width(), 0);
        const int availH = std::max(limit - s.height(), 0);
        if (m_paddingLeft + m_paddingRight > availW) {
            // Taken before the left side changes, and as a double, since an integer division would
            // give 0. With a limit of 1000, a selection 800 wide and paddings of 300 and 100,
            // availW is 200 and the total 400, so the left side becomes 150.
            const double total = m_paddingLeft + m_paddingRight;
            setPaddingLeft(static_cast<int>(availW / total * m_paddingLeft));
            // The remainder, not a second scaled value, so that truncation loses no pixel: 200 -
            // 150 gives 50, and the artboard is exactly 1000 wide.
            setPaddingRight(availW - m_paddingLeft);
        }
        if (m_paddingTop + m_paddingBottom > availH) {
            const double total = m_paddingTop + m_paddingBottom;
            setPaddingTop(static_cast<int>(availH / total * m_paddingTop));
            setPaddingBottom(availH - m_paddingTop);
        }
        // A selection that reaches the limit alone gets no padding in that direction. The artboard
        // is then as large as the selection, even where this exceeds the limit.
        if (limit <= s.width()) {
            setPaddingLeft(0);
            setPaddingRight(0);
        }
        if (limit <= s.height()) {
            setPaddingTop(0);
            setPaddingBottom(0);
        }
        c = computeArtboardRect();
    }
    // Starts from the present artboard, so that only its position and size change.
    ArtboardRect rect = m_artboardRect;
    rect.x = c.x();
    rect.y = c.y();
    rect.width = c.width();
    rect.height = c.height();
    // Calls updatePaddingFromArtboard() when the size has changed. That finds the padding just
    // used, so its setters see equal values and the exchange ends there.
    setArtboardRect(rect);
}

// Sets the first artboard of a new document. It writes the fields directly, so neither the
// selection nor the padding is adjusted in return, and it always emits the signal.
void Document::initializeArtboardFromCapture()
{
    if (!m_captureModel)
        return;
    const QRect s = m_captureModel->getNativeSelectionMask();
    // An empty QRect has its right edge left of its left edge: a default one runs from 0 to -1.
    // There is nothing to frame then, and the artboard stays as it is.
    if (s.left() > s.right() || s.top() > s.bottom())
        return;
    if (m_backgroundFill.type >= 0) {
        const QRect c = computeArtboardRect();
        m_artboardRect.x = c.x();
        m_artboardRect.y = c.y();
        m_artboardRect.width = c.width();
        m_artboardRect.height = c.height();
    } else {
        LOG_INFO("Document", QStringLiteral("initializeArtboardFromCapture (no bg): crop=%1,%2 %3x%4")
                                 .arg(s.left())
                                 .arg(s.top())
                                 .arg(s.width())
                                 .arg(s.height()));
        m_artboardRect.x = s.left();
        m_artboardRect.y = s.top();
        m_artboardRect.width = s.width();
        m_artboardRect.height = s.height();
    }
    emit artboardRectChanged();
}

// Divides the selection by the capture's scale factor to get the document's size. A selection 1601
// wide at a factor of 2 gives 800.5, which rounds to 801.
void Document::updateDimensionsFromCapture()
{
    if (!m_captureModel) {
        LOG_DEBUG("Document", QStringLiteral("updateDimensionsFromCapture: No capture model"));
        return;
    }
    const QRect sel = m_captureModel->currentSelection();
    LOG_DEBUG("Document", QStringLiteral("updateDimensionsFromCapture: Selection = %1,%2 %3x%4")
                              .arg(sel.x())
                              .arg(sel.y())
                              .arg(sel.width())
                              .arg(sel.height()));
    if (sel.right() < sel.left() || sel.bottom() < sel.top()) {
        LOG_DEBUG("Document",
                  QStringLiteral("updateDimensionsFromCapture: Selection is empty, keeping dimensions as is"));
        return;
    }
    double dpr = m_captureModel->captureScaleFactor();
    // Written as a negation so that NaN fails the test as well; infinity needs the second check,
    // since dividing by it would give a size of 0.
    if (!(dpr > 0.0) || !std::isfinite(dpr))
        dpr = 1.0;
    // Kept as doubles until the range is checked, because converting a value beyond int is
    // undefined. A factor of 0.5 doubles a width of 1500000000 to 3000000000, more than an int
    // holds.
    const double width = std::round(sel.width() / dpr);
    const double height = std::round(sel.height() / dpr);
    // A stored selection no frame bounded, larger than any image once scaled.
    if (width > std::numeric_limits<int>::max() || height > std::numeric_limits<int>::max()) {
        LOG_DEBUG("Document", QStringLiteral("updateDimensionsFromCapture: Selection is beyond any image, keeping "
                                             "dimensions as is"));
        return;
    }
    const QSize size(static_cast<int>(width), static_cast<int>(height));
    LOG_DEBUG("Document", QStringLiteral("updateDimensionsFromCapture: Updating dimensions to %1x%2 (DPR: %3)")
                              .arg(size.width())
                              .arg(size.height())
                              .arg(number(dpr)));
    if (size != m_dimensions) {
        m_dimensions = size;
        emit dimensionsChanged();
    }
}

// The canvas is at least 2048 on each side and grows with the media: a 1920 x 1080 capture gets
// 2048 x 2048, a 3840 x 2160 one its own size. Without a capture both sides are 2048.
void Document::updateCanvasSizeFromCapture()
{
    const int width = m_captureModel ? std::max(m_captureModel->mediaWidth(), 2048) : 2048;
    const int height = m_captureModel ? std::max(m_captureModel->mediaHeight(), 2048) : 2048;
    bool changed = false;
    // Width and height are signalled separately, so when both change, a listener to the first
    // canvasSizeChanged still reads the old height.
    if (width != m_canvasWidth) {
        m_canvasWidth = width;
        emit canvasWidthChanged();
        emit canvasSizeChanged();
        changed = true;
    }
    if (height != m_canvasHeight) {
        m_canvasHeight = height;
        emit canvasHeightChanged();
        emit canvasSizeChanged();
        changed = true;
    }
    if (changed && m_captureModel)
        LOG_DEBUG("Document", QStringLiteral("Canvas size updated: %1x%2").arg(m_canvasWidth).arg(m_canvasHeight));
}

// Saving, thumbnail and export.

bool Document::hasThumbnail() const
{
    // Looks at the disk on each call, so a file deleted since the last save counts as having no
    // thumbnail.
    return !m_filePath.isEmpty() && QFileInfo::exists(m_filePath) && m_isSaved;
}

QString Document::prepareSavePath(const QString& requested) const
{
    // The requested path comes first, then the one the document already has, and last a name made
    // from the time of creation.
    QString path = requested.isEmpty() ? m_filePath : requested;
    if (path.isEmpty()) {
        // Two captures of the same second must not share a file: the later gets a free name.
        const QString folder = DocumentSerializer::getDefaultCapturesDirectory();
        // Without a default folder the name alone is used, and no search for a free one takes
        // place.
        path = folder.isEmpty() ? DocumentSerializer::generateCaptureFilename(m_createdAt)
                                : DocumentSerializer::generateUniqueCapturePath(folder, m_createdAt);
    }
    const QString extension = QStringLiteral(".quillpack");
    if (path.endsWith(extension))
        return path;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A dot counts as the start of an extension only after the last slash. /a/shot.png becomes
    // /a/shot.quillpack, while /a.b/shot has its dot in the folder and becomes
    // /a.b/shot.quillpack. A bare name with neither gives -1 for both and is extended too.
    if (dot <= slash)
        return path + extension;
    return path.left(dot) + extension;
}

void Document::saveAsync()
{
    saveAsync(QString());
}

void Document::saveAsync(const QUrl& fileUrl)
{
    // A URL that is not a local file turns into an empty path, which means the document's own
    // path.
    saveAsync(fileUrl.toLocalFile());
}

// Starts a save and returns before the file is written. An empty path stands for the document's
// own, or a generated one if it has none. The outcome arrives through documentSaved or
// documentSaveError, followed by documentSaveCompleted.
void Document::saveAsync(const QString& filePath)
{
    // An imported image has no file of its own yet, so the user is asked for a place instead of
    // getting a generated name.
    if (filePath.isEmpty() && m_filePath.isEmpty() && m_isImportedImage) {
        emit saveAsNeeded();
        return;
    }
    if (m_isWritingFile) {
        LOG_WARN("Document", QStringLiteral("Save already in progress, ignoring duplicate request"));
        emit saveAlreadyInProgress();
        return;
    }
    if (m_captureModel && m_captureModel->captureFinalizationPending()) {
        // The newest explicit path wins, and an empty request never replaces one: after a request
        // for /a/x, a plain save still goes to /a/x, while one for /b/y replaces it.
        if (!m_deferredSavePath || !filePath.isEmpty())
            m_deferredSavePath = filePath;
        // Called after the path is stored, so that the captureFramesFinalized handler finds the
        // request even if finalization completes during this call.
        m_captureModel->beginPostCaptureWork();
        return;
    }

    // Set before the first signal, so that a listener asking for another save in response is
    // turned away.
    m_isWritingFile = true;
    emit isWritingFileChanged();
    emit isSavingChanged();
    const QString path = prepareSavePath(filePath);
    emit documentSaveStarted(path);

    // A save without a fresh grab keeps the thumbnail the archive had, or takes the frame.
    if (m_thumbnailImage.isNull())
        m_thumbnailImage = m_lastThumbnail;
    // The last resort, for a first save without a grab. Without a capture the image stays null.
    if (m_thumbnailImage.isNull())
        useCurrentFrameAsThumbnail();

    // Taken here, on the document's thread. The pool thread later works on this snapshot alone, so
    // the user can go on editing during the write.
    DocumentSerializer serializer;
    DocumentSaveSnapshot snapshot = serializer.createSaveSnapshot(this, m_thumbnailImage);
    if (!snapshot.valid) {
        // onSaveFinished() does not run on this path, so the state it would reset is reset here.
        // documentSaveCompleted is emitted for a failure too, for listeners that wait only for the
        // end.
        m_isWritingFile = false;
        emit isWritingFileChanged();
        emit isSavingChanged();
        emit documentSaveError(snapshot.error, QStringLiteral("save snapshot"));
        emit documentSaveCompleted(path);
        return;
    }
    if (!snapshot.dropped.isEmpty()) {
        emit documentSaveWarning(tr("The capture is saved without %1, which could not be read.")
                                     .arg(snapshot.dropped.join(QStringLiteral(", "))));
    }
    // Identify the content in the snapshot. The copies travel with the finish handler, which
    // compares them with the stack to detect edits made during the write; the members serve
    // canContinueInitialSaveInBackground() in the meantime.
    const int savedContentVersion = m_commandStack->contentVersion();
    const int savedUndoIndex = m_commandStack->undoIndex();
    m_savedContentVersion = savedContentVersion;
    m_savedUndoIndex = savedUndoIndex;
    // An unset variable reads as 0, which means no delay. A value such as 3000 holds the pool
    // thread for three seconds before it writes.
    const int delay = qEnvironmentVariableIntValue("QUILLORA_DEBUG_POSTCAPTURE_DELAY_MS");

    // What the writer skipped, read once the write has finished.
    auto skipped = std::make_shared<QStringList>();
    // Everything is captured by value and the document is not among it, so the task stays valid if
    // the document is destroyed meanwhile. The list of skipped frames is shared, but needs no
    // lock: the pool thread fills it and the handler reads it only after the task has finished.
    QFuture<bool> future = QtConcurrent::run(QThreadPool::globalInstance(), [snapshot, path, delay, skipped]() {
        if (delay >= 1)
            QThread::msleep(static_cast<unsigned long>(delay));
        // Created on the pool thread, where it is used. That thread runs no event loop, so the
        // direct connections below call their handlers during the write itself.
        DocumentSerializer writer;
        QObject::connect(&writer, &DocumentSerializer::error, &writer,
                         [](const QString& message, const QString& source) {
            LOG_ERROR("DocumentSerializer", QStringLiteral("%1 (%2)").arg(message, source));
        }, Qt::DirectConnection);
        QObject::connect(&writer, &DocumentSerializer::warning, &writer,
                         [skipped](const QString& message) { skipped->append(message); }, Qt::DirectConnection);
        return writer.saveDocument(snapshot, path);
    });
    // Brings the result back to the document's thread. As a child of the document it goes when the
    // document does, and onSaveFinished() is then not called on a deleted object.
    auto* watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcher<bool>::finished, watcher,
            [this, watcher, path, savedContentVersion, savedUndoIndex, skipped]() {
        // A task that ended without a result counts as failed; asking such a future for its result
        // would not be valid.
        const bool ok = watcher->future().resultCount() > 0 && watcher->result();
        if (ok && !skipped->isEmpty())
            emit documentSaveWarning(tr("The capture is saved without a frame that went missing while it "
                                        "was being saved (%1).")
                                         .arg(skipped->join(QStringLiteral("; "))));
        onSaveFinished(ok, path, savedContentVersion, savedUndoIndex);
        // Deferred because the watcher is still emitting the signal that runs this handler.
        watcher->deleteLater();
    }, Qt::DirectConnection);
    // Set only after the connection is made, so that a write that finishes at once is not missed.
    watcher->setFuture(future);
}

// Ends a save on the document's thread, successful or not. The thumbnail is kept for the next save
// at no more than 2048 on its longer side, so one of 4096 x 1024 is stored as 2048 x 512.
void Document::onSaveFinished(bool ok, const QString& path, int savedContentVersion, int savedUndoIndex)
{
    // Kept for later saves at no more than the stored thumbnail's size; after a failed save it
    // shows the content that the next one writes.
    if (!m_thumbnailImage.isNull())
        m_lastThumbnail = std::max(m_thumbnailImage.width(), m_thumbnailImage.height()) > 2048
                              ? m_thumbnailImage.scaled(2048, 2048, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                              : m_thumbnailImage;
    if (ok) {
        LOG_INFO("Document", QStringLiteral("Document saved successfully to: %1").arg(path));
        m_filePath = path;
        // Nothing has changed since the snapshot, so the file matches the document and it becomes
        // clean.
        if (m_commandStack->contentVersion() == savedContentVersion
            && m_commandStack->isContentEquivalent(savedUndoIndex)) {
            markAsClean();
        } else {
            // Edits were made during the write. The stack is told which state is in the file and
            // the newer edits remain unsaved, so markAsClean() would be wrong here.
            m_commandStack->setSavedState(savedContentVersion, savedUndoIndex);
            // After a first save the document counts as saved even with newer edits; isDirty()
            // then depends on the command stack alone.
            if (!m_isSaved) {
                m_isSaved = true;
                emit isSavedChanged();
                emit isDirtyChanged();
            }
        }
    } else {
        LOG_ERROR("Document", QStringLiteral("Failed to save document asynchronously"));
    }
    // Cleared before any signal goes out, so that a listener to documentSaved can start the next
    // save at once.
    m_isWritingFile = false;
    // Used up by this save. The next one falls back to m_lastThumbnail unless a new picture is
    // set.
    m_thumbnailImage = QImage();
    emit isWritingFileChanged();
    emit isSavingChanged();
    if (ok)
        emit documentSaved(path);
    else
        emit documentSaveError(QStringLiteral("Failed to save document"), QStringLiteral("async save"));
    emit documentSaveCompleted(path);
}

void Document::setThumbnailImage(const QImage& image)
{
    m_thumbnailImage = image;
}

// Takes the plain frame, without annotations or background. Without a capture the present
// thumbnail is left as it is.
void Document::useCurrentFrameAsThumbnail()
{
    if (m_captureModel)
        m_thumbnailImage = m_captureModel->loadFrameImage(m_captureModel->currentFrameIndex());
}

void Document::saveWithThumbnailAsync(QQuickItem* exportableContent)
{
    saveWithThumbnailAsync(exportableContent, QString());
}

void Document::saveWithThumbnailAsync(QQuickItem* exportableContent, const QUrl& fileUrl)
{
    saveWithThumbnailAsync(exportableContent, fileUrl.toLocalFile());
}

// Grabs the editor's artboard as the thumbnail and then saves through saveAsync(). A grab that is
// impossible, too costly or too slow never stops the save; it only changes which picture is
// stored.
void Document::saveWithThumbnailAsync(QQuickItem* exportableContent, const QString& filePath)
{
    // Stricter than saveAsync(): a capture still being finalized turns the request away here
    // instead of putting it off. A running grab counts as well, since it will start a save of its
    // own.
    if (m_isWritingFile || (m_captureModel && m_captureModel->captureFinalizationPending()) || m_isCapturingThumbnail) {
        emit saveAlreadyInProgress();
        return;
    }
    // Asked before the grab, so that no picture is made for a save that cannot start yet.
    if (filePath.isEmpty() && m_filePath.isEmpty() && m_isImportedImage) {
        emit saveAsNeeded();
        return;
    }
    if (!exportableContent || exportableContent->width() <= 0 || exportableContent->height() <= 0) {
        LOG_INFO("Document", QStringLiteral("No exportable content available, using raw frame for thumbnail"));
        useCurrentFrameAsThumbnail();
        saveAsync(filePath);
        return;
    }

    const QString refusal = thumbnailGrabRefusal(exportableContent);
    if (!refusal.isEmpty()) {
        LOG_INFO("Document", QStringLiteral("Saving with the last thumbnail: %1").arg(refusal));
        saveAsync(filePath);
        return;
    }

    // Set before events are processed below, because one of them may ask for a save again. The
    // check at the top then refuses it instead of starting a second grab.
    m_isCapturingThumbnail = true;
    emit isCapturingThumbnailChanged();
    // Lets the editor hide its selection handles before the grab.
    QCoreApplication::processEvents();

    const double width = exportableContent->width();
    const double height = exportableContent->height();
    const double dpr = exportableContent->window() ? exportableContent->window()->devicePixelRatio() : 1.0;
    // Fits the longer side, counted in device pixels, into 2048 without ever enlarging. An item of
    // 2048 x 1024 at a ratio of 2 gives 0.5 and a target of 1024 x 512; one of 800 x 600 at a
    // ratio of 1 gives 2.56, which is capped at 1.
    const double scale = std::min(1.0, 2048.0 / (std::max(width, height) * dpr));
    const QSize target(static_cast<int>(width * scale), static_cast<int>(height * scale));
    // Whichever comes first saves: the grab, or its bound passing (the save then stores the last
    // thumbnail; the grab's picture, should it come later, is dropped).
    auto waiting = std::make_shared<bool>(true);
    const bool grabbing =
        grabItemImage(exportableContent, target, this, [this, filePath, waiting](const QImage& image) {
        if (!*waiting)
            return;
        *waiting = false;
        m_thumbnailImage = image;
        // Reset before saveAsync(), so that listeners to the save's signals do not find a grab
        // still in progress.
        m_isCapturingThumbnail = false;
        emit isCapturingThumbnailChanged();
        saveAsync(filePath);
    });
    if (!grabbing) {
        LOG_WARN("Document", QStringLiteral("grabToImage returned null, falling back to raw frame"));
        m_isCapturingThumbnail = false;
        emit isCapturingThumbnailChanged();
        useCurrentFrameAsThumbnail();
        saveAsync(filePath);
        return;
    }
    // The document is the timer's context, so nothing fires after its destruction. If the grab has
    // already saved, the shared flag is false and the handler does nothing.
    QTimer::singleShot(kThumbnailGrabBoundMs, this, [this, filePath, waiting] {
        if (!*waiting)
            return;
        *waiting = false;
        LOG_INFO("Document", QStringLiteral("Saving with the last thumbnail: the grab did not come back within %1 ms")
                                 .arg(kThumbnailGrabBoundMs));
        m_isCapturingThumbnail = false;
        emit isCapturingThumbnailChanged();
        saveAsync(filePath);
    });
}

// Returns the reason why no picture should be grabbed, for the log, or an empty string if the grab
// can go ahead. The cheap tests come first, the measuring of the annotations last.
QString Document::thumbnailGrabRefusal(QQuickItem* exportableContent) const
{
    // A window that is not shown (minimised, hidden, never mapped) draws no frame for a grab.
    const QQuickWindow* window = exportableContent->window();
    if (!window || !window->isVisible() || !window->isExposed() || (window->windowStates() & Qt::WindowMinimized))
        return QStringLiteral("the editor window is not shown");
    if (!m_compositionModel)
        return QString();
    const QStringList ids = m_compositionModel->getAllAnnotationIds();
    if (ids.size() > kThumbnailGrabMaxAnnotations)
        return QStringLiteral("%1 annotations are more than a thumbnail draws").arg(ids.size());
    qsizetype bytes = 0;
    // Uses the encoded size as a measure of how much there is to draw. The sum is checked after
    // each annotation, so a single huge one ends the loop before the rest are encoded. An id
    // without an annotation object adds nothing.
    for (const QString& id : ids) {
        if (const Annotation* annotation = m_compositionModel->getAnnotation(id))
            bytes += QCborValue(annotation->toCbor()).toCbor().size();
        if (bytes > kThumbnailGrabMaxBytes)
            return QStringLiteral("the annotations hold more than a thumbnail draws");
    }
    return QString();
}

bool Document::exportTo(const QString& filePath, const QString& format)
{
    if (filePath.isEmpty() || format.isEmpty()) {
        LOG_ERROR("Document", QStringLiteral("Export failed: Invalid file path or format"));
        return false;
    }
    // Rendering and writing belong to the export manager, which works from the editor's
    // exportable item; the document alone cannot render its artboard, so it reports the
    // request as failed rather than claiming a file it did not write.
    LOG_ERROR(
        "Document",
        QStringLiteral("Export failed: exporting %1 (format: %2) requires the export manager").arg(filePath, format));
    return false;
}

// Annotations.

QString Document::addAnnotation(const QString& type, const QVariantMap& properties)
{
    if (!m_compositionModel) {
        LOG_ERROR("Document", QStringLiteral("No composition model available"));
        return {};
    }
    Annotation* annotation = AnnotationFactory::instance()->createAnnotation(type);
    if (!annotation) {
        LOG_ERROR("Document", QStringLiteral("Failed to create annotation of type: %1").arg(type));
        return {};
    }
    // A copy, because the position is taken out: it belongs to the composition's transform and
    // must not be set as a property of the annotation.
    QVariantMap remaining = properties;
    const bool hasPosition = remaining.contains(QStringLiteral("position"));
    const QVariant positionValue = remaining.take(QStringLiteral("position"));
    // A position of an unsuitable type becomes (0, 0), so the annotation is placed at the origin
    // instead of being refused.
    const QPointF position = positionValue.canConvert<QPointF>() ? positionValue.toPointF() : QPointF();
    // Values pass through convertValueToPropertyType(), since maps and script objects cannot be
    // assigned to a ToggleOption property as they are. A name the class does not declare becomes a
    // dynamic property of the object.
    for (auto it = remaining.constBegin(); it != remaining.constEnd(); ++it)
        annotation->setProperty(it.key().toUtf8().constData(),
                                convertValueToPropertyType(annotation, it.key(), it.value()));
    // Called once the given properties are in place and before the model announces the annotation.
    annotation->finalizeCreation();
    LOG_DEBUG("Document", QStringLiteral("Creating %1 annotation at position (%2, %3)")
                              .arg(type, number(position.x()), number(position.y())));

    AnnotationComposition composition;
    // The count before adding, so the first annotation gets layer 0 and the fourth gets layer 3.
    composition.layer = m_compositionModel->count();
    if (hasPosition) {
        LOG_DEBUG("Document", QStringLiteral("Setting composition translation"));
        composition.transform.translate(position.x(), position.y());
    } else {
        LOG_DEBUG("Document", QStringLiteral("No position provided, using default transform"));
    }
    const QString id = m_compositionModel->addAnnotation(annotation, composition);
    if (!id.isEmpty()) {
        LOG_INFO("Document", QStringLiteral("Added annotation %1 of type %2").arg(id, type));
        updateModifiedTime();
    }
    return id;
}

// Brings an annotation back under its former id, so that whatever refers to it by id finds it
// again. Its content comes from annotationData, its placement from compositionData.
void Document::restoreAnnotation(const QString& annotationId, const QString& type, const QCborMap& annotationData,
                                 const QCborMap& compositionData)
{
    LOG_DEBUG("Document", QStringLiteral("Restoring annotation: id=%1, type=%2").arg(annotationId, type));
    if (!m_compositionModel) {
        LOG_ERROR("Document", QStringLiteral("No composition model available"));
        return;
    }
    Annotation* annotation = AnnotationFactory::instance()->createAnnotation(type);
    if (!annotation) {
        LOG_ERROR("Document", QStringLiteral("Failed to create annotation of type: %1 for restoration").arg(type));
        return;
    }
    LOG_DEBUG("Document", QStringLiteral("Created annotation instance for restoration, type=%1").arg(type));
    // Gathered for the log entry alone.
    QStringList keys;
    for (auto it = annotationData.constBegin(); it != annotationData.constEnd(); ++it)
        keys.append(it.key().toString());
    LOG_INFO("Document",
             QStringLiteral("Restoring annotation data with CBOR keys: %1").arg(keys.join(QStringLiteral(", "))));
    annotation->fromCbor(annotationData);
    const auto points = annotation->getControlPoints();
    LOG_INFO("Document", QStringLiteral("After restore, annotation has %1 control points").arg(points.size()));
    if (points.size() > 1) {
        LOG_INFO("Document", QStringLiteral("CP0: (%1, %2), CP1: (%3, %4)")
                                 .arg(number(points[0].position.x()), number(points[0].position.y()),
                                      number(points[1].position.x()), number(points[1].position.y())));
    }

    AnnotationComposition composition;
    // Without a stored composition, the annotation gets the next layer and a position found in its
    // own data: x 10 and y 20 become a translation by (10, 20). A missing coordinate counts as 0,
    // and no position at all leaves the identity transform.
    if (compositionData.isEmpty()) {
        composition.layer = m_compositionModel->count();
        const QCborValue position = annotationData.value(QStringLiteral("position"));
        if (position.isMap()) {
            const QCborMap point = position.toMap();
            composition.transform.translate(CborSerializationUtils::toDouble(point.value(QStringLiteral("x")), 0.0),
                                            CborSerializationUtils::toDouble(point.value(QStringLiteral("y")), 0.0));
            LOG_DEBUG("Document", QStringLiteral("Using legacy position from annotation data"));
        }
    } else {
        composition.fromCbor(compositionData);
        LOG_DEBUG("Document", QStringLiteral("Restored composition from %1 properties").arg(compositionData.size()));
    }
    if (!m_compositionModel->addAnnotationWithId(annotationId, annotation, composition)) {
        LOG_ERROR("Document", QStringLiteral("Failed to restore annotation with ID: %1").arg(annotationId));
        // The model did not take the annotation, so it has no owner and must be freed here.
        delete annotation;
        return;
    }
    LOG_DEBUG("Document", QStringLiteral("Successfully restored annotation %1 of type %2").arg(annotationId, type));
    updateModifiedTime();
}

void Document::removeAnnotation(const QString& annotationId)
{
    if (!m_compositionModel) {
        LOG_ERROR("Document", QStringLiteral("No composition model available"));
        return;
    }
    m_compositionModel->removeAnnotation(annotationId);
    updateModifiedTime();
}

Annotation* Document::getAnnotation(const QString& annotationId) const
{
    return m_compositionModel ? m_compositionModel->getAnnotation(annotationId) : nullptr;
}

QString Document::getAnnotationType(const QString& annotationId) const
{
    const Annotation* annotation = getAnnotation(annotationId);
    return annotation ? annotation->type() : QString();
}

QVariant Document::getAnnotationProperty(const QString& annotationId, const QString& property) const
{
    const Annotation* annotation = getAnnotation(annotationId);
    return annotation ? annotation->property(property.toUtf8().constData()) : QVariant();
}

// Sets one declared property of an annotation, after converting the value if its type requires it.
// An unknown id or name is ignored without a log entry.
void Document::setAnnotationProperty(const QString& annotationId, const QString& property, const QVariant& value)
{
    if (!m_compositionModel) {
        LOG_ERROR("Document", QStringLiteral("No composition model available"));
        return;
    }
    Annotation* annotation = getAnnotation(annotationId);
    if (!annotation)
        return;
    const QByteArray name = property.toUtf8();
    // Without this test, setProperty() would quietly attach a dynamic property under the unknown
    // name, and the modified time would change for nothing.
    if (annotation->metaObject()->indexOfProperty(name.constData()) < 0)
        return;
    annotation->setProperty(name.constData(), convertValueToPropertyType(annotation, property, value));
    updateModifiedTime();
}

// Turns a map or script object into a ToggleOption where the property has that type, and returns
// anything else unchanged. The interface can thus send plain objects, for which no automatic
// conversion is relied on.
QVariant Document::convertValueToPropertyType(Annotation* annotation, const QString& property,
                                              const QVariant& value) const
{
    if (!annotation)
        return value;
    const QMetaObject* meta = annotation->metaObject();
    const int index = meta->indexOfProperty(property.toUtf8().constData());
    if (index < 0 || QByteArray(meta->property(index).typeName()) != "ToggleOption")
        return value;
    LOG_DEBUG("Document", QStringLiteral("convertValueToPropertyType: property=%1, typeName=%2, userType=%3")
                              .arg(property, QString::fromLatin1(value.typeName()))
                              .arg(value.userType()));

    QVariantMap map;
    if (value.metaType() == QMetaType::fromType<QJSValue>()) {
        const QJSValue script = value.value<QJSValue>();
        // A script object is read only if the annotation is known to a script engine. Otherwise
        // the map stays empty, which below means no indices and unchanged options.
        if (script.isObject() && qjsEngine(annotation)) {
            const QVariant converted = script.toVariant();
            if (converted.metaType() == QMetaType::fromType<QVariantMap>()) {
                map = converted.toMap();
            } else {
                // Reached when the object does not convert to a map as a whole; its properties are
                // then copied one by one.
                QJSValueIterator it(script);
                while (it.hasNext()) {
                    it.next();
                    map.insert(it.name(), it.value().toVariant());
                }
            }
        }
    } else if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        map = value.toMap();
    } else {
        LOG_DEBUG(
            "Document",
            QStringLiteral("convertValueToPropertyType: Skipping conversion for ToggleOption - unexpected type: %1")
                .arg(QString::fromLatin1(value.typeName())));
        // A value that is a ToggleOption already ends up here too and is returned as it is, ready
        // for setProperty().
        return value;
    }

    // Starts from the present value, because the map may hold only part of it. Sending just
    // indices [1] selects that entry and keeps the existing options.
    ToggleOption toggle = annotation->property(property.toUtf8().constData()).value<ToggleOption>();
    const QVariant indices = map.value(QStringLiteral("indices"));
    // Unlike the options, missing indices are not kept: they clear the selection.
    toggle.indices = indices.metaType() == QMetaType::fromType<QVariantList>() ? indices.toList() : QVariantList();
    const QVariant options = map.value(QStringLiteral("options"));
    if (options.metaType() == QMetaType::fromType<QVariantList>()) {
        QList<OptionItem> items;
        for (const QVariant& element : options.toList()) {
            // Elements that are not maps are left out, so the new list can be shorter than the one
            // sent, and indices count within the shortened list.
            if (element.metaType() != QMetaType::fromType<QVariantMap>())
                continue;
            const QVariantMap item = element.toMap();
            items.append(OptionItem{item.value(QStringLiteral("label")).toString(),
                                    item.value(QStringLiteral("icon")).toString(),
                                    item.value(QStringLiteral("group")).toString()});
        }
        toggle.options = items;
    }
    return QVariant::fromValue(toggle);
}

QStringList Document::getAllAnnotationIds() const
{
    return m_compositionModel ? m_compositionModel->getAllAnnotationIds() : QStringList();
}

// An unknown annotation or control point gives (0, 0), which a caller cannot tell from a point
// that really lies at the origin.
QPointF Document::getAnnotationControlPointPosition(const QString& annotationId, const QString& controlPointId) const
{
    const Annotation* annotation = getAnnotation(annotationId);
    if (!annotation)
        return QPointF(0, 0);
    for (const auto& point : annotation->getControlPoints()) {
        if (point.id == controlPointId)
            return point.position;
    }
    return QPointF(0, 0);
}

void Document::updateAnnotationControlPoint(const QString& annotationId, const QString& controlPointId,
                                            const QPointF& position)
{
    if (!m_compositionModel) {
        LOG_ERROR("Document", QStringLiteral("No composition model available"));
        return;
    }
    Annotation* annotation = getAnnotation(annotationId);
    if (!annotation)
        return;
    // Read before the update, as the annotation holds only the new position afterwards and the old
    // one is needed to take the change back.
    const QPointF previous = getAnnotationControlPointPosition(annotationId, controlPointId);
    annotation->updateControlPoint(controlPointId, position);
    // The size is measured after the change, since only the annotation knows what bounds a point
    // leads to. The transform is included: a shape of 100 x 50 turned by 90 degrees is checked as
    // 50 x 100, and an enlarged one at its enlarged size.
    const QRectF bounds = m_compositionModel->getAnnotationTransform(annotationId)
                              .mapRect(m_compositionModel->getLocalBounds(annotationId));
    if (!TextureLimits::current().isSafeSize(bounds.width(), bounds.height())) {
        LOG_WARN(
            "Document",
            QStringLiteral(
                "updateAnnotationControlPoint: Control point update would create oversized bounds (%1x%2) for annotation %3 - reverting control point")
                .arg(number(bounds.width()), number(bounds.height()), annotationId));
        // Taking the change back keeps the annotation within what can be drawn as a texture. The
        // modified time stays as it was.
        annotation->updateControlPoint(controlPointId, previous);
        return;
    }
    updateModifiedTime();
}

// The box around the control points in the annotation's own coordinates, without its transform.
// Points at (10, 40) and (30, 5) give a corner at (10, 5) and a size of 20 x 35, whatever their
// order; a single point gives a box of size 0.
QRectF Document::getAnnotationBounds(const QString& annotationId) const
{
    const Annotation* annotation = getAnnotation(annotationId);
    if (!annotation)
        return QRectF(0, 0, 0, 0);
    const auto points = annotation->getControlPoints();
    if (points.isEmpty())
        return QRectF(0, 0, 0, 0);
    QPointF min = points.first().position;
    QPointF max = min;
    for (const auto& point : points) {
        min.setX(std::min(min.x(), point.position.x()));
        min.setY(std::min(min.y(), point.position.y()));
        max.setX(std::max(max.x(), point.position.x()));
        max.setY(std::max(max.y(), point.position.y()));
    }
    return QRectF(min, max);
}

void Document::updateAnnotationBounds(const QString& annotationId, const QRectF& bounds,
                                      EditorTypes::ResizeSource source)
{
    if (!m_compositionModel) {
        LOG_ERROR("Document", QStringLiteral("No composition model available"));
        return;
    }
    Annotation* annotation = getAnnotation(annotationId);
    if (!annotation)
        return;
    annotation->updateFromBounds(bounds, source);
    updateModifiedTime();
}

QTransform Document::getAnnotationTransform(const QString& annotationId) const
{
    if (!m_compositionModel) {
        LOG_ERROR("Document", QStringLiteral("CompositionModel is null"));
        return {};
    }
    return m_compositionModel->getAnnotationTransform(annotationId);
}

void Document::setAnnotationTransform(const QString& annotationId, const QTransform& transform)
{
    if (!m_compositionModel) {
        LOG_ERROR("Document", QStringLiteral("CompositionModel is null"));
        return;
    }
    m_compositionModel->setAnnotationTransform(annotationId, transform);
    updateModifiedTime();
}

// Both results are written on each path, so the caller's variables need no initial value.
void Document::getAnnotationFlip(const QString& annotationId, bool& flipX, bool& flipY) const
{
    if (!m_compositionModel) {
        LOG_ERROR("Document", QStringLiteral("CompositionModel is null"));
        flipX = flipY = false;
        return;
    }
    flipX = m_compositionModel->getFlipX(annotationId);
    flipY = m_compositionModel->getFlipY(annotationId);
}

void Document::setAnnotationFlip(const QString& annotationId, bool flipX, bool flipY)
{
    if (!m_compositionModel) {
        LOG_ERROR("Document", QStringLiteral("CompositionModel is null"));
        return;
    }
    m_compositionModel->setAnnotationFlip(annotationId, flipX, flipY);
    updateModifiedTime();
}

// Mirrors an annotation as it appears on the canvas, which takes two steps: changing the flip flag
// and reversing the rotation.
void Document::toggleAnnotationFlip(const QString& annotationId, bool horizontal)
{
    if (!m_compositionModel) {
        LOG_ERROR("Document", QStringLiteral("CompositionModel is null"));
        return;
    }
    bool flipX = m_compositionModel->getFlipX(annotationId);
    bool flipY = m_compositionModel->getFlipY(annotationId);
    if (horizontal)
        flipX = !flipX;
    else
        flipY = !flipY;
    m_compositionModel->setAnnotationFlip(annotationId, flipX, flipY);
    const QTransform transform = m_compositionModel->getAnnotationTransform(annotationId);
    // Mirroring a turned shape also reverses the direction of its turn, for either axis. One
    // turned by 30 degrees is therefore handed on with -30, about the centre of its local bounds
    // so that it stays in place.
    const double angle = TransformHelper::extractRotation(transform);
    const QRectF local = m_compositionModel->getLocalBounds(annotationId);
    const QPointF centre(local.x() + local.width() / 2, local.y() + local.height() / 2);
    m_compositionModel->setAnnotationTransform(annotationId, TransformHelper::applyRotation(transform, -angle, centre));
    updateModifiedTime();
}

QTransform Document::moveAnnotation(const QString& annotationId, const QPointF& delta)
{
    if (!m_compositionModel) {
        LOG_ERROR("Document", QStringLiteral("CompositionModel is null"));
        return {};
    }
    m_compositionModel->moveAnnotation(annotationId, delta);
    updateModifiedTime();
    // Read back from the model, so the caller gets the transform that was actually stored.
    return m_compositionModel->getAnnotationTransform(annotationId);
}

QTransform Document::rotateAnnotation(const QString& annotationId, double angleDegrees)
{
    if (!m_compositionModel) {
        LOG_ERROR("Document", QStringLiteral("CompositionModel is null"));
        return {};
    }
    m_compositionModel->rotateAnnotation(annotationId, angleDegrees);
    updateModifiedTime();
    return m_compositionModel->getAnnotationTransform(annotationId);
}

// Null without a model. Writing through the pointer emits no signal by itself, so views do not
// learn of such a change; the setters of the model are the way to change what is shown.
AnnotationComposition* Document::getComposition(const QString& annotationId) const
{
    if (!m_compositionModel) {
        LOG_ERROR("Document", QStringLiteral("CompositionModel is null"));
        return nullptr;
    }
    return m_compositionModel->getComposition(annotationId);
}

// Collects the images in use by asking each annotation for a property named assetId. One without
// it yields an empty string and is skipped, and an image shown twice appears once. The
// assetReleased handler relies on this before it removes an asset.
QSet<QString> Document::getReferencedAssetIds() const
{
    QSet<QString> ids;
    for (const QString& id : getAllAnnotationIds()) {
        const Annotation* annotation = getAnnotation(id);
        if (!annotation)
            continue;
        const QString assetId = annotation->property("assetId").toString();
        if (!assetId.isEmpty())
            ids.insert(assetId);
    }
    return ids;
}

QStringList Document::getAnnotationOrder() const
{
    return m_compositionModel ? m_compositionModel->getAnnotationOrder() : QStringList();
}

void Document::setAnnotationOrder(const QStringList& order)
{
    if (m_compositionModel)
        m_compositionModel->setAnnotationOrder(order);
}
