#include "app/play_script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace pb::app {

namespace {
// Splits on blanks; double quotes group words ("Play again").
bool tokenize(const std::string& line, std::vector<std::string>& out) {
    std::string cur;
    bool quoted = false, any = false;
    for (char c : line) {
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
constexpr VerbRule kVerbs[] = {{"press", 1, 1},  {"send", 2, 3}, {"pref", 3, 3},     {"load", 1, 1},
                               {"expect", 1, 3}, {"quit", 0, 0}, {"timescale", 1, 1}};
}  // namespace

std::optional<PlayScript> parseScript(const std::string& text, const std::string& name, std::string& error) {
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
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        auto fail = [&](const std::string& why) {
            error = name + ":" + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        if (script.lines.size() >= kMaxScriptLines) return fail("more than 100000 lines");
        std::vector<std::string> words;
        if (!tokenize(line, words)) return fail("unclosed quote");
        if (words.size() < 3 || words[0] != "at") return fail("expected \"at SECONDS VERB ...\"");
        ScriptLine sl;
        sl.lineNumber = number;
        try {
            size_t used = 0;
            sl.at = std::stod(words[1], &used);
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
        if (sl.args.size() < rule->minArgs || sl.args.size() > rule->maxArgs)
            return fail("wrong number of words after \"" + sl.verb + "\"");
        if (sl.verb == "pref" && sl.args[0] != "int" && sl.args[0] != "float" && sl.args[0] != "string")
            return fail("pref takes int, float or string");
        script.lines.push_back(std::move(sl));
    }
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
    if (size > kMaxScriptBytes) {
        error = file.string() + ": larger than 1 MiB";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    return parseScript(buf.str(), file.string(), error);
}

}  // namespace pb::app
