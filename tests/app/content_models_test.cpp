// The game's own models against the content that uses them: each loads, and a model under an
// Animator has an animation for every state of that controller, so nothing stands in its rest
// pose while it runs, bites or dies. Models without animations (a worn hat) ride as they are.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "app/runtime.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"

namespace pb {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(ContentModels, EveryModelHasAnAnimationForEachStateOfTheAnimatorThatPlaysIt) {
    const fs::path content = app::defaultContentDir();
    std::set<std::string> used;
    std::vector<std::string> missing;
    auto statesOf = [&](const std::string& controller) {
        std::set<std::string> out;
        const json j = json::parse(std::ifstream(content / "animators" / (controller + ".json")));
        for (const auto& s : j.at("states")) out.insert(s.at("name").get<std::string>());
        return out;
    };
    std::function<void(const json&, const std::string&, const std::string&)> visit =
        [&](const json& object, const std::string& controller, const std::string& where) {
            std::string playing = controller;
            for (const auto& c : object.value("components", json::array()))
                if (c.value("type", "") == "Animator") playing = c.value("controller", "");
            for (const auto& c : object.value("components", json::array())) {
                if (c.value("type", "") != "MeshRenderer" || MeshName::isPrimitive(c.value("mesh", "Cube")))
                    continue;
                const std::string name = c.at("mesh").get<std::string>();
                used.insert(name);
                std::string error;
                const auto model = loadModel(modelFile(content, name), &error);
                ASSERT_TRUE(model) << where << ": " << error;
                if (playing.empty() || model->clips.empty()) continue;  // a hat rides as it is
                for (const auto& state : statesOf(playing))
                    if (!model->findClip(state))
                        missing.push_back(where + ": " + name + " lacks \"" + state + "\"");
            }
            for (const auto& child : object.value("children", json::array()))
                visit(child, playing, where + "/" + child.value("name", child.value("template", "?")));
        };
    for (const char* folder : {"scenes", "templates"})
        for (const auto& f : fs::directory_iterator(content / folder)) {
            const json j = json::parse(std::ifstream(f.path()));
            if (j.contains("object")) visit(j["object"], "", f.path().filename().string());
            for (const auto& o : j.value("objects", json::array()))
                visit(o, "", f.path().filename().string() + ": " + o.value("name", "?"));
        }
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
    for (const char* animal : {"Dog", "Wolf", "Bear", "Badger", "Sheep", "Goat", "House", "Tree"})
        EXPECT_TRUE(used.count(animal)) << animal << " is drawn somewhere";
}

}  // namespace
}  // namespace pb
