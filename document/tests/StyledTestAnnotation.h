/*
 * Supplies an annotation whose state tests set directly in public members and then observe through
 * the property system, the bounds and the handles. Its two points become the control points, from
 * which the base works out localBoundingRect(), and both hit tests are answered from that box. The
 * MEMBER properties have no setters: a changing write through the property system raises the
 * notify signal where one is named, while a plain assignment to the member raises nothing. The
 * constructor fills the toggle option, so a new object already has a selection.
 */
#pragma once

#include "document/Shadow.h"
#include "document/ToggleOption.h"
#include "document/annotations/Annotation.h"

#include <QColor>
#include <QPointF>
#include <QTransform>

// A test annotation with one stored property of each kind the serializers and the metadata
// collector tell apart, declared with the class infos of the tool options panel.
class StyledTestAnnotation : public Annotation
{
    Q_OBJECT
    Q_PROPERTY(QPointF startPoint MEMBER m_start NOTIFY geometryChanged)
    Q_PROPERTY(QPointF endPoint MEMBER m_end NOTIFY geometryChanged)
    Q_PROPERTY(Style style MEMBER m_style NOTIFY styleChanged)
    Q_PROPERTY(double strokeWidth MEMBER m_strokeWidth NOTIFY strokeWidthChanged)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY colorChanged)
    Q_PROPERTY(bool filled MEMBER m_filled NOTIFY filledChanged)
    Q_PROPERTY(int count MEMBER m_count NOTIFY countChanged)
    Q_PROPERTY(QTransform skew MEMBER m_skew NOTIFY skewChanged)
    Q_PROPERTY(ToggleOption formatting MEMBER m_formatting NOTIFY formattingChanged)
    Q_PROPERTY(Shadow shadow MEMBER m_shadow NOTIFY shadowChanged)
    Q_PROPERTY(QString note MEMBER m_note NOTIFY noteChanged DESIGNABLE false)
    Q_PROPERTY(QString scratch MEMBER m_scratch STORED false)
    Q_CLASSINFO("strokeWidth.displayName", "Width")
    Q_CLASSINFO("strokeWidth.tooltip", "Stroke width")
    Q_CLASSINFO("strokeWidth.icon", "")
    Q_CLASSINFO("strokeWidth.min", "2.0")
    Q_CLASSINFO("strokeWidth.max", "50")
    Q_CLASSINFO("strokeWidth.uiOrder", "100")
    Q_CLASSINFO("strokeWidth.group", "stroke")
    Q_CLASSINFO("note.displayName", "Hidden")
    Q_CLASSINFO("shadow.handler", "shadowEditRequested")

public:
    // The values run from 0, so Fancy is stored as 2. Q_ENUM is what makes the names available to
    // the metadata.
    enum Style { Normal, Pointy, Fancy };
    Q_ENUM(Style)

    explicit StyledTestAnnotation(QObject* parent = nullptr)
        : Annotation(parent)
    {
        m_formatting.options = {OptionItem{QStringLiteral("A"), QStringLiteral("icons/a.qml"), QStringLiteral("g")},
                                OptionItem{QStringLiteral("B"), QStringLiteral("icons/b.qml"), QStringLiteral("g")},
                                OptionItem{QStringLiteral("C"), QStringLiteral("icons/c.qml"), QStringLiteral("g")}};
        // The index counts into options from 0, so {1} selects B and leaves A and C unselected.
        m_formatting.indices = {1};
    }

    QString type() const override { return QStringLiteral("styled"); }
    AnnotationSpec spec() const override
    {
        AnnotationSpec s;
        s.requiredPoints = 2;
        s.defaultsGroup = QStringLiteral("styled");
        return s;
    }
    QList<ControlPoint> getControlPoints() const override
    {
        QList<ControlPoint> points;
        for (const auto& [id, position] : {std::pair{"start", m_start}, std::pair{"end", m_end}}) {
            ControlPoint point;
            point.id = QLatin1String(id);
            point.position = position;
            points.append(point);
        }
        // With m_withoutPoints set, the points built above are dropped and the caller gets an
        // empty list, which is how a test reaches the bounds of an annotation without handles.
        return m_withoutPoints ? QList<ControlPoint>() : points;
    }
    void onControlPointChanged(const QString& id) override { m_lastChanged = id; }
    bool containsPoint(const QPointF& point, double multiplier) const override
    {
        // The box grows by the scaled tolerance on its four sides, so near misses count as hits.
        // With the points (0, 0) and (3, 4), a point at (-4, -4) is hit at the default multiplier
        // and missed at 0.1.
        return localBoundingRect()
            .adjusted(-getScaledTolerance(5, multiplier), -getScaledTolerance(5, multiplier),
                      getScaledTolerance(5, multiplier), getScaledTolerance(5, multiplier))
            .contains(point);
    }
    bool intersectsRect(const QRectF& rect) const override { return localBoundingRect().intersects(rect); }

    QPointF m_start;
    QPointF m_end;
    Style m_style = Normal;
    double m_strokeWidth = 4.0;
    QColor m_color = QColor(255, 0, 0);
    bool m_filled = false;
    int m_count = 0;
    QTransform m_skew;
    ToggleOption m_formatting;
    Shadow m_shadow;
    QString m_note;
    QString m_scratch;
    QString m_lastChanged;
    bool m_withoutPoints = false;

signals:
    void styleChanged();
    void strokeWidthChanged();
    void colorChanged();
    void filledChanged();
    void countChanged();
    void skewChanged();
    void formattingChanged();
    void shadowChanged();
    void noteChanged();
};
