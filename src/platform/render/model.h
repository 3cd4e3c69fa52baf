#pragma once
// A model of content/models (glTF 2.0, .gltf or .glb) as the renderer draws it: a tree of nodes,
// some carrying a rigid part (a triangle mesh in the node's own space, colours baked into the
// vertices), and node animations (translation, rotation and scale channels) by name. Animations
// are named after the animator states and legacy clips that play them.
//
// glTF is right-handed and our world is left-handed with +z forward: the loader mirrors x, so a
// model exported facing +z (the glTF convention) faces the object's forward here.
//
// loadModel accepts a file whole or refuses it whole, with an error naming the file and the item
// ("Wolf.gltf: accessors[3]: runs past its buffer"). Files, nodes, vertices and keys are bounded so
// a hostile file costs bounded memory.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/matrix.h"
#include "platform/render/mesh_data.h"
#include "platform/render/render_snapshot.h"

namespace pb {

struct ModelNode {
    std::string name;
    int parent = -1;  // nodes are stored parents first
    Vec3 translation{};
    Quat rotation{};
    Vec3 scale = Vec3::one();
    int part = -1;  // index into ModelData::parts, or -1
};

struct ModelChannel {
    enum class Path { Translation, Rotation, Scale };
    int node = 0;
    Path path = Path::Translation;
    bool step = false;          // STEP interpolation; otherwise linear
    std::vector<float> times;   // seconds, rising
    std::vector<float> values;  // 3 (or 4 for rotations) a key
};

struct ModelClip {
    std::string name;
    float duration = 0;
    std::vector<ModelChannel> channels;
};

struct ModelData {
    static constexpr size_t kMaxFileBytes = 32u << 20;
    static constexpr size_t kMaxNodes = 1024;
    static constexpr size_t kMaxVertices = 1u << 20;
    static constexpr size_t kMaxKeys = 1u << 20;

    std::vector<ModelNode> nodes;
    std::vector<MeshData> parts;
    std::vector<int> partNode;  // the node each part hangs on
    std::vector<ModelClip> clips;

    const ModelClip* findClip(std::string_view name) const;
};

// Null with `error` set when the file is missing, unreadable or refused.
std::shared_ptr<const ModelData> loadModel(const std::filesystem::path& file, std::string* error);
// The model file of a name in a content folder (models/NAME.gltf, else NAME.glb); empty when
// there is none.
std::filesystem::path modelFile(const std::filesystem::path& contentDir, const std::string& name);

// The model's parts in the object's space for a pose: `out[i]` places part i. Clips the model
// lacks leave the rest pose; a blend mixes the faded-out clip's pose under the current one's.
void poseModel(const ModelData& model, const RenderPose& pose, std::vector<Mat4>& out);

}  // namespace pb
