/*
 * Holds a box by two corner points and reports changes to it through signals. A handle move goes
 * through updateControlPoint() to the matching setter, which stores the point, raises its own
 * signal and then geometryChanged; the bounds and both hit tests follow from control points built
 * from the same two members. The type string is fixed at construction, so one class can serve
 * several factory types. registerTypes() has to run before the factory can create a "test_box".
 */
#pragma once

#include "document/annotations/Annotation.h"
#include "document/annotations/AnnotationFactory.h"

#include <QPointF>
#include <QRectF>

// A small concrete annotation for the document tests: a box between two stored points with the
// control points "start" and "end", registered in the factory under a type of the test's
// choosing ("test_box", and "counter" for the numbering tests). An optional stored "assetId"
// stands in for an imported image's reference.
class TestBoxAnnotation : public Annotation
{
    Q_OBJECT
    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint NOTIFY startPointChanged)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint NOTIFY endPointChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(QString assetId READ assetId WRITE setAssetId NOTIFY assetIdChanged)

public:
    explicit TestBoxAnnotation(const QString& type, QObject* parent = nullptr)
        : Annotation(parent)
        , m_type(type)
    {
    }

    // A type already in the table is passed over, so a repeated call adds nothing. The lambda
    // captures type by value because the factory may call it after the loop variable is gone, and
    // whoever asks the factory for an object owns the one returned.
    static void registerTypes()
    {
        // Where the real types are registered, the real counter stays.
        for (const QString& type : {QStringLiteral("test_box"), QStringLiteral("counter")})
            if (!AnnotationFactory::instance()->getRegisteredTypes().contains(type))
                AnnotationFactory::instance()->registerAnnotationType(
                    type, [type]() -> Annotation* { return new TestBoxAnnotation(type); });
    }

    QString type() const override { return m_type; }
    AnnotationSpec spec() const override { return {}; }
    QList<ControlPoint> getControlPoints() const override
    {
        ControlPoint start;
        start.id = QStringLiteral("start");
        start.position = m_start;
        ControlPoint end;
        end.id = QStringLiteral("end");
        end.position = m_end;
        return {start, end};
    }
    // The ids are matched exactly, and an unknown one returns false with no signal. For a known id
    // controlPointUpdated follows even when the setter found the point unchanged.
    bool updateControlPoint(const QString& id, const QPointF& position) override
    {
        if (id == QLatin1String("start"))
            setStartPoint(position);
        else if (id == QLatin1String("end"))
            setEndPoint(position);
        else
            return false;
        emit controlPointUpdated(id, position);
        return true;
    }
    void onControlPointChanged(const QString&) override {}
    bool containsPoint(const QPointF& point, double) const override { return localBoundingRect().contains(point); }
    bool intersectsRect(const QRectF& rect) const override { return localBoundingRect().intersects(rect); }

    QPointF startPoint() const { return m_start; }
    QPointF endPoint() const { return m_end; }
    QString label() const { return m_label; }
    QString assetId() const { return m_assetId; }
    void setStartPoint(const QPointF& point)
    {
        // An equal point ends here without a signal, so a listener that writes back the value it
        // was just told of does not start a loop.
        if (point == m_start)
            return;
        // The point is stored before either signal, so a listener that reads it back gets the new
        // corner.
        m_start = point;
        emit startPointChanged();
        emit geometryChanged();
    }
    void setEndPoint(const QPointF& point)
    {
        if (point == m_end)
            return;
        m_end = point;
        emit endPointChanged();
        emit geometryChanged();
    }
    void setLabel(const QString& label)
    {
        if (label == m_label)
            return;
        m_label = label;
        emit labelChanged();
    }
    void setAssetId(const QString& assetId)
    {
        if (assetId == m_assetId)
            return;
        m_assetId = assetId;
        emit assetIdChanged();
    }

signals:
    void startPointChanged();
    void endPointChanged();
    void labelChanged();
    void assetIdChanged();

private:
    QString m_type;
    QPointF m_start;
    QPointF m_end;
    QString m_label;
    QString m_assetId;
};
