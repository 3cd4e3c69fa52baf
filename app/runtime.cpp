/*
 * Builds a run of the game and takes it apart again. The constructor first reads the settings,
 * project file before config file so that the latter wins, and opens the saved state; then it
 * creates the worlds, stores and online services, and registers many of them with the engine as
 * plain pointers to objects the Runtime owns. The reading helpers gather problems in a list, and
 * their callers choose whether to log or throw. Because of those pointers, both the order of
 * construction and the order in the destructor matter.
 */
#include "app/runtime.h"

#include <cstdlib>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "ads/ad_buttons.h"
#include "ads/ads_sequence.h"
#include "ads/cross_promo.h"
#include "ads/mediated_rewarded_video.h"
#include "ads/reader.h"
#include "platform/animation/animator_controller_library.h"
#include "platform/core/game_object.h"
#include "platform/navigation/navigation_world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace pb::app {

std::filesystem::path defaultContentDir() {
    // A variable that is set but empty counts as unset, so the built-in folder is used.
    if (const char* env = std::getenv("PAWBOUND_CONTENT"); env && *env) return env;
    return PB_CONTENT_DIR;
}

namespace {

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

// The wallet settings of `j` into `out`; what is wrong with them goes to `problems`.
void readBalances(const nlohmann::json& j, StartingBalances& out, const std::string& where,
                  std::vector<std::string>& problems) {
    // Having no wallet section is no problem; `out` then keeps what it held.
    if (!j.is_object() || !j.contains("wallet")) return;
    const auto& w = j["wallet"];
    // The size test refuses any other key beside startingBalance, so a misspelt setting is
    // reported rather than passed over.
    if (!w.is_object() || !w.contains("startingBalance") || !w["startingBalance"].is_object() ||
        w.size() != 1) {
        problems.push_back(where + ": wallet: expected {\"startingBalance\": {fund: amount}}");
        return;
    }
    for (auto& [fund, amount] : w["startingBalance"].items()) {
        // A parsed whole number that isn't negative is held as unsigned and can exceed int64_t:
        // 9223372036854775807 passes, while 9223372036854775808 would turn negative in the
        // conversion below. A fraction, or 5.0, is no integer and is refused.
        bool fits = amount.is_number_integer() &&
                    !(amount.is_number_unsigned() && amount.get<uint64_t>() > kInt64Max);
        if (!fits) {
            problems.push_back(where + ": wallet.startingBalance." + fund +
                               ": expected a whole number of at most 64 bits");
            // One bad amount does not stop the rest: the other funds are still read, and each
            // fault gets its own message.
            continue;
        }
        // Only the named funds are replaced, which lets calls be layered: with coins 0 by default,
        // 100 in the project and 50 in the config file, coins end at 50.
        out[fund] = amount.get<int64_t>();
    }
}

// Returns every problem found; an empty list means the file is good. A missing, unreadable or
// non-object file ends the read at once, but later faults do not, so `balances` may be partly
// filled even when problems come back. Check the file first where that matters.
std::vector<std::string> readConfig(const ContentLibrary& content, const std::filesystem::path& config,
                                    StartingBalances& balances, ServiceSettings* services = nullptr) {
    std::vector<std::string> problems;
    // The error_code overload turns a failed file lookup into a false answer instead of an
    // exception.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(config, ec)) {
        problems.push_back(config.string() + ": no such settings file");
        return problems;
    }
    std::string error;
    auto j = content.readJson(config, error);
    if (!j) {
        problems.push_back(error);
        return problems;
    }
    if (!j->is_object()) {
        problems.push_back(config.string() + ": expected a record of settings");
        return problems;
    }
    for (auto& [key, value] : j->items())
        if (key != "wallet" && key != "services")
            problems.push_back(config.string() + ": " + key + ": not a setting of the game");
    readBalances(*j, balances, config.string(), problems);
    // The services section is checked even when the caller wants only balances; its values then
    // land here and are dropped.
    ServiceSettings ignored;
    readServiceSettings(*j, services ? *services : ignored, config.string(), problems);
    return problems;
}

}  // namespace

