#pragma once
// Designer references to asset files by name: sounds, sprites, textures, models and animation
// clips. To game code each is plain text (assign a string, read it back as one); a scene or
// template that names a file the content does not have is a load error naming file, object and
// field. Where each kind lives:
//   sound    content/audio/NAME.ogg
//   sprite   content/sprites/NAME.png
//   texture  content/textures/NAME.png
//   model    content/models/NAME.gltf or NAME.glb
//   clip     a state of one of the animator controllers in content/animators (a model's node
//            animations are named after those states)
// A kind whose folder the content does not have yet is not checked, so references may be
// written before the files are made; once the folder exists every reference must match a file.
#include <string>
#include <utility>

#include "platform/core/type_builder.h"

namespace pb {

enum class AssetKind { Sound, Sprite, Texture, Model, Clip };

struct AssetKindInfo {
    const char* kind;    // as DecodeContext::assetExists receives it
    const char* folder;  // under the content root
    const char* ext[2];  // accepted file extensions; null when the kind is not a file
};

constexpr AssetKindInfo assetKindInfo(AssetKind k) {
    switch (k) {
        case AssetKind::Sound:
            return {"sound", "audio", {".ogg", nullptr}};
        case AssetKind::Sprite:
            return {"sprite", "sprites", {".png", nullptr}};
        case AssetKind::Texture:
            return {"texture", "textures", {".png", nullptr}};
        case AssetKind::Model:
            return {"model", "models", {".gltf", ".glb"}};
        case AssetKind::Clip:
            break;
    }
    return {"clip", "animators", {nullptr, nullptr}};
}

template <AssetKind K>
struct AssetRef {
    std::string name;

    AssetRef() = default;
    AssetRef(std::string n) : name(std::move(n)) {}       // NOLINT: used as plain text
    AssetRef(const char* n) : name(n) {}                  // NOLINT
    operator const std::string&() const { return name; }  // NOLINT
    bool empty() const { return name.empty(); }
    bool operator==(const AssetRef&) const = default;
    bool operator==(const std::string& other) const { return name == other; }
    bool operator==(const char* other) const { return name == other; }
};

using SoundRef = AssetRef<AssetKind::Sound>;
using SpriteRef = AssetRef<AssetKind::Sprite>;
using TextureRef = AssetRef<AssetKind::Texture>;
using ModelRef = AssetRef<AssetKind::Model>;
using ClipRef = AssetRef<AssetKind::Clip>;

template <AssetKind K>
struct FieldCodec<AssetRef<K>> {
    static void decode(const nlohmann::json& j, AssetRef<K>& out, DecodeContext& ctx) {
        constexpr AssetKindInfo info = assetKindInfo(K);
        if (j.is_null()) {
            out.name.clear();
            return;
        }
        if (!j.is_string()) {
            ctx.error(std::string("expected a ") + info.kind + " name, found " + detail::jsonKind(j));
            return;
        }
        out.name = j.get<std::string>();
        if (out.name.empty() || ctx.assetExists(info.kind, out.name)) return;
        if (info.ext[0])
            ctx.error(std::string("no ") + info.kind + " \"" + out.name + "\": expected the file content/" +
                      info.folder + "/" + out.name + info.ext[0] +
                      (info.ext[1] ? std::string(" or ") + info.ext[1] : std::string()));
        else
            ctx.error("no clip \"" + out.name + "\": no state of that name in content/animators");
    }
    static void remap(AssetRef<K>&, RemapContext&) {}
};

}  // namespace pb
