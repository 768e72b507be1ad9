#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>

class QJSEngine;
class QQmlEngine;

// The geometry and colour formulas of the editor's colour wheel: a half disc of two quarter
// discs over a common centre on its bottom edge. The left quarter picks the hue, the right one
// mixes that hue into a grey running from white to black. The wheel's shader draws with the
// same formulas, so a pick evaluates these instead of reading rendered pixels back.
// Coordinates are the caller's (y downwards); angles are screen angles from +x, 0..2π.
//
// GUI thread (QML singleton `ColorWheelHelper`); pure functions, no state.
class ColorWheelHelper : public QObject
{
    Q_OBJECT
public:
    explicit ColorWheelHelper(QObject* parent = nullptr);

    // The one instance, owned by native code rather than by any QML engine.
    static ColorWheelHelper* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    // 0 the left (hue) quarter, 1 the right quarter, -1 neither. Within extendedLeftRadius
    // (when positive) the ring outside the wheel still answers for the left quarter.
    Q_INVOKABLE int getQuarterAt(double x, double y, double centerX, double centerY, double radius,
                                 double extendedLeftRadius = -1) const;
    // The colour drawn under a point, with the rim's soft alpha; invalid outside both quarters.
    Q_INVOKABLE QColor getWheelColorAt(double x, double y, double centerX, double centerY, double radius,
                                       double selectedHue, double huePadding = 0) const;
    // The right-quarter point whose colour best matches `color` for the given hue.
    Q_INVOKABLE QPointF getWheelPositionForColor(const QColor& color, double centerX, double centerY, double radius,
                                                 double selectedHue) const;

private:
    static ColorWheelHelper* s_instance;
};
