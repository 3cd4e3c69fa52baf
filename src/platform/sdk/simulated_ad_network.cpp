/*
 * Simulates ad networks on the engine's frame step. Loading and showing only record state and
 * deadlines, and beginFrame later compares these with unscaled time and decides how each load or
 * ad ends. Each network has one slot per ad format, while the ad on screen, the queue of callbacks
 * and the banner ids are shared through the owning set. Outcomes travel as closures in that queue,
 * which beginFrame runs last, after its passes over the networks and the shown ad are finished.
 */
#include "platform/sdk/simulated_ad_network.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace pb {

const char* adFormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded video";
        case AdFormat::Banner:
            return "banner";
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return "?";
}

// A fault drops only the network it is in, and the others are still returned. Settings that are
// left out keep the struct's defaults, so an empty record is a valid network.
std::map<std::string, SimulatedNetworkSettings> readSimulatedNetworks(const nlohmann::json& j,
                                                                      const std::string& where,
                                                                      std::vector<std::string>& problems) {
    std::map<std::string, SimulatedNetworkSettings> out;
    if (!j.is_object() || !j.contains("networks") || !j["networks"].is_object()) {
        problems.push_back(where + ": expected {\"networks\": {name: settings}}");
        return out;
    }
    for (auto& item : j["networks"].items()) {
        const std::string name = item.key();
        const nlohmann::json& s = item.value();
        const std::string at = where + ": networks." + name;
        if (!s.is_object()) {
            problems.push_back(at + ": expected a record of settings");
            continue;
        }
        SimulatedNetworkSettings n;
        bool good = true;
        // Checks one optional number and stores it only if it is in range. A fillRate of 1.5 adds
        // a problem, clears good and so leaves the whole network out. The finite test matters
        // because NaN compares false against both bounds and would otherwise pass.
        auto number = [&](const char* key, double lo, double hi, double& field) {
            if (!s.contains(key)) return;
            const auto& v = s[key];
            if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo ||
                v.get<double>() > hi) {
                problems.push_back(at + "." + key + ": expected a number from " + std::to_string(int(lo)) +
                                   " to " + std::to_string(int(hi)));
                good = false;
                return;
            }
            field = v.get<double>();
        };
        for (auto& [key, v] : s.items()) {
            // The numeric keys are skipped here because the calls after the loop check them. This
            // loop handles the one boolean and reports unknown keys, such as misspelt ones.
            if (key == "fillRate" || key == "loadSeconds" || key == "showSeconds") continue;
            if (key == "failToShow") {
                if (!v.is_boolean()) {
                    problems.push_back(at + ".failToShow: expected true or false");
                    good = false;
                } else {
                    n.failToShow = v.get<bool>();
                }
                continue;
            }
            problems.push_back(at + "." + key + ": not a network setting");
            good = false;
        }
        number("fillRate", 0, 1, n.fillRate);
        number("loadSeconds", 0, 600, n.loadSeconds);
        number("showSeconds", 0, 3600, n.showSeconds);
        if (good) out[name] = n;
    }
    return out;
}

void SimulatedAdNetwork::initialize(const std::string& id, bool testMode) {
    id_ = id;
    testMode_ = testMode;
    initialized_ = true;
    owner_.engine_.log().info("ads: " + name_ + " initialised" + (testMode ? " with test ads" : ""));
}

void SimulatedAdNetwork::load(AdFormat format, const std::string& unit, AdCallbacks callbacks) {
    Slot& s = slot(format);
    // A slot holds one request, so loading the same format again replaces the earlier callbacks
    // and restarts the wait, even if an ad was already loaded.
    s.callbacks = std::move(callbacks);
    if (!initialized_) {
        s.state = Slot::State::Empty;
        // The failure is queued, not called, so the caller has returned before it hears of it. The
        // name is copied into the closure.
        owner_.due_.push_back([cb = s.callbacks.failedToLoad, name = name_] {
            if (cb) cb(name + " is not initialised");
        });
        return;
    }
    s.state = Slot::State::Loading;
    // At unscaled time 10 with loadSeconds 0.5 the load ends at 10.5. Whether it fills is decided
    // then, not here.
    s.due = owner_.engine_.time().unscaledTime + settings_.loadSeconds;
    owner_.engine_.log().info("ads: " + name_ + " loads a " + adFormatName(format) + " for " + unit);
}

