/*
 * Groups three doubles as a Qt gadget, so that they can travel in a QVariant and be read by
 * property name.
 */
#pragma once

#include <QMetaType>
#include <QObject>

// The variable-font axes of an annotation font: "wdth", "wght" and "opsz".
struct VariableAxes
{
    Q_GADGET
    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(double weight MEMBER weight)
    Q_PROPERTY(double opticalSize MEMBER opticalSize)

public:
    double width = 100.0;
    double weight = 400.0;
    double opticalSize = 30.0;

    friend bool operator==(const VariableAxes& a, const VariableAxes& b)
    {
        // The comparison is exact, with no tolerance: weights of 400.0 and 400.0001 count as
        // different.
        return a.width == b.width && a.weight == b.weight && a.opticalSize == b.opticalSize;
    }
    friend bool operator!=(const VariableAxes& a, const VariableAxes& b) { return !(a == b); }
};

Q_DECLARE_METATYPE(VariableAxes)
