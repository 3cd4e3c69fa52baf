#pragma once
// The village fight that the benchmark times and the timeline test replays: the real GamePlay
// scene on the real content, playing the wolf quest, with N wolves from the quest's spawner ring
// chasing and biting the dog while its clan and its pet fight them.
//
// A Runtime on the content folder with the given data folder, the fight quest briefed and
// started, the dog, the clan and the pet kept alive and the quest kept from ending. The
// population is set by the spawner (maxEnemies, a short spawnDelay, a wider ring) and, to come
// down again without killing, by parking wolves: a parked wolf is deactivated where it stands
// and woken again when the population rises, so every level is reached in seconds and the
// wolves are already at the fight. The run is seeded: the same calls play the same fight.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "game/combat/creatures/ai_set_c.h"
#include "game/combat/status_c.h"
#include "game/mechanics/spawn_system.h"
#include "game/quests/player_status.h"
#include "game/quests/quest_manager.h"
#include "game/quests/saved_keys.h"
#include "platform/ui/button.h"

namespace pb::bench {

using pb::GameObject;
using pb::Ref;
using pb::game::AIsetC;
using pb::game::QuestManager;
using pb::game::SpawnSystem;
using pb::game::StatusC;

inline constexpr float kFrame = 1.f / 60.f;
inline constexpr int kFightQuest = 3;           // "CurrentLevel" of the wolf quest
inline constexpr int kEndless = 1'000'000'000;  // targets and health nobody reaches in a run
inline constexpr float kRingMin = 15, kRingMax = 60;
// Covers the whole ring from its centre, where the dog stands, until a wolf has taken up the
// chase; a wolf that has a target chases it whatever its range, so the timed frames run with
// the template's own range.
inline constexpr float kWakeRange = kRingMax + 5;
inline constexpr size_t kLogCapacity = 512;
inline constexpr int kSettleFrames = 30;  // after a change of population, before timing

inline bool pooled(const GameObject& go) {
    return go.name().find(SpawnSystem::kPooledMark) != std::string::npos;
}

class VillageFight {
  public:
    explicit VillageFight(const std::filesystem::path& dataDir) {
        pb::app::RuntimeOptions o;
        o.contentDir = pb::app::defaultContentDir();
        o.dataDir = dataDir;
        o.seed = 1;
        o.echoLog = false;
        rt_ = std::make_unique<pb::app::Runtime>(o);
        pb::Log& log = engine().log();
        log.setListener({});
        log.setCapacity(kLogCapacity);
        ready_ = setUp();
    }

    pb::Engine& engine() { return rt_->engine(); }
    pb::app::Runtime& runtime() { return *rt_; }
    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }

  private:
    bool setUp() {
        rt_->prefs().setInt(pb::game::keys::Tutorial, 1);
        rt_->prefs().setInt(pb::game::keys::CurrentLevel, kFightQuest);
        if (!rt_->scenes().loadNow("GamePlay")) return fail("the GamePlay scene did not load");
        run(30);

        QuestManager* qm = QuestManager::ins;
        const auto* q = qm ? qm->currentQuestReqs() : nullptr;
        if (!q || q->QuestType != pb::game::LevelType::Fight) return fail("the fight quest is not briefed");
        // Credited kills never reach the targets, so the quest never ends.
        qm->Quest[static_cast<size_t>(qm->currentQuest)].Targets = kEndless;
        auto* ok = find<pb::Button>("Canvas/InstructionPanel/OkButton");
        if (!ok || !ok->press()) qm->StartGame();
        if (!qm->OkPressed) return fail("the fight quest did not start");

        GameObject* pack = engine().find("Quests/Quest3/WolfPack");
        spawner_ = pack ? pack->getComponent<SpawnSystem>() : nullptr;
        if (!spawner_) return fail("no spawner at Quests/Quest3/WolfPack");
        spawner_->spawnRadiusMin = kRingMin;
        spawner_->spawnRadiusMax = kRingMax;
        spawner_->spawnDelay = 0;
        spawner_->maxEnemies = 0;  // its first run, at Start, spawns nothing: setPopulation fills

        for (const char* path : {"Clan/Bruno", "Clan/Duke", "Clan/Pet"})
            if (GameObject* go = engine().find(path)) fighters_.emplace_back(go);
        if (fighters_.size() != 3) return fail("the clan or the pet is not in the fight");
        if (qm->Player) fighters_.emplace_back(qm->Player.get());
        run(5);
        keepFightersAlive();
        return true;
    }

