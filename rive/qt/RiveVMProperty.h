/*
 * Gives QML a typed view of single view-model properties, with one subclass per kind of value on
 * top of a common base. The base holds the instance and index and offers guarded access to the
 * runtime value; value() reads the runtime directly, so a subclass keeps no copy to read from.
 * What the subclasses remember is the state last seen, which serves to decide whether a signal is
 * due. A setter and poll() both update it, which is sound because the GUI thread waits while
 * poll() runs.
 */
#pragma once
// QML wrappers of one property of a view-model instance each: read, write and change signals.
// A wrapper remembers the value it last saw, so poll() (once per drawn frame, on the render
// thread while the GUI thread waits) can signal the changes the animation made, on the GUI
// thread. Setters run on the GUI thread and write the runtime value at once.

#include "rive/runtime/ViewModelInstance.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The base is abstract and its constructor protected, so objects exist only as one of the typed
// subclasses. The parent is expected to be the RiveViewModelInstance that owns the property, since
// notifyParent() looks for it there.
class RiveVMProperty : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(Type type READ type CONSTANT)

public:
    // QML sees these numbers, and they count up from Number = 0 to Unknown = 10. Inserting a kind
    // in the middle would shift those after it.
    enum Type { Number = 0, Boolean, String, Color, Enum, Trigger, ViewModel, List, Image, Artboard, Unknown };
    Q_ENUM(Type)

    QString name() const { return m_name; }
    virtual Type type() const = 0;
    // Compares the runtime value with the one last seen and signals a difference. Subclasses must
    // hand signals over with onOwnThread, because the caller is on another thread.
    virtual void poll() = 0;

protected:
    RiveVMProperty(const QString& name, rive::ViewModelInstance* instance, int index, QObject* parent);
    // Must hold before runtimeValue() or write() is called. The index is not compared with the
    // number of properties, so whoever creates the wrapper has to pass one that exists.
    bool hasValue() const { return m_instance && m_index >= 0; }
    // A reference into the instance, so setters copy it before they change a field.
    const rive::Value& runtimeValue() const { return m_instance->value(size_t(m_index)); }
    // Writes the runtime value and tells the instance above that it changed.
    void write(const rive::Value& value);
    void notifyParent();

    // Not owned: the wrapper does not delete the instance, which has to stay alive as long as the
    // wrapper uses it.
    rive::ViewModelInstance* m_instance;
    // -1 when there is no instance.
    int m_index;

private:
    QString m_name;
};

class RiveVMNumberProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
public:
    RiveVMNumberProperty(const QString& name, rive::ViewModelInstance* instance, int index, QObject* parent);
    Type type() const override { return Number; }
    double value() const;
    void setValue(double value);
    void poll() override;
signals:
    void valueChanged();

private:
    // Kept as float, the runtime's own type, so comparing it in poll() is exact.
    float m_last;
};

class RiveVMBooleanProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
    Q_PROPERTY(bool value READ value WRITE setValue NOTIFY valueChanged)
public:
    RiveVMBooleanProperty(const QString& name, rive::ViewModelInstance* instance, int index, QObject* parent);
    Type type() const override { return Boolean; }
    bool value() const;
    void setValue(bool value);
    void poll() override;
signals:
    void valueChanged();

private:
    bool m_last;
};

class RiveVMStringProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
public:
    RiveVMStringProperty(const QString& name, rive::ViewModelInstance* instance, int index, QObject* parent);
    Type type() const override { return String; }
    QString value() const;
    void setValue(const QString& value);
    void poll() override;
signals:
    void valueChanged();

private:
    QString m_last;
};

class RiveVMColorProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
    Q_PROPERTY(QColor value READ value WRITE setValue NOTIFY valueChanged)
public:
    RiveVMColorProperty(const QString& name, rive::ViewModelInstance* instance, int index, QObject* parent);
    Type type() const override { return Color; }
    QColor value() const;
    void setValue(const QColor& value);
    void poll() override;
signals:
    void valueChanged();

private:
    // Packed ARGB like the runtime value, so no QColor is built just to compare.
    uint32_t m_last;
};

class RiveVMEnumProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
    Q_PROPERTY(int valueIndex READ valueIndex WRITE setValueIndex NOTIFY valueChanged)
    Q_PROPERTY(QString valueName READ valueName WRITE setValueName NOTIFY valueChanged)
    Q_PROPERTY(QStringList values READ values CONSTANT)
public:
    // Reads the enum's names once, which is why values can be a constant property.
    RiveVMEnumProperty(const QString& name, rive::ViewModelInstance* instance, int index, QObject* parent);
    Type type() const override { return Enum; }
    int valueIndex() const;
    QString valueName() const;
    QStringList values() const { return m_values; }
    void setValueIndex(int index);
    void setValueName(const QString& name);
    void poll() override;
signals:
    // Serves both valueIndex and valueName, since the name follows from the index.
    void valueChanged();

private:
    // Writes an index that a setter has already checked, and signals if it differs from m_last.
    void changedTo(int index);

    // Names in the order of their runtime index, so position and value are the same number.
    QStringList m_values;
    int m_last;
};

class RiveVMTriggerProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
public:
    RiveVMTriggerProperty(const QString& name, rive::ViewModelInstance* instance, int index, QObject* parent);
    Type type() const override { return Trigger; }
    // Raises the trigger's counter; triggered() follows from the next poll().
    Q_INVOKABLE void fire();
    void poll() override;
signals:
    void triggered();

private:
    // The counter as last polled. fire() leaves it alone, so a trigger fired from QML is signalled
    // like one fired by the animation.
    uint32_t m_last;
};

// An image: the host sets a picture from a local file or Qt resource, decoded by the factory
// the item's content was made with.
class RiveVMImageProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
public:
    RiveVMImageProperty(const QString& name, rive::ViewModelInstance* instance, int index, rive::Factory* factory,
                        QObject* parent);
    Type type() const override { return Image; }
    // True once the image is decoded and set; false leaves the property as it was.
    Q_INVOKABLE bool setSource(const QUrl& url);
    // Nothing to compare: the change signal is emitted by setSource() itself.
    void poll() override {}
signals:
    void valueChanged();

private:
    // Not owned. When null, setSource() refuses.
    rive::Factory* m_factory;
};

// An artboard, by name: one of the file's artboards, or none.
class RiveVMArtboardProperty : public RiveVMProperty
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
public:
    RiveVMArtboardProperty(const QString& name, rive::ViewModelInstance* instance, int index, const rive::File* file,
                           QObject* parent);
    Type type() const override { return Artboard; }
    QString value() const;
    void setValue(const QString& name);
    void poll() override;
signals:
    void valueChanged();

private:
    // Used to look artboards up by name; when null, setValue() does nothing.
    const rive::File* m_file;
    // An address to compare with, not to read through.
    const rive::BindableArtboard* m_seen = nullptr;
};
