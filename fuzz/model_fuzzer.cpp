// Model files (content/models/NAME.gltf or .glb): the input is the file, text or binary, loaded
// as the renderer and check-content load it, then every clip posed, faded and stretched.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/render/model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const pb::fuzz::ScratchContent scratch("models");
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    const auto file = scratch.write(binary ? "models/Fuzz.glb" : "models/Fuzz.gltf",
                                    {reinterpret_cast<const char*>(data), size});
    std::string error;
    const auto model = pb::loadModel(file, &error);
    if (!model) return 0;
    std::vector<pb::Mat4> parts;
    for (const auto& clip : model->clips)
        for (float t : {-1.f, 0.f, 0.37f, clip.duration, 1e9f}) {
            pb::RenderPose pose;
            pose.clip = clip.name;
            pose.time = t;
            pose.length = 0.5f;
            pose.fadeFrom = model->clips.front().name;
            pose.fadeFromTime = t * 0.5f;
            pose.blend = 0.3f;
            pb::poseModel(*model, pose, parts);
        }
    return 0;
}
