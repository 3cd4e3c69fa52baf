#include "app/play_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>

#include "platform/core/calendar.h"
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

struct VerbRule {
    const char* verb;
    size_t minArgs, maxArgs;
};
constexpr VerbRule kVerbs[] = {{"press", 1, 1},  {"send", 2, 3},  {"pref", 3, 3},      {"load", 1, 1},
                               {"expect", 1, 6}, {"quit", 0, 0},  {"timescale", 1, 1}, {"axis", 2, 2},
                               {"button", 2, 2}, {"key", 2, 2},   {"touch", 2, 4},     {"pointer", 2, 3},
                               {"video", 1, 1},  {"tap", 2, 3},   {"date", 1, 1},      {"drag", 5, 5},
                               {"seed", 1, 1},   {"scene", 1, 1}, {"scroll", 3, 3},    {"ad", 3, 3}};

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
    } else if (l.verb == "drag") {
        for (size_t i = 0; i < 4; ++i)
            if (!parseScriptNumber(a[i])) return "drag takes FROM_X FROM_Y TO_X TO_Y SECONDS";
        auto seconds = parseScriptNumber(a[4]);
        if (!seconds || !(*seconds > 0) || *seconds > kMaxScriptDragSeconds)
            return "\"" + a[4] + "\" is not a drag time above 0 and at most 60 seconds";
    } else if (l.verb == "scroll") {
        for (size_t i = 1; i < 3; ++i) {
            auto v = parseScriptNumber(a[i]);
            if (!v || std::abs(*v) > 1000)
                return "\"" + a[i] +
                       "\" is not a scroll step from -1000 to 1000 (shares of the view's range)";
        }
    } else if (l.verb == "pointer") {
        bool ok = (a[0] == "move" && twoNumbers(1)) ||
                  (smallInt(a[0], 0, 2) && a.size() == 2 && isOneOf(a[1], {"down", "up", "tap"}));
        if (!ok) return "pointer takes 0, 1 or 2 and down, up or tap, or move X Y";
    }
    return {};
}

constexpr int64_t kIntMin = std::numeric_limits<int>::min();
constexpr int64_t kIntMax = std::numeric_limits<int>::max();

std::string notInt(const std::string& word) {
    return "\"" + word + "\" is not a whole number from -2147483648 to 2147483647";
}

std::string notAmount(const std::string& word) {
    return "\"" + word + "\" is not a whole number from -9223372036854775808 to 9223372036854775807";
}

std::string notNumber(const std::string& word) {
    return "\"" + word + "\" is not a number from -1000000 to 1000000";
}

// Words the game would read as a number must be one it can hold; anything else is text.
std::string checkArgument(const std::string& word) {
    if (word == "true" || word == "false") return {};
    char* stop = nullptr;
    (void)std::strtod(word.c_str(), &stop);
    bool numeric = !word.empty() && stop == word.c_str() + word.size() &&
                   !std::isspace(static_cast<unsigned char>(word[0]));
    if (!numeric) return {};
    if (word.find_first_not_of("+-0123456789") == std::string::npos)
        return parseInteger(word, kIntMin, kIntMax) ? std::string{} : notInt(word);
    return parseScriptNumber(word) ? std::string{} : notNumber(word);
}

