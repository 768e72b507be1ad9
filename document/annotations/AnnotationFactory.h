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

// The process-wide registry that turns an annotation type string into a new annotation. Created
// on first use without a parent and never deleted. Its messages are plain Qt debug and warning
// messages.
//
// GUI thread only: the table is filled at start-up and only read afterwards.
class AnnotationFactory : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using Creator = std::function<Annotation*()>;

    static AnnotationFactory* instance();
    static AnnotationFactory* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);
    // Registers every annotation type once, at start-up.
    static void initialize();

    bool registerAnnotationType(const QString& type, Creator creator);
    // A new, parentless, unfinalized annotation owned by the caller; null for an unknown type.
    Annotation* createAnnotation(const QString& type) const;
    QStringList registeredTypes() const;

    Q_INVOKABLE QVariantMap getProperties(const QString& type) const;
    Q_INVOKABLE QStringList getRegisteredTypes() const { return registeredTypes(); }

private:
    AnnotationFactory() = default;

    QHash<QString, Creator> m_creators;
    static AnnotationFactory* s_instance;
};
