/*
 * Lets QML reach a runtime view model and its bound instance by property name. The typed accessors
 * share one template that checks the property's type and keeps one wrapper per name, and
 * construction makes wrappers for the plain values and mirrors them into a property map. A
 * wrapper's change signal copies its value into the map, and a QML write to the map goes out
 * through the wrapper's setter. Both directions share the m_syncing flag, which stops one from
 * echoing the other.
 */
#include "rive/qt/RiveViewModelInstance.h"

#include "rive/runtime/Registry.h"

// RiveViewModel

RiveViewModel::RiveViewModel(const rive::ViewModel* viewModel, QObject* parent)
    : QObject(parent)
    , m_viewModel(viewModel)
{
}

QString RiveViewModel::name() const
{
    return m_viewModel ? QString::fromStdString(m_viewModel->name) : QString();
}

QStringList RiveViewModel::propertyNames() const
{
    QStringList names;
    // The null test sits in the loop condition, so a missing view model gives an empty list.
    // Nameless properties are left out, so a position in this list is not a property index.
    for (size_t i = 0; m_viewModel && i < m_viewModel->properties.size(); ++i)
        if (!m_viewModel->properties[i].name.empty())
            names << QString::fromStdString(m_viewModel->properties[i].name);
    return names;
}

QStringList RiveViewModel::instanceNames() const
{
    QStringList names;
    // Nameless instances stay in as empty strings, which keeps list positions equal to instance
    // indices.
    for (size_t i = 0; m_viewModel && i < m_viewModel->instances.size(); ++i)
        names << QString::fromStdString(m_viewModel->instances[i].name);
    return names;
}

QString RiveViewModel::defaultInstanceName() const
{
    // The first instance counts as the default. An empty result can mean no view model, no
    // instances or a nameless first instance.
    return m_viewModel && !m_viewModel->instances.empty() ? QString::fromStdString(m_viewModel->instances[0].name)
                                                          : QString();
}

// RiveViewModelInstance

RiveViewModelInstance::RiveViewModelInstance(rive::rcp<rive::ViewModelInstance> instance, QObject* parent)
    : RiveViewModelInstance(std::move(instance), nullptr, nullptr, parent)
{
}

RiveViewModelInstance::RiveViewModelInstance(rive::rcp<rive::ViewModelInstance> instance, rive::Factory* factory,
                                             rive::File* file, QObject* parent)
    : QObject(parent)
    , m_instance(std::move(instance))
    , m_factory(factory)
    , m_file(file)
    , m_props(new QQmlPropertyMap(this))
{
    buildPropsMap();
}

QStringList RiveViewModelInstance::propertyNames() const
{
    QStringList names;
    const rive::ViewModel* vm = m_instance ? m_instance->viewModel() : nullptr;
    // Bounded by both the instance's values and the view model's declarations, since both are
    // indexed with i. Empty names are kept here, and buildPropsMap() skips them.
    for (size_t i = 0; vm && i < m_instance->propertyCount() && i < vm->properties.size(); ++i)
        names << QString::fromStdString(vm->properties[i].name);
    return names;
}

template <typename Wrapper, typename... Extra>
Wrapper* RiveViewModelInstance::wrapper(const QString& name, uint16_t propertyType, Extra... extra)
{
    // A wrapper cached under another type fails the cast, falls through and is turned down by the
    // type check below. One that has been deleted reads as null and is made afresh.
    if (auto* cached = qobject_cast<Wrapper*>(m_wrapperCache.value(name).data()))
        return cached;
    if (!m_instance || name.isEmpty())
        return nullptr;
    const int index = m_instance->propertyIndex(name.toStdString());
    // An unknown name gives a negative index, so the sign is tested before the cast to size_t
    // would turn it into a huge number.
    if (index < 0 || size_t(index) >= m_instance->propertyCount()
        || m_instance->propertyType(size_t(index)) != propertyType)
        return nullptr;
    auto* made = new Wrapper(name, m_instance.get(), index, extra..., this);
    m_wrapperCache.insert(name, made);
    return made;
}

RiveVMNumberProperty* RiveViewModelInstance::number(const QString& name)
{
    return wrapper<RiveVMNumberProperty>(name, rive::type::ViewModelPropertyNumber);
}
RiveVMBooleanProperty* RiveViewModelInstance::boolean(const QString& name)
{
    return wrapper<RiveVMBooleanProperty>(name, rive::type::ViewModelPropertyBoolean);
}
RiveVMStringProperty* RiveViewModelInstance::string(const QString& name)
{
    return wrapper<RiveVMStringProperty>(name, rive::type::ViewModelPropertyString);
}
RiveVMColorProperty* RiveViewModelInstance::color(const QString& name)
{
    return wrapper<RiveVMColorProperty>(name, rive::type::ViewModelPropertyColor);
}
RiveVMEnumProperty* RiveViewModelInstance::enumProperty(const QString& name)
{
    return wrapper<RiveVMEnumProperty>(name, rive::type::ViewModelPropertyEnumCustom);
}
RiveVMTriggerProperty* RiveViewModelInstance::trigger(const QString& name)
{
    return wrapper<RiveVMTriggerProperty>(name, rive::type::ViewModelPropertyTrigger);
}

