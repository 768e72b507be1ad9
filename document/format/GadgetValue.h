#pragma once

#include <QVariant>

// Reads and writes the fields of a gadget value (a Q_GADGET type held in a QVariant) by property
// name, so that the serializers handle the document's value types by their declared fields.
namespace GadgetValue {

// The field's value, or an invalid QVariant when the value is not a gadget or has no such field.
QVariant read(const QVariant& gadget, const char* name);

// Writes the field in place; false when the value is not a gadget or the field refuses the value.
bool write(QVariant& gadget, const char* name, const QVariant& value);

// A default-constructed value of the named type (an invalid QVariant for an unknown type name).
QVariant create(const char* typeName);

// The elements of a list-valued variant (an empty list when it is none).
QVariantList elements(const QVariant& list);

} // namespace GadgetValue
