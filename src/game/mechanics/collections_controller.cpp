/*
 * Lets a player unlock packs by watching rewarded videos and keeps the progress in the PrefStore.
 * Start draws each pack from the saved values. A tap goes through watchAnAd, whose callback runs
 * rewardAfterAdd once a video is completed; that method raises the saved count and redraws the
 * pack as progress or as unlocked. The two halves share the field ad, which must name the pack
 * before rewardAfterAdd runs.
 */
#include "game/mechanics/collections_controller.h"

#include "platform/core/engine.h"
#include "platform/core/show_hide.h"
#include "platform/core/type_builder.h"
#include "platform/sdk/rewarded_video.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace pb::game {

PrefStore* collectionsController::prefs() const {
    return engine().service<PrefStore>();
}

// A pack counts as locked when there is no store or its PackID is empty, since there is then no
// key to read; any stored value but 0 unlocks it.
bool collectionsController::unlocked(const PackInfo& pack) const {
    PrefStore* p = prefs();
    return p && !pack.PackID.empty() && p->getInt(pack.PackID, 0) != 0;
}

int collectionsController::watched(int pack) const {
    PrefStore* p = prefs();
    int n = p ? p->getInt(watchedKey(pack), 0) : 0;
    if (n < 0) {
        // A count below zero is no count a video could have made: the save was changed by hand
        // or damaged, so the pack starts over rather than needing more videos than it says.
        engine().log().warning(watchedKey(pack) + " holds " + std::to_string(n) +
                               " watched videos; counted as 0");
        engine().log().event("pack " + std::to_string(pack) + ": saved video count " + std::to_string(n) +
                             " read as 0");
        n = 0;
    }
    return n;
}

void collectionsController::showUnlocked(PackInfo& pack) {
    if (pack.infoField) pack.infoField->text = "Unlocked";
    if (pack.Btn) {
        pack.Btn->interactable = false;
        if (Transform* decoration = pack.Btn->transform().child(2)) decoration->gameObject().setActive(false);
    }
}

void collectionsController::showProgress(PackInfo& pack, int n) {
    if (pack.infoField) pack.infoField->text = std::to_string(n) + " / " + std::to_string(pack.AdsToWatch);
}

void collectionsController::Start() {
    for (size_t i = 0; i < Collection.size(); ++i) {
        PackInfo& pack = Collection[i];
        if (unlocked(pack))
            showUnlocked(pack);
        else
            showProgress(pack, watched(static_cast<int>(i)));
    }
}

void collectionsController::watchAnAd(int x) {
    if (x < 0 || static_cast<size_t>(x) >= Collection.size()) {
        engine().log().warning(gameObject().name() + ": no pack " + std::to_string(x) + " among " +
                               std::to_string(Collection.size()));
        return;
    }
    if (unlocked(Collection[static_cast<size_t>(x)])) return;
    ad = x;
    auto* videos = engine().service<RewardedVideoProvider>();
    if (!videos) {
        engine().log().warning("no rewarded video provider; pack videos are not offered");
        return;
    }
    // The provider may answer after this component is gone, so the callback holds a Ref and tests
    // it before touching anything.
    Ref<collectionsController> self = this;
    const int pack = x;
    videos->requestRewardedVideo(kRewardedPlacement, [self, pack](AdResult result) {
        if (!self) return;
        if (result != AdResult::Completed) {
            self->engine().log().event("pack " + std::to_string(pack) + " video not completed");
            return;
        }
        // The video counts for the pack it was asked for, even if another was tapped meanwhile.
        self->ad = pack;
        self->rewardAfterAdd();
    });
}

// ad is checked again here because this method is also registered as an operation and can run
// without watchAnAd; it then credits the pack ad last named, 0 at first. Without a store nothing
// is kept, so n is 1 on each call.
void collectionsController::rewardAfterAdd() {
    if (ad < 0 || static_cast<size_t>(ad) >= Collection.size()) return;
    PrefStore* p = prefs();
    PackInfo& pack = Collection[static_cast<size_t>(ad)];
    const int n = watched(ad) + 1;
    if (p) p->setInt(watchedKey(ad), n);
    engine().log().event("pack " + std::to_string(ad) + " video " + std::to_string(n) + " of " +
                         std::to_string(pack.AdsToWatch));
    // With AdsToWatch 3, counts 1 and 2 only redraw the progress and 3 falls through to unlocking.
    // With AdsToWatch 0 the first completed video unlocks, as 1 is not below 0.
    if (n < pack.AdsToWatch) {
        showProgress(pack, n);
        return;
    }
    const bool last = static_cast<size_t>(ad) + 1 == Collection.size();
    // The unlocked flags of the last pack's reward are written together.
    auto group = saveTogether(p);
    for (size_t i = 0; i < Collection.size(); ++i) {
        // In a list of four, ad 1 lets only index 1 through, while ad 3 makes last true and lets
        // all four through.
        if (!last && i != static_cast<size_t>(ad)) continue;
        PackInfo& unlockedPack = Collection[i];
        if (p && !unlockedPack.PackID.empty()) p->setInt(unlockedPack.PackID, 1);
        showUnlocked(unlockedPack);
    }
    group.commit();
    engine().log().event(last ? "every pack unlocked" : "pack " + std::to_string(ad) + " unlocked");
}

// Collection is a vector of PackInfo, so the struct's fields are registered too. Statics in one
// source file are initialized from top to bottom, which puts this before the component's own
// registration.
static const bool packsRegistered = registerStruct<PackInfo>([](StructBuilder<PackInfo>& s) {
    s.field("PackID", &PackInfo::PackID)
        .field("AdsToWatch", &PackInfo::AdsToWatch)
        .field("infoField", &PackInfo::infoField)
        .field("Btn", &PackInfo::Btn);
});

static const bool registered = registerComponent<collectionsController>(
    "collectionsController", [](TypeBuilder<collectionsController>& t) {
        t.field("Collection", &collectionsController::Collection);
        t.op("watchAnAd", &collectionsController::watchAnAd)
            .op("rewardAfterAdd", &collectionsController::rewardAfterAdd);
    });

}  // namespace pb::game
