/*
 * Keeps a creature's statistics and changes them through damage, healing, experience, abnormal
 * states and buffs. Both damage entry points pick a defence and meet in damage, which applies
 * evasion, guard and element and calls Death at zero health; Death then branches on the object's
 * tag. Abnormal states and buffs run as sequences that raise a flag, wait and lower it again, and
 * the raised flag turns away a second start of the same kind. CalculateStatus has to follow a
 * change to the attack, buff or weapon attack fields, or the effective attack stays at its old
 * value.
 */
#include "game/combat/status_c.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/combat/creatures/ai_friend_c.h"
#include "game/combat/creatures/ai_set_c.h"
#include "game/combat/creatures/patrolling_ai_c.h"
#include "game/combat/damage_popup_c.h"
#include "game/combat/global_condition_c.h"
#include "game/combat/health_bar_canvas_c.h"
#include "game/combat/player/character_motor_c.h"
#include "game/combat/player/player_mecanim_animation_c.h"
#include "game/mechanics/spawn_system.h"
#include "game/quests/game_play.h"
#include "game/quests/player_status.h"
#include "game/quests/quest_manager.h"
#include "platform/animation/animator.h"
#include "platform/animation/legacy_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace pb::game {

namespace {

// Used by playStateClip and OnIced alike, so the stun, web and ice clips of a legacy model share
// one layer.
constexpr int kStateClipLayer = 25;

void disable(Component* c) {
    if (c) c->setEnabled(false);
}

// The object's own animator comes first; the children are searched only when it has none.
Animator* animatorOf(GameObject& go) {
    if (auto* a = go.getComponent<Animator>()) return a;
    return go.getComponentInChildren<Animator>(true);
}

void fireTrigger(GameObject& go, const char* trigger) {
    if (Animator* a = animatorOf(go)) a->setTrigger(trigger);
}

}  // namespace

void StatusC::Start() {
    CalculateStatus();
    player = engine().findWithTag("Player");
}

void StatusC::CalculateStatus() {
    // Others add to the effective attack directly (the quest manager's level and look bonus at
    // each quest load); only the part derived here is replaced, so a recalculation at start or
    // at a buff's end does not take their bonus away.
    const int outsideAtk = addAtk - derivedAtk_;
    // With atk 10, derivedAtk_ 10 and addAtk 15, the outside share is 5; a brave buff of 4 then
    // gives a derived part of 14 and an addAtk of 19. When the buff ends the same sum leads back
    // to 15.
    const int outsideMatk = addMatk - derivedMatk_;
    derivedAtk_ = atk + buffAtk + weaponAtk;
    derivedMatk_ = matk + buffMatk + weaponMatk;
    addAtk = derivedAtk_ + outsideAtk;
    addMatk = derivedMatk_ + outsideMatk;
    // Health and mana are only cut down to their maxima here; a raised maximum does not refill
    // them.
    if (health >= maxHealth) health = maxHealth;
    if (mana >= static_cast<float>(maxMana)) mana = static_cast<float>(maxMana);
    totalResist.poisonResist = statusResist.poisonResist + eqResist.poisonResist;
    totalResist.silenceResist = statusResist.silenceResist + eqResist.silenceResist;
    totalResist.stunResist = statusResist.stunResist + eqResist.stunResist;
    totalResist.webResist = statusResist.webResist + eqResist.webResist;
}

// Physical damage is reduced by the sum of base, added and buffed defence. The component is not
// disabled up front on a fatal hit; that is left to the branches of Death.
std::string StatusC::OnDamage(int amount, int element) {
    return damage(amount, element, def + addDef + buffDef, false);
}

// Magic damage takes the magic defences instead, and a fatal hit disables the component before
// Death runs, whatever the creature's tag.
std::string StatusC::OnMagicDamage(int amount, int element) {
    return damage(amount, element, mdef + addMdef + buffMdef, true);
}

