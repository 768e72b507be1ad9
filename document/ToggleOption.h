#pragma once

#include "document/OptionItem.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QVariantList>

// A choice among fixed options: the positions of the selected options in `options`, in the
// order they were selected. An empty selection selects nothing.
struct ToggleOption
{
    Q_GADGET
    Q_PROPERTY(QVariantList indices MEMBER indices)
    Q_PROPERTY(QList<OptionItem> options MEMBER options)

public:
    QVariantList indices;
    QList<OptionItem> options;

    friend bool operator==(const ToggleOption& a, const ToggleOption& b)
    {
        return a.indices == b.indices && a.options == b.options;
    }
    friend bool operator!=(const ToggleOption& a, const ToggleOption& b) { return !(a == b); }
};

Q_DECLARE_METATYPE(ToggleOption)
