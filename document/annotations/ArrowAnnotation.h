/*
 * Declares an annotation whose shape follows from a small set of stored values: three points, a
 * body width, five taper and size factors, a preset and two switches. QML reaches them through the
 * Qt meta-object, where each has a getter, a setter and a change signal. Handles are addressed by
 * string id, both when they are listed and when one is moved. The geometry methods are const and
 * work from the same fields, so a point list they return describes the arrow only until the next
 * property change.
 */
#pragma once

#include "document/annotations/Annotation.h"
#include "document/annotations/AnnotationStyle.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QVariantList>

// An arrow along a quadratic Bézier curve from `startPoint` through `controlPoint` to `endPoint`,
// drawn as one closed, filled outline polygon: a tapered shaft, a head at the end and optionally
// a second head at the start, with optionally rounded corners. The polygon is computed here and
// is the single source of drawing, handle placement and hit testing; nothing is cached.
//
// GUI thread only.
class ArrowAnnotation : public Annotation
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Style style READ style WRITE setStyle NOTIFY styleChanged)
    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint NOTIFY startPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint NOTIFY endPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF controlPoint READ controlPoint WRITE setControlPoint NOTIFY controlPointChanged DESIGNABLE false)
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged DESIGNABLE false)
    Q_PROPERTY(double taperRatio READ taperRatio WRITE setTaperRatio NOTIFY taperRatioChanged DESIGNABLE false)
    Q_PROPERTY(
        double headTaperRatio READ headTaperRatio WRITE setHeadTaperRatio NOTIFY headTaperRatioChanged DESIGNABLE false)
    Q_PROPERTY(double headTaperOffset READ headTaperOffset WRITE setHeadTaperOffset NOTIFY headTaperOffsetChanged
                   DESIGNABLE false)
    Q_PROPERTY(
        double headWidthRatio READ headWidthRatio WRITE setHeadWidthRatio NOTIFY headWidthRatioChanged DESIGNABLE false)
    Q_PROPERTY(double headLengthRatio READ headLengthRatio WRITE setHeadLengthRatio NOTIFY headLengthRatioChanged
                   DESIGNABLE false)
    Q_PROPERTY(bool rounded READ rounded WRITE setRounded NOTIFY roundedChanged)
    Q_PROPERTY(bool hasDoubleHead READ hasDoubleHead WRITE setHasDoubleHead NOTIFY hasDoubleHeadChanged)
    ANNOTATION_COLOR(QColor(QStringLiteral("#A2EAEB")))
    ANNOTATION_SHADOW(true)
    ANNOTATION_PROPERTY_INFO(style, "Style", "Arrow head and tail preset", "", "0", "")
    ANNOTATION_PROPERTY_INFO(startPoint, "Start Point", "Starting point of the arrow", "", "0", "")
    ANNOTATION_PROPERTY_INFO(endPoint, "End Point", "Ending point of the arrow", "", "0", "")
    ANNOTATION_PROPERTY_INFO(controlPoint, "Control Point", "Control point for curved arrow", "", "0", "")
    ANNOTATION_RANGED_PROPERTY_INFO(strokeWidth, "Width", "Body width", "icons/stroke_width.qml", "2.0", "500.0", "0",
                                    "")
    ANNOTATION_RANGED_PROPERTY_INFO(taperRatio, "Taper", "Tail taper amount", "", "0.0", "2.0", "0", "")
    ANNOTATION_RANGED_PROPERTY_INFO(headTaperRatio, "Head Taper", "Head base taper amount", "", "0.0", "1.0", "0", "")
    ANNOTATION_RANGED_PROPERTY_INFO(headTaperOffset, "Head Taper Offset", "Head base offset toward tip", "", "0.0",
                                    "0.8", "0", "")
    ANNOTATION_RANGED_PROPERTY_INFO(headWidthRatio, "Head Width", "Head width multiplier", "", "0.5", "5.0", "0", "")
    ANNOTATION_RANGED_PROPERTY_INFO(headLengthRatio, "Head Length", "Head length multiplier", "", "0.3", "3.0", "0", "")
    ANNOTATION_PROPERTY_INFO(rounded, "Rounded", "Round arrow corners", "", "1", "")
    ANNOTATION_PROPERTY_INFO(hasDoubleHead, "Double Head", "Add arrow head at both ends", "", "2", "")
    ANNOTATION_PROPERTY_INFO(color, "Color", "Annotation color", "", "100", "")
    ANNOTATION_PROPERTY_INFO(shadowEnabled, "Shadow", "Enable drop shadow", "icons/shadow.qml", "90", "shadow")