// What is wrong with the words of a line that is not input, or nothing.
std::string checkLine(const ScriptLine& l) {
    const auto& a = l.args;
    auto number = [&](size_t i, bool nonNegative = false) -> std::string {
        auto v = parseScriptNumber(a[i]);
        if (!v) return notNumber(a[i]);
        if (nonNegative && *v < 0) return "\"" + a[i] + "\" is not a tolerance of 0 or more";
        return {};
    };
    if (l.verb == "send") return a.size() > 2 ? checkArgument(a[2]) : std::string{};
    if (l.verb == "pref") {
        if (a[0] == "int") return parseInteger(a[2], kIntMin, kIntMax) ? std::string{} : notInt(a[2]);
        if (a[0] == "fund")
            return parseInteger(a[2], std::numeric_limits<int64_t>::min(),
                                std::numeric_limits<int64_t>::max())
                       ? std::string{}
                       : notAmount(a[2]);
        if (a[0] == "float") return number(2);
        if (a[0] == "string") return {};
        return "pref takes int, float, string or fund";
    }
    if (l.verb == "ad" && (a[0] != "fill" || !isOneOf(a[2], {"on", "off"})))
        return "ad takes fill NETWORK on|off";
    if (l.verb == "video" && !isOneOf(a[0], {"complete", "cancel", "fail"}))
        return "video takes complete, cancel or fail";
    if (l.verb == "date")
        return CalendarDate::parse(a[0]) ? std::string{} : "\"" + a[0] + "\" is not a date YYYY-MM-DD";
    if (l.verb == "seed" || l.verb == "scene") {
        // They choose how the run starts, so only the start can say them.
        if (l.at != 0) return l.verb + " is said at 0 only";
        if (l.verb == "seed" && !parseInteger(a[0], 0, std::numeric_limits<int64_t>::max()))
            return "\"" + a[0] + "\" is not a seed (a whole number of 0 or more)";
        if (l.verb == "scene" && a[0].empty()) return "scene takes a scene name";
        return {};
    }
    if (l.verb == "timescale") {
        auto v = parseFinite(a[0]);
        if (!v || *v < 0 || *v > kMaxScriptTimeScale)
            return "\"" + a[0] + "\" is not a time scale from 0 to 100";
        return {};
    }
    if (l.verb != "expect") return {};
    const std::string& what = a[0];
    auto words = [&](size_t n) {
        return "expect " + what + " takes " + std::to_string(n) + (n == 1 ? " word" : " words") + " after it";
    };
    if (isOneOf(what, {"scene", "active", "inactive", "event"}))
        return a.size() == 2 ? std::string{} : words(1);
    if (what == "text") return a.size() == 3 ? std::string{} : words(2);
    if (what == "coins") {
        bool atLeast = a.size() == 3 && a[1] == ">=";
        if (a.size() != 2 && !atLeast) return "expect coins takes N or >= N";
        return parseInteger(a.back(), std::numeric_limits<int64_t>::min(),
                            std::numeric_limits<int64_t>::max())
                   ? std::string{}
                   : notAmount(a.back());
    }
    if (what == "position") {
        if (a.size() != 6) return words(5);
        for (size_t i = 2; i < 5; ++i)
            if (a[i] != "_")
                if (auto why = number(i); !why.empty()) return why;
        return number(5, true);
    }
    if (what == "fill") {
        if (a.size() != 4) return words(3);
        if (auto why = number(2); !why.empty()) return why;
        return number(3, true);
    }
    if (what == "pref") {
        if (a.size() != 4) return words(3);
        if (a[1] == "int") return parseInteger(a[3], kIntMin, kIntMax) ? std::string{} : notInt(a[3]);
        if (a[1] == "float") return number(3);
        if (a[1] == "string") return {};
        return "expect pref takes int, float or string, not \"" + a[1] + "\"";
    }
    return "unknown expectation \"" + what + "\"";
}
}  // namespace

std::optional<std::string> PlayScript::start(const std::string& verb) const {
    for (const auto& l : lines)
        if (l.verb == verb) return l.args[0];
    return std::nullopt;
}

std::optional<double> parseScriptNumber(const std::string& s) {
    auto v = parseFinite(s);
    if (v && std::abs(*v) <= kMaxScriptNumber) return v;
    return std::nullopt;
}

std::optional<double> parseFinite(const std::string& s) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return std::nullopt;
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        if (used == s.size() && std::isfinite(v)) return v;
    } catch (...) {
    }
    return std::nullopt;
}

std::optional<int64_t> parseInteger(const std::string& s, int64_t lo, int64_t hi) {
    int64_t v = 0;
    const char* first = s.data();
    if (!s.empty() && s[0] == '+') ++first;
    auto [p, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || first == s.data() + s.size() || v < lo || v > hi)
        return std::nullopt;
    return v;
}

std::optional<PlayScript> parseScript(const std::string& text, const std::string& name, std::string& error) {
    error.clear();
    if (text.size() > kMaxScriptBytes) {
        error = name + ": larger than 1 MiB";
        return std::nullopt;
    }
    PlayScript script;
    std::istringstream in(text);
    // A byte-order mark is how some editors start every UTF-8 file.
    if (text.starts_with("\xEF\xBB\xBF")) in.seekg(3);
    std::string line;
    int number = 0;
    size_t errors = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        auto fail = [&](const std::string& why) {
            if (errors++) error += "\n";
            error += name + ":" + std::to_string(number) + ": " + why;
        };
        if (script.lines.size() >= kMaxScriptLines) {
            fail("more than 100000 lines");
            break;
        }
        std::vector<std::string> words;
        if (!tokenize(line, words)) {
            fail("unclosed quote");
            continue;
        }
        if (words.size() < 3 || words[0] != "at") {
            fail("expected \"at SECONDS VERB ...\"");
            continue;
        }
        ScriptLine sl;
        sl.lineNumber = number;
        auto at = parseFinite(words[1]);
        if (!at || *at < 0 || *at > kMaxScriptSeconds) {
            fail("\"" + words[1] + "\" is not a time in seconds from 0 to 86400");
            continue;
        }
        sl.at = *at;
        sl.verb = words[2];
        sl.args.assign(words.begin() + 3, words.end());
        const VerbRule* rule = nullptr;
        for (auto& r : kVerbs)
            if (sl.verb == r.verb) rule = &r;
        if (!rule) {
            fail("unknown verb \"" + sl.verb + "\"");
            continue;
        }
        if (sl.args.size() < rule->minArgs || sl.args.size() > rule->maxArgs) {
            fail("wrong number of words after \"" + sl.verb + "\"");
            continue;
        }
        std::string why = checkLine(sl);
        if (why.empty()) why = checkInputLine(sl);
        if (!why.empty()) {
            fail(why);
            continue;
        }
        script.lines.push_back(std::move(sl));
    }
    if (errors) return std::nullopt;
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
