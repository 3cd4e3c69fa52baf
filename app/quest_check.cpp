#include "app/quest_check.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "app/runtime.h"
#include "app/scratch_folder.h"
#include "game/combat/creatures/ai_set_c.h"
#include "game/mechanics/activate_on_collision.h"
#include "game/mechanics/enemy_spawner.h"
#include "game/mechanics/enemy_spawner_script.h"
#include "game/mechanics/herding_animal.h"
#include "game/mechanics/race_controller.h"
#include "game/mechanics/spawn_enemy.h"
#include "game/mechanics/spawn_system.h"
#include "game/quests/quest_manager.h"
#include "game/quests/quest_reqs.h"
#include "platform/navigation/navigation_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/terrain.h"

namespace pb::app {

namespace fs = std::filesystem;
using game::LevelType;

namespace {

// How far from the nav mesh a target may stand and still count as reached: a trigger a dog
// walks into, an animal's place on open ground.
constexpr float kTargetReach = 3;

std::vector<GameObject*> descendants(GameObject& root) {
    std::vector<GameObject*> out;
    std::vector<Transform*> open{&root.transform()};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        out.push_back(&t->gameObject());
        for (size_t i = 0; i < t->childCount(); ++i) open.push_back(t->child(i));
    }
    return out;
}

class QuestChecker {
  public:
    QuestChecker(Runtime& rt, std::string file, std::vector<std::string>& errors)
        : rt_(rt), file_(std::move(file)), errors_(errors) {
        for (auto* t : rt.engine().findObjectsOfType<Terrain>(true)) terrains_.push_back(t);
    }

    void check(const game::QuestManager& qm) {
        const bool care = qm.CareBtn && qm.CareSystem;
        for (size_t i = 0; i < qm.Quest.size(); ++i) {
            const int index = static_cast<int>(i);
            // Opening the care screen checks progress, which ends a quest of no targets at once.
            careEnds_ = care && (index == game::quests::kFirstCare || index == game::quests::kSecondCare);
            checkQuest(index, qm.Quest[i]);
        }
    }

  private:
    void fail(int index, const std::string& object, const std::string& why) {
        errors_.push_back(file_ + ": quest " + std::to_string(index) + ": " + object + ": " + why);
    }

    bool overTerrain(const Vec3& p) const {
        if (terrains_.empty()) return true;  // a world without terrain stands on its own geometry
        for (const Terrain* t : terrains_) {
            const Vec3 o = t->transform().position();
            if (p.x >= o.x && p.x <= o.x + t->size.x && p.z >= o.z && p.z <= o.z + t->size.z) return true;
        }
        return false;
    }

    // Empty when `to` can be walked to from `from`, else why not.
    std::string unreachable(const Vec3& from, const Vec3& to) const {
        NavigationWorld& nav = rt_.navigation();
        if (!nav.hasMesh()) return "";  // nothing walkable is reported by the scene check
        auto end = nav.samplePosition(to, kTargetReach);
        if (!end) return "not on the nav mesh";
        auto start = nav.samplePosition(from, kTargetReach);
        if (!start) return "";  // the start point's own error says it
        NavPath path = nav.calculatePath(start->position, end->position);
        if (path.status != NavPathStatus::Complete)
            return "not reachable on the nav mesh from the start point";
        return "";
    }

    void reachable(int index, const Vec3& from, GameObject& target) {
        if (std::string why = unreachable(from, target.transform().position()); !why.empty())
            fail(index, target.transform().path(), why);
    }

