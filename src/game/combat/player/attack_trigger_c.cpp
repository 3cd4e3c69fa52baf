/*
 * Drives the dog's fighting: combos, skills, charged special attacks, knock-back and the howl.
 * Update reads the input and starts sequences that run over several frames and meet through shared
 * flags: isCasting holds back the attack keys, atkDelay and flinch stop Update early, and meleefwd
 * makes Update push the dog forward. An attack copies str and matk from StatusC, waits for its
 * moment in the animation and spawns an object whose BulletStatusC receives them. Buttons and
 * panels come from the quest manager, and the charges of the special attacks from the preference
 * store.
 */
#include "game/combat/player/attack_trigger_c.h"

#include <algorithm>

#include "game/combat/bullet_status_c.h"
#include "game/combat/global_condition_c.h"
#include "game/combat/player/arpg_camera_c.h"
#include "game/combat/player/character_motor_c.h"
#include "game/combat/player/player_animation_c.h"
#include "game/combat/player/player_mecanim_animation_c.h"
#include "game/combat/status_c.h"
#include "game/quests/game_play.h"
#include "game/quests/quest_manager.h"
#include "game/quests/saved_keys.h"
#include "platform/animation/animator.h"
#include "platform/animation/legacy_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/show_hide.h"
#include "platform/core/type_builder.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene_loader.h"
#include "platform/sdk/camera_shake.h"
#include "platform/storage/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace pb::game {

namespace {
constexpr int kComboClipLayer = 15;
constexpr int kSkillClipLayer = 16;
constexpr float kHowlFade = 0.2f;
constexpr float kHowlRechargePerSecond = 0.5f;
constexpr float kCoolDownStep = 0.1f;

ARPGcameraC* cameraOf(const Ref<GameObject>& cam) {
    return cam ? cam->getComponent<ARPGcameraC>() : nullptr;
}
// Without a store the caller's default is the answer: MagicAttack passes the starting count,
// watchVideoReward 0 when it adds charges.
int storedCharges(PrefStore* p, int id, int def) {
    return p ? p->getInt(keys::AttackCount(id), def) : def;
}
}  // namespace

// The nested structs are registered apart from the component, whose sound and skill fields are
// made of them.
static const bool soundRegistered =
    registerStruct<AttackTriggerC::AtkSound>([](StructBuilder<AttackTriggerC::AtkSound>& s) {
        s.field("attackComboVoice", &AttackTriggerC::AtkSound::attackComboVoice)
            .field("magicCastVoice", &AttackTriggerC::AtkSound::magicCastVoice)
            .field("hurtVoice", &AttackTriggerC::AtkSound::hurtVoice);
    });

static const bool skillRegistered = registerStruct<SkillSetting>([](StructBuilder<SkillSetting>& s) {
    s.field("skillName", &SkillSetting::skillName)
        .field("icon", &SkillSetting::icon)
        .field("skillPrefab", &SkillSetting::skillPrefab)
        .field("AttackPoint", &SkillSetting::AttackPoint)
        .field("skillAnimation", &SkillSetting::skillAnimation)
        .field("manaCost", &SkillSetting::manaCost)
        .field("castTime", &SkillSetting::castTime)
        .field("skillDelay", &SkillSetting::skillDelay)
        .field("description", &SkillSetting::description)
        .field("castEffect", &SkillSetting::castEffect)
        .field("sendMsg", &SkillSetting::sendMsg)
        .field("whileAttack", &SkillSetting::whileAttack);
});

