/*
 * Turns the stored Qt properties of an object into a CBOR map keyed by property name, and back
 * again, with the object's meta-object deciding which properties take part. Writing hands each
 * value to encodeValue; reading passes each entry through decodeValue and then withinEditorRange
 * before the property is set. Both test for an enumeration first and then go by the type name the
 * property declares. The gadget encoders name their fields one by one, so a field added to such a
 * type is not stored until its encoder here names it. The annotation functions run the same pair
 * with a fixed base class and exclusion list.
 */
#include "document/format/PropertySerializer.h"

#include "document/BackgroundFill.h"
#include "document/annotations/Annotation.h"
#include "document/annotations/PropertyMetadataCollector.h"
#include "document/format/CborSerializationUtils.h"
#include "document/format/GadgetValue.h"

#include <QCborArray>
#include <QColor>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QTransform>

namespace {

// Used in both directions: neither name is written to an annotation's map, and an entry under
// either is ignored on reading.
const QStringList& annotationExclusions()
{
    static const QStringList names{QStringLiteral("type"), QStringLiteral("properties")};
    return names;
}

// Property indexes count inherited properties first, so the base's property count is the index of
// the first property declared below it. The base must therefore be an ancestor of the object's
// class. QObject has one property, objectName, so with it the walk starts at 1; a null base starts
// at 0 and takes in everything.
int firstIndex(const QMetaObject* base)
{
    return base ? base->propertyCount() : 0;
}

// Writing and reading share this test, so a property declared with STORED false is neither put
// into the map nor set from it.
bool selected(const QMetaProperty& property, const QStringList& excluded)
{
    return property.isStored() && !excluded.contains(QString::fromLatin1(property.name()));
}

QColor colorOf(const QVariant& value)
{
    return value.value<QColor>();
}

QCborValue encodeToggleOption(const QVariant& value)
{
    // Only the `indices` field is stored, as a bare array; this is why decodeToggleOption starts
    // from the property's current value instead of a new one.
    QCborArray indices;
    for (const QVariant& index : GadgetValue::elements(GadgetValue::read(value, "indices")))
        indices.append(index.toInt());
    return indices;
}

QCborValue encodeVariableAxes(const QVariant& value)
{
    QCborMap map;
    map.insert(QStringLiteral("width"), GadgetValue::read(value, "width").toDouble());
    map.insert(QStringLiteral("weight"), GadgetValue::read(value, "weight").toDouble());
    map.insert(QStringLiteral("opticalSize"), GadgetValue::read(value, "opticalSize").toDouble());
    return map;
}

QCborValue encodeArtboardRect(const QVariant& value)
{
    QCborMap map;
    map.insert(QStringLiteral("x"), GadgetValue::read(value, "x").toInt());
    map.insert(QStringLiteral("y"), GadgetValue::read(value, "y").toInt());
    map.insert(QStringLiteral("width"), GadgetValue::read(value, "width").toInt());
    map.insert(QStringLiteral("height"), GadgetValue::read(value, "height").toInt());
    map.insert(QStringLiteral("locked"), GadgetValue::read(value, "locked").toBool());
    map.insert(QStringLiteral("maxValue"), GadgetValue::read(value, "maxValue").toInt());
    return map;
}

QCborValue encodeShadow(const QVariant& value)
{
    QCborMap map;
    map.insert(QStringLiteral("opacity"), GadgetValue::read(value, "opacity").toInt());
    map.insert(QStringLiteral("angle"), GadgetValue::read(value, "angle").toDouble());
    map.insert(QStringLiteral("blur"), GadgetValue::read(value, "blur").toDouble());
    map.insert(QStringLiteral("distance"), GadgetValue::read(value, "distance").toDouble());
    // HexRgb drops the alpha channel: half-transparent black is stored as #000000. The shadow's
    // opacity is a field of its own.
    map.insert(QStringLiteral("color"), colorOf(GadgetValue::read(value, "color")).name(QColor::HexRgb));
    return map;
}

QCborValue encodeBackgroundFill(const QVariant& value)
{
    QCborMap map;
    map.insert(QStringLiteral("type"), GadgetValue::read(value, "type").toInt());
    // HexArgb keeps the alpha channel, here and for the gradient colors: half-transparent red is
    // stored as #80ff0000.
    map.insert(QStringLiteral("solidColor"), colorOf(GadgetValue::read(value, "solidColor")).name(QColor::HexArgb));
    QCborArray colors;
    for (const QVariant& color : GadgetValue::elements(GadgetValue::read(value, "gradientColors")))
        colors.append(colorOf(color).name(QColor::HexArgb));
    map.insert(QStringLiteral("gradientColors"), colors);
    map.insert(QStringLiteral("noiseScale"), GadgetValue::read(value, "noiseScale").toDouble());
    map.insert(QStringLiteral("noiseIntensity"), GadgetValue::read(value, "noiseIntensity").toDouble());
    map.insert(QStringLiteral("presetIndex"), GadgetValue::read(value, "presetIndex").toInt());
    map.insert(QStringLiteral("gradientGrain"), GadgetValue::read(value, "gradientGrain").toDouble());
    map.insert(QStringLiteral("gradientRotation"), GadgetValue::read(value, "gradientRotation").toDouble());
    map.insert(QStringLiteral("imageMode"), GadgetValue::read(value, "imageMode").toInt());
    map.insert(QStringLiteral("imageAssetId"), GadgetValue::read(value, "imageAssetId").toString());
    return map;
}

// Takes variants so that one function serves both kinds of size: QSize passes ints, stored as CBOR
// integers, and QSizeF passes doubles, stored as doubles. rectMap works the same way.
QCborMap sizeMap(const QVariant& width, const QVariant& height)
{
    QCborMap map;
    map.insert(QStringLiteral("width"), QCborValue::fromVariant(width));
    map.insert(QStringLiteral("height"), QCborValue::fromVariant(height));
    return map;
}

QCborMap rectMap(const QVariant& x, const QVariant& y, const QVariant& width, const QVariant& height)
{
    QCborMap map;
    map.insert(QStringLiteral("x"), QCborValue::fromVariant(x));
    map.insert(QStringLiteral("y"), QCborValue::fromVariant(y));
    map.insert(QStringLiteral("width"), QCborValue::fromVariant(width));
    map.insert(QStringLiteral("height"), QCborValue::fromVariant(height));
    return map;
}

QCborValue encodeValue(const QMetaProperty& property, const QVariant& value)
{
    // Enumerations and flags are stored by number, so the numeric values of the enumerators are
    // part of the file format: renaming one is harmless, renumbering changes what existing files
    // mean.
    if (property.isEnumType())
        return qint64(value.toLongLong());
    const QByteArray typeName = property.typeName();
    if (typeName == "ToggleOption")
        return encodeToggleOption(value);
    if (typeName == "VariableAxes")
        return encodeVariableAxes(value);
    if (typeName == "ArtboardRect")
        return encodeArtboardRect(value);
    if (typeName == "Shadow")
        return encodeShadow(value);
    if (typeName == "BackgroundFill")
        return encodeBackgroundFill(value);
    if (!value.isValid())
        return QCborValue::fromVariant(value);

    // These types get a fixed shape that decodeValue expects: a point at (12, 7) becomes the array
    // [12, 7], sizes and rectangles become maps with named fields. Changing a shape here needs the
    // matching change there.
    switch (value.metaType().id()) {
    case QMetaType::QColor: return colorOf(value).name(QColor::HexArgb);
    case QMetaType::QPointF: {
        const QPointF p = value.toPointF();
        return QCborArray{p.x(), p.y()};
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return sizeMap(s.width(), s.height());
    }
    case QMetaType::QSizeF: {
        const QSizeF s = value.toSizeF();
        return sizeMap(s.width(), s.height());
    }
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return rectMap(r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QRectF: {
        const QRectF r = value.toRectF();
        return rectMap(r.x(), r.y(), r.width(), r.height());
    }
    case QMetaType::QTransform: return CborSerializationUtils::serializeTransform(value.value<QTransform>());
    default: return QCborValue::fromVariant(value);
    }
}

using Cbor = CborSerializationUtils;

QVariant decodeToggleOption(const QVariant& current, const QCborValue& entry)
{
    // Copying the current value keeps whatever else it holds; only `indices` is replaced. An entry
    // that is not an array leaves the list empty.
    QVariant result = current;
    QVariantList indices;
    if (entry.isArray()) {
        for (const QCborValue& element : entry.toArray())
            indices.append(Cbor::toInt(element, 0));
    }
    GadgetValue::write(result, "indices", indices);
    return result;
}

QVariant decodeVariableAxes(const QMetaProperty& property, const QCborValue& entry)
{
    // The property's meta-type supplies a default-constructed value, so the C++ type need not be
    // known here. An entry that is not a map gives an empty map, and each field is then decoded
    // from an undefined value with its fallback of 100, 400 or 30.
    QVariant result(property.metaType());
    const QCborMap map = entry.toMap();
    GadgetValue::write(result, "width", Cbor::toDouble(map.value(QStringLiteral("width")), 100.0));
    GadgetValue::write(result, "weight", Cbor::toDouble(map.value(QStringLiteral("weight")), 400.0));
    GadgetValue::write(result, "opticalSize", Cbor::toDouble(map.value(QStringLiteral("opticalSize")), 30.0));
    return result;
}

QVariant decodeArtboardRect(const QMetaProperty& property, const QCborValue& entry)
{
    QVariant result(property.metaType());
    const QCborMap map = entry.toMap();
    GadgetValue::write(result, "x", Cbor::toInt(map.value(QStringLiteral("x")), 0));
    GadgetValue::write(result, "y", Cbor::toInt(map.value(QStringLiteral("y")), 0));
    GadgetValue::write(result, "width", Cbor::toInt(map.value(QStringLiteral("width")), 0));
    GadgetValue::write(result, "height", Cbor::toInt(map.value(QStringLiteral("height")), 0));
    const QCborValue locked = map.value(QStringLiteral("locked"));
    // Only a CBOR boolean counts: a stored 1 reads as false.
    GadgetValue::write(result, "locked", locked.isBool() ? locked.toBool() : false);
    GadgetValue::write(result, "maxValue", Cbor::toInt(map.value(QStringLiteral("maxValue")), 8192));
    return result;
}

QVariant decodeShadow(const QMetaProperty& property, const QCborValue& entry)
{
    QVariant result(property.metaType());
    // There are two sets of fallbacks. An entry that is not a map gives opacity 35, angle 90, blur
    // 90 and distance 15; a map that lacks keys is filled in with 20, 90, 20 and 4. So a map
    // holding only an opacity of 50 yields 50, 90, 20 and 4, in black.
    const bool isMap = entry.isMap();
    const QCborMap map = entry.toMap();
    GadgetValue::write(result, "opacity", isMap ? Cbor::toInt(map.value(QStringLiteral("opacity")), 20) : 35);
    GadgetValue::write(result, "angle", isMap ? Cbor::toDouble(map.value(QStringLiteral("angle")), 90.0) : 90.0);
    GadgetValue::write(result, "blur", isMap ? Cbor::toDouble(map.value(QStringLiteral("blur")), 20.0) : 90.0);
    GadgetValue::write(result, "distance", isMap ? Cbor::toDouble(map.value(QStringLiteral("distance")), 4.0) : 15.0);
    const QString colorText = map.value(QStringLiteral("color")).toString();
    GadgetValue::write(result, "color", colorText.isEmpty() ? QColor(Qt::black) : QColor::fromString(colorText));
    return result;
}

// The only gadget decoded by its own class: the keys encodeBackgroundFill writes have to be the
// ones BackgroundFill::fromVariantMap looks for. An entry that is not a map resets the property to
// a default fill instead of leaving it alone.
QVariant decodeBackgroundFill(const QCborValue& entry)
{
    if (!entry.isMap())
        return QVariant::fromValue(BackgroundFill());
    return QVariant::fromValue(BackgroundFill::fromVariantMap(entry.toMap().toVariantMap()));
}

// A stored number as a value of the property's enumeration: one it does not name (flags it does
// not have) reads as its first value, as nothing the renderers switch over may hold it.
int enumValue(const QMetaEnum& enumeration, int stored)
{
    // Flags are checked by a round trip through their names, which loses unknown bits. With flags
    // 1, 2 and 4, a stored 5 comes back as 5 and is kept, while 9 comes back as 1 and is refused.
    // Zero is accepted separately, as a flag type need not have a name for it.
    const bool named =
        enumeration.isFlag()
            ? stored == 0 || enumeration.keysToValue(enumeration.valueToKeys(stored).constData()) == stored
            : enumeration.valueToKey(stored) != nullptr;
    // The condition groups as (named or no keys). An enumeration without keys has no first value
    // to fall back to, so the number is kept. The fallback is the enumerator declared first, which
    // need not be 0.
    return named || enumeration.keyCount() == 0 ? stored : enumeration.value(0);
}

// The value to write for one stored entry, or an invalid QVariant when nothing is to be written.
QVariant decodeValue(const QMetaProperty& property, const QVariant& current, const QCborValue& entry)
{
    // The result is a plain int, which QMetaProperty::write accepts for an enumeration property.
    if (property.isEnumType())
        return enumValue(property.enumerator(), Cbor::toInt(entry, 0));
    const QByteArray typeName = property.typeName();
    if (typeName == "QColor") {
        const QString text = entry.toString();
        // An empty text, which is also what a non-text entry gives, leaves the property's color as
        // it is. A QString property, further down, is set to the empty text in the same case.
        if (text.isEmpty())
            return {};
        return QColor::fromString(text);
    }
    if (typeName == "ToggleOption")
        return decodeToggleOption(current, entry);
    if (typeName == "VariableAxes")
        return decodeVariableAxes(property, entry);
    if (typeName == "ArtboardRect")
        return decodeArtboardRect(property, entry);
    if (typeName == "Shadow")
        return decodeShadow(property, entry);
    if (typeName == "BackgroundFill")
        return decodeBackgroundFill(entry);
    if (typeName == "QPointF") {
        const QCborArray array = entry.toArray();
        // A point needs exactly two elements: [12] or [1, 2, 3] reads as (0, 0), not as a partly
        // filled point.
        if (!entry.isArray() || array.size() != 2)
            return QPointF(0, 0);
        return QPointF(Cbor::toDouble(array.at(0), 0.0), Cbor::toDouble(array.at(1), 0.0));
    }
    if (typeName == "QSize") {
        // An entry that is not a map gives Qt's invalid size of -1 by -1, whereas a map without
        // the keys falls back to 0 by 0. QSizeF below keeps the same distinction.
        if (!entry.isMap())
            return QSize(-1, -1);
        const QCborMap map = entry.toMap();
        return QSize(Cbor::toInt(map.value(QStringLiteral("width")), 0),
                     Cbor::toInt(map.value(QStringLiteral("height")), 0));
    }
    if (typeName == "QSizeF") {
        if (!entry.isMap())
            return QSizeF(-1.0, -1.0);
        const QCborMap map = entry.toMap();
        return QSizeF(Cbor::toDouble(map.value(QStringLiteral("width")), 0.0),
                      Cbor::toDouble(map.value(QStringLiteral("height")), 0.0));
    }
    if (typeName == "QRect") {
        if (!entry.isMap())
            return QRect();
        return Cbor::deserializeRect(entry.toMap());
    }
    if (typeName == "QRectF") {
        // No map test is needed: toMap gives an empty map for anything else, and the four zero
        // fallbacks then make the same rectangle as QRectF().
        const QCborMap map = entry.toMap();
        return QRectF(Cbor::toDouble(map.value(QStringLiteral("x")), 0.0),
                      Cbor::toDouble(map.value(QStringLiteral("y")), 0.0),
                      Cbor::toDouble(map.value(QStringLiteral("width")), 0.0),
                      Cbor::toDouble(map.value(QStringLiteral("height")), 0.0));
    }
    if (typeName == "QTransform") {
        // Anything but an array reads as the identity transform.
        if (!entry.isArray())
            return QTransform();
        return Cbor::deserializeTransform(entry.toArray());
    }
    if (typeName == "qreal" || typeName == "double" || typeName == "float")
        return Cbor::toDouble(entry, 0.0);
    if (typeName == "bool")
        return entry.isTrue();
    if (typeName == "int")
        return Cbor::toInt(entry, 0);
    if (typeName == "QString")
        return entry.toString();
    // A type not named above is left to QMetaProperty::write, which converts the variant where Qt
    // knows how.
    return entry.toVariant();
}

// A stored number held to the range the editor's controls give the property (its "<name>.min"
// and "<name>.max" class infos), as the editor itself would have: a file cannot hand the
// renderers a counter of a million pixels or a stroke wider than the editor draws.
QVariant withinEditorRange(const QMetaObject* meta, const QString& name, const QVariant& value)
{
    const int type = value.metaType().id();
    // The test is on the decoded value, not the declared type. An enumeration arrives here as an
    // int, so it would be held to a range as well if its class declared one.
    if (type != QMetaType::Double && type != QMetaType::Int && type != QMetaType::Float)
        return value;
    bool hasMin = false;
    bool hasMax = false;
    const double min = PropertyMetadataCollector::getClassInfo(meta, name + QStringLiteral(".min")).toDouble(&hasMin);
    const double max = PropertyMetadataCollector::getClassInfo(meta, name + QStringLiteral(".max")).toDouble(&hasMax);
    if (!hasMin && !hasMax)
        return value;
    double number = value.toDouble();
    // Written as a negated comparison because NaN fails every comparison: `number < min` would let
    // it through. With a range of 1 to 50, a stored 1000000 becomes 50 and NaN becomes 1; with a
    // maximum alone, NaN becomes that maximum.
    if (hasMin && !(number >= min))
        number = min;
    if (hasMax && !(number <= max))
        number = max;
    // A number already in range goes back as the original variant, type included.
    if (number == value.toDouble())
        return value;
    // An int stays an int, with the fraction of the limit dropped: a maximum of 12.5 turns 20 into
    // 12.
    return type == QMetaType::Int ? QVariant(int(number)) : QVariant(number);
}

} // namespace

QCborMap PropertySerializer::serializeStoredProperties(const QObject* object, const QMetaObject* base,
                                                       const QStringList& excluded)
{
    QCborMap map;
    if (!object)
        return map;
    // The meta-object is that of the object's actual class, so properties declared by a subclass
    // are stored without being listed anywhere.
    const QMetaObject* meta = object->metaObject();
    for (int i = firstIndex(base); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!selected(property, excluded))
            continue;
        // The property's declared name is the key in the file. Once a property is renamed, entries
        // under the old name are no longer found on reading.
        map.insert(QString::fromLatin1(property.name()), encodeValue(property, property.read(object)));
    }
    return map;
}

