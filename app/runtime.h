#pragma once
// Everything a run of the game needs, wired together: the world, the saved state in the data
// directory, the content folder and the scene manager.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/saved_state.h"
#include "app/service_settings.h"
#include "platform/audio/audio_mix.h"
#include "platform/core/calendar.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/navigation/physics_geometry_source.h"
#include "platform/net/web_client.h"
#include "platform/physics/physics_world.h"
#include "platform/physics2d/physics2d_world.h"
#include "platform/scene/content_library.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/analytics.h"
#include "platform/sdk/app_update.h"
#include "platform/sdk/application.h"
#include "platform/sdk/notifications.h"
#include "platform/sdk/rewarded_video.h"
#include "platform/sdk/simulated_ad_network.h"
#include "platform/storage/file_saver.h"
#include "platform/storage/player_options.h"

namespace pb {
class AnimatorControllerLibrary;
class NavigationWorld;
}  // namespace pb

namespace pb::app {

struct RuntimeOptions {
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;  // empty: the user's data directory
    std::optional<std::filesystem::path> configFile;
    uint64_t seed = 1;
    bool echoLog = true;
    std::optional<CalendarDate> date;  // empty: the local clock's day
};

// The built-in content folder, or $PAWBOUND_CONTENT when set.
std::filesystem::path defaultContentDir();

class Runtime {
  public:
    explicit Runtime(const RuntimeOptions& options);
    ~Runtime();

    Engine& engine() { return engine_; }
    PrefStore& prefs() { return saved_->prefs(); }
    WalletStore& wallet() { return saved_->wallet(); }
    ContentLibrary& content() { return content_; }
    SceneManager& scenes() { return *scenes_; }
    // Rebuilt from the scene's geometry (or the cache) after every scene load.
    NavigationWorld& navigation() { return *navigation_; }
    PhysicsWorld& physics() { return *physics_; }
    Physics2DWorld& physics2d() { return *physics2d_; }
    Input& input() { return *input_; }
    // What headless play feeds; the Input service reads it.
    ScriptedInputSource& scriptedInput() { return inputSource_; }
    // The simulated ad networks; a script ends the ad on screen through them.
    SimulatedAdNetworks& adNetworks() { return *adNetworks_; }
    HeadlessApplication& application() { return application_; }
    Calendar& calendar() { return calendar_; }
    // The mix levels the settings set and the audio device plays by.
    AudioMix& audioMix() { return mix_; }
    // The player's settings and bindings: defaults in memory until a desktop run reads the config folder.
    PlayerOptions& playerOptions() { return *playerOptions_; }
    Analytics& analytics() { return *analytics_; }
    WebClient& web() { return *web_; }
    Notifications& notifications() { return *notifications_; }
    const DataDirectory& dataDir() const { return saved_->dataDir(); }
    // Replaces the level-progress files off the main thread.
    FileSaver& saver() { return *saver_; }

  private:
    Engine engine_;
    ContentLibrary content_;
    std::unique_ptr<SavedState> saved_;
    std::unique_ptr<SceneLoader> loader_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Physics2DWorld> physics2d_;
    std::unique_ptr<PhysicsGeometrySource> physicsGeometry_;  // outlives the world it feeds
    std::unique_ptr<NavigationWorld> navigation_;
    std::unique_ptr<AnimatorControllerLibrary> animators_;
    ScriptedInputSource inputSource_;
    std::unique_ptr<SimulatedAdNetworks> adNetworks_;
    std::unique_ptr<RewardedVideoProvider> videos_;
    HeadlessApplication application_{engine_.log()};
    Calendar calendar_;
    AudioMix mix_;
    std::unique_ptr<PlayerOptions> playerOptions_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<WebClient> web_;
    std::unique_ptr<AnalyticsStore> analyticsStore_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<Notifications> notifications_;
    std::unique_ptr<AppUpdateService> updates_;
    // Last, so it goes first: every save asked for is on the disk before the world ends.
    std::unique_ptr<FileSaver> saver_;
    void startAnalytics(const ServiceSettings& settings);
    void startAds(const ServiceSettings& settings, uint64_t seed);
};

// What is wrong with a settings file given by --config (it must exist and hold only settings
// the game knows, each of the right kind), or nothing. The message names the file and the place.
std::string checkConfigFile(const ContentLibrary& content, const std::filesystem::path& config);

// Starting balances of the wallet: the project settings, then the config file's, which win.
// Throws std::runtime_error naming the fault when the config file fails checkConfigFile.
StartingBalances startingBalances(const ContentLibrary& content,
                                  const std::optional<std::filesystem::path>& config, Log& log);

}  // namespace pb::app
