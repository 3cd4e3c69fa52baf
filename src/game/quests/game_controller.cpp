/*
 * Fills its references once, in Start, by tag and then by a search from the player down, so
 * anything that reads them earlier finds them empty.
 */
#include "game/quests/game_controller.h"

#include "game/combat/player/attack_trigger_c.h"
#include "game/combat/player/player_mecanim_animation_c.h"
#include "game/combat/show_enemy_health_c.h"
#include "game/quests/game_play.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"

namespace pb::game {

void GameController::Start() {
    Player = engine().findWithTag("Player");
    // Looked up before the player test, so Master is set even in a scene without a player.
    Master = engine().findWithTag("Master");
    if (!Player) return;
    gamePlay = Player->getComponentInChildren<GamePlay>(true);
    EnemyHealth = Player->getComponentInChildren<ShowEnemyHealthC>(true);
    PlayerAnimation = Player->getComponentInChildren<PlayerMecanimAnimationC>(true);
    AttackTrigger = Player->getComponentInChildren<AttackTriggerC>(true);
}

static const bool registered =
    registerComponent<GameController>("GameController", [](TypeBuilder<GameController>&) {});

}  // namespace pb::game