bool SimulatedAdNetwork::ready(AdFormat format) const {
    return slot(format).state == Slot::State::Loaded;
}

bool SimulatedAdNetwork::show(AdFormat format) {
    Slot& s = slot(format);
    // showing_ belongs to the whole set, so an ad of one network blocks those of the others. A
    // refused show leaves the slot loaded for a later try.
    if (s.state != Slot::State::Loaded || owner_.showing_) return false;
    // Showing uses the ad up: a second show needs a new load.
    s.state = Slot::State::Empty;
    // The callbacks are copied, so a new load into this slot while the ad is on screen does not
    // change whom the ad reports to.
    owner_.startShowing(*this, format, s.callbacks);
    return true;
}

int SimulatedAdNetwork::showBanner(const std::string& unit, const BannerGeometry& where) {
    // Ids come from the shared owner, so they are unique across networks. The sorting order 900 is
    // lower than the 1000 given to a full-screen ad.
    const int id = owner_.nextBannerId();
    GameObject& view = owner_.makeCanvas("Ad banner " + name_ + " " + std::to_string(id), 900);
    GameObject& panel = owner_.engine_.createObject("Banner", &view.transform());
    auto& r = panel.addComponent<RectTransform>();
    if (where.top) {
        // The anchors span the parent's width, so the x size of 0 adds nothing to it and only the
        // height of 90 is fixed.
        r.anchorMin = {0, 1, 0};
        r.anchorMax = {1, 1, 0};
        r.pivot = {0.5f, 1, 0};
        r.sizeDelta = {0, 90, 0};
    } else {
        r.anchorMin = r.anchorMax = {0, 1, 0};
        r.pivot = {0, 1, 0};
        // Anchors and pivot sit in the top left corner, and y is negated because the geometry
        // counts downwards. An x of 10 and y of 20 become (10, -20).
        r.anchoredPosition = {float(where.x), -float(where.y), 0};
        r.sizeDelta = {float(where.width), float(where.height), 0};
    }
    auto& img = panel.addComponent<Image>();
    img.color = {0.95f, 0.8f, 0.2f};
    GameObject& label = owner_.engine_.createObject("Text", &panel.transform());
    auto& lr = label.addComponent<RectTransform>();
    lr.anchorMin = {0, 0, 0};
    lr.anchorMax = {1, 1, 0};
    lr.sizeDelta = {0, 0, 0};
    label.addComponent<Text>().setText(name_ + " banner (simulated)");
    banners_[id] = &view;
    owner_.engine_.log().event("ad banner shown: " + name_ + " " + unit);
    return id;
}

void SimulatedAdNetwork::hideBanner(int id) {
    auto it = banners_.find(id);
    // An unknown id is ignored, so hiding a banner twice is harmless.
    if (it == banners_.end()) return;
    if (it->second) owner_.engine_.destroy(*it->second);
    banners_.erase(it);
    owner_.engine_.log().event("ad banner hidden: " + name_);
}

std::vector<int> SimulatedAdNetwork::banners() const {
    std::vector<int> out;
    // A view can be destroyed without hideBanner. Its entry then stays in the map but is not
    // listed.
    for (auto& [id, view] : banners_)
        if (view) out.push_back(id);
    return out;
}

SimulatedAdNetworks::SimulatedAdNetworks(Engine& engine,
                                         const std::map<std::string, SimulatedNetworkSettings>& settings,
                                         uint64_t seed)
    : engine_(engine), random_(seed ^ 0x5eed0adULL) {
    for (auto& [name, s] : settings) networks_[name] = std::make_unique<SimulatedAdNetwork>(*this, name, s);
    engine_.addSystem(this, frame_slots::kAds);
}

