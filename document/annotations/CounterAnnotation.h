/*
 * Declares an annotation that is always laid out as a square, adding a size and a visual style to
 * the two corners it inherits. The range given with the size property is what sizeLimit reads
 * back, so changing it there also changes the limits for resizing and loading.
 */
#pragma once

#include "document/annotations/AnnotationStyle.h"
#include "document/annotations/CornerAnnotation.h"

#include <QColor>
#include <QPointF>
#include <QString>

// A numbered bullet placed with one click: a square of `size`; the document numbers the counters in
// composition order.
//
// GUI thread only.
class CounterAnnotation : public CornerAnnotation
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(CounterStyle counterStyle READ counterStyle WRITE setCounterStyle NOTIFY counterStyleChanged)
    ANNOTATION_COLOR(QColor(QStringLiteral("#F88020")))
    ANNOTATION_SHADOW(true)
    ANNOTATION_PROPERTY_INFO(startPoint, "Start Point", "First corner of the bounding box", "", "0", "")
    ANNOTATION_PROPERTY_INFO(endPoint, "End Point", "Opposite corner of the bounding box", "", "0", "")
    ANNOTATION_RANGED_PROPERTY_INFO(size, "Size", "Counter diameter", "icons/counter_size.qml", "10.0", "999.0", "0",
                                    "")
    ANNOTATION_PROPERTY_INFO(counterStyle, "Style", "Counter visual style", "", "1", "")
    ANNOTATION_PROPERTY_INFO(color, "Color", "Counter color", "", "100", "")
    ANNOTATION_PROPERTY_INFO(shadowEnabled, "Shadow", "Enable drop shadow", "icons/shadow.qml", "90", "shadow")

public:
    enum CounterStyle { Sticker = 0, Filled = 1, Open = 2 };
    Q_ENUM(CounterStyle)

    explicit CounterAnnotation(QObject* parent = nullptr);
    // Registers the type string and its creator with the annotation factory.
    static void registerType();

    double size() const { return m_size; }
    CounterStyle counterStyle() const { return m_counterStyle; }
    void setSize(const double& value);
    void setCounterStyle(const CounterStyle& value);

    // Must stay the same string that registerType gives the factory.
    QString type() const override { return QStringLiteral("counter"); }
    AnnotationSpec spec() const override;
    // Makes a square of any bounds, its side rounded and held within the size limits.
    bool updateFromBounds(const QRectF& newBounds, EditorTypes::ResizeSource source) override;
    // Hits the whole disc, not just its outline.
    bool containsPoint(const QPointF& point, double toleranceMultiplier) const override;
    bool intersectsRect(const QRectF& rect) const override;
    // Corners are applied after the size, because setSize moves the square to the origin.
    void fromCbor(const QCborMap& map) override;
    using Annotation::containsPoint;
    using CornerAnnotation::updateFromBounds;

signals:
    // Sent by updateFromBounds only when the side changes, whereas the corner signals go out on
    // each call.
    void sizeChanged();
    void counterStyleChanged();

private:
    // The "size.min" or "size.max" class info, or the fallback without one.
    double sizeLimit(const char* key, double fallback) const;

    // Matches the (60, 60) end corner passed by the constructor, so a new counter starts with size
    // and corners in agreement.
    double m_size = 60.0;
    CounterStyle m_counterStyle = Sticker;
};
