#pragma once
// Qt key codes and modifiers in the animation runtime's terms (the GLFW key table; printable
// keys keep their ASCII code).

#include <optional>

namespace rive_key_map {

// The runtime's code of a Qt key; no value for keys it has no equivalent of.
std::optional<int> fromQtKey(int qtKey);
// Shift 1, control 2, alt 4, meta 8; keypad and group-switch bits are dropped.
int fromQtModifiers(int qtModifiers);

} // namespace rive_key_map
