#pragma once
// The name of an animator controller file as a designer field: plain text to game code
// (assign a string, read it back as one), checked against the content's animator files when a
// scene or template is loaded, so a misspelt controller is a load error and not a silent Animator.
#include <string>
#include <utility>

#include "platform/core/type_builder.h"

namespace pb {

struct AnimatorControllerName {
    std::string name;

    AnimatorControllerName() = default;
    AnimatorControllerName(std::string n) : name(std::move(n)) {}  // NOLINT: used as plain text
    AnimatorControllerName(const char* n) : name(n) {}             // NOLINT
    operator const std::string&() const { return name; }           // NOLINT
    bool empty() const { return name.empty(); }
    bool operator==(const AnimatorControllerName&) const = default;
    bool operator==(const std::string& other) const { return name == other; }
    bool operator==(const char* other) const { return name == other; }
};

template <>
struct FieldCodec<AnimatorControllerName> {
    static void decode(const nlohmann::json& j, AnimatorControllerName& out, DecodeContext& ctx) {
        if (j.is_null()) {
            out.name.clear();
            return;
        }
        if (!j.is_string()) {
            ctx.error("expected an animator controller name, found " + detail::jsonKind(j));
            return;
        }
        out.name = j.get<std::string>();
        if (!out.name.empty() && !ctx.assetExists("animator", out.name))
            ctx.error("no animator controller named \"" + out.name + "\"");
    }
    static void remap(AnimatorControllerName&, RemapContext&) {}
};

}  // namespace pb