// Returns the text to show for the hit: the damage dealt, or a word when the hit is turned away.
// The tests run in a fixed order, so a creature both dodging and immortal reports "Evaded", and
// none of these exits changes health. For a dead creature the raw amount comes back as text.
std::string StatusC::damage(int amount, int element, int defence, bool disableOnDeath) {
    if (dead) return std::to_string(amount);
    if (dodge) return "Evaded";
    if (immortal) return "Invulnerable";
    // The test for a value above 0 comes first, so that a roll of 0 cannot guard a creature
    // without this stat.
    if (hiddenStatus.autoGuard > 0 && engine().random().range(0, 100) <= hiddenStatus.autoGuard)
        return "Guard";

    int percent = 100;
    // The element is an index into elementEffective. The sign is tested before the cast, because a
    // negative number would turn into a huge size_t.
    if (element >= 0 && static_cast<size_t>(element) < elementEffective.size())
        percent = elementEffective[static_cast<size_t>(element)].effective;
    else
        engine().log().warning("StatusC on " + gameObject().name() + ": no element entry " +
                               std::to_string(element) + ", damage taken at 100%");
    // Widened so that huge designer values cannot overflow; the result is the same in range.
    const int64_t d = static_cast<int64_t>(amount) - defence;
    const int64_t p = static_cast<int64_t>(percent) * d;
    // At least 1 always gets through. An amount of 50 against defence 20 at 150 percent gives 30 *
    // 150 = 4500, so 45 is dealt; 10 against 30 gives a negative product, so 1 is dealt.
    const int64_t dealt = p < 100 ? 1 : std::min<int64_t>(p / 100, std::numeric_limits<int>::max());
    const std::string text = std::to_string(dealt);

    health = static_cast<int>(
        std::max<int64_t>(static_cast<int64_t>(health) - dealt, std::numeric_limits<int>::min()));
    if (health <= 0) {
        health = 0;
        if (disableOnDeath) setEnabled(false);
        // Set before Death, so that a hit arriving while Death runs leaves at the first test and
        // cannot start a second death.
        dead = true;
        Death();  // may destroy this component: nothing after it touches members
    }
    return text;
}

// Caps both values at their maxima: 90 of 100 health healed by 25 ends at 100. The health sum is
// widened so that it cannot overflow before the cap is applied.
void StatusC::Heal(int hp, int mp) {
    health = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(health) + hp, maxHealth));
    mana = std::min(mana + static_cast<float>(mp), static_cast<float>(maxMana));
}

// The message goes out first, while the object still has its tag and parts, then the branch for
// the tag runs, and the body swap comes last. The ally and enemy branches may change the tag to
// "Untagged", which matches none of the tests here. With a death body the object itself is
// destroyed at the end, so a caller must not touch members once this returns.
void StatusC::Death() {
    GameObject& go = gameObject();
    if (!sendMsgWhenDead.empty()) sendMessage(go, sendMsgWhenDead);
    engine().log().event(go.name() + " dies");
    if (go.compareTag("Player")) deathOfPlayer();
    if (go.compareTag("Ally")) deathOfAlly();
    if (go.compareTag("Enemy")) deathOfEnemy();
    if (deathBody) {
        SceneLoader* loader = engine().service<SceneLoader>();
        // Without a loader there is no body to put in its place, so the object is left where it
        // is.
        if (!loader) {
            engine().log().warning("StatusC: no scene loader, death body \"" + deathBody.name + "\" skipped");
            return;
        }
        loader->instantiate(deathBody, go.transform().position(), go.transform().rotation());
        if (inSequence_)
            engine().destroy(go);  // destroying now would free the running sequence under itself
        else
            engine().destroyImmediate(go);
    }
}

void StatusC::deathOfPlayer() {
    QuestManager* qm = QuestManager::ins;
    if (qm && qm->pauseBtn) qm->pauseBtn->interactable = false;
    if (Input* input = engine().service<Input>()) input->setCursorLock(false);
    if (auto* bars = gameObject().getComponent<HealthBarCanvasC>()) {
        if (bars->hpBar) bars->hpBar->setFillAmount(0);
        if (bars->hpText) bars->hpText->setText("");
    }
    fireTrigger(gameObject(), "isDead");
    // An already completed quest is not failed by a death that comes after it.
    if (qm && !qm->isCompleted) qm->QuestFail(true);
}

