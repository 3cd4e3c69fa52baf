#pragma once
// The analytics logger, set once. This first form is the reference the quest manager logs a
// level success to; the events and their platform arrive with the analytics work.
#include <string>

#include "platform/core/component.h"

namespace pb::game {

class FbAnalytics : public Component {
  public:
    static inline FbAnalytics* f_base = nullptr;
    void Awake() override {
        if (!f_base) f_base = this;
    }
    void OnDestroy() override {
        if (f_base == this) f_base = nullptr;
    }
    void LogLevelSuccess(const std::string& levelName, int score);
    // A player tried to buy something for coins (bought or refused).
    void LogTryPurchase(const std::string& what);
};

}  // namespace pb::game
