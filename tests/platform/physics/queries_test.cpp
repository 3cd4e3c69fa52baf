/*
 * Builds small scenes of colliders and checks where rays, swept spheres and overlap spheres meet
 * them, against positions worked out by hand. The tests place objects through the physics test
 * world and then ask its PhysicsWorld directly, often before a single frame has run. Where a frame
 * is stepped first, it lets the world take in one pose, so that an answer based on an outdated
 * pose after a later move would show up as a wrong name or distance. Results are mostly compared
 * by object name, and by collider address where one object carries several colliders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "physics_test_world.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/terrain.h"
#include "platform/physics/terrain_collider.h"

namespace pb {
namespace {

using test::PhysicsTestWorld;

void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A miss becomes the empty string, so comparing with "" asserts that nothing was hit and a failed
// lookup prints as a readable mismatch instead of a bad dereference.
std::string nameOf(const std::optional<RaycastHit>& h) {
    return h ? h->collider->gameObject().name() : "";
}

// GoogleTest makes a new fixture object for each test, so every scene starts empty and creation
// order, which the overlap results depend on, begins anew.
class Queries : public ::testing::Test {
  protected:
    PhysicsTestWorld w;
};

TEST_F(Queries, RaycastReturnsTheNearestSurfaceAlongTheRay) {
    w.box("near", {0, 0, 5}, {2, 2, 2});
    auto& far = w.box("far", {0, 0, 9}, {2, 2, 2});
    // The object stays at z 9 while the shape shifts to z 10, so a query that ignored center would
    // report the front face at z 8.
    far.getComponent<BoxCollider>()->center = {0, 0, 1};  // its front face is at z = 9
    far.getComponent<BoxCollider>()->refresh();
    auto& ball = w.sphere("ball", {0, 0, -6}, 0.5f);
    // The surface facing the origin is then at -6 + 1 = -5, which gives the distance of 5 in the
    // table below.
    ball.transform().setLocalScale({2, 2, 2});  // radius 1
    auto& turned = w.box("turned", {10, 0, 0}, {2, 2, 2});
    turned.transform().setEulerAngles({0, 45, 0});

    // One ray and its expected answer. A null hit means that the ray must miss, and the fields
    // after it are then not read.
    struct Ray {
        Vec3 origin, direction;
        float maxDistance;
        const char* hit;
        Vec3 point, normal;
        float distance;
    };
    // Each non-zero component of a unit normal turned 45 degrees, about 0.707.
    const float r2 = std::sqrt(0.5f);
    // The second row has a direction of length 2 and still expects distance 4, so distances are in
    // world units and not in multiples of the direction. The rows limited to 4.5 and 3.9 lie on
    // either side of the near face at 4.
    const Ray rays[] = {
        {{0, 0, 0}, {0, 0, 1}, kInfinity, "near", {0, 0, 4}, {0, 0, -1}, 4},
        {{0.5f, 0.3f, 0}, {0, 0, 2}, kInfinity, "near", {0.5f, 0.3f, 4}, {0, 0, -1}, 4},
        {{0, 0, 0}, {0, 0, 1}, 4.5f, "near", {0, 0, 4}, {0, 0, -1}, 4},
        {{0, 0, 0}, {0, 0, 1}, 3.9f, nullptr, {}, {}, 0},
        {{0, 0, 7}, {0, 0, 1}, kInfinity, "far", {0, 0, 9}, {0, 0, -1}, 2},
        {{0, 0, 0}, {0, 0, -1}, kInfinity, "ball", {0, 0, -5}, {0, 0, 1}, 5},
        {{0, 5, 0}, {0, -1, 0}, kInfinity, nullptr, {}, {}, 0},
        {{10.5f, 0, -10}, {0, 0, 1}, kInfinity, "turned", {10.5f, 0, -0.5f - r2 * 0.59f}, {r2, 0, -r2}, 0},
    };
    for (const Ray& r : rays) {
        SCOPED_TRACE(testing::Message()
                     << "ray from " << r.origin.x << "," << r.origin.y << "," << r.origin.z);
        auto hit = w.physics.raycast(r.origin, r.direction, r.maxDistance);
        if (!r.hit) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(nameOf(hit), r.hit);
        expectNear(hit->normal, r.normal);
        // The point and distance in this row are only rough and are not compared. At x 10.5 the
        // face plane gives z = 10.5 - 10 - 1.414 = -0.914, so the checks use the plane itself.
        if (std::string(r.hit) == "turned") {
            // On the face turned 45 degrees: its plane x - z = sqrt(2) + 10 (in the box's frame).
            EXPECT_NEAR(hit->point.x - hit->point.z, 10 + std::sqrt(2.f), 1e-3f);
            // The ray starts at z -10 and runs along +z with unit length, so the distance is the
            // hit's z plus 10, here about 9.086.
            EXPECT_NEAR(hit->distance, hit->point.z + 10, 1e-3f);
            continue;
        }
        expectNear(hit->point, r.point);
        EXPECT_NEAR(hit->distance, r.distance, 1e-3f);
    }
}

// Three unit boxes stand in a row with front faces at z 0.5, 1.5 and 2.5. They are created from
// back to front, so an answer in creation order would differ from one in order of distance.
TEST_F(Queries, LayerMasksAndTriggersChooseWhatRaysMeet) {
    auto& back = w.box("back", {0, 0, 3}, {1, 1, 1});
    w.box("zone", {0, 0, 2}, {1, 1, 1}, true);
    auto& front = w.box("front", {0, 0, 1}, {1, 1, 1});
    front.setLayer(5);
    (void)back;
    // Every layer bit except bit 5, the layer of the front box.
    const uint32_t notFive = ~(1u << 5);
    EXPECT_EQ(nameOf(w.physics.raycast({0, 0, 0}, {0, 0, 1})), "front");
    // With the front box masked out, the zone is the nearest shape left, but triggers are skipped
    // unless asked for, so the ray goes on to the back box.
    EXPECT_EQ(nameOf(w.physics.raycast({0, 0, 0}, {0, 0, 1}, kInfinity, notFive)), "back");
    EXPECT_EQ(nameOf(w.physics.raycast({0, 0, 0}, {0, 0, 1}, kInfinity, notFive, true)), "zone");
    EXPECT_EQ(nameOf(w.physics.raycast({0, 0, 0}, {0, 0, 1}, kInfinity, 1u << 7)), "");

    // Hits come back sorted by distance, the reverse of the order in which these boxes were made.
    auto all = w.physics.raycastAll({0, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers, true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->gameObject().name(), "front");
    EXPECT_EQ(all[1].collider->gameObject().name(), "zone");
    EXPECT_EQ(all[2].collider->gameObject().name(), "back");
    EXPECT_NEAR(all[2].distance, 2.5f, 1e-3f);

    // The segment ends at 0.4, just short of the front face at 0.5. A linecast is bounded by its
    // end point.
    EXPECT_FALSE(w.physics.linecast({0, 0, 0}, {0, 0, 0.4f}));
    auto line = w.physics.linecast({0, 0, 0}, {0, 0, 5}, notFive);
    ASSERT_TRUE(line);
    EXPECT_EQ(nameOf(line), "back");
    expectNear(line->point, {0, 0, 2.5f});
    // Coming from z 5 the line meets the rear face of the back box first, so the normal points
    // along +z, towards the start.
    auto backwards = w.physics.linecast({0, 0, 5}, {0, 0, 0});
    ASSERT_TRUE(backwards);
    EXPECT_EQ(nameOf(backwards), "back");
    expectNear(backwards->normal, {0, 0, 1});
}

TEST_F(Queries, QueriesSeeWhatGameCodeMovedWithoutWaitingForAStep) {
    auto& wall = w.box("wall", {0, 0, 5}, {2, 2, 0.2f});
    auto& holder = w.world.make("holder");
    auto& child = w.box("child", {}, {1, 1, 1});
    // With false the child keeps its local pose, so it sits at the holder's origin and follows it
    // to z 50.
    child.transform().setParent(&holder.transform(), false);
    holder.transform().setPosition({0, 0, 50});
    CharacterController& dog = w.controller("dog", {30, 0, 0});
    w.steps(1);

    // Moved between two queries of the same frame: each query sees the world as it is.
    struct Mover : Component {
        Ref<GameObject> wall, holder;
        std::vector<std::string> seen;
        void Update() override {
            auto* physics = engine().service<PhysicsWorld>();
            auto name = [&](const Vec3& from) {
                auto h = physics->raycast(from, {0, 0, 1});
                return h ? h->collider->gameObject().name() : std::string("-");
            };
            // The three answers are taken inside one Update. First the wall blocks at z 4.9, then
            // it jumps to 80 and the child at 50 is nearest, then the child comes to 20 through
            // its parent alone.
            seen.push_back(name({0, 0, 0}));
            wall->transform().setPosition({0, 0, 80});
            seen.push_back(name({0, 0, 0}));
            holder->transform().setPosition({0, 0, 20});
            seen.push_back(name({0, 0, 0}));
        }
    };
    // This name refers to the list of seen names, not to the component. The references to wall and
    // holder must be set before the next step, since Update uses them.
    auto& mover = w.world.make<Mover>("mover").getComponent<Mover>()->seen;
    w.world.engine.find("mover")->getComponent<Mover>()->wall = &wall;
    w.world.engine.find("mover")->getComponent<Mover>()->holder = &holder;
    w.steps(1);
    EXPECT_EQ(mover, (std::vector<std::string>{"wall", "child", "child"}));
    auto hit = w.physics.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    // The child's centre is at 20 and its half size is 0.5, so its face is at 19.5.
    EXPECT_NEAR(hit->distance, 19.5f, 1e-3f);

    // A controller moved by Move, or placed by game code, is found where it now is.
    dog.Move({0, 0, 10});
    EXPECT_EQ(nameOf(w.physics.raycast({30, 1, 0}, {0, 0, 1})), "dog");
    // The capsule of radius 0.5 now stands at z 10, and a ray at its mid height meets it at 9.5.
    EXPECT_NEAR(w.physics.raycast({30, 1, 0}, {0, 0, 1})->distance, 9.5f, 1e-3f);
    dog.transform().setPosition({-30, 1, 0});
    // The controller is itself a Collider, so it is listed by its own address. The ray after it
    // checks that nothing is left behind at the old place.
    EXPECT_EQ(w.physics.overlapSphere({-30, 1, 0}, 0.1f), (std::vector<Collider*>{&dog}));
    EXPECT_FALSE(w.physics.raycast({30, 1, 0}, {0, 0, 1}));
}

// A moved object's colliders below it are found through the list of child records when that is
// short and by a walk of the object's tree when it is long: either way queries see them moved.
TEST(ChildColliders, FollowTheirMovedAncestorHoweverManyThereAre) {
    // The filler items sit at y 100, out of reach of the rays below. They only raise the number of
    // child colliders, so both ways of finding them must give the same results.
    for (int others : {0, 100}) {
        SCOPED_TRACE(others);
        PhysicsTestWorld w;
        auto& shelf = w.world.make("shelf");
        shelf.transform().setPosition({0, 100, 0});
        for (int i = 0; i < others; ++i)
            w.box("item", {static_cast<float>(i), 100, 0}, {0.5f, 0.5f, 0.5f})
                .transform()
                .setParent(&shelf.transform(), true);
        auto& holder = w.world.make("holder");
        auto& arm = w.world.make("arm", &holder.transform());
        // The grip hangs two levels below the holder, so moving the holder must reach colliders
        // that are not its direct children.
        w.box("grip", {}, {1, 1, 1}).transform().setParent(&arm.transform(), false);
        CharacterController& dog = w.controller("dog", {30, 0, 0});
        // With true the collar keeps its world pose, so it stays 3 ahead of the controller in z.
        // After a Move of -10 it must be at -7, and its old place at z 3 must be empty.
        w.box("collar", {30, 1.5f, 3}, {1, 1, 1}).transform().setParent(&dog.transform(), true);
        holder.transform().setPosition({0, 0, 50});
        w.steps(1);

        EXPECT_NEAR(w.physics.raycast({0, 0, 0}, {0, 0, 1})->distance, 49.5f, 1e-3f);
        holder.transform().setPosition({0, 0, 20});
        EXPECT_EQ(nameOf(w.physics.raycast({0, 0, 0}, {0, 0, 1})), "grip");
        EXPECT_NEAR(w.physics.raycast({0, 0, 0}, {0, 0, 1})->distance, 19.5f, 1e-3f);

        // What a controller carries moves with its Move.
        dog.Move({0, 0, -10});
        EXPECT_EQ(nameOf(w.physics.raycast({30, 1.5f, -20}, {0, 0, 1})), "dog");
        EXPECT_EQ(nameOf(w.physics.raycast({25, 1.5f, -7}, {1, 0, 0})), "collar");
        EXPECT_FALSE(w.physics.raycast({25, 1.5f, 3}, {1, 0, 0}));
    }
}

// The expected lists follow creation order, not distance, and a body with two colliders appears
// twice because each part counts on its own.
TEST_F(Queries, OverlapSphereListsEachColliderOnceInCreationOrder) {
    auto& late = w.box("late", {0, 0, 0}, {1, 1, 1});  // created first, listed first
    auto& ground = w.world.make("ground");
    auto& mesh = ground.addComponent<MeshCollider>();
    // Four triangles under the sphere: one collider.
    mesh.vertices = {{-2, -1, -2}, {2, -1, -2}, {2, -1, 2}, {-2, -1, 2}, {0, -1, 0}};
    mesh.triangles = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    mesh.refresh();
    auto& zone = w.box("zone", {0.5f, 0, 0}, {1, 1, 1}, true);
    auto& away = w.box("away", {2.2f, 0, 0}, {1, 1, 1});  // 0.2 beyond the sphere
    auto& other = w.box("other", {0, 1.2f, 0}, {1, 1, 1});
    other.setLayer(3);
    Rigidbody& body = w.body("body", {-1, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
    auto& second = body.gameObject().addComponent<BoxCollider>();
    second.size = {0.5f, 0.5f, 0.5f};
    second.center = {0, 0, 1};
    second.refresh();
    CharacterController& dog = w.controller("dog", {0, -0.5f, -1.2f});
    (void)away;

    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (auto* c : cs) out.push_back(c->gameObject().name());
        return out;
    };
    EXPECT_EQ(names(w.physics.overlapSphere({0, 0, 0}, 1.5f)),
              (std::vector<std::string>{"late", "ground", "other", "body", "body", "dog"}));
    // Masking layer 3 drops "other", and asking for triggers adds "zone" at its place in creation
    // order, before the body.
    EXPECT_EQ(names(w.physics.overlapSphere({0, 0, 0}, 1.5f, ~(1u << 3), true)),
              (std::vector<std::string>{"late", "ground", "zone", "body", "body", "dog"}));
    // The parts span z -0.25 to 0.25 and 0.75 to 1.25. A sphere covering 0.4 to 0.6 lies in the
    // gap, so testing the body's overall bounds would wrongly list it.
    auto bodyParts = w.physics.overlapSphere({-1, 0, 0.5f}, 0.1f);
    EXPECT_EQ(names(bodyParts), std::vector<std::string>{}) << "between the two parts of the body";
    bodyParts = w.physics.overlapSphere({-1, 0, 1}, 0.1f);
    EXPECT_EQ(bodyParts, (std::vector<Collider*>{&second}));
    // The sphere lies wholly inside the box and touches none of its faces, yet the box counts as
    // overlapped.
    EXPECT_EQ(w.physics.overlapSphere({0, 0, 0}, 0.4f),
              (std::vector<Collider*>{late.getComponent<Collider>()}));
    // A filter keeps the same order and judges a body part by part.
    int asked = 0;
    // Rejects the ground by name and the second body part by address, so exactly one "body" must
    // remain in the list.
    auto notGround = [&](const Collider& c) {
        ++asked;
        return c.gameObject().name() != "ground" && &c != &second;
    };
    EXPECT_EQ(names(w.physics.overlapSphere({0, 0, 0}, 1.5f, notGround)),
              (std::vector<std::string>{"late", "other", "body", "dog"}));
    EXPECT_GT(asked, 0);
    // One collider at a time agrees with the whole search, body parts and triggers included.
    for (const auto& [at, radius] :
         {std::pair{Vec3{0, 0, 0}, 1.5f}, {Vec3{-1, 0, 1}, 0.1f}, {Vec3{0, 0, 0}, 0.4f}}) {
        // Triggers are included here and in the single checks below, so the two searches are asked
        // the same question. The colliders that should be absent are tried as well.
        const auto all = w.physics.overlapSphere(at, radius, kAllLayers, true);
        for (Collider* c :
             {late.getComponent<Collider>(), ground.getComponent<Collider>(), zone.getComponent<Collider>(),
              away.getComponent<Collider>(), other.getComponent<Collider>(),
              body.gameObject().getComponents<Collider>().front(), static_cast<Collider*>(&second),
              static_cast<Collider*>(&dog)}) {
            const bool listed = std::find(all.begin(), all.end(), c) != all.end();
            EXPECT_EQ(w.physics.overlapsSphere(*c, at, radius, true), listed)
                << c->gameObject().name() << " at radius " << radius;
        }
    }
    EXPECT_FALSE(w.physics.overlapsSphere(*zone.getComponent<Collider>(), {0, 0, 0}, 1.5f))
        << "a trigger only when asked for";
    (void)zone;
    (void)dog;
}

TEST_F(Queries, SphereCastStopsWhereTheSphereFirstTouches) {
    w.box("wall", {0, 0, 5}, {4, 4, 2});
    w.box("zone", {0, 0, 2}, {4, 4, 1}, true);
    // The distance is how far the sphere's centre travels: the wall's face is at z 4, less the
    // radius 0.5, so 3.5. The hit point is on the wall itself. The zone in front is a trigger and
    // is passed through.
    auto hit = w.physics.sphereCast({0, 0, 0}, 0.5f, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "wall");
    EXPECT_NEAR(hit->distance, 3.5f, 2e-3f);
    expectNear(hit->point, {0, 0, 4}, 2e-3f);
    expectNear(hit->normal, {0, 0, -1});
    // A limit of 3.4 ends the cast 0.1 before contact.
    EXPECT_FALSE(w.physics.sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 3.4f));
    auto zone = w.physics.sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, kInfinity, kAllLayers, true);
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->collider->gameObject().name(), "zone");
}

// Half sizes are size times scale over two: y gives 4 * 0.5 / 2 = 1, while x and z stay 1 and 3.
// The extents get a looser tolerance than the centre. A disabled collider reports empty extents.
TEST_F(Queries, BoundsFollowShapeScaleAndPose) {
    auto& b = w.box("b", {1, 2, 3}, {2, 4, 6});
    b.transform().setLocalScale({1, 0.5f, 1});
    auto bounds = b.getComponent<Collider>()->bounds();
    expectNear(bounds.center, {1, 2, 3});
    expectNear(bounds.extents, {1, 1, 3}, 2e-2f);
    b.getComponent<Collider>()->setEnabled(false);
    expectNear(b.getComponent<Collider>()->bounds().extents, {});
}

}  // namespace
}  // namespace pb

namespace pb {
namespace {

// Rays straight down, as spawns and props are grounded, land on the surface itself: on boxes of
// any size, turned or part of a body, on spheres, capsules, meshes and terrain.
TEST(GroundRays, LandOnTheSurfaceOfEveryShape) {
    // Shapes stand about 10 apart in x, so each vertical ray can meet only the one it is meant
    // for.
    PhysicsTestWorld w;
    struct Probe {
        const char* what;
        Vec3 at;         // x and z of the ray; y unused
        float surfaceY;  // where the surface is under it
    };
    std::vector<Probe> probes;

    w.box("slab", {0, 0.5f, 0}, {4, 1, 4});
    for (float x : {-1.7f, -0.3f, 0.f, 1.2f}) probes.push_back({"slab", {x, 0, 0.9f}, 1.f});
    w.box("crate", {10, 3, 0}, {0.5f, 0.5f, 0.5f});
    probes.push_back({"crate", {10.1f, 0, -0.2f}, 3.25f});
    auto& turned = w.box("turned", {20, 2, 0}, {2, 2, 2});
    turned.transform().setEulerAngles({0, 30, 0});
    // A turn about y leaves the top face level at 2 + 1 = 3, though the ray now meets a rotated
    // box.
    probes.push_back({"turned", {20.2f, 0, 0.3f}, 3.f});
    w.body("raft", {30, 1, 0}, {3, 0.4f, 3}, true);
    probes.push_back({"raft", {30.5f, 0, -0.5f}, 1.2f});

    w.sphere("ball", {40, 1, 0}, 1.f);
    probes.push_back({"ball", {40, 0, 0}, 2.f});
    // Off the axis by 0.6 on a unit sphere, the surface is sqrt(1 - 0.36) = 0.8 above the centre,
    // so at y 1.8.
    probes.push_back({"ball", {40.6f, 0, 0}, 1 + std::sqrt(1 - 0.36f)});

    GameObject& pill = w.world.make("pill");
    pill.transform().setPosition({50, 2, 0});
    auto& capsule = pill.addComponent<CapsuleCollider>();
    capsule.radius = 0.5f;
    capsule.height = 3.f;
    probes.push_back({"pill", {50, 0, 0}, 3.5f});
    // The centre of the upper round end is at 2 + 1.5 - 0.5 = 3. At 0.3 off the axis the surface
    // is 0.4 above that, at y 3.4.
    probes.push_back({"pill", {50.3f, 0, 0}, 3.f + std::sqrt(0.25f - 0.09f)});

    GameObject& ground = w.world.make("ground");
    ground.transform().setPosition({60, 0.25f, 0});
    auto& mesh = ground.addComponent<MeshCollider>();
    mesh.vertices = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};
    // Both triangles are wound so that their edge cross product points up, towards the rays.
    mesh.triangles = {0, 2, 1, 0, 3, 2};
    mesh.refresh();
    probes.push_back({"ground", {61.1f, 0, 0.7f}, 0.25f});

    GameObject& land = w.world.make("land");
    land.transform().setPosition({70, 0.5f, 0});
    auto& t = land.addComponent<Terrain>();
    t.size = {8, 2, 8};
    // Samples are fractions of size.y: 0.5 + 2 * 0.5 = 1.5 in world height. The 25 values fill a
    // grid of 5 by 5.
    t.setHeights(5, std::vector<float>(25, 0.5f));
    land.addComponent<TerrainCollider>();
    probes.push_back({"land", {73.3f, 0, 2.1f}, 1.5f});

    w.steps(1);
    for (const Probe& p : probes) {
        auto hit = w.physics.raycast({p.at.x, 20, p.at.z}, {0, -1, 0});
        ASSERT_TRUE(hit) << p.what;
        EXPECT_EQ(nameOf(hit), p.what);
        EXPECT_NEAR(hit->point.y, p.surfaceY, 1e-4f) << p.what << " at x " << p.at.x;
        EXPECT_NEAR(hit->distance, 20 - p.surfaceY, 1e-4f) << p.what << " at x " << p.at.x;
    }
}

}  // namespace
}  // namespace pb
