#pragma once
// A directional light: it shines along its object's forward (+z of its rotation) with `color`
// at `intensity`. It is the sun of a scene whose day no SkyController drives (the menus' stages);
// where a SkyController is, the sky's sun lights the world and a Light changes nothing. The first
// enabled Light of an active object counts.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pb {

class Light : public Component {
  public:
    Vec3 color{1, 0.96f, 0.9f};
    float intensity = 1;  // kept within 0..8 when drawn
};

}  // namespace pb
