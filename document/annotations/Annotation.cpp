/*
 * Supplies the shared behaviour of annotations: change notification, the description handed to the
 * interface, bounds and storage. Subclasses feed it through spec(), type() and getControlPoints(),
 * and the methods here read the object through these and its meta-object, so most need no override
 * for a plain type.
 */
#include "document/annotations/Annotation.h"

#include "document/annotations/PropertyMetadataCollector.h"
#include "document/format/PropertySerializer.h"

#include <QDebug>
#include <QMetaMethod>
#include <QMetaProperty>

Annotation::Annotation(QObject* parent)
    : QObject(parent)
{
}

Annotation::~Annotation() = default;

AnnotationSpec Annotation::boxSpec(const QString& tooltip, const QString& icon, const QString& defaultsGroup)
{
    AnnotationSpec s;
    s.tooltip = tooltip;
    s.icon = icon;
    s.cursor = Qt::CrossCursor;
    s.requiredPoints = 2;
    s.controlPointVisibility = int(EditorTypes::ControlPointVisibility::Hidden);
    s.showBoundingBox = true;
    s.defaultsGroup = defaultsGroup;
    return s;
}

double Annotation::getScaledTolerance(double baseTolerance, double multiplier) const
{
    return baseTolerance * multiplier;
}

void Annotation::setResizing(bool resizing)
{
    if (m_resizing == resizing)
        return;
    m_resizing = resizing;
    emit resizingChanged();
}

void Annotation::finalizeCreation()
{
    connectAllPropertySignals();
}

// metaObject() is virtual, so the loop sees the properties of the concrete class. It starts at 0
// and so covers inherited ones too: geometryChanged takes part through controlPoints, and
// resizingChanged through resizing.
void Annotation::connectAllPropertySignals()
{
    const QMetaObject* meta = metaObject();
    const int anyChangedIndex = meta->indexOfSignal("anyPropertyChanged()");
    if (anyChangedIndex < 0)
        return;
    const QMetaMethod anyChanged = meta->method(anyChangedIndex);
    // Not unique on purpose: a signal that notifies several properties is connected once per
    // property, so the single change signal fires once per notified property.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.hasNotifySignal())
            connect(this, property.notifySignal(), this, anyChanged, Qt::AutoConnection);
    }
}

// A spec field reaches the interface through this map only if it has its own insert here.
QVariantMap Annotation::properties() const
{
    const AnnotationSpec s = spec();
    QVariantMap map;
    map.insert(QStringLiteral("tooltip"), s.tooltip);
    map.insert(QStringLiteral("icon"), s.icon);
    map.insert(QStringLiteral("cursor"), s.cursor);
    map.insert(QStringLiteral("requiredPoints"), s.requiredPoints);
    map.insert(QStringLiteral("controlPointVisibility"), s.controlPointVisibility);
    map.insert(QStringLiteral("showBoundingBox"), s.showBoundingBox);
    map.insert(QStringLiteral("editable"), s.editable);
    map.insert(QStringLiteral("continuousDrawing"), s.continuousDrawing);
    map.insert(QStringLiteral("defaultsGroup"), s.defaultsGroup);
    map.insert(QStringLiteral("configurableProperties"),
               PropertyMetadataCollector::collectDesignableProperties(const_cast<Annotation*>(this),
                                                                      &Annotation::staticMetaObject));
    return map;
}

// Stores nothing itself: the hook gets only the id, and the position travels in the signal. A
// subclass that wants the point moved here must override this method. An unknown id gives false
// and no signal.
bool Annotation::updateControlPoint(const QString& id, const QPointF& position)
{
    const QList<ControlPoint> points = getControlPoints();
    for (const ControlPoint& point : points) {
        if (point.id == id) {
            onControlPointChanged(id);
            emit controlPointUpdated(id, position);
            return true;
        }
    }
    return false;
}

bool Annotation::updateFromBounds(const QRectF& newBounds, EditorTypes::ResizeSource source)
{
    Q_UNUSED(newBounds);
    Q_UNUSED(source);
    return false;
}

// Spans the control points alone, without stroke width. Points (2, 5) and (8, 1) give x 2, y 1,
// width 6, height 4.
QRectF Annotation::localBoundingRect() const
{
    const QList<ControlPoint> points = getControlPoints();
    if (points.isEmpty())
        return QRectF(0, 0, 0, 0);
    // Starting from the first point instead of 0 keeps the origin out of the bounds of a shape
    // that lies away from it.
    qreal minX = points.first().position.x();
    qreal maxX = minX;
    qreal minY = points.first().position.y();
    qreal maxY = minY;
    for (const ControlPoint& point : points) {
        minX = qMin(minX, point.position.x());
        maxX = qMax(maxX, point.position.x());
        minY = qMin(minY, point.position.y());
        maxY = qMax(maxY, point.position.y());
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

QCborMap Annotation::toCbor() const
{
    QCborMap map;
    map.insert(QStringLiteral("type"), type());
    // The stored properties go in after the type, so one with the key "type" would replace it.
    const QCborMap stored = PropertySerializer::serializeAnnotation(this);
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

void Annotation::fromCbor(const QCborMap& map)
{
    const QString storedType = map.value(QStringLiteral("type")).toString();
    // A different type is only logged; the properties are still read into this object.
    if (storedType != type())
        qDebug() << "Type mismatch: expected" << type() << "got" << storedType;
    PropertySerializer::deserializeAnnotation(this, map);
}
