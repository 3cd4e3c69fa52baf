// Sound clips (content/audio/NAME.ogg), which a modder may replace: the input is the file's
// bytes, decoded whole as the desktop decodes a clip when its sound output opens.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/desktop/ogg_clip.h"

// Debian's libvorbisfile 1.3.7 loses a few bytes (its list of stream serial numbers) when a file
// fails while its headers are read. That is the library's, not ours, and it is bounded by the files
// refused at start-up; the leak check keeps watching everything else.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libvorbisfile.so";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto clip = pb::decodeOgg({reinterpret_cast<const char*>(data), size}, "content/audio/fuzz.ogg", error);
    if (clip && (clip->channels < 1 || clip->channels > 2 || clip->samples.empty())) __builtin_trap();
    return 0;
}