// Does a full read into throw-away balances and joins the problems with line breaks, none before
// the first, so an empty string means no fault.
std::string checkConfigFile(const ContentLibrary& content, const std::filesystem::path& config) {
    StartingBalances ignored;
    std::string out;
    for (auto& p : readConfig(content, config, ignored)) out += (out.empty() ? "" : "\n") + p;
    return out;
}

StartingBalances startingBalances(const ContentLibrary& content,
                                  const std::optional<std::filesystem::path>& config, Log& log) {
    // Both funds exist at zero even if no settings file names them.
    StartingBalances balances{{"coins", 0}, {"cash", 0}};
    std::vector<std::string> problems;
    readBalances(content.settings(), balances, "content/project.json", problems);
    // Faults in the project settings are only warned about, while a faulty config file stops the
    // start with an exception.
    for (auto& p : problems) log.warning(p);
    if (config) {
        // The config file is read twice: this pass proves it faultless, and only then does the
        // second one write into the real balances.
        std::string why = checkConfigFile(content, *config);
        if (!why.empty()) throw std::runtime_error(why);
        readConfig(content, *config, balances);
    }
    return balances;
}

ServiceSettings serviceSettings(const ContentLibrary& content,
                                const std::optional<std::filesystem::path>& config, Log& log) {
    ServiceSettings out;
    std::vector<std::string> problems;
    readServiceSettings(content.settings(), out, "content/project.json", problems);
    for (auto& p : problems) log.warning(p);
    if (config) {
        StartingBalances ignored;
        // The returned problems are not looked at here. The constructor calls startingBalances
        // first, and that throws on a faulty config file.
        readConfig(content, *config, ignored, &out);
    }
    return out;
}

Runtime::Runtime(const RuntimeOptions& options) : engine_(options.seed), content_(options.contentDir) {
    engine_.log().setEcho(options.echoLog);
    for (auto& e : content_.settingsErrors()) engine_.log().error(e);
    // This can throw for a bad config file or data folder. It comes before the worlds and services
    // because several of them take paths or stores from it.
    saved_ = std::make_unique<SavedState>(
        options.dataDir, startingBalances(content_, options.configFile, engine_.log()), engine_.log());
    engine_.setService<PrefStore>(&saved_->prefs());
    engine_.setService<WalletStore>(&saved_->wallet());
    engine_.setService<DataDirectory>(&saved_->dataDir());
    loader_ = std::make_unique<SceneLoader>(engine_, content_);
    scenes_ = std::make_unique<SceneManager>(engine_, *loader_);
    physics_ = std::make_unique<PhysicsWorld>(engine_, content_.root() / "terrains");
    physics2d_ = std::make_unique<Physics2DWorld>(engine_);
    NavigationOptions navigation;
    navigation.cacheFolder = saved_->dataDir().path("navcache");
    navigation_ = std::make_unique<NavigationWorld>(engine_, navigation);
    physicsGeometry_ = std::make_unique<PhysicsGeometrySource>(engine_);
    navigation_->addSource(*physicsGeometry_);
    scenes_->onSceneLoaded([this](const std::string&) { navigation_->buildFromScene(); });
    animators_ = std::make_unique<AnimatorControllerLibrary>(content_.root() / "animators");
    engine_.setService<AnimatorControllerLibrary>(animators_.get());
    input_ = std::make_unique<Input>(engine_, &inputSource_);
    engine_.setService<Application>(&application_);
    if (options.date) calendar_.setDate(*options.date);
    engine_.setService<Calendar>(&calendar_);
    engine_.setService<AudioMix>(&mix_);
    playerOptions_ = std::make_unique<PlayerOptions>(engine_.log(), mix_);
    engine_.setService<PlayerOptions>(playerOptions_.get());
    saver_ = std::make_unique<FileSaver>(engine_);
    engine_.setService<FileSaver>(saver_.get());
    // Must exist before analytics and the update service, which are both handed its pointer.
    web_ = std::make_unique<WebClient>(engine_.mainThreadQueueRef());
    engine_.setService<WebClient>(web_.get());
    const ServiceSettings services = serviceSettings(content_, options.configFile, engine_.log());
    startAnalytics(services);
    notifications_ = std::make_unique<Notifications>(engine_, saved_->dataDir().path("notifications.json"));
    updates_ = std::make_unique<AppUpdateService>(engine_.mainThreadQueueRef(), web_.get(),
                                                  services.updateFeedUrl, PB_VERSION);
    engine_.setService<AppUpdateService>(updates_.get());
    startAds(services, options.seed);
    const auto& settings = content_.settings();
    if (settings.is_object() && settings.contains("productName") && settings["productName"].is_string())
        application_.productName = settings["productName"].get<std::string>();
}