  public:
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine().frame(kFrame);
    }

    // The live wolves of the spawner: awake, still tagged (a dead one is retagged) and alive.
    std::vector<GameObject*> liveWolves() {
        std::vector<GameObject*> out;
        for (GameObject* go : engine().findGameObjectsWithTag("Enemy")) {
            auto* s = go->getComponent<StatusC>();
            if (pooled(*go) && !go->destroyRequested() && s && !s->dead) out.push_back(go);
        }
        return out;
    }

    // How many live wolves have a target and are running at it or biting it.
    int chasing() {
        int n = 0;
        for (GameObject* go : liveWolves())
            if (auto* ai = go->getComponent<AIsetC>();
                ai && ai->followTarget &&
                (ai->followState == AIsetC::AIState::Moving || ai->followState == AIsetC::AIState::Pausing))
                ++n;
        return n;
    }

    // How many live wolves are running at their target now: each of them moves its controller
    // this frame, where a wolf biting (or waiting to bite) moves nothing.
    int running() {
        int n = 0;
        for (GameObject* go : liveWolves())
            if (auto* ai = go->getComponent<AIsetC>();
                ai && ai->followTarget && ai->followState == AIsetC::AIState::Moving)
                ++n;
        return n;
    }

    // How many live wolves are hurt: a hurt wolf searches far wider for its attacker.
    int wounded() {
        int n = 0;
        for (GameObject* go : liveWolves())
            if (auto* s = go->getComponent<StatusC>(); s && s->health < s->maxHealth) ++n;
        return n;
    }

    // Brings the fight to `n` wolves and lets it settle; false when the spawner cannot reach it.
    bool setPopulation(int n) {
        if (n == population_ && static_cast<int>(liveWolves().size()) == n) return true;
        spawner_->maxEnemies = n;
        std::vector<GameObject*> live = liveWolves();
        while (static_cast<int>(live.size()) > n) {
            live.back()->setActive(false);
            parked_.emplace_back(live.back());
            live.pop_back();
        }
        while (static_cast<int>(live.size()) < n && !parked_.empty()) {
            GameObject* go = parked_.back().get();
            parked_.pop_back();
            if (!go) continue;
            go->setActive(true);
            live.push_back(go);
        }
        // The rest from the ring, one a frame at most.
        for (int guard = 0; static_cast<int>(liveWolves().size()) < n; ++guard) {
            if (guard > 20 * n) return false;
            spawner_->CheckEnemiesLeft();
            settle(1);
        }
        population_ = n;
        settle(kSettleFrames);
        return true;
    }

    // Wolves without a target see the whole ring; the others go back to the template's range.
    void wakeWolves() {
        for (GameObject* go : liveWolves()) {
            auto* ai = go->getComponent<AIsetC>();
            if (!ai) continue;
            if (templateRange_ < 0 && ai->detectRange != kWakeRange) templateRange_ = ai->detectRange;
            ai->detectRange = ai->followTarget ? templateRange_ : kWakeRange;
        }
    }

    // Untimed frames that let newcomers find the fight.
    void settle(int frames) {
        for (int i = 0; i < frames; ++i) {
            wakeWolves();
            engine().frame(kFrame);
        }
        wakeWolves();
    }

    // Before a timed block: nobody of the dog's side is near dying and the log starts empty.
    void prepareBlock() {
        keepFightersAlive();
        engine().log().clear();
    }

    bool questGoesOn() {
        QuestManager* qm = QuestManager::ins;
        return qm && !qm->Failed && !qm->isCompleted && qm->Player && qm->Player->activeInHierarchy();
    }

  private:
    template <class T>
    T* find(const char* path) {
        GameObject* go = engine().find(path);
        return go ? go->getComponent<T>() : nullptr;
    }

    bool fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    void keepFightersAlive() {
        for (auto& f : fighters_)
            if (f)
                if (auto* s = f->getComponent<StatusC>()) {
                    s->maxHealth = kEndless;
                    s->health = kEndless;
                }
        // The dog's hunger and thirst would fail the quest after a few minutes of game time.
        if (auto* p = pb::game::PlayerStatus::ins) {
            p->CurrentEatStatus = static_cast<float>(p->EatStatus);
            p->CurrentDrinkStatus = static_cast<float>(p->DrinkStatus);
        }
    }

    std::unique_ptr<pb::app::Runtime> rt_;
    Ref<SpawnSystem> spawner_;
    std::vector<Ref<GameObject>> fighters_;
    std::vector<Ref<GameObject>> parked_;
    int population_ = -1;
    float templateRange_ = -1;  // the wolves' own detect range, read from the first one
    bool ready_ = false;
    std::string error_;
};

}  // namespace pb::bench