// An animator-driven ally stays for 5 seconds after the isDead trigger before it is destroyed, and
// loses its tag at once so that searches by tag no longer find it. Controller, motor and box
// collider are switched off even when there is no AIfriendC.
void StatusC::deathOfAlly() {
    GameObject& go = gameObject();
    if (auto* ai = go.getComponent<AIfriendC>()) {
        ai->setEnabled(false);
        if (ai->useMecanim) {
            fireTrigger(go, "isDead");
            ai->followTarget.reset();
            go.setTag("Untagged");
            engine().destroy(go, 5);
        }
    }
    disable(go.getComponent<CharacterController>());
    disable(go.getComponent<CharacterMotorC>());
    disable(go.getComponent<BoxCollider>());
}

// Works in two stages: first the creature is shut down (AI, health canvas, collision, patrol),
// then the kill is credited to the quest manager. An animator-driven enemy stays for 10 seconds
// before it is destroyed, against 5 for an ally.
void StatusC::deathOfEnemy() {
    GameObject& go = gameObject();
    if (auto* ai = go.getComponent<AIsetC>()) {
        ai->setEnabled(false);
        if (ai->useMecanim) {
            fireTrigger(go, "isDead");
            ai->followTarget.reset();
            go.setTag("Untagged");
            engine().destroy(go, 10);
        }
        if (ai->HealthCanvas) {
            ai->HealthCanvas->setEnabled(false);
            disable(ai->HealthCanvas->gameObject().getComponent<AudioSource>());
        }
    }
    disable(go.getComponent<CharacterController>());
    disable(go.getComponent<CharacterMotorC>());
    disable(go.getComponent<BoxCollider>());
    disable(go.getComponent<PatrollingAiC>());

    QuestManager* qm = QuestManager::ins;
    // With no quest manager there is nothing to credit, so the component is only switched off.
    if (!qm) {
        setEnabled(false);
        return;
    }
    // A daily mission counts every enemy beaten; a quest only its targets.
    if (qm->isInDailyMission || killCounts()) qm->TargetsAchieved += 1;
    // The experience passed on is the enemy's maximum health, so one with 120 is worth 120 however
    // it was beaten.
    qm->GainExp(maxHealth);
    qm->currentScore += engine().random().range(75, 150);
    setEnabled(false);
    // Comes after the target count and the score are raised, so that the check already includes
    // this kill.
    qm->CheckQuestProgress();
    if (SpawnSystem* spawner = SpawnSystem::ins) spawner->CheckEnemiesLeft();
}

// Decides by case-sensitive substrings whether this creature is a target of the current Fight
// quest. A target "Wolf" counts an object named "Wolf_3". A target containing "BigCat" also counts
// names with Cougar, Jaguar or Leopard. A target containing "Hunt" or "Kill" counts every
// creature, unless "BigCat" is in it too: "BigCatHunt" does not count a wolf.
bool StatusC::killCounts() const {
    const QuestReqs* q = QuestManager::ins ? QuestManager::ins->currentQuestReqs() : nullptr;
    if (!q || q->QuestType != LevelType::Fight) return false;
    const std::string& name = gameObject().name();
    const std::string& target = q->TargetName;
    auto has = [](const std::string& s, const char* part) { return s.find(part) != std::string::npos; };
    if (has(name, target.c_str())) return true;
    const bool bigCat = has(target, "BigCat");
    if (bigCat && (has(name, "Cougar") || has(name, "Jaguar") || has(name, "Leopard"))) return true;
    return !bigCat && (has(target, "Hunt") || has(target, "Kill"));
}

// Adds experience, levels up the player's creature when the bar is full, and spawns a green number
// at the creature. With exp 90 of 100, a gain of 30 calls LevelUp with 20. Creatures without the
// Player tag only collect the points.
void StatusC::gainEXP(int gain) {
    exp += gain;
    // Full experience makes the dog's next level (what the level-up display and the bigger bars
    // are for); the rest carries into it. One level per gain, so one presentation runs at a time.
    if (gameObject().compareTag("Player") && maxExp > 0 && exp >= maxExp) LevelUp(exp - maxExp);
    // Refreshed after a possible LevelUp, so that the bar is drawn from the new exp and maxExp.
    if (auto* bars = gameObject().getComponent<HealthBarCanvasC>()) bars->UpdateExp();
    GamePlay* gp = GamePlay::ins;
    SceneLoader* loader = engine().service<SceneLoader>();
    if (!gp || !gp->PopUpsPrefab || !loader) return;
    const Transform& t = transform();
    if (GameObject* pop = loader->instantiate(gp->PopUpsPrefab, t.position(), t.rotation()))
        if (auto* text = pop->getComponent<DamagePopupC>()) {
            text->damage = std::to_string(gain);
            text->fontStyle.textColor = {0, 1, 0};
        }
}

