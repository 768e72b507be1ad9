/*
 * Describes an object's properties as nested variant maps from which a panel can build its
 * controls. The public calls choose a filter, the internal loop walks the object's meta-object
 * from a base class downwards, and each accepted property is turned into a map holding its kind,
 * current value and class infos. Gadget-valued properties are also unpacked into plain entries.
 * Nothing is cached, so each call reads the object afresh.
 */
#include "document/annotations/PropertyMetadataCollector.h"

#include "document/annotations/ClassInfoValue.h"
#include "document/format/GadgetValue.h"

#include <QColor>
#include <QMetaEnum>

namespace {

// Maps a property's type to the name of the control that edits it. The comparison is by exact type
// name, so a renamed gadget type would fall through to "variant".
QString controlKind(const QMetaProperty& property)
{
    // Tested first because an enum's type name is its own and would match none of the names below.
    if (property.isEnumType())
        return QStringLiteral("enum");
    const QByteArray name = property.typeName();
    if (name == "ToggleOption")
        return QStringLiteral("toggleGroup");
    if (name == "ArtboardRect")
        return QStringLiteral("artboardRect");
    if (name == "Shadow")
        return QStringLiteral("shadow");
    if (name == "BackgroundFill")
        return QStringLiteral("backgroundFill");
    if (name == "qreal" || name == "double" || name == "float" || name == "int")
        return QStringLiteral("number");
    if (name == "bool")
        return QStringLiteral("bool");
    if (name == "QColor")
        return QStringLiteral("color");
    if (name == "QString")
        return QStringLiteral("string");
    if (name == "QPointF")
        return QStringLiteral("point");
    return QStringLiteral("variant");
}

// Gives the index of the first property that base itself declares, because Qt numbers inherited
// properties first. A base derived directly from QObject starts at 1, after objectName; QObject
// itself has no superclass and starts at 0. The index fits only if base is among the object's own
// classes.
int startIndex(const QMetaObject* base)
{
    const QMetaObject* super = base->superClass();
    return super ? super->propertyCount() : 0;
}

// A field of a gadget value, or the fallback when the value is not that gadget.
QVariant field(const QVariant& gadget, const char* name, const QVariant& fallback)
{
    const QVariant value = GadgetValue::read(gadget, name);
    return value.isValid() ? value : fallback;
}

// Unpacks the gadget into plain lists and maps. The indices go in as "currentValue", each
// converted to int, and each option becomes a map of three strings.
void addToggleGroup(QVariantMap& metadata, const QVariant& value)
{
    QVariantList indices;
    for (const QVariant& index : GadgetValue::elements(GadgetValue::read(value, "indices")))
        indices.append(index.toInt());
    QVariantList options;
    for (const QVariant& item : GadgetValue::elements(GadgetValue::read(value, "options"))) {
        QVariantMap option;
        option.insert(QStringLiteral("label"), GadgetValue::read(item, "label").toString());
        option.insert(QStringLiteral("icon"), GadgetValue::read(item, "icon").toString());
        option.insert(QStringLiteral("group"), GadgetValue::read(item, "group").toString());
        options.append(option);
    }
    metadata.insert(QStringLiteral("currentValue"), indices);
    metadata.insert(QStringLiteral("options"), options);
}

// Each field falls back on its own, so a value that is not this gadget still yields a full set of
// entries: zeros, unlocked, and a maximum of 8192.
void addArtboardRect(QVariantMap& metadata, const QVariant& value)
{
    metadata.insert(QStringLiteral("x"), field(value, "x", 0).toInt());
    metadata.insert(QStringLiteral("y"), field(value, "y", 0).toInt());
    metadata.insert(QStringLiteral("width"), field(value, "width", 0).toInt());
    metadata.insert(QStringLiteral("height"), field(value, "height", 0).toInt());
    metadata.insert(QStringLiteral("locked"), field(value, "locked", false).toBool());
    metadata.insert(QStringLiteral("maxValue"), field(value, "maxValue", 8192).toInt());
}

void addShadow(QVariantMap& metadata, const QVariant& value)
{
    metadata.insert(QStringLiteral("opacity"), field(value, "opacity", 35).toInt());
    metadata.insert(QStringLiteral("angle"), field(value, "angle", 90.0).toDouble());
    metadata.insert(QStringLiteral("blur"), field(value, "blur", 90.0).toDouble());
    metadata.insert(QStringLiteral("distance"), field(value, "distance", 15.0).toDouble());
    const QColor color = field(value, "color", QColor(Qt::black)).value<QColor>();
    // Written as #rrggbb, which drops the alpha; the opacity is an entry of its own.
    metadata.insert(QStringLiteral("color"), color.name(QColor::HexRgb));
}

} // namespace

