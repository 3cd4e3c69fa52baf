/*
 * Checks that a component type inherits the fields and operations of its registered bases,
 * whatever the order of registration. Three types form a chain, Puppy from Hound from Walker,
 * registered from the most derived down. The first test reads the registry, and the second uses
 * the inherited entries on a live object through messages and copying.
 */
#include <gtest/gtest.h>

#include "platform/core/type_builder.h"
#include "test_world.h"

namespace pb {
namespace {

// Within one source, static initialisers run in the order written: the derived types register
// here before their bases, the order that used to lose the inherited fields.
struct Walker : Component {
    float speed = 1;
    int legs = 4;
    void Walk() { ++steps; }
    int steps = 0;
};
struct Hound : Walker {
    float nose = 0.5f;
};
struct Puppy : Hound {
    int legs2 = 0;
};

// Names Hound as its base before Hound is registered, so the base's fields cannot be collected at
// this point.
const bool puppyRegistered = registerComponent<Puppy>("TestPuppy", [](TypeBuilder<Puppy>& t) {
    // &Walker::legs has the type int Walker::*, so the cast makes it a member pointer of Puppy, as
    // if the field were declared there.
    t.base<Hound>().field("legs", static_cast<int Puppy::*>(&Walker::legs));  // its own, replaces Walker's
});
const bool houndRegistered = registerComponent<Hound>(
    "TestHound", [](TypeBuilder<Hound>& t) { t.base<Walker>().field("nose", &Hound::nose); });
const bool walkerRegistered = registerComponent<Walker>("TestWalker", [](TypeBuilder<Walker>& t) {
    t.field("speed", &Walker::speed).field("legs", &Walker::legs).op("Walk", &Walker::Walk);
});

// Keeps the registry's order, so the comparisons below check the order of the fields as well as
// their names.
std::vector<std::string> fieldNames(const TypeInfo& t) {
    std::vector<std::string> out;
    for (auto& f : t.fields()) out.push_back(f.name);
    return out;
}

TEST(TypeRegistry, InheritedFieldsDoNotDependOnRegistrationOrder) {
    ASSERT_TRUE(puppyRegistered && houndRegistered && walkerRegistered);
    const TypeInfo* hound = TypeRegistry::global().find("TestHound");
    const TypeInfo* puppy = TypeRegistry::global().find("TestPuppy");
    ASSERT_TRUE(hound && puppy);
    // Base fields come first, then the type's own. For Puppy, "legs" therefore moves behind
    // "nose", as its own entry replaces the inherited one.
    EXPECT_EQ(fieldNames(*hound), (std::vector<std::string>{"speed", "legs", "nose"}));
    // Inherited through two levels; its own "legs" is listed once.
    EXPECT_EQ(fieldNames(*puppy), (std::vector<std::string>{"speed", "nose", "legs"}));
    ASSERT_NE(puppy->operation("Walk"), nullptr);
    EXPECT_TRUE(puppy->isA(typeInfoOf<Walker>()));
    EXPECT_TRUE(puppy->isA(typeInfoOf<Hound>()));
    // The relation runs one way: a base is not one of its derived types.
    EXPECT_FALSE(hound->isA(typeInfoOf<Puppy>()));
}

TEST(TypeRegistry, InheritedFieldsAndOperationsWorkOnTheDerivedComponent) {
    test::TestWorld world;
    auto& go = world.make<Puppy>("pup");
    auto& pup = *go.getComponent<Puppy>();
    EXPECT_EQ(go.getComponent(typeInfoOf<Walker>()), &pup) << "found by its base type";
    // Walk is registered on Walker alone, so the message must find it through two levels of bases.
    EXPECT_TRUE(world.engine.sendMessage(go, "Walk"));
    EXPECT_EQ(pup.steps, 1);
    // Both values differ from the defaults 1 and 0.5, so a copy that missed the inherited fields
    // would show.
    pup.speed = 7;
    pup.nose = 2;
    GameObject& copy = world.engine.instantiate(go);
    auto& c = *copy.getComponent<Puppy>();
    EXPECT_EQ(c.speed, 7) << "a copy takes the inherited fields too";
    EXPECT_EQ(c.nose, 2);
}

}  // namespace
}  // namespace pb
