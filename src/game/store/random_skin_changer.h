#pragma once
// Gives a creature one skin, chosen at random with equal chances, on its first frame: the same
// material on every renderer of its body.
#include <vector>

#include "platform/core/component.h"
#include "platform/render/mesh_renderer.h"

namespace pb::game {

class RandomSkinChanger : public Component {
  public:
    std::vector<Ref<MeshRenderer>> BodyRenderer;
    std::vector<Ref<Material>> Skins;
    int x = 0;

    void Start() override;
};

}  // namespace pb::game
