#pragma once
// One ad network as the game's adapters see it: initialised with an identifier, asked to load an
// ad of a format, asked to show what it loaded. No network ships an SDK for this platform, so
// the game's networks are simulated ones (SimulatedAdNetwork) configured in content; tests drive
// the same interface. Every callback runs on the main thread, in a later frame than the call
// that caused it, never from inside it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pb {

enum class AdFormat { Interstitial, Rewarded, Banner };
const char* adFormatName(AdFormat f);

// How a shown ad ended. Only Completed pays a rewarded video.
enum class AdClose { Completed, Skipped, Failed };

struct AdCallbacks {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opened;
    std::function<void(AdClose)> closed;
};

struct BannerGeometry {
    int width = 250, height = 50, x = 30, y = 250;
    bool top = false;  // the full-width banner at the top of the screen instead of the custom place
};

class AdNetwork {
  public:
    virtual ~AdNetwork() = default;
    virtual const std::string& name() const = 0;
    // The network's own identifier (app id, game id, SDK key); testMode asks for its test ads.
    virtual void initialize(const std::string& id, bool testMode) = 0;
    virtual bool initialized() const = 0;
    // One ad of `format` for `unit`; the callbacks of this ad replace those of an earlier load.
    virtual void load(AdFormat format, const std::string& unit, AdCallbacks callbacks) = 0;
    virtual bool ready(AdFormat format) const = 0;
    // Starts showing the loaded ad and uses it up; false, and nothing shown, when none is loaded.
    virtual bool show(AdFormat format) = 0;
    // A banner view; its id for hideBanner. Each call makes a view of its own.
    virtual int showBanner(const std::string& unit, const BannerGeometry& where) = 0;
    virtual void hideBanner(int id) = 0;
    virtual std::vector<int> banners() const = 0;
};

// The networks the game has, by name ("admob", "meta", "applovin", "vexa"); null for one it lacks.
class AdNetworkSet {
  public:
    virtual ~AdNetworkSet() = default;
    virtual AdNetwork* network(const std::string& name) = 0;
};

}  // namespace pb
