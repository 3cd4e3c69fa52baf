// The city as shipped: the props the dog bites sound of what they are, and every place a quest
// sends the dog or its animals can be walked to from where the quest starts, round the
// buildings, cars and street furniture cut out of the nav mesh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runtime.h"
#include "game/mechanics/spawn_system.h"
#include "game/quests/quest_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/navigation/navigation_world.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/button.h"
#include "services/sound_manager.h"
#include "test_world.h"

namespace pb::game {
namespace {

struct City {
    test::TempDir dir;
    std::unique_ptr<app::Runtime> rt;

    explicit City(int level = 1) {
        app::RuntimeOptions o;
        o.contentDir = app::defaultContentDir();
        o.dataDir = dir.path();
        o.echoLog = false;
        rt = std::make_unique<app::Runtime>(o);
        rt->prefs().setInt("CurrentLevel", level);
        rt->scenes().loadScene("CityMode");
        frames(30);
    }
    Engine& engine() { return rt->engine(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt->engine().frame(1.f / 60);
    }
};

TEST(City, TheDogsBiteOnAStreetPropSoundsOfWhatItIs) {
    const struct {
        const char* prop;
        const char* clip;
    } cases[] = {
        {"Town/Parks/ParkB/Bench_ParkB_3", "impact_wood"},
        {"Town/StreetFurniture/Chair_table_1", "impact_wood"},
        {"Town/StreetFurniture/welcome_board", "impact_wood"},
        {"Town/Parks/ParkB/trash_bin_ParkB", "impact_metal"},
        {"Town/StreetFurniture/StreetLight_01", "impact_metal"},
        {"Town/StreetFurniture/Sign_01", "impact_metal"},
        {"Town/Parks/ParkB/bush_ParkB_1", "impact_grass"},
        {"Town/Parks/ParkA/tree_01", "impact_grass"},
        {"Town/Parks/ParkB/flowerbed_ParkB", "impact_grass"},
        {"Town/Buildings/Building_01", "impact_building"},
        {"Town/ParkedCars/Vehicle_Taxi_01", "impact_car"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prop);
        City city;
        Engine& e = city.engine();
        ASSERT_TRUE(e.find("Canvas/InstructionPanel/OkButton")->getComponent<Button>()->press());
        city.frames(30);
        GameObject* prop = e.find(c.prop);
        ASSERT_TRUE(prop && SoundManager::ins && SoundManager::ins->AS);
        auto* box = prop->getComponent<BoxCollider>();
        ASSERT_TRUE(box);
        // In front of the prop's nearest face, looking at it; no enemies come into a park fight
        // this close to a prop before the bite lands.
        GameObject* dog = e.find("Player");
        const Vec3 at = prop->transform().position();
        const float reach = std::max(box->size.x, box->size.z) / 2 + 0.9f;
        dog->transform().setPosition(at - Vec3{0, 0, reach});
        dog->transform().setRotation(Quat::identity());
        city.frames(5);
        city.rt->scriptedInput().pressKey(KeyCode::A);
        city.frames(40);
        EXPECT_EQ(SoundManager::ins->AS->lastPlayed(), c.clip);
    }
}

// Where each quest sends the dog or its animals: the herding pen, every find and scare point,
// the reward, the race's banner, the fight's spawner and the legendary animal's zone.
std::vector<GameObject*> placesOf(Engine& e, const QuestReqs& q) {
    std::vector<GameObject*> out;
    if (q.TargetPosition) out.push_back(q.TargetPosition.get());
    if (q.RewardItem) out.push_back(q.RewardItem.get());
    for (auto& p : q.AnimalPositions)
        if (p) out.push_back(p.get());
    if (GameObject* root = q.Quest.get())
        for (GameObject* child : root->transform().children()) {
            GameObject& go = *child;
            if (go.compareTag("CheckPoint") || go.name() == "Pack" || go.name() == "LegendZone")
                out.push_back(&go);
        }
    (void)e;
    return out;
}

TEST(City, EveryPlaceOfEveryQuestCanBeWalkedToFromItsStart) {
    City city;
    Engine& e = city.engine();
    ASSERT_TRUE(QuestManager::ins);
    NavigationWorld& nav = city.rt->navigation();
    ASSERT_TRUE(nav.hasMesh());
    const auto& table = QuestManager::ins->Quest;
    ASSERT_EQ(table.size(), 20u);
    for (size_t i = 0; i < table.size(); ++i) {
        const QuestReqs& q = table[i];
        ASSERT_TRUE(q.Dog_StartPoint) << "quest " << i + 1;
        const Vec3 from = q.Dog_StartPoint->transform().position();
        std::vector<GameObject*> places = placesOf(e, q);
        EXPECT_FALSE(places.empty() && q.QuestType != LevelType::None) << "quest " << i + 1;
        for (GameObject* place : places) {
            NavPath path = nav.calculatePath(from, place->transform().position());
            EXPECT_EQ(path.status, NavPathStatus::Complete)
                << "quest " << i + 1 << ": " << place->transform().path();
        }
    }
}

}  // namespace
}  // namespace pb::game
