// One interstitial request down a waterfall of five networks that all have nothing to show (the
// worst case of a placement), against a request to a placement with no list (the controller's
// fixed cost), in the same run.
//
// - BM_WaterfallOfFiveEmptyNetworks: `request_us` (the five tried, none shown), `no_list_us`,
//   `networks_tried` per request.
#include <benchmark/benchmark.h>

#include <vector>

#include "ads/ads_world.h"
#include "bench_support.h"

namespace {

using pb::bench::Clock;
using pb::bench::median;
using pb::bench::nsSince;

void BM_WaterfallOfFiveEmptyNetworks(benchmark::State& state) {
    pb::test::AdsWorld w;
    w.log().setEcho(false);
    pb::game::AdsSequence& a = w.controller();
    a.InspectorInterstitialAdsInit(
        {"FACEBOOKINTERSTITIAL", "VEXAADS", "ADMOBINTERSTITIAL", "APPLOVININTERSTITIAL", "CHARTBOOST"}, 1);
    std::vector<std::string> ids(pb::game::kAdIdSlots);
    ids[0] = "admob-interstitial";
    ids[4] = "applovin-key";
    ids[5] = "vexa-game";
    ids[7] = "meta-interstitial";
    a.AdsIdsInit(ids);
    for (const char* n : {"admob", "meta", "applovin", "vexa"}) w.net(n).setFill(false);
    w.frames(2);
    std::vector<double> request, none;
    size_t tried = 0;
    for (auto _ : state) {
        w.log().clear();
        auto t0 = Clock::now();
        a.ShowInterstitialAds(1);
        request.push_back(nsSince(t0) * 1e-3);
        for (const auto& e : w.log().entries())
            if (e.text.rfind("ads: interstitial code ", 0) == 0) ++tried;
        t0 = Clock::now();
        a.ShowInterstitialAds(0);
        none.push_back(nsSince(t0) * 1e-3);
    }
    if (w.networks->showing()) state.SkipWithError("an empty network showed an ad");
    state.counters["request_us"] = median(request);
    state.counters["no_list_us"] = median(none);
    state.counters["networks_tried"] = static_cast<double>(tried) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WaterfallOfFiveEmptyNetworks)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
