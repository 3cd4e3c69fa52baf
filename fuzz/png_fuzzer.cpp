// Downloaded and cached promotion pictures: the PNG decoder, and the encoder on what it accepted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/formats/png_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pb::RgbaImage image;
    std::string error;
    if (pb::decodePng({reinterpret_cast<const char*>(data), size}, image, "input", &error)) {
        if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
            __builtin_trap();
        if (image.width <= 64 && image.height <= 64 && pb::encodePng(image).empty()) __builtin_trap();
    }
    return 0;
}