SimulatedAdNetworks::~SimulatedAdNetworks() {
    engine_.removeSystem(this);
}

SimulatedAdNetwork* SimulatedAdNetworks::network(const std::string& name) {
    auto it = networks_.find(name);
    return it == networks_.end() ? nullptr : it->second.get();
}

std::vector<std::string> SimulatedAdNetworks::names() const {
    std::vector<std::string> out;
    for (auto& [name, n] : networks_) out.push_back(name);
    return out;
}

const std::string& SimulatedAdNetworks::showingNetwork() const {
    // Returning a reference needs a string that outlives the call, even when no ad is showing.
    static const std::string none;
    return showing_ ? showing_->network->name() : none;
}

GameObject& SimulatedAdNetworks::makeCanvas(const std::string& name, int sortingOrder) {
    GameObject& root = engine_.createObject(name);
    // Keeps the ad or banner on screen when the game loads another scene.
    engine_.dontDestroyOnLoad(root);
    auto& canvas = root.addComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    return root;
}

// Builds the placeholder and records it as the ad on screen. The caller must have checked that
// showing_ is empty, since it is overwritten at the end.
void SimulatedAdNetworks::startShowing(SimulatedAdNetwork& n, AdFormat format, AdCallbacks callbacks) {
    Showing s{&n, format, engine_.time().unscaledTime + n.settings().showSeconds, std::move(callbacks), {},
              {}, false};
    // A failing ad is still put up and reported as opened. beginFrame ends it on its next step, so
    // closed is queued after opened.
    s.failed = n.settings().failToShow;
    GameObject& root = makeCanvas("Ad placeholder", 1000);
    GameObject& backdrop = engine_.createObject("Backdrop", &root.transform());
    auto& br = backdrop.addComponent<RectTransform>();
    br.anchorMin = {0, 0, 0};
    br.anchorMax = {1, 1, 0};
    br.sizeDelta = {0, 0, 0};
    backdrop.addComponent<Image>().color = {0.1f, 0.15f, 0.35f};
    // The ad takes every tap on it, as a network's full-screen view does, so none reaches the
    // buttons of the screen behind it; the empty text keeps it from wearing a caption.
    backdrop.addComponent<Button>();
    backdrop.addComponent<Text>();
    GameObject& title = engine_.createObject("Title", &root.transform());
    auto& tr = title.addComponent<RectTransform>();
    tr.sizeDelta = {900, 80, 0};
    tr.anchoredPosition = {0, 60, 0};
    auto& tt = title.addComponent<Text>();
    tt.fontSize = 40;
    tt.color = {1, 1, 1};
    tt.setText(n.name() + " " + adFormatName(format) + (n.testMode() ? " (test ad)" : "") + " - simulated");
    GameObject& count = engine_.createObject("Countdown", &root.transform());
    auto& cr = count.addComponent<RectTransform>();
    cr.sizeDelta = {600, 60, 0};
    cr.anchoredPosition = {0, -40, 0};
    auto& ct = count.addComponent<Text>();
    ct.fontSize = 32;
    ct.color = {1, 0.9f, 0.3f};
    // The viewer may leave at any moment, as with a network's own close button: a rewarded video
    // left early is skipped and pays nothing.
    GameObject& close = engine_.createObject("Close", &root.transform());
    auto& xr = close.addComponent<RectTransform>();
    xr.anchorMin = xr.anchorMax = xr.pivot = {1, 1, 0};
    xr.anchoredPosition = {-20, -20, 0};
    xr.sizeDelta = {160, 60, 0};
    close.addComponent<Image>().color = {0.85f, 0.85f, 0.9f};
    // The listener remembers its own placeholder and compares it with the current one, so a late
    // click on an old Close button cannot end a newer ad.
    close.addComponent<Button>().addListener([this, mine = Ref<GameObject>(&root)] {
        if (showing_ && mine && showing_->placeholder.get() == mine.get()) endShowing(AdClose::Skipped);
    });
    s.placeholder = &root;
    s.countdown = &ct;
    engine_.log().event(std::string("ad shown: ") + n.name() + " " + adFormatName(format));
    if (s.callbacks.opened) due_.push_back(s.callbacks.opened);
    showing_ = std::move(s);
}

