/*
 * Wakes a list of placed creatures on a repeating timer. Start prepares the allies and extra
 * objects once; Update then runs the clock and hands over to activateNext, which picks a creature
 * and passes it to bringToLife. The activating flag ties them together: Update raises it before an
 * attempt and bringToLife lowers it, so an attempt that wakes nobody leaves the timer stopped.
 */
#include "game/mechanics/active_enemy_after_time.h"

#include "game/combat/creatures/ai_friend_c.h"
#include "game/combat/creatures/follow_player.h"
#include "game/quests/game_play.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/sdk/minimap_marker.h"

namespace pb::game {

static const bool registered =
    registerComponent<ActiveEnemyAfterTime>("ActiveEnemyAfterTime", [](TypeBuilder<ActiveEnemyAfterTime>& t) {
        t.field("Activetime", &ActiveEnemyAfterTime::Activetime)
            .field("RandomEnemy", &ActiveEnemyAfterTime::RandomEnemy)
            .field("maxRandomEnemies", &ActiveEnemyAfterTime::maxRandomEnemies)
            .field("Enemy", &ActiveEnemyAfterTime::Enemy)
            .field("ShowOnMap", &ActiveEnemyAfterTime::ShowOnMap)
            .field("activeAllies", &ActiveEnemyAfterTime::activeAllies)
            .field("Allies", &ActiveEnemyAfterTime::Allies)
            .field("ExtraObjects", &ActiveEnemyAfterTime::ExtraObjects)
            .field("i", &ActiveEnemyAfterTime::i)
            .field("c_time", &ActiveEnemyAfterTime::c_time)
            .field("activating", &ActiveEnemyAfterTime::activating)
            .op("DeactivateAll", &ActiveEnemyAfterTime::DeactivateAll);
    });

void ActiveEnemyAfterTime::Awake() {
    engine().log().info(gameObject().name());
}

void ActiveEnemyAfterTime::Start() {
    for (const auto& ally : Allies) {
        GameObject* a = ally.get();
        if (!a) continue;
        // An ally that has both components is treated as an AIfriendC only; one with neither is
        // still activated below.
        if (auto* ai = a->getComponent<AIfriendC>()) {
            ai->setEnabled(activeAllies);
        } else if (auto* follower = a->getComponent<FollowPlayer>()) {
            GameObject* master = GamePlay::ins ? GamePlay::ins->Master.get() : nullptr;
            engine().log().info("Master = " + (master ? master->name() : std::string("none")));
            follower->master = master;
            follower->setEnabled(activeAllies);
            if (activeAllies && master) a->transform().setPosition(master->transform().position());
        }
        // Activated last, so the ally goes live with its component switch, master and position
        // already set.
        a->setActive(true);
    }
    for (const auto& extra : ExtraObjects)
        if (extra) extra->setActive(true);
}

void ActiveEnemyAfterTime::Update() {
    if (Enemy.empty() || activating) return;
    const Time& time = engine().time();
    c_time += time.deltaTime;
    // With Activetime 2 and three sleeping creatures taken in order, they wake at about 2, 4 and 6
    // s; the attempt at 8 s finds i = 3 past the list and leaves activating set.
    if (!time.reached(c_time, Activetime)) return;
    activating = true;
    activateNext();
}

void ActiveEnemyAfterTime::bringToLife(GameObject& creature) {
    creature.setActive(true);
    c_time = 0;
    activating = false;
}

void ActiveEnemyAfterTime::activateNext() {
    if (!RandomEnemy) {
        if (i < 0 || static_cast<size_t>(i) >= Enemy.size()) return;
        GameObject* e = Enemy[static_cast<size_t>(i)].get();
        if (e && !e->activeSelf()) {
            if (auto* marker = e->getComponentInChildren<MinimapMarker>(true)) marker->setShown(ShowOnMap);
            bringToLife(*e);
        }
        i += 1;
        return;
    }
    // Here i counts the creatures woken instead of indexing the list: with maxRandomEnemies 3, an
    // attempt at i = 0, 1 or 2 may wake one and i = 3 ends it.
    if (i >= maxRandomEnemies) return;
    const int pick = engine().random().range(0, static_cast<int>(Enemy.size()));
    GameObject* e = Enemy[static_cast<size_t>(pick)].get();
    if (!e || e->activeSelf()) return;
    i += 1;
    bringToLife(*e);
}

// i, c_time and activating keep their values, so this does not rewind the sequence.
void ActiveEnemyAfterTime::DeactivateAll() {
    for (const auto& enemy : Enemy) {
        GameObject* e = enemy.get();
        if (!e) continue;
        if (auto* marker = e->getComponentInChildren<MinimapMarker>(true)) marker->setShown(false);
        e->setActive(false);
    }
    for (const auto& ally : Allies)
        if (ally) ally->setActive(false);
    for (const auto& extra : ExtraObjects)
        if (extra) extra->setActive(false);
}

}  // namespace pb::game
