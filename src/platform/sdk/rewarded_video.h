#pragma once
// The request seam for rewarded videos: game code asks for a video for a placement and hears how
// it ended. The game's runs answer through the ad mediation (MediatedRewardedVideo in ads/); the
// scripted provider here answers in tests. Only Completed may pay a reward.
#include <deque>
#include <functional>
#include <optional>

namespace pb {

enum class AdResult { Completed, Cancelled, Failed };

class RewardedVideoProvider {
  public:
    using Done = std::function<void(AdResult)>;
    virtual ~RewardedVideoProvider() = default;
    // `done` is called exactly once, on the main thread, never from inside this call.
    virtual void requestRewardedVideo(int placement, Done done) = 0;
};

// Holds requests, oldest first, until a test or script says how each ends.
class ScriptedRewardedVideo : public RewardedVideoProvider {
  public:
    void requestRewardedVideo(int placement, Done done) override;
    size_t pending() const { return pending_.size(); }
    int lastPlacement() const { return lastPlacement_; }
    // Ends the oldest request with `result`; false when none is waiting.
    bool finish(AdResult result);

  private:
    std::deque<Done> pending_;
    int lastPlacement_ = -1;
};

}  // namespace pb
