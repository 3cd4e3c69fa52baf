#pragma once
// PNG files of RGBA pictures (libpng): screenshots out, textures in.
#include <cstdint>
#include <filesystem>
#include <string>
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

}  // namespace pb
