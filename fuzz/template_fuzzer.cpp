// Template files: the input is content/templates/Fuzz.json (it may instance itself or the game's
// own templates), built as a spawn builds it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "platform/scene/content_library.h"
#include "platform/scene/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const pb::fuzz::ScratchContent scratch("templates");
    scratch.write("templates/Fuzz.json", {reinterpret_cast<const char*>(data), size});
    // Templates are read once per library, so each input needs a fresh one.
    pb::ContentLibrary content(scratch.root());
    pb::SceneLoader::checkTemplate(content, "Fuzz");
    return 0;
}