static const bool registered =
    registerComponent<AttackTriggerC>("AttackTriggerC", [](TypeBuilder<AttackTriggerC>& t) {
        t.field("mainModel", &AttackTriggerC::mainModel)
            .field("gameplay", &AttackTriggerC::gameplay)
            .field("attackPoint", &AttackTriggerC::attackPoint)
            .field("cameraZoomPoint", &AttackTriggerC::cameraZoomPoint)
            .field("attackPrefab", &AttackTriggerC::attackPrefab)
            .field("useMecanim", &AttackTriggerC::useMecanim)
            .field("whileAttack", &AttackTriggerC::whileAttack)
            .field("aimingType", &AttackTriggerC::aimingType)
            .field("freeze", &AttackTriggerC::freeze)
            .field("attackSpeed", &AttackTriggerC::attackSpeed)
            .field("atkDelay1", &AttackTriggerC::atkDelay1)
            .field("attackCombo", &AttackTriggerC::attackCombo)
            .field("attackAnimationSpeed", &AttackTriggerC::attackAnimationSpeed)
            .field("skill", &AttackTriggerC::skill)
            .field("SpecialAttack", &AttackTriggerC::SpecialAttack)
            .field("hurt", &AttackTriggerC::hurt)
            .field("specialAttackAnimation", &AttackTriggerC::specialAttackAnimation)
            .field("HowlingAnimation", &AttackTriggerC::HowlingAnimation)
            .field("callMade", &AttackTriggerC::callMade)
            .field("Maincam", &AttackTriggerC::Maincam)
            .field("OtherCam", &AttackTriggerC::OtherCam)
            .field("MaincamPrefab", &AttackTriggerC::MaincamPrefab)
            .field("attackPointPrefab", &AttackTriggerC::attackPointPrefab)
            .field("sound", &AttackTriggerC::sound)
            .field("pet", &AttackTriggerC::pet)
            // Run-time state, listed so that saved scenes and inspectors see it.
            .field("QM", &AttackTriggerC::QM)
            .field("atkDelay", &AttackTriggerC::atkDelay)
            .field("nextFire", &AttackTriggerC::nextFire)
            .field("isAttacking", &AttackTriggerC::isAttacking)
            .field("meleefwd", &AttackTriggerC::meleefwd)
            .field("isCasting", &AttackTriggerC::isCasting)
            .field("c", &AttackTriggerC::c)
            .field("conCombo", &AttackTriggerC::conCombo)
            .field("str", &AttackTriggerC::str)
            .field("matk", &AttackTriggerC::matk)
            .field("flinch", &AttackTriggerC::flinch)
            .field("skillEquip", &AttackTriggerC::skillEquip)
            .field("knock", &AttackTriggerC::knock)
            .field("castEff", &AttackTriggerC::castEff)
            .field("currentAttackId", &AttackTriggerC::currentAttackId)
            .field("isHowling", &AttackTriggerC::isHowling);
        // The methods are reached from outside under these strings, so changing a string cuts off
        // whoever calls by it.
        t.op("Howl", &AttackTriggerC::Howl);
        t.op("Flinch", &AttackTriggerC::Flinch);
        t.op("MagicAttack", &AttackTriggerC::MagicAttack);
        t.op("watchVideoReward", &AttackTriggerC::watchVideoReward);
        t.op("CloseVideoPanel", &AttackTriggerC::CloseVideoPanel);
        t.op("WhileAttackSet", &AttackTriggerC::WhileAttackSet);
    });

// ---------------------------------------------------------------- lifecycle

void AttackTriggerC::Awake() {
    GameObject& dog = gameObject();
    // The dog serves as its own model when none is assigned, so mainModel can be used below
    // without a test.
    if (!mainModel) mainModel = &dog;
    ins = this;
    StatusC* stat = dog.getComponent<StatusC>();
    if (stat) {
        // StatusC gets the same model and animation kind, so that both components agree on what is
        // animated.
        stat->mainModel = mainModel;
        stat->useMecanim = useMecanim;
    }
    // The follow camera and the experience pick-up look the dog up by this tag.
    dog.setTag("Player");
    if (!gameplay) gameplay = dog.getComponent<GamePlay>();

    // An assigned camera is kept. The spawn may yield nothing, which is why later uses of Maincam
    // test it first.
    if (!Maincam && MaincamPrefab)
        if (GameObject* cam =
                spawn(MaincamPrefab, dog.transform().position(), dog.transform().rotation(), nullptr))
            Maincam = cam;
    if (ARPGcameraC* cam = cameraOf(Maincam)) {
        // In the aiming modes the camera frames the zoom point, yet targetBody stays the dog,
        // because steering has to turn the dog and not that point.
        cam->target =
            cameraZoomPoint && aimingType != AimType::Normal ? cameraZoomPoint : Ref<GameObject>(&dog);
        cam->targetBody = &dog;
    }
    if (stat) {
        str = stat->addAtk;
        matk = stat->addMatk;
    }
    LegacyAnimation* legacy = mainModel->getComponent<LegacyAnimation>();
    if (!useMecanim && legacy)
        for (const std::string& clip : attackCombo) {
            // The first empty name ends the list; clips after it get no layer.
            if (clip.empty()) break;
            legacy->setLayer(clip, kComboClipLayer);
        }
    if (!attackPoint) {
        if (!attackPointPrefab) {
            engine().log().info("Please assign Attack Point");
            // With no place to release attacks from, freeze makes Update return at once.
            freeze = true;
            return;
        }
        // Made a child of the dog, so the point moves along with it.
        if (GameObject* point = spawn(attackPointPrefab, dog.transform().position(),
                                      dog.transform().rotation(), &dog.transform()))
            attackPoint = point;
    }
    // In legacy mode the animation component decides the hurt clip, over whatever this field held.
    if (!useMecanim)
        if (auto* legacyDog = dog.getComponent<PlayerAnimationC>()) hurt = legacyDog->hurt;
    // Raycast aiming keeps the body turned to the camera's heading all the time; MagicSkill
    // therefore does not release lockOn in this mode.
    if (aimingType == AimType::Raycast)
        if (ARPGcameraC* cam = cameraOf(Maincam)) cam->lockOn = true;
}

