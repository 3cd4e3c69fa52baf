#include "platform/core/transform.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "test_world.h"

namespace pb {
namespace {

// Pose caches (the physics world) skip transforms whose stamp is not newer than their last read,
// so every change of a world pose must show in the stamp: its own, a parent's, and a change made
// while the transform is still waiting to be read.
TEST(TransformStamp, EveryChangeOfTheWorldPoseIsNewerThanTheLastRead) {
    test::TestWorld world;
    GameObject& root = world.engine.createObject("Root");
    GameObject& child = world.engine.createObject("Child", &root.transform());
    GameObject& grandchild = world.engine.createObject("Grandchild", &child.transform());
    Transform& g = grandchild.transform();

    auto readAt = [&] {
        (void)g.position();
        return world.engine.transformChanges();
    };
    uint64_t read = readAt();
    root.transform().setPosition({1, 0, 0});
    EXPECT_GT(g.changeStamp(), read) << "a grandparent's move";

    read = readAt();
    child.transform().setLocalPosition({0, 1, 0});
    (void)child.transform().position();  // the child is read, the grandchild not
    root.transform().setPosition({2, 0, 0});
    EXPECT_GT(g.changeStamp(), read);

    read = readAt();
    g.setLocalPosition({0, 0, 1});
    g.setLocalPosition({0, 0, 2});  // already dirty
    EXPECT_EQ(g.changeStamp(), world.engine.transformChanges());

    read = readAt();
    GameObject& other = world.engine.createObject("Other");
    g.setParent(&other.transform());
    EXPECT_GT(g.changeStamp(), read) << "a new parent";

    read = readAt();
    root.transform().setPosition({5, 0, 0});
    EXPECT_LE(g.changeStamp(), read) << "the old hierarchy no longer moves it";
}

}  // namespace
}  // namespace pb
