// The player's settings.json, read as a desktop run starts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/player_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pb::PlayerSettings settings;
    std::vector<std::string> problems;
    if (settings.fromJson({reinterpret_cast<const char*>(data), size}, "settings.json", problems)) {
        // Whatever was accepted is in range, so it writes back without a problem.
        pb::PlayerSettings again;
        std::vector<std::string> none;
        if (!again.fromJson(settings.toJson(), "settings.json", none) || !none.empty()) __builtin_trap();
    }
    return 0;
}
