/*
 * Keeps one table from type string to creator function and builds annotations from it.
 * initialize() has the annotation classes enter themselves through instance(), after which
 * creation and property queries are plain lookups. Failures are logged and reported as false, null
 * or an empty map.
 */
#include "document/annotations/AnnotationFactory.h"

#include "document/annotations/Annotation.h"
#include "document/annotations/ArrowAnnotation.h"
#include "document/annotations/CounterAnnotation.h"
#include "document/annotations/EllipseAnnotation.h"
#include "document/annotations/HighlighterAnnotation.h"
#include "document/annotations/LineAnnotation.h"
#include "document/annotations/MediaAnnotation.h"
#include "document/annotations/PenAnnotation.h"
#include "document/annotations/RectangleAnnotation.h"
#include "document/annotations/RedactAnnotation.h"
#include "document/annotations/SpotlightAnnotation.h"
#include "document/annotations/StickyNoteAnnotation.h"
#include "document/annotations/TextAnnotation.h"

#include <QDebug>
#include <QJSEngine>

#include <utility>

AnnotationFactory* AnnotationFactory::s_instance = nullptr;

AnnotationFactory* AnnotationFactory::instance()
{
    // Creation on demand lets a class register before anything else has touched the factory. The
    // check takes no lock, in keeping with use from one thread.
    if (!s_instance)
        s_instance = new AnnotationFactory();
    return s_instance;
}

AnnotationFactory* AnnotationFactory::create(QQmlEngine* qmlEngine, QJSEngine* jsEngine)
{
    Q_UNUSED(qmlEngine);
    Q_UNUSED(jsEngine);
    AnnotationFactory* factory = instance();
    // The object has no parent, so without this the QML engine could take ownership and delete it
    // while s_instance still points to it.
    QJSEngine::setObjectOwnership(factory, QJSEngine::CppOwnership);
    return factory;
}

// A second call would add nothing: registerAnnotationType refuses each known type with a warning.
void AnnotationFactory::initialize()
{
    AnnotationFactory* factory = instance();
    ArrowAnnotation::registerType();
    LineAnnotation::registerType();
    RectangleAnnotation::registerType();
    EllipseAnnotation::registerType();
    TextAnnotation::registerType();
    SpotlightAnnotation::registerType();
    RedactAnnotation::registerType();
    MediaAnnotation::registerType();
    CounterAnnotation::registerType();
    PenAnnotation::registerType();
    HighlighterAnnotation::registerType();
    StickyNoteAnnotation::registerType();
    qDebug() << "AnnotationFactory initialized with" << factory->m_creators.size() << "types";
}

bool AnnotationFactory::registerAnnotationType(const QString& type, Creator creator)
{
    if (type.isEmpty()) {
        qWarning() << "Cannot register annotation with empty type string";
        return false;
    }
    if (m_creators.contains(type)) {
        qWarning() << "Annotation type" << type << "is already registered";
        return false;
    }
    m_creators.insert(type, std::move(creator));
    qDebug() << "Registered annotation type:" << type;
    return true;
}

Annotation* AnnotationFactory::createAnnotation(const QString& type) const
{
    const auto it = m_creators.constFind(type);
    // A type can be registered with an empty creator, and calling an empty std::function throws,
    // so that case counts as unknown too.
    if (m_creators.isEmpty() || it == m_creators.constEnd() || !*it) {
        qWarning() << "Unknown annotation type:" << type;
        return nullptr;
    }
    return (*it)();
}

QStringList AnnotationFactory::registeredTypes() const
{
    return m_creators.keys();
}

// Needs a real object, since properties() is an instance method; it builds one for the query and
// deletes it, without finalizing it or adding it to a document.
QVariantMap AnnotationFactory::getProperties(const QString& type) const
{
    if (!m_creators.contains(type)) {
        qWarning() << "Cannot get properties for unregistered type:" << type;
        return {};
    }
    Annotation* temporary = createAnnotation(type);
    if (!temporary) {
        qWarning() << "Failed to create temporary annotation for properties:" << type;
        return {};
    }
    const QVariantMap properties = temporary->properties();
    delete temporary;
    return properties;
}
