#pragma once
// A line of dialogue typed out letter by letter in game time: one more letter every
// kLetterTime seconds from an empty text, so a paused game (time scale 0) holds the typing and
// a slow frame catches up on every letter that fell due. Letters are whole UTF-8 characters.
//
// The owner waits in game time until nextDue(), then calls advance() with the time reached.
#include <string>
#include <vector>

namespace pb::game {

class Typewriter {
  public:
    static constexpr double kLetterTime = 0.05;

    Typewriter(const std::string& line, double startTime);

    // Shows every letter due at `now`; true when the shown text grew.
    bool advance(double now);
    bool done() const { return shownLetters_ >= ends_.size(); }
    // Game time at which the next letter falls due.
    double nextDue() const { return start_ + kLetterTime * double(shownLetters_ + 1); }
    std::string shown() const { return line_.substr(0, shownLetters_ ? ends_[shownLetters_ - 1] : 0); }
    // Seconds the whole line takes to type.
    double duration() const { return kLetterTime * double(ends_.size()); }

  private:
    std::string line_;
    std::vector<size_t> ends_;  // byte offset just past each letter
    double start_;
    size_t shownLetters_ = 0;
};

}  // namespace pb::game
