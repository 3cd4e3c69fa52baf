/*
 * Turns the controller's shared "closed" event into one answer per request. The callback waits in
 * pending_ while a video is up, and either closed() or the immediate failure path takes it out and
 * calls it.
 */
#include "ads/mediated_rewarded_video.h"

#include "ads/ads_sequence.h"
#include "platform/core/engine.h"

namespace pb::game {

MediatedRewardedVideo::MediatedRewardedVideo(Engine& engine) : engine_(engine) {}

MediatedRewardedVideo::~MediatedRewardedVideo() {
    if (closedHandler_ >= 0) AdsSequence::onRewardedVideoAdClosedEvent.remove(closedHandler_);
}

void MediatedRewardedVideo::requestRewardedVideo(int placement, Done done) {
    // Posted and not called directly, so the caller's callback does not run inside its own
    // request.
    auto fail = [this](Done d, const char* why) {
        engine_.log().info(std::string("ads: no rewarded video: ") + why);
        engine_.postToMainThread([d = std::move(d)] {
            if (d) d(AdResult::Failed);
        });
    };
    if (pending_) return fail(std::move(done), "another video is on screen");
    AdsSequence* ads = AdsSequence::instance;
    if (!ads) return fail(std::move(done), "no ad controller");
    // Registered once, at the first request, and kept; the destructor removes it because the
    // lambda holds `this`.
    if (closedHandler_ < 0)
        closedHandler_ = AdsSequence::onRewardedVideoAdClosedEvent.add([this] { closed(); });
    pending_ = std::move(done);
    ads->ShowRewardedAds(placement);
    if (!ads->runRewarded) {
        Done d = std::move(pending_);
        pending_ = nullptr;
        fail(std::move(d), "no network had one loaded");
    }
}

void MediatedRewardedVideo::closed() {
    if (!pending_) return;
    Done d = std::move(pending_);
    // Emptied before the callback runs, so the callback may request another video straight away.
    pending_ = nullptr;
    d(AdsSequence::lastRewardedCompleted ? AdResult::Completed
      : AdsSequence::lastRewardedFailed  ? AdResult::Failed
                                         : AdResult::Cancelled);
}

}  // namespace pb::game
