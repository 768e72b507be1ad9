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

AnnotationFactory* AnnotationFactory::s_instance = nullptr;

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
    for (const AnnotationRegistration* registration : {
             &ArrowAnnotation::registration(),
             &LineAnnotation::registration(),
             &RectangleAnnotation::registration(),
             &EllipseAnnotation::registration(),
             &TextAnnotation::registration(),
             &SpotlightAnnotation::registration(),
             &RedactAnnotation::registration(),
             &MediaAnnotation::registration(),
             &CounterAnnotation::registration(),
             &PenAnnotation::registration(),
             &HighlighterAnnotation::registration(),
             &StickyNoteAnnotation::registration(),
         })
        factory->registerAnnotationType(*registration);
    qDebug() << "AnnotationFactory initialized with" << factory->m_registrations.size() << "types";
}

bool AnnotationFactory::registerAnnotationType(const AnnotationRegistration& registration)
{
    if (registration.type.isEmpty()) {
        qWarning() << "Cannot register annotation with empty type string";
        return false;
    }
    if (m_indexOfType.contains(registration.type)) {
        qWarning() << "Annotation type" << registration.type << "is already registered";
        return false;
    }
    m_indexOfType.insert(registration.type, m_registrations.size());
    m_registrations.append(registration);
    qDebug() << "Registered annotation type:" << registration.type;
    return true;
}

const AnnotationRegistration* AnnotationFactory::find(const QString& type) const
{
    const auto it = m_indexOfType.constFind(type);
    return it == m_indexOfType.constEnd() ? nullptr : &m_registrations.at(*it);
}

Annotation* AnnotationFactory::createAnnotation(const QString& type) const
{
    const AnnotationRegistration* registration = find(type);
    if (!registration || !registration->create) {
        qWarning() << "Unknown annotation type:" << type;
        return nullptr;
    }
    return registration->create();
}

QStringList AnnotationFactory::registeredTypes() const
{
    QStringList types;
    types.reserve(m_registrations.size());
    for (const AnnotationRegistration& registration : m_registrations)
        types.append(registration.type);
    return types;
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

QString AnnotationFactory::toolTypeToString(EditorTypes::ToolType type) const
{
    if (type == EditorTypes::ToolType::Select)
        return {};
    for (const AnnotationRegistration& registration : m_registrations) {
        if (registration.tool == type)
            return registration.type;
    }
    return {};
}

EditorTypes::ToolType AnnotationFactory::stringToToolType(const QString& str) const
{
    const AnnotationRegistration* registration = find(str);
    return registration ? registration->tool : EditorTypes::ToolType::Select;
}

QVariantMap AnnotationFactory::getProperties(const QString& type) const
{
    if (!find(type)) {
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
