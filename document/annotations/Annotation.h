#pragma once

#include "core/EditorTypes.h"
#include "document/annotations/AnnotationSpec.h"
#include "document/annotations/ControlPoint.h"
#include "document/annotations/PropertyClassInfo.h"

#include <QCborMap>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The abstract base of every annotation a user draws on a capture. It holds only the annotation's
// own geometry and style, in local coordinates: its id and its placement in a document (transform,
// flips, layer, opacity, frame ranges) live in the document's composition model.
//
// GUI thread only.
class Annotation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Annotation is an abstract base class")
    Q_PROPERTY(QString type READ type CONSTANT DESIGNABLE false)
    Q_PROPERTY(QVariantMap properties READ properties CONSTANT DESIGNABLE false)
    Q_PROPERTY(bool resizing READ resizing WRITE setResizing NOTIFY resizingChanged DESIGNABLE false STORED false)
    Q_PROPERTY(
        QList<ControlPoint> controlPoints READ getControlPoints NOTIFY geometryChanged DESIGNABLE false STORED false)

public:
    explicit Annotation(QObject* parent = nullptr);
    ~Annotation() override;

    bool resizing() const { return m_resizing; }

    // Scales a type's base hit distance by the caller's zoom-dependent multiplier.
    double getScaledTolerance(double baseTolerance, double multiplier) const;

public slots:
    virtual void setResizing(bool resizing);
    virtual QString type() const = 0;
    // Connects every property's notify signal to anyPropertyChanged. Called when the document adds
    // an annotation built from properties and again when an interactive creation ends.
    virtual void finalizeCreation();
    virtual QVariantMap properties() const;
    virtual AnnotationSpec spec() const = 0;
    virtual QList<ControlPoint> getControlPoints() const = 0;
    virtual bool updateControlPoint(const QString& id, const QPointF& position);
    virtual void onControlPointChanged(const QString& id) = 0;
    virtual bool updateFromBounds(const QRectF& newBounds, EditorTypes::ResizeSource source);
    virtual bool containsPoint(const QPointF& point, double toleranceMultiplier) const = 0;
    virtual bool intersectsRect(const QRectF& rect) const = 0;
    virtual QRectF localBoundingRect() const;
    virtual QCborMap toCbor() const;
    virtual void fromCbor(const QCborMap& map);

public:
    Q_INVOKABLE bool updateFromBounds(const QRectF& newBounds)
    {
        return updateFromBounds(newBounds, EditorTypes::ResizeSource::None);
    }
    Q_INVOKABLE bool containsPoint(const QPointF& point) const { return containsPoint(point, 1.0); }

signals:
    void controlPointUpdated(const QString& controlPointId, const QPointF& newPosition);
    void geometryChanged();
    void anyPropertyChanged();
    void scaleRequested(double scaleX, double scaleY);
    void resizingChanged();

protected:
    void connectAllPropertySignals();
    // A tool that draws from corner to corner, its bounding box shown and its control points
    // hidden, with the defaults of `defaultsGroup`.
    static AnnotationSpec boxSpec(const QString& tooltip, const QString& icon, const QString& defaultsGroup);

private:
    bool m_resizing = false;
};
