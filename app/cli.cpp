#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>

#include "app/content_check.h"
#include "app/headless_player.h"
#include "app/play_script.h"
#include "app/runtime.h"
#include "game/quests/saved_keys.h"

namespace pb::app {

namespace {

volatile std::sig_atomic_t gStopSignal = 0;

void onStopSignal(int signal) {
    gStopSignal = signal;
}

// While alive, SIGINT and SIGTERM ask the run to stop after its frame; a second one ends the
// process at once, as the handler resets to the default on the first.
class StopSignals {
  public:
    StopSignals() {
        gStopSignal = 0;
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

struct Common {
    std::string dataDir;
    std::string contentDir;
    std::string config;
    uint64_t seed = 1;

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

int checkContent(const Common& common) {
    ContentCheck check = checkContentFolder(common.options(false).contentDir);
    for (auto& e : check.errors) std::cerr << e << "\n";
    std::cout << check.files << " content files checked, " << check.errors.size() << " errors\n";
    return check.errors.empty() ? 0 : 1;
}

}  // namespace

int runCli(int argc, char** argv) {
    CLI::App app{"Pawbound, a dog's life in a village and a city"};
    app.require_subcommand(1);
    app.fallthrough();
    Common common;
    app.add_option("--data-dir", common.dataDir,
                   "Folder of the saved state (default: the user's data folder)");
    app.add_option("--content", common.contentDir, "Content folder (default: the game's own)");
    app.add_option("--config", common.config, "Settings file (JSON) that overrides the project's");
    app.add_option("--seed", common.seed, "Seed of the random source");

    auto* play = app.add_subcommand("play", "Play the game");
    bool headless = false;
    std::string scriptFile, scene;
    double seconds = 0;
    play->add_flag("--headless", headless, "Run the frame loop without a window");
    play->add_option("--script", scriptFile, "Scripted input (see the README)");
    auto* secondsOption =
        play->add_option(
                "--seconds", seconds,
                "Seconds of game time to run (default: to the script's last line, else until stopped)")
            ->check(CLI::Validator(
                [](std::string& s) -> std::string {
                    auto v = parseFinite(s);
                    return v && *v >= 0 && *v <= kMaxScriptSeconds
                               ? ""
                               : "not a number of seconds from 0 to 86400";
                },
                "SECONDS"));
    play->add_option("--scene", scene, "First scene (default: the first of the build list)");

    auto* prefs = app.add_subcommand("prefs", "Show and edit saved values");
    prefs->require_subcommand(1);
    auto* list = prefs->add_subcommand("list", "List every saved value and fund");
    auto* get = prefs->add_subcommand("get", "Show one saved value (or its default)");
    std::string key, value, type = "int";
    get->add_option("key", key)->required();
    auto* set = prefs->add_subcommand("set", "Set one saved value or fund");
    set->add_option("key", key)->required();
    set->add_option("value", value)->required();
    set->add_option("--type", type, "int, float, string or fund")
        ->check(CLI::IsMember({"int", "float", "string", "fund"}));

    auto* check = app.add_subcommand("check-content", "Validate every scene, template and animator file");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }

    try {
        if (check->parsed()) return checkContent(common);

        if (play->parsed()) {
            if (!headless) std::cerr << "the desktop window is not built yet; running headless\n";
            HeadlessOptions options;
            if (secondsOption->count()) options.seconds = seconds;
            options.startScene = scene;
            if (!scriptFile.empty()) {
                std::string error;
                options.script = loadScript(scriptFile, error);
                if (!options.script) {
                    std::cerr << error << "\n";
                    return 2;
                }
            }
            // A fault found in the middle of play would end the game there; find them all first.
            ContentCheck found = checkContentFolder(common.options(false).contentDir);
            if (!found.errors.empty()) {
                for (auto& e : found.errors) std::cerr << e << "\n";
                std::cerr << "pawbound: not playing: " << found.errors.size()
                          << " content errors (pawbound check-content lists them)\n";
                return 1;
            }
            Runtime runtime(common.options(false));
            options.interrupt = &gStopSignal;
            StopSignals stopSignals;
            int rc = runHeadless(runtime, options, std::cout);
            if (gStopSignal) return 128 + gStopSignal;
            return rc;
        }

        if (prefs->parsed()) {
            Runtime runtime(common.options(true));
            if (list->parsed()) {
                for (auto& e : runtime.prefs().list())
                    std::cout << e.key << " (" << prefTypeName(e.type) << ") = " << e.value << "\n";
                for (auto& f : runtime.wallet().list())
                    std::cout << "fund " << f.name << " = " << f.amount << "\n";
                return 0;
            }
            if (get->parsed()) {
                if (auto t = runtime.prefs().typeOf(key)) {
                    for (auto& e : runtime.prefs().list())
                        if (e.key == key) std::cout << e.value << "\n";
                    (void)t;
                    return 0;
                }
                if (const auto* k = game::keys::find(key); k && k->hasDefault) {
                    std::cout << k->defaultValue << " (default; not saved)\n";
                    return 0;
                }
                std::cerr << "\"" << key << "\" is not saved\n";
                return 1;
            }
            if (set->parsed()) {
                bool ok = true;
                try {
                    if (type == "int") ok = runtime.prefs().setInt(key, std::stoi(value));
                    if (type == "float") ok = runtime.prefs().setFloat(key, std::stof(value));
                    if (type == "string") ok = runtime.prefs().setString(key, value);
                    if (type == "fund") ok = runtime.wallet().setFunds(key, std::stoll(value));
                } catch (const std::exception&) {
                    std::cerr << "\"" << value << "\" is not a " << type << "\n";
                    return 1;
                }
                return ok ? 0 : 1;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "pawbound: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace pb::app