public:
    // The numbers are written out, so adding a style in the middle does not silently renumber the
    // others. Q_ENUM also exposes the names as strings, which makes renaming an enumerator visible
    // outside C++.
    enum Style { Normal = 0, Pointy = 1, Fancy = 2 };
    Q_ENUM(Style)

    static const QString START_POINT_ID;
    // These ids are static objects with a constructor, so their initialization order relative to
    // statics in other translation units is not defined. Don't read them from another static's
    // initializer.
    static const QString END_POINT_ID;
    static const QString BEND_POINT_ID;
    static const QString WIDTH_LEFT_POINT_ID;
    static const QString WIDTH_RIGHT_POINT_ID;
    static const QString TAPER_LEFT_POINT_ID;
    static const QString TAPER_RIGHT_POINT_ID;
    static const QString HEAD_TAPER_LEFT_POINT_ID;
    static const QString HEAD_TAPER_RIGHT_POINT_ID;
    static const QString HEAD_WIDTH_LEFT_POINT_ID;
    static const QString HEAD_WIDTH_RIGHT_POINT_ID;

    explicit ArrowAnnotation(QObject* parent = nullptr);

    // Registers the type string and its creator with the annotation factory.
    static void registerType();

    Style style() const { return m_style; }
    QPointF startPoint() const { return m_startPoint; }
    QPointF endPoint() const { return m_endPoint; }
    QPointF controlPoint() const { return m_controlPoint; }
    double strokeWidth() const { return m_strokeWidth; }
    double taperRatio() const { return m_taperRatio; }
    double headTaperRatio() const { return m_headTaperRatio; }
    double headTaperOffset() const { return m_headTaperOffset; }
    double headWidthRatio() const { return m_headWidthRatio; }
    double headLengthRatio() const { return m_headLengthRatio; }
    bool rounded() const { return m_rounded; }
    bool hasDoubleHead() const { return m_hasDoubleHead; }

    void setStyle(const Style& style);
    void setStartPoint(const QPointF& point);
    void setEndPoint(const QPointF& point);
    void setControlPoint(const QPointF& point);
    void setStrokeWidth(const double& width);
    void setTaperRatio(const double& ratio);
    void setHeadTaperRatio(const double& ratio);
    void setHeadTaperOffset(const double& offset);
    void setHeadWidthRatio(const double& ratio);
    void setHeadLengthRatio(const double& ratio);
    void setRounded(const bool& rounded);
    void setHasDoubleHead(const bool& doubleHead);

    // Must stay equal to the string that registerType() hands to the factory, as that string is
    // what links a type name to this class.
    QString type() const override { return QStringLiteral("arrow"); }
    AnnotationSpec spec() const override;
    QList<ControlPoint> getControlPoints() const override;
    // The id is one of the constants above, and the left and right handles of a pair have separate
    // ids.
    bool updateControlPoint(const QString& id, const QPointF& position) override;
    void onControlPointChanged(const QString& id) override;
    // Declaring this overload hides every base overload of the same name. The using-declaration
    // below brings them back; without it, calls on an ArrowAnnotation with other argument lists
    // would not compile.
    bool containsPoint(const QPointF& point, double toleranceMultiplier) const override;
    bool intersectsRect(const QRectF& rect) const override;
    void fromCbor(const QCborMap& map) override;
    using Annotation::containsPoint;

    // A QML binding that only calls this method is not re-evaluated when a property changes,
    // because fields read inside C++ are not tracked. The binding also has to read the properties
    // it depends on, or be refreshed from their signals.
    Q_INVOKABLE QVariantList computePolygonVertices() const;

    // The outline geometry; every call recomputes from the properties.
    QPointF effectiveControlPoint() const;
    double computeBaseHeadLength() const;
    double computeHeadLength() const;
    double computeHeadHalfWidth() const;
    // Shaft and head extend to both sides of the centre line along the normal, which is why the
    // helpers work in half widths: a width of 30 without taper is 15 to each side.
    QPointF curveNormalAt(double t) const;
    double computeJunctionT(bool atEnd) const;
    QList<QPointF> computePolygonVerticesInternal() const;
    static QPointF bezierPointAt(const QPointF& p0, const QPointF& p1, const QPointF& p2, double t);
    // The derivative of a quadratic Bézier is zero at t = 0 when p1 equals p0, and at t = 1 when
    // p1 equals p2, so no direction can be taken from it there.
    static QPointF bezierTangentAt(const QPointF& p0, const QPointF& p1, const QPointF& p2, double t);
    // Both neighbours are needed to know the directions of the two edges. A neighbour that
    // coincides with the corner gives no direction.
    static QList<QPointF> filletCorner(const QPointF& prev, const QPointF& corner, const QPointF& next, double radius);
    // Testing edges alone cannot detect a rectangle lying wholly inside the outline, since no edge
    // touches it.
    static bool segmentIntersectsRect(const QPointF& a, const QPointF& b, const QRectF& rect);