void AttackTriggerC::Start() {
    QM = QuestManager::ins;
}

// Passing false makes coolDown read its starting point from the button's image, so one stopped at
// 0.4 goes on from 0.4 and not from 0.
void AttackTriggerC::OnEnable() {
    // A cool-down the dog's deactivation cut short goes on where its fill stands.
    for (int id = 0; id < 2; ++id)
        if (coolingDown_[static_cast<size_t>(id)]) startSequence(coolDown(id, false));
}

// coolingDown_ is left alone here, because OnEnable needs it to know which cool-downs to resume.
void AttackTriggerC::OnDisable() {
    // On deactivation the engine stops the running sequences before they could clear their
    // flags: a flag left set would block every later attack, so the run-time state ends here.
    isHowling = false;
    isCasting = false;
    isAttacking = false;
    meleefwd = false;
    flinch = false;
    atkDelay = false;
    conCombo = 0;
    // The sequence that would have removed the cast effect no longer runs, so it is removed here.
    if (castEff) engine().destroy(*castEff);
    castEff.reset();
    // Gives movement back only if this component took it; a lock that other code put on the motor
    // stays.
    if (tookControl_) setControl(true);
}

QuestManager* AttackTriggerC::qm() const {
    // QM is empty if no manager existed when Start ran, so the static one is asked again on each
    // call.
    return QM ? QM.get() : QuestManager::ins;
}

// ---------------------------------------------------------------- every frame

