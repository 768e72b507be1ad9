/*
 * Implements the property wrappers that let QML read, write and observe values of a runtime
 * view-model instance. A setter compares with the runtime value, writes a changed copy through
 * write(), which also tells the owning RiveViewModelInstance, and then signals. poll() goes the
 * other way: it compares the runtime value with the one last seen and hands the signal to the
 * object's own thread. The remembered value is shared by both paths, so a change made by a setter
 * is not signalled again by the next poll. Nested and list wrappers also pass polling down to the
 * instances they have wrapped.
 */
#include "rive/qt/RiveVMProperty.h"

#include "rive/qt/RiveOwnThread.h"
#include "rive/qt/RiveViewModelInstance.h"
#include "rive/runtime/Registry.h"

#include <QFile>

// Without an instance the index becomes -1, so both halves of hasValue() fail together.
RiveVMProperty::RiveVMProperty(const QString& name, rive::ViewModelInstance* instance, int index, QObject* parent)
    : QObject(parent)
    , m_instance(instance)
    , m_index(instance ? index : -1)
    , m_name(name)
{
}

// Callers check hasValue() first, because the instance is used here without a test.
void RiveVMProperty::write(const rive::Value& v)
{
    m_instance->setValue(size_t(m_index), v);
    notifyParent();
}

// Nested and list properties connect the propertyMutated signal of their inner instances to this
// method, so an edit deep in the tree climbs level by level. A parent of another type is left out.
void RiveVMProperty::notifyParent()
{
    if (auto* owner = qobject_cast<RiveViewModelInstance*>(parent()))
        owner->notifyMutated();
}

// Number

RiveVMNumberProperty::RiveVMNumberProperty(const QString& name, rive::ViewModelInstance* instance, int index,
                                           QObject* parent)
    : RiveVMProperty(name, instance, index, parent)
    , m_last(hasValue() ? runtimeValue().f : 0.0f)
{
}

double RiveVMNumberProperty::value() const
{
    return hasValue() ? double(runtimeValue().f) : 0.0;
}

void RiveVMNumberProperty::setValue(double v)
{
    if (!hasValue())
        return;
    // The runtime holds a float, so the comparison is made after narrowing. The double 0.1 differs
    // from the float nearest to it, and comparing unnarrowed values would see a change on each
    // repeated write of 0.1.
    const float narrowed = float(v);
    if (narrowed == runtimeValue().f)
        return;
    // The whole value is copied and one field changed, so the other fields go back as they were.
    rive::Value next = runtimeValue();
    next.f = narrowed;
    write(next);
    // m_last is what QML was last told. If it is 3, the animation has since moved the value to 5,
    // and QML sets 3, the runtime is written but no signal is due.
    if (m_last != narrowed) {
        m_last = narrowed;
        emit valueChanged();
    }
}

void RiveVMNumberProperty::poll()
{
    if (hasValue() && runtimeValue().f != m_last) {
        // Stored before the signal is handed over, so a later poll that finds the same number
        // stays quiet.
        m_last = runtimeValue().f;
        onOwnThread(this, [this] { emit valueChanged(); });
    }
}

// Boolean

RiveVMBooleanProperty::RiveVMBooleanProperty(const QString& name, rive::ViewModelInstance* instance, int index,
                                             QObject* parent)
    : RiveVMProperty(name, instance, index, parent)
    , m_last(hasValue() && runtimeValue().u != 0)
{
}

bool RiveVMBooleanProperty::value() const
{
    // A nonzero number reads as true, while setValue() writes exactly 1 or 0.
    return hasValue() && runtimeValue().u != 0;
}

void RiveVMBooleanProperty::setValue(bool v)
{
    if (!hasValue() || v == value())
        return;
    rive::Value next = runtimeValue();
    next.u = v ? 1 : 0;
    write(next);
    if (m_last != v) {
        m_last = v;
        emit valueChanged();
    }
}

void RiveVMBooleanProperty::poll()
{
    if (hasValue() && value() != m_last) {
        m_last = value();
        onOwnThread(this, [this] { emit valueChanged(); });
    }
}

// String

RiveVMStringProperty::RiveVMStringProperty(const QString& name, rive::ViewModelInstance* instance, int index,
                                           QObject* parent)
    : RiveVMProperty(name, instance, index, parent)
    , m_last(value())
{
}

QString RiveVMStringProperty::value() const
{
    return hasValue() ? QString::fromStdString(runtimeValue().s) : QString();
}

