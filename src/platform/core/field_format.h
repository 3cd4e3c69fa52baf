#pragma once
// A designer field's current value as one line of text, for the developer overlay's inspector:
// numbers plainly, texts and names quoted, vectors as (x, y, z), rotations as Euler degrees,
// enums by name, object references by path ("none" when unset or gone), lists and records
// element by element. Long lists and long texts are cut, so one field never floods a panel.
#include <concepts>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/value.h"

namespace pb {

template <class E>
struct EnumNames;
template <class S>
struct StructInfo;
struct TemplateRef;

class Component;

namespace field_format {

struct FieldValue {
    std::string name;
    std::string value;
};
// Every registered field of the component (inherited ones first) with its value now.
std::vector<FieldValue> fieldValues(const Component& c);

inline constexpr size_t kMaxItems = 8;   // list elements shown before "... (N in all)"
inline constexpr size_t kMaxText = 160;  // characters of one value

std::string number(double v);
std::string quoted(const std::string& s);
std::string vec3(const Vec3& v);
std::string object(const GameObject* go);
// Cuts `s` to kMaxText characters (whole UTF-8 sequences) with an ellipsis.
std::string cut(std::string s);

template <class T>
std::string format(const T& v);

template <class T>
inline constexpr bool isVector = false;
template <class T, class A>
inline constexpr bool isVector<std::vector<T, A>> = true;

template <class T>
std::string formatList(const std::vector<T>& list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size() && i < kMaxItems; ++i) {
        if (i) out += ", ";
        out += format(list[i]);
    }
    if (list.size() > kMaxItems) out += ", ... (" + std::to_string(list.size()) + " in all)";
    return out + "]";
}

template <class T>
std::string format(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (requires { EnumNames<T>::values; })
            for (const auto& [value, name] : EnumNames<T>::values)
                if (value == v) return name;
        return std::to_string(static_cast<long long>(v));
    } else if constexpr (std::is_arithmetic_v<T>) {
        return number(static_cast<double>(v));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return quoted(v);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return vec3(v);
    } else if constexpr (std::is_same_v<T, Quat>) {
        return vec3(v.eulerAngles());
    } else if constexpr (std::is_same_v<T, Value>) {
        return quoted(valueToString(v));
    } else if constexpr (requires { static_cast<const Object*>(v.get()); }) {
        // Ref<GameObject> and Ref<SomeComponent>.
        if constexpr (std::is_same_v<T, Ref<GameObject>>)
            return object(v.get());
        else
            return object(v ? &v->gameObject() : nullptr);
    } else if constexpr (isVector<T>) {
        return formatList(v);
    } else if constexpr (requires {
                             { v.name } -> std::convertible_to<const std::string&>;
                         }) {
        // Asset, template, mesh and controller names.
        return v.name.empty() ? "none" : quoted(v.name);
    } else if constexpr (std::is_class_v<T> && std::is_aggregate_v<T>) {
        // Records registered with registerStruct.
        std::string out = "{";
        bool first = true;
        for (const auto& f : StructInfo<T>::fields()) {
            if (!f.format) continue;
            out += (first ? "" : ", ") + f.name + ": " + f.format(v);
            first = false;
        }
        return out + "}";
    } else {
        return "?";
    }
}

}  // namespace field_format
}  // namespace pb
