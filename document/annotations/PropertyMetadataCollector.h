#pragma once

#include <QMetaObject>
#include <QMetaProperty>
#include <QString>
#include <QVariantMap>

#include <functional>

// Builds the metadata maps from which the tool options panel makes its controls: which
// properties are designable, what control each needs (from its type), and its label, tooltip,
// icon, range, order, group and handler (from class-info entries named "<property>.<key>").
//
// Static only; GUI thread (it reads live objects).
class PropertyMetadataCollector
{
public:
    using Filter = std::function<bool(const QMetaProperty&, const QMetaObject*)>;

    // Every designable property that `base` or a class below it declares.
    static QVariantMap collectDesignableProperties(QObject* object, const QMetaObject* base);
    // The same, restricted to properties whose ".group" class info equals `group`.
    static QVariantMap collectPropertiesByGroup(QObject* object, const QString& group, const QMetaObject* base);
    static QVariantMap collectPropertiesInternal(QObject* object, const QMetaObject* base, const Filter& filter);
    static QVariantMap extractPropertyMetadata(const QMetaProperty& property, const QMetaObject* metaObject,
                                               QObject* object);
    static QString getClassInfo(const QMetaObject* metaObject, const QString& key);
};
