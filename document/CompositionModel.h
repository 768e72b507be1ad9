#pragma once

#include "document/AnnotationComposition.h"

#include <QAbstractListModel>
#include <QCborMap>
#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QTransform>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class Annotation;
class CaptureModel;

Q_MOC_INCLUDE("document/annotations/Annotation.h")

// The list model of one document's annotations: one row per id of the annotation order, each
// holding the annotation object and its composition. The model owns the annotations it adopts
// (it becomes their QObject parent) and releases them with deleteLater().
//
// GUI thread only: the model, its annotations and its capture model live there.
class CompositionModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("CompositionModel is created and managed by Document")

public:
    // More annotations than anyone places on a capture, and as many as the editor draws in
    // bounded time and memory (each holds a renderer of a few hundred kilobytes, most a drop
    // shadow too). A document never holds more: the editor refuses to add past it, and a file
    // with more is refused rather than opened at the cost of every one of them.
    static constexpr int kMaxAnnotations = 1000;

    enum CompositionRoles {
        AnnotationRole = Qt::UserRole + 1,
        AnnotationIdRole,
        VisibleOnFrameRole,
        OpacityRole,
        LayerRole,
        TransformRole,
        FlipXRole,
        FlipYRole
    };
    Q_ENUM(CompositionRoles)

    struct AnnotationRecord
    {
        QPointer<Annotation> annotation;
        AnnotationComposition composition;
        // The stored CBOR of an annotation that could not be made (a type this version does
        // not know), written back unchanged so that a newer file loses nothing.
        QCborMap storedData;
    };

    explicit CompositionModel(CaptureModel* captureModel, QObject* parent = nullptr);
    ~CompositionModel() override;

    void clear();
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Number of annotations the model holds.
    int count() const { return static_cast<int>(m_annotations.size()); }

    QString addAnnotation(Annotation* annotation, const AnnotationComposition& composition);
    bool addAnnotationWithId(const QString& id, Annotation* annotation, const AnnotationComposition& composition);
    // A new annotation of each type read from its stored data (null where the factory makes no
    // such type), unparented. Each data is read as it is: a caller bounds what comes from
    // outside first.
    static QList<Annotation*> annotationsFromStored(const QStringList& types, const QList<QCborMap>& data);
    void removeAnnotation(const QString& annotationId);

    Annotation* getAnnotation(const QString& annotationId) const;
    Q_INVOKABLE bool hasAnnotation(const QString& annotationId) const;
    // Points into the model's storage: use at once, valid until the next insertion or removal.
    AnnotationComposition* getComposition(const QString& annotationId);
    Q_INVOKABLE bool getFlipX(const QString& annotationId) const;
    Q_INVOKABLE bool getFlipY(const QString& annotationId) const;

    void setAnnotationLayer(const QString& annotationId, int layer);
    void setAnnotationTransform(const QString& annotationId, const QTransform& transform);
    void setAnnotationFlip(const QString& annotationId, bool flipX, bool flipY);

    // Geometry, frames and order.
    QTransform getAnnotationTransform(const QString& annotationId) const;
    Q_INVOKABLE QRectF getLocalBounds(const QString& annotationId) const;
    Q_INVOKABLE QRectF getGlobalBounds(const QString& annotationId) const;
    Q_INVOKABLE QPointF toCanvasCoordinates(const QString& annotationId, const QPointF& localPoint) const;
    Q_INVOKABLE QPointF toLocalCoordinates(const QString& annotationId, const QPointF& canvasPoint) const;
    void moveAnnotation(const QString& annotationId, const QPointF& delta);
    void rotateAnnotation(const QString& annotationId, double angleDegrees);
    bool isAnnotationVisibleOnFrame(const QString& annotationId, int frameIndex) const;
    Q_INVOKABLE QStringList getAnnotationIdsForFrame(int frameIndex) const;
    QStringList getAllAnnotationIds() const;
    Q_INVOKABLE QObject* getAnnotationObject(const QString& annotationId) const;
    Q_INVOKABLE QVariantMap getAnnotationEdges(int frameIndex) const;
    QStringList getAnnotationOrder() const;
    void setAnnotationOrder(const QStringList& order);
    Q_INVOKABLE int getCounterDisplayNumber(const QString& annotationId) const;

    // The annotation bundle of the document file.
    QCborMap toCbor() const;
    bool fromCbor(const QCborMap& bundle);

signals:
    void annotationAdded(const QString& annotationId, Annotation* annotation);
    void annotationRemoved(const QString& annotationId);
    void annotationCompositionChanged(const QString& annotationId);
    void annotationsChanged();
    void versionWarning(const QString& message);
    // For the QML interface; nothing emits it.
    void annotationsForFrameChanged();

private:
    void connectAnnotation(const QString& annotationId, Annotation* annotation);
    void notifyAnnotationChanged(const QString& annotationId);
    void applyScaleRequest(const QString& annotationId, double scaleX, double scaleY);
    void clampToSafeSize(const QString& annotationId, Annotation* annotation, const AnnotationComposition& composition);
    int rowOf(const QString& annotationId) const;

    QHash<QString, AnnotationRecord> m_annotations;
    QStringList m_annotationOrder;
    CaptureModel* const m_captureModel;
};
