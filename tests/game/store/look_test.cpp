/*
 * Checks that the look saved in the preferences is put on the dog when a scene starts. The
 * small-scene tests share one route: saved keys are written first, then build() assembles detached
 * objects and brings them live, and the results are read straight away without running a frame.
 * Keys written after build() would come too late for that. The random skin test uses a plain world
 * and needs one frame, and the last test loads game scenes through the full runtime.
 */
#include <gtest/gtest.h>

#include "app/runtime.h"
#include "game/quests/quest_manager.h"
#include "game/store/customizationapplyer.h"
#include "game/store/random_skin_changer.h"
#include "platform/storage/database.h"
#include "platform/storage/pref_store.h"
#include "test_world.h"

namespace pb::game {
namespace {

struct LookWorld : pb::test::TestWorld {
    LookWorld() : db(dataDir.path() / "prefs.db", engine.log()), prefs(db) {
        engine.setService<PrefStore>(&prefs);
    }
    // Only parentless objects go into batch; a child is reached through its parent when build()
    // calls goLive. Staying detached until then lets build() fill the fields before the components
    // come alive.
    GameObject& object(const std::string& name, GameObject* parent = nullptr) {
        GameObject& go = engine.createDetached(name, parent, engine.activeSceneId());
        if (!parent) batch.push_back(&go);
        return go;
    }
    // Three dogs with hats (item 1 recolourable) and a skin category of textures.
    Customizationapplyer& build() {
        GameObject& manager = object("GameManager");
        qm = &manager.addComponent<QuestManager>();
        qm->Test = true;
        scenePlayer = &object("ScenePlayer");
        // The applier should replace this object only when the active dog is owned, so the tests
        // compare Player with scenePlayer to see which case ran.
        qm->Player = scenePlayer;
        GameObject& root = object("Dogs");
        applyer = &root.addComponent<Customizationapplyer>();
        hatMat = &object("HatMat").addComponent<Material>();
        bodyMat = &object("BodyMat").addComponent<Material>();
        for (int d = 0; d < 3; ++d) {
            Characters dog;
            dog.Character = &object("Dog" + std::to_string(d), &root);
            Categories hats;
            for (int j = 0; j < 2; ++j) {
                Items it;
                it.Object = &object("Hat" + std::to_string(j), dog.Character.get());
                if (j == 1) {
                    it.is_colorizeable = true;
                    it.Texturize_Material = hatMat;
                    it.Colorize_Texture = {"white", "brown"};
                }
                hats.Item.push_back(it);
            }
            Categories skins;
            for (int j = 0; j < 2; ++j) {
                Items it;
                it.Type = Customize_Type::Texture;
                // The three dogs share bodyMat and hatMat, so a texture found there tells which
                // item was applied but not to which dog.
                it.Texture_Change_object = {bodyMat};
                it.texture = {"fur" + std::to_string(j)};
                skins.Item.push_back(it);
            }
            dog.Category = {hats, skins};
            applyer->Character.push_back(dog);
        }
        engine.goLive(batch);
        return *applyer;
    }
    Database db;
    PrefStore prefs;
    std::vector<GameObject*> batch;
    QuestManager* qm = nullptr;
    GameObject* scenePlayer = nullptr;
    Customizationapplyer* applyer = nullptr;
    Material* hatMat = nullptr;
    Material* bodyMat = nullptr;
};

// ItemId1 0 and ItemId1 1 hold the items chosen for dog 1 in category 0 (hats) and category 1
// (skins), giving hat 1 and fur1. HairColor11 joins dog 1 and item 1, and its value 1 picks the
// second entry of Colorize_Texture, brown.
TEST(Customizationapplyer, DressesTheOwnedActiveDogAndHandsItToTheQuestManager) {
    LookWorld w;
    w.prefs.setInt("IsCharacterPurchased1", 1);
    w.prefs.setInt("ActivePlayer", 1);
    w.prefs.setInt("TotalCategories", 2);
    w.prefs.setInt("ItemId1 0", 1);
    w.prefs.setInt("ItemId1 1", 1);
    w.prefs.setInt("HairColor11", 1);
    auto& a = w.build();
    EXPECT_TRUE(a.character);
    EXPECT_EQ(a.character_index, 1);
    EXPECT_EQ(w.qm->Player.get(), a.Character[1].Character.get());
    EXPECT_FALSE(a.Character[0].Character->activeSelf());
    EXPECT_TRUE(a.Character[1].Character->activeSelf());
    EXPECT_FALSE(a.Character[1].Category[0].Item[0].Object->activeSelf());
    EXPECT_TRUE(a.Character[1].Category[0].Item[1].Object->activeSelf());
    EXPECT_EQ(w.hatMat->mainTexture, "brown");
    EXPECT_EQ(w.bodyMat->mainTexture, "fur1");
}

// Dog 2 is active but has no purchase flag, so dog 0 is shown instead. With a saved count of zero
// categories temp stays empty and no item is switched, which is why hat 1 is still active.
TEST(Customizationapplyer, AnActiveDogNotOwnedShowsDogZeroAndKeepsTheScenePlayer) {
    LookWorld w;
    w.prefs.setInt("ActivePlayer", 2);
    w.prefs.setInt("TotalCategories", 0);
    auto& a = w.build();
    EXPECT_FALSE(a.character);
    EXPECT_TRUE(a.Character[0].Character->activeSelf());
    EXPECT_FALSE(a.Character[2].Character->activeSelf());
    EXPECT_EQ(w.qm->Player.get(), w.scenePlayer);
    EXPECT_TRUE(a.temp.empty());
    EXPECT_TRUE(a.Character[0].Category[0].Item[1].Object->activeSelf());  // as the scene had it
}

// The saved count of 5 exceeds the two categories built, and 9 and -3 lie outside lists of two
// items. temp still gets one entry per counted category, while the hat and the skin texture stay
// as they were.
TEST(Customizationapplyer, SavedIndicesBeyondTheListsAreSkipped) {
    LookWorld w;
    w.prefs.setInt("TotalCategories", 5);
    w.prefs.setInt("ItemId0 0", 9);
    w.prefs.setInt("ItemId0 1", -3);
    auto& a = w.build();
    EXPECT_EQ(a.temp.size(), 5u);
    EXPECT_TRUE(a.Character[0].Category[0].Item[0].Object->activeSelf());
    EXPECT_EQ(w.bodyMat->mainTexture, "");
}

TEST(RandomSkinChanger, GivesEverySkinWithEqualChanceAndTheSameOnAllBodyRenderers) {
    pb::test::TestWorld w;
    std::vector<Material*> skins;
    for (int i = 0; i < 3; ++i)
        skins.push_back(w.make<Material>("Skin" + std::to_string(i)).getComponent<Material>());
    std::vector<RandomSkinChanger*> wolves;
    for (int n = 0; n < 300; ++n) {
        auto* s = w.make<RandomSkinChanger>("Wolf").getComponent<RandomSkinChanger>();
        for (auto* m : skins) s->Skins.push_back(m);
        for (int i = 0; i < 2; ++i)
            s->BodyRenderer.push_back(w.make<MeshRenderer>("Body").getComponent<MeshRenderer>());
        wolves.push_back(s);
    }
    w.frames(1);
    int counts[3] = {};
    for (auto* s : wolves) {
        ASSERT_GE(s->x, 0);
        ASSERT_LT(s->x, 3);
        EXPECT_EQ(s->BodyRenderer[0]->material.get(), skins[static_cast<size_t>(s->x)]);
        EXPECT_EQ(s->BodyRenderer[1]->material.get(), skins[static_cast<size_t>(s->x)]);
        ++counts[s->x];
    }
    // Each count has a mean of 100 and a standard deviation of about 8.2, the root of 300 * 1/3 *
    // 2/3. The bound of 70 lies more than three deviations below the mean, so a fair choice rarely
    // fails it.
    for (int c : counts) EXPECT_GT(c, 70);  // 100 expected each
}

}  // namespace
}  // namespace pb::game