    void checkQuest(int index, const game::QuestReqs& q) {
        GameObject* root = q.Quest.get();
        std::vector<GameObject*> inside = root ? descendants(*root) : std::vector<GameObject*>{};
        std::optional<Vec3> start;
        if (GameObject* sp = q.Dog_StartPoint.get()) {
            start = sp->transform().position();
            if (!overTerrain(*start))
                fail(index, sp->transform().path(), "start point is off the terrain");
            else if (rt_.navigation().hasMesh() && !rt_.navigation().samplePosition(*start, kTargetReach))
                fail(index, sp->transform().path(), "start point is not on the nav mesh");
        }
        auto target = [&](GameObject& g) {
            if (start) reachable(index, *start, g);
        };

        // The animals of the quest: herdable ones are copied to their places, the others moved.
        int herdable = 0;
        for (size_t a = 0; a < q.AnimalsInLevel.size(); ++a) {
            GameObject* animal = q.AnimalsInLevel[a].get();
            if (!animal) continue;
            if (animal->getComponent<game::HerdingAnimal>()) ++herdable;
            if (a >= q.AnimalPositions.size() || !q.AnimalPositions[a]) {
                fail(index, animal->transform().path(),
                     "animal " + std::to_string(a) + " has no AnimalPositions entry");
                continue;
            }
            target(*q.AnimalPositions[a]);
        }

        std::vector<GameObject*> checkPoints, spawners, enemies, zones, racers;
        int hidden = 0;  // herdable animals placed in the quest's root, not copied from AnimalsInLevel
        for (GameObject* g : inside) {
            if (g->compareTag("CheckPoint") && g->getComponent<Collider>()) checkPoints.push_back(g);
            if (g->getComponent<game::SpawnSystem>() || g->getComponent<game::EnemySpawner>() ||
                g->getComponent<game::spawnEnemy>() || g->getComponent<game::EnemySpawnerScript>())
                spawners.push_back(g);
            if (g->getComponent<game::AIsetC>()) enemies.push_back(g);
            if (g->getComponent<game::ActivateOnCollision>()) zones.push_back(g);
            if (g->getComponent<game::RaceController>()) racers.push_back(g);
            if (g->getComponent<game::HerdingAnimal>() &&
                std::none_of(q.AnimalsInLevel.begin(), q.AnimalsInLevel.end(),
                             [g](const Ref<GameObject>& a) { return a.get() == g; }))
                ++hidden;
        }
        for (GameObject* g : checkPoints) target(*g);
        for (GameObject* g : zones) target(*g);
        for (GameObject* g : spawners) {
            target(*g);
            float radius = 0;
            if (auto* s = g->getComponent<game::SpawnSystem>()) radius = s->spawnRadiusMax;
            const Vec3 c = g->transform().position();
            for (const Vec3& p : {c, c + Vec3{radius, 0, 0}, c - Vec3{radius, 0, 0}, c + Vec3{0, 0, radius},
                                  c - Vec3{0, 0, radius}})
                if (!overTerrain(p)) {
                    fail(index, g->transform().path(), "spawns off the terrain");
                    break;
                }
        }
        for (const auto& p : q.AnimalPositions)
            if (p && !overTerrain(p->transform().position()))
                fail(index, p->transform().path(), "animal place is off the terrain");

        if (q.CanGetReward && !q.RewardItem)
            fail(index, "RewardItem", "the quest gives a reward but has no RewardItem");
        if (GameObject* reward = q.RewardItem.get()) {
            if (!reward->compareTag("Reward") || !reward->getComponent<Collider>())
                fail(index, reward->transform().path(),
                     "reward item is not a \"Reward\" trigger the dog can touch");
            else if (q.CanGetReward)
                target(*reward);
        }

        std::string kind = "None";
        for (auto& [v, n] : EnumNames<LevelType>::values)
            if (v == q.QuestType) kind = n;
        switch (q.QuestType) {
            case LevelType::Herding:
                if (herdable == 0) fail(index, "AnimalsInLevel", "a Herding quest with no herdable animal");
                if (!q.TargetPosition)
                    fail(index, "TargetPosition", "a Herding quest with no target point");
                else
                    target(*q.TargetPosition);
                if (herdable > 0 && herdable < q.Targets)
                    fail(index, "Targets",
                         std::to_string(q.Targets) + " targets but only " + std::to_string(herdable) +
                             " herdable animals");
                break;
            case LevelType::Scare:
                // Animals hidden at check points are flushed out by touching them.
                if (herdable == 0 && hidden == 0)
                    fail(index, "AnimalsInLevel", "a Scare quest with no animal to scare");
                else if (hidden == 0 && herdable < q.Targets)
                    fail(index, "Targets",
                         std::to_string(q.Targets) + " targets but only " + std::to_string(herdable) +
                             " animals to scare");
                break;
            case LevelType::Fight:
                if (spawners.empty() && enemies.empty())
                    fail(index, root ? root->transform().path() : "Quest",
                         "a Fight quest with no enemy and no spawner");
                break;
            case LevelType::Find:
                if (static_cast<int>(checkPoints.size()) < q.Targets)
                    fail(index, root ? root->transform().path() : "Quest",
                         std::to_string(q.Targets) + " targets but " + std::to_string(checkPoints.size()) +
                             " \"CheckPoint\" finds");
                break;
            case LevelType::None:
                // Nothing counts towards a quest of no kind; only touching a check point ends it.
                if (q.Targets > 0)
                    fail(index, "Targets",
                         kind + " quest with " + std::to_string(q.Targets) + " targets can never end");
                else if (checkPoints.empty() && !careEnds_)
                    fail(index, root ? root->transform().path() : "Quest",
                         std::string(racers.empty() ? "a quest" : "a race") +
                             " with no targets and no \"CheckPoint\" to reach can never be won");
                break;
        }
        if (!root) fail(index, "Quest", "no quest root");
    }

