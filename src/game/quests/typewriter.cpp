#include "game/quests/typewriter.h"

#include <algorithm>
#include <cmath>

namespace pb::game {

Typewriter::Typewriter(const std::string& line, double startTime) : line_(line), start_(startTime) {
    // A continuation byte (10xxxxxx) belongs to the letter before it, so a letter is never cut
    // in the middle of its encoding.
    for (size_t i = 0; i < line_.size(); ++i) {
        bool continues = i + 1 < line_.size() && (static_cast<unsigned char>(line_[i + 1]) & 0xC0) == 0x80;
        if (!continues) ends_.push_back(i + 1);
    }
}

bool Typewriter::advance(double now) {
    // A letter due exactly now counts, whatever rounding the summed frame times carry.
    double due = std::floor((now - start_) / kLetterTime + 1e-6);
    size_t letters = due <= 0 ? 0 : std::min(ends_.size(), static_cast<size_t>(due));
    if (letters <= shownLetters_) return false;
    shownLetters_ = letters;
    return true;
}

}  // namespace pb::game