// Requires an ad on screen, as showing_ is dereferenced unchecked. The record is moved out and
// showing_ cleared first, so by the time the closed callback runs a new ad can be shown.
void SimulatedAdNetworks::endShowing(AdClose how) {
    Showing s = std::move(*showing_);
    showing_.reset();
    if (s.placeholder) engine_.destroy(*s.placeholder);
    // Indexed by the numeric value of AdClose, so the words must stay in the order of its
    // enumerators.
    static const char* kHow[] = {"completed", "skipped", "failed"};
    engine_.log().event(std::string("ad closed: ") + s.network->name() + " " + adFormatName(s.format) + " " +
                        kHow[static_cast<int>(how)]);
    if (s.callbacks.closed) due_.push_back([cb = s.callbacks.closed, how] { cb(how); });
}

bool SimulatedAdNetworks::finishShowing(AdClose how) {
    if (!showing_) return false;
    endShowing(how);
    return true;
}

void SimulatedAdNetworks::beginFrame() {
    const double now = engine_.time().unscaledTime;
    for (auto& [name, n] : networks_) {
        for (auto& slot : n->slots_) {
            // The small tolerance counts a deadline as reached when rounding leaves the time just
            // short of it.
            if (slot.state != SimulatedAdNetwork::Slot::State::Loading || now + 1e-9 < slot.due) continue;
            // With the fill switch off, the && stops before drawing a random number. At a rate of
            // 0.25 a draw of 0.2 fills and 0.3 does not. The last test is for a rate of 0, which a
            // draw of exactly 0 would otherwise satisfy.
            const bool filled =
                n->fill_ && random_.value() <= n->settings_.fillRate && n->settings_.fillRate > 0;
            if (filled) {
                slot.state = SimulatedAdNetwork::Slot::State::Loaded;
                if (slot.callbacks.loaded) due_.push_back(slot.callbacks.loaded);
            } else {
                slot.state = SimulatedAdNetwork::Slot::State::Empty;
                if (slot.callbacks.failedToLoad)
                    due_.push_back([cb = slot.callbacks.failedToLoad] { cb("no fill"); });
            }
        }
    }
    if (showing_) {
        // The order of the tests sets priority: a configured failure beats the deadline, and the
        // deadline beats Escape. A key pressed in the frame the countdown ends therefore still
        // gives Completed.
        if (showing_->failed) {
            endShowing(AdClose::Failed);
        } else if (now + 1e-9 >= showing_->endsAt) {
            endShowing(AdClose::Completed);
        } else if (Input* input = engine_.service<Input>(); input && input->getKeyDown(KeyCode::Escape)) {
            // The back key leaves the ad, and only the ad: nothing under it sees the key.
            input->takeKey(KeyCode::Escape);
            endShowing(AdClose::Skipped);
        } else if (showing_->countdown) {
            // Rounds up, so 2.7 seconds left reads as 3, and the text does not reach 0 while the
            // ad is still up.
            const int left = static_cast<int>(std::ceil(showing_->endsAt - now));
            showing_->countdown->setText("Closes in " + std::to_string(left) + " s");
        }
    }
    // A callback may load or show again; what it queues runs next frame.
    auto calls = std::move(due_);
    // A moved-from vector is valid but its contents are unspecified, so it is cleared explicitly.
    // Looping over the local list also lets callbacks append to due_ without invalidating the
    // iteration.
    due_.clear();
    for (auto& c : calls) c();
}

}  // namespace pb
