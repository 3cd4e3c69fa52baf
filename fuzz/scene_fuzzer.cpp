// Scene files: the input is content/scenes/Fuzz.json, built as `check-content` and a scene load
// build it, with the game's own templates, animators and project settings around it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "platform/scene/content_library.h"
#include "platform/scene/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const pb::fuzz::ScratchContent scratch("scenes");
    static pb::ContentLibrary content(scratch.root());  // caches only the real templates
    scratch.write("scenes/Fuzz.json", {reinterpret_cast<const char*>(data), size});
    pb::SceneLoader::checkScene(content, "Fuzz");
    return 0;
}