// The argument replaces exp and is not added to it, so the caller passes what is left over after
// the old maxExp.
void StatusC::LevelUp(int remainingEXP) {
    level += 1;
    const int r = engine().random().range(15, 30);
    exp = remainingEXP;
    maxExp += r;
    maxHealth += 7;
    maxMana += 3;
    // The new level, its statistics and the bigger bars it brings are saved together.
    PrefStore* prefs = engine().service<PrefStore>();
    auto group = saveTogether(prefs);
    if (prefs) {
        prefs->setInt("Level", level);
        prefs->setInt("HP", maxHealth);
        prefs->setInt("MP", maxMana);
        prefs->setInt("Exp", exp);
        prefs->setInt("MaxExp", maxExp);
    }
    // Refills from the maxima raised above: 40 of 100 health becomes 107 of 107.
    health = maxHealth;
    mana = static_cast<float>(maxMana);
    if (PlayerStatus::ins) PlayerStatus::ins->UpgradeStatus();
    group.commit();
    // Run by GamePlay so that the presentation outlives whatever happens to this creature.
    if (GamePlay* gp = GamePlay::ins) gp->startSequence(gp->UpgradePlayer());
}

// ---------------------------------------------------------------- abnormal states

void StatusC::ApplyAbnormalStat(int statId, float dur) {
    // The global freeze only keeps new states from starting; this test does not end sequences that
    // already run.
    if (GlobalConditionC::freezePlayer) return;
    switch (statId) {
        case 0:
            // Poison and ice take the duration as a number of rounds, cut to a whole number: 3.9
            // gives 3 rounds, which is 2.1 seconds of poison at 0.7 seconds each.
            startSequence(OnPoison(static_cast<int>(dur)));
            break;
        case 1:
            startSequence(OnSilence(dur));
            break;
        case 2:
            startSequence(OnStun(dur));
            break;
        case 3:
            startSequence(OnWebbedUp(dur));
            break;
        case 4:
            startSequence(OnIced(static_cast<int>(dur)));
            break;
        default:
            break;
    }
}

// Rolls whether a new state takes hold, with 100 less the resistance as the chance. A resistance
// of 30 lets rolls up to 70 succeed, and one of 100 or more blocks the state without a roll. A
// state already in force is refused, so it is neither stacked nor extended.
bool StatusC::inflicted(bool inForce, int resist) {
    if (inForce) return false;
    const int chance = 100 - resist;
    if (chance < 1) return false;
    return engine().random().range(0, 100) <= chance;
}

// Builds a template at the creature's position, as its child if asked. The result is null when the
// template is unset, the loader is absent or the build fails, so callers have to test it or pass
// it to destroyEffect, which accepts null.
GameObject* StatusC::spawn(const TemplateRef& t, bool ownRotation, bool parented) {
    if (!t) return nullptr;
    SceneLoader* loader = engine().service<SceneLoader>();
    if (!loader) return nullptr;
    Transform& self = transform();
    // Built by hand so that an effect keeps the rotation its template was made with.
    BuildResult r = loader->buildTemplate(t.name, parented ? &gameObject() : nullptr, gameObject().sceneId());
    if (!r.ok()) {
        for (auto& e : r.errors) engine().log().error(e);
        return nullptr;
    }
    GameObject* root = r.roots.front();
    root->transform().setPosition(self.position());
    root->transform().setRotation(ownRotation ? self.rotation() : root->transform().localRotation());
    // Position and rotation are set before the effect goes live, so it does not start out in the
    // wrong place.
    engine().goLive({root});
    return root;
}

void StatusC::destroyEffect(GameObject* effect) {
    if (effect) engine().destroy(*effect);
}