void RiveVMStringProperty::setValue(const QString& v)
{
    if (!hasValue())
        return;
    // The comparison is done in UTF-8, the form the runtime string is converted from and to.
    const std::string utf8 = v.toStdString();
    if (utf8 == runtimeValue().s)
        return;
    rive::Value next = runtimeValue();
    next.s = utf8;
    write(next);
    if (m_last != v) {
        m_last = v;
        emit valueChanged();
    }
}

void RiveVMStringProperty::poll()
{
    if (!hasValue())
        return;
    const QString now = value();
    if (now != m_last) {
        m_last = now;
        onOwnThread(this, [this] { emit valueChanged(); });
    }
}

// Color

namespace {
// Packs eight bits per channel as ARGB with alpha on top: opaque red 255, green 128, blue 0 gives
// 0xFFFF8000.
uint32_t packed(const QColor& c)
{
    return uint32_t(c.alpha()) << 24 | uint32_t(c.red()) << 16 | uint32_t(c.green()) << 8 | uint32_t(c.blue());
}
} // namespace

RiveVMColorProperty::RiveVMColorProperty(const QString& name, rive::ViewModelInstance* instance, int index,
                                         QObject* parent)
    : RiveVMProperty(name, instance, index, parent)
    , m_last(hasValue() ? runtimeValue().color : 0)
{
}

QColor RiveVMColorProperty::value() const
{
    // A default QColor is invalid, which QML can tell apart from black.
    if (!hasValue())
        return QColor();
    const uint32_t argb = runtimeValue().color;
    // QColor takes red, green, blue and then alpha, unlike the packed order. The top byte needs no
    // mask because the shift is unsigned.
    return QColor(int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF), int(argb >> 24));
}

void RiveVMColorProperty::setValue(const QColor& v)
{
    if (!hasValue())
        return;
    // Colours are compared in packed form, so two QColors that agree in eight bits per channel
    // count as the same.
    const uint32_t argb = packed(v);
    if (argb == runtimeValue().color)
        return;
    rive::Value next = runtimeValue();
    next.color = argb;
    write(next);
    if (m_last != argb) {
        m_last = argb;
        emit valueChanged();
    }
}

void RiveVMColorProperty::poll()
{
    if (hasValue() && runtimeValue().color != m_last) {
        m_last = runtimeValue().color;
        onOwnThread(this, [this] { emit valueChanged(); });
    }
}

// Enum

RiveVMEnumProperty::RiveVMEnumProperty(const QString& name, rive::ViewModelInstance* instance, int index,
                                       QObject* parent)
    : RiveVMProperty(name, instance, index, parent)
    , m_last(valueIndex())
{
    // Up to here m_last is -1 when there is no value, the same number valueIndex() keeps
    // returning.
    if (!hasValue())
        return;
    const rive::ViewModel* vm = instance->viewModel();
    if (!vm || size_t(index) >= vm->properties.size())
        return;
    // The property's declaration names its enum by position in the file's list. If that position
    // is out of range, m_values stays empty and both setters then reject what they are given.
    const uint32_t enumId = vm->properties[size_t(index)].enumId;
    const auto& enums = instance->file()->enums();
    if (enumId < enums.size())
        for (const std::string& key : enums[enumId].keys)
            m_values << QString::fromStdString(key);
}

int RiveVMEnumProperty::valueIndex() const
{
    return hasValue() ? int(runtimeValue().u) : -1;
}

QString RiveVMEnumProperty::valueName() const
{
    const int index = valueIndex();
    // Covers -1 for a missing value as well as a runtime index beyond the known names; both give a
    // null string.
    return index >= 0 && index < m_values.size() ? m_values[index] : QString();
}

// Shared end of both setters. It does not check the index, so callers must have matched it against
// m_values.
void RiveVMEnumProperty::changedTo(int index)
{
    rive::Value next = runtimeValue();
    next.u = uint64_t(index);
    write(next);
    if (m_last != index) {
        m_last = index;
        emit valueChanged();
    }
}

void RiveVMEnumProperty::setValueIndex(int index)
{
    // The runtime holds an index into the enum's values only.
    if (index < 0 || !hasValue() || index == valueIndex() || index >= m_values.size())
        return;
    changedTo(index);
}

void RiveVMEnumProperty::setValueName(const QString& name)
{
    if (!hasValue())
        return;
    // indexOf() gives -1 for an unknown name, which leaves the value alone.
    const int index = int(m_values.indexOf(name));
    if (index < 0)
        return;
    changedTo(index);
}

void RiveVMEnumProperty::poll()
{
    if (hasValue() && valueIndex() != m_last) {
        m_last = valueIndex();
        onOwnThread(this, [this] { emit valueChanged(); });
    }
}