void AttackTriggerC::Update() {
    const Time& time = engine().time();
    // These tests come before everything else, so the recharge of the howl button further down
    // also stands still while the dog is frozen or flinching or the game is paused.
    if (freeze || atkDelay || time.timeScale == 0) return;
    if (StatusC* stat = gameObject().getComponent<StatusC>(); stat && stat->freeze) return;
    if (GlobalConditionC::freezeAll || GlobalConditionC::freezePlayer) return;
    if (flinch) return;

    // The sequences only raise and drop the flag; the movement itself happens here, scaled by the
    // frame time so that its speed does not depend on the frame rate.
    if (meleefwd)
        if (auto* controller = gameObject().getComponent<CharacterController>())
            controller->Move(gameObject().transform().forward() * (kMeleeDashSpeed * time.deltaTime));

    // Done on every frame that gets this far, because the attack point's rotation is read later,
    // when a hit is spawned.
    aim();

    if (Input* input = engine().service<Input>()) {
        // A held key counts on each frame, so holding it goes on to the next hit as soon as
        // nextFire and isCasting allow.
        if (input->getKey(KeyCode::A) && time.time > nextFire && !isCasting) {
            // After a longer pause the chain begins again at the first clip; within it, c goes on
            // from where the last hit left it.
            if (time.time > nextFire + kChainRestartPause) c = 0;
            if (!attackCombo.empty()) {
                // Must be raised before the sequence starts, as AttackCombo loops only while it is
                // above 0.
                conCombo += 1;
                startSequence(AttackCombo());
            }
        }
        // The index is tested against both ends of the table before it is used, so the order of
        // these conditions matters.
        if (input->getButtonDown("Fire2") && time.time > nextFire && !isCasting && skillEquip >= 0 &&
            static_cast<size_t>(skillEquip) < skill.size() &&
            skill[static_cast<size_t>(skillEquip)].skillPrefab) {
            StatusC* stat = gameObject().getComponent<StatusC>();
            if (!stat || !stat->silence) startSequence(MagicSkill(skillEquip));
        }
        constexpr KeyCode slotKeys[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3};
        // The number keys only choose the slot that Fire2 casts. A slot past the end of the table
        // or without a template cannot be chosen, nor can the choice change during a cast.
        for (size_t slot = 0; slot < 3; ++slot)
            if (input->getKeyDown(slotKeys[slot]) && !isCasting && slot < skill.size() &&
                skill[slot].skillPrefab)
                skillEquip = static_cast<int>(slot);
    }

    // The other half of Howling, which switches the button off and empties it. Since it depends
    // only on the button's state and not on a running sequence, the recharge goes on after the dog
    // was deactivated.
    if (QuestManager* m = qm(); m && m->HowlButton) {
        auto* button = m->HowlButton->getComponent<Button>();
        auto* image = m->HowlButton->getComponent<Image>();
        if (button && !button->interactable) {
            if (image) {
                // The fill sums single-precision steps, so it may land a hair short of 1 on the
                // frame that completes the 2 s; within the step's slack it is full.
                const float gain = kHowlRechargePerSecond * time.deltaTime;
                image->setFillAmount(image->fillAmount + gain);
                if (reachedDue(image->fillAmount, 1, gain, 1)) {
                    image->setFillAmount(1);
                    button->interactable = true;
                }
            } else {
                // With no image there is no fill to measure the time by, so the button comes back
                // at once.
                button->interactable = true;
            }
        }
    }
}

// Turns the attack point. In Raycast mode a ray runs from the camera: a hit on one of the four
// tags makes the point look at the hit, a hit on something else leaves its rotation as it was, and
// no hit falls back to the camera's aim. The other modes take that aim directly.
void AttackTriggerC::aim() {
    if (!attackPoint) return;
    ARPGcameraC* cam = cameraOf(Maincam);
    if (aimingType == AimType::Raycast) {
        PhysicsWorld* physics = engine().service<PhysicsWorld>();
        if (!Maincam || !physics) return;
        const Transform& camT = Maincam->transform();
        auto hit = physics->raycast(camT.position(), camT.forward());
        if (!hit) {
            if (cam) attackPoint->transform().setRotation(cam->aim);
            return;
        }
        const GameObject& what = hit->collider->gameObject();
        if (what.compareTag("Enemy") || what.compareTag("Building") || what.compareTag("Props") ||
            what.compareTag("Vehicle"))
            attackPoint->transform().lookAt(hit->point);
        return;
    }
    if (cam) attackPoint->transform().setRotation(cam->aim);
}

// ---------------------------------------------------------------- melee

