#pragma once
// Schedules the next day's notification after a daily prize is claimed, and reports (to
// analytics) when the game was opened from one. Live from its first frame through `ins`.
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace pb::game {

class MyNotifications : public Component {
  public:
    static inline MyNotifications* ins = nullptr;

    bool TestingMode = false;                     // one minute instead of one day
    std::string GameName;                         // empty: the product name
    std::vector<std::string> PerDayNotification;  // by day number; empty sends nothing
    std::vector<std::string> RandomNotification;

    void Start() override;
    void OnDestroy() override;
    void ResetNotification(int forDay, int AlreadyCollected);
};

}  // namespace pb::game