    Runtime& rt_;
    std::string file_;
    std::vector<std::string>& errors_;
    std::vector<const Terrain*> terrains_;
    bool careEnds_ = false;  // the quest being checked is one the care screen opens in
};

}  // namespace

namespace {

// The number of records in the first quest table of a scene file, 0 without one.
int questTableSize(const ContentLibrary& content, const std::string& scene) {
    std::string error;
    auto j = content.readJson(content.scenePath(scene), error);
    if (!j || !j->contains("objects") || !(*j)["objects"].is_array()) return 0;
    std::vector<const nlohmann::json*> open;
    for (const auto& o : (*j)["objects"]) open.push_back(&o);
    while (!open.empty()) {
        const nlohmann::json& o = *open.back();
        open.pop_back();
        if (!o.is_object()) continue;
        if (auto cs = o.find("components"); cs != o.end() && cs->is_array())
            for (const auto& c : *cs)
                if (c.is_object() && c.value("type", nlohmann::json()) == "QuestManager")
                    if (auto q = c.find("Quest"); q != c.end() && q->is_array())
                        return static_cast<int>(q->size());
        if (auto ch = o.find("children"); ch != o.end() && ch->is_array())
            for (const auto& child : *ch) open.push_back(&child);
    }
    return 0;
}

}  // namespace

std::vector<std::string> questSceneNames(const fs::path& contentDir) {
    ContentLibrary content(contentDir);
    std::vector<std::string> out;
    for (const auto& name : content.listNames("scenes")) {
        std::error_code ec;
        auto size = fs::file_size(content.scenePath(name), ec);
        if (ec || size > (64u << 20)) continue;
        std::string error;
        auto j = content.readJson(content.scenePath(name), error);
        if (j && j->dump().find("\"QuestManager\"") != std::string::npos) out.push_back(name);
    }
    return out;
}

namespace {

// A quest past the end of its world's level list has no button and cannot be played.
void checkLevelLists(const fs::path& contentDir, std::vector<std::string>& errors) {
    ContentLibrary content(contentDir);
    for (const auto& name : content.listNames("scenes")) {
        std::string error;
        auto j = content.readJson(content.scenePath(name), error);
        if (!j || !j->contains("objects") || !(*j)["objects"].is_array()) continue;
        std::vector<const nlohmann::json*> open;
        for (const auto& o : (*j)["objects"]) open.push_back(&o);
        while (!open.empty()) {
            const nlohmann::json& o = *open.back();
            open.pop_back();
            if (!o.is_object()) continue;
            if (auto cs = o.find("components"); cs != o.end() && cs->is_array())
                for (const auto& c : *cs) {
                    if (!c.is_object() || c.value("type", nlohmann::json()) != "LevelManger") continue;
                    for (const auto& [field, world, scene] :
                         {std::tuple{"villagelevels", "village", "GamePlay"},
                          std::tuple{"citylevels", "city", "CityMode"}}) {
                        auto f = c.find(field);
                        if (f == c.end() || !f->is_number_integer()) continue;
                        const int buttons = f->get<int>();
                        const int quests = questTableSize(content, scene);
                        if (quests > buttons)
                            errors.push_back(content.relative(content.scenePath(name)).string() + ": " +
                                             o.value("name", std::string("?")) + ": LevelManger." + field +
                                             " is " + std::to_string(buttons) + " but the " + world +
                                             " has " + std::to_string(quests) + " quests: levels " +
                                             std::to_string(buttons + 1) + " to " + std::to_string(quests) +
                                             " have no button");
                    }
                }
            if (auto ch = o.find("children"); ch != o.end() && ch->is_array())
                for (const auto& child : *ch) open.push_back(&child);
        }
    }
}

}  // namespace

std::vector<std::string> checkQuestTables(const fs::path& contentDir) {
    std::vector<std::string> errors;
    checkLevelLists(contentDir, errors);
    for (const auto& scene : questSceneNames(contentDir)) {
        ScratchFolder data("pawbound-check-");
        RuntimeOptions o;
        o.contentDir = contentDir;
        o.dataDir = data.path();
        o.echoLog = false;
        Runtime rt(o);
        const std::string file = rt.content().relative(rt.content().scenePath(scene)).string();
        if (!rt.scenes().loadNow(scene)) {
            errors.push_back(file + ": the scene does not load, so its quests are not checked");
            continue;
        }
        auto managers = rt.engine().findObjectsOfType<game::QuestManager>(true);
        QuestChecker checker(rt, file, errors);
        for (auto* qm : managers) checker.check(*qm);
    }
    return errors;
}

}  // namespace pb::app
