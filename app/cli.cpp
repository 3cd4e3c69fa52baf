/*
 * Turns the command line into one run of the program and the result into an exit code. runCli
 * wraps runCommands, which declares the options, parses them, checks the settings file and then
 * carries out the chosen subcommand. Commands that play anything first check the content folder
 * and refuse to start on an error, while prefs, progress and analytics work on the data folder
 * without building a Runtime. A stop signal only sets a shared flag; the running loop sees it, and
 * the exit code is made from it afterwards. Exceptions and failed output are turned into failure
 * codes in runCli.
 */
#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <sstream>

#include "app/bot_command.h"
#include "app/content_check.h"
#include "app/desktop_player.h"
#include "app/headless_player.h"
#include "app/play_script.h"
#include "app/quest_check.h"
#include "app/runtime.h"
#include "app/saved_state.h"
#include "app/session_recorder.h"
#include "game/quests/saved_keys.h"
#include "platform/desktop/desktop_window.h"
#include "platform/formats/level_progress_file.h"
#include "platform/input/control_bindings.h"
#include "platform/sdk/analytics.h"
#include "platform/storage/atomic_file.h"

namespace pb::app {

namespace {

namespace keys = game::keys;

// Exit codes, as the README lists them.
constexpr int kOk = 0;
// The request was understood but did not succeed: content errors, a value that is not saved, a
// failed write.
constexpr int kFailed = 1;
// Covers more than wrong options: a script, settings file or recording file that cannot be used
// ends with this code too.
constexpr int kUsage = 2;

// 0 until a stop signal arrives, then that signal's number. It is global because a handler gets no
// other way to reach the run, and volatile sig_atomic_t is a type a handler may write.
volatile std::sig_atomic_t gStopSignal = 0;

// Only stores the number, since very little may be done inside a signal handler; the loops that
// poll the flag do the rest.
void onStopSignal(int signal) {
    gStopSignal = signal;
}

// While alive, SIGINT and SIGTERM ask the run to stop after its frame; a second one ends the
// process at once, as the handler resets to the default on the first.
class StopSignals {
  public:
    // Clears the flag first, so a signal from before cannot stop the new run. The former handlers
    // are saved for the destructor.
    StopSignals() {
        gStopSignal = 0;
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        // The reset applies to the signal that arrived: after a SIGINT, a further SIGINT has the
        // default effect, while a first SIGTERM is still caught here.
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    // Puts back the handlers found at construction, so signals are caught only while a run is
    // going on.
    ~StopSignals() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    // A copy would restore the old handlers a second time, perhaps while the first object is still
    // in use.
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

// The options that stand outside the subcommands. An empty text means that the option was not
// given.
struct Common {
    std::string dataDir;
    std::string contentDir;
    std::string config;
    uint64_t seed = 1;

    // Builds a fresh set on each call, so callers can differ in the echo alone. An empty content
    // folder becomes the default one and an empty settings file leaves configFile unset, while an
    // empty data folder is passed on as it is.
    RuntimeOptions options(bool echo) const {
        RuntimeOptions o;
        o.contentDir = contentDir.empty() ? defaultContentDir() : std::filesystem::path(contentDir);
        o.dataDir = dataDir;
        if (!config.empty()) o.configFile = config;
        o.seed = seed;
        o.echoLog = echo;
        return o;
    }
};

// A saved text shown one entry a line: control bytes and the backslash are written as escapes,
// so no value can start a line of its own or move the terminal's cursor.
std::string escaped(const std::string& text) {
    std::string out;
    // Read as unsigned, so the bytes of UTF-8 text above 0x7f do not turn negative and fall under
    // the control-byte test; they pass unchanged.
    for (unsigned char c : text) {
        // Doubled so the output can be told apart: a real line break is written as \n, while a
        // backslash followed by an n in the text comes out as \\n.
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            // Room enough for the four characters of an escape such as \x1b and the closing zero.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int checkContent(const Common& common) {
    // Only the folder is wanted here, so the echo argument has no effect.
    const auto contentDir = common.options(false).contentDir;
    ContentCheck check = checkContentFolder(contentDir);
    // The quests need their scenes loaded; a scene with faults of its own would only repeat them.
    if (check.errors.empty()) {
        auto questErrors = checkQuestTables(contentDir);
        check.errors.insert(check.errors.end(), questErrors.begin(), questErrors.end());
    }
    for (auto& e : check.errors) std::cerr << e << "\n";
    // References to a kind of asset whose folder this content lacks cannot be checked; say so, so a
    // missing folder is not mistaken for a clean one.
    if (!check.unchecked.empty()) {
        std::cout << "not checked yet:";
        for (size_t i = 0; i < check.unchecked.size(); ++i)
            std::cout << (i ? ", " : " ") << check.unchecked[i];
        std::cout << "\n";
    }
    std::cout << check.files << " content files checked, " << check.errors.size() << " errors\n";
    // The kinds listed as not checked do not count as errors, so content with gaps of that sort
    // still exits with 0.
    return check.errors.empty() ? kOk : kFailed;
}

// "fund" has no saved-value type and gives nullopt, which is how setValue knows to skip its type
// checks.
std::optional<keys::KeyType> prefKeyType(const std::string& type) {
    if (type == "int") return keys::KeyType::Int;
    if (type == "float") return keys::KeyType::Float;
    if (type == "string") return keys::KeyType::String;
    return std::nullopt;
}

// What is neither Int nor Float is named "string", so a new key type would need a case of its own
// here.
const char* keyTypeName(keys::KeyType t) {
    return t == keys::KeyType::Int ? "int" : t == keys::KeyType::Float ? "float" : "string";
}

struct PrefsCommand {
    // The parser owns these four; runCommands must set them before run() asks which one was
    // parsed.
    CLI::App* list;
    CLI::App* get;
    CLI::App* set;
    CLI::App* del;
    // The parser writes straight into these fields, so the object must stay in place from the
    // declaration of its options until run().
    std::string key, value, type = "int";

    // Opens the saved state once and passes it to the one handler whose subcommand was parsed.
    int run(const Common& common) {
        // Only the saved state: a world with its physics and navigation has nothing to add here.
        Log log;
        log.setEcho(true);
        ContentLibrary content(common.options(false).contentDir);
        const auto options = common.options(true);
        // The saved state wants the starting balances, and those come from the content and the
        // settings file. That is why even a look at the saved values needs the content folder.
        SavedState saved(options.dataDir, startingBalances(content, options.configFile, log), log);
        if (list->parsed()) {
            for (auto& e : saved.prefs().list())
                std::cout << escaped(e.key) << " (" << prefTypeName(e.type) << ") = " << escaped(e.value)
                          << "\n";
            for (auto& f : saved.wallet().list())
                std::cout << "fund " << escaped(f.name) << " = " << f.amount << "\n";
            return kOk;
        }
        if (get->parsed()) return getValue(saved);
        if (set->parsed()) return setValue(saved);
        if (del->parsed()) return deleteValue(saved);
        return kOk;
    }

    // Looks in three places in order: saved values, then funds, then the defaults the game knows.
    // A saved value therefore hides a fund of the same name. Unlike list, it prints the text
    // without escapes.
    int getValue(SavedState& saved) {
        if (saved.prefs().typeOf(key)) {
            for (auto& e : saved.prefs().list())
                if (e.key == key) std::cout << e.value << "\n";
            return kOk;
        }
        for (auto& f : saved.wallet().list())
            if (f.name == key) {
                std::cout << f.amount << "\n";
                return kOk;
            }
        // A default still counts as an answer and exits with 0; the note in brackets tells it from
        // a saved value.
        if (const auto* k = keys::find(key); k && k->hasDefault) {
            std::cout << k->defaultValue << " (default; not saved)\n";
            return kOk;
        }
        std::cerr << "pawbound: \"" << escaped(key) << "\" is not saved\n";
        return kFailed;
    }

    // Both type checks run before the text is parsed, so a refused call changes nothing. A fund
    // skips them and goes to the wallet, not the saved values.
    int setValue(SavedState& saved) {
        PrefStore& prefs = saved.prefs();
        if (auto wanted = prefKeyType(type)) {
            // The game reads its keys with one type; another would read as absent, so refuse it.
            if (const auto* k = keys::find(key); k && k->type != *wanted) {
                std::cerr << "pawbound: the game keeps \"" << key << "\" as " << keyTypeName(k->type)
                          << "; it cannot hold " << type << "\n";
                return kUsage;
            }
            // Covers keys the game does not know as well: once "x" is saved as an int, storing it
            // as a string is refused until it is deleted.
            if (auto stored = prefs.typeOf(key); stored && prefTypeName(*stored) != type) {
                std::cerr << "pawbound: \"" << escaped(key) << "\" holds " << prefTypeName(*stored)
                          << "; delete it first to store " << type << "\n";
                return kUsage;
            }
        }
        bool ok = false;
        if (type == "int") {
            // The bounds are those of int, so the cast below cannot lose anything: 2147483648 is
            // refused here instead of wrapping.
            auto v = parseInteger(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            if (!v) return notA("a whole number from -2147483648 to 2147483647");
            ok = prefs.setInt(key, static_cast<int>(*v));
        } else if (type == "float") {
            auto v = parseFinite(value);
            // A finite double may still be too large for a float: 1e39 parses, but is above the
            // float maximum of about 3.4e38.
            if (!v || std::abs(*v) > std::numeric_limits<float>::max()) return notA("a finite float");
            ok = prefs.setFloat(key, static_cast<float>(*v));
        } else if (type == "string") {
            ok = prefs.setString(key, value);
        } else {
            // Reached for "fund" only, as the parser admits no other type. The bounds are those of
            // 64 bits, so negative amounts parse as well.
            auto v =
                parseInteger(value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
            if (!v) return notA("a whole number of at most 64 bits");
            ok = saved.wallet().setFunds(key, *v);
        }
        // Malformed text has already returned as a usage fault; what is left here is a store that
        // was refused or failed.
        return ok ? kOk : kFailed;
    }

    // Works on saved values only. The name of a fund is reported as not saved, because the wallet
    // is not searched.
    int deleteValue(SavedState& saved) {
        if (!saved.prefs().typeOf(key)) {
            std::cerr << "pawbound: \"" << escaped(key) << "\" is not saved\n";
            return kFailed;
        }
        return saved.prefs().deleteKey(key) ? kOk : kFailed;
    }

    // Returns the usage code itself, so a caller can report the text and leave in one statement.
    int notA(const char* what) const {
        std::cerr << "pawbound: \"" << escaped(value) << "\" is not " << what << "\n";
        return kUsage;
    }
};

struct ProgressCommand {
    std::string world = "Village";
    // Empty means show the progress; otherwise the file to install.
    std::string importFile;

    static void print(const std::string& name, const LevelDataRecord& r) {
        // Either list may be absent or shorter than the other, so the rows run to the longer one.
        // With 3 stars entries and 5 levels there are 5 rows, the last two with 0 stars.
        const size_t levels = std::max(r.Stars ? r.Stars->size() : 0, r.Levels ? r.Levels->size() : 0);
        std::cout << name << ": " << levels << " levels, highScore " << r.highScore
                  << ", IsGameStartedFirstTime " << (r.IsGameStartedFirstTime ? "true" : "false") << "\n";
        // Said outright, since an absent list would otherwise look the same as a list of zeros or
        // of locked levels.
        if (!r.Stars) std::cout << "Stars: null\n";
        if (!r.Levels) std::cout << "Levels: null\n";
        for (size_t i = 0; i < levels; ++i) {
            const bool open = r.Levels && i < r.Levels->size() && (*r.Levels)[i];
            const int stars = r.Stars && i < r.Stars->size() ? (*r.Stars)[i] : 0;
            std::cout << "level " << i + 1 << ": " << (open ? "unlocked" : "locked") << ", " << stars
                      << (stars == 1 ? " star" : " stars") << "\n";
        }
    }

    // Only the data folder: the progress file is all there is to read or replace.
    int run(const Common& common) {
        const auto options = common.options(false);
        DataDirectory dir(options.dataDir);
        // The same name the bot's unlockUpTo uses, so both work on one file for a world.
        const auto target = dir.path(world + ".dat");
        if (!importFile.empty()) {
            LevelProgressRead read = readLevelProgress(importFile);
            // The import is read in full before the target is touched, so a bad file leaves the
            // saved progress as it was.
            if (read.status != LevelProgressRead::Status::Read) {
                std::cerr << "pawbound: "
                          << (read.status == LevelProgressRead::Status::Missing
                                  ? importFile + ": no such file"
                                  : read.why)
                          << "; nothing installed\n";
                return kFailed;
            }
            // Asked before the save, because afterwards the file is there in any case and the
            // message could not tell.
            const bool replacing = std::filesystem::exists(target);
            // Written anew by our own writer, so the installed file is exactly what the game saves.
            saveLevelProgress(target, *read.record);
            std::cerr << "pawbound: installed " << importFile << " as " << target.string()
                      << (replacing ? ", replacing the progress saved there" : "") << "\n";
            print(target.filename().string(), *read.record);
            return kOk;
        }
        LevelProgressRead read = readLevelProgress(target);
        // A missing record is an ordinary state, so it is told on standard output, yet it exits
        // with 1 so that a caller can tell it from a record shown.
        if (read.status == LevelProgressRead::Status::Missing) {
            std::cout << target.filename().string() << ": no record; the " << world << " starts at level 1\n";
            return kFailed;
        }
        if (read.status == LevelProgressRead::Status::Damaged) {
            std::cerr << "pawbound: " << read.why << " (the game keeps it aside and starts the " << world
                      << " afresh)\n";
            return kFailed;
        }
        print(target.filename().string(), *read.record);
        return kOk;
    }
};

// The events kept for the analytics service, newest last. Opens only that store.
struct AnalyticsCommand {
    int last = 20;
    int run(const Common& common) {
        const auto options = common.options(false);
        DataDirectory dir(options.dataDir);
        const auto file = dir.path("analytics.db");
        // No file yet is a plain answer with exit code 0, and the store is not opened at all.
        if (!std::filesystem::exists(file)) {
            std::cout << "no analytics events yet (" << file.string() << ")\n";
            return kOk;
        }
        Log log;
        log.setEcho(false);
        AnalyticsStore store(file, log);
        for (const AnalyticsEvent& e : store.last(last))
            std::cout << e.id << " " << e.name << " " << e.params.dump() << (e.sent ? " sent" : " unsent")
                      << "\n";
        return kOk;
    }
};

// The words that are not options or options' values: the command the user meant, and so on.
std::vector<std::string> plainWords(int argc, char** argv, const std::vector<std::string>& optionsWithValue) {
    // Used only to word an error after a failed parse. With "--seed" in the list, "--seed 5 paly"
    // gives just "paly". Whatever starts with a dash is not a word, and "--seed=5" carries its own
    // value, so nothing after it is skipped.
    std::vector<std::string> out;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (!a.starts_with("-")) {
            out.push_back(a);
        } else if (a.find('=') == std::string::npos &&
                   std::find(optionsWithValue.begin(), optionsWithValue.end(), a) != optionsWithValue.end()) {
            // Passes over the option's value. When the option stands last, the index merely runs
            // past the end and the loop stops.
            ++i;
        }
    }
    return out;
}

// Works in a fixed order: declare, parse, check the settings file, dispatch. The parser holds
// references to the local variables below, so they must be declared outside the parse block and
// live until the command has run.
int runCommands(int argc, char** argv) {
    CLI::App app{"Pawbound, a dog's life in a village and a city"};
    app.require_subcommand(1);
    // Lets the general options stand after the subcommand too, as in "play --seed 3". Subcommands
    // take this setting over when they are created, so it must come before them.
    app.fallthrough();
    app.set_version_flag("--version", std::string("pawbound ") + PB_VERSION);
    Common common;
    // A CLI11 validator returns an empty text to accept and a message to refuse. Elsewhere an
    // empty path means "not given", so an empty argument is refused here instead of quietly
    // becoming the default.
    auto notEmpty = CLI::Validator(
        [](std::string& s) -> std::string { return s.empty() ? "must not be empty" : ""; }, "PATH");
    app.add_option("--data-dir", common.dataDir,
                   "Folder of the saved state (default: the user's data folder)")
        ->check(notEmpty);
    app.add_option("--content", common.contentDir, "Content folder (default: the game's own)")
        ->check(notEmpty);
    app.add_option("--config", common.config, "Settings file (JSON) that overrides the project's")
        ->check(notEmpty);
    // The pointer is kept so that play can ask whether a seed was typed; a seed in the script
    // counts only if not. The upper bound is that of int64_t, the same as for a script's seed.
    auto* seedOption = app.add_option("--seed", common.seed, "Seed of the random source")
                           ->check(CLI::Validator(
                               [](std::string& s) -> std::string {
                                   return parseInteger(s, 0, std::numeric_limits<int64_t>::max())
                                              ? ""
                                              : "not a whole number of 0 or more";
                               },
                               "SEED"));

    auto* play = app.add_subcommand("play", "Play the game");
    bool headless = false;
    std::string scriptFile, scene;
    double seconds = 0;
    play->add_flag("--headless", headless, "Run the frame loop without a window");
    play->add_option("--script", scriptFile, "Scripted input (see the README)");
    // Kept for its count(): 0 is a valid number of seconds, so the variable alone cannot tell
    // "--seconds 0" from no option.
    auto* secondsOption =
        play->add_option(
                "--seconds", seconds,
                "Seconds of game time to run (default: to the script's last line, else until stopped)")
            ->check(CLI::Validator(
                [](std::string& s) -> std::string {
                    // The limit is a named constant, but the message spells out 86400, so the two
                    // must be changed together.
                    auto v = parseFinite(s);
                    return v && *v >= 0 && *v <= kMaxScriptSeconds
                               ? ""
                               : "not a number of seconds from 0 to 86400";
                },
                "SECONDS"));
    auto* sceneOption =
        play->add_option("--scene", scene, "First scene (default: the first of the build list)");
    // Kept as text and parsed again when the run starts; the check below makes sure that second
    // parse succeeds.
    std::string date;
    play->add_option("--date", date, "The calendar day to play on, YYYY-MM-DD (default: today's)")
        ->check(CLI::Validator(
            [](std::string& s) -> std::string {
                return CalendarDate::parse(s) ? "" : "not a date YYYY-MM-DD";
            },
            "DATE"));
    // The parser fills this directly. Width and height that were not typed are replaced later by
    // the player's settings, which is why their options are kept.
    DesktopOptions desktop;
    bool noVsync = false;
    auto* widthOption = play->add_option("--width", desktop.width, "Window width (default: the settings')")
                            ->check(CLI::Range(64, 16384));
    auto* heightOption =
        play->add_option("--height", desktop.height, "Window height (default: the settings')")
            ->check(CLI::Range(64, 16384));
    play->add_flag("--fullscreen", desktop.fullscreen, "Start in fullscreen (F11 toggles)");
    play->add_flag("--no-vsync", noVsync, "Do not wait for the screen's refresh");
    play->add_option("--frame-cap", desktop.frameCap, "Frames a second at most, 0 for no cap")
        ->check(CLI::Range(0, 1000));

    std::string recordFile;
    play->add_option("--record", recordFile, "Write what you do in the window as a play script to FILE")
        ->check(notEmpty);

    auto* controls = app.add_subcommand("controls", "Show the controls and what each is bound to");

    auto* screenshot =
        app.add_subcommand("screenshot", "Play a script headless and save the picture at a moment");
    std::string shotScript, shotOut, shotSize = "1280x720";
    double shotAt = 0;
    screenshot->add_option("--script", shotScript, "Scripted input to play")->required();
    screenshot->add_option("--at", shotAt, "Seconds of play before the picture")
        ->required()
        ->check(CLI::Range(0.0, 3600.0));
    screenshot->add_option("--out", shotOut, "PNG file to write")->required()->check(notEmpty);
    screenshot->add_option("--size", shotSize, "Picture size, WIDTHxHEIGHT (16 to 8192 a side)");

    PrefsCommand prefsCommand;
    auto* prefs = app.add_subcommand("prefs", "Show and edit saved values");
    // Exactly one of the four must follow, which also lets get, set and delete share one key
    // field: two of them cannot be parsed together.
    prefs->require_subcommand(1);
    prefsCommand.list = prefs->add_subcommand("list", "List every saved value and fund");
    prefsCommand.get = prefs->add_subcommand("get", "Show one saved value or fund (or its default)");
    prefsCommand.get->add_option("key", prefsCommand.key)->required();
    prefsCommand.set = prefs->add_subcommand("set", "Set one saved value or fund");
    prefsCommand.set->add_option("key", prefsCommand.key)->required();
    prefsCommand.set->add_option("value", prefsCommand.value)->required();
    prefsCommand.set->add_option("--type", prefsCommand.type, "int, float, string or fund")
        ->check(CLI::IsMember({"int", "float", "string", "fund"}));
    prefsCommand.del = prefs->add_subcommand("delete", "Remove one saved value");
    prefsCommand.del->add_option("key", prefsCommand.key)->required();

    AnalyticsCommand analyticsCommand;
    auto* analytics =
        app.add_subcommand("analytics", "Show the newest analytics events kept in the data folder");
    analytics->add_option("--last", analyticsCommand.last, "How many (default 20)")
        ->check(CLI::Range(1, 100000));

    auto* check = app.add_subcommand("check-content", "Validate every file of the content folder");

    BotCommandOptions botOptions;
    auto* botCmd =
        app.add_subcommand("bot", "Let the bot play a world's quests headless, or report their balance");
    auto* botWorld = botCmd->add_option("--world", botOptions.world, "Village or City")
                         ->check(CLI::IsMember({"Village", "City"}));
    // A plain number for the parser to fill; it is moved into the optional quest only when the
    // option was typed, so its 0 does not reach the bot.
    int botQuest = 0;
    auto* botQuestOption =
        botCmd->add_option("--quest", botQuest, "One quest, from 1 (default: the whole chain in order)")
            ->check(CLI::Range(1, 100000));
    botCmd->add_flag("--report", botOptions.report,
                     "Play every quest of both worlds on several seeds and write the balance table");
    auto* botSeeds = botCmd->add_option("--seeds", botOptions.seeds, "Seeds a quest for --report (default 3)")
                         ->check(CLI::Range(1, 1000));
    // The bounds mean from 1000 down to 10 frames in a game second.
    botCmd->add_option("--frame-step", botOptions.frameStep, "Seconds a frame (default 1/60)")
        ->check(CLI::Range(0.001, 0.1));
    botCmd->add_flag("--each", botOptions.each,
                     "Every quest alone on a fresh data folder, instead of the chain");
    bool botTrace = false;
    botCmd->add_flag("--trace", botTrace,
                     "Say on standard error each thing the bot turns to, with its game time");
    auto* botOut = botCmd->add_option("--out", botOptions.out, "The report's file (default: standard output)")
                       ->check(notEmpty);

    ProgressCommand progressCommand;
    auto* progress =
        app.add_subcommand("progress", "Show a world's level progress, or install a progress file");
    progress->add_option("--world", progressCommand.world, "Village or City (default Village)")
        ->check(CLI::IsMember({"Village", "City"}));
    progress->add_option("--import", progressCommand.importFile, "A progress file to check and install")
        ->check(notEmpty);

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        // Help and version arrive as exceptions too. Success derives from ParseError, so this
        // handler must come first, or asking for help would end as a usage fault.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // CLI11 would say only that a command is required or an argument was not expected.
        const auto words = plainWords(
            argc, argv,
            {"--data-dir",  "--content", "--config", "--seed", "--script", "--seconds", "--scene",
             "--type",      "--world",   "--import", "--date", "--last",   "--width",   "--height",
             "--frame-cap", "--at",      "--out",    "--size", "--record", "--quest",   "--seeds"});
        // No subcommand was recognised although a plain word is there, so the first word is taken
        // for the mistyped command, as in "pawbound paly".
        if (!play->parsed() && !screenshot->parsed() && !prefs->parsed() && !check->parsed() &&
            !progress->parsed() && !analytics->parsed() && !controls->parsed() && !botCmd->parsed() &&
            !words.empty()) {
            std::cerr << "pawbound: unknown command \"" << words[0]
                      << "\" (commands: play, bot, screenshot, prefs, progress, analytics, check-content, "
                         "controls)\n";
            return kUsage;
        }
        if (prefs->parsed() && !prefsCommand.list->parsed() && !prefsCommand.get->parsed() &&
            !prefsCommand.set->parsed() && !prefsCommand.del->parsed()) {
            // words[0] is "prefs" itself, so the mistaken part is words[1]. With nothing after
            // "prefs", the parser's own message is used.
            if (words.size() > 1) {
                std::cerr << "pawbound: unknown prefs command \"" << words[1]
                          << "\" (list, get, set, delete)\n";
                return kUsage;
            }
        }
        // Prints the parser's message, but its return value is dropped: CLI11 has a number of its
        // own for each kind of error, and callers are promised 2.
        app.exit(e);
        return kUsage;
    }

    // Done once, ahead of the dispatch, so a faulty settings file stops any command, even one that
    // would not use it. An empty reason means that the file is accepted.
    if (!common.config.empty()) {
        ContentLibrary content(common.options(false).contentDir);
        if (std::string why = checkConfigFile(content, common.config); !why.empty()) {
            std::cerr << why << "\n";
            return kUsage;
        }
    }

    if (check->parsed()) return checkContent(common);

    if (botCmd->parsed()) {
        // The option parser cannot judge these combinations from single values, so they are
        // checked by hand before any content is read.
        if (!botOptions.report && botOptions.world.empty()) {
            std::cerr << "pawbound: bot needs --world Village|City, or --report\n";
            return kUsage;
        }
        // The number of seeds has a default, so its value cannot show whether it was typed; only
        // count() can.
        if (!botOptions.report && (botSeeds->count() || botOut->count())) {
            std::cerr << "pawbound: --seeds and --out go with --report\n";
            return kUsage;
        }
        if (botOptions.each && (botQuestOption->count() || !common.dataDir.empty() || botOptions.report)) {
            std::cerr << "pawbound: --each plays every quest on a folder of its own; not with --quest, "
                         "--data-dir or --report\n";
            return kUsage;
        }
        if (botOptions.report && botQuestOption->count()) {
            std::cerr << "pawbound: --report plays every quest; --quest goes without it\n";
            return kUsage;
        }
        (void)botWorld;
        // Left unset otherwise, which the bot command reads as the whole chain.
        if (botQuestOption->count()) botOptions.quest = botQuest;
        const auto options = common.options(false);
        botOptions.contentDir = options.contentDir;
        botOptions.configFile = options.configFile;
        botOptions.seed = common.seed;
        // An empty folder makes the bot work in a scratch folder of its own, so the user's saved
        // games are played on only when --data-dir names them.
        botOptions.dataDir = common.dataDir;
        // A content fault would otherwise surface in the middle of a quest and could pass for a
        // loss.
        ContentCheck found = checkContentFolder(botOptions.contentDir);
        if (!found.errors.empty()) {
            for (auto& e : found.errors) std::cerr << e << "\n";
            std::cerr << "pawbound: not playing: " << found.errors.size()
                      << " content errors (pawbound check-content lists them)\n";
            return kFailed;
        }
        // Lives to the end of this block, so the handlers are in place just for the bot's run.
        StopSignals stopSignals;
        botOptions.stop = &gStopSignal;
        if (botTrace) botOptions.trace = &std::cerr;
        const int rc = runBotCommand(botOptions, std::cout, std::cerr);
        // The usual shell convention, which takes the place of the bot's own code: SIGINT is 2 and
        // gives 130, SIGTERM is 15 and gives 143.
        if (gStopSignal) return 128 + gStopSignal;
        return rc;
    }

    if (controls->parsed()) {
        // Only the bindings file, read and never changed: the game is the one to keep a damaged one aside.
        Log log;
        log.setEcho(false);
        const auto file = configFolder() / "controls.json";
        ControlBindings bindings;
        const bool read = loadBindingsFile(file, bindings, log, false);
        // The log does not echo, so its warnings are passed on by hand to standard error, and
        // standard output holds only the controls.
        for (const auto& e : log.entries())
            if (e.level == LogLevel::Warning) std::cerr << "pawbound: " << e.text << "\n";
        std::cout << "# " << (read ? file.string() : "the default controls") << "\n" << bindings.describe();
        return kOk;
    }

    if (screenshot->parsed()) {
        ScreenshotOptions shot;
        shot.out = shotOut;
        int w = 0, h = 0;
        char x = 0, rest = 0;
        std::istringstream size(shotSize);
        // "1280x720" reads as 1280, 'x' and 720, and then the read of one more character must
        // fail. "1280x720p" is refused because the p is still there. The bounds are tested last,
        // once both numbers are known to be read.
        if (!(size >> w >> x >> h) || x != 'x' || (size >> rest) || w < 16 || h < 16 || w > 8192 ||
            h > 8192) {
            std::cerr << "--size " << shotSize << ": expected WIDTHxHEIGHT, 16 to 8192 a side\n";
            return kUsage;
        }
        shot.width = w;
        shot.height = h;
        HeadlessOptions options;
        options.seconds = shotAt;
        std::string error;
        options.script = loadScript(shotScript, error);
        // The script is loaded before the content check, so a wrong path is reported without the
        // longer check.
        if (!options.script) {
            std::cerr << error << "\n";
            return kUsage;
        }
        ContentCheck found = checkContentFolder(common.options(false).contentDir);
        if (!found.errors.empty()) {
            for (auto& e : found.errors) std::cerr << e << "\n";
            std::cerr << "pawbound: no picture: " << found.errors.size()
                      << " content errors (pawbound check-content lists them)\n";
            return kFailed;
        }
        // Built only now, once size, script and content have passed, since it is the heavy step.
        Runtime runtime(common.options(false));
        return takeScreenshot(runtime, options, shot, std::cout, std::cerr);
    }

    if (play->parsed()) {
        // The display is asked for only when a window is wanted. Without one the run goes on
        // headless, with a note on standard error, and is not a failure.
        const bool window = !headless && DesktopWindow::displayAvailable();
        if (!headless && !window) std::cerr << "no display to open a window on; playing headless\n";
        HeadlessOptions options;
        options.diagnostics = &std::cerr;
        // When neither branch applies, seconds stays unset, and a headless run lasts to the
        // script's last line or until it is stopped.
        if (secondsOption->count()) options.seconds = seconds;
        // A window plays until it is closed unless told how long, whatever the script.
        else if (window)
            options.seconds = kMaxScriptSeconds;
        // Also catches the case where a window was wanted but no display was found.
        if (!recordFile.empty() && !window) {
            std::cerr << "pawbound: --record writes what a person does in the window; there is no window to "
                         "play in\n";
            return kUsage;
        }
        if (!scriptFile.empty()) {
            std::string error;
            options.script = loadScript(scriptFile, error);
            if (!options.script) {
                std::cerr << error << "\n";
                return kUsage;
            }
        }
        // A script made by --record says how its run started; the command line still wins.
        Common started = common;
        // With seed 7 in the script and "--seed 9" typed, the option's count is 1 and 9 stays. The
        // seed goes into the copy, while the scene goes into the variable that --scene fills.
        if (options.script) {
            if (auto s = options.script->start("seed"); s && !seedOption->count())
                started.seed =
                    static_cast<uint64_t>(*parseInteger(*s, 0, std::numeric_limits<int64_t>::max()));
            if (auto s = options.script->start("scene"); s && !sceneOption->count()) scene = *s;
        }
        options.startScene = scene;
        // A fault found in the middle of play would end the game there; find them all first.
        ContentCheck found = checkContentFolder(common.options(false).contentDir);
        if (!found.errors.empty()) {
            for (auto& e : found.errors) std::cerr << e << "\n";
            std::cerr << "pawbound: not playing: " << found.errors.size()
                      << " content errors (pawbound check-content lists them)\n";
            return kFailed;
        }
        RuntimeOptions runOptions = started.options(false);
        // The option's own check has already parsed this text, so a date comes out. Without --date
        // the field stays unset.
        if (!date.empty()) runOptions.date = CalendarDate::parse(date);
        // Declared before the runtime, so it outlives it; the desktop options hold a pointer to it
        // during play.
        SessionRecorder recorder;
        if (!recordFile.empty()) {
            std::string error;
            // Opened before play begins, so a file that cannot be written is reported now and not
            // after a whole session.
            if (!recorder.open(recordFile, error)) {
                std::cerr << "pawbound: " << error << "\n";
                return kUsage;
            }
            // The day is fixed for the session and said in the script, so the replay lives it too.
            if (!runOptions.date) runOptions.date = Calendar::localToday();
            // Recording needs a script to put the date line in, even when none was given to play.
            if (!options.script) options.script = PlayScript{};
            bool hasDate = false;
            // Only a date line at time 0 counts, as a later one does not say on which day the
            // session begins. A script that has one is left alone.
            for (const auto& l : options.script->lines) hasDate = hasDate || (l.verb == "date" && l.at == 0);
            if (!hasDate)
                options.script->lines.insert(options.script->lines.begin(),
                                             ScriptLine{0, 0, "date", {runOptions.date->text()}});
            // The scene is written by name, so the recording does not depend on the build list's
            // order at replay. With an empty build list the name stays empty.
            std::string first = scene;
            if (first.empty()) {
                ContentLibrary content(runOptions.contentDir);
                if (!content.buildScenes().empty()) first = content.buildScenes().front();
            }
            // Comes after the date line is in place, so the recorder sees it, and takes the seed
            // after the script's own has been applied.
            recorder.start(started.seed, first, *options.script);
            desktop.recorder = &recorder;
            desktop.fixedStep = true;
        }
        Runtime runtime(runOptions);
        options.interrupt = &gStopSignal;
        // Set up after the runtime is built, so an interrupt during loading still has its former
        // effect. The constructor also clears the flag that the run polls.
        StopSignals stopSignals;
        desktop.vsync = !noVsync;
        if (window) {
            // The player's settings are taken from the settings folder for a window only; a
            // headless run does not look at them.
            runtime.playerOptions().useFolder(configFolder(), runtime.saver());
            const PlayerSettings& settings = runtime.playerOptions().settings();
            // A typed size wins over the saved one, even if it equals the default, because count()
            // is asked and not the value.
            if (!widthOption->count()) desktop.width = settings.width;
            if (!heightOption->count()) desktop.height = settings.height;
            // Either source can turn fullscreen on; the flag cannot turn off what is saved.
            desktop.fullscreen = desktop.fullscreen || settings.fullscreen;
        }
        int rc = window ? runDesktop(runtime, options, desktop, std::cout, std::cerr)
                        : runHeadless(runtime, options, std::cout);
        runtime.playerOptions().flush();
        if (recorder.isOpen()) {
            std::string error;
            // Ends the recording at the engine's unscaled time. A failure here turns a success
            // into kFailed, but does not replace a code that already tells of a fault.
            if (!recorder.finish(runtime.engine().time().unscaledTime, error)) {
                std::cerr << "pawbound: " << error << "\n";
                if (rc == kOk) rc = kFailed;
            }
        }
        // Comes after the recording is finished, so a session ended by a signal still has its
        // script completed.
        if (gStopSignal) return 128 + gStopSignal;
        return rc;
    }

    if (prefs->parsed()) return prefsCommand.run(common);
    if (progress->parsed()) return progressCommand.run(common);
    if (analytics->parsed()) return analyticsCommand.run(common);
    // The parser demands one subcommand and each has its branch above, so this only closes the
    // function.
    return kOk;
}

}  // namespace

// The one way in from outside. An exception that escapes a command becomes a message and kFailed,
// after the locals of runCommands, such as the signal handlers, have been cleaned up.
int runCli(int argc, char** argv) {
    int rc = kOk;
    try {
        rc = runCommands(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "pawbound: " << e.what() << "\n";
        rc = kFailed;
    }
    // Output that did not arrive is a failure the caller must see, not a quiet success.
    errno = 0;
    // errno was just cleared, so a value found after this comes from this flush. If an earlier
    // write failed, it may still be 0, and the message then gives no reason.
    std::cout.flush();
    if (!std::cout) {
        // Copied at once, because writing the message may change errno.
        int why = errno;
        std::cerr << "pawbound: cannot write to standard output"
                  << (why ? std::string(": ") + std::strerror(why) : "") << "\n";
        std::cout.clear();
        // An earlier failure keeps its own code; only a success is turned into a failure.
        return rc == kOk ? kFailed : rc;
    }
    return rc;
}

}  // namespace pb::app