// Animator-driven creatures play through PlayerMecanimAnimationC, so one without that component
// shows no clip. Legacy creatures need mainModel and its LegacyAnimation; the layer is set before
// the clip is played.
void StatusC::playStateClip(const std::string& clip) {
    if (useMecanim) {
        if (auto* anim = gameObject().getComponent<PlayerMecanimAnimationC>()) anim->PlayAnim(clip);
        return;
    }
    if (!mainModel) return;
    if (auto* anim = mainModel->getComponent<LegacyAnimation>()) {
        anim->setLayer(clip, kStateClipLayer);
        anim->play(clip);
    }
}

// Only legacy clips are stopped by name; with an animator, leaving the state is up to its state
// machine.
void StatusC::stopStateClip(const std::string& clip) {
    if (useMecanim || !mainModel) return;
    if (auto* anim = mainModel->getComponent<LegacyAnimation>()) anim->stop(clip);
}

// Takes 2 percent of the maximum health per round and cannot bring health below 1: a maximum of
// 350 gives 7 a round, and 5 health drops to 1. If the flag is cleared from elsewhere, the round
// under way still takes its share and then the loop ends.
Sequence StatusC::OnPoison(int hurtTime) {
    if (!inflicted(poison, totalResist.poisonResist)) co_return;
    poison = true;
    // Worked out once, so a change of maxHealth during the poison does not alter the rounds that
    // are left. The product is widened to avoid overflow, and the division rounds down.
    const int tick = static_cast<int>((static_cast<int64_t>(maxHealth) * 2) / 100);
    while (poison && hurtTime > 0) {
        GameObject* effect = spawn(poisonEffect, false, true);
        co_await wait(0.7);
        health = std::max(health - tick, 1);
        destroyEffect(effect);
        hurtTime -= 1;
        if (hurtTime == 0) poison = false;
    }
}

// Unlike stun and web, silence leaves freeze alone: it raises its own flag and shows the effect
// for the duration.
Sequence StatusC::OnSilence(float dur) {
    if (!inflicted(silence, totalResist.silenceResist)) co_return;
    silence = true;
    GameObject* effect = spawn(silenceEffect, true, true);
    co_await wait(dur);
    destroyEffect(effect);
    silence = false;
}

// Flag and freeze are raised before the wait, so inflicted refuses another stun until this one has
// ended. The clip is optional, and the same non-empty test guards its start and its stop.
Sequence StatusC::OnStun(float dur) {
    if (!inflicted(stun, totalResist.stunResist)) co_return;
    stun = true;
    freeze = true;
    GameObject* effect = spawn(stunEffect, false, true);
    if (!stunAnimation.empty()) playStateClip(stunAnimation);
    co_await wait(dur);
    destroyEffect(effect);
    if (!stunAnimation.empty()) stopStateClip(stunAnimation);
    stun = false;
    freeze = false;
}

// Follows the steps of OnStun, except that the effect takes the creature's rotation instead of the
// one from its template.
Sequence StatusC::OnWebbedUp(float dur) {
    if (!inflicted(web, totalResist.webResist)) co_return;
    web = true;
    freeze = true;
    GameObject* effect = spawn(webbedUpEffect, true, true);
    if (!webbedUpAnimation.empty()) playStateClip(webbedUpAnimation);
    co_await wait(dur);
    destroyEffect(effect);
    if (!webbedUpAnimation.empty()) stopStateClip(webbedUpAnimation);
    freeze = false;
    web = false;
}

