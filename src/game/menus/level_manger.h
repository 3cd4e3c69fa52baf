#pragma once
// The level-selection manager, kept across scene loads. This first form is the reference the
// quest manager reports a completed level to; the level list and its progress file arrive with
// the level-selection work.
#include "platform/core/component.h"

namespace pb::game {

class LevelManger : public Component {
  public:
    static inline LevelManger* ins = nullptr;
    void Awake() override;
    void OnDestroy() override {
        if (ins == this) ins = nullptr;
    }
    void LevelCompleted(int star);
};

}  // namespace pb::game
