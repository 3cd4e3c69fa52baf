// The inspector's one-line texts of designer fields, read through the registry as the overlay does.
#include "platform/core/field_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/type_builder.h"
#include "test_world.h"

namespace pb {

// Sleepy has a value but no entry in the name table below, so a field holding it must show the
// number 7.
enum class Mood { Calm = 0, Angry = 1, Sleepy = 7 };
template <>
struct EnumNames<Mood> {
    static constexpr std::pair<Mood, const char*> values[] = {{Mood::Calm, "Calm"}, {Mood::Angry, "Angry"}};
};

namespace {

// A registered struct, used to show that a list element prints its fields by name, including a
// reference inside it.
struct Leg {
    std::string Name;
    int steps = 0;
    Ref<GameObject> target;
};

// The default values are the test's input: each one exercises a different kind of text, and the
// table in the first test holds the matching output.
class Inspected : public Component {
  public:
    bool on = true;
    int count = -3;
    float speed = 2.5f;
    double big = 1e21;
    // The quotes and the line break must come out escaped, or the text would no longer be one
    // line.
    std::string label = "say \"hi\"\nthen go";
    // The byte 0xff cannot occur in UTF-8, so the output must carry the replacement character,
    // bytes EF BF BD, in its place.
    std::string broken = "ok\xff";
    Vec3 place{1, 0.5f, -2};
    Quat turn = Quat::euler({0, 90, 0});
    Mood mood = Mood::Angry;
    Mood odd = Mood::Sleepy;
    Ref<GameObject> friendObject;
    Ref<GameObject> nobody;
    // Ten elements, two more than are printed: the text shows 0 to 7 and then the full count.
    std::vector<int> many{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<Leg> legs;
    TemplateRef spawn{"Wolf"};
    std::string longText = std::string(400, 'a');
};

// Registration runs as a static initialiser. The constant exists to give that call a place to run
// before the tests start.
const bool structRegistered = registerStruct<Leg>([](StructBuilder<Leg>& s) {
    s.field("Name", &Leg::Name).field("steps", &Leg::steps).field("target", &Leg::target);
});

// The order of these calls is the order of the texts, and the test counts sixteen of them, so a
// field added here changes that count.
const bool registered = registerComponent<Inspected>("FieldFormatInspected", [](TypeBuilder<Inspected>& t) {
    t.field("on", &Inspected::on)
        .field("count", &Inspected::count)
        .field("speed", &Inspected::speed)
        .field("big", &Inspected::big)
        .field("label", &Inspected::label)
        .field("broken", &Inspected::broken)
        .field("place", &Inspected::place)
        .field("turn", &Inspected::turn)
        .field("mood", &Inspected::mood)
        .field("odd", &Inspected::odd)
        .field("friendObject", &Inspected::friendObject)
        .field("nobody", &Inspected::nobody)
        .field("many", &Inspected::many)
        .field("legs", &Inspected::legs)
        .field("spawn", &Inspected::spawn)
        .field("longText", &Inspected::longText);
});

TEST(FieldFormat, EveryFieldShowsItsValueAsOneLine) {
    test::TestWorld world;
    GameObject& go = world.make("Dog");
    auto& c = go.addComponent<Inspected>();
    GameObject& parent = world.make("Farm");
    // Sheep sits under Farm, so a reference to it is shown as the path Farm/Sheep.
    GameObject& sheep = world.make("Sheep", &parent.transform());
    c.friendObject = &sheep;
    c.legs.push_back({"first", 3, &sheep});

    std::vector<field_format::FieldValue> values = field_format::fieldValues(c);
    // An absent field yields a text that matches no expected value, so it fails with its own name
    // instead of reading past the list.
    auto value = [&](const std::string& name) {
        for (const auto& f : values)
            if (f.name == name) return f.value;
        return std::string("(missing)");
    };
    const std::pair<const char*, std::string> expected[] = {
        {"on", "true"},
        {"count", "-3"},
        {"speed", "2.5"},
        {"big", "1e+21"},
        {"label", R"("say \"hi\"\nthen go")"},
        {"broken", "\"ok\xEF\xBF\xBD\""},
        {"place", "(1, 0.5, -2)"},
        {"turn", "(0, 90, 0)"},
        {"mood", "Angry"},
        {"odd", "7"},
        {"friendObject", "Farm/Sheep"},
        {"nobody", "none"},
        {"many", "[0, 1, 2, 3, 4, 5, 6, 7, ... (10 in all)]"},
        {"legs", R"([{Name: "first", steps: 3, target: Farm/Sheep}])"},
        {"spawn", "\"Wolf\""},
    };
    for (const auto& [name, text] : expected) EXPECT_EQ(value(name), text) << name;
    ASSERT_EQ(values.size(), 16u) << "every registered field, in order";
    EXPECT_EQ(values.front().name, "on");
    // The opening quote takes one of the kMaxText bytes, which leaves kMaxText - 1 letters before
    // the dots. The closing quote is cut off with the rest.
    EXPECT_EQ(value("longText"), "\"" + std::string(field_format::kMaxText - 1, 'a') + "...")
        << "cut to a line";

    // The list holds finished texts, so it has to be read again after the destroy to see the
    // change.
    world.engine.destroyImmediate(sheep);
    values = field_format::fieldValues(c);
    EXPECT_EQ(value("friendObject"), "none") << "a destroyed object reads as unset";
}

TEST(FieldFormat, CutKeepsWholeCharacters) {
    std::string s(field_format::kMaxText - 1, 'a');
    // The letter's first byte is the last one that fits and its second is the first that does not.
    // Cutting by bytes alone would leave half a letter, so the whole letter goes.
    s += "\xC3\xA9tail";  // a two-byte letter across the cut
    EXPECT_EQ(field_format::cut(s), std::string(field_format::kMaxText - 1, 'a') + "...");
    EXPECT_EQ(field_format::cut("short"), "short");
}

}  // namespace
}  // namespace pb
