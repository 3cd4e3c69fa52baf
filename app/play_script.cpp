/*
 * Turns the text of a play script into a list of timed commands, or into one error that names the
 * file and, for a faulty line, its number. loadScript reads the file and parseScript splits it
 * into lines, cuts each into words, and checks the time, verb, word count and argument forms.
 * Parsing stops at the first fault, so a caller gets either a complete script or none. The player
 * indexes and converts the words without checking again, so rules loosened here must be matched
 * there.
 */
#include "app/play_script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "platform/input/key_code.h"

namespace pb::app {

namespace {
// Splits on blanks; double quotes group words ("Play again").
bool tokenize(const std::string& line, std::vector<std::string>& out) {
    std::string cur;
    // "any" records that a word has begun even if it holds no characters, so a pair of quotes with
    // nothing between them yields an empty word instead of vanishing.
    bool quoted = false, any = false;
    for (char c : line) {
        // Quotes switch grouping on and off and are not kept. They don't end a word, so a"b c"d
        // becomes the single word ab cd.
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (quoted) return false;
    if (any) out.push_back(cur);
    return true;
}

// The limits count the words after the verb.
struct VerbRule {
    const char* verb;
    size_t minArgs, maxArgs;
};
// A new verb needs an entry here and a branch in Player::run, which passes over verbs it doesn't
// know without a note. The six words of expect cover its longest form: position, a path, three
// coordinates and a tolerance.
constexpr VerbRule kVerbs[] = {{"press", 1, 1},  {"send", 2, 3}, {"pref", 3, 3},      {"load", 1, 1},
                               {"expect", 1, 6}, {"quit", 0, 0}, {"timescale", 1, 1}, {"axis", 2, 2},
                               {"button", 2, 2}, {"key", 2, 2},  {"touch", 2, 4},     {"pointer", 2, 3},
                               {"video", 1, 1},  {"tap", 2, 3}};

bool isOneOf(const std::string& word, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (word == w) return true;
    return false;
}

// Accepts whole numbers from lo to hi, both included; 2.5 fails because the cast gives 2. The cast
// comes before the range test and is well defined because parseScriptNumber has already bounded
// the size.
bool smallInt(const std::string& s, int lo, int hi) {
    auto v = parseScriptNumber(s);
    return v && *v == static_cast<int>(*v) && *v >= lo && *v <= hi;
}

// What is wrong with the words of an input line, or nothing.
std::string checkInputLine(const ScriptLine& l) {
    const auto& a = l.args;
    // True when exactly two words remain from that position and both are numbers. For "touch 0
    // begin 100 200" there are four words after the verb and the pair starts at 2.
    auto twoNumbers = [&](size_t from) {
        return a.size() == from + 2 && parseScriptNumber(a[from]) && parseScriptNumber(a[from + 1]);
    };
    if (l.verb == "axis") {
        if (!parseScriptNumber(a[1])) return "axis takes a name and a number";
    } else if (l.verb == "button") {
        if (a[0].empty() || !isOneOf(a[1], {"down", "up", "tap"}))
            return "button takes a name and down, up or tap";
    } else if (l.verb == "key") {
        if (!keyCodeFromName(a[0])) return "unknown key \"" + a[0] + "\"";
        if (!isOneOf(a[1], {"down", "up", "tap"})) return "key takes a key and down, up or tap";
    } else if (l.verb == "touch") {
        if (!smallInt(a[0], 0, kMaxScriptFinger)) return "touch takes a finger from 0 to 9";
        bool ok = (isOneOf(a[1], {"begin", "move"}) && twoNumbers(2)) ||
                  (isOneOf(a[1], {"end", "cancel"}) && a.size() == 2);
        if (!ok) return "touch takes begin X Y, move X Y, end or cancel";
    } else if (l.verb == "tap") {
        bool ok = (a[0] == "object" && a.size() == 2) ||
                  (a[0] == "tag" && (a.size() == 2 || smallInt(a[2], 0, 9999)));
        if (!ok) return "tap takes object PATH, or tag TAG and an optional index";
    } else if (l.verb == "pointer") {
        bool ok = (a[0] == "move" && twoNumbers(1)) ||
                  (smallInt(a[0], 0, 2) && a.size() == 2 && isOneOf(a[1], {"down", "up", "tap"}));
        if (!ok) return "pointer takes 0, 1 or 2 and down, up or tap, or move X Y";
    }
    return {};
}
}  // namespace

std::optional<double> parseScriptNumber(const std::string& s) {
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        // stod stops at the first character it can't use, so comparing the length read rejects
        // "12px". It also accepts "inf" and "nan", which the finite test turns away.
        if (used == s.size() && std::isfinite(v) && std::abs(v) <= kMaxScriptNumber) return v;
    } catch (...) {
    }
    return std::nullopt;
}

std::optional<PlayScript> parseScript(const std::string& text, const std::string& name, std::string& error) {
    // Checked here as well as in loadScript, because text can reach this function without coming
    // from a file.
    if (text.size() > kMaxScriptBytes) {
        error = name + ": larger than 1 MiB";
        return std::nullopt;
    }
    PlayScript script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Removes the carriage return of a Windows line ending, which would otherwise become part
        // of the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        // A "#" starts a comment only as the first character after any blanks; later in a line it
        // is an ordinary word character.
        if (start == std::string::npos || line[start] == '#') continue;
        auto fail = [&](const std::string& why) {
            error = name + ":" + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        // Counts commands kept so far, so blank lines and comments don't use up the limit.
        if (script.lines.size() >= kMaxScriptLines) return fail("more than 100000 lines");
        std::vector<std::string> words;
        if (!tokenize(line, words)) return fail("unclosed quote");
        // Three words are the least a command can have, as in "at 9 quit".
        if (words.size() < 3 || words[0] != "at") return fail("expected \"at SECONDS VERB ...\"");
        ScriptLine sl;
        sl.lineNumber = number;
        try {
            size_t used = 0;
            sl.at = std::stod(words[1], &used);
            // Throws into the catch below, so a malformed, non-finite or negative time gets the
            // same message as text stod can't read.
            if (used != words[1].size() || !std::isfinite(sl.at) || sl.at < 0)
                throw std::invalid_argument("");
        } catch (...) {
            return fail("\"" + words[1] + "\" is not a time in seconds");
        }
        sl.verb = words[2];
        sl.args.assign(words.begin() + 3, words.end());
        const VerbRule* rule = nullptr;
        for (auto& r : kVerbs)
            if (sl.verb == r.verb) rule = &r;
        if (!rule) return fail("unknown verb \"" + sl.verb + "\"");
        // Must come before the checks below, which read the arguments by position and rely on the
        // minimum count.
        if (sl.args.size() < rule->minArgs || sl.args.size() > rule->maxArgs)
            return fail("wrong number of words after \"" + sl.verb + "\"");
        if (sl.verb == "pref" && !isOneOf(sl.args[0], {"int", "float", "string", "fund"}))
            return fail("pref takes int, float, string or fund");
        if (sl.verb == "video" && !isOneOf(sl.args[0], {"complete", "cancel", "fail"}))
            return fail("video takes complete, cancel or fail");
        if (std::string why = checkInputLine(sl); !why.empty()) return fail(why);
        script.lines.push_back(std::move(sl));
    }
    // Lines may stand in any order in the file, but the player walks the list once and stops at
    // the first line not yet due, so it must be sorted. A stable sort keeps lines with equal times
    // in file order, so a press written before its expectation still runs first.
    std::stable_sort(script.lines.begin(), script.lines.end(),
                     [](const ScriptLine& a, const ScriptLine& b) { return a.at < b.at; });
    return script;
}

std::optional<PlayScript> loadScript(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    // Tested before reading, so an oversized file isn't loaded into memory first.
    if (size > kMaxScriptBytes) {
        error = file.string() + ": larger than 1 MiB";
        return std::nullopt;
    }
    // Binary mode keeps the bytes as they are on every platform; parseScript deals with the line
    // endings.
    std::ifstream in(file, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    return parseScript(buf.str(), file.string(), error);
}

}  // namespace pb::app
