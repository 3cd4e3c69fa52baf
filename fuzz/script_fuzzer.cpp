// Play scripts, as `pawbound play --script` and `check-content` parse them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/play_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    pb::app::parseScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt", error);
    return 0;
}