// Needs the saved state and the web client to be there already. If the database cannot be opened,
// the store stays null and Analytics is built with that null pointer.
void Runtime::startAnalytics(const ServiceSettings& settings) {
    try {
        analyticsStore_ =
            std::make_unique<AnalyticsStore>(saved_->dataDir().path("analytics.db"), engine_.log());
    } catch (const Database::Error& e) {
        // The game plays on; its events are then only on the timeline.
        engine_.log().warning(std::string("analytics events are not kept: ") + e.what());
    }
    AnalyticsOptions o;
    o.uploadUrl = settings.analyticsUploadUrl;
    o.batchSize = settings.analyticsBatchSize;
    analytics_ = std::make_unique<Analytics>(engine_, analyticsStore_.get(), web_.get(), o);
}

// Sets up the ad networks, the video provider and the persistent objects that show promotions.
// Without networks.json the network map stays empty and nothing is logged; an unreadable file is
// logged as an error and start-up continues.
void Runtime::startAds(const ServiceSettings& settings, uint64_t seed) {
    std::map<std::string, SimulatedNetworkSettings> networks;
    const auto file = content_.root() / "ads" / "networks.json";
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::string error;
        auto j = content_.readJson(file, error);
        std::vector<std::string> problems;
        if (!j)
            problems.push_back(error);
        else
            networks = readSimulatedNetworks(*j, file.string(), problems);
        for (auto& p : problems) engine_.log().error(p);
    }
    adNetworks_ = std::make_unique<SimulatedAdNetworks>(engine_, networks, seed);
    engine_.setService<AdNetworkSet>(adNetworks_.get());
    videos_ = std::make_unique<game::MediatedRewardedVideo>(engine_);
    engine_.setService<RewardedVideoProvider>(videos_.get());
    // The ad layer lives from the start of the run across every scene, as in the first scene.
    GameObject& ads = engine_.createObject("AdsSequence");
    engine_.dontDestroyOnLoad(ads);
    ads.addComponent<game::AdsSequence>();
    auto& reader = ads.addComponent<game::Reader>();
    reader.baseUrl = settings.adConfigUrl;
    // The shipped copy answers when no address is configured; read with the rest of the content.
    const auto doc = content_.root() / "ads" / (application_.packageId() + ".xml");
    // At most 1 MiB is read: 1048576 bytes pass, one more and the file is left out without a
    // message. If the size cannot be had, file_size returns the largest value, which fails this
    // test too.
    if (settings.adConfigUrl.empty() && std::filesystem::is_regular_file(doc, ec) &&
        std::filesystem::file_size(doc, ec) <= (1u << 20)) {
        std::ifstream in(doc, std::ios::binary);
        reader.localDocument = std::string(std::istreambuf_iterator<char>(in), {});
    }
    ads.addComponent<game::LoadRewarded>();
    auto& promo = ads.addComponent<game::Promo_Image>();
    ads.addComponent<game::Icon_CrossPromo>();
    // The full-screen house promotion: its picture is a tap on the promoted game's page.
    GameObject& canvas = engine_.createObject("HousePromo");
    engine_.dontDestroyOnLoad(canvas);
    canvas.addComponent<Canvas>().sortingOrder = 950;
    GameObject& full = engine_.createObject("FullScreen", &canvas.transform());
    auto& fr = full.addComponent<RectTransform>();
    // With no extra size, the anchors alone set the area, the middle 80 percent each way: 800 by
    // 480 on a canvas of 1000 by 600.
    fr.anchorMin = {0.1f, 0.1f, 0};
    fr.anchorMax = {0.9f, 0.9f, 0};
    fr.sizeDelta = {0, 0, 0};
    promo.Interst_promoImage = &full.addComponent<Image>();
    // The button handlers keep this reference and test it on each tap, so a tap does nothing once
    // it is empty.
    Ref<game::Promo_Image> promoRef = &promo;
    full.addComponent<Button>().addListener([promoRef] {
        if (promoRef) promoRef->play_InterstLink();
    });
    GameObject& close = engine_.createObject("Close", &full.transform());
    auto& cr = close.addComponent<RectTransform>();
    // Anchors and pivot share the top right corner, so the button lies inside the picture's edge.
    cr.anchorMin = cr.anchorMax = cr.pivot = {1, 1, 0};
    cr.sizeDelta = {60, 60, 0};
    close.addComponent<Image>().color = {0.2f, 0.2f, 0.2f};
    close.addComponent<Button>().addListener([promoRef] {
        if (promoRef) promoRef->destroyInterstPromo();
    });
    full.setActive(false);
    // The banner promotion, shown while a panel with ShowNativeBanner is: a tap opens the pictured
    // game's page, its close button takes down the banners.
    GameObject& banner = engine_.createObject("Banner", &canvas.transform());
    auto& bnr = banner.addComponent<RectTransform>();
    // Spans the middle half of the width, 250 to 750 on a canvas 1000 wide, and stands from 16 to
    // 136 above the bottom edge.
    bnr.anchorMin = {0.25f, 0, 0};
    bnr.anchorMax = {0.75f, 0, 0};
    bnr.pivot = {0.5f, 0, 0};
    bnr.anchoredPosition = {0, 16, 0};
    bnr.sizeDelta = {0, 120, 0};
    promo.promoImage = &banner.addComponent<Image>();
    banner.addComponent<Button>().addListener([promoRef] {
        if (promoRef) promoRef->playLink();
    });
    GameObject& shut = engine_.createObject("Close", &banner.transform());
    auto& sr = shut.addComponent<RectTransform>();
    sr.anchorMin = sr.anchorMax = sr.pivot = {1, 1, 0};
    sr.sizeDelta = {40, 40, 0};
    shut.addComponent<Image>().color = {0.2f, 0.2f, 0.2f};
    shut.addComponent<Button>();
    shut.addComponent<game::DestroyNativeBanner>();
    banner.setActive(false);
}

Runtime::~Runtime() {
    // The scene's components may still write saved values as they go; end them first.
    engine_.unloadScene(engine_.activeSceneId());
    // The ad objects made by startAds live here, so they end while the video provider and networks
    // still exist.
    engine_.unloadScene(Engine::kPersistentScene);
    // Each service pointer is cleared before its object is destroyed, so no lookup in between can
    // return a dead object.
    engine_.setService<RewardedVideoProvider>(nullptr);
    videos_.reset();
    engine_.setService<AdNetworkSet>(nullptr);
    adNetworks_.reset();
    notifications_.reset();
    // Holds a plain pointer to the web client, so it has to go before it.
    analytics_.reset();
    engine_.setService<AppUpdateService>(nullptr);
    web_.reset();  // joins its workers; answers still queued are dropped with the engine
}

}  // namespace pb::app
