#pragma once
// A live set of values for one view model of a file: bound to an artboard or state machine,
// its values drive the bound component properties (and bound-to-source ones write back).

#include "rive/runtime/File.h"

#include <string>
#include <vector>

namespace rive {

class ViewModelInstance {
public:
  ViewModelInstance(const File* file, size_t viewModelIndex, std::vector<Value> values)
      : m_file(file), m_viewModelIndex(viewModelIndex), m_values(std::move(values)) {}

  const File* file() const { return m_file; }
  size_t viewModelIndex() const { return m_viewModelIndex; }
  const ViewModel* viewModel() const { return m_file->viewModel(m_viewModelIndex); }
  // Index of the named property, or -1.
  int propertyIndex(const std::string& name) const;
  uint16_t propertyType(size_t index) const;
  size_t propertyCount() const { return m_values.size(); }

  const Value& value(size_t index) const { return m_values[index]; }
  // Sets a value and bumps the instance's change counter when it differs.
  void setValue(size_t index, const Value& value);
  // Change counter: raised by every change, so binds know when to push values again.
  uint64_t revision() const { return m_revision; }

  bool setNumber(const std::string& name, float value);
  bool setColor(const std::string& name, uint32_t argb);
  bool setBoolean(const std::string& name, bool value);
  bool setString(const std::string& name, const std::string& value);
  bool setEnumIndex(const std::string& name, uint32_t index);
  bool fireTrigger(const std::string& name);

private:
  const File* m_file;
  size_t m_viewModelIndex;
  std::vector<Value> m_values;
  uint64_t m_revision = 1;
};

}  // namespace rive
