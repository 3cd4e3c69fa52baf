/*
 * Turns timed input changes, scrolls and presses into text lines and writes them to a file in the
 * order of the calls. Lines reach the file through one private writer, which drops text while no
 * file is open, so the recording calls make no check of their own. open comes first, then start
 * for the opening lines, then the events as they happen, and finish last.
 */
#include "app/session_recorder.h"

#include <cstdio>

namespace pb::app {

namespace {

// A script word: quoted when it holds a blank. Names come from the game's own tables and object
// paths, which hold no double quotes.
std::string word(const std::string& w) {
    // An empty word becomes a pair of quotes, so it still fills its place in the line.
    return w.find_first_of(" \t") == std::string::npos && !w.empty() ? w : "\"" + w + "\"";
}

std::string number(float v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    std::string s = buf;
    // Zeros are trimmed only after a point: with 0 decimals "100" has none and must not shrink to
    // "1". With 3 decimals 0.250 becomes 0.25.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A small negative such as -0.0001 at 3 decimals prints as -0.000 and is trimmed to "-0".
    return s == "-0" ? "0" : s;
}

}  // namespace

std::string scriptTime(double t) {
    char buf[32];
    // Six decimals put a point in the text, where the trimming stops at the latest: 2.500000 gives
    // 2.5 and 3.000000 gives 3.
    std::snprintf(buf, sizeof buf, "%.6f", t);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string scriptLine(double t, const InputChange& c) {
    using K = InputChange::Kind;
    const std::string at = "at " + scriptTime(t) + " ";
    const std::string key(keyName(c.key));
    const std::string pixel = number(c.x, 0) + " " + number(c.y, 0);
    switch (c.kind) {
        case K::Axis:
            return at + "axis " + word(c.name) + " " + number(c.value, 3);
        case K::ButtonDown:
            return at + "button " + word(c.name) + " down";
        case K::ButtonUp:
            return at + "button " + word(c.name) + " up";
        case K::KeyDown:
            return at + "key " + key + " down";
        case K::KeyUp:
            return at + "key " + key + " up";
        case K::PointerDown:
            return at + "pointer " + std::to_string(c.index) + " down";
        case K::PointerUp:
            return at + "pointer " + std::to_string(c.index) + " up";
        case K::PointerMove:
            return at + "pointer move " + pixel;
        case K::TouchBegin:
            return at + "touch " + std::to_string(c.index) + " begin " + pixel;
        case K::TouchMove:
            return at + "touch " + std::to_string(c.index) + " move " + pixel;
        case K::TouchEnd:
            return at + "touch " + std::to_string(c.index) + " end";
        case K::Command:
            // line() skips empty text, so input() leaves no blank line for a command.
            return {};
    }
    return {};
}

bool SessionRecorder::open(const std::filesystem::path& file, std::string& error) {
    file_ = file;
    // Binary mode keeps "\n" as one byte on every platform, and trunc discards what the file held
    // before.
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = file.string() + ": cannot be written";
        return false;
    }
    return true;
}

void SessionRecorder::line(const std::string& text) {
    if (out_.is_open() && !text.empty()) out_ << text << "\n";
}

void SessionRecorder::start(uint64_t seed, const std::string& scene, const PlayScript& played) {
    line("# A desktop session recorded by pawbound play --record; replay it with");
    line("# pawbound play --headless --script FILE (on a data folder like the one it started from).");
    line("at 0 seed " + std::to_string(seed));
    if (!scene.empty()) line("at 0 scene " + word(scene));
    for (const ScriptLine& l : played.lines) {
        // The script's own seed and scene are left out, since the arguments decide both.
        if (l.verb == "seed" || l.verb == "scene") continue;
        std::string text = "at " + scriptTime(l.at) + " " + l.verb;
        for (const auto& a : l.args) {
            text += ' ';
            text += word(a);
        }
        line(text);
    }
}

void SessionRecorder::input(double t, const InputChange& change) {
    line(scriptLine(t, change));
}

void SessionRecorder::scroll(double t, const std::string& path, float dx, float dy) {
    char amounts[64];
    // Nine significant digits are enough to read back the same float.
    std::snprintf(amounts, sizeof amounts, " %.9g %.9g", static_cast<double>(dx), static_cast<double>(dy));
    line("at " + scriptTime(t) + " scroll " + word(path) + amounts);
}

void SessionRecorder::press(double t, const std::string& path) {
    line("at " + scriptTime(t) + " press " + word(path));
}

bool SessionRecorder::finish(double t, std::string& error) {
    // With no file open there is nothing to finish, which counts as success; a second call after
    // the close ends here too.
    if (!out_.is_open()) return true;
    line("at " + scriptTime(t) + " quit");
    out_.flush();
    // The state is read after the flush, because buffered text may fail to be written only then.
    const bool ok = static_cast<bool>(out_);
    out_.close();
    if (!ok) error = file_.string() + ": the recording could not be written whole";
    return ok;
}

}  // namespace pb::app
