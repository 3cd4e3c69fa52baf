#pragma once
// The argument of an operation called by name (buttons, animation events, messages, scripts).
#include <string>
#include <variant>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace pb {

class GameObject;

using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>, Vec3>;

// Lenient conversions, as an interface event's argument is typed by the designer's text.
bool valueToBool(const Value& v);
int valueToInt(const Value& v);
float valueToFloat(const Value& v);
std::string valueToString(const Value& v);
// Anything but a vector reads as zero: a direction typed wrong must not push anything.
Vec3 valueToVec3(const Value& v);

}  // namespace pb
