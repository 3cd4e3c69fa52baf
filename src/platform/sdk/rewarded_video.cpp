/*
 * Queues requests and answers one per finish call.
 */
#include "platform/sdk/rewarded_video.h"

namespace pb {

void ScriptedRewardedVideo::requestRewardedVideo(int placement, Done done) {
    lastPlacement_ = placement;
    pending_.push_back(std::move(done));
}

bool ScriptedRewardedVideo::finish(AdResult result) {
    if (pending_.empty()) return false;
    // Removed from the queue before it runs, so the callback may request another video.
    Done done = std::move(pending_.front());
    pending_.pop_front();
    if (done) done(result);
    return true;
}

}  // namespace pb
