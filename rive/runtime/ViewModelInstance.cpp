/*
 * Holds the property values of one view model instance and lets callers read, change and look them
 * up by index, name or path. Plain values live in m_values, while nested instances, lists, images,
 * fonts and artboards live in m_structured; both use the view model's property index. The setters
 * by name resolve and type-check the property, then go through setValue. Setters call
 * changed(index) after storing, and calls that are refused return before it.
 */
#include "rive/runtime/ViewModelInstance.h"

#include <algorithm>

namespace rive {

// The sizes are taken from m_values because the parameter has been moved from by then. Members
// initialise in declaration order, so m_values must be declared ahead of the two that read it.
ViewModelInstance::ViewModelInstance(const File* file, size_t viewModelIndex, std::vector<Value> values)
    : m_file(file)
    , m_viewModelIndex(viewModelIndex)
    , m_values(std::move(values))
    , m_structured(m_values.size())
    , m_propertyRevisions(m_values.size(), 0)
{
}

// The first match wins if names repeat; -1 means no match or no view model.
int ViewModelInstance::propertyIndex(const std::string& name) const
{
    const ViewModel* vm = viewModel();
    for (size_t i = 0; vm && i < vm->properties.size(); ++i)
        if (vm->properties[i].name == name)
            return int(i);
    return -1;
}

// 0 stands for no such property.
uint16_t ViewModelInstance::propertyType(size_t index) const
{
    const ViewModel* vm = viewModel();
    return vm && index < vm->properties.size() ? vm->properties[index].type : 0;
}

// For "a/b/c" it steps through the nested instances a and b, then returns the instance that owns c
// and writes c's index. The index is written on success alone, and may be null. An unknown name,
// an unset nested instance or a path of more than 64 parts gives null.
ViewModelInstance* ViewModelInstance::resolvePath(const std::string& path, size_t* index)
{
    ViewModelInstance* at = this;
    size_t from = 0;
    for (int depth = 0; at && depth < 64; ++depth) {
        const size_t slash = path.find('/', from);
        const int found =
            at->propertyIndex(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
        if (found < 0)
            return nullptr;
        if (slash == std::string::npos) {
            if (index)
                *index = size_t(found);
            return at;
        }
        if (at->propertyType(size_t(found)) != type::ViewModelPropertyViewModel)
            return nullptr;
        // Relies on the instance having a value for each property of its view model, since
        // m_structured is sized from the values.
        at = at->m_structured[size_t(found)].nested.get();
        from = slash + 1;
    }
    return nullptr;
}

void ViewModelInstance::setValue(size_t index, const Value& value)
{
    if (index >= m_values.size())
        return;
    Value& v = m_values[index];
    // Storing an equal value is not a change. A NaN in f compares unequal to itself, so it is
    // reported each time.
    if (v.u == value.u && v.f == value.f && v.color == value.color && v.s == value.s)
        return;
    v = value;
    changed(index);
}

namespace {
template <typename Set>
bool setTyped(ViewModelInstance& vmi, const std::string& name, uint16_t wantedType, Set set)
{
    const int index = vmi.propertyIndex(name);
    if (index < 0 || vmi.propertyType(size_t(index)) != wantedType)
        return false;
    // Edits a copy, so the other fields keep their contents and setValue can still compare old
    // with new. The result is true even if the value was already the same.
    Value v = vmi.value(size_t(index));
    set(v);
    vmi.setValue(size_t(index), v);
    return true;
}
} // namespace

bool ViewModelInstance::setNumber(const std::string& name, float value)
{
    return setTyped(*this, name, type::ViewModelPropertyNumber, [&](Value& v) { v.f = value; });
}
bool ViewModelInstance::setColor(const std::string& name, uint32_t argb)
{
    return setTyped(*this, name, type::ViewModelPropertyColor, [&](Value& v) { v.color = argb; });
}
bool ViewModelInstance::setString(const std::string& name, const std::string& value)
{
    return setTyped(*this, name, type::ViewModelPropertyString, [&](Value& v) { v.s = value; });
}

const rcp<ViewModelInstance>& ViewModelInstance::nested(size_t index) const
{
    // The return type is a reference, so an index out of range needs an object that outlives the
    // call.
    static const rcp<ViewModelInstance> none;
    return index < m_structured.size() ? m_structured[index].nested : none;
}

// A null instance is accepted and clears the property.
void ViewModelInstance::setNested(size_t index, rcp<ViewModelInstance> instance)
{
    if (!valid(index, type::ViewModelPropertyViewModel) || m_structured[index].nested == instance)
        return;
    m_structured[index].nested = std::move(instance);
    changed(index);
}

const std::vector<rcp<ViewModelInstance>>& ViewModelInstance::items(size_t index) const
{
    static const std::vector<rcp<ViewModelInstance>> none;
    return index < m_structured.size() ? m_structured[index].items : none;
}

void ViewModelInstance::insertItem(size_t index, rcp<ViewModelInstance> item, size_t at)
{
    if (!valid(index, type::ViewModelPropertyList) || !item)
        return;
    auto& list = m_structured[index].items;
    // A position past the end appends: 10 in a list of 3 becomes 3.
    list.insert(list.begin() + std::ptrdiff_t(std::min(at, list.size())), std::move(item));
    changed(index);
}

void ViewModelInstance::removeItemAt(size_t index, size_t at)
{
    if (!valid(index, type::ViewModelPropertyList) || at >= m_structured[index].items.size())
        return;
    auto& list = m_structured[index].items;
    list.erase(list.begin() + std::ptrdiff_t(at));
    changed(index);
}

// Removes every occurrence, as insertItem lets the same instance in more than once, and reports a
// change only if the list shrank.
void ViewModelInstance::removeItem(size_t index, const ViewModelInstance* item)
{
    if (!valid(index, type::ViewModelPropertyList))
        return;
    auto& list = m_structured[index].items;
    const size_t before = list.size();
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const rcp<ViewModelInstance>& i) { return i.get() == item; }),
        list.end());
    if (list.size() != before)
        changed(index);
}

