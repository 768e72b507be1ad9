#pragma once

#include "document/annotations/Annotation.h"
#include "document/annotations/PerfectFreehand.h"
#include "document/annotations/StrokePoint.h"

#include <QCborArray>
#include <QList>
#include <QRectF>
#include <QVariantList>

// The abstract annotation of strokes drawn by dragging: it records the stroke's samples, keeps
// them while the stroke is resized (applying the new bounds once the resize ends), simplifies them
// when drawing ends, and tells the stroke renderer through getFreehandOptions() how to outline
// them.
//
// GUI thread only.
class FreehandAnnotation : public Annotation
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("FreehandAnnotation is an abstract base class")
    Q_PROPERTY(QVariantList strokeData READ strokeDataVariant WRITE setStrokeDataVariant NOTIFY strokeDataChanged
                   DESIGNABLE false)
    Q_PROPERTY(int pointCount READ pointCount NOTIFY strokeDataChanged DESIGNABLE false)
    Q_PROPERTY(QRectF pointBounds READ computeBounds NOTIFY geometryChanged DESIGNABLE false)
    Q_PROPERTY(bool constrained READ constrained WRITE setConstrained NOTIFY constrainedChanged DESIGNABLE false)
    // The first sample, and a digest of every sample measured from it: two strokes with the same
    // digest have the same samples wherever they lie. Empty while a resize has not been applied
    // to the samples yet. Neither is stored: both follow from the samples.
    Q_PROPERTY(QPointF firstPoint READ firstPoint NOTIFY strokeDataChanged DESIGNABLE false STORED false)
    Q_PROPERTY(QString shapeDigest READ shapeDigest NOTIFY strokeDataChanged DESIGNABLE false STORED false)

public:
    // The most samples a stored stroke brings: a minute of drawing at the pointer's rate, well
    // beyond what simplification leaves of one.
    static constexpr qsizetype kMaxStoredPoints = 10000;

    explicit FreehandAnnotation(QObject* parent = nullptr);

    void addPoint(double x, double y, double pressure);
    Q_INVOKABLE void setStrokeEndpoints(double x1, double y1, double x2, double y2);
    int pointCount() const { return int(m_points.size()); }
    const QList<StrokePoint>& points() const { return m_points; }
    QRectF computeBounds() const;
    QPointF firstPoint() const;
    QString shapeDigest() const;
    QVariantList strokeDataVariant() const;
    void setStrokeDataVariant(const QVariantList& data);
    bool constrained() const { return m_constrained; }
    void setConstrained(bool constrained);
    void invalidateOutline();
    void simplifyPath(double epsilon);

    void setResizing(bool resizing) override;
    void finalizeCreation() override;
    QList<ControlPoint> getControlPoints() const override;
    bool updateControlPoint(const QString& id, const QPointF& position) override;
    void onControlPointChanged(const QString& id) override;
    bool updateFromBounds(const QRectF& bounds, EditorTypes::ResizeSource source) override;
    bool containsPoint(const QPointF& point, double toleranceMultiplier) const override;
    bool intersectsRect(const QRectF& rect) const override;
    QRectF localBoundingRect() const override;
    void fromCbor(const QCborMap& map) override;
    virtual PerfectFreehand::StrokeOptions getFreehandOptions() const = 0;
    using Annotation::containsPoint;
    using Annotation::updateFromBounds;

signals:
    void strokeDataChanged();
    void constrainedChanged();

private:
    void rdpSimplify(const QList<StrokePoint>& points, double epsilon, qsizetype first, qsizetype last,
                     QVector<bool>& keep) const;
    void applyPendingBounds();
    void emitStrokeChanged();
    // The samples of a stored stroke, three numbers each (x, y, pressure), as strokeData takes them.
    void setStrokeSamples(const QCborArray& samples);

    QList<StrokePoint> m_points;
    bool m_constrained = false;
    QRectF m_pendingBounds;
    bool m_hasPendingBounds = false;
};
