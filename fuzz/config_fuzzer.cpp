// The --config settings file, read over the game's own project settings as a run starts.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "app/runtime.h"
#include "fuzz_support.h"
#include "platform/core/log.h"
#include "platform/scene/content_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const pb::fuzz::ScratchContent scratch("config");
    static const pb::ContentLibrary content(pb::fuzz::realContent());
    static pb::Log log;
    log.setEcho(false);
    log.clear();
    const auto file = scratch.write("config/settings.json", {reinterpret_cast<const char*>(data), size});
    try {
        pb::app::startingBalances(content, file, log);
    } catch (const std::runtime_error&) {
        // A settings file that fails its check is refused this way, by contract; any other
        // exception escaping is a fault.
    }
    return 0;
}
