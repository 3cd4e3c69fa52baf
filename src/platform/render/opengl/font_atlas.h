#pragma once
// Glyphs of one typeface rendered by FreeType into a single-channel texture, on demand, per pixel
// size. Text is laid out on one line from a UTF-8 string; glyphs the face lacks draw as its
// missing-glyph box. Needs a current OpenGL context.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

class FontAtlas {
  public:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the atlas texture
        int width = 0, height = 0;
        int left = 0, top = 0;  // bearing from the pen position, top measured up from the baseline
        int advance = 0;
    };
    struct Placed {
        Glyph glyph;
        float x = 0;  // pen position of the glyph from the start of the line
    };

    // The DejaVu sans of fonts-dejavu-core, or $PAWBOUND_FONT when set.
    static std::filesystem::path defaultFont();

    // False with `error` naming the file when the face cannot be opened.
    bool open(const std::filesystem::path& file, std::string* error = nullptr);
    ~FontAtlas();

    unsigned texture() const { return texture_; }
    // The glyphs of `text` at `pixelSize` with their pen positions; `width` gets the line's width.
    std::vector<Placed> layout(std::string_view text, int pixelSize, float* width = nullptr);
    int ascender(int pixelSize);

  private:
    const Glyph& glyph(uint32_t codepoint, int pixelSize);
    bool setSize(int pixelSize);

    void* library_ = nullptr;  // FT_Library
    void* face_ = nullptr;     // FT_Face
    unsigned texture_ = 0;
    static constexpr int kSize = 1024;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    int currentSize_ = 0;
    std::map<std::pair<int, uint32_t>, Glyph> glyphs_;
    std::map<int, int> ascenders_;
};

}  // namespace pb
