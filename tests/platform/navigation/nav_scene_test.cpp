#include <gtest/gtest.h>

#include <fstream>

#include "nav_test_support.h"
#include "platform/navigation/nav_geometry_source.h"
#include "platform/navigation/nav_mesh_source_box.h"
#include "platform/navigation/nav_mesh_source_mesh.h"
#include "platform/scene/scene_manager.h"

namespace pb {
namespace {

// Geometry from another layer: a strip of ground east of the scene's own.
struct Strip : NavGeometrySource {
    void collect(NavMeshGeometry& g) override { test::addQuad(g, 20, 0, 30, 20); }
};

// A scene marks its ground and obstacles with the source components; the world builds from
// them (and from registered sources) when the scene loads, as the runtime wires it.
class NavScene : public ::testing::Test {
  protected:
    NavScene()
        : content(root()),
          loader(world.engine, content),
          scenes(world.engine, loader),
          nav(world.engine, test::cacheIn(world)) {
        scenes.onSceneLoaded([this](const std::string&) { nav.buildFromScene(); });
    }
    std::filesystem::path root() {
        auto r = world.dataDir.path() / "content";
        std::filesystem::create_directories(r / "scenes");
        std::filesystem::create_directories(r / "templates");
        return r;
    }
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(content.root() / rel) << text;
    }

    test::TestWorld world;
    ContentLibrary content;
    SceneLoader loader;
    SceneManager scenes;
    NavigationWorld nav;
};

TEST_F(NavScene, LoadingASceneBuildsFromItsActiveSourcesAndAgentsWalkIt) {
    // Ground: a 20 x 20 mesh scaled up twice from a 10 x 10 quad. A rotated wall with a gap at
    // its north end; a disabled and an inactive obstacle that would close the gap.
    write("scenes/Yard.json", R"({"scene": "Yard", "objects": [
        {"name": "Ground", "scale": [2, 1, 2], "components": [{"type": "NavMeshSourceMesh",
            "vertices": [[0, 0, 0], [10, 0, 0], [10, 0, 10], [0, 0, 10]], "indices": [0, 1, 2, 0, 2, 3]}]},
        {"name": "Wall", "position": [10, 1, 8], "rotation": [0, 90, 0],
         "components": [{"type": "NavMeshSourceBox", "size": [16, 2, 1], "area": 0}]},
        {"name": "Crate", "position": [15, 0.5, 15], "components": [{"type": "NavMeshSourceBox", "size": [4, 1, 4]}]},
        {"name": "Off", "position": [10, 1, 18], "components": [{"type": "NavMeshSourceBox", "enabled": false,
            "size": [1, 2, 4], "area": 0}]},
        {"name": "Hidden", "active": false, "position": [10, 1, 18],
         "components": [{"type": "NavMeshSourceBox", "size": [1, 2, 4], "area": 0}]},
        {"name": "Dog", "position": [3, 0, 3], "components": [{"type": "NavMeshAgent", "speed": 6,
            "stoppingDistance": 0.5, "areaMask": 1}]}]})");
    Strip strip;
    nav.addSource(strip);
    ASSERT_TRUE(scenes.loadNow("Yard"));
    ASSERT_TRUE(nav.hasMesh());
    EXPECT_EQ(nav.lastBuild().source, NavBuildReport::Source::Built);

    EXPECT_TRUE(nav.samplePosition({25, 0.5f, 10}, 1)) << "the registered source's strip";
    auto onCrate = nav.samplePosition({15, 1.5f, 15}, 0.6f);
    ASSERT_TRUE(onCrate) << "a walkable box is walkable on top";
    EXPECT_NEAR(onCrate->position.y, 1, 0.15f);
    EXPECT_FALSE(nav.samplePosition({10, 0, 8}, 0.3f)) << "the wall is carved out";

    const NavPath around = nav.calculatePath({3, 0, 3}, {17, 0, 3});
    ASSERT_EQ(around.status, NavPathStatus::Complete) << "through the gap the inactive obstacles leave";
    float north = 0;
    for (const Vec3& c : around.corners) north = std::max(north, c.z);
    EXPECT_GT(north, 16) << "around the rotated wall's north end";

    auto* dog = world.engine.find("Dog")->getComponent<NavMeshAgent>();
    EXPECT_FLOAT_EQ(dog->speed(), 6);
    ASSERT_TRUE(dog->setDestination({17, 0, 3}));
    world.seconds(15);
    EXPECT_FALSE(dog->hasPath());
    EXPECT_LT(distance(dog->transform().position(), {17, 0, 3}), 0.6f);

    // The same scene again comes from the cache; a scene without sources clears the mesh.
    scenes.loadScene("Yard");
    world.frames(1);
    EXPECT_EQ(nav.lastBuild().source, NavBuildReport::Source::Cache);
    nav.removeSource(strip);
    write("scenes/Menu.json", R"({"scene": "Menu", "objects": [{"name": "Title"}]})");
    scenes.loadScene("Menu");
    world.frames(1);
    EXPECT_FALSE(nav.hasMesh());
}

TEST_F(NavScene, MalformedSourcesAreSkippedWithAWarning) {
    write("scenes/Bad.json", R"({"scene": "Bad", "objects": [
        {"name": "Ground", "components": [{"type": "NavMeshSourceBox", "size": [20, 1, 20]}]},
        {"name": "Torn", "components": [{"type": "NavMeshSourceMesh", "vertices": [[0, 0, 0], [1, 0, 0]],
            "indices": [0, 1, 7]}]},
        {"name": "Odd", "components": [{"type": "NavMeshSourceBox", "area": 40}]}]})");
    ASSERT_TRUE(scenes.loadNow("Bad"));
    EXPECT_TRUE(nav.hasMesh());
    EXPECT_TRUE(world.log().contains("Torn: NavMeshSourceMesh skipped"));
    EXPECT_TRUE(world.log().contains("Odd: NavMeshSourceBox skipped"));
}

}  // namespace
}  // namespace pb
