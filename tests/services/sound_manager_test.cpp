/*
 * Checks that the name of a struck object decides which impact clip plays, and that the shared
 * instance follows the life of its component. Most tests use a small world with one audio source
 * and a different clip name for each material, so the last clip played tells which set was chosen.
 * The final test runs the whole program on its own content and reaches the same sound through a
 * key press.
 */
#include "services/sound_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "app/runtime.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/button.h"
#include "test_world.h"

namespace pb::game {
namespace {

using test::TestWorld;

struct Manager {
    TestWorld world;
    AudioSource* voice = nullptr;
    SoundManager* sounds = nullptr;

    // The source goes on before the manager and the frame runs last, so a finished Manager already
    // has its instance and source set. Without a source, voice stays null and must not be used.
    explicit Manager(bool withSource = true) {
        GameObject& go = world.engine.createObject("SoundManager");
        if (withSource) voice = &go.addComponent<AudioSource>();
        sounds = &go.addComponent<SoundManager>();
        sounds->WoodSound = "wood";
        sounds->MetalSound = "metal";
        sounds->GrassSound = "grass";
        sounds->BuildingHitSound = "building";
        sounds->CarHitSound = "car";
        world.frames();
    }
};

TEST(SoundManager, NameChoosesTheFirstMatchingSetInOrder) {
    struct Case {
        const char* name;
        const char* plays;  // empty: nothing
    };
    // Names holding words of two sets fix the order of the tests: wood wins over building, and
    // metal wins over both grass and car.
    const Case cases[] = {
        {"StreetLight_03", "metal"},  // holds "tree" too, but metal is tested first
        {"Oak tree", "grass"},
        {"bench", ""},  // the words are case-sensitive
        {"Bench_01", "wood"},
        {"Picnic table", "wood"},
        {"welcome mat", "wood"},
        {"Cube (4)", "wood"},
        {"trash can", "metal"},
        {"LetterBox", "metal"},
        {"BeverageMachine", "metal"},
        {"Crate", "metal"},
        {"Sign post", "metal"},
        {"Maple", "grass"},
        {"flowerbed_2", "grass"},
        {"bush", "grass"},
        {"Building_A", "building"},
        {"Vehicle_Truck", "car"},
        {"Table", ""},
        {"Chair in a Building", "wood"},  // wood before building
        {"Crate on a Vehicle", "metal"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Manager m;
        m.sounds->PlaySound(c.name);
        EXPECT_EQ(m.voice->lastPlayed(), c.plays);
        // The count is checked beside the clip name, so a silent case cannot pass by playing a
        // clip whose name is empty.
        EXPECT_EQ(m.voice->playCount(), std::string(c.plays).empty() ? 0 : 1);
    }
}

TEST(SoundManager, StartSetsTheInstanceAndItsSourceAndDestroyClearsIt) {
    Manager m;
    EXPECT_EQ(SoundManager::ins, m.sounds);
    EXPECT_EQ(m.sounds->AS.get(), m.voice);
    m.world.engine.destroy(m.sounds->gameObject());
    // The static is read after a further frame, not straight after the destroy call.
    m.world.frames();
    EXPECT_EQ(SoundManager::ins, nullptr);
}

TEST(SoundManager, HitsOverlapAndAMissingClipOrSourcePlaysNothing) {
    Manager m;
    m.sounds->PlaySound("Bench");
    m.sounds->PlaySound("Bench");
    EXPECT_EQ(m.voice->playCount(), 2);  // one-shots: the second does not wait for the first
    m.sounds->CarHitSound = "";
    m.sounds->PlaySound("Vehicle");
    EXPECT_EQ(m.voice->playCount(), 2);

    // Building a second world resets the shared statics while the first still lives, so the calls
    // go through this manager's own pointer and not through the instance.
    Manager silent(false);
    silent.sounds->PlaySound("Bench");  // no source on the object: nothing to play on
    EXPECT_FALSE(silent.sounds->AS);
}

TEST(SoundManager, TheDogsBiteOnTheVillageBenchSoundsOfWood) {
    test::TempDir dir;
    app::RuntimeOptions o;
    o.contentDir = app::defaultContentDir();
    o.dataDir = dir.path();
    o.echoLog = false;
    app::Runtime rt(o);
    rt.prefs().setInt("Tutorial", 1);
    Engine& e = rt.engine();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) e.frame(1.f / 60);
    };
    rt.scenes().loadScene("GamePlay");
    frames(30);
    // The first quest opens with the farmer's morning cut scene.
    ASSERT_TRUE(e.find("Canvas/CutScenePanel/SkipButton")->getComponent<Button>()->press());
    frames(1);
    ASSERT_TRUE(e.find("Canvas/InstructionPanel/OkButton")->getComponent<Button>()->press());
    frames(30);
    GameObject* bench = e.find("Props/Bench_01");
    // The three are tested from left to right, so the source is not looked up through a null
    // instance.
    ASSERT_TRUE(bench && SoundManager::ins && SoundManager::ins->AS);
    GameObject* dog = e.find("Player");
    // Puts the dog 1.2 units from the bench along z and clears its turn, so where it stands and
    // faces does not depend on the frames before.
    dog->transform().setPosition(bench->transform().position() - Vec3{0, 0, 1.2f});
    dog->transform().setRotation(Quat::identity());
    frames(5);
    rt.scriptedInput().pressKey(KeyCode::A);
    // The bite takes time to land, so the sound is looked for forty frames after the key.
    frames(40);
    EXPECT_EQ(SoundManager::ins->AS->lastPlayed(), "impact_wood");
}

}  // namespace
}  // namespace pb::game