// Trigger

RiveVMTriggerProperty::RiveVMTriggerProperty(const QString& name, rive::ViewModelInstance* instance, int index,
                                             QObject* parent)
    : RiveVMProperty(name, instance, index, parent)
    , m_last(hasValue() ? uint32_t(runtimeValue().u) : 0)
{
}

// A trigger is a counter, and firing adds one. The result is cut to 32 bits, so 0xFFFFFFFF goes on
// to 0, which still differs from the number before. m_last is left untouched on purpose of the
// protocol: poll() sees the difference and emits triggered().
void RiveVMTriggerProperty::fire()
{
    if (!hasValue())
        return;
    rive::Value next = runtimeValue();
    next.u = uint32_t(next.u + 1);
    write(next);
}

void RiveVMTriggerProperty::poll()
{
    // Compared in 32 bits to match m_last. Two fires between two polls give one signal, since just
    // the difference counts.
    if (hasValue() && uint32_t(runtimeValue().u) != m_last) {
        m_last = uint32_t(runtimeValue().u);
        onOwnThread(this, [this] { emit triggered(); });
    }
}

// Nested view model

RiveVMNestedProperty::RiveVMNestedProperty(const QString& name, rive::ViewModelInstance* instance, int index,
                                           QObject* parent)
    : RiveVMProperty(name, instance, index, parent)
{
    rebuild();
}

// Replaces the wrapper with one for the instance the property now points at. It must run on this
// object's thread, because the new wrapper becomes its child.
void RiveVMNestedProperty::rebuild()
{
    delete m_wrapper;
    m_wrapper = nullptr;
    const rive::rcp<rive::ViewModelInstance> nested = hasValue() ? m_instance->nested(size_t(m_index)) : nullptr;
    // Kept for comparing addresses in poll(); it is not dereferenced. A null here goes with a null
    // wrapper, so value() gives QML null.
    m_seen = nested.get();
    if (!nested)
        return;
    // The owner's factory and file are passed down so that the inner instance works with the same
    // ones.
    auto* owner = qobject_cast<RiveViewModelInstance*>(parent());
    m_wrapper =
        new RiveViewModelInstance(nested, owner ? owner->factory() : nullptr, owner ? owner->file() : nullptr, this);
    connect(m_wrapper, &RiveViewModelInstance::propertyMutated, this, &RiveVMNestedProperty::notifyParent);
}

void RiveVMNestedProperty::poll()
{
    if (!hasValue())
        return;
    // m_seen is updated before the rebuild is handed over, so another poll in between does not ask
    // for a second one. When the instance is unchanged, the wrapper polls its own properties
    // instead.
    if (m_instance->nested(size_t(m_index)).get() != m_seen) {
        // The wrapper is a child of this one: it is made on this object's thread.
        m_seen = m_instance->nested(size_t(m_index)).get();
        onOwnThread(this, [this] {
            rebuild();
            emit valueChanged();
        });
    } else if (m_wrapper) {
        m_wrapper->advance();
    }
}

// List

RiveVMListProperty::RiveVMListProperty(const QString& name, rive::ViewModelInstance* instance, int index,
                                       QObject* parent)
    : RiveVMProperty(name, instance, index, parent)
    , m_last(count())
{
}

int RiveVMListProperty::count() const
{
    return hasValue() ? int(m_instance->items(size_t(m_index)).size()) : 0;
}

RiveViewModelInstance* RiveVMListProperty::itemAt(int index)
{
    if (index < 0 || !hasValue() || index >= count())
        return nullptr;
    // Returning the cached wrapper gives QML the same object for repeated calls with one index,
    // until an edit drops the cache.
    if (RiveViewModelInstance* cached = m_items.value(index))
        return cached;
    const rive::rcp<rive::ViewModelInstance>& item = m_instance->items(size_t(m_index))[size_t(index)];
    // An empty slot is not cached, so the next call looks at the runtime list again.
    if (!item)
        return nullptr;
    auto* owner = qobject_cast<RiveViewModelInstance*>(parent());
    auto* wrapper =
        new RiveViewModelInstance(item, owner ? owner->factory() : nullptr, owner ? owner->file() : nullptr, this);
    connect(wrapper, &RiveViewModelInstance::propertyMutated, this, &RiveVMListProperty::notifyParent);
    m_items.insert(index, wrapper);
    return wrapper;
}

