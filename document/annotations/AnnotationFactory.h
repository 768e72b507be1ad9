#pragma once

#include "core/EditorTypes.h"
#include "document/annotations/AnnotationRegistration.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QQmlEngine;

// The process-wide registry of annotation types: it turns a type string into a new annotation
// and tells the editor which tool creates which type, with the tool's key and the renderer that
// draws it. Created on first use without a parent and never deleted. Its messages are plain Qt
// debug and warning messages.
//
// Each class registers its type string and creator through its static registerType(); its
// registration() record, kept beside the creator, names the tool, key and renderer. A new
// annotation type is its class with those two, a line in initialize(), its tool in
// EditorTypes::ToolType, its entry in the interface module's AnnotationCatalog and its renderer
// in the module's renderers folder; the tool bar, the canvas, the shortcuts and the analytics
// take it from there.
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
    // Registers every annotation type once, at start-up, in the order of the tool bar.
    static void initialize();

    // Adds the creator of a type; an empty or already registered type is refused (the first
    // creator stays).
    bool registerAnnotationType(const QString& type, Creator creator);
    // A new, parentless, unfinalized annotation owned by the caller; null for an unknown type.
    Annotation* createAnnotation(const QString& type) const;
    // The registered types, in the table's own order rather than that of registration.
    QStringList registeredTypes() const;

    Q_INVOKABLE QVariantMap getProperties(const QString& type) const;
    Q_INVOKABLE QStringList getRegisteredTypes() const { return registeredTypes(); }
    // The registered types in registration order, each as a map of its record: "type", "tool"
    // (an EditorTypes::ToolType value), "shortcut" and "renderer".
    Q_INVOKABLE QVariantList registrations() const;

private:
    AnnotationFactory() = default;

    QHash<QString, Creator> m_creators;
    // The classes' records, in registration order.
    QList<AnnotationRegistration> m_registrations;
    QHash<QString, qsizetype> m_indexOfType;
    static AnnotationFactory* s_instance;
};
