#pragma once
// The surface of the renderer on its object: a colour (linear RGB) with its opacity, and a main
// texture with the offset and scale of its coordinates (only x and y of the Vec3s count). Game
// code swaps the texture; material motion scrolls, scales and tints it. Headless runs keep the
// values, and the render snapshot hands them on.
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pb {

class Material : public Component {
  public:
    std::string mainTexture;
    Vec3 color = Vec3::one();
    float alpha = 1;  // below 1: drawn blended, after the opaque objects
    Vec3 textureOffset{};
    Vec3 textureScale{1, 1, 0};

    void setMainTexture(const std::string& texture) { mainTexture = texture; }
};

}  // namespace pb
