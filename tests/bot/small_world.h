#pragma once
// A copy of the game's content whose village has a quest table of the test's own: each quest gets
// a root under "Quests" holding only the objects the test gives it (a herd of one, one wolf, one
// race opponent, a find), in the open ground west of the farm. The rest of the village (the dog,
// the canvas and its panels, the terrain) is the game's.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "test_world.h"

namespace pb::test {

struct SmallQuest {
    nlohmann::json quest;    // the quest record; "Quest" and "Dog_StartPoint" are filled in
    nlohmann::json objects;  // children of the quest's root, besides its "StartPoint"
    Vec3 start{-30, 0.05f, 10};
    float startYaw = 0;
};

class SmallWorld {
  public:
    explicit SmallWorld(const std::vector<SmallQuest>& quests) {
        namespace fs = std::filesystem;
        fs::copy(PB_CONTENT_DIR, content(), fs::copy_options::recursive);
        const fs::path scene = content() / "scenes" / "GamePlay.json";
        nlohmann::json d = nlohmann::json::parse(std::ifstream(scene));
        nlohmann::json table = nlohmann::json::array();
        nlohmann::json& roots = named(d["objects"], "Quests")["children"];
        for (size_t i = 0; i < quests.size(); ++i) {
            const std::string name = "Small" + std::to_string(i);
            const SmallQuest& q = quests[i];
            nlohmann::json children = nlohmann::json::array();
            children.push_back({{"name", "StartPoint"},
                                {"position", {q.start.x, q.start.y, q.start.z}},
                                {"rotation", {0, q.startYaw, 0}}});
            for (const auto& o : q.objects) children.push_back(o);
            roots.push_back({{"name", name}, {"active", false}, {"children", children}});
            nlohmann::json record = q.quest;
            record["Quest"] = "Quests/" + name;
            record["Dog_StartPoint"] = "Quests/" + name + "/StartPoint";
            if (!record.contains("QuestObjective")) record["QuestObjective"] = "A small quest.";
            table.push_back(record);
            // A race opponent starts when the briefing is confirmed, as the village's do.
            for (const auto& o : q.objects)
                if (o.value("template", "") == "Racer")
                    okCalls().push_back({{"target", "Quests/" + name + "/" + o["name"].get<std::string>()},
                                         {"op", "StartRacing"}});
        }
        forEach(d["objects"], [&](nlohmann::json& o) {
            if (!o.contains("components")) return;
            for (auto& c : o["components"]) {
                if (c.value("type", "") == "QuestManager") c["Quest"] = table;
                if (o.value("name", "") == "OkButton" && c.value("type", "") == "Button")
                    for (const auto& call : okCalls_) c["onClick"].push_back(call);
            }
        });
        std::ofstream(scene) << d.dump(1) << "\n";
        // The level list has a button for every quest of the table.
        const fs::path list = content() / "scenes" / "LevelSelection.json";
        nlohmann::json l = nlohmann::json::parse(std::ifstream(list));
        forEach(l["objects"], [&](nlohmann::json& o) {
            if (!o.contains("components")) return;
            for (auto& c : o["components"])
                if (c.value("type", "") == "LevelManger")
                    c["villagelevels"] = std::max<size_t>(c.value("villagelevels", size_t{0}), quests.size());
        });
        std::ofstream(list) << l.dump(1) << "\n";
    }

    std::filesystem::path content() const { return dir_.path() / "content"; }

    // An object at a place, with the tag and components given.
    static nlohmann::json object(const std::string& name, Vec3 at,
                                 nlohmann::json components = nlohmann::json::array(),
                                 const std::string& tag = "") {
        nlohmann::json o{{"name", name}, {"position", {at.x, at.y, at.z}}, {"components", components}};
        if (!tag.empty()) o["tag"] = tag;
        return o;
    }
    static nlohmann::json trigger(float radius) {
        return {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", radius}};
    }

  private:
    static nlohmann::json& named(nlohmann::json& list, const std::string& name) {
        for (auto& o : list)
            if (o.value("name", "") == name) return o;
        throw std::runtime_error("the village has no " + name);
    }
    template <class F>
    static void forEach(nlohmann::json& list, F f) {
        for (auto& o : list) {
            f(o);
            if (o.contains("children")) forEach(o["children"], f);
        }
    }
    nlohmann::json& okCalls() { return okCalls_; }

    TempDir dir_;
    nlohmann::json okCalls_ = nlohmann::json::array();
};

}  // namespace pb::test