QVariantMap PropertyMetadataCollector::collectDesignableProperties(QObject* object, const QMetaObject* base)
{
    return collectPropertiesInternal(
        object, base, [](const QMetaProperty& property, const QMetaObject*) { return property.isDesignable(); });
}

QVariantMap PropertyMetadataCollector::collectPropertiesByGroup(QObject* object, const QString& group,
                                                                const QMetaObject* base)
{
    // Ungrouped properties may declare an empty group, so an empty name would match them all
    // instead of none.
    if (group.isEmpty())
        return {};
    // Capturing group by reference is fine because the filter runs only before the internal call
    // returns. In LineAnnotation, for example, the key "shadowEnabled.group" holds "shadow".
    return collectPropertiesInternal(object, base, [&group](const QMetaProperty& property, const QMetaObject* meta) {
        return property.isDesignable()
               && getClassInfo(meta, QString::fromLatin1(property.name()) + QStringLiteral(".group")) == group;
    });
}

QVariantMap PropertyMetadataCollector::collectPropertiesInternal(QObject* object, const QMetaObject* base,
                                                                 const Filter& filter)
{
    // The result is keyed by property name and so sorted alphabetically; the order wanted on
    // screen is carried by each entry's "uiOrder".
    QVariantMap result;
    if (!object || !base)
        return result;
    // The object's most derived class is used, so a subclass can describe a property it inherits,
    // as PenAnnotation does with color.
    const QMetaObject* meta = object->metaObject();
    for (int i = startIndex(base); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (filter(property, meta))
            result.insert(QString::fromLatin1(property.name()), extractPropertyMetadata(property, meta, object));
    }
    return result;
}

QVariantMap PropertyMetadataCollector::extractPropertyMetadata(const QMetaProperty& property,
                                                               const QMetaObject* metaObject, QObject* object)
{
    QVariantMap metadata;
    const QString kind = controlKind(property);
    metadata.insert(QStringLiteral("type"), kind);
    // Without an object the value stays invalid; the unpacking below then uses its fallbacks,
    // while the class infos are still read.
    const QVariant value = object ? property.read(object) : QVariant();

    if (kind == QLatin1String("enum")) {
        // Labels are the enum's key names as written in the code: capStyle of a line offers
        // "Round" with 0 and "Square" with 1.
        const QMetaEnum enumerator = property.enumerator();
        QVariantList options;
        for (int k = 0; k < enumerator.keyCount(); ++k) {
            QVariantMap option;
            option.insert(QStringLiteral("label"), QString::fromLatin1(enumerator.key(k)));
            option.insert(QStringLiteral("value"), enumerator.value(k));
            options.append(option);
        }
        metadata.insert(QStringLiteral("options"), options);
    } else if (kind == QLatin1String("toggleGroup")) {
        addToggleGroup(metadata, value);
    } else if (kind == QLatin1String("artboardRect")) {
        addArtboardRect(metadata, value);
    } else if (kind == QLatin1String("shadow")) {
        addShadow(metadata, value);
    }

    // Despite its key, this entry holds the value read from the object just now.
    metadata.insert(QStringLiteral("default"), value);

    const QString name = QString::fromLatin1(property.name());
    // Builds keys such as "strokeWidth.min", in the form the class info macros write them.
    const auto info = [&](const char* suffix) {
        return getClassInfo(metaObject, name + QLatin1Char('.') + QLatin1String(suffix));
    };
    for (const char* textKey : {"displayName", "tooltip", "icon", "group", "handler"}) {
        const QString text = info(textKey);
        // Empty texts are left out, so a reader must expect these keys to be missing.
        if (!text.isEmpty())
            metadata.insert(QLatin1String(textKey), text);
    }
    // Limits are declared as strings and handed on as numbers, "0.1" as 0.1. A property declared
    // without a range gets neither key.
    for (const char* numberKey : {"min", "max"}) {
        const QString text = info(numberKey);
        if (!text.isEmpty())
            metadata.insert(QLatin1String(numberKey), text.toDouble());
    }
    const QString order = info("uiOrder");
    // Unlike the texts, this key is present for every property: 999 stands in when no order is
    // declared, well above the 100 that the color properties use.
    metadata.insert(QStringLiteral("uiOrder"), order.isEmpty() ? 999 : order.toInt());
    return metadata;
}

QString PropertyMetadataCollector::getClassInfo(const QMetaObject* metaObject, const QString& key)
{
    return classInfoValue(metaObject, key);
}
