#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/headless_player.h"
#include "app/play_script.h"
#include "app/runtime.h"
#include "game/quests/saved_keys.h"
#include "platform/animation/animator_controller.h"
#include "platform/core/type_builder.h"
#include "platform/scene/scene_loader.h"

namespace pb::app {

namespace {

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
    ContentLibrary content(common.options(false).contentDir);
    std::vector<std::string> errors = content.settingsErrors();
    size_t files = 0;
    for (const auto& name : content.listNames("scenes")) {
        ++files;
        for (auto& e : SceneLoader::checkScene(content, name)) errors.push_back(e);
    }
    for (const auto& name : content.listNames("templates")) {
        ++files;
        for (auto& e : SceneLoader::checkTemplate(content, name)) errors.push_back(e);
    }
    for (const auto& name : content.listNames("animators")) {
        ++files;
        std::string error;
        auto j = content.readJson(content.animatorPath(name), error);
        if (!j) {
            errors.push_back(error);
            continue;
        }
        std::vector<std::string> why;
        if (!AnimatorController::parse(j->dump(), content.relative(content.animatorPath(name)).string(), why))
            errors.insert(errors.end(), why.begin(), why.end());
    }
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(content.root() / "scripts", ec)) {
        if (entry.path().extension() != ".txt") continue;
        ++files;
        std::string error;
        if (!loadScript(entry.path(), error)) errors.push_back(error);
    }
    for (auto& e : errors) std::cerr << e << "\n";
    // References to a kind of asset whose folder is not there yet are not checked; say so, so a
    // missing folder is not mistaken for a clean one.
    std::vector<std::string> unchecked = content.uncheckedAssetKinds();
    if (!unchecked.empty()) {
        std::cout << "not checked yet:";
        for (size_t i = 0; i < unchecked.size(); ++i) std::cout << (i ? ", " : " ") << unchecked[i];
        std::cout << "\n";
    }
    std::cout << files << " content files checked, " << errors.size() << " errors\n";
    return errors.empty() ? 0 : 1;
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
    double seconds = 60;
    play->add_flag("--headless", headless, "Run the frame loop without a window");
    play->add_option("--script", scriptFile, "Scripted input (see the README)");
    play->add_option("--seconds", seconds, "Seconds of game time to run")->check(CLI::Range(0.0, 86400.0));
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
            options.seconds = seconds;
            options.startScene = scene;
            if (!scriptFile.empty()) {
                std::string error;
                options.script = loadScript(scriptFile, error);
                if (!options.script) {
                    std::cerr << error << "\n";
                    return 2;
                }
            }
            Runtime runtime(common.options(false));
            return runHeadless(runtime, options, std::cout);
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