Sequence AttackTriggerC::AttackCombo() {
    // Plays the queued hits in turn. Each round starts a clip, waits until its strike, spawns the
    // attack and uses up one of conCombo, while c walks through attackCombo and survives the
    // sequence, so the next key press continues the chain.
    if (attackCombo.empty()) co_return;
    // c may point past the list, and is brought back to the first clip before it is used as an
    // index.
    if (c < 0 || static_cast<size_t>(c) >= attackCombo.size()) c = 0;
    // Leaves before isCasting or the control is touched, so there is nothing to undo.
    if (attackCombo[static_cast<size_t>(c)].empty()) {
        engine().log().info("Please assign attack animation in Attack Combo");
        co_return;
    }
    GameObject& dog = gameObject();
    // Read again for each run, so changes in strength since Awake count.
    if (StatusC* stat = dog.getComponent<StatusC>()) {
        str = stat->addAtk;
        matk = stat->addMatk;
    }
    isCasting = true;
    // MeleeFwd adds a short dash, Immobile only holds the dog still, and WalkFree leaves the
    // control with the player.
    if (whileAttack == whileAtk::MeleeFwd) {
        setControl(false);
        startSequence(MeleeDash());
    } else if (whileAttack == whileAtk::Immobile) {
        setControl(false);
        isAttacking = true;
    }
    // There may be fewer voices than clips. Being outside the loop, this plays one voice per run.
    if (static_cast<size_t>(c) < sound.attackComboVoice.size())
        playVoice(sound.attackComboVoice[static_cast<size_t>(c)]);

    while (conCombo > 0) {
        // A copy, because the name is used again after the wait, when the list may have changed.
        const std::string clip = attackCombo[static_cast<size_t>(c)];
        float chainEndPause = 0;
        if (useMecanim) {
            if (auto* anim = dog.getComponent<PlayerMecanimAnimationC>()) {
                anim->AttackAnimation(clip);
                // The pause after the last clip follows the length of the animator's current
                // state, shortened by the trim and kept from going below 0.
                if (Animator* a = anim->animator.get())
                    chainEndPause = std::max(0.f, a->currentStateLength(0) - kChainEndAnimatorTrim);
            }
        } else if (mainModel) {
            if (auto* legacy = mainModel->getComponent<LegacyAnimation>()) {
                legacy->setSpeed(clip, attackAnimationSpeed);
                legacy->play(clip);
                chainEndPause = legacy->length(clip);
            }
        }
        // The time from the start of the clip to the strike; the attack must not appear before it.
        co_await wait(atkDelay1);

        // Counted from 1 for the reader, so c = 0 is logged as hit 1.
        engine().log().event("combo hit " + std::to_string(c + 1) + " (" + clip + ")");
        c += 1;
        // The interval runs from the strike, not from the key press.
        nextFire = engine().time().time + attackSpeed;
        if (attackPoint) {
            const Transform& at = attackPoint->transform();
            if (GameObject* hit = spawn(attackPrefab, at.position(), at.rotation(), nullptr)) handOver(hit);
        }
        conCombo -= 1;

        // Between hits the pause is attackSpeed. After the last clip the chain starts over and
        // atkDelay shuts Update for the rest of the animation: with three clips c goes 0, 1, 2,
        // and on reaching 3 returns to 0.
        if (static_cast<size_t>(c) < attackCombo.size()) {
            co_await wait(attackSpeed);
        } else {
            c = 0;
            atkDelay = true;
            co_await wait(chainEndPause);
            atkDelay = false;
        }
    }
    // Reached only after the final pause, so isCasting covers the whole run and no second combo
    // starts inside it.
    isCasting = false;
    isAttacking = false;
    setControl(true);
}

Sequence AttackTriggerC::MeleeDash() {
    meleefwd = true;
    // Update moves the dog while the flag is up, so this wait sets the length of the dash.
    co_await wait(0.2);
    meleefwd = false;
}

void AttackTriggerC::handOver(GameObject* attackObject) {
    auto* bullet = attackObject->getComponent<BulletStatusC>();
    // An attack object without BulletStatusC is left as it was spawned.
    if (!bullet) return;
    bullet->Setting(str, matk, "Player", &gameObject());
    // Added and not assigned, so whatever drain the bullet already has is kept.
    if (StatusC* stat = gameObject().getComponent<StatusC>(); stat && stat->hiddenStatus.drainTouch > 0)
        bullet->drainHp += stat->hiddenStatus.drainTouch;
}

// ---------------------------------------------------------------- skills

