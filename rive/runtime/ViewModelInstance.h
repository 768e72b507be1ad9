#pragma once
// A live set of values for one view model of a file: bound to an artboard or state machine,
// its values drive the bound component properties (and bound-to-source ones write back).
// Besides plain values a property may hold a nested instance, a list of instances, an image
// (an asset of the file or one the host set), a font, or an artboard.

#include "rive/runtime/File.h"

#include <QImage>

#include <string>
#include <vector>

namespace rive {

class ViewModelInstance
{
public:
    ViewModelInstance(const File* file, size_t viewModelIndex, std::vector<Value> values);

    const File* file() const { return m_file; }
    size_t viewModelIndex() const { return m_viewModelIndex; }
    const ViewModel* viewModel() const { return m_file->viewModel(m_viewModelIndex); }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    // Index of the named property, or -1.
    int propertyIndex(const std::string& name) const;
    uint16_t propertyType(size_t index) const;
    size_t propertyCount() const { return m_values.size(); }
    // The instance holding the property a path names ("child/size": through nested view models),
    // with the property's index; null when the path leads nowhere.
    ViewModelInstance* resolvePath(const std::string& path, size_t* index);

    const Value& value(size_t index) const { return m_values[index]; }
    // Sets a value and bumps the instance's change counter when it differs.
    void setValue(size_t index, const Value& value);
    // Change counter: raised by every change, so binds know when to push values again.
    uint64_t revision() const { return m_revision; }
    // The same for one property: raised by every change of its value, items, picture, font or
    // artboard (what listeners of a property's changes watch).
    uint64_t propertyRevision(size_t index) const
    {
        return index < m_propertyRevisions.size() ? m_propertyRevisions[index] : 0;
    }

    bool setNumber(const std::string& name, float value);
    bool setColor(const std::string& name, uint32_t argb);
    bool setString(const std::string& name, const std::string& value);

    // Nested view model: the instance it points at, or null.
    const rcp<ViewModelInstance>& nested(size_t index) const;
    void setNested(size_t index, rcp<ViewModelInstance> instance);

    // List: the item instances in order.
    const std::vector<rcp<ViewModelInstance>>& items(size_t index) const;
    void insertItem(size_t index, rcp<ViewModelInstance> item, size_t at);
    void removeItemAt(size_t index, size_t at);
    void removeItem(size_t index, const ViewModelInstance* item);
    void swapItems(size_t index, size_t a, size_t b);

    // Image: an asset index in the value (kNone for none), or a picture the host set instead.
    const QImage* hostImage(size_t index) const;
    void setHostImage(size_t index, const QImage& image); // a null image: no image at all
    // Font: an asset index in the value, or a font the host set.
    const std::shared_ptr<const Font>& hostFont(size_t index) const;
    // Artboard: the host's choice, else the artboard the value's index names; null for none.
    rcp<BindableArtboard> artboard(size_t index) const;
    void setArtboard(size_t index, rcp<BindableArtboard> artboard);

private:
    struct Structured
    {
        rcp<ViewModelInstance> nested;
        std::vector<rcp<ViewModelInstance>> items;
        QImage image;
        bool hostImage = false;
        std::shared_ptr<const Font> font;
        rcp<BindableArtboard> artboard;
        bool hostArtboard = false;
    };
    bool valid(size_t index, uint16_t type) const { return index < m_values.size() && propertyType(index) == type; }
    void changed(size_t index)
    {
        ++m_revision;
        ++m_propertyRevisions[index];
    }

    const File* m_file;
    size_t m_viewModelIndex;
    std::string m_name;
    std::vector<Value> m_values;
    std::vector<Structured> m_structured;
    std::vector<uint64_t> m_propertyRevisions;
    uint64_t m_revision = 1;
};

} // namespace rive
