/*
 * Drives a pack screen unlocked by rewarded videos, a fire pit and a findable object in a small
 * running engine. PackWorld and BurnWorld extend the quest world and register the service their
 * component works with before that component exists. Pack tests ask for a video, end it by hand
 * with a chosen result, and read the outcome from the counter text, the button and the saved
 * preferences. Burn tests move objects into the pit between frames and count the matching log
 * events.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/mechanics/burn_objects.h"
#include "game/mechanics/collections_controller.h"
#include "game/mechanics/findable.h"
#include "game/quests/quest_world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/content_library.h"
#include "platform/scene/scene_loader.h"
#include "platform/sdk/rewarded_video.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace pb::game {
namespace {

// A pack screen of `n` packs, each with a button of three children and a counter text.
struct PackWorld : test::QuestWorld {
    ScriptedRewardedVideo videos;
    collectionsController* packs = nullptr;
    std::vector<GameObject*> decorations;

    // Registered here so that the provider is in place before open() adds the controller and runs
    // its first frame.
    PackWorld() { engine.setService<RewardedVideoProvider>(&videos); }

    // Makes one pack per entry, the entry being the number of videos that pack needs. Preferences
    // a test wants read at the start must be set before this call, because the frame at the end
    // lets the controller start.
    void open(std::vector<int> adsToWatch) {
        GameObject& screen = engine.createObject("Packs");
        packs = &screen.addComponent<collectionsController>();
        // A new controller already holds four entries, so without this the packs built below would
        // begin at index 4.
        packs->Collection.clear();
        for (size_t i = 0; i < adsToWatch.size(); ++i) {
            GameObject& btn = engine.createObject("Pack" + std::to_string(i), &screen.transform());
            engine.createObject("Label", &btn.transform());
            engine.createObject("Price", &btn.transform());
            // This is the child the tests expect to be switched off on unlocking, so it is kept by
            // pack index.
            decorations.push_back(&engine.createObject("Ribbon", &btn.transform()));
            PackInfo p;
            // Two keys belong to each pack: for pack 0, "Pack_0_Unlocked" holds the unlocked flag
            // and "Pack0" the number of videos watched.
            p.PackID = "Pack_" + std::to_string(i) + "_Unlocked";
            p.AdsToWatch = adsToWatch[i];
            p.Btn = &btn.addComponent<Button>();
            p.infoField = &engine.createObject("Info", &btn.transform()).addComponent<Text>();
            packs->Collection.push_back(p);
        }
        frames(1);
    }
    std::string info(size_t i) { return packs->Collection[i].infoField->text; }
    bool usable(size_t i) { return packs->Collection[i].Btn->interactable; }
    // Asks and ends the video at once, so no request is left pending between calls. Tests of
    // overlapping requests call watchAnAd and finish separately.
    void watch(int pack, AdResult how = AdResult::Completed) {
        packs->watchAnAd(pack);
        videos.finish(how);
    }
};

TEST(Packs, StartShowsSavedProgressAndUnlockedPacks) {
    PackWorld w;
    w.prefs.setInt("Pack_1_Unlocked", 1);
    w.prefs.setInt("Pack0", 2);
    w.prefs.setInt("Pack2", -5);
    w.open({3, 3, 4});
    EXPECT_EQ(w.packs->Collection.size(), 3u);
    EXPECT_EQ(w.info(0), "2 / 3");
    EXPECT_EQ(w.info(1), "Unlocked");
    EXPECT_FALSE(w.usable(1));
    EXPECT_FALSE(w.decorations[1]->activeSelf());
    EXPECT_TRUE(w.decorations[0]->activeSelf());
    EXPECT_EQ(w.info(2), "0 / 4") << "a count below zero is read as none";
    EXPECT_TRUE(w.log().contains("Pack2 holds -5"));

    w.packs->watchAnAd(1);
    EXPECT_EQ(w.videos.pending(), 0u) << "an unlocked pack asks for no video";
    // With three packs the valid indexes are 0 to 2, so these lie just outside on either side and
    // must be ignored.
    for (int bad : {-1, 3}) w.packs->watchAnAd(bad);
    EXPECT_EQ(w.videos.pending(), 0u);
    EXPECT_EQ(w.packs->ad, 0);
}

TEST(Packs, OnlyCompletedVideosCountAndTheRequiredNumberUnlocksThePack) {
    PackWorld w;
    w.open({2, 5, 5});
    // Neither result may raise the count: it is still 0 afterwards, and it then takes two
    // completed videos to reach the required 2.
    w.watch(0, AdResult::Cancelled);
    w.watch(0, AdResult::Failed);
    EXPECT_EQ(w.prefs.getInt("Pack0"), 0);
    w.watch(0);
    EXPECT_EQ(w.info(0), "1 / 2");
    EXPECT_EQ(w.prefs.getInt("Pack0"), 1);
    w.watch(0);
    EXPECT_EQ(w.info(0), "Unlocked");
    EXPECT_EQ(w.prefs.getInt("Pack_0_Unlocked"), 1);
    EXPECT_FALSE(w.usable(0));
    EXPECT_FALSE(w.decorations[0]->activeSelf());
    EXPECT_EQ(w.info(1), "0 / 5") << "only that pack unlocks";
    EXPECT_EQ(w.prefs.getInt("Pack_1_Unlocked"), 0);

    // A second tap before the first video ends: each video counts for the pack it was for.
    w.packs->watchAnAd(1);
    w.packs->watchAnAd(2);
    w.videos.finish(AdResult::Completed);
    w.videos.finish(AdResult::Completed);
    EXPECT_EQ(w.info(1), "1 / 5");
    EXPECT_EQ(w.info(2), "1 / 5");
}

TEST(Packs, TheLastPackUnlocksEveryPack) {
    PackWorld w;
    // One video completes the last pack. The other two need five and have none, so only the last
    // pack's rule can unlock them.
    w.open({5, 5, 1});
    w.watch(2);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(w.info(i), "Unlocked") << i;
        EXPECT_FALSE(w.usable(i)) << i;
        EXPECT_FALSE(w.decorations[i]->activeSelf()) << i;
        EXPECT_EQ(w.prefs.getInt("Pack_" + std::to_string(i) + "_Unlocked"), 1) << i;
    }
    EXPECT_EQ(w.prefs.getInt("Pack0"), 0) << "unwatched packs unlock with their counts untouched";
}

TEST(Packs, FourEmptyPacksBeforeTheDesignerFillsThem) {
    collectionsController c;
    EXPECT_EQ(c.Collection.size(), 4u);
}

// A fire pit's trigger on a kinematic body, a fire template and things pushed into it.
struct BurnWorld : test::QuestWorld {
    // Members are initialised in this order, after the engine of the base: the content library
    // must exist before the loader that refers to it.
    PhysicsWorld physics{engine};
    ContentLibrary content{writeContent(dataDir.path() / "content")};
    SceneLoader loader{engine, content};
    burnObjects* burner = nullptr;

    BurnWorld() {
        engine.setService<SceneLoader>(&loader);
        GameObject& pit = engine.createObject("FirePit");
        pit.addComponent<SphereCollider>().isTrigger = true;
        pit.addComponent<Rigidbody>().isKinematic = true;
        burner = &pit.addComponent<burnObjects>();
        burner->firePrefab = {"Fire"};
    }
    // Static because it runs while the members are still being initialised.
    static std::filesystem::path writeContent(const std::filesystem::path& root) {
        std::filesystem::create_directories(root / "templates");
        std::ofstream(root / "project.json") << R"({"tags": ["CanBurn"]})";
        std::ofstream(root / "templates/Fire.json")
            << R"({"template": "Fire", "object": {"name": "Fire", "rotation": [-90, 0, 0]}})";
        return root;
    }
    GameObject& thing(const std::string& name, const std::string& tag) {
        GameObject& go = engine.createObject(name);
        go.setTag(tag);
        // Clear of the pit, so nothing touches it until a test moves the object.
        go.transform().setPosition({5, 0, 0});
        go.addComponent<BoxCollider>().isTrigger = true;
        return go;
    }
    int fires() {
        int n = 0;
        // Each match adds a bool, that is 1, so two fires from the same object would be counted as
        // 2.
        for (auto& e : log().events()) n += e.find("set on fire") != std::string::npos;
        return n;
    }
};

TEST(BurnObjects, WhatCanBurnCatchesFireOnceAtItsPlace) {
    BurnWorld w;
    GameObject& hay = w.thing("Haystack", "CanBurn");
    GameObject& rock = w.thing("Rock", "Untagged");
    // Lets everything start while both objects are outside, so the moves below are fresh entries.
    w.frames(2);
    hay.transform().setPosition({0.3f, 0, 0});
    rock.transform().setPosition({-0.3f, 0, 0});
    w.frames(3);
    ASSERT_EQ(w.fires(), 1) << "the rock does not burn";
    GameObject* fire = w.engine.find("Fire");
    ASSERT_NE(fire, nullptr);
    // The haystack's x of 0.3 tells its own place from that of the pit.
    EXPECT_NEAR(fire->transform().position().x, 0.3f, 1e-5);
    EXPECT_NEAR(fire->transform().rotation().x, Quat::euler({-90, 0, 0}).x, 1e-5)
        << "the fire keeps its template's rotation";
    EXPECT_FALSE(hay.getComponent<BoxCollider>()->isTrigger);
    // Touched again: it is solid now and burns no more.
    hay.transform().setPosition({5, 0, 0});
    // These frames let the contact end, so that moving back in is a new touch and not a continued
    // one.
    w.frames(3);
    hay.transform().setPosition({0.2f, 0, 0});
    w.frames(3);
    EXPECT_EQ(w.fires(), 1);
    EXPECT_TRUE(w.log().containsEvent("Haystack set on fire"));
}

TEST(Findable, TakesTheSceneQuestManagerWhenItStarts) {
    test::QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    w.start(1);
    auto& f = *w.make<Findable>("Bone").getComponent<Findable>();
    // The manager already exists here, so one frame is enough for the object to take it up.
    w.frames(1);
    EXPECT_EQ(f.Quest.get(), w.qm);
}

}  // namespace
}  // namespace pb::game
