#pragma once
// Scripted input for headless play: timed lines that press interface buttons, call operations,
// set saved values, load scenes and check what the game shows. Parsed whole before a run; every
// fault names its line.
//
//   # a comment
//   at 2.5 press Canvas/InstructionPanel/OkButton
//   at 3 send GamePlay/QuestManager QuestFail true
//   at 0 pref int Tutorial 1          (pref int|float|string KEY VALUE)
//   at 0 load Loading
//   at 9 expect scene LevelSelection
//   at 9 expect active Canvas/SuccessPanel      (or: expect inactive PATH)
//   at 9 expect coins 250                        (or: expect coins >= 100)
//   at 9 expect text Canvas/Score/Text 250
//   at 9 quit
// Times are seconds of unscaled game time from the start of the run.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pb::app {

struct ScriptLine {
    int lineNumber = 0;
    double at = 0;
    std::string verb;
    std::vector<std::string> args;
};

struct PlayScript {
    std::vector<ScriptLine> lines;  // in time order; lines with the same time keep file order
};

constexpr size_t kMaxScriptBytes = 1u << 20;
constexpr size_t kMaxScriptLines = 100000;

// Nullopt with `error` naming the file and line when the script is malformed.
std::optional<PlayScript> parseScript(const std::string& text, const std::string& name, std::string& error);
std::optional<PlayScript> loadScript(const std::filesystem::path& file, std::string& error);

}  // namespace pb::app
