#pragma once
// Makes its object visible: a built-in primitive ("Cube", "Sphere", "Capsule", "Cylinder",
// "Plane", "Cone") or a model by name, placed at `center` with `size` in the object's local space
// and tinted by `color`. The surface is `material` when it names one (skin changers swap it),
// else the Material on the same object when it has one.
// A model is content/models/NAME.gltf (or .glb), posed by the Animator or LegacyAnimation on the
// object or the nearest one above it: their state or clip names are the model's animation names.
// Objects without a renderer but with solid colliders are still drawn, as the primitive of their
// collider, so a scene made for physics is visible before it has models.
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/asset_ref.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/material.h"

namespace pb {

// What a MeshRenderer draws: a built-in primitive's name, else a model's. Plain text to game code;
// a model name the content does not have is a load error, as for any model reference.
struct MeshName {
    std::string name;

    MeshName() = default;
    MeshName(std::string n) : name(std::move(n)) {}       // NOLINT: used as plain text
    MeshName(const char* n) : name(n) {}                  // NOLINT
    operator const std::string&() const { return name; }  // NOLINT
    bool operator==(const MeshName&) const = default;
    bool operator==(const std::string& other) const { return name == other; }
    bool operator==(const char* other) const { return name == other; }
    static bool isPrimitive(std::string_view name);
    bool primitive() const { return isPrimitive(name); }
};

template <>
struct FieldCodec<MeshName> {
    static void decode(const nlohmann::json& j, MeshName& out, DecodeContext& ctx) {
        if (j.is_string() && MeshName::isPrimitive(j.get<std::string>())) {
            out.name = j.get<std::string>();
            return;
        }
        ModelRef model;
        FieldCodec<ModelRef>::decode(j, model, ctx);
        out.name = model.name;
    }
    static void remap(MeshName&, RemapContext&) {}
};

class MeshRenderer : public Component {
  public:
    MeshName mesh = "Cube";
    Vec3 center{};
    Vec3 size = Vec3::one();
    Vec3 color = Vec3::one();
    bool castShadows = true;
    Ref<Material> material;
};

}  // namespace pb
