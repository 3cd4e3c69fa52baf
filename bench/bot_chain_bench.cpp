// The bot's play of a world in real seconds: the whole chain of the village (and of the city) in
// order on a fresh data folder, headless at the game's frame step. Content from PB_CONTENT_DIR.
// A second benchmark plays each quest of both worlds alone on 20 seeds and reports the win rate and
// the median game seconds of each as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/bot_command.h"

namespace {

using pb::app::BotCommandOptions;

BotCommandOptions options(const std::string& world) {
    BotCommandOptions o;
    o.contentDir = PB_CONTENT_DIR;
    o.world = world;
    return o;
}

void chain(benchmark::State& state, const std::string& world) {
    int lost = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        BotCommandOptions o = options(world);
        o.seed = seed++;
        std::ostringstream out, err;
        if (pb::app::runBotCommand(o, out, err) != 0) ++lost;
    }
    state.counters["quests"] = pb::app::questCount(PB_CONTENT_DIR, world);
    state.counters["chains_lost"] = lost;
}

void BM_VillageChain(benchmark::State& state) {
    chain(state, "Village");
}
void BM_CityChain(benchmark::State& state) {
    chain(state, "City");
}
BENCHMARK(BM_VillageChain)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CityChain)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

// Each quest on 20 seeds, alone on a fresh folder: counters "<world><n>_won" (of 20) and
// "<world><n>_median_s" (game seconds from the level button to the success panel).
void BM_EveryQuestTwentySeeds(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string world : {"Village", "City"}) {
            const int n = pb::app::questCount(PB_CONTENT_DIR, world);
            for (int q = 1; q <= n; ++q) {
                int won = 0;
                std::vector<double> seconds;
                for (uint64_t seed = 1; seed <= 20; ++seed) {
                    BotCommandOptions o = options(world);
                    o.quest = q;
                    o.seed = seed;
                    std::ostringstream out, err;
                    if (pb::app::runBotCommand(o, out, err) == 0) ++won;
                    const std::string line = out.str();
                    if (auto at = line.find(" in "); at != std::string::npos)
                        seconds.push_back(std::stod(line.substr(at + 4)));
                }
                std::sort(seconds.begin(), seconds.end());
                const std::string key = world + std::to_string(q);
                state.counters[key + "_won"] = won;
                state.counters[key + "_median_s"] = seconds.empty() ? 0 : seconds[seconds.size() / 2];
            }
        }
    }
}
BENCHMARK(BM_EveryQuestTwentySeeds)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
