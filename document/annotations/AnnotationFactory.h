#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Annotation;
class QJSEngine;
class QQmlEngine;

// The process-wide registry of annotation types: it turns a type string ("arrow", "sticky_note"
// ...) into a new annotation, and tells the interface, for a type, its tool description and the
// metadata of its designable properties before any annotation of that type exists. It holds
// nothing but the table of creators. Created on first use without a parent and never deleted.
// Its messages are plain Qt debug and warning messages.
//
// Each class registers its type string and creator through its static registerType(), which
// initialize() calls for the twelve classes.
//
// GUI thread only: the table is filled at start-up and only read afterwards.
class AnnotationFactory : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // A new, parentless, unfinalized annotation of one type.
    using Creator = std::function<Annotation*()>;

    static AnnotationFactory* instance();
    static AnnotationFactory* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);
    // Registers the twelve annotation types once, at start-up.
    static void initialize();

    // Adds the creator of a type; an empty or already registered type is refused (the first
    // creator stays).
    bool registerAnnotationType(const QString& type, Creator creator);
    // A new, parentless, unfinalized annotation owned by the caller; null for an unknown type.
    Annotation* createAnnotation(const QString& type) const;
    // The registered types, in the table's own order rather than that of registration.
    QStringList registeredTypes() const;
    Q_INVOKABLE QStringList getRegisteredTypes() const { return registeredTypes(); }

    Q_INVOKABLE QVariantMap getProperties(const QString& type) const;

private:
    AnnotationFactory() = default;

    QHash<QString, Creator> m_creators;
    static AnnotationFactory* s_instance;
};
