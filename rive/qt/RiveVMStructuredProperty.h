#pragma once
// The wrappers of view-model properties that hold instances: a nested view model and a list.
// They hand their instances to QML as RiveViewModelInstance objects of their own.

#include "rive/qt/RiveViewModelInstance.h"

// A nested view model: its instance as a RiveViewModelInstance, made again when the animation
// points the property at another instance.
class RiveVMNestedProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
    Q_PROPERTY(RiveViewModelInstance* value READ value NOTIFY valueChanged)
public:
    RiveVMNestedProperty(const QString& name, rive::ViewModelInstance* instance, int index, QObject* parent);
    Type type() const override { return ViewModel; }
    RiveViewModelInstance* value() const { return m_wrapper; }
    void poll() override;
signals:
    void valueChanged();

private:
    void rebuild();
    RiveViewModelInstance* m_wrapper = nullptr;
    const rive::ViewModelInstance* m_seen = nullptr;
};

// A list of view-model instances: its count, its items as RiveViewModelInstance (made on first
// use), and the edits QML may make.
class RiveVMListProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    RiveVMListProperty(const QString& name, rive::ViewModelInstance* instance, int index, QObject* parent);
    Type type() const override { return List; }
    int count() const;
    Q_INVOKABLE RiveViewModelInstance* itemAt(int index);
    Q_INVOKABLE void removeAt(int index);
    Q_INVOKABLE void swap(int a, int b);
    Q_INVOKABLE void clear();
    void poll() override;
signals:
    void countChanged();

private:
    void dropItemCache();
    int m_last;
    QHash<int, RiveViewModelInstance*> m_items;
};
