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

namespace {

// One annotation class as initialize() registers it.
struct AnnotationClass
{
    void (*registerType)();
    const AnnotationRegistration& (*registration)();
};

template <typename T>
constexpr AnnotationClass annotationClass()
{
    return {&T::registerType, &T::registration};
}

// In the order of the tool bar.
constexpr AnnotationClass kAnnotationClasses[] = {
    annotationClass<ArrowAnnotation>(),       annotationClass<LineAnnotation>(),
    annotationClass<RectangleAnnotation>(),   annotationClass<EllipseAnnotation>(),
    annotationClass<TextAnnotation>(),        annotationClass<SpotlightAnnotation>(),
    annotationClass<RedactAnnotation>(),      annotationClass<MediaAnnotation>(),
    annotationClass<CounterAnnotation>(),     annotationClass<PenAnnotation>(),
    annotationClass<HighlighterAnnotation>(), annotationClass<StickyNoteAnnotation>(),
};

} // namespace

AnnotationFactory* AnnotationFactory::instance()
{
    if (!s_instance)
        s_instance = new AnnotationFactory();
    return s_instance;
}

AnnotationFactory* AnnotationFactory::create(QQmlEngine* qmlEngine, QJSEngine* jsEngine)
{
    Q_UNUSED(qmlEngine);
    Q_UNUSED(jsEngine);
    AnnotationFactory* factory = instance();
    QJSEngine::setObjectOwnership(factory, QJSEngine::CppOwnership);
    return factory;
}

void AnnotationFactory::initialize()
{
    AnnotationFactory* factory = instance();
    for (const AnnotationClass& annotationClass : kAnnotationClasses) {
        const qsizetype before = factory->m_creators.size();
        annotationClass.registerType();
        // The record goes with the class's own creator, not with one registered before it.
        const AnnotationRegistration& registration = annotationClass.registration();
        if (factory->m_creators.size() > before && !factory->m_indexOfType.contains(registration.type)) {
            factory->m_indexOfType.insert(registration.type, factory->m_registrations.size());
            factory->m_registrations.append(registration);
        }
    }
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

QVariantList AnnotationFactory::registrations() const
{
    QVariantList list;
    list.reserve(m_registrations.size());
    for (const AnnotationRegistration& registration : m_registrations) {
        list.append(QVariantMap{
            {QStringLiteral("type"), registration.type},
            {QStringLiteral("tool"), int(registration.tool)},
            {QStringLiteral("shortcut"), registration.shortcut},
            {QStringLiteral("renderer"), registration.renderer},
        });
    }
    return list;
}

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
