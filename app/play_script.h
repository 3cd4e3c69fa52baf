#pragma once
// Scripted input for headless play: timed lines that press interface buttons, call operations,
// set saved values, load scenes and check what the game shows. Parsed whole before a run; every
// fault names its line.
//
//   # a comment
//   at 2.5 press Canvas/InstructionPanel/OkButton
//   at 3 send GamePlay/QuestManager QuestFail true
//   at 0 pref int Tutorial 1          (pref int|float|string|fund KEY VALUE)
//   at 0 load Loading
//   at 9 expect scene LevelSelection
//   at 9 expect active Canvas/SuccessPanel      (or: expect inactive PATH)
//   at 9 expect coins 250                        (or: expect coins >= 100)
//   at 9 expect text Canvas/Score/Text 250
//   at 9 expect fill Canvas/Bars/Hunger 1 0.05  (an image's fill, within a tolerance)
//   at 9 expect event "combo hit 3"              (a timeline line so far contains the text)
//   at 9 expect pref int "1Hats 9" 1            (expect pref int|float|string KEY VALUE)
//   at 1 timescale 0.5                (0 to 100)
//   at 2 video complete               (the ad on screen ends: complete, cancel or fail)
//   at 0 ad fill admob off            (a simulated ad network fills its loads again with on)
//   at 5 date 2027-01-02              (the calendar day from now on, instead of the clock's)
//   at 9 quit
//   at 0 seed 7                       (the run's seed and first scene, as --seed and --scene;
//   at 0 scene MainMenu               the command line's win; at 0 only)
//   at 1 axis Horizontal 0.5          (held until changed; 0 releases; "Mouse X" needs quotes)
//   at 1 button Jump down             (down, up, or tap: down for one frame, up the next)
//   at 1 key M tap                    (key names as in KeyCode: A, Alpha1 or 1, Space, LeftShift)
//   at 1 touch 0 begin 100 200        (finger 0..9: begin X Y, move X Y, end, cancel)
//   at 1 tap tag Enemy 2              (a finger taps where the main camera shows the third
//                                     object tagged Enemy, lifted a frame later; or: tap object PATH)
//   at 1 pointer 1 down               (button 0, 1 or 2: down, up, tap; or: pointer move X Y)
//   at 1 drag 100 200 400 500 0.5     (finger 0 goes down at the first point, moves in a straight
//                                     line to the second over the seconds, and is lifted a
//                                     frame after it arrives)
// Times are seconds of unscaled game time from the start of the run, at most a day. Every number
// is checked against what reads it: saved integers and `expect pref int` take the 32-bit range,
// funds and `expect coins` 64 bits, other numbers at most a million in size.
#include <cstdint>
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

    // The argument of the script's `seed` or `scene` line, or nothing.
    std::optional<std::string> start(const std::string& verb) const;
};

constexpr size_t kMaxScriptBytes = 1u << 20;
constexpr size_t kMaxScriptLines = 100000;
constexpr int kMaxScriptFinger = 9;
constexpr double kMaxScriptNumber = 1e6;
constexpr double kMaxScriptSeconds = 86400;
constexpr double kMaxScriptTimeScale = 100;
constexpr double kMaxScriptDragSeconds = 60;

// A finite number of at most kMaxScriptNumber in size, written whole.
std::optional<double> parseScriptNumber(const std::string& s);
// Any finite number, written whole.
std::optional<double> parseFinite(const std::string& s);
// A decimal whole number from `lo` to `hi`, written whole: "7abc" and "1e3" are not.
std::optional<int64_t> parseInteger(const std::string& s, int64_t lo, int64_t hi);

// Nullopt with `error` naming the file and line of every fault, one a line, when the script is
// malformed. A UTF-8 byte-order mark before the first line is skipped.
std::optional<PlayScript> parseScript(const std::string& text, const std::string& name, std::string& error);
std::optional<PlayScript> loadScript(const std::filesystem::path& file, std::string& error);

}  // namespace pb::app
