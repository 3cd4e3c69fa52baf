/*
 * Turns UTF-8 text into positioned glyphs backed by one texture that fills as characters are first
 * asked for. open() must succeed before layout() can give real glyphs; layout() decodes the
 * string, takes glyphs from glyph() and adds up their advances. glyph() caches by pixel size and
 * code point, and on a miss rasterises with FreeType and packs the bitmap into rows, left to right
 * and then down. The shared state is the packing position and the face's current size, which
 * setSize() changes when another one is asked for.
 */
#include "platform/render/opengl/font_atlas.h"

#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>

namespace pb {

namespace {

// The next code point of a UTF-8 string; a broken sequence reads as U+FFFD and moves on a byte.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The leading bits of the first byte tell how many continuation bytes follow; a stray
    // continuation byte gives -1. For 0xC3 0xA9, 0xC3 >> 5 is 6, so one more byte follows, and 3
    // << 6 | 0x29 makes U+00E9.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = extra == 0 ? b : b & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((c >> 6) != 2) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace

std::filesystem::path FontAtlas::defaultFont() {
    if (const char* env = std::getenv("PAWBOUND_FONT"); env && *env) return env;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

bool FontAtlas::open(const std::filesystem::path& file, std::string* error) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) {
        if (error) *error = "FreeType could not start";
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(lib, file.c_str(), 0, &face)) {
        FT_Done_FreeType(lib);
        if (error)
            *error = file.string() + ": not a font FreeType can read (is fonts-dejavu-core installed?)";
        return false;
    }
    library_ = lib;
    face_ = face;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    std::vector<uint8_t> clear(static_cast<size_t>(kSize) * kSize, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, clear.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

// The face goes before the library that owns it, and the texture needs its context still current.
FontAtlas::~FontAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool FontAtlas::setSize(int pixelSize) {
    if (!face_) return false;
    if (currentSize_ != pixelSize) {
        if (FT_Set_Pixel_Sizes(static_cast<FT_Face>(face_), 0, static_cast<FT_UInt>(pixelSize))) return false;
        currentSize_ = pixelSize;
    }
    return true;
}

int FontAtlas::ascender(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 256);
    if (auto it = ascenders_.find(pixelSize); it != ascenders_.end()) return it->second;
    int a = pixelSize * 3 / 4;
    // FreeType gives metrics in 1/64 pixel, hence the shift by 6. Without a face the estimate of
    // three quarters stays: 12 for size 16.
    if (setSize(pixelSize)) a = static_cast<int>(static_cast<FT_Face>(face_)->size->metrics.ascender >> 6);
    ascenders_[pixelSize] = a;
    return a;
}

const FontAtlas::Glyph& FontAtlas::glyph(uint32_t cp, int pixelSize) {
    const auto key = std::make_pair(pixelSize, cp);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    if (setSize(pixelSize) && !FT_Load_Char(static_cast<FT_Face>(face_), cp, FT_LOAD_RENDER)) {
        FT_GlyphSlot slot = static_cast<FT_Face>(face_)->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        // A free texel between glyphs keeps linear filtering from picking up a neighbour. At penX_
        // 1000 a glyph 24 wide gives 1025, past 1024, so it starts a new row below the tallest
        // glyph of this one.
        if (penX_ + w + 1 >= kSize) {
            penX_ = 1;
            penY_ += rowHeight_ + 1;
            rowHeight_ = 0;
        }
        if (penY_ + h + 1 >= kSize) {
            // A full atlas starts over; the glyphs in it are drawn again on demand.
            glyphs_.clear();
            penX_ = penY_ = 1;
            rowHeight_ = 0;
        }
        if (w > 0 && h > 0) {
            std::vector<uint8_t> rows(static_cast<size_t>(w) * static_cast<size_t>(h));
            // FreeType may pad rows to bm.pitch bytes; they are packed tight here to match the
            // unpack alignment of 1.
            for (int y = 0; y < h; ++y)
                std::copy_n(bm.buffer + y * bm.pitch, w, rows.begin() + static_cast<long>(y) * w);
            glBindTexture(GL_TEXTURE_2D, texture_);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, w, h, GL_RED, GL_UNSIGNED_BYTE, rows.data());
        }
        const float k = 1.f / kSize;
        g = {static_cast<float>(penX_) * k,
             static_cast<float>(penY_) * k,
             static_cast<float>(penX_ + w) * k,
             static_cast<float>(penY_ + h) * k,
             w,
             h,
             slot->bitmap_left,
             slot->bitmap_top,
             static_cast<int>(slot->advance.x >> 6)};
        penX_ += w + 1;
        rowHeight_ = std::max(rowHeight_, h);
    }
    // A glyph that failed to load is cached too, with no size or advance, so it is not tried again
    // until the atlas starts over.
    return glyphs_[key] = g;
}

std::vector<FontAtlas::Placed> FontAtlas::layout(std::string_view text, int pixelSize, float* width) {
    pixelSize = std::clamp(pixelSize, 4, 256);
    std::vector<Placed> out;
    float pen = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = nextCodepoint(text, i);
        if (cp == '\n') continue;
        const Glyph& g = glyph(cp, pixelSize);
        // The glyph is copied because the next glyph() call may clear the map that g refers into.
        out.push_back({g, pen});
        pen += static_cast<float>(g.advance);
    }
    if (width) *width = pen;
    return out;
}

}  // namespace pb