// The cache is keyed by position, so an edit that shifts or swaps items makes its entries point at
// the wrong instance. deleteLater() keeps the wrappers alive until control is back in the event
// loop, as a running QML handler may still hold one.
void RiveVMListProperty::dropItemCache()
{
    for (RiveViewModelInstance* item : std::as_const(m_items))
        item->deleteLater();
    m_items.clear();
}

void RiveVMListProperty::removeAt(int index)
{
    if (index < 0 || !hasValue() || index >= count())
        return;
    m_instance->removeItemAt(size_t(m_index), size_t(index));
    // The cache goes before the signals, so a binding that calls itemAt() in response gets a fresh
    // wrapper. The closing poll() then notices the new count and emits countChanged.
    dropItemCache();
    notifyParent();
    poll();
}

void RiveVMListProperty::swap(int a, int b)
{
    if (a < 0 || b < 0 || !hasValue() || a >= count() || b >= count() || a == b)
        return;
    m_instance->swapItems(size_t(m_index), size_t(a), size_t(b));
    dropItemCache();
    notifyParent();
    emit countChanged(); // the count stays; bindings that read items read again
}

void RiveVMListProperty::clear()
{
    if (!hasValue())
        return;
    // Takes the first item until none is left, so it relies on removeItemAt() making the list
    // shorter.
    while (count() > 0)
        m_instance->removeItemAt(size_t(m_index), 0);
    dropItemCache();
    notifyParent();
    poll();
}

void RiveVMListProperty::poll()
{
    if (!hasValue())
        return;
    if (count() != m_last) {
        m_last = count();
        onOwnThread(this, [this] { emit countChanged(); });
    }
    // Polls the items QML has asked for through itemAt(); the others have no wrapper to signal
    // with.
    for (RiveViewModelInstance* item : std::as_const(m_items))
        item->advance();
}

// Image

RiveVMImageProperty::RiveVMImageProperty(const QString& name, rive::ViewModelInstance* instance, int index,
                                         rive::Factory* factory, QObject* parent)
    : RiveVMProperty(name, instance, index, parent)
    , m_factory(factory)
{
}

// Loads, decodes and sets a picture, and returns false at the first step that fails, with the
// previous image still in place.
bool RiveVMImageProperty::setSource(const QUrl& url)
{
    if (!hasValue() || !m_factory)
        return false;
    QString path;
    // Qt opens resources by a path with a leading colon: qrc:/images/a.png becomes :/images/a.png.
    if (url.scheme() == QLatin1String("qrc"))
        path = QLatin1Char(':') + url.path(QUrl::FullyDecoded);
    else if (url.isLocalFile())
        path = url.toLocalFile();
    else
        return false; // nothing is fetched from the network
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return false;
    const QImage image =
        m_factory->decodeImage(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    if (image.isNull())
        return false;
    m_instance->setHostImage(size_t(m_index), image);
    notifyParent();
    // poll() does nothing for images, so this is the one place their change signal comes from.
    emit valueChanged();
    return true;
}

// Artboard

RiveVMArtboardProperty::RiveVMArtboardProperty(const QString& name, rive::ViewModelInstance* instance, int index,
                                               const rive::File* file, QObject* parent)
    : RiveVMProperty(name, instance, index, parent)
    , m_file(file)
    , m_seen(hasValue() ? instance->artboard(size_t(index)).get() : nullptr)
{
}

QString RiveVMArtboardProperty::value() const
{
    const rive::rcp<rive::BindableArtboard> artboard = hasValue() ? m_instance->artboard(size_t(m_index)) : nullptr;
    return artboard ? QString::fromStdString(artboard->name()) : QString();
}

void RiveVMArtboardProperty::setValue(const QString& name)
{
    if (!hasValue() || !m_file)
        return;
    rive::rcp<rive::BindableArtboard> artboard;
    // An empty name leaves the pointer null, which sets the property to no artboard. An unknown
    // name returns before anything is changed.
    if (!name.isEmpty()) {
        artboard = m_file->bindableArtboardNamed(name.toStdString());
        if (!artboard)
            return;
    }
    m_instance->setArtboard(size_t(m_index), artboard);
    // Remembered so that the next poll() does not signal this change once more.
    m_seen = artboard.get();
    notifyParent();
    emit valueChanged();
}

void RiveVMArtboardProperty::poll()
{
    if (!hasValue())
        return;
    // Identity is what counts here: the addresses are compared, not the artboard names.
    const rive::BindableArtboard* now = m_instance->artboard(size_t(m_index)).get();
    if (now != m_seen) {
        m_seen = now;
        onOwnThread(this, [this] { emit valueChanged(); });
    }
}
