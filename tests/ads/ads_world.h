#pragma once
// A world with the ad layer: saved values, simulated networks that load at once (unless a test
// sets delays), and the controller with its reader on one object, as the game places them.
#include <map>
#include <memory>
#include <string>

#include "ads/ad_buttons.h"
#include "ads/ads_sequence.h"
#include "ads/reader.h"
#include "platform/sdk/application.h"
#include "platform/sdk/simulated_ad_network.h"
#include "platform/storage/database.h"
#include "platform/storage/pref_store.h"
#include "test_world.h"

namespace pb::test {

struct AdsWorld : TestWorld {
    struct App : HeadlessApplication {
        using HeadlessApplication::HeadlessApplication;
        std::string os = "Linux";
        bool online = true;
        std::string operatingSystem() const override { return os; }
        bool internetReachable() const override { return online; }
    };

    // Saved values in `folder` when given (a second run on the same data), else in the test's own.
    explicit AdsWorld(std::map<std::string, SimulatedNetworkSettings> settings = defaults(),
                      const std::filesystem::path& folder = {})
        : db((folder.empty() ? dataDir.path() : folder) / "prefs.db", engine.log()),
          prefs(db),
          app(engine.log()) {
        engine.setService<PrefStore>(&prefs);
        engine.setService<Application>(&app);
        networks = std::make_unique<SimulatedAdNetworks>(engine, settings);
        engine.setService<AdNetworkSet>(networks.get());
    }

    static std::map<std::string, SimulatedNetworkSettings> defaults() {
        SimulatedNetworkSettings s;
        s.loadSeconds = 0;
        s.showSeconds = 5;
        return {{"admob", s}, {"meta", s}, {"applovin", s}, {"vexa", s}};
    }

    // The controller alone, first frame run.
    game::AdsSequence& controller() {
        ads = make<game::AdsSequence>("AdsSequence").getComponent<game::AdsSequence>();
        frames(1);
        return *ads;
    }
    SimulatedAdNetwork& net(const std::string& name) { return *networks->network(name); }

    Database db;
    PrefStore prefs;
    App app;
    std::unique_ptr<SimulatedAdNetworks> networks;
    game::AdsSequence* ads = nullptr;
};

}  // namespace pb::test
