// Sound clips (content/audio/NAME.ogg), which a modder may replace: the input is the file's
// bytes, decoded whole as the desktop decodes a clip when its sound output opens.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/desktop/ogg_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto clip = pb::decodeOgg({reinterpret_cast<const char*>(data), size}, "content/audio/fuzz.ogg", error);
    if (clip && (clip->channels < 1 || clip->channels > 2 || clip->samples.empty())) __builtin_trap();
    return 0;
}
