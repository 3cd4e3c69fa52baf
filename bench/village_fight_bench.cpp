// One frame of the village fight: the real GamePlay scene on the real content, playing the wolf
// quest, with N wolves from the quest's spawner ring chasing and biting the dog while its clan
// and its pet fight them. The frame is timed whole: logic, physics (character controllers,
// triggers, sphere queries) and navigation together.
//
// The world is built once per process and shared by every benchmark, as in core_bench: a
// Runtime on the content folder with a throw-away data folder, the fight quest briefed and
// started, the dog, the clan and the pet kept alive and the quest kept from ending. The
// population is set by the spawner (maxEnemies, a short spawnDelay, a wider ring) and, to come
// down again without killing, by parking wolves: a parked wolf is deactivated where it stands
// and woken again when the population rises, so every level is reached in seconds and the
// wolves are already at the fight.
//
// - BM_VillageFight/N: ms per frame with N wolves.
// - BM_VillageFightGrowth: 50, 100, 300 and 500 wolves timed in turn inside one run, with the
//   per-wolf cost at 500 over the per-wolf cost at 50.
// - BM_VillageFightSnapshot/N: the CPU cost of the present step (the render snapshot a renderer
//   draws from) with N wolves, and the draw calls of its colour pass with and without instancing.
// - BM_VillageFightPicture/N: the OpenGL renderer drawing that snapshot at 1280x720 into an
//   off-screen target, waited for; needs a display (run under xvfb-run for Mesa's software
//   rasteriser) and is skipped with a message without one.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "bench_support.h"
#include "game/combat/creatures/ai_set_c.h"
#include "game/combat/status_c.h"
#include "game/mechanics/spawn_system.h"
#include "game/quests/player_status.h"
#include "game/quests/quest_manager.h"
#include "game/quests/saved_keys.h"
#include "platform/desktop/desktop_window.h"
#include "platform/render/opengl/gl_renderer.h"
#include "platform/render/presenter.h"
#include "platform/ui/button.h"

namespace {

using pb::bench::Clock;
using pb::bench::median;
using pb::bench::msSince;

using pb::GameObject;
using pb::Ref;
using pb::game::AIsetC;
using pb::game::QuestManager;
using pb::game::SpawnSystem;
using pb::game::StatusC;

constexpr float kFrame = 1.f / 60.f;
constexpr int kFightQuest = 3;           // "CurrentLevel" of the wolf quest
constexpr int kEndless = 1'000'000'000;  // targets and health nobody reaches in a run
constexpr float kRingMin = 15, kRingMax = 60;
// Covers the whole ring from its centre, where the dog stands, until a wolf has taken up the
// chase; a wolf that has a target chases it whatever its range, so the timed frames run with
// the template's own range.
constexpr float kWakeRange = kRingMax + 5;
constexpr size_t kLogCapacity = 512;
constexpr int kSettleFrames = 30;  // after a change of population, before timing

const std::filesystem::path& benchFolder() {
    return pb::bench::scratchFolder("villagebench");
}

bool pooled(const GameObject& go) {
    return go.name().find(SpawnSystem::kPooledMark) != std::string::npos;
}

class VillageFight {
  public:
    VillageFight() {
        pb::app::RuntimeOptions o;
        o.contentDir = pb::app::defaultContentDir();
        o.dataDir = benchFolder() / "data";
        o.seed = 1;
        o.echoLog = false;
        rt_ = std::make_unique<pb::app::Runtime>(o);
        pb::Log& log = engine().log();
        log.setListener({});
        log.setCapacity(kLogCapacity);
        ready_ = setUp();
    }

    pb::Engine& engine() { return rt_->engine(); }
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