Sequence AttackTriggerC::MagicSkill(int s) {
    if (s < 0 || static_cast<size_t>(s) >= skill.size()) co_return;
    // A skill breaks the melee chain; the next combo begins with the first clip.
    c = 0;
    GameObject& dog = gameObject();
    // The slot is copied: the designer table may be edited while the cast runs.
    const SkillSetting slot = skill[static_cast<size_t>(s)];
    int cost = slot.manaCost;
    StatusC* stat = dog.getComponent<StatusC>();
    // mpReduce is a percentage, and the result is rounded down: 30 on a cost of 25 gives 70 * 25 /
    // 100 = 17. From 100 upward the skill costs nothing.
    if (stat && stat->hiddenStatus.mpReduce > 0)
        cost = std::max(0, 100 - stat->hiddenStatus.mpReduce) * cost / 100;
    if (stat && stat->mana < static_cast<float>(cost)) co_await nextFrame();

    if (!slot.sendMsg.empty()) engine().sendMessage(dog, slot.sendMsg);
    // Fetched again, since handling the message may have changed the dog's components.
    stat = dog.getComponent<StatusC>();
    if (stat) stat->mana -= static_cast<float>(cost);

    if (slot.skillAnimation.empty()) {
        engine().log().info("Please assign skill animation in Skill Animation");
        co_return;
    }
    if (stat) {
        str = stat->addAtk;
        matk = stat->addMatk;
        // MagicAttack gets here without the silence test that Update makes for Fire2, so it is
        // made here for both ways in.
        if (stat->silence) co_return;
    }
    playVoice(sound.magicCastVoice);
    isCasting = true;
    // Here the dash lasts for the whole cast and its delay, as meleefwd drops only at the end,
    // whereas the melee dash ends after 0.2 s.
    if (slot.whileAttack == whileAtk::MeleeFwd) {
        setControl(false);
        meleefwd = true;
    } else if (slot.whileAttack == whileAtk::Immobile) {
        setControl(false);
    }
    if (useMecanim) {
        if (auto* anim = dog.getComponent<PlayerMecanimAnimationC>())
            anim->AttackAnimation(slot.skillAnimation);
    } else if (mainModel) {
        if (auto* legacy = mainModel->getComponent<LegacyAnimation>()) {
            legacy->setLayer(slot.skillAnimation, kSkillClipLayer);
            legacy->play(slot.skillAnimation);
        }
    }
    // A child of the dog, so it moves along. It is kept in castEff so that OnDisable can remove it
    // when the cast is cut short.
    if (slot.castEffect)
        if (GameObject* eff = spawn(slot.castEffect, dog.transform().position(), dog.transform().rotation(),
                                    &dog.transform()))
            castEff = eff;

    // Counted from the start of the cast, while isCasting holds for both waits: with castTime 1
    // and skillDelay 0.5 nextFire passes after 0.5 s, but the attack keys stay shut for 1.5 s.
    nextFire = engine().time().time + slot.skillDelay;
    // Makes the camera turn the dog to its own heading during the cast, even without steering.
    if (ARPGcameraC* cam = cameraOf(Maincam)) cam->lockOn = true;
    co_await wait(slot.castTime);

    if (aimingType == AimType::Normal)
        if (ARPGcameraC* cam = cameraOf(Maincam)) cam->lockOn = false;
    if (castEff) engine().destroy(*castEff);
    castEff.reset();
    engine().log().event("skill " + (slot.skillName.empty() ? std::to_string(s) : slot.skillName) +
                         " released");
    // The shot leaves from the slot's own point, not from the one that aim turns. Without that
    // point the cast finishes without a shot.
    if (slot.AttackPoint) {
        const Transform& at = slot.AttackPoint->transform();
        if (GameObject* shot = spawn(slot.skillPrefab, at.position(), at.rotation(), nullptr))
            if (auto* bullet = shot->getComponent<BulletStatusC>())
                bullet->Setting(str, matk, "Player", &dog);
    }
    // The recovery after the release; the dog gets its control back only when it is over.
    co_await wait(slot.skillDelay);

    isCasting = false;
    meleefwd = false;
    setControl(true);
}

