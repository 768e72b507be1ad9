#include "rive/runtime/ViewModelInstance.h"

namespace rive {

int ViewModelInstance::propertyIndex(const std::string& name) const {
  const ViewModel* vm = viewModel();
  for (size_t i = 0; vm && i < vm->properties.size(); ++i)
    if (vm->properties[i].name == name)
      return int(i);
  return -1;
}

uint16_t ViewModelInstance::propertyType(size_t index) const {
  const ViewModel* vm = viewModel();
  return vm && index < vm->properties.size() ? vm->properties[index].type : 0;
}

void ViewModelInstance::setValue(size_t index, const Value& value) {
  if (index >= m_values.size())
    return;
  Value& v = m_values[index];
  if (v.u == value.u && v.f == value.f && v.color == value.color && v.s == value.s)
    return;
  v = value;
  ++m_revision;
}

namespace {
template <typename Set>
bool setTyped(ViewModelInstance& vmi, const std::string& name, uint16_t wantedType, Set set) {
  const int index = vmi.propertyIndex(name);
  if (index < 0 || vmi.propertyType(size_t(index)) != wantedType)
    return false;
  Value v = vmi.value(size_t(index));
  set(v);
  vmi.setValue(size_t(index), v);
  return true;
}
}  // namespace

bool ViewModelInstance::setNumber(const std::string& name, float value) {
  return setTyped(*this, name, type::ViewModelPropertyNumber, [&](Value& v) { v.f = value; });
}
bool ViewModelInstance::setColor(const std::string& name, uint32_t argb) {
  return setTyped(*this, name, type::ViewModelPropertyColor, [&](Value& v) { v.color = argb; });
}
bool ViewModelInstance::setBoolean(const std::string& name, bool value) {
  return setTyped(*this, name, type::ViewModelPropertyBoolean, [&](Value& v) { v.u = value; });
}
bool ViewModelInstance::setString(const std::string& name, const std::string& value) {
  return setTyped(*this, name, type::ViewModelPropertyString, [&](Value& v) { v.s = value; });
}
bool ViewModelInstance::setEnumIndex(const std::string& name, uint32_t index) {
  return setTyped(*this, name, type::ViewModelPropertyEnumCustom, [&](Value& v) { v.u = index; });
}
bool ViewModelInstance::fireTrigger(const std::string& name) {
  return setTyped(*this, name, type::ViewModelPropertyTrigger, [&](Value& v) { v.u += 1; });
}

}  // namespace rive
