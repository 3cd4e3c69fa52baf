/*
 * Builds and tears down one complete game run around a single engine. Starting balances are merged
 * first from the project settings and then from an optional config file, and are handed to the
 * wallet store as it is created. The constructor then builds the scene, physics, navigation and
 * input parts on the same engine and registers several of them as services through raw pointers,
 * while Runtime keeps ownership.
 */
#include "app/runtime.h"

#include <cstdlib>
#include <fstream>

#include "platform/animation/animator_controller_library.h"
#include "platform/navigation/navigation_world.h"

namespace pb::app {

std::filesystem::path defaultContentDir() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("PAWBOUND_CONTENT"); env && *env) return env;
    return PB_CONTENT_DIR;
}

namespace {
// Entries are merged into `out`: a missing wallet is silently accepted, and one bad amount skips
// only that fund.
void readBalances(const nlohmann::json& j, StartingBalances& out, const std::string& where, Log& log) {
    if (!j.is_object() || !j.contains("wallet")) return;
    const auto& w = j["wallet"];
    if (!w.is_object() || !w.contains("startingBalance") || !w["startingBalance"].is_object()) {
        log.warning(where + ": wallet: expected {\"startingBalance\": {fund: amount}}");
        return;
    }
    for (auto& [fund, amount] : w["startingBalance"].items()) {
        if (!amount.is_number_integer()) {
            log.warning(where + ": wallet.startingBalance." + fund + ": expected an integer");
            continue;
        }
        // Overwrites rather than adds: coins 100 from the project and 500 from the config give
        // 500, while a fund the config omits keeps its earlier amount.
        out[fund] = amount.get<int64_t>();
    }
}
}  // namespace

StartingBalances startingBalances(const ContentLibrary& content,
                                  const std::optional<std::filesystem::path>& config, Log& log) {
    // Both funds exist at zero even when neither source names them.
    StartingBalances balances{{"coins", 0}, {"cash", 0}};
    readBalances(content.settings(), balances, "content/project.json", log);
    if (config) {
        std::string error;
        auto j = content.readJson(*config, error);
        // An unreadable config costs only a warning; the project's balances stand.
        if (!j)
            log.warning(error);
        else
            readBalances(*j, balances, config->string(), log);
    }
    return balances;
}

Runtime::Runtime(const RuntimeOptions& options)
    : engine_(options.seed), dataDir_(options.dataDir), content_(options.contentDir) {
    engine_.log().setEcho(options.echoLog);
    // Logged after the echo option is applied, so these errors obey it too.
    for (auto& e : content_.settingsErrors()) engine_.log().error(e);
    db_ = std::make_unique<Database>(dataDir_.path("prefs.db"), engine_.log());
    prefs_ = std::make_unique<PrefStore>(*db_);
    wallet_ =
        std::make_unique<WalletStore>(*db_, startingBalances(content_, options.configFile, engine_.log()));
    engine_.setService<PrefStore>(prefs_.get());
    engine_.setService<WalletStore>(wallet_.get());
    loader_ = std::make_unique<SceneLoader>(engine_, content_);
    scenes_ = std::make_unique<SceneManager>(engine_, *loader_);
    physics_ = std::make_unique<PhysicsWorld>(engine_, content_.root() / "terrains");
    NavigationOptions navigation;
    navigation.cacheFolder = dataDir_.path("navcache");
    navigation_ = std::make_unique<NavigationWorld>(engine_, navigation);
    physicsGeometry_ = std::make_unique<PhysicsGeometrySource>(engine_);
    // Created after the navigation world but declared before it in the class, so it is destroyed
    // later.
    navigation_->addSource(*physicsGeometry_);
    scenes_->onSceneLoaded([this](const std::string&) { navigation_->buildFromScene(); });
    animators_ = std::make_unique<AnimatorControllerLibrary>(content_.root() / "animators");
    engine_.setService<AnimatorControllerLibrary>(animators_.get());
    input_ = std::make_unique<Input>(engine_, &inputSource_);
    engine_.setService<RewardedVideoProvider>(&videos_);
}

// This body runs before any member is destroyed, so the stores, physics and navigation still exist
// while components shut down.
Runtime::~Runtime() {
    // The scene's components may still write saved values as they go; end them first.
    engine_.unloadScene(engine_.activeSceneId());
    engine_.unloadScene(Engine::kPersistentScene);
}

}  // namespace pb::app