void AttackTriggerC::MagicAttack(int id) {
    QuestManager* m = qm();
    // Only ids 0 and 1 can be unlocked, and it also takes a quest manager with a player of
    // sufficient level.
    const bool known = id == 0 || id == 1;
    const int unlockAt = m ? (id == 0 ? m->UnlockSkill_1_At : m->UnlockSkill_2_At) : 0;
    const bool unlocked = known && m && m->Player && m->PlayerLevel >= unlockAt;
    if (unlocked) {
        PrefStore* p = engine().service<PrefStore>();
        const int n = storedCharges(p, id, keys::kDefaultAttackCount);
        if (n <= 0) {
            // Remembers which attack the panel is about, because watchVideoReward gets no id of
            // its own.
            currentAttackId = id;
            show(m->AtkWatchVideoPnl);
            // The game buttons and the map make way for the panel; watchVideoReward and
            // CloseVideoPanel both bring them back.
            hide(m->GameBtns);
            hide(m->mapPnl);
            m->TagPlayer(false);
            engine().log().event("special attack " + std::to_string(id) + " out of charges");
            return;
        }
        // The charge is spent as the skill starts: with 3 stored, 2 is written and shown.
        if (p) p->setInt(keys::AttackCount(id), n - 1);
        if (static_cast<size_t>(id) < m->AttacksLeft.size() && m->AttacksLeft[static_cast<size_t>(id)])
            m->AttacksLeft[static_cast<size_t>(id)]->text = std::to_string(n - 1);
        // The id is also the index in the skill table, so attack 0 casts slot 0. The cool-down
        // runs beside the cast and does not wait for it.
        startSequence(MagicSkill(id));
        startSequence(attackDisabler(id));
        return;
    }
    if (!m) return;
    const Ref<GameObject>& btn = id == 0 ? m->FireBallAttackBtn : m->EnergyBallAttackBtn;
    // From here on the attack is locked, and the button's first child is shown as a note with the
    // level it needs.
    if (!btn || btn->transform().childCount() == 0) return;
    GameObject& info = btn->transform().child(0)->gameObject();
    // A note already on show is left alone, so repeated presses do not start a second timer for
    // it.
    if (info.activeSelf()) return;
    info.setActive(true);
    // The label sits on the note's first child or, if it has none, on the note itself.
    Text* label = info.transform().childCount() > 0
                      ? info.transform().child(0)->gameObject().getComponent<Text>()
                      : info.getComponent<Text>();
    if (label) label->text = std::to_string(unlockAt);
    // Started on the quest manager, so deactivating the dog does not stop it and leave the note on
    // screen.
    m->startSequence(m->TextInfo(&info, kLockedInfoSeconds));
}

Sequence AttackTriggerC::attackDisabler(int id) {
    return coolDown(id, true);
}

// Shuts the button of one special attack and fills its image step by step until it is ready. At a
// step each 0.1 s, attack 0 needs 40 steps of 0.025, about 4 s, and attack 1 needs 100 steps of
// 0.01, about 10 s. A fresh run starts at 0, a resumed one at the image's present fill.
// coolingDown_ stays set in between, which is how OnEnable finds a run that was cut short.
Sequence AttackTriggerC::coolDown(int id, bool fresh) {
    QuestManager* m = qm();
    if (!m || (id != 0 && id != 1)) co_return;
    Ref<GameObject> btn = id == 0 ? m->FireBallAttackBtn : m->EnergyBallAttackBtn;
    if (!btn) co_return;
    // Held as references and tested at each use, because they are needed again after waits.
    Ref<Button> button = btn->getComponent<Button>();
    Ref<Image> image = btn->getComponent<Image>();
    const float step = id == 0 ? 0.025f : 0.01f;
    float fill = fresh || !image ? 0.f : image->fillAmount;
    coolingDown_[static_cast<size_t>(id)] = true;
    if (button) button->interactable = false;
    if (image) image->setFillAmount(fill);
    // The loop counts on its own fill and not on the image, so the cool-down takes its time even
    // on a button without one.
    while (fill < 1) {
        co_await wait(kCoolDownStep);
        fill += step;
        if (image) image->setFillAmount(fill);
    }
    if (button) button->interactable = true;
    coolingDown_[static_cast<size_t>(id)] = false;
}

void AttackTriggerC::watchVideoReward() {
    PrefStore* p = engine().service<PrefStore>();
    // With 0 as the default, an attack with no stored count ends up with exactly kVideoCharges.
    if (p)
        p->setInt(keys::AttackCount(currentAttackId), storedCharges(p, currentAttackId, 0) + kVideoCharges);
    QuestManager* m = qm();
    if (!m) return;
    hide(m->AtkWatchVideoPnl);
    show(m->GameBtns);
    show(m->mapPnl);
    m->TagPlayer(true);
    // Rewrites both labels from the store; here an attack without an entry shows the starting
    // count.
    for (int id = 0; id < 2; ++id)
        if (static_cast<size_t>(id) < m->AttacksLeft.size() && m->AttacksLeft[static_cast<size_t>(id)])
            m->AttacksLeft[static_cast<size_t>(id)]->text =
                std::to_string(storedCharges(p, id, keys::kDefaultAttackCount));
    engine().log().event("special attack " + std::to_string(currentAttackId) + " recharged");
}