// Ice skips the resistance roll of the other states; only ice already in force turns it away. A
// duration of 3 means three rounds of 0.8 seconds, so 2.4 seconds in all.
Sequence StatusC::OnIced(int hurtTime) {
    if (iced) co_return;
    iced = true;
    freeze = true;
    if (!icedUpAnimation.empty()) {
        if (useMecanim) {
            // Goes straight to the animator instead of through playStateClip, so creatures without
            // PlayerMecanimAnimationC show the ice state too. The walk and run bools are cleared
            // so that they do not stay set while the creature is frozen.
            if (Animator* a = animatorOf(gameObject())) {
                a->play(icedUpAnimation);
                a->setBool("walk", false);
                a->setBool("run", false);
            }
        } else if (mainModel) {
            if (auto* anim = mainModel->getComponent<LegacyAnimation>()) {
                anim->setLayer(icedUpAnimation, kStateClipLayer);
                anim->play(icedUpAnimation);
            }
        }
    }
    if (auto* patrol = gameObject().getComponent<PatrollingAiC>()) {
        patrol->Run = false;
        patrol->idleDuration = 6;
        patrol->moveDuration = 0;
    }
    while (iced && hurtTime >= 1) {
        co_await wait(0.8);
        if (Popup) {
            // The hit below can kill, and Death with a death body would destroy the object at once
            // while this sequence is still running in it. The flag makes Death use the deferred
            // destroy, so the members read after the call still exist.
            inSequence_ = true;
            popDamage = OnMagicDamage(engine().random().range(5, 10), static_cast<int>(Elementala::Ice));
            inSequence_ = false;
            // The popup is not parented, so it does not move along with the creature. It shows the
            // text returned by damage, which may also be "Evaded", "Invulnerable" or "Guard".
            if (GameObject* pop = spawn(Popup, true, false))
                if (auto* text = pop->getComponent<DamagePopupC>()) text->damage = popDamage;
        }
        if (health <= 1) health = 1;
        hurtTime -= 1;
    }
    iced = false;
    freeze = false;
    if (!useMecanim && !icedUpAnimation.empty()) stopStateClip(icedUpAnimation);
}

// ---------------------------------------------------------------- buffs

void StatusC::ApplyBuff(int statId, float dur, int amount) {
    // Buff ids start at 1, while those of the abnormal states start at 0; an id outside 1 to 4
    // does nothing.
    switch (statId) {
        case 1:
            startSequence(OnBarrier(dur, amount));
            break;
        case 2:
            startSequence(OnMagicBarrier(dur, amount));
            break;
        case 3:
            startSequence(OnBrave(dur, amount));
            break;
        case 4:
            startSequence(OnFaith(dur, amount));
            break;
        default:
            break;
    }
}

// Common body of the four buffs, with member pointers selecting the flag and the field. A second
// buff of the same kind is dropped while the first runs, so amounts do not add up and the time is
// not extended. The field is overwritten with the amount and later set to 0, so any other value
// held in it is lost.
Sequence StatusC::buff(bool StatusC::*flag, int StatusC::*field, float dur, int amount) {
    if (this->*flag) co_return;
    this->*flag = true;
    this->*field = amount;
    // Needed for the attack buffs, which reach addAtk and addMatk only through this sum. The
    // defence buffs already count from the assignment on, as OnDamage and OnMagicDamage read
    // buffDef and buffMdef directly.
    CalculateStatus();
    co_await wait(dur);
    this->*field = 0;
    this->*flag = false;
    // The field has to be 0 by now, or the recalculation would keep the buff's share in the
    // effective attack.
    CalculateStatus();
}

// This and the three functions after it are plain functions that hand back the sequence of buff;
// they do not await it themselves.
Sequence StatusC::OnBarrier(float dur, int amount) {
    return buff(&StatusC::barrier, &StatusC::buffDef, dur, amount);
}
Sequence StatusC::OnMagicBarrier(float dur, int amount) {
    return buff(&StatusC::mbarrier, &StatusC::buffMdef, dur, amount);
}
Sequence StatusC::OnBrave(float dur, int amount) {
    return buff(&StatusC::brave, &StatusC::buffAtk, dur, amount);
}
Sequence StatusC::OnFaith(float dur, int amount) {
    return buff(&StatusC::faith, &StatusC::buffMatk, dur, amount);
}

// ---------------------------------------------------------------- registration

static const bool elemRegistered = registerStruct<StatusC::elem>([](StructBuilder<StatusC::elem>& s) {
    // The names are string literals, so renaming a member in C++ leaves its registered name as it
    // was unless the string is changed too.
    s.field("elementName", &StatusC::elem::elementName).field("effective", &StatusC::elem::effective);
});
static const bool resistRegistered = registerStruct<Resist>([](StructBuilder<Resist>& s) {
    s.field("poisonResist", &Resist::poisonResist)
        .field("silenceResist", &Resist::silenceResist)
        .field("webResist", &Resist::webResist)
        .field("stunResist", &Resist::stunResist);
});
static const bool hiddenRegistered = registerStruct<HiddenStat>([](StructBuilder<HiddenStat>& s) {
    s.field("doubleJump", &HiddenStat::doubleJump)
        .field("drainTouch", &HiddenStat::drainTouch)
        .field("autoGuard", &HiddenStat::autoGuard)
        .field("mpReduce", &HiddenStat::mpReduce);
});

