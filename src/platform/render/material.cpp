/*
 * Registers the surface's designer fields and routes shader properties by name. The main colour
 * and main texture names, or an empty one, reach the public fields, so animation and direct writes
 * share one value; other names go to private maps, which are not registered as fields.
 */
#include "platform/render/material.h"

#include "platform/core/type_builder.h"

namespace pb {
static const bool registered = registerComponent<Material>("Material", [](TypeBuilder<Material>& t) {
    t.field("mainTexture", &Material::mainTexture)
        .field("color", &Material::color)
        .field("alpha", &Material::alpha)
        .field("textureOffset", &Material::textureOffset)
        .field("textureScale", &Material::textureScale);
});

void Material::setColor(const std::string& p, const Color& c) {
    if (!isMainColor(p)) {
        colors_[p] = c;
        return;
    }
    color = {c.r, c.g, c.b};
    alpha = c.a;
}

Color Material::getColor(const std::string& p) const {
    if (isMainColor(p)) return {color.x, color.y, color.z, alpha};
    auto it = colors_.find(p);
    // A name never set reads opaque white. Lookups use find, so reading adds no entry.
    return it == colors_.end() ? Color{} : it->second;
}

// Floats have no main property: an empty name is an ordinary key here.
float Material::getFloat(const std::string& p) const {
    auto it = floats_.find(p);
    return it == floats_.end() ? 0.f : it->second;
}

void Material::setTextureOffset(const std::string& p, float x, float y) {
    (isMainTexture(p) ? textureOffset : offsets_[p]) = {x, y, 0};
}

void Material::setTextureScale(const std::string& p, float x, float y) {
    (isMainTexture(p) ? textureScale : scales_[p]) = {x, y, 0};
}

Vec3 Material::getTextureOffset(const std::string& p) const {
    if (isMainTexture(p)) return textureOffset;
    auto it = offsets_.find(p);
    return it == offsets_.end() ? Vec3{} : it->second;
}

Vec3 Material::getTextureScale(const std::string& p) const {
    if (isMainTexture(p)) return textureScale;
    auto it = scales_.find(p);
    // The default is 1, not 0, so an unset scale leaves texture coordinates unchanged.
    return it == scales_.end() ? Vec3{1, 1, 0} : it->second;
}

}  // namespace pb
