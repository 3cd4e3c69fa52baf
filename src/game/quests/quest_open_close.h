#pragma once
// The slide-in objective tray and its button, whose picture follows the tray 1.5 s after each
// slide; and playAnimation, a menu model that keeps one stand animation playing.
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/ui/button.h"

namespace pb::game {

class questOpenClose : public Component {
  public:
    Ref<Animator> anim;
    bool isOpen = true;
    std::vector<std::string> questTray;
    Ref<Button> openCloseBtn;

    void Awake() override;
    void OpenClose();

  private:
    Sequence setPicture(size_t index);
    SequenceId picture_ = 0;
};

class playAnimation : public Component {
  public:
    Ref<Animator> anim;
    void Awake() override;
    void Update() override;
};

}  // namespace pb::game
