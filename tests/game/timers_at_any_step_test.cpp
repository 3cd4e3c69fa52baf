// Components that time themselves by summing frame steps fire on the first frame that reaches
// their duration, at any frame step. Durations and steps are whole ticks of 1/3600 s, so the
// expected frame is exact.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/combat/creatures/ai_controller.h"
#include "game/combat/creatures/monster_skill_c.h"
#include "game/combat/destroy_object_c.h"
#include "game/combat/show_enemy_health_c.h"
#include "game/mechanics/active_enemy_after_time.h"
#include "game/combat/creatures/patrolling_ai_c.h"
#include "game/mechanics/enemy_spawner.h"
#include "game/mechanics/herding_animal.h"
#include "platform/sdk/camera_shake.h"
#include "test_world.h"
#include "visual/up_down_object_c.h"

namespace pb::game {
namespace {

constexpr int64_t kTicksPerSecond = 3600;

struct Timer {
    const char* what;
    // Sets the component up to time `seconds` from the next frame on; returns whether it fired.
    std::function<std::function<bool()>(test::TestWorld&, float seconds)> arm;
    int64_t extraFrames = 0;     // frames after the one that reaches the duration
    bool strictlyAfter = false;  // fires once more than the duration has passed
};

const Timer kTimers[] = {
    {"DestroyObjectC",
     [](test::TestWorld& w, float s) -> std::function<bool()> {
         auto& d = *w.make<DestroyObjectC>("Remains").getComponent<DestroyObjectC>();
         d.duration = s;
         auto started = std::make_shared<bool>(false);
         return [&d, started] {
             if (d.destroying) *started = true;
             return *started && !d.destroying;
         };
     }},
    {"ShowEnemyHealthC",
     [](test::TestWorld& w, float s) -> std::function<bool()> {
         auto& bar = *w.make<ShowEnemyHealthC>("Bar").getComponent<ShowEnemyHealthC>();
         bar.duration = s;
         w.frames(1);  // past Start
         bar.GetHP(100, nullptr, "Wolf");
         return [&bar] { return !bar.show; };
     }},
    {"MonsterSkillC",
     [](test::TestWorld& w, float s) -> std::function<bool()> {
         auto& m = *w.make<MonsterSkillC>("Caster").getComponent<MonsterSkillC>();
         m.castInterval = s;
         m.skills.resize(1);
         auto seen = std::make_shared<bool>(false);
         return [&m, seen] {
             if (m.wait > 0) *seen = true;
             return *seen && m.wait == 0;
         };
     }},
    {"ActiveEnemyAfterTime",
     [](test::TestWorld& w, float s) -> std::function<bool()> {
         GameObject& wolf = w.engine.createObject("Wolf");
         wolf.setActive(false);
         auto& a = *w.make<ActiveEnemyAfterTime>("Waker").getComponent<ActiveEnemyAfterTime>();
         a.Activetime = s;
         a.Enemy = {&wolf};
         return [&wolf] { return wolf.activeSelf(); };
     }},
    {"AIController idle time",
     [](test::TestWorld& w, float s) -> std::function<bool()> {
         auto& ai = *w.make<AIController>("Robot").getComponent<AIController>();
         ai.moveFreely = true;
         ai.idleTime = s;
         return [&ai] { return ai.tempStoppingDist > 0; };  // it tried to wander
     }},
    {"CameraShake",
     [](test::TestWorld& w, float s) -> std::function<bool()> {
         auto& shake = *w.make<CameraShake>("Camera").getComponent<CameraShake>();
         shake.duration = s;
         shake.Play();
         return [&shake] { return !shake.isShaking(); };
     }},
    // Start begins the idle period.
    {"HerdingAnimal idle time",
     [](test::TestWorld& w, float s) -> std::function<bool()> {
         auto& sheep = *w.make<HerdingAnimal>("Sheep").getComponent<HerdingAnimal>();
         sheep.idleTime = s;
         sheep.moveFreely = true;
         return [&sheep] { return sheep.state == 1; };
     }},
    // The period's clock is read before the frame's step is added to it.
    {"PatrollingAiC idle duration",
     [](test::TestWorld& w, float s) -> std::function<bool()> {
         auto& deer = *w.make<PatrollingAiC>("Deer").getComponent<PatrollingAiC>();
         deer.idleDuration = s;
         return [&deer] { return deer.state == 1; };
     },
     1},
    // The reversal comes on the frame after the one whose step made up the leg.
    {"UpDownObjectC",
     [](test::TestWorld& w, float s) -> std::function<bool()> {
         auto& ud = *w.make<UpDownObjectC>("Bob").getComponent<UpDownObjectC>();
         ud.duration = s;
         return [&ud] { return ud.moveY < 0; };
     },
     1},
    {"EnemySpawner",
     [](test::TestWorld& w, float s) -> std::function<bool()> {
         auto& area = *w.make<EnemySpawner>("Area").getComponent<EnemySpawner>();
         area.Objectman = {{"Deer"}};
         area.PlayerEnter = false;
         area.TimeSpawn = s;
         w.frames(1);  // Start starts the clock
         const double started = area.timetemp;
         return [&area, started] { return area.timetemp != started; };
     },
     0, true},
};

TEST(TimersAtAnyStep, FireOnTheFirstFrameThatReachesTheirDuration) {
    const int64_t steps[] = {72, 60, 25};  // 0.02, 1/60 and 1/144 s
    const int64_t durations[] = {360, 1800, 3600, 7200, 14760};
    for (const Timer& t : kTimers)
        for (int64_t step : steps)
            for (int64_t duration : durations) {
                test::TestWorld w;
                w.step = static_cast<float>(static_cast<double>(step) / kTicksPerSecond);
                auto fired = t.arm(w, static_cast<float>(static_cast<double>(duration) / kTicksPerSecond));
                const int64_t expected =
                    (t.strictlyAfter ? duration / step + 1 : (duration + step - 1) / step) + t.extraFrames;
                int64_t frames = 0;
                while (!fired() && frames < expected + 5) {
                    w.frames(1);
                    ++frames;
                }
                EXPECT_EQ(frames, expected)
                    << t.what << ": " << static_cast<double>(duration) / kTicksPerSecond
                    << " s at a step of 1/" << kTicksPerSecond / static_cast<double>(step);
            }
}

}  // namespace
}  // namespace pb::game
