#pragma once

#include "core/EditorTypes.h"

#include <QCborMap>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class Document;
class FreehandAnnotation;
class QUndoCommand;
class QUndoStack;

// The undo history of one document. Every undoable change goes through it: its operations build
// the command, QUndoStack::push runs it. Beyond the plain stack it refuses pushes that must not
// happen, keeps a clean state in which selection steps never count as content, remembers the tool
// of each step, reports annotations that undo or redo brought back or took away, and groups
// multi-command edits into macros.
//
// The clean state follows the content: a push or a clear never makes changed content read as
// saved, also when the undo limit drops the oldest step.
//
// GUI thread only.
class DocumentCommandStack : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("DocumentCommandStack is created internally as part of Document")
    Q_PROPERTY(EditorTypes::ToolType currentToolType READ currentToolType WRITE setCurrentToolType NOTIFY
                   currentToolTypeChanged)
    Q_PROPERTY(bool isDirty READ isDirty NOTIFY dirtyChanged)

public:
    // The undo limit a stack has until its creator gives another.
    static constexpr int kDefaultUndoLimit = 500;

    explicit DocumentCommandStack(Document* document, QObject* parent = nullptr);
    ~DocumentCommandStack() override;

    // How many steps are kept (0: all); takes effect only while the stack is empty.
    void setUndoLimit(int limit);

    EditorTypes::ToolType currentToolType() const { return m_currentToolType; }
    void setCurrentToolType(EditorTypes::ToolType toolType);
    bool isDirty() const { return m_isDirty; }

    QUndoStack* undoStack() const { return m_undoStack; }
    int contentVersion() const { return m_contentVersion; }
    int undoIndex() const;
    quint64 dragSessionId() const { return m_dragSessionId; }

    // Takes ownership of the command in every case.
    void pushCommand(QUndoCommand* command);
    void beginMacro(const QString& text);
    void endMacro();
    bool annotationPropertyWouldChange(const QString& annotationId, const QString& property,
                                       const QVariant& value) const;
    void notifyAssetReleased(const QString& assetId);
    // Whether a step still in the history would bring back an annotation that shows the asset.
    bool commandsReferToAsset(const QString& assetId) const;

    Q_INVOKABLE bool isContentEquivalent(int otherIndex) const;
    // Whether `count` more annotations fit in the document (CompositionModel::kMaxAnnotations
    // at most); when they do not, annotationsRefused says why and the caller adds none. Every
    // way of adding annotations asks it first.
    Q_INVOKABLE bool acceptsAnnotations(int count);

    // Called back by the frame commands: show a frame of the capture, then report the shown one.
    void setDocumentCurrentFrame(int frameIndex);
    void notifyCurrentFrameChanged();

public slots:
    void undo();
    void redo();
    void clear();
    void setClean();
    void setSavedState(int contentVersion, int undoIndex);
    void endDragSession();

    void addAnnotation(const QString& type, const QVariantMap& properties, const QStringList& oldSelectionIds);
    QStringList addAnnotationsFromCbor(const QStringList& types, const QList<QCborMap>& annotationDataList,
                                       const QList<QCborMap>& compositionDataList, const QStringList& oldSelectionIds);
    void removeAnnotations(const QStringList& annotationIds);
    QString startAddAnnotation(const QString& type, const QVariantMap& properties, const QStringList& oldSelectionIds);
    void updateActiveAnnotation(const QVariantMap& properties);
    void addStrokePointToActive(double x, double y);
    void setConstrainedStroke(double x1, double y1, double x2, double y2);
    void endAddAnnotation();
    void cancelAddAnnotation();
    void updateAnnotationProperty(const QString& annotationId, const QString& property, const QVariant& value);
    void batchUpdateAnnotationProperty(const QStringList& annotationIds, const QString& property,
                                       const QVariant& value);
    void updateAnnotationControlPoint(const QString& annotationId, const QString& controlPointId,
                                      const QPointF& position);
    void updateAnnotationBounds(const QString& annotationId, const QRectF& bounds, EditorTypes::ResizeSource source);
    void updateAnnotationBounds(const QString& annotationId, const QRectF& bounds)
    {
        updateAnnotationBounds(annotationId, bounds, EditorTypes::ResizeSource::None);
    }
    void moveAnnotation(const QString& annotationId, const QPointF& delta);
    void batchMoveAnnotations(const QStringList& annotationIds, const QPointF& delta);
    void rotateAnnotation(const QString& annotationId, double angleDegrees, double snapIncrement);
    void rotateAnnotation(const QString& annotationId, double angleDegrees)
    {
        rotateAnnotation(annotationId, angleDegrees, 0.0);
    }
    void flipAnnotation(const QString& annotationId, bool horizontal);
    void bringToFront(const QString& annotationId);
    void sendToBack(const QString& annotationId);
    void changeSelection(const QStringList& oldIds, const QStringList& newIds);

    void setTitle(const QString& title);
    void setDimensions(const QSize& dimensions);
    void setCurrentFrame(int frameIndex);
    // Moves the current frame by delta as its own undo step (the arrow keys of the timeline).
    void nudgeFrame(int delta);
    void rotateFrame(bool clockwise);
    void flipFrame(bool horizontal);
    void resetArtboard();
    void updateDocumentProperty(const QString& property, const QVariant& value);
    void updateArtboardDimensions(const QRect& oldDimensions, const QRect& newDimensions);
    void updateBackgroundBounds(const QRect& oldBounds, const QRect& newBounds);
    void repositionCrop(const QRect& oldCropLogical, const QRect& newCropLogical, const QRect& fixedBackground);

