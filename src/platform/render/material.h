#pragma once
// A material as game logic sees it: a named surface whose main texture can be swapped. The
// renderer (when there is one) reads mainTexture; headless runs just keep the name.
#include <string>

#include "platform/core/asset_ref.h"
#include "platform/core/component.h"

namespace pb {

class Material : public Component {
  public:
    TextureRef mainTexture;
    void setMainTexture(const std::string& texture) { mainTexture = texture; }
};

}  // namespace pb
