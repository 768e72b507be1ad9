#pragma once

#include "document/annotations/ControlPointResetAction.h"

#include <QMetaType>
#include <QPointF>
#include <QString>
#include <QVariantMap>

// One draggable handle of an annotation, in the annotation's local coordinates. `type` is an
// EditorTypes::ControlPointType value (Anchor 0, Curve 1).
class ControlPoint
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QPointF position MEMBER position)
    Q_PROPERTY(int type MEMBER type)
    Q_PROPERTY(bool visible MEMBER visible)
    Q_PROPERTY(QVariantMap metadata MEMBER metadata)
    Q_PROPERTY(ControlPointResetAction resetAction MEMBER resetAction)

public:
    QString id;
    QPointF position;
    int type = 0;
    bool visible = true;
    QVariantMap metadata;
    ControlPointResetAction resetAction;

    bool operator==(const ControlPoint& other) const = default;
};

Q_DECLARE_METATYPE(ControlPoint)