    // Times `frames` frames; the mean ms per frame, and the mean live and hurt wolves.
    double timeFrames(int frames, double& meanWolves, double& meanWounded) {
        double ms = 0, wolves = 0, hurt = 0;
        for (int i = 0; i < frames; ++i) {
            const auto t0 = Clock::now();
            engine().frame(kFrame);
            ms += msSince(t0);
            wolves += static_cast<double>(liveWolves().size());
            hurt += wounded();
        }
        meanWolves = wolves / frames;
        meanWounded = hurt / frames;
        return ms / frames;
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

// Deliberately never freed: the scene's singletons and the data folder live as long as the process.
VillageFight& sharedFight() {
    static auto* f = new VillageFight();
    return *f;
}

bool prepare(benchmark::State& state, VillageFight& f, int wolves) {
    if (!f.ready()) {
        state.SkipWithError(f.error().c_str());
        return false;
    }
    if (!f.setPopulation(wolves)) {
        state.SkipWithError("the spawner did not reach the population");
        return false;
    }
    f.prepareBlock();
    return true;
}

void BM_VillageFight(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    VillageFight& f = sharedFight();
    if (!prepare(state, f, n)) return;
    double ms = 0, wolves = 0, hurt = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        f.engine().frame(kFrame);
        const double frameMs = msSince(t0);
        ms += frameMs;
        state.SetIterationTime(frameMs * 1e-3);
        wolves += static_cast<double>(f.liveWolves().size());
        hurt += f.wounded();
    }
    const auto frames = static_cast<double>(state.iterations());
    if (!f.questGoesOn()) state.SkipWithError("the quest ended during the run");
    state.counters["ms_per_frame"] = ms / frames;
    state.counters["enemies"] = wolves / frames;
    state.counters["wounded"] = hurt / frames;
    state.counters["chasing"] = f.chasing();
}
BENCHMARK(BM_VillageFight)
    ->Arg(50)
    ->Arg(100)
    ->Arg(300)
    ->Arg(500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// Each round times a block of frames at every level, in turn, in the same world.
void BM_VillageFightGrowth(benchmark::State& state) {
    constexpr std::array<int, 4> kLevels{50, 100, 300, 500};
    constexpr int kFrames = 20;
    VillageFight& f = sharedFight();
    std::array<std::vector<double>, kLevels.size()> ms;
    std::array<double, kLevels.size()> wolves{}, hurt{};
    for (auto _ : state) {
        double total = 0;
        for (size_t k = 0; k < kLevels.size(); ++k) {
            if (!prepare(state, f, kLevels[k])) return;
            double w = 0, h = 0;
            ms[k].push_back(f.timeFrames(kFrames, w, h));
            wolves[k] += w;
            hurt[k] += h;
            total += ms[k].back() * kFrames;
        }
        state.SetIterationTime(total * 1e-3);
    }
    if (!f.questGoesOn()) state.SkipWithError("the quest ended during the run");
    const auto rounds = static_cast<double>(state.iterations());
    std::array<double, kLevels.size()> m{};
    for (size_t k = 0; k < kLevels.size(); ++k) {
        m[k] = median(ms[k]);
        state.counters["ms_" + std::to_string(kLevels[k])] = m[k];
        state.counters["enemies_" + std::to_string(kLevels[k])] = wolves[k] / rounds;
        state.counters["wounded_" + std::to_string(kLevels[k])] = hurt[k] / rounds;
    }
    state.counters["growth_50_to_500_per_enemy"] = (m[3] / kLevels[3]) / (m[0] / kLevels[0]);
    state.counters["ms_per_added_enemy"] = (m[3] - m[0]) / (kLevels[3] - kLevels[0]);
}
BENCHMARK(BM_VillageFightGrowth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VillageFightSnapshot(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    VillageFight& f = sharedFight();
    if (!prepare(state, f, n)) return;
    pb::Presenter presenter(f.engine());
    presenter.setScreenSize(1280, 720);
    f.run(1);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        presenter.capture();
        state.SetIterationTime(msSince(t0) * 1e-3);
    }
    const auto& s = presenter.snapshot();
    const auto calls = s.drawCalls();
    state.counters["objects"] = static_cast<double>(s.objects.size());
    state.counters["draw_calls_instanced"] = static_cast<double>(calls.instanced);
    state.counters["draw_calls_one_by_one"] = static_cast<double>(calls.oneByOne);
}
BENCHMARK(BM_VillageFightSnapshot)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_VillageFightPicture(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    if (!pb::DesktopWindow::displayAvailable()) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    VillageFight& f = sharedFight();
    if (!prepare(state, f, n)) return;
    pb::DesktopWindow window;
    pb::DesktopWindow::Options wo;
    wo.hidden = true;
    wo.vsync = false;
    std::string error;
    if (!window.open(wo, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    pb::GlRenderer renderer(pb::app::defaultContentDir());
    if (!renderer.init(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    pb::OffscreenTarget target(1280, 720);
    pb::Presenter presenter(f.engine());
    presenter.setScreenSize(1280, 720);
    f.run(2);
    target.bind();
    renderer.render(presenter.snapshot(), 1280, 720);  // uploads meshes and glyphs once
    glFinish();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        renderer.render(presenter.snapshot(), 1280, 720);
        glFinish();
        state.SetIterationTime(msSince(t0) * 1e-3);
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["instances"] = renderer.stats().instances;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
BENCHMARK(BM_VillageFightPicture)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
