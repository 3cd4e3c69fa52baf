/*
 * Appends one command per call to the frame's list, so commands keep the order of the calls. The
 * kind says which fields carry meaning; those a call does not set keep their defaults.
 */
#include "platform/render/draw_list.h"

#include "platform/core/engine.h"

namespace pb {

void DrawList::box(const GuiRect& r, const Vec3& color, float alpha) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Box;
    c.rect = r;
    c.color = color;
    c.alpha = alpha;
    commands_.push_back(std::move(c));
}

void DrawList::texture(const GuiRect& r, std::string sprite, const Vec3& tint, float alpha) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Texture;
    c.rect = r;
    c.color = tint;
    c.alpha = alpha;
    // Taken by value and moved, so a caller passing a temporary pays for no string copy.
    c.texture = std::move(sprite);
    commands_.push_back(std::move(c));
}

void DrawList::label(const GuiRect& r, std::string text, int fontSize, const Vec3& color, float alpha) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Label;
    c.rect = r;
    c.color = color;
    c.alpha = alpha;
    c.text = std::move(text);
    c.fontSize = fontSize;
    commands_.push_back(std::move(c));
}

DrawList* DrawList::of(const Engine& engine) {
    // Looked up on each call, so no pointer is held here.
    return engine.service<DrawList>();
}

}  // namespace pb