namespace pb::game {
namespace {

// The game scenes carry every dog of the shop: the one chosen there is played with the items,
// skin and hair colour saved for it.
TEST(GameSceneLook, EachShopDogIsPlayedWithItsSavedLook) {
    struct Case {
        const char* scene;
        int dog;
        const char* fur;
    } cases[] = {{"GamePlay", 1, "BellaFur2"}, {"GamePlay", 2, "MaxFur2"}, {"CityMode", 1, "BellaFur2"}};
    for (const auto& c : cases) {
        // A fresh directory per case keeps one dog's saved keys out of the next run.
        pb::test::TempDir dir;
        app::RuntimeOptions o;
        o.contentDir = PB_CONTENT_DIR;
        o.dataDir = dir.path();
        o.echoLog = false;
        app::Runtime rt(o);
        PrefStore& p = rt.prefs();
        const std::string d = std::to_string(c.dog);
        // The keys have to be in place before loadScene, since the look is applied as the scene
        // starts.
        p.setInt("Tutorial", 1);
        p.setInt("IsCharacterPurchased0", 1);
        p.setInt("IsCharacterPurchased" + d, 1);
        p.setInt("ActivePlayer", c.dog);
        p.setInt("TotalCategories", 5);
        p.setInt("ItemId" + d + " 0", 2);  // hat 2
        p.setInt("ItemId" + d + " 1", 1);  // glasses 1
        p.setInt("ItemId" + d + " 2", 2);  // skin 2
        p.setInt("ItemId" + d + " 4", 1);  // hair 1
        p.setInt("HairColor" + d + "1", 2);
        rt.scenes().loadScene(c.scene);
        for (int i = 0; i < 3; ++i) rt.engine().frame(1.f / 60.f);
        ASSERT_TRUE(QuestManager::ins) << c.scene;
        EXPECT_EQ(QuestManager::ins->character_index, c.dog) << c.scene;
        // An object that is not found counts as inactive, so a true result also proves that the
        // path exists.
        auto active = [&](const std::string& path) {
            GameObject* go = rt.engine().find(path);
            return go && go->activeSelf();
        };
        // The fallback text turns a missing object or material into a readable mismatch instead of
        // a null access.
        auto texture = [&](const std::string& path) {
            GameObject* go = rt.engine().find(path);
            Material* m = go ? go->getComponent<Material>() : nullptr;
            return m ? m->mainTexture.name : std::string("(none)");
        };
        EXPECT_TRUE(active("Player/Model/Hats/Hat2")) << c.scene;
        EXPECT_FALSE(active("Player/Model/Hats/Hat0")) << c.scene;
        EXPECT_TRUE(active("Player/Model/Glasses/Glasses1")) << c.scene;
        EXPECT_FALSE(active("Player/Model/Glasses/Glasses0")) << c.scene;
        EXPECT_TRUE(active("Player/Model/Hair/Hair1")) << c.scene;
        EXPECT_EQ(texture("Player/Model/Body"), c.fur) << c.scene;
        EXPECT_EQ(texture("Player/Model/HairMaterial"), "HairGolden") << c.scene;
    }
}

}  // namespace
}  // namespace pb::game
