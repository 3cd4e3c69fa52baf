#pragma once
// The immediate-mode drawing of a frame: what OnGUI hooks ask to be painted, in call order, in
// screen pixels from the top left (the immediate-mode convention; canvases and touches count from
// the bottom left). The presenter clears it at the start of every frame and hands it to the
// render snapshot after the draw step; a world without a presenter has no draw list, and OnGUI
// code then only keeps its own record of what it would draw.
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace pb {

class Engine;

struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const GuiRect&) const = default;
    bool contains(float px, float py) const {
        return px >= x && py >= y && px <= x + width && py <= y + height;
    }
};

struct DrawCommand {
    enum class Kind { Box, Texture, Label };
    Kind kind = Kind::Box;
    GuiRect rect;
    Vec3 color = Vec3::one();  // linear RGB, 0..1
    float alpha = 1;
    std::string texture;  // Texture: the sprite's name
    std::string text;     // Label
    int fontSize = 14;
};

class DrawList {
  public:
    // The size of the screen the list is drawn on, in pixels.
    int screenWidth = 1280;
    int screenHeight = 720;

    void box(const GuiRect& r, const Vec3& color, float alpha = 1);
    void texture(const GuiRect& r, std::string sprite, const Vec3& tint = Vec3::one(), float alpha = 1);
    void label(const GuiRect& r, std::string text, int fontSize = 14, const Vec3& color = Vec3::one(),
               float alpha = 1);

    const std::vector<DrawCommand>& commands() const { return commands_; }
    void clear() { commands_.clear(); }
    // The world's draw list, or null when nothing presents its frames.
    static DrawList* of(const Engine& engine);

  private:
    std::vector<DrawCommand> commands_;
};

}  // namespace pb
