#pragma once
// The screen of collection packs a player unlocks by watching rewarded videos. Each pack counts
// its watched videos under "Pack<i>" and, once it has AdsToWatch of them, stores 1 under its
// PackID. Finishing the last pack of the list unlocks every pack at once.
//
// Contract:
// - Start shows each pack's state: "Unlocked" with its button made unusable and the button's
//   third child (a decoration) hidden, or "<watched> / <AdsToWatch>".
// - watchAnAd(x) remembers pack x and asks the rewarded-video provider for a video; only a
//   completed video runs rewardAfterAdd. A pack outside the list or already unlocked asks
//   for nothing.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace pb {
class Button;
class Text;
class PrefStore;
}  // namespace pb

namespace pb::game {

struct PackInfo {
    std::string PackID;
    int AdsToWatch = 0;
    Ref<Text> infoField;
    Ref<Button> Btn;
};

class collectionsController : public Component {
  public:
    static constexpr int kRewardedPlacement = 3;

    // --- designer inputs ---
    std::vector<PackInfo> Collection = std::vector<PackInfo>(4);

    // --- run-time state ---
    int ad = 0;

    void Start() override;

    void watchAnAd(int x);
    void rewardAfterAdd();

    static std::string watchedKey(int pack) { return "Pack" + std::to_string(pack); }

  private:
    PrefStore* prefs() const;
    bool unlocked(const PackInfo& pack) const;
    int watched(int pack) const;
    void showUnlocked(PackInfo& pack);
    void showProgress(PackInfo& pack, int watched);
};

}  // namespace pb::game
