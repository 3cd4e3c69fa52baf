// The remote ad configuration document, applied to a live ad controller over simulated networks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ads/ads_sequence.h"
#include "ads/reader.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/sdk/simulated_ad_network.h"

namespace {

// The networks are built from engine, so engine must be declared first, which also makes it the
// last destroyed. The constructor registers the networks as a service before adding the two
// components, then runs one frame ahead of the first input.
struct World {
    pb::Engine engine;
    pb::SimulatedAdNetworks networks{engine, {{"admob", {}}, {"meta", {}}, {"applovin", {}}, {"vexa", {}}}};
    pb::game::AdsSequence* ads = nullptr;
    pb::game::Reader* reader = nullptr;
    World() {
        engine.log().setEcho(false);
        engine.setService<pb::AdNetworkSet>(&networks);
        pb::GameObject& go = engine.createObject("AdsSequence");
        ads = &go.addComponent<pb::game::AdsSequence>();
        reader = &go.addComponent<pb::game::Reader>();
        engine.frame(0.02f);
    }
};

}  // namespace

// World is static, so ad state left by one input carries over into the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World w;
    w.engine.log().clear();
    // Passing the size keeps zero bytes inside the document instead of cutting it at the first
    // one.
    w.reader->applyDocument(std::string(reinterpret_cast<const char*>(data), size));
    // Whatever was applied must serve requests without fault.
    for (int p = -1; p <= 5; ++p) w.ads->ShowInterstitialAds(p);
    w.ads->ShowRewardedAds(3);
    w.ads->ShowBannerAds(0);
    w.ads->DestroyBannerAds();
    w.networks.finishShowing(pb::AdClose::Skipped);
    w.engine.frame(0.02f);
    return 0;
}