static const bool registered = registerComponent<StatusC>("StatusC", [](TypeBuilder<StatusC>& t) {
    // Lists what can be reached by name. The bookkeeping values derivedAtk_, derivedMatk_ and
    // inSequence_ are left out, since they only have meaning while the creature runs. Of the
    // methods, just the four ops at the end are registered; damage, healing, states and buffs are
    // called from C++.
    t.field("characterName", &StatusC::characterName)
        .field("characterId", &StatusC::characterId)
        .field("level", &StatusC::level)
        .field("atk", &StatusC::atk)
        .field("def", &StatusC::def)
        .field("matk", &StatusC::matk)
        .field("mdef", &StatusC::mdef)
        .field("exp", &StatusC::exp)
        .field("maxExp", &StatusC::maxExp)
        .field("maxHealth", &StatusC::maxHealth)
        .field("health", &StatusC::health)
        .field("maxMana", &StatusC::maxMana)
        .field("mana", &StatusC::mana)
        .field("statusPoint", &StatusC::statusPoint)
        .field("skillPoint", &StatusC::skillPoint)
        .field("dead", &StatusC::dead)
        .field("immortal", &StatusC::immortal)
        .field("Popup", &StatusC::Popup)
        .field("mainModel", &StatusC::mainModel)
        .field("addAtk", &StatusC::addAtk)
        .field("addDef", &StatusC::addDef)
        .field("addMatk", &StatusC::addMatk)
        .field("addMdef", &StatusC::addMdef)
        .field("deathBody", &StatusC::deathBody)
        .field("DeathAnimation", &StatusC::DeathAnimation)
        .field("spawnPointName", &StatusC::spawnPointName)
        .field("buffAtk", &StatusC::buffAtk)
        .field("buffDef", &StatusC::buffDef)
        .field("buffMatk", &StatusC::buffMatk)
        .field("buffMdef", &StatusC::buffMdef)
        .field("weaponAtk", &StatusC::weaponAtk)
        .field("weaponMatk", &StatusC::weaponMatk)
        .field("poison", &StatusC::poison)
        .field("iced", &StatusC::iced)
        .field("silence", &StatusC::silence)
        .field("web", &StatusC::web)
        .field("stun", &StatusC::stun)
        .field("freeze", &StatusC::freeze)
        .field("dodge", &StatusC::dodge)
        .field("brave", &StatusC::brave)
        .field("barrier", &StatusC::barrier)
        .field("mbarrier", &StatusC::mbarrier)
        .field("faith", &StatusC::faith)
        .field("poisonEffect", &StatusC::poisonEffect)
        .field("silenceEffect", &StatusC::silenceEffect)
        .field("stunEffect", &StatusC::stunEffect)
        .field("webbedUpEffect", &StatusC::webbedUpEffect)
        .field("stunAnimation", &StatusC::stunAnimation)
        .field("webbedUpAnimation", &StatusC::webbedUpAnimation)
        .field("icedUpAnimation", &StatusC::icedUpAnimation)
        .field("elementEffective", &StatusC::elementEffective)
        .field("statusResist", &StatusC::statusResist)
        .field("eqResist", &StatusC::eqResist)
        .field("totalResist", &StatusC::totalResist)
        .field("hiddenStatus", &StatusC::hiddenStatus)
        .field("useMecanim", &StatusC::useMecanim)
        .field("sendMsgWhenDead", &StatusC::sendMsgWhenDead)
        .op("Death", &StatusC::Death)
        .op("gainEXP", &StatusC::gainEXP)
        .op("LevelUp", &StatusC::LevelUp)
        .op("CalculateStatus", &StatusC::CalculateStatus);
});

}  // namespace pb::game