void ViewModelInstance::swapItems(size_t index, size_t a, size_t b)
{
    if (!valid(index, type::ViewModelPropertyList))
        return;
    auto& list = m_structured[index].items;
    if (a >= list.size() || b >= list.size() || a == b)
        return;
    std::swap(list[a], list[b]);
    changed(index);
}

// Points at the stored image itself, so a later setHostImage on the same property changes what the
// caller sees.
const QImage* ViewModelInstance::hostImage(size_t index) const
{
    return index < m_structured.size() && m_structured[index].hostImage ? &m_structured[index].image : nullptr;
}

void ViewModelInstance::setHostImage(size_t index, const QImage& image)
{
    if (!valid(index, type::ViewModelPropertyAssetImage))
        return;
    Structured& s = m_structured[index];
    s.image = image;
    // A null image withdraws the host's image, after which hostImage returns null. The value's u
    // is reset to kNone in both cases.
    s.hostImage = !image.isNull();
    m_values[index].u = kNone;
    changed(index);
}

const std::shared_ptr<const Font>& ViewModelInstance::hostFont(size_t index) const
{
    static const std::shared_ptr<const Font> none;
    return index < m_structured.size() ? m_structured[index].font : none;
}

rcp<BindableArtboard> ViewModelInstance::artboard(size_t index) const
{
    if (index >= m_structured.size() || propertyType(index) != type::ViewModelPropertyArtboard)
        return nullptr;
    // A separate flag, because the host may have set a null artboard, which must win over the one
    // from the file.
    if (m_structured[index].hostArtboard)
        return m_structured[index].artboard;
    // Without a host artboard, u is an index into the file's artboards, and one past their count
    // gives null.
    return m_values[index].u < m_file->artboardCount() ? m_file->bindableArtboardAt(size_t(m_values[index].u))
                                                       : nullptr;
}

void ViewModelInstance::setArtboard(size_t index, rcp<BindableArtboard> artboard)
{
    if (!valid(index, type::ViewModelPropertyArtboard))
        return;
    Structured& s = m_structured[index];
    s.artboard = std::move(artboard);
    // Set for a null artboard too, so the property then stays empty.
    s.hostArtboard = true;
    m_values[index].u = kNone;
    changed(index);
}

} // namespace rive