RiveVMNestedProperty* RiveViewModelInstance::viewModel(const QString& name)
{
    return wrapper<RiveVMNestedProperty>(name, rive::type::ViewModelPropertyViewModel);
}
RiveVMListProperty* RiveViewModelInstance::list(const QString& name)
{
    return wrapper<RiveVMListProperty>(name, rive::type::ViewModelPropertyList);
}
RiveVMImageProperty* RiveViewModelInstance::image(const QString& name)
{
    // The factory is null when the instance came from the two-argument constructor.
    return wrapper<RiveVMImageProperty>(name, rive::type::ViewModelPropertyAssetImage, m_factory);
}
RiveVMArtboardProperty* RiveViewModelInstance::artboard(const QString& name)
{
    return wrapper<RiveVMArtboardProperty>(name, rive::type::ViewModelPropertyArtboard,
                                           static_cast<const rive::File*>(m_file));
}

RiveVMProperty* RiveViewModelInstance::property(const QString& name)
{
    // A cached wrapper is returned whatever its type. Otherwise the runtime type picks the typed
    // accessor, which repeats the lookup and fills the cache.
    if (RiveVMProperty* cached = m_wrapperCache.value(name).data())
        return cached;
    if (!m_instance || name.isEmpty())
        return nullptr;
    const int index = m_instance->propertyIndex(name.toStdString());
    if (index < 0)
        return nullptr;
    switch (m_instance->propertyType(size_t(index))) {
    case rive::type::ViewModelPropertyNumber: return number(name);
    case rive::type::ViewModelPropertyBoolean: return boolean(name);
    case rive::type::ViewModelPropertyString: return string(name);
    case rive::type::ViewModelPropertyColor: return color(name);
    case rive::type::ViewModelPropertyEnumCustom: return enumProperty(name);
    case rive::type::ViewModelPropertyTrigger: return trigger(name);
    case rive::type::ViewModelPropertyViewModel: return viewModel(name);
    case rive::type::ViewModelPropertyList: return list(name);
    case rive::type::ViewModelPropertyAssetImage: return image(name);
    case rive::type::ViewModelPropertyArtboard: return artboard(name);
    default: return nullptr;
    }
}

void RiveViewModelInstance::advance()
{
    // as_const keeps the loop from detaching the hash, and entries whose wrapper has been deleted
    // are skipped.
    for (const QPointer<RiveVMProperty>& wrapper : std::as_const(m_wrapperCache))
        if (wrapper)
            wrapper->poll();
}

void RiveViewModelInstance::buildPropsMap()
{
    if (!m_instance)
        return;
    // Copies a wrapper's value into the map when the animation changed it.
    auto follow = [this](auto* wrapper, auto read) {
        m_props->insert(wrapper->name(), read(wrapper));
        connect(wrapper, &std::remove_pointer_t<decltype(wrapper)>::valueChanged, this, [this, wrapper, read] {
            // Set while onPropsWritten() drives a setter: the wrapper's signal then comes from the
            // map's own write and must not be copied back.
            if (m_syncing)
                return;
            m_syncing = true;
            m_props->insert(wrapper->name(), read(wrapper));
            m_syncing = false;
        });
    };
    for (const QString& name : propertyNames()) {
        if (name.isEmpty())
            continue;
        // An accessor returns null for a property of another type, so the first match settles the
        // kind. Triggers get a placeholder text, and nested models, lists, images and artboards
        // get no entry.
        if (auto* w = number(name))
            follow(w, [](RiveVMNumberProperty* p) { return QVariant(p->value()); });
        else if (auto* w = boolean(name))
            follow(w, [](RiveVMBooleanProperty* p) { return QVariant(p->value()); });
        else if (auto* w = string(name))
            follow(w, [](RiveVMStringProperty* p) { return QVariant(p->value()); });
        else if (auto* w = color(name))
            follow(w, [](RiveVMColorProperty* p) { return QVariant(p->value()); });
        else if (auto* w = enumProperty(name))
            follow(w, [](RiveVMEnumProperty* p) { return QVariant(p->valueName()); });
        else if (trigger(name))
            m_props->insert(name, QStringLiteral("<trigger>"));
    }
    // QQmlPropertyMap raises valueChanged for writes from QML but not for insert(), so filling the
    // map does not reach the slot.
    connect(m_props, &QQmlPropertyMap::valueChanged, this, &RiveViewModelInstance::onPropsWritten);
}

void RiveViewModelInstance::onPropsWritten(const QString& key, const QVariant& value)
{
    // Looks in the cache without making a wrapper, so a key that QML added by itself is ignored.
    RiveVMProperty* wrapper = m_wrapperCache.value(key).data();
    if (m_syncing || !wrapper)
        return;
    m_syncing = true;
    if (auto* w = qobject_cast<RiveVMNumberProperty*>(wrapper))
        w->setValue(value.toDouble());
    else if (auto* w = qobject_cast<RiveVMBooleanProperty*>(wrapper))
        w->setValue(value.toBool());
    else if (auto* w = qobject_cast<RiveVMStringProperty*>(wrapper))
        w->setValue(value.toString());
    else if (auto* w = qobject_cast<RiveVMColorProperty*>(wrapper))
        w->setValue(value.value<QColor>());
    else if (auto* w = qobject_cast<RiveVMEnumProperty*>(wrapper)) {
        // A string selects the enum value by name and anything else by index: "2" looks for a
        // value named 2, while the number 2 takes index 2.
        if (value.typeId() == QMetaType::QString)
            w->setValueName(value.toString());
        else
            w->setValueIndex(value.toInt());
    }
    m_syncing = false;
}
