// The player's controls.json, read as a desktop run starts and by `pawbound controls`.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/input/control_bindings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pb::ControlBindings bindings;
    std::string error;
    if (bindings.fromJson({reinterpret_cast<const char*>(data), size}, "controls.json", error)) {
        // What was read must write back as a file that reads the same.
        pb::ControlBindings again;
        if (!again.fromJson(bindings.toJson(), "controls.json", error) ||
            again.describe() != bindings.describe())
            __builtin_trap();
    }
    return 0;
}
