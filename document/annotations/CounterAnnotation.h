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
    Q_CLASSINFO("startPoint.displayName", "Start Point")
    Q_CLASSINFO("startPoint.tooltip", "First corner of the bounding box")
    Q_CLASSINFO("startPoint.icon", "")
    Q_CLASSINFO("startPoint.uiOrder", "0")
    Q_CLASSINFO("startPoint.group", "")
    Q_CLASSINFO("endPoint.displayName", "End Point")
    Q_CLASSINFO("endPoint.tooltip", "Opposite corner of the bounding box")
    Q_CLASSINFO("endPoint.icon", "")
    Q_CLASSINFO("endPoint.uiOrder", "0")
    Q_CLASSINFO("endPoint.group", "")
    Q_CLASSINFO("size.displayName", "Size")
    Q_CLASSINFO("size.tooltip", "Counter diameter")
    Q_CLASSINFO("size.icon", "icons/counter_size.qml")
    Q_CLASSINFO("size.min", "10.0")
    Q_CLASSINFO("size.max", "999.0")
    Q_CLASSINFO("size.uiOrder", "0")
    Q_CLASSINFO("size.group", "")
    Q_CLASSINFO("counterStyle.displayName", "Style")
    Q_CLASSINFO("counterStyle.tooltip", "Counter visual style")
    Q_CLASSINFO("counterStyle.icon", "")
    Q_CLASSINFO("counterStyle.uiOrder", "1")
    Q_CLASSINFO("counterStyle.group", "")
    Q_CLASSINFO("color.displayName", "Color")
    Q_CLASSINFO("color.tooltip", "Counter color")
    Q_CLASSINFO("color.icon", "")
    Q_CLASSINFO("color.uiOrder", "100")
    Q_CLASSINFO("color.group", "")
    Q_CLASSINFO("shadowEnabled.displayName", "Shadow")
    Q_CLASSINFO("shadowEnabled.tooltip", "Enable drop shadow")
    Q_CLASSINFO("shadowEnabled.icon", "icons/shadow.qml")
    Q_CLASSINFO("shadowEnabled.uiOrder", "90")
    Q_CLASSINFO("shadowEnabled.group", "shadow")

public:
    enum CounterStyle { Sticker = 0, Filled = 1, Open = 2 };
    Q_ENUM(CounterStyle)

    explicit CounterAnnotation(QObject* parent = nullptr);
    // Registers the type string and its creator with the annotation factory.
    static void registerType();
    // The type as its tool bar entry names it: tool, key and renderer, and its creator.
    static const AnnotationRegistration& registration();

    double size() const { return m_size; }
    CounterStyle counterStyle() const { return m_counterStyle; }
    void setSize(const double& value);
    void setCounterStyle(const CounterStyle& value);

    QString type() const override { return registration().type; }
    AnnotationSpec spec() const override;
    bool updateFromBounds(const QRectF& newBounds, EditorTypes::ResizeSource source) override;
    bool containsPoint(const QPointF& point, double toleranceMultiplier) const override;
    bool intersectsRect(const QRectF& rect) const override;
    void fromCbor(const QCborMap& map) override;
    using Annotation::containsPoint;
    using CornerAnnotation::updateFromBounds;

signals:
    void sizeChanged();
    void counterStyleChanged();

private:
    // The "size.min" or "size.max" class info, or the fallback without one.
    double sizeLimit(const char* key, double fallback) const;

    double m_size = 60.0;
    CounterStyle m_counterStyle = Sticker;
};
