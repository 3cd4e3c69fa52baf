#pragma once
// A drawn mesh as game logic sees it: the material it is drawn with, which skin changers swap.
// Headless runs just keep the reference.
#include "platform/core/component.h"
#include "platform/render/material.h"

namespace pb {

class MeshRenderer : public Component {
  public:
    Ref<Material> material;
};

}  // namespace pb