signals:
    void dirtyChanged(bool dirty);
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);
    void undoTextChanged(const QString& undoText);
    void redoTextChanged(const QString& redoText);
    void undoIndexChanged(int newIndex);
    void currentFrameChanged(int frameIndex);
    void annotationAdded(const QString& annotationId);
    void annotationRemoved(const QString& annotationId);
    void annotationControlPointChanged(const QString& annotationId, const QString& controlPointId,
                                       const QPointF& position);
    void annotationGeometryChanged(const QString& annotationId);
    void addAnnotationStarted(const QString& annotationId);
    void addAnnotationEnded(const QString& annotationId);
    void addAnnotationCancelled(const QString& annotationId);
    void selectionChangeRequested(const QStringList& ids);
    void currentToolTypeChanged();
    void toolSwitchHint(EditorTypes::ToolType toolType);
    void assetReleased(const QString& assetId);
    // Annotations were not added because the document holds as many as it may; `reason` says
    // so in the user's words.
    void annotationsRefused(const QString& reason);

private:
    void onIndexChanged(int index);
    void applyIndexChange(int index);
    void recomputeDirty();
    bool onlySelectionsBetween(int a, int b) const;
    void trimToolMapAbove(int index);
    void shiftAfterDroppedOldest();
    void reportAnnotationChanges(const QStringList& before, const QStringList& after, bool isUndo);
    void emitToolHint();
    QString creationMacroText(const QString& type) const;
    FreehandAnnotation* activeFreehand(const char* noCreationWarning) const;
    // How far a stroke may extend in each direction and still be drawable by the GPU; 0 or below
    // when there is no limit to apply.
    double strokeExtentLimit(const FreehandAnnotation* stroke) const;

    Document* const m_document;
    QUndoStack* m_undoStack = nullptr;
    QString m_activeAnnotationId;
    QStringList m_creationOldSelection;
    quint64 m_dragSessionId = 1;
    EditorTypes::ToolType m_currentToolType = EditorTypes::ToolType::Select;
    QHash<int, EditorTypes::ToolType> m_toolTypeAtIndex;
    EditorTypes::ToolType m_macroToolType = EditorTypes::ToolType::Select;
    bool m_suppressToolHint = false;
    int m_savedUndoIndex = 0;
    bool m_isDirty = false;
    QMetaObject::Connection m_indexConnection;
    int m_contentVersion = 0;
    bool m_inUndoRedo = false;
    int m_macroDepth = 0;
    // While a push or a clear runs, index changes are applied once it has fixed the saved
    // index, so that no intermediate clean state is ever reported.
    bool m_deferIndexChanges = false;
    bool m_indexChangedWhileDeferred = false;
    // Set while the history deletes its commands (clear, destruction): the assets they let go
    // of wait in m_deferredAssetReleases.
    bool m_deferAssetReleases = false;
    QStringList m_deferredAssetReleases;
};
