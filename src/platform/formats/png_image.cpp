/*
 * Converts between RGBA pixel buffers and PNG data through libpng's simplified interface, on disk
 * and in memory. Reading takes two steps: the first parses the header, whose size is checked
 * before a pixel buffer is allocated, and the second decodes into that buffer. The writers compare
 * the buffer's length with the picture's dimensions beforehand, because libpng gets a bare pointer
 * and cannot check it.
 */
#include "platform/formats/png_image.h"

#include <png.h>

#include <cstring>

namespace pb {

bool writePng(const std::filesystem::path& file, const RgbaImage& image, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // A 2x3 picture must have exactly 24 bytes. The sides are widened to size_t before
    // multiplying, since a large picture would overflow int, and the sign tests come first because
    // a negative side would turn into a huge value.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        if (error) *error = file.string() + ": nothing to write";
        return false;
    }
    if (!png_image_write_to_file(&png, file.c_str(), 0, image.pixels.data(), 0, nullptr)) {
        if (error) *error = file.string() + ": " + png.message;
        return false;
    }
    return true;
}

bool readPng(const std::filesystem::path& file, RgbaImage& image, std::string* error) {
    constexpr png_uint_32 kLargest = 8192;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.c_str())) {
        if (error) *error = file.string() + ": " + png.message;
        return false;
    }
    // The sides come from the file's header, so they are bounded before they decide an allocation:
    // 8192 x 8192 x 4 is 256 MiB at most. From here on libpng holds read state, which an early
    // return has to free.
    if (png.width == 0 || png.height == 0 || png.width > kLargest || png.height > kLargest) {
        png_image_free(&png);
        if (error)
            *error = file.string() + ": " + std::to_string(png.width) + "x" + std::to_string(png.height) +
                     " is outside 1..8192 a side";
        return false;
    }
    // Beginning the read stored the file's own format here. Overwriting it asks libpng to convert
    // to RGBA, and it must happen before PNG_IMAGE_SIZE, which works out the bytes from the
    // format.
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        if (error) *error = file.string() + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

bool decodePng(std::string_view bytes, RgbaImage& image, const std::string& what, std::string* error) {
    constexpr png_uint_32 kLargest = 8192;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        if (error) *error = what + ": not a PNG picture (" + png.message + ")";
        return false;
    }
    if (png.width == 0 || png.height == 0 || png.width > kLargest || png.height > kLargest) {
        png_image_free(&png);
        if (error)
            *error = what + ": " + std::to_string(png.width) + "x" + std::to_string(png.height) +
                     " is outside 1..8192 a side";
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    // The picture is decoded into a local and moved out at the end, so a stream that proves
    // damaged halfway leaves the caller's image as it was.
    RgbaImage out;
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.pixels.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, out.pixels.data(), 0, nullptr)) {
        if (error) *error = what + ": damaged PNG picture (" + png.message + ")";
        png_image_free(&png);
        return false;
    }
    image = std::move(out);
    return true;
}

std::string encodePng(const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return {};
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // Encoding runs twice: with a null buffer libpng just reports the bytes needed, then the
    // second call fills a string of that size. `size` is both input and output, so the string is
    // cut to what was really written. A failure in either pass gives an empty string, as an
    // unusable image does.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) return {};
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

}  // namespace pb
