/*
 * Finds a property through the meta-object of the type a QVariant holds, then reads or writes it
 * on the variant's own storage. read and write both look the name up with findProperty and turn
 * its invalid result into an invalid QVariant or false.
 */
#include "document/format/GadgetValue.h"

#include <QMetaProperty>
#include <QMetaType>
#include <QSequentialIterable>

namespace GadgetValue {

namespace {
QMetaProperty findProperty(const QMetaType& type, const char* name)
{
    const QMetaObject* meta = type.metaObject();
    // A QObject pointer type has a meta-object too, but its storage holds a pointer, which the
    // gadget calls would take for the object itself.
    if (!meta || !(type.flags() & QMetaType::IsGadget))
        return {};
    const int index = meta->indexOfProperty(name);
    return index >= 0 ? meta->property(index) : QMetaProperty();
}
} // namespace

QVariant read(const QVariant& gadget, const char* name)
{
    const QMetaProperty property = findProperty(gadget.metaType(), name);
    if (!property.isValid())
        return {};
    return property.readOnGadget(gadget.constData());
}

bool write(QVariant& gadget, const char* name, const QVariant& value)
{
    const QMetaProperty property = findProperty(gadget.metaType(), name);
    if (!property.isValid())
        return false;
    // The non-const data() detaches first, so other copies of the variant keep their old field.
    return property.writeOnGadget(gadget.data(), value);
}

QVariant create(const char* typeName)
{
    const QMetaType type = QMetaType::fromName(typeName);
    if (!type.isValid())
        return {};
    return QVariant(type);
}

QVariantList elements(const QVariant& list)
{
    QVariantList result;
    if (list.metaType() == QMetaType::fromType<QVariantList>())
        return list.toList();
    if (!list.canConvert<QSequentialIterable>())
        return result;
    const QSequentialIterable iterable = list.value<QSequentialIterable>();
    for (const QVariant& element : iterable)
        result.append(element);
    return result;
}

} // namespace GadgetValue
