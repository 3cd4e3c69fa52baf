#pragma once
// The surface of the renderer on its object: a colour (linear RGB) with its opacity, and a main
// texture with the offset and scale of its coordinates (only x and y of the Vec3s count). Game
// code swaps the texture; material motion scrolls, scales and tints it. Headless runs keep the
// values, and the render snapshot hands them on.
#include <map>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/curve.h"

namespace pb {

class Material : public Component {
  public:
    std::string mainTexture;
    Vec3 color = Vec3::one();
    float alpha = 1;  // below 1: drawn blended, after the opaque objects
    Vec3 textureOffset{};
    Vec3 textureScale{1, 1, 0};

    void setMainTexture(const std::string& texture) { mainTexture = texture; }

    // Shader properties by name, as material animation drives them. "_Color" (and an empty name)
    // is the surface colour with its alpha and "_MainTex" (and an empty name) the main texture's
    // placement; other names are kept for shaders that read them.
    static bool isMainColor(const std::string& p) { return p.empty() || p == "_Color"; }
    static bool isMainTexture(const std::string& p) { return p.empty() || p == "_MainTex"; }
    void setColor(const std::string& property, const Color& c);
    Color getColor(const std::string& property) const;
    void setFloat(const std::string& property, float v) { floats_[property] = v; }
    float getFloat(const std::string& property) const;
    void setTextureOffset(const std::string& property, float x, float y);
    void setTextureScale(const std::string& property, float x, float y);
    Vec3 getTextureOffset(const std::string& property) const;
    Vec3 getTextureScale(const std::string& property) const;

  private:
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    std::map<std::string, Vec3> offsets_, scales_;
};

}  // namespace pb
