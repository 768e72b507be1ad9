#pragma once
// The view model bound to a RiveView, for QML: `props` holds the plain values as ordinary
// properties, the typed accessors hand out one wrapper per property. QML writes reach the
// runtime at once and raise propertyMutated(); changes the animation makes are found by
// advance(), which the view calls once per drawn frame on the render thread (while the GUI
// thread waits). Lives on the GUI thread.

#include "rive/qt/RiveVMProperty.h"

class RiveVMNestedProperty;
class RiveVMListProperty;

#include <QHash>
#include <QPointer>
#include <QQmlPropertyMap>

namespace rive {
class Factory;
class File;
} // namespace rive

class RiveViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Discovered via RiveView")
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QStringList propertyNames READ propertyNames CONSTANT)
    Q_PROPERTY(QStringList instanceNames READ instanceNames CONSTANT)
    Q_PROPERTY(QString defaultInstanceName READ defaultInstanceName CONSTANT)
public:
    RiveViewModel(const rive::ViewModel* viewModel, QObject* parent);
    QString name() const;
    QStringList propertyNames() const;
    QStringList instanceNames() const;
    QString defaultInstanceName() const;

private:
    const rive::ViewModel* m_viewModel;
};

class RiveViewModelInstance : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created via RiveView")
    Q_PROPERTY(QStringList propertyNames READ propertyNames CONSTANT)
    Q_PROPERTY(QQmlPropertyMap* props READ props CONSTANT)

public:
    RiveViewModelInstance(rive::rcp<rive::ViewModelInstance> instance, QObject* parent);
    // The factory and file are those the item's content was made with: image wrappers decode
    // through the factory, artboard wrappers find artboards in the file.
    RiveViewModelInstance(rive::rcp<rive::ViewModelInstance> instance, rive::Factory* factory, rive::File* file,
                          QObject* parent);

    QStringList propertyNames() const;
    QQmlPropertyMap* props() const { return m_props; }
    rive::rcp<rive::ViewModelInstance> raw() const { return m_instance; }
    // Nested and list-item instances are made with the same factory and file.
    rive::Factory* factory() const { return m_factory; }
    rive::File* file() const { return m_file; }

    Q_INVOKABLE RiveVMNumberProperty* number(const QString& name);
    Q_INVOKABLE RiveVMBooleanProperty* boolean(const QString& name);
    Q_INVOKABLE RiveVMStringProperty* string(const QString& name);
    Q_INVOKABLE RiveVMColorProperty* color(const QString& name);
    Q_INVOKABLE RiveVMEnumProperty* enumProperty(const QString& name);
    Q_INVOKABLE RiveVMTriggerProperty* trigger(const QString& name);
    Q_INVOKABLE RiveVMNestedProperty* viewModel(const QString& name);
    Q_INVOKABLE RiveVMListProperty* list(const QString& name);
    Q_INVOKABLE RiveVMImageProperty* image(const QString& name);
    Q_INVOKABLE RiveVMArtboardProperty* artboard(const QString& name);
    Q_INVOKABLE RiveVMProperty* property(const QString& name);

    // Lets every wrapper made so far signal what the animation changed since the last frame.
    void advance();
    void notifyMutated() { emit propertyMutated(); }

signals:
    void propertyMutated();

private:
    template <typename Wrapper, typename... Extra>
    Wrapper* wrapper(const QString& name, uint16_t propertyType, Extra... extra);
    void buildPropsMap();
    void onPropsWritten(const QString& key, const QVariant& value);

    bool m_syncing = false;
    rive::rcp<rive::ViewModelInstance> m_instance;
    rive::Factory* m_factory;
    rive::File* m_file;
    QHash<QString, QPointer<RiveVMProperty>> m_wrapperCache;
    QQmlPropertyMap* m_props;
};

// The wrappers that hand out instances need the instance type complete, and it needs them.
#include "rive/qt/RiveVMStructuredProperty.h"