signals:
    // The signals carry no value, so receivers call the getter. The field must therefore be
    // written before its signal is emitted.
    void styleChanged();
    void startPointChanged();
    void endPointChanged();
    void controlPointChanged();
    void strokeWidthChanged();
    void taperRatioChanged();
    void headTaperRatioChanged();
    void headTaperOffsetChanged();
    void headWidthRatioChanged();
    void headLengthRatioChanged();
    void roundedChanged();
    void hasDoubleHeadChanged();

private:
    QPointF curvePointAt(double t) const;
    double effectiveHeadTaperOffset() const;
    // The curve parameter half-way between the shaft's two ends, where the width handles sit.
    double widthHandleT() const;
    // Belongs to the position given by widthHandleT(). That position is half-way in curve
    // parameter, not in length, and the two differ on an unevenly bent curve.
    double widthHandleHalfWidth() const;
    double headBaseT() const;
    // Stores an end point and keeps a straight or nearly straight arrow straight.
    void moveEndPoint(QPointF& field, const QPointF& point);
    // Works on a field passed by reference and so cannot tell which property it belongs to; the
    // matching signal is the caller's concern. Limits passed here should agree with the ranges in
    // the property info above, which are separate strings.
    bool setRatio(double& field, double value, double min, double max);

    Style m_style = Normal;
    QPointF m_startPoint;
    QPointF m_endPoint = QPointF(100, 0);
    // Starts at (0, 0), the same place as the start point. For a straight arrow it has to follow
    // the end points: with start (0, 0), control (50, 0) and end moved from (100, 0) to (100, 40),
    // the middle of the line becomes (50, 20), and a control point left behind would bend the
    // arrow.
    QPointF m_controlPoint;
    double m_strokeWidth = 30.0;
    double m_taperRatio = 1.0;
    // The default is the top of the 0.0 to 1.0 range, while the offset below starts at the bottom
    // of its own, so each can be moved in one direction only from a new arrow.
    double m_headTaperRatio = 1.0;
    double m_headTaperOffset = 0.0;
    double m_headWidthRatio = 1.0;
    double m_headLengthRatio = 1.0;
    bool m_rounded = false;
    bool m_hasDoubleHead = false;
};
