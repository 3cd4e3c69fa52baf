/*
 * Checks how references to sounds, sprites, textures, models and clips in a template are validated
 * against the files of a content folder. The fixture builds that folder inside the test world's
 * data directory, and check() writes a one-component template into it and returns the errors the
 * loader's template check finds. The tests feed single field values through that path, add a
 * folder that was absent, and read references as strings in code.
 */
#include "platform/core/asset_ref.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/scene/scene_loader.h"
#include "test_world.h"

namespace pb {
namespace {

struct Props : Component {
    SoundRef sound;
    SpriteRef sprite;
    TextureRef texture;
    ModelRef model;
    ClipRef clip;
    std::vector<SoundRef> steps;
};
// The initialiser runs with the file's other static data, before a test starts, so "TestProps" is
// a known type by the time a template names it. The field strings are the JSON keys and also
// appear in the expected errors.
const bool kPropsRegistered = registerComponent<Props>("TestProps", [](TypeBuilder<Props>& t) {
    t.field("sound", &Props::sound)
        .field("sprite", &Props::sprite)
        .field("texture", &Props::texture)
        .field("model", &Props::model)
        .field("clip", &Props::clip)
        .field("steps", &Props::steps);
});

class AssetRefs : public ::testing::Test {
  protected:
    // root() reads world.dataDir, so world has to be declared above content: members are built in
    // declaration order, whatever this list says.
    AssetRefs() : content(root()) {}
    std::filesystem::path root() {
        auto r = world.dataDir.path() / "content";
        for (const char* d : {"templates", "audio", "sprites", "models", "animators"})
            std::filesystem::create_directories(r / d);
        // No content/textures: texture references are not checked yet.
        for (const char* f : {"audio/howl.ogg", "sprites/wolf.png", "models/dog.glb", "models/cat.gltf"})
            std::ofstream(r / f) << "x";
        // Clips differ from the other kinds: no file carries the clip's name, only a state inside
        // an animator does.
        std::ofstream(r / "animators/Wolf.json")
            << R"({"states": [{"name": "bite"}, {"name": "run"}, {"name": "Wolf|Howl"}]})";
        return r;
    }
    // `value` goes into the JSON as raw text, so a string has to bring its own quotes, and null, 3
    // or an array can be passed as well. The stream is a temporary that closes at the end of its
    // statement, so the file is complete before the new library reads it.
    std::vector<std::string> check(const std::string& field, const std::string& value) {
        std::ofstream(content.root() / "templates/Thing.json")
            << R"({"template": "Thing", "object": {"name": "Thing", "children": [{"name": "Body",
                  "components": [{"type": "TestProps", ")"
            << field << "\": " << value << "}]}]}}";
        ContentLibrary fresh(content.root());
        return SceneLoader::checkTemplate(fresh, "Thing");
    }
    test::TestWorld world;
    ContentLibrary content;
};

TEST_F(AssetRefs, PresentFilesPassAndMissingOnesNameFileObjectAndField) {
    struct Case {
        const char* field;
        const char* value;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {"sound", R"("howl")", ""},
        {"sound", R"("bark")",
         "content/templates/Thing.json: Thing/Body: TestProps.sound: no sound \"bark\": expected the file "
         "content/audio/bark.ogg"},
        {"sound", R"("")", ""},
        {"sound", "null", ""},
        {"sound", "3", "TestProps.sound: expected a sound name"},
        {"sound", R"("../howl")", "no sound \"../howl\""},
        {"steps", R"(["howl", "purr"])", "TestProps.steps[1]: no sound \"purr\""},
        {"sprite", R"("wolf")", ""},
        {"sprite", R"("sheep")",
         "TestProps.sprite: no sprite \"sheep\": expected the file content/sprites/sheep.png"},
        {"model", R"("dog")", ""},
        {"model", R"("cat")", ""},
        {"model", R"("cow")", "no model \"cow\": expected the file content/models/cow.gltf or .glb"},
        {"clip", R"("bite")", ""},
        {"clip", R"("howl")", "TestProps.clip: no clip \"howl\": no state of that name in content/animators"},
        // A take name as model tools write it is a state name, never a path.
        {"clip", R"("Wolf|Howl")", ""},
        {"clip", R"("Wolf|Bite")", "no clip \"Wolf|Bite\""},
        {"sound", R"("howl|bark")", "no sound \"howl|bark\""},
        {"texture", R"("anything")", ""},  // its folder is not there yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        auto errors = check(c.field, c.value);
        if (!*c.error) {
            EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
            continue;
        }
        // One faulty value must give exactly one error; in the steps case the valid "howl" at
        // index 0 adds none, and only "purr" at index 1 is reported.
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

TEST_F(AssetRefs, AFolderMadeLaterTurnsOnItsChecks) {
    EXPECT_EQ(content.uncheckedAssetKinds(), (std::vector<std::string>{"textures (no content/textures)"}));
    EXPECT_TRUE(check("texture", R"("bark")").empty());
    std::filesystem::create_directories(content.root() / "textures");
    // The same value passed just above; the new, empty folder is what makes it an error.
    EXPECT_EQ(check("texture", R"("bark")").size(), 1u);
    EXPECT_TRUE(ContentLibrary(content.root()).uncheckedAssetKinds().empty());
}

TEST_F(AssetRefs, ReadAsPlainTextByGameCode) {
    Props p;
    p.sound = "howl";
    const std::string& s = p.sound;
    EXPECT_EQ(s, "howl");
    EXPECT_TRUE(p.sound == "howl");
    EXPECT_TRUE(p.clip.empty());
}

}  // namespace
}  // namespace pb
