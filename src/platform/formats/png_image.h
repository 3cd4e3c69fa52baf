#pragma once
// PNG pictures as RGBA (libpng): screenshots out, textures and downloaded pictures in. Plain
// functions with no state, safe on any thread.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // rows from the top, 4 bytes a pixel
};

// False with `error` naming the file when it cannot be written.
bool writePng(const std::filesystem::path& file, const RgbaImage& image, std::string* error = nullptr);
// False with `error` naming the file when it is missing, damaged or larger than 8192 a side.
bool readPng(const std::filesystem::path& file, RgbaImage& image, std::string* error = nullptr);
// The same for bytes in memory (a download, a cached file read whole); `what` names them in the
// error. A picture larger than 8192 a side, truncated or damaged anywhere is refused.
bool decodePng(std::string_view bytes, RgbaImage& image, const std::string& what,
               std::string* error = nullptr);
// The PNG encoding of `image`; empty when there is nothing to encode.
std::string encodePng(const RgbaImage& image);

}  // namespace pb
