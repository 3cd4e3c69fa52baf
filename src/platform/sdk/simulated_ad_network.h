#pragma once
// The game's stand-in ad networks: each loads after a configured delay, fills with a configured
// rate (and a switch scripts turn off and on), and shows a full-screen placeholder canvas with a
// countdown, in front of everything, until the countdown ends (Completed) or the viewer closes it
// (Skipped: its Close button or the Escape key, which nothing under the ad then sees) or a
// failure is configured. Timers run in unscaled time, since ads are shown while the
// game is paused. Callbacks are delivered from this system's step at the start of a frame, never
// from inside the call that caused them.
//
// Settings, one record per network name:
//   {"networks": {"admob": {"fillRate": 1, "loadSeconds": 0.5, "showSeconds": 5,
//                           "failToShow": false}, ...}}
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/sdk/ad_network.h"

namespace pb {

class GameObject;
class Text;

struct SimulatedNetworkSettings {
    double fillRate = 1;       // 0..1, chance that a load fills
    double loadSeconds = 0.5;  // 0..600
    double showSeconds = 5;    // 0..3600: the countdown of a shown ad
    bool failToShow = false;   // a shown ad fails at once instead of playing
};

// Reads `j` ("networks" record); faults go to `problems`, naming `where` and the key.
std::map<std::string, SimulatedNetworkSettings> readSimulatedNetworks(const nlohmann::json& j,
                                                                      const std::string& where,
                                                                      std::vector<std::string>& problems);

class SimulatedAdNetworks;

class SimulatedAdNetwork : public AdNetwork {
  public:
    SimulatedAdNetwork(SimulatedAdNetworks& owner, std::string name, SimulatedNetworkSettings settings)
        : owner_(owner), name_(std::move(name)), settings_(settings) {}

    const std::string& name() const override { return name_; }
    void initialize(const std::string& id, bool testMode) override;
    bool initialized() const override { return initialized_; }
    void load(AdFormat format, const std::string& unit, AdCallbacks callbacks) override;
    bool ready(AdFormat format) const override;
    bool show(AdFormat format) override;
    int showBanner(const std::string& unit, const BannerGeometry& where) override;
    void hideBanner(int id) override;
    std::vector<int> banners() const override;

    const SimulatedNetworkSettings& settings() const { return settings_; }
    bool testMode() const { return testMode_; }
    const std::string& id() const { return id_; }
    // Scripts: with fill off every load fails with "no fill".
    void setFill(bool on) { fill_ = on; }
    bool fill() const { return fill_; }

  private:
    friend class SimulatedAdNetworks;
    struct Slot {
        enum class State { Empty, Loading, Loaded } state = State::Empty;
        double due = 0;  // unscaled time the load ends
        AdCallbacks callbacks;
    };
    Slot& slot(AdFormat f) { return slots_[static_cast<int>(f)]; }
    const Slot& slot(AdFormat f) const { return slots_[static_cast<int>(f)]; }

    SimulatedAdNetworks& owner_;
    std::string name_;
    SimulatedNetworkSettings settings_;
    std::string id_;
    bool initialized_ = false;
    bool testMode_ = false;
    bool fill_ = true;
    Slot slots_[3];
    std::map<int, Ref<GameObject>> banners_;
};

class SimulatedAdNetworks : public FrameSystem, public AdNetworkSet {
  public:
    // `seed` feeds the networks' own random source, so ads never move the game's draws.
    SimulatedAdNetworks(Engine& engine, const std::map<std::string, SimulatedNetworkSettings>& settings,
                        uint64_t seed = 1);
    ~SimulatedAdNetworks() override;

    // Null for a name that was not configured.
    SimulatedAdNetwork* network(const std::string& name) override;
    std::vector<std::string> names() const;

    // The ad on screen, if any.
    bool showing() const { return showing_.has_value(); }
    const std::string& showingNetwork() const;
    // The viewer ends the ad on screen (a script's "video" line, the placeholder's close key):
    // false when none is showing.
    bool finishShowing(AdClose how);

    void beginFrame() override;

  private:
    friend class SimulatedAdNetwork;
    struct Showing {
        SimulatedAdNetwork* network;
        AdFormat format;
        double endsAt;
        AdCallbacks callbacks;
        Ref<GameObject> placeholder;
        Ref<Text> countdown;
        bool failed = false;
    };
    void startShowing(SimulatedAdNetwork& n, AdFormat format, AdCallbacks callbacks);
    void endShowing(AdClose how);
    GameObject& makeCanvas(const std::string& name, int sortingOrder);
    int nextBannerId() { return ++bannerIds_; }

    Engine& engine_;
    Random random_;
    std::map<std::string, std::unique_ptr<SimulatedAdNetwork>> networks_;
    std::optional<Showing> showing_;
    std::vector<std::function<void()>> due_;  // callbacks for the next step
    int bannerIds_ = 0;
};

}  // namespace pb
