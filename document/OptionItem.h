#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

// One fixed option of a ToggleOption: its name, the icon component (a path under the QML
// module root, empty for none) and its group (options of one non-empty group exclude each
// other; options without a group toggle on their own).
struct OptionItem
{
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString group MEMBER group)

public:
    QString label;
    QString icon;
    QString group;

    friend bool operator==(const OptionItem& a, const OptionItem& b)
    {
        return a.label == b.label && a.icon == b.icon && a.group == b.group;
    }
    friend bool operator!=(const OptionItem& a, const OptionItem& b) { return !(a == b); }
};

Q_DECLARE_METATYPE(OptionItem)
