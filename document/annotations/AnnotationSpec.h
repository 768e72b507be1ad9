#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// How the editor treats one annotation tool: its tool-bar tooltip and icon, cursor, creation and
// handles. `controlPointVisibility` is an EditorTypes::ControlPointVisibility value.
class AnnotationSpec
{
    Q_GADGET
    Q_PROPERTY(QString tooltip MEMBER tooltip)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(int cursor MEMBER cursor)
    Q_PROPERTY(int requiredPoints MEMBER requiredPoints)
    Q_PROPERTY(int controlPointVisibility MEMBER controlPointVisibility)
    Q_PROPERTY(bool showBoundingBox MEMBER showBoundingBox)
    Q_PROPERTY(bool editable MEMBER editable)
    Q_PROPERTY(QStringList boundsChangedProperties MEMBER boundsChangedProperties)
    Q_PROPERTY(bool continuousDrawing MEMBER continuousDrawing)
    Q_PROPERTY(bool needsKeyboardFocus MEMBER needsKeyboardFocus)
    Q_PROPERTY(QString defaultsGroup MEMBER defaultsGroup)
    Q_PROPERTY(bool alwaysConstrained MEMBER alwaysConstrained)

public:
    QString tooltip;
    QString icon; // a path in the interface module ("icons/arrow.qml")
    int cursor = 0;
    int requiredPoints = 1;
    int controlPointVisibility = 1;
    bool showBoundingBox = false;
    bool editable = false;
    QStringList boundsChangedProperties;
    bool continuousDrawing = false;
    bool needsKeyboardFocus = false;
    QString defaultsGroup;
    bool alwaysConstrained = false;
};

Q_DECLARE_METATYPE(AnnotationSpec)
