/*
 * Loads scenes and spawns templates from JSON files written by each test, then checks the
 * resulting objects, or the errors when a file is faulty. The fixture chains the test world's
 * engine, a content library over its data folder, a loader that builds objects from that library,
 * and a manager that swaps whole scenes. Lamp is the probe: its fields cover numbers, text, object
 * references and a template reference, and a static counter tells how many instances woke. That
 * counter outlives a test, so the fixture resets it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/type_builder.h"
#include "platform/scene/scene_manager.h"
#include "test_world.h"

namespace pb {
namespace {

struct Lamp : Component {
    int power = 0;
    float heat = 0;
    std::string label;
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> extra;
    TemplateRef spare;
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};
const bool kLampRegistered = registerComponent<Lamp>("TestLamp", [](TypeBuilder<Lamp>& t) {
    t.field("power", &Lamp::power)
        .field("heat", &Lamp::heat)
        .field("label", &Lamp::label)
        .field("target", &Lamp::target)
        .field("extra", &Lamp::extra)
        .field("spare", &Lamp::spare);
});

class SceneFiles : public ::testing::Test {
  protected:
    // Each member is handed ones declared before it, so the order world, content, loader, scenes
    // must stay; destruction then runs the other way round.
    SceneFiles() : content(root()), loader(world.engine, content), scenes(world.engine, loader) {
        Lamp::awakes = 0;
    }

    std::filesystem::path root() {
        auto r = world.dataDir.path() / "content";
        std::filesystem::create_directories(r / "scenes");
        std::filesystem::create_directories(r / "templates");
        return r;
    }
    // `rel` is relative to the content folder, and its subfolder must be one that root() made,
    // since a stream does not create folders.
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(content.root() / rel) << text;
    }

    test::TestWorld world;
    ContentLibrary content;
    SceneLoader loader;
    SceneManager scenes;
};

TEST_F(SceneFiles, LoadsHierarchyFieldsAndReferences) {
    write("templates/Bulb.json",
          R"({"template": "Bulb", "object": {"name": "Bulb", "children": [{"name": "Glow"}],
        "components": [{"type": "TestLamp", "power": 3, "target": "Glow"}]}})");
    write("scenes/Room.json", R"({"scene": "Room", "objects": [
        {"name": "Ceiling", "position": [0, 3, 0], "children": [
            {"name": "Lamp", "tag": "Player", "components": [{"type": "TestLamp", "power": 5, "heat": 0.5,
             "label": "main", "target": "Ceiling", "extra": ["Floor", "Ceiling/Lamp"], "spare": "Bulb"}]}]},
        {"name": "Floor", "active": false},
        {"template": "Bulb", "name": "Spare", "position": [1, 0, 0], "overrides": {"TestLamp": {"power": 9}}}]})");
    ASSERT_TRUE(scenes.loadNow("Room"));
    auto* lamp = world.engine.find("Ceiling/Lamp")->getComponent<Lamp>();
    EXPECT_EQ(lamp->power, 5);
    EXPECT_FLOAT_EQ(lamp->heat, 0.5f);
    EXPECT_EQ(lamp->target.get(), world.engine.find("Ceiling"));
    ASSERT_EQ(lamp->extra.size(), 2u);
    // Floor comes later in the file than the lamp that refers to it, and is inactive, so the path
    // has to be resolved after the objects are made and without skipping inactive ones.
    EXPECT_EQ(lamp->extra[0]->name(), "Floor");
    EXPECT_EQ(lamp->spare.name, "Bulb");
    // Lamp has no position of its own, so it sits where its parent does.
    EXPECT_EQ(world.engine.find("Ceiling/Lamp")->transform().position(), (Vec3{0, 3, 0}));
    auto* spare = world.engine.find("Spare")->getComponent<Lamp>();
    EXPECT_EQ(spare->power, 9) << "instance overrides apply after the template's fields";
    EXPECT_EQ(spare->target.get(), world.engine.find("Spare/Glow"))
        << "template paths are relative to its root";
    // One from Ceiling/Lamp and one from Spare; naming Bulb in the `spare` field builds nothing
    // that wakes.
    EXPECT_EQ(Lamp::awakes, 2);
    EXPECT_EQ(scenes.activeSceneName(), "Room");

    GameObject* made = loader.spawn("Bulb", {Vec3{5, 0, 0}, Quat::identity()});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getComponent<Lamp>()->target.get(),
              made->transform().find("Glow") ? &made->transform().find("Glow")->gameObject() : nullptr);
}

// Spawns one template twice with different optional arguments: `a` leaves the rotation unset and
// has no parent, `b` gives an identity rotation and a parent. Changing `a` before `b` is made
// shows whether the second copy comes from the untouched prototype or from the first copy's state.
TEST_F(SceneFiles, SpawnCopiesOneCheckedPrototypePerTemplate) {
    write("templates/Bulb.json",
          R"({"template": "Bulb", "object": {"name": "Bulb", "tag": "Player", "rotation": [0, 90, 0],
        "children": [{"name": "Glow", "active": false}, {"template": "Cap", "name": "Top"}],
        "components": [{"type": "TestLamp", "power": 3, "target": "Glow", "extra": ["Top"]}]}})");
    write("templates/Cap.json",
          R"({"template": "Cap", "object": {"components": [{"type": "TestLamp", "power": 1}]}})");
    auto& holder = world.make("Holder");
    holder.transform().setPosition({10, 0, 0});

    GameObject* a = loader.spawn("Bulb", {Vec3{1, 2, 3}, std::nullopt, nullptr});
    ASSERT_NE(a, nullptr);
    a->getComponent<Lamp>()->power = 99;  // a copy's change never reaches the prototype
    GameObject* b = loader.spawn("Bulb", {Vec3{0, 0, 5}, Quat::identity(), &holder.transform()});
    ASSERT_NE(b, nullptr);
    for (GameObject* go : {a, b}) {
        auto* lamp = go->getComponent<Lamp>();
        ASSERT_EQ(lamp->extra.size(), 1u);
        EXPECT_EQ(lamp->target->transform().parent(), &go->transform()) << "references point into the copy";
        // The nested Cap sets power 1 and Bulb sets 3, so the value also tells which of the two
        // lamps the reference reached.
        EXPECT_EQ(lamp->extra[0]->getComponent<Lamp>()->power, 1) << "a nested template is copied too";
        EXPECT_FALSE(lamp->target->activeSelf());
        EXPECT_TRUE(go->compareTag("Player"));
    }
    EXPECT_EQ(b->getComponent<Lamp>()->power, 3);
    EXPECT_EQ(a->transform().position(), (Vec3{1, 2, 3}));
    EXPECT_NEAR(a->transform().rotation().y, Quat::euler({0, 90, 0}).y, 1e-5f)
        << "unset: the template's rotation";
    EXPECT_EQ(b->transform().parent(), &holder.transform());
    // Holder stands at x = 10, so `b` needs a local x of -10 to be at world x = 0; a position
    // taken as local would put it at 10.
    EXPECT_EQ(b->transform().position(), (Vec3{0, 0, 5})) << "the position is in the world";
    // Each copy holds two lamps, its own and the one on the nested Cap, so two copies give 2 x 2 =
    // 4.
    EXPECT_EQ(Lamp::awakes, 4) << "each copy wakes; the prototype never does";
    // Only the template's root carries the tag, so the copies give 2 and a prototype in the world
    // would make it 3.
    EXPECT_EQ(world.engine.findGameObjectsWithTag("Player").size(), 2u)
        << "the prototype is not in the world";

    ASSERT_NE(loader.prototype("Bulb"), nullptr);
    EXPECT_EQ(loader.prototype("Bulb")->getComponent<Lamp>()->power, 3);
}

TEST_F(SceneFiles, BrokenTemplateSpawnsNothingAndSaysSoEveryTime) {
    write(
        "templates/Cracked.json",
        R"({"template": "Cracked", "object": {"name": "C", "components": [{"type": "TestLamp", "power": "x"}]}})");
    // Taken before the first attempt, so that objects half built for a failed spawn and left
    // behind would show in the count.
    const size_t before = world.engine.liveObjectCount();
    EXPECT_EQ(loader.spawn("Cracked"), nullptr);
    EXPECT_TRUE(world.log().contains("Cracked.json: C: TestLamp.power: expected an integer"));
    EXPECT_EQ(loader.spawn("Cracked"), nullptr);
    EXPECT_TRUE(world.log().contains("template \"Cracked\" is broken; nothing spawned"));
    EXPECT_EQ(loader.spawn("NoSuchTemplate"), nullptr);
    EXPECT_TRUE(world.log().contains("no template named \"NoSuchTemplate\""));
    EXPECT_EQ(world.engine.liveObjectCount(), before);
    EXPECT_EQ(Lamp::awakes, 0);
}

TEST_F(SceneFiles, ErrorsNameFileObjectAndFieldAndNothingLoads) {
    write("scenes/Good.json", R"({"scene": "Good", "objects": [{"name": "Keep"}]})");
    write("scenes/Bad.json", R"({"scene": "Bad", "objects": [
        {"name": "A", "components": [{"type": "TestLamp", "power": "high", "target": "Nowhere", "colour": 1}]},
        {"name": "B", "components": [{"type": "NoSuchThing"}], "tag": "NotATag"},
        {"name": "C", "children": [{"template": "Missing"}]}]})");
    ASSERT_TRUE(scenes.loadNow("Good"));
    // The check is static and is given the library but no engine. It gathers the faults of all
    // three objects instead of stopping at the first, and A alone has three.
    auto errors = SceneLoader::checkScene(content, "Bad");
    auto has = [&](const std::string& s) {
        for (auto& e : errors)
            if (e.find(s) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("content/scenes/Bad.json: A: TestLamp.power: expected an integer"))
        << ::testing::PrintToString(errors);
    EXPECT_TRUE(has("A: TestLamp.target: no object at path \"Nowhere\""));
    EXPECT_TRUE(has("A: TestLamp.colour: unknown field"));
    EXPECT_TRUE(has("B: components[0]: unknown component type \"NoSuchThing\""));
    EXPECT_TRUE(has("B: tag: \"NotATag\" is not a project tag"));
    // The instance has no name, so the template's name stands in the path.
    EXPECT_TRUE(has("C/Missing: no template named \"Missing\""));

    size_t before = world.engine.liveObjectCount();
    // This only files a request; the next frame acts on it, finds the errors and leaves Good as it
    // was.
    scenes.loadScene("Bad");
    world.frames(1);
    EXPECT_EQ(scenes.activeSceneName(), "Good");
    EXPECT_NE(world.engine.find("Keep"), nullptr);
    EXPECT_EQ(world.engine.find("A"), nullptr);
    EXPECT_EQ(world.engine.liveObjectCount(), before);
    EXPECT_EQ(Lamp::awakes, 0);
    EXPECT_TRUE(world.log().contains("scene \"Bad\" not loaded"));
}

TEST_F(SceneFiles, MalformedAndSelfContainingFilesAreRefused) {
    write("scenes/Broken.json", R"({"scene": "Broken", "objects": [ {"name": )");
    write("templates/Loop.json",
          R"({"template": "Loop", "object": {"name": "L", "children": [{"template": "Loop"}]}})");
    write("scenes/Loops.json", R"({"scene": "Loops", "objects": [{"template": "Loop"}]})");
    auto broken = SceneLoader::checkScene(content, "Broken");
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_NE(broken[0].find("not valid JSON"), std::string::npos);
    // Loop contains itself and would expand for ever, so the check has to stop at a nesting limit
    // and report that.
    auto loops = SceneLoader::checkScene(content, "Loops");
    ASSERT_FALSE(loops.empty());
    EXPECT_NE(loops[0].find("nested deeper"), std::string::npos);
    EXPECT_FALSE(ContentLibrary::validName("../etc/passwd"));
    EXPECT_FALSE(scenes.loadNow("../scenes/Broken"));
}

TEST_F(SceneFiles, LoadHappensAtEndOfFrameAndLastRequestWins) {
    // Asks for two scenes in one Update and then notes which one is active, to catch a load that
    // happens in the middle of the frame.
    struct Asker : Component {
        void Update() override {
            engine().scenes()->loadScene("One");
            engine().scenes()->loadScene("Two");
            sawName = engine().scenes()->activeSceneName();
        }
        std::string sawName;
    };
    write("scenes/Start.json", R"({"scene": "Start", "objects": [{"name": "S"}]})");
    write("scenes/One.json", R"({"scene": "One", "objects": [{"name": "O"}]})");
    write("scenes/Two.json",
          R"({"scene": "Two", "objects": [{"name": "T", "components": [{"type": "TestLamp"}]}]})");
    ASSERT_TRUE(scenes.loadNow("Start"));
    auto& asker = world.make<Asker>("asker").addComponent<Asker>();
    // Without this the asker would go when Two replaces Start, and the reads of it after the frame
    // would touch a destroyed object.
    world.engine.dontDestroyOnLoad(asker.gameObject());
    Ref<Asker> ref = &asker;
    world.engine.frame(test::TestWorld::kFrame);
    EXPECT_EQ(asker.sawName, "Start") << "the request takes effect only at the end of the frame";
    EXPECT_EQ(scenes.activeSceneName(), "Two");
    EXPECT_EQ(world.engine.find("S"), nullptr);
    EXPECT_EQ(world.engine.find("O"), nullptr);
    EXPECT_NE(world.engine.find("T"), nullptr);
    EXPECT_TRUE(ref);
    // Its Update would otherwise put its own requests after the reload's, and the later request
    // wins.
    ref->setEnabled(false);
    scenes.reloadActiveScene();
    world.frames(1);
    // One awake from loading Two and one from its reload.
    EXPECT_EQ(Lamp::awakes, 2) << "a reload builds the scene afresh";
}

}  // namespace
}  // namespace pb
