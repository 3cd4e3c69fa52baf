#pragma once
// The daily-reward screen: shows the day due and the countdown, and pays the prize of the day
// claimed (coins, customisation items, the city mode), then has tomorrow's notification
// scheduled. The calendar's rules are DailyRewardCalendar's.
#include <string>
#include <vector>

#include "platform/core/asset_ref.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace pb::game {

struct DailyPrize {
    std::string unit;
    int reward = 0;
    SpriteRef sprite;
};

class DailyRewardsInterface : public Component {
  public:
    Ref<GameObject> panelReward;
    Ref<Image> imageReward;
    Ref<Text> textItem;
    Ref<Text> textDay;        // "Day N"
    Ref<Text> textCountdown;  // the time to the next prize, once today's is claimed
    Ref<GameObject> claimButton;
    std::vector<DailyPrize> prizes;  // day 1 first

    void Start() override;
    void Update() override;
    // The claim button: today's prize, once a day.
    void ClaimToday();
    // Pays day `d`'s prize (1 to 7); what the calendar calls once a claim is recorded.
    void OnClaimPrize(int d);
    void ClosePanel();

  private:
    void refresh();
    long shownSeconds_ = -1;
};

}  // namespace pb::game
