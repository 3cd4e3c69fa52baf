#pragma once
// Runs the frames of a world while a QuestBot plays: one level, or the chain of a world's levels
// in order on one data folder. Headless, as fast as the engine goes.
#include <functional>
#include <string>
#include <vector>

#include "bot/quest_bot.h"

namespace pb::bot {

struct SessionOptions {
    double frameStep = 1.0 / 60;
    double timeLimit = 600;  // game seconds a level may take, from its button to its panel
    // Polled between frames: true stops the run (the level reads as lost).
    std::function<bool()> stop;
    // Told each time the bot turns to something else (game seconds, what it does now).
    std::function<void(double, const std::string&)> onActivity;
};

// Plays `level` from the level list shown now (or loaded next) to its end.
QuestOutcome playLevel(const BotHost& host, int level, const SessionOptions& options = {});

}  // namespace pb::bot