void AttackTriggerC::CloseVideoPanel() {
    QuestManager* m = qm();
    // Does nothing unless the panel is showing, so a stray call cannot bring the game buttons back
    // or tag the player.
    if (!m || !m->AtkWatchVideoPnl || !m->AtkWatchVideoPnl->activeSelf()) return;
    hide(m->AtkWatchVideoPnl);
    show(m->GameBtns);
    show(m->mapPnl);
    m->TagPlayer(true);
    engine().log().event("special attack video declined");
}

// ---------------------------------------------------------------- hurt and howl

void AttackTriggerC::Flinch(Vec3 dir) {
    GameObject& dog = gameObject();
    // Comes before the freeze test, so a frozen dog is still heard; one with no health left stays
    // silent.
    if (!sound.hurtVoice.empty())
        if (StatusC* stat = dog.getComponent<StatusC>(); stat && stat->health > 0) playVoice(sound.hurtVoice);
    if (GlobalConditionC::freezePlayer) return;
    knock = dir;
    setControl(false);
    // Only on an active dog: KnockBack has to keep running to clear flinch again.
    if (dog.activeInHierarchy()) startSequence(KnockBack());
    if (!hurt.empty()) {
        if (useMecanim) {
            playState(hurt);
        } else if (mainModel) {
            if (auto* legacy = mainModel->getComponent<LegacyAnimation>()) legacy->play(hurt);
        }
    }
    if (Maincam)
        if (auto* shake = Maincam->getComponent<CameraShake>()) shake->Play();
    setControl(true);
}

Sequence AttackTriggerC::KnockBack() {
    // Update returns early while this is set, so for half a second there is no attack input,
    // aiming or dash.
    flinch = true;
    co_await wait(0.5);
    flinch = false;
}

void AttackTriggerC::WhileAttackSet(int watk) {
    // 2 is WalkFree and 1 is Immobile; any other number, 0 included, gives MeleeFwd.
    whileAttack = watk == 2 ? whileAtk::WalkFree : watk == 1 ? whileAtk::Immobile : whileAtk::MeleeFwd;
}

void AttackTriggerC::Howl() {
    // Howling hands the control back 0.75 s later, or OnDisable does if the howl is cut short.
    setControl(false);
    if (!HowlingAnimation.empty()) {
        if (useMecanim) {
            playState(HowlingAnimation);
        } else if (auto* legacy = gameObject().getComponent<LegacyAnimation>()) {
            legacy->crossFade(HowlingAnimation, kHowlFade);
        }
    }
    startSequence(Howling());
}

Sequence AttackTriggerC::Howling() {
    // The button is shut before the first wait, so it cannot be pressed again during the howl.
    // Update refills it.
    if (QuestManager* m = qm(); m && m->HowlButton) {
        if (auto* button = m->HowlButton->getComponent<Button>()) button->interactable = false;
        if (auto* image = m->HowlButton->getComponent<Image>()) image->setFillAmount(0);
    }
    co_await wait(0.25);
    // The howl counts from 0.25 s to 0.75 s after the call, and the dog stands still for all of
    // that time.
    isHowling = true;
    co_await wait(0.5);
    isHowling = false;
    setControl(true);
}

// ---------------------------------------------------------------- helpers

void AttackTriggerC::setControl(bool on) {
    // Noted even when there is no motor; OnDisable reads it to decide whether there is control to
    // give back.
    tookControl_ = !on;
    if (auto* motor = gameObject().getComponent<CharacterMotorC>()) motor->canControl = on;
}

void AttackTriggerC::playVoice(const std::string& clip) {
    if (clip.empty()) return;
    if (auto* source = gameObject().getComponent<AudioSource>()) source->PlayOneShot(clip);
}

void AttackTriggerC::playState(const std::string& state) {
    Animator* a = nullptr;
    // The animation component's animator comes first; the search below the model is the fallback
    // when that yields none.
    if (auto* anim = gameObject().getComponent<PlayerMecanimAnimationC>()) a = anim->animator.get();
    if (!a && mainModel) a = mainModel->getComponentInChildren<Animator>(true);
    if (a) a->play(state);
}

GameObject* AttackTriggerC::spawn(const TemplateRef& t, const Vec3& at, const Quat& rotation,
                                  Transform* parent) {
    SceneLoader* loader = engine().service<SceneLoader>();
    // A missing template or scene loader gives null, so callers test the result before using it.
    if (!t || !loader) return nullptr;
    return loader->spawn(t, {at, rotation, parent});
}

}  // namespace pb::game
