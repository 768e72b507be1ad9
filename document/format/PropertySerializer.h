#pragma once

#include <QCborMap>
#include <QMetaObject>
#include <QStringList>

class Annotation;
class QObject;

// Reflection codec of an object's stored Qt properties: each selected property (index at least
// the base's property count, STORED, not excluded) under its name, encoded by its type. A class's
// declared properties are its format; malformed entries read as the defaults of their type.
//
// Static only; runs on the thread that owns the object.
class PropertySerializer
{
public:
    static QCborMap serializeStoredProperties(const QObject* object, const QMetaObject* base,
                                              const QStringList& excluded);
    static void deserializeStoredProperties(QObject* object, const QCborMap& map, const QMetaObject* base,
                                            const QStringList& excluded);
    // An annotation's stored properties below QObject, without "type" and "properties".
    static QCborMap serializeAnnotation(const Annotation* annotation);
    static void deserializeAnnotation(Annotation* annotation, const QCborMap& map);
};
