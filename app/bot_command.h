#pragma once
// `pawbound bot`: the player program plays a world's quests headless and says how each went, or
// writes the balance report of every quest over several seeds.
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace pb::app {

struct BotCommandOptions {
    std::filesystem::path contentDir;
    std::optional<std::filesystem::path> configFile;
    std::string world;         // "Village" or "City"; empty with --report: both
    std::optional<int> quest;  // 1-based; unset: the whole chain in order
    bool each = false;         // every quest alone, each on a fresh data folder, instead of the chain
    uint64_t seed = 1;
    std::string dataDir;  // empty: a fresh folder of its own, removed afterwards
    bool report = false;
    int seeds = 3;
    std::string out;                // the report's file; empty: standard output
    std::ostream* trace = nullptr;  // set: each change of what the bot does, with its game time
    double timeLimit = 600;         // game seconds a quest may take before it counts as lost
    double frameStep = 1.0 / 60;    // the headless frame loop's step
    const volatile std::sig_atomic_t* stop = nullptr;
};

// The scene a world plays in and the number of quests its table holds (0 when unreadable).
std::string worldScene(const std::string& world);
int questCount(const std::filesystem::path& contentDir, const std::string& world);

// Returns the exit code: 0 when every quest played was won, 1 when one was lost, 2 for a usage
// fault (a quest outside the table).
int runBotCommand(const BotCommandOptions& options, std::ostream& out, std::ostream& err);

}  // namespace pb::app