void PropertySerializer::deserializeStoredProperties(QObject* object, const QCborMap& map, const QMetaObject* base,
                                                     const QStringList& excluded)
{
    if (!object)
        return;
    const QMetaObject* meta = object->metaObject();
    // Properties are set in declaration order, base classes first, whatever the order in the map.
    // A setter that relies on another property sees its loaded value only if that one is declared
    // earlier.
    for (int i = firstIndex(base); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!selected(property, excluded))
            continue;
        const QString name = QString::fromLatin1(property.name());
        // A property without an entry keeps the value the object already has, so defaults set at
        // construction survive for whatever the file lacks.
        if (!map.contains(name))
            continue;
        // The current value is read for decodeToggleOption, which builds on it. An invalid result
        // means the property is to be left as it is.
        const QVariant value = decodeValue(property, property.read(object), map.value(name));
        if (value.isValid())
            property.write(object, withinEditorRange(meta, name, value));
    }
}

QCborMap PropertySerializer::serializeAnnotation(const Annotation* annotation)
{
    // Starting below QObject leaves out objectName. The base and exclusions have to match those in
    // deserializeAnnotation, or entries would be written that are never read.
    return serializeStoredProperties(annotation, &QObject::staticMetaObject, annotationExclusions());
}

void PropertySerializer::deserializeAnnotation(Annotation* annotation, const QCborMap& map)
{
    deserializeStoredProperties(annotation, map, &QObject::staticMetaObject, annotationExclusions());
}
