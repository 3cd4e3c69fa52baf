#pragma once
// `play --record FILE`: what a person did on the desktop written as a play script, so the
// session replays headless to the same timeline (`play --headless --script FILE`). The file
// starts with the seed, the first scene and the calendar day, then holds one line for each change
// of device input and each interface press, stamped with the frame it reached, and ends with a
// quit at the moment the session ended.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/play_script.h"
#include "platform/input/input_change.h"

namespace pb::app {

// The script line of `change` at time `t` (seconds), without a newline; empty for a command.
std::string scriptLine(double t, const InputChange& change);
// A time as a script line reaches it on the same frame: within a millionth of a second.
std::string scriptTime(double t);

class SessionRecorder {
  public:
    // False with `error` naming the file when it cannot be written.
    bool open(const std::filesystem::path& file, std::string& error);
    bool isOpen() const { return out_.is_open(); }
    // The start of the run, then the lines of the script the session also plays (a date at least).
    void start(uint64_t seed, const std::string& scene, const PlayScript& played);
    void input(double t, const InputChange& change);
    void press(double t, const std::string& path);
    // Writes the closing quit; false with `error` when the file did not take every line.
    bool finish(double t, std::string& error);

  private:
    void line(const std::string& text);
    std::filesystem::path file_;
    std::ofstream out_;
};

}  // namespace pb::app
