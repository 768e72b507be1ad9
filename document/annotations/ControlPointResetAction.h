#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

// What a double-click on a control point resets: the annotation property to set and its value.
// An empty property means the handle has no reset.
class ControlPointResetAction
{
    Q_GADGET
    Q_PROPERTY(QString property MEMBER property)
    Q_PROPERTY(QVariant value MEMBER value)

public:
    QString property;
    QVariant value;

    bool operator==(const ControlPointResetAction& other) const = default;
};

Q_DECLARE_METATYPE(ControlPointResetAction)
