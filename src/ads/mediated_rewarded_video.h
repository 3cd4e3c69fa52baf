#pragma once
// The game's rewarded videos through the ad mediation: a request asks the live controller for a
// video of the placement and answers how it ended. Completed only when the network reported the
// video finished, and each request is answered once: nothing shown answers Failed (next frame),
// a video closed early Cancelled.
#include <deque>

#include "platform/sdk/rewarded_video.h"

namespace pb {
class Engine;
}

namespace pb::game {

class MediatedRewardedVideo : public RewardedVideoProvider {
  public:
    explicit MediatedRewardedVideo(Engine& engine);
    ~MediatedRewardedVideo() override;
    void requestRewardedVideo(int placement, Done done) override;
    bool waiting() const { return static_cast<bool>(pending_); }

  private:
    void closed();
    Engine& engine_;
    Done pending_;
    int closedHandler_ = -1;
};

}  // namespace pb::game
