/*
 * Turns a JSON description of nested objects into .riv bytes. It works in passes over one flat
 * list: flatten() lists the objects in document order, assignIndices() numbers them and records
 * their labels, and write() emits them. Numbering has to finish before writing starts, because a
 * property may name a label defined later in the description. An error found on the way is thrown,
 * and compose() turns it into an empty result and a message.
 */
#include "rive/runtime/RivComposer.h"

#include "rive/runtime/RivWriter.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace rive {
namespace {

struct Flat
{
    QJsonObject object;
    const TypeDef* def = nullptr;
    int parent = -1; // index into the flat list of the enclosing object
};

// Holds the state of a single run: nothing clears the flat list or the label maps, so compose()
// makes a new one each time.
class Composer
{
public:
    explicit Composer(QString baseDir)
        : m_baseDir(std::move(baseDir))
    {
    }

    QByteArray run(const QJsonObject& description)
    {
        const QJsonArray objects = description.value(u"objects").toArray();
        for (const QJsonValue& v : objects)
            flatten(v.toObject(), -1);
        assignIndices();
        RivWriter writer(7, uint32_t(description.value(u"minorVersion").toInt(0)));
        for (int i = 0; i < m_flat.size(); ++i)
            write(writer, i);
        const std::vector<uint8_t> bytes = writer.finish();
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }

private:
    [[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

    void flatten(const QJsonObject& object, int parent)
    {
        Flat flat;
        flat.object = object;
        const QString typeName = object.value(u"type").toString();
        flat.def = typeDefNamed(typeName.toStdString());
        if (!flat.def)
            fail(QStringLiteral("unknown type \"%1\"").arg(typeName));
        flat.parent = parent;
        // Taken before the recursion, which grows the list; children store it as their parent. An
        // index survives a reallocation of m_flat, a pointer would not.
        const int self = int(m_flat.size());
        m_flat.push_back(flat);
        if (flat.def->typeKey == type::KeyedProperty && object.contains(u"frames"))
            return; // its keyframes are written from the rows
        for (const QJsonValue& child : object.value(u"children").toArray())
            flatten(child.toObject(), self);
    }

    // Counts objects in the order they will be written, since references in the file are
    // positions. Types without a counter keep -1: they can carry a label, but resolve() rejects
    // it.
    void assignIndices()
    {
        // slot holds the last number used, while the other counters hold the next one. Setting
        // slot to 0 at an artboard therefore reserves 0 for the artboard and gives its first
        // component 1.
        int slot = -1, animation = 0, machine = 0, input = 0, state = 0, viewModel = 0, vmProperty = 0;
        int enumIndex = 0, enumValue = 0, asset = 0, artboard = 0;
        for (const Flat& f : m_flat) {
            int index = -1;
            switch (f.def->space) {
            case IndexSpace::Component: index = ++slot; break;
            case IndexSpace::Animation: index = animation++; break;
            case IndexSpace::StateMachine:
                index = machine++;
                input = 0;
                break;
            case IndexSpace::Input: index = input++; break;
            case IndexSpace::Layer: state = 0; break;
            case IndexSpace::State: index = state++; break;
            case IndexSpace::ViewModel:
                index = viewModel++;
                vmProperty = 0;
                break;
            case IndexSpace::ViewModelProperty: index = vmProperty++; break;
            case IndexSpace::Enum:
                index = enumIndex++;
                enumValue = 0;
                break;
            case IndexSpace::EnumValue: index = enumValue++; break;
            case IndexSpace::Asset: index = asset++; break;
            default: break;
            }
            if (f.def->typeKey == type::Artboard) {
                slot = 0, animation = 0, machine = 0;
                index = artboard++; // a label names the artboard in the file's artboard list
            }
            const QString id = f.object.value(u"id").toString();
            if (!id.isEmpty()) {
                // Labels are shared by the whole description, so the same id in two artboards is
                // an error too.
                if (m_labels.contains(id))
                    fail(QStringLiteral("label \"%1\" used twice").arg(id));
                m_labels.insert(id, index);
                m_labelTypes.insert(id, f.def);
            }
        }
    }

    // Gives the number for a Uint value: true is 1, 12.9 becomes 12, and a string is looked up as
    // a label. A null or missing value also ends in the label error, because objects without an id
    // are not recorded.
    uint64_t resolve(const QJsonValue& v, const QString& what)
    {
        if (v.isBool())
            return v.toBool() ? 1 : 0;
        if (v.isDouble())
            return uint64_t(v.toDouble());
        const QString label = v.toString();
        // Tested before the lookup, so an object labelled "none" cannot be referred to.
        if (label == u"none"_s)
            return 0xFFFFFFFFu;
        if (!m_labels.contains(label) || m_labels.value(label) < 0)
            fail(QStringLiteral("%1: no object labelled \"%2\"").arg(what, label));
        return uint64_t(m_labels.value(label));
    }

    uint32_t color(const QJsonValue& v, const QString& what)
    {
        QString text = v.toString();
        if (!text.startsWith(u'#') || (text.size() != 7 && text.size() != 9))
            fail(QStringLiteral("%1: colours are #RRGGBB or #AARRGGBB").arg(what));
        bool ok = false;
        uint32_t value = text.mid(1).toUInt(&ok, 16);
        if (!ok)
            fail(QStringLiteral("%1: bad colour %2").arg(what, text));
        // #FF8000 gets full alpha and becomes 0xFFFF8000; #80FF8000 brings its own alpha and is
        // used as it is.
        return text.size() == 7 ? (0xFF000000u | value) : value;
    }

    std::string bytes(const QJsonValue& v, const QString& what)
    {
        // A list becomes varuints packed back to back with no count, and its items may be labels.
        if (v.isArray()) {
            std::vector<uint8_t> out;
            for (const QJsonValue& item : v.toArray())
                RivWriter::putVarUint(out, resolve(item, what));
            return std::string(out.begin(), out.end());
        }
        if (v.isObject() && v.toObject().contains(u"file")) {
            QFile file(QDir(m_baseDir).filePath(v.toObject().value(u"file").toString()));
            if (!file.open(QIODevice::ReadOnly))
                fail(QStringLiteral("%1: cannot read %2").arg(what, file.fileName()));
            const QByteArray data = file.readAll();
            return data.toStdString();
        }
        return v.toString().toStdString();
    }

    // The property's wire type, not the JSON type, picks the encoding: a 1 is written as an
    // integer for one key and as a float for another.
    void writeValue(RivWriter& writer, uint32_t key, const QJsonValue& v, const QString& what)
    {
        const PropertyDef* pd = propertyDef(key);
        switch (pd->wire) {
        case WireType::Uint: writer.uintProperty(key, resolve(v, what)); break;
        case WireType::Float: writer.floatProperty(key, float(v.toDouble())); break;
        case WireType::Color: writer.colorProperty(key, color(v, what)); break;
        case WireType::String: writer.stringProperty(key, bytes(v, what)); break;
        }
    }

    // Emits one object of the flat list. QJsonObject iterates in sorted key order, so properties
    // come out by name, not in the order of the description.
    void write(RivWriter& writer, int index)
    {
        const Flat& f = m_flat[index];
        const QString where = QStringLiteral("%1 #%2").arg(QString::fromLatin1(f.def->name)).arg(index);
        writer.beginObject(f.def->typeKey);
        bool wroteParent = false;
        for (auto it = f.object.begin(); it != f.object.end(); ++it) {
            const QString name = it.key();
            const bool keyedPropertyOption = f.def->typeKey == type::KeyedProperty
                                             && (name == u"frames"_s || name == u"property"_s || name == u"keyType"_s);
            if (name == u"type"_s || name == u"id"_s || name == u"children"_s || keyedPropertyOption)
                continue;
            const uint32_t key = f.def->keyNamed(name.toStdString());
            if (!key)
                fail(QStringLiteral("%1: no property \"%2\"").arg(where, name));
            writeValue(writer, key, it.value(), where + u'.' + name);
            // A name before :: is looked up among namespaces and types only, so the local key does
            // not hide key::ParentId. An explicit parentId suppresses the implied one below.
            wroteParent = wroteParent || key == key::ParentId;
        }
        // A component nested in a component gets it as its parent.
        if (!wroteParent && f.def->hasKey(key::ParentId) && f.def->space == IndexSpace::Component && f.parent >= 0) {
            // For an artboard holding a shape that holds an ellipse, the slots are 0, 1 and 2, so
            // the ellipse gets parentId 1. Under another kind of parent nothing is written.
            const Flat& parent = m_flat[f.parent];
            if (parent.def->space == IndexSpace::Component || parent.def->typeKey == type::Artboard)
                writer.uintProperty(key::ParentId, uint64_t(slotOf(f.parent)));
        }
        if (f.def->typeKey == type::KeyedProperty) {
            const TypeDef* target = keyedTarget(index);
            uint32_t propertyKey = 0;
            if (f.object.contains(u"property")) {
                const QString name = f.object.value(u"property").toString();
                // "trigger" needs no target type. Other names are looked up on the type of the
                // animated object, which is known only if the KeyedObject gives its objectId as a
                // label.
                propertyKey = name == u"trigger"_s ? uint32_t(key::EventTrigger)
                              : target             ? target->keyNamed(name.toStdString())
                                                   : 0;
                if (!propertyKey)
                    fail(QStringLiteral("%1: the keyed object has no property \"%2\"").arg(where, name));
                writer.uintProperty(key::PropertyKey, propertyKey);
            } else {
                propertyKey = uint32_t(f.object.value(u"propertyKey").toInt());
            }
            // Key frames are objects of their own that follow the keyed property, so this one is
            // closed before they begin.
            writer.endObject();
            if (f.object.contains(u"frames"))
                writeFrames(writer, f.object, propertyKey, where);
            return;
        }
        writer.endObject();
    }

    // Repeats the slot count of assignIndices() up to one entry. The label map cannot serve here:
    // a parent may have no label, and an artboard's label holds its place in the artboard list,
    // not slot 0.
    int slotOf(int flatIndex)
    {
        int slot = -1;
        for (int i = 0; i <= flatIndex; ++i) {
            if (m_flat[i].def->typeKey == type::Artboard)
                slot = 0;
            else if (m_flat[i].def->space == IndexSpace::Component)
                ++slot;
        }
        return slot;
    }

    // Parents precede their children in the flat list, so for a property nested in a KeyedObject,
    // the first one met walking backwards is its own. A numeric objectId gives null, as types are
    // recorded by label.
    const TypeDef* keyedTarget(int keyedPropertyIndex)
    {
        for (int i = keyedPropertyIndex; i >= 0; --i) {
            if (m_flat[i].def->typeKey != type::KeyedObject)
                continue;
            const QJsonValue target = m_flat[i].object.value(u"objectId");
            if (target.isString())
                return m_labelTypes.value(target.toString());
            return nullptr;
        }
        return nullptr;
    }

    // Each row is a frame, a value and an optional curve: [30, 0.5, "hold"] writes frame 30,
    // interpolation type 0 and value 0.5. Rows are written in the order given, without sorting.
    void writeFrames(RivWriter& writer, const QJsonObject& object, uint32_t propertyKey, const QString& where)
    {
        const PropertyDef* pd = propertyDef(propertyKey);
        QString keyType = object.value(u"keyType").toString();
        if (keyType.isEmpty()) {
            if (propertyKey == key::EventTrigger)
                keyType = u"KeyFrameCallback"_s;
            else if (pd && pd->wire == WireType::Color)
                keyType = u"KeyFrameColor"_s;
            else if (pd && pd->wire == WireType::Uint)
                keyType = u"KeyFrameBool"_s;
            else
                keyType = u"KeyFrameDouble"_s;
        }
        const TypeDef* frameType = typeDefNamed(keyType.toStdString());
        if (!frameType)
            fail(QStringLiteral("%1: unknown key type %2").arg(where, keyType));
        const QString defaultCurve = object.value(u"curve").toString(u"linear"_s);
        for (const QJsonValue& rowValue : object.value(u"frames").toArray()) {
            const QJsonArray row = rowValue.toArray();
            writer.beginObject(frameType->typeKey);
            writer.uintProperty(key::Frame, uint64_t(row.at(0).toDouble()));
            if (frameType->typeKey != type::KeyFrameCallback) {
                const QString curve = row.size() > 2 ? row.at(2).toString() : defaultCurve;
                if (curve == u"hold"_s) {
                    writer.uintProperty(key::InterpolationType, 0);
                } else if (curve == u"linear"_s) {
                    writer.uintProperty(key::InterpolationType, 1);
                } else {
                    // Any other word is taken as the label of an interpolator object, so a
                    // misspelt curve name normally fails in resolve().
                    writer.uintProperty(key::InterpolationType, 2);
                    writer.uintProperty(key::InterpolatorId, resolve(curve, where));
                }
                // The key for the value depends on the frame type, and that key's wire type
                // decides how the row's value is read.
                const uint32_t valueKey = frameType->keyNamed("value");
                writeValue(writer, valueKey, row.at(1), where + u".frames"_s);
            }
            writer.endObject();
        }
    }

    QString m_baseDir;
    QList<Flat> m_flat;
    QHash<QString, int> m_labels;
    QHash<QString, const TypeDef*> m_labelTypes;
};

} // namespace

// error may be null. It is left untouched on success, so an old message in it does not mean that
// this call failed.
QByteArray RivComposer::compose(const QJsonObject& description, const QString& baseDir, QString* error)
{
    try {
        return Composer(baseDir).run(description);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return {};
    }
}

} // namespace rive
