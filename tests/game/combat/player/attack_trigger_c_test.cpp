/*
 * Plays the dog's attack controller in a fight quest and checks combos, skills, special attacks,
 * flinching, howling, aiming and creation from scene files. AttackWorld writes the templates and
 * builds the scene; its play() starts the quest and hands back the running controller, so it comes
 * before any input or direct call. Tests then press scripted keys or call the controller, step
 * frames, and read its flags, the spawned bullets, the buttons and the saved counts. Timings are
 * measured in game time or whole frames, never in real time, so results do not depend on the speed
 * of the machine.
 */
#include "game/combat/player/attack_trigger_c.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/combat/bullet_status_c.h"
#include "game/combat/global_condition_c.h"
#include "game/combat/player/arpg_camera_c.h"
#include "game/combat/player/character_motor_c.h"
#include "game/combat/player/player_mecanim_animation_c.h"
#include "game/quests/quest_world.h"
#include "game/quests/saved_keys.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/legacy_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/content_library.h"
#include "platform/scene/scene_loader.h"
#include "platform/sdk/camera_shake.h"
#include "platform/sdk/rewarded_video.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace pb::game {
namespace {

// Called while the members are being initialised, so that the folder exists before the content
// library is given its path. create_directories makes the missing parents and accepts folders that
// are already there.
std::filesystem::path contentRoot(const std::filesystem::path& data) {
    auto r = data / "content";
    std::filesystem::create_directories(r / "templates");
    return r;
}

// The dog in play in a fight quest, with a three-hit legacy combo (clips of 0.4, 0.4 and 0.6 s),
// a swipe template, a fire ball and an energy ball in skill slots 0 and 1, the display's attack
// buttons with their lock labels and charge texts, and scripted input.
class AttackWorld : public test::QuestWorld {
  public:
    // dataDir and engine belong to the base class and so exist before content and loader are
    // built. The templates are written after the library is constructed, and tests add more later,
    // so a spawn has to find files that appeared in the meantime.
    AttackWorld() : content(contentRoot(dataDir.path())), loader(engine, content) {
        engine.setService<SceneLoader>(&loader);
        engine.setService<RewardedVideoProvider>(&videos);
        write("Swipe", R"({"template": "Swipe", "object": {"name": "Swipe",
            "components": [{"type": "BulletStatusC"}]}})");
        write("FireBall", R"({"template": "FireBall", "object": {"name": "FireBall",
            "components": [{"type": "BulletStatusC"}]}})");
        write("Glow", R"({"template": "Glow", "object": {"name": "Glow"}})");
    }
    void write(const std::string& name, const std::string& json) {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file, so a spawn on the next line reads it whole.
        std::ofstream(content.root() / "templates" / (name + ".json")) << json;
    }

    // `tweak` sets the controller's designer fields before it is created.
    AttackTriggerC& play(const std::function<void(AttackTriggerC&, QuestManager&)>& tweak = {}) {
        prefs.setInt("Tutorial", 1);
        prefs.setInt("CurrentLevel", 1);
        start(1, [&](QuestManager& q) {
            auto& a = *player->getComponent<AttackTriggerC>();
            auto& legacy = player->addComponent<LegacyAnimation>();
            // The tests count on these lengths: Bite3's 0.6 s is the pause at the end of a chain,
            // before the first hit can start again.
            legacy.clips = {{"Bite1", 0.4f}, {"Bite2", 0.4f}, {"Bite3", 0.6f}, {"Cast", 1.f}, {"Hurt", 0.5f}};
            legacy.playAutomatically = false;
            player->addComponent<AudioSource>();
            player->addComponent<CharacterMotorC>();
            a.useMecanim = false;
            a.attackCombo = {"Bite1", "Bite2", "Bite3"};
            a.attackPrefab = {"Swipe"};
            a.attackPoint = &object("AttackPoint", player);
            a.hurt = "Hurt";
            a.sound.hurtVoice = "yelp";
            // Both slots cast the same template, so count("FireBall") sees either special attack.
            // The cost of 40 is the base of the mana sums in the skill test.
            for (size_t i = 0; i < 2; ++i) {
                a.skill[i].skillPrefab = {"FireBall"};
                a.skill[i].skillAnimation = "Cast";
                a.skill[i].AttackPoint = a.attackPoint;
                a.skill[i].manaCost = 40;
                a.skill[i].castTime = 0.5f;
                a.skill[i].skillDelay = 0.3f;
            }
            a.Maincam->addComponent<ARPGcameraC>();
            a.Maincam->addComponent<CameraShake>();
            GameObject& canvas = object("AttackButtons");
            // Looping over the addresses of the two fields lets one body build both buttons and
            // store each in its own field. The order also makes AttacksLeft[0] the fire ball's
            // text and AttacksLeft[1] the energy ball's.
            for (Ref<GameObject>* btn : {&q.FireBallAttackBtn, &q.EnergyBallAttackBtn}) {
                GameObject& b =
                    object(btn == &q.FireBallAttackBtn ? "FireBallBtn" : "EnergyBallBtn", &canvas);
                b.addComponent<Button>();
                b.addComponent<Image>();
                // The lock has to be the button's first child and the label the lock's first
                // child, because lockLabel() and the lock test reach them through child(0). It
                // starts hidden.
                GameObject& lock = object("Locked", &b, false);
                object("Label", &lock).addComponent<Text>();
                *btn = &b;
                q.AttacksLeft.push_back(&object("Charges", &b).addComponent<Text>());
            }
            q.AtkWatchVideoPnl = &object("AtkWatchVideoPnl", &canvas, false);
            // Runs last, so a test's settings win over the defaults above; the animator test, for
            // example, turns useMecanim back on here.
            if (tweak) tweak(a, q);
        });
        qm->StartGame();
        // One frame passes before the controller is handed out, so a test's first input falls on a
        // game that is already running.
        frames(1);
        attack = player->getComponent<AttackTriggerC>();
        return *attack;
    }

    StatusC& status() { return *player->getComponent<StatusC>(); }
    GameObject& box(const std::string& name, Vec3 at, Vec3 size) {
        GameObject& go = engine.createObject(name);
        go.transform().setPosition(at);
        go.addComponent<BoxCollider>().size = size;
        return go;
    }
    // Matches on the object's name and needs a BulletStatusC on it, so a spawned Glow would not be
    // counted.
    int count(const std::string& name) {
        int n = 0;
        for (auto* b : engine.findObjectsOfType<BulletStatusC>()) n += b->gameObject().name() == name;
        return n;
    }
    GameObject& lockLabel(int id) {
        // Any id other than 0 gives the energy ball's label, which matches how the controller
        // shows an unknown attack.
        auto& btn = id == 0 ? qm->FireBallAttackBtn : qm->EnergyBallAttackBtn;
        return btn->transform().child(0)->gameObject();
    }

    ContentLibrary content;
    SceneLoader loader;
    ScriptedRewardedVideo videos;
    ScriptedInputSource source;
    // Declared after source, because it takes that member's address and is destroyed before it.
    Input input{engine, &source};
    // Null until play() has run; holdAttack() reads through it.
    AttackTriggerC* attack = nullptr;
};

struct Release {
    // Game time in seconds at the end of the frame in which the swipe was first seen.
    double at;
    int next;  // the combo index after the release
};

// Holds the attack key for `seconds` and notes every swipe released.
std::vector<Release> holdAttack(AttackWorld& w, float seconds) {
    std::vector<Release> out;
    w.source.pressKey(KeyCode::A);
    const double end = w.engine.time().time + seconds;
    // Starting from the present count keeps swipes of an earlier hold out of the result.
    int seen = w.count("Swipe");
    while (w.engine.time().time < end) {
        w.frames(1);
        // The count is compared after each single frame, so a release is dated to the frame that
        // made it.
        if (int n = w.count("Swipe"); n != seen) {
            seen = n;
            out.push_back({w.engine.time().time, w.attack->c});
        }
    }
    w.source.releaseKey(KeyCode::A);
    return out;
}

// Two and a half frames at 60 a second, about 0.042 s: room for waits that end on a whole frame,
// yet well below the 0.1 s wind-up.
constexpr double kFrameSlack = 2.5 / 60;

TEST(AttackCombo, HoldingTheKeyChainsThreeHitsThenPausesForTheLastClip) {
    AttackWorld w;
    auto& a = w.play([](AttackTriggerC& at, QuestManager&) { at.whileAttack = whileAtk::Immobile; });
    auto* motor = w.player->getComponent<CharacterMotorC>();
    w.source.pressKey(KeyCode::A);
    w.frames(1);
    // Taken after the frame that began the first hit, so the wind-up is measured from the start of
    // the swing. holdAttack() then presses a key that is already down, which leaves the run going.
    const double started = w.engine.time().time;
    EXPECT_TRUE(a.isCasting);
    EXPECT_TRUE(a.isAttacking) << "an immobile hit";
    EXPECT_FALSE(motor->canControl);

    // The first four swipes are due at about 0.1, 0.35, 0.6 and 1.3 s, so two seconds hold them
    // all.
    auto hits = holdAttack(w, 2.f);
    ASSERT_GE(hits.size(), 4u);
    // Wind-up 0.1 s; then each next hit waits 0.15 s after its release plus its own wind-up.
    EXPECT_NEAR(hits[0].at - started, 0.1, kFrameSlack);
    EXPECT_NEAR(hits[1].at - hits[0].at, 0.25, kFrameSlack);
    EXPECT_NEAR(hits[2].at - hits[1].at, 0.25, kFrameSlack);
    // After the third hit the chain pauses for Bite3's 0.6 s before hit 0 starts again.
    EXPECT_NEAR(hits[3].at - hits[2].at, 0.6 + 0.1, kFrameSlack);
    // The index has already moved on when the swipe appears, and after the third hit it wraps from
    // 2 to 0.
    EXPECT_EQ(hits[0].next, 1);
    EXPECT_EQ(hits[1].next, 2);
    EXPECT_EQ(hits[2].next, 0);
    EXPECT_EQ(hits[3].next, 1);

    auto* swipe = w.engine.findObjectsOfType<BulletStatusC>().front();
    EXPECT_EQ(swipe->shooterTag, "Player");
    EXPECT_EQ(swipe->shooter.get(), w.player);
    // With the key up, 1.5 s is longer than the 0.6 s pause at the end of a chain, so whatever hit
    // was under way has finished.
    w.seconds(1.5f);
    EXPECT_FALSE(a.isCasting);
    EXPECT_FALSE(a.isAttacking);
    EXPECT_TRUE(motor->canControl) << "control comes back when the run ends";
}

TEST(AttackCombo, AnimatorChainEndPauseIsTheBaseClipLessAThirdOfASecond) {
    AttackWorld w;
    auto& a = w.play([&](AttackTriggerC& at, QuestManager&) {
        // The tweak runs inside play(), when the player already exists but the controller has not
        // yet started, so the animator is in place from its first frame.
        at.useMecanim = true;
        auto& anim = w.player->addComponent<Animator>();
        std::vector<std::string> errors;
        anim.setController(AnimatorController::parse(
            R"({"parameters": [], "states": [{"name": "Idle", "length": 1, "loop": true},
                {"name": "Bite1", "length": 0.4}, {"name": "Bite2", "length": 0.4},
                {"name": "Bite3", "length": 1.0}], "defaultState": "Idle"})",
            "dog", errors));
        w.player->addComponent<PlayerMecanimAnimationC>().animator = &anim;
    });
    auto hits = holdAttack(w, 2.f);
    ASSERT_GE(hits.size(), 4u);
    // Bite3 lasts 1.0 s here; less 0.3 s that leaves a pause of 0.7 s, and with the wind-up of 0.1
    // s the fourth swipe follows the third by 0.8 s.
    EXPECT_NEAR(hits[3].at - hits[2].at, (1.0 - 0.3) + 0.1, kFrameSlack);
    EXPECT_TRUE(a.useMecanim);
}

TEST(AttackCombo, APauseOfMoreThanHalfASecondRestartsTheChain) {
    struct Case {
        float pause;
        const char* nextClip;
    };
    for (Case k : {Case{0.3f, "Bite2"}, Case{0.8f, "Bite1"}}) {
        AttackWorld w;
        w.play();
        // The swipe comes about 0.1 s into the hold and the next hit cannot start for another 0.15
        // s, so 0.2 s yields exactly one.
        auto first = holdAttack(w, 0.2f);
        ASSERT_EQ(first.size(), 1u);
        // About 0.1 s of the hold is already past the release, so the key comes down roughly 0.4
        // or 0.9 s after nextFire, on either side of the half-second limit.
        w.seconds(0.15f + k.pause);  // nextFire is 0.15 s after the release
        w.source.pressKey(KeyCode::A);
        w.frames(1);
        // The clip tells which hit began: Bite2 means that the chain went on, Bite1 that it
        // started over.
        EXPECT_TRUE(w.player->getComponent<LegacyAnimation>()->isPlaying(k.nextClip)) << k.pause;
    }
}

TEST(AttackCombo, DisablingTheDogMidHitLeavesItFreeToAttackLater) {
    AttackWorld w;
    auto& a = w.play();
    w.source.pressKey(KeyCode::A);
    // Two frames are well inside the 0.1 s wind-up, so the dog is switched off in the middle of a
    // hit.
    w.frames(2);
    ASSERT_TRUE(a.isCasting);
    // Switching the object off cuts the running hit short, so its normal end never clears the
    // flags; they have to be reset for the next attack.
    w.player->setActive(false);
    w.player->setActive(true);
    EXPECT_FALSE(a.isCasting);
    EXPECT_TRUE(w.player->getComponent<CharacterMotorC>()->canControl);
    const int before = w.count("Swipe");
    // The key is still down, so half a second is enough for a new wind-up and a swipe without
    // another press.
    w.seconds(0.5f);
    EXPECT_GT(w.count("Swipe"), before);
}

TEST(SkillCast, ManaReductionCutsTheCostAndFromOneHundredMakesSkillsFree) {
    struct Case {
        int mpReduce;
        float manaLeft;
    };
    // The cost is 40 less mpReduce percent: 0 takes 40, 50 takes 20 and 100 takes nothing. 150
    // must also take nothing; an uncapped sum would give back 20 and leave 120.
    for (Case k : {Case{0, 60}, Case{50, 80}, Case{100, 100}, Case{150, 100}}) {
        AttackWorld w;
        auto& a = w.play();
        w.status().mana = 100;
        w.status().hiddenStatus.mpReduce = k.mpReduce;
        w.source.tapButton("Fire2");
        w.frames(2);
        EXPECT_FLOAT_EQ(w.status().mana, k.manaLeft) << k.mpReduce;
        EXPECT_TRUE(a.isCasting);
        // Longer than the 0.5 s cast time, so the fire ball is out, and the single tap leaves
        // exactly one.
        w.seconds(0.6f);
        EXPECT_EQ(w.count("FireBall"), 1) << "released after the cast time";
    }
}

TEST(SkillCast, SlotKeysPickOnlySlotsThatHaveASkill) {
    AttackWorld w;
    // Slot 2 exists but has its prefab cleared, since an empty prefab is what marks a slot as
    // having no skill.
    auto& a = w.play([](AttackTriggerC& at, QuestManager&) { at.skill[2].skillPrefab = {}; });
    w.source.tapKey(KeyCode::Alpha2);
    w.frames(1);
    // Number keys count from 1 and slots from 0, so Alpha2 picks slot 1 and Alpha3 would pick slot
    // 2.
    EXPECT_EQ(a.skillEquip, 1);
    w.source.tapKey(KeyCode::Alpha3);
    w.frames(1);
    EXPECT_EQ(a.skillEquip, 1) << "slot 2 is empty";
}

TEST(SpecialAttack, WithChargesCastsCountsDownAndCoolsDown) {
    struct Case {
        int id;
        // How often the button's fill changes before the button works again, one change for each
        // 0.1 s wait.
        int steps;
    };
    for (Case k : {Case{0, 41}, Case{1, 101}}) {
        AttackWorld w;
        auto& a = w.play();
        a.MagicAttack(k.id);
        // An attack without a saved count starts with 2 charges, so the first use stores 1. The
        // default of -1 tells a missing key from a stored 0.
        EXPECT_EQ(w.prefs.getInt(keys::AttackCount(k.id), -1), 1);
        EXPECT_EQ(w.qm->AttacksLeft[static_cast<size_t>(k.id)]->text, "1");
        EXPECT_TRUE(a.isCasting);
        auto& btn = k.id == 0 ? w.qm->FireBallAttackBtn : w.qm->EnergyBallAttackBtn;
        auto* button = btn->getComponent<Button>();
        auto* image = btn->getComponent<Image>();
        // The button is locked and emptied within the call itself, before a frame passes, so a
        // second press cannot slip in.
        EXPECT_FALSE(button->interactable);
        EXPECT_FLOAT_EQ(image->fillAmount, 0);
        int steps = 0;
        float fill = image->fillAmount;
        // The cap of 1200 frames keeps a stuck cool-down from hanging the test; the longer one
        // needs 606 frames at 60 a second.
        for (int f = 0; f < 60 * 20 && !button->interactable; ++f) {
            w.frames(1);
            if (image->fillAmount != fill) {
                ++steps;
                fill = image->fillAmount;
            }
        }
        EXPECT_TRUE(button->interactable);
        EXPECT_EQ(steps, k.steps) << k.id;
        EXPECT_EQ(w.count("FireBall"), 1);
    }
}

// At any frame step a wait ends on the first frame that reaches it, so each timing is a whole
// number of frames: hit gaps are the 0.15 s pause and the 0.1 s wind-up, each rounded up to
// whole frames, plus the frame in which the freed controller takes the held key again; the
// cool-downs are 41 and 101 waits of 0.1 s.
TEST(AttackTimings, CombosAndCoolDownsKeepTheirTimesAtFiftyAndSixtyFramesASecond) {
    struct Case {
        float step;
        // At 0.02 s a frame the wind-up is 5 frames and the 0.15 s pause 7.5, rounded up to 8, so
        // a gap is 8 + 5 + 1 = 14; the chain end is 30 + 5 + 1 = 36. At 60 frames a second the
        // same sums give 9 + 6 + 1 = 16 and 36 + 6 + 1 = 43. The cool-downs are 41 or 101 waits of
        // 5 or 6 frames.
        int windUp, hitGap, chainEndGap, fireBall, energyBall, howlRecharge;  // in frames
    };
    for (Case k : {Case{0.02f, 5, 14, 36, 205, 505, 100}, Case{1.f / 60, 6, 16, 43, 246, 606, 120}}) {
        const double frame = static_cast<double>(k.step);
        {
            AttackWorld w;
            // Set before play(), so the frame that play() runs already has this length.
            w.step = k.step;
            w.play([](AttackTriggerC& at, QuestManager&) { at.whileAttack = whileAtk::Immobile; });
            w.source.pressKey(KeyCode::A);
            w.frames(1);
            const double started = w.engine.time().time;
            // The fourth swipe is due after 69 frames of 0.02 s, 1.38 s, or after 81 frames at 60
            // a second, 1.35 s.
            auto hits = holdAttack(w, 1.6f);
            ASSERT_GE(hits.size(), 4u) << k.step;
            // The tolerance is far smaller than one frame, so a wait that ends a single frame
            // early or late fails.
            EXPECT_NEAR(hits[0].at - started, k.windUp * frame, 1e-4) << k.step;
            EXPECT_NEAR(hits[1].at - hits[0].at, k.hitGap * frame, 1e-4) << k.step;
            EXPECT_NEAR(hits[2].at - hits[1].at, k.hitGap * frame, 1e-4) << k.step;
            EXPECT_NEAR(hits[3].at - hits[2].at, k.chainEndGap * frame, 1e-4) << "Bite3's 0.6 s, " << k.step;
        }
        for (int id : {0, 1}) {
            AttackWorld w;
            w.step = k.step;
            auto& a = w.play();
            a.MagicAttack(id);
            auto* button =
                (id == 0 ? w.qm->FireBallAttackBtn : w.qm->EnergyBallAttackBtn)->getComponent<Button>();
            int frames = 0;
            // The cap lies above the longest expected count of 606, so a button that never
            // recovers ends in a failed comparison instead of an endless loop.
            while (!button->interactable && frames < 2000) {
                w.frames(1);
                ++frames;
            }
            EXPECT_EQ(frames, id == 0 ? k.fireBall : k.energyBall) << "attack " << id << " at " << k.step;
        }
        {
            AttackWorld w;
            w.step = k.step;
            // play() builds no howl button, so the tweak adds one before the quest starts.
            auto& a = w.play([&](AttackTriggerC&, QuestManager& q) {
                GameObject& b = w.object("HowlButton");
                b.addComponent<Button>();
                b.addComponent<Image>();
                q.HowlButton = &b;
            });
            auto* button = w.qm->HowlButton->getComponent<Button>();
            a.Howl();
            int frames = 0;
            while (!button->interactable && frames < 1000) {
                w.frames(1);
                ++frames;
            }
            EXPECT_EQ(frames, k.howlRecharge) << "the howl's 2 s recharge at " << k.step;
            EXPECT_FLOAT_EQ(w.qm->HowlButton->getComponent<Image>()->fillAmount, 1);
        }
    }
}

TEST(SpecialAttack, CoolDownCutShortByHidingTheDogGoesOnWhenItIsBack) {
    AttackWorld w;
    auto& a = w.play();
    a.MagicAttack(0);
    w.seconds(1);
    w.player->setActive(false);
    w.seconds(1);
    auto* button = w.qm->FireBallAttackBtn->getComponent<Button>();
    auto* image = w.qm->FireBallAttackBtn->getComponent<Image>();
    // Read while the dog is hidden, a second after it went, as the mark from which the cool-down
    // has to go on.
    const float fill = image->fillAmount;
    EXPECT_FALSE(button->interactable);
    w.player->setActive(true);
    // One frame after the return, a restart from empty or a jump for the hidden second would both
    // show as a different fill.
    w.frames(1);
    EXPECT_FLOAT_EQ(image->fillAmount, fill) << "goes on from where it stood";
    // Even a full cool-down of about 4.1 s fits in this time, so it is the fill check above that
    // proves the recharge resumed.
    w.seconds(5);
    EXPECT_TRUE(button->interactable);
}

TEST(SpecialAttack, OutOfChargesOffersTheVideoWhoseRewardAddsThree) {
    AttackWorld w;
    auto& a = w.play();
    // A stored 0 means used up, unlike a missing key, which counts as 2 charges.
    w.prefs.setInt(keys::AttackCount(1), 0);
    w.status().mana = 100;
    a.MagicAttack(1);
    w.frames(1);
    EXPECT_TRUE(w.qm->AtkWatchVideoPnl->activeSelf());
    EXPECT_FALSE(w.shown("GameBtns"));
    EXPECT_FALSE(w.shown("mapPnl"));
    EXPECT_EQ(w.player->tag(), "Untagged");
    EXPECT_FALSE(a.isCasting);
    EXPECT_FLOAT_EQ(w.status().mana, 100) << "nothing was cast";
    EXPECT_TRUE(w.qm->EnergyBallAttackBtn->getComponent<Button>()->interactable) << "no cool-down";

    // A video that does not complete pays nothing.
    w.qm->WatchVideoForReviveAndReward(3);
    // The scripted provider reports an outcome when the test says so, so the panel's state can be
    // checked between request and result.
    w.videos.finish(AdResult::Cancelled);
    w.frames(1);
    EXPECT_EQ(w.prefs.getInt(keys::AttackCount(1), -1), 0);
    EXPECT_TRUE(w.qm->AtkWatchVideoPnl->activeSelf());

    // A cancelled video must leave the offer open, so a second request has to work and pay out: 0
    // + 3 = 3.
    w.qm->WatchVideoForReviveAndReward(3);
    w.videos.finish(AdResult::Completed);
    w.frames(1);
    EXPECT_EQ(w.prefs.getInt(keys::AttackCount(1), -1), 3);
    EXPECT_EQ(w.qm->AttacksLeft[1]->text, "3");
    EXPECT_EQ(w.qm->AttacksLeft[0]->text, "2") << "attack 0 was never used";
    EXPECT_FALSE(w.qm->AtkWatchVideoPnl->activeSelf());
    EXPECT_TRUE(w.shown("GameBtns"));
    EXPECT_TRUE(w.shown("mapPnl"));
    EXPECT_EQ(w.player->tag(), "Player");
}

TEST(SpecialAttack, ClosingTheVideoPanelGoesBackToPlayWithoutCharges) {
    AttackWorld w;
    auto& a = w.play();
    w.prefs.setInt(keys::AttackCount(0), 0);
    // Without the panel there is nothing to restore, and the call must leave the player's tag
    // alone.
    a.CloseVideoPanel();  // not shown: changes nothing
    EXPECT_EQ(w.player->tag(), "Player");
    // Running out of charges opens the panel and takes the player's tag away; closing has to undo
    // both.
    a.MagicAttack(0);
    w.frames(1);
    ASSERT_TRUE(w.qm->AtkWatchVideoPnl->activeSelf());
    a.CloseVideoPanel();
    w.frames(1);
    EXPECT_FALSE(w.qm->AtkWatchVideoPnl->activeSelf());
    EXPECT_TRUE(w.shown("GameBtns"));
    EXPECT_TRUE(w.shown("mapPnl"));
    EXPECT_EQ(w.player->tag(), "Player");
    EXPECT_EQ(w.prefs.getInt(keys::AttackCount(0), -1), 0) << "closing pays nothing";
}

TEST(SpecialAttack, ALockedAttackShowsItsUnlockLevelForOneAndAHalfSeconds) {
    AttackWorld w;
    auto& a = w.play([](AttackTriggerC&, QuestManager& q) {
        // play() sets CurrentLevel to 1, so levels 5 and 8 keep both attacks locked.
        q.UnlockSkill_1_At = 5;
        q.UnlockSkill_2_At = 8;
    });
    a.MagicAttack(0);
    GameObject& lock = w.lockLabel(0);
    EXPECT_TRUE(lock.activeSelf());
    EXPECT_EQ(lock.transform().child(0)->gameObject().getComponent<Text>()->text, "5");
    w.seconds(1);
    a.MagicAttack(0);  // while it shows: nothing, the first timer still runs
    // 1.6 s after the first call its 1.5 s are over. Had the second call restarted the timer, the
    // label would still show until 2.5 s.
    w.seconds(0.6f);
    EXPECT_FALSE(lock.activeSelf());
    EXPECT_FALSE(a.isCasting);
    // A locked attack must not write a count, or it would use up a charge before it is unlocked.
    EXPECT_FALSE(w.prefs.hasKey(keys::AttackCount(0)));

    a.MagicAttack(7);  // an unknown attack is shown as the locked energy ball
    EXPECT_TRUE(w.lockLabel(1).activeSelf());
    EXPECT_EQ(w.lockLabel(1).transform().child(0)->gameObject().getComponent<Text>()->text, "8");
    EXPECT_FALSE(a.isCasting);
}

TEST(Flinch, KnockBackBlocksTheFrameStepForHalfASecond) {
    AttackWorld w;
    auto& a = w.play();
    w.status().health = 50;
    a.Flinch({1, 0, 0});
    EXPECT_TRUE(a.flinch);
    EXPECT_EQ(a.knock, (Vec3{1, 0, 0}));
    EXPECT_EQ(w.player->getComponent<AudioSource>()->lastPlayed(), "yelp");
    EXPECT_TRUE(w.player->getComponent<LegacyAnimation>()->isPlaying("Hurt"));
    EXPECT_TRUE(a.Maincam->getComponent<CameraShake>()->isShaking());
    EXPECT_TRUE(w.player->getComponent<CharacterMotorC>()->canControl);
    // The key is held through the flinch, so the first swipe shows when the frame step takes input
    // again.
    w.source.pressKey(KeyCode::A);
    w.seconds(0.45f);
    EXPECT_EQ(w.count("Swipe"), 0);
    // 0.7 s in all: the 0.5 s flinch plus the 0.1 s wind-up make one swipe due at about 0.6 s, and
    // the next is not due before about 0.85 s.
    w.seconds(0.25f);
    EXPECT_FALSE(a.flinch);
    EXPECT_EQ(w.count("Swipe"), 1);
}

TEST(Flinch, AFrozenPlayerOnlyYelps) {
    AttackWorld w;
    auto& a = w.play();
    w.status().health = 50;
    GlobalConditionC::freezePlayer = true;
    a.Flinch({1, 0, 0});
    // The voice sounds even for a frozen player, so it must not depend on the freeze check that
    // holds back the flinch and the camera shake.
    EXPECT_FALSE(a.flinch);
    EXPECT_EQ(w.player->getComponent<AudioSource>()->lastPlayed(), "yelp");
    EXPECT_FALSE(a.Maincam->getComponent<CameraShake>()->isShaking());
}

TEST(Howl, EmptiesTheButtonWhichRechargesInTwoSeconds) {
    AttackWorld w;
    auto& a = w.play([&](AttackTriggerC&, QuestManager& q) {
        GameObject& b = w.object("HowlButton");
        b.addComponent<Button>();
        b.addComponent<Image>();
        q.HowlButton = &b;
    });
    auto* button = w.qm->HowlButton->getComponent<Button>();
    auto* motor = w.player->getComponent<CharacterMotorC>();
    a.Howl();
    EXPECT_FALSE(button->interactable);
    EXPECT_FALSE(motor->canControl);
    // Control returns within 0.8 s, well before the button does. The checks at 1.9 and 2.1 s then
    // bracket the 2 s recharge.
    w.seconds(0.8f);
    EXPECT_TRUE(motor->canControl);
    w.seconds(1.1f);
    EXPECT_FALSE(button->interactable);
    w.seconds(0.2f);
    EXPECT_TRUE(button->interactable);
}

struct AimWorld : AttackWorld {
    // The base class and its engine are built first, so the physics world can attach to them; it
    // is in place before play() runs and gives the raycast its colliders.
    PhysicsWorld physics{engine};
};

float angleBetween(Vec3 a, Vec3 b) {
    const float d = a.x * b.x + a.y * b.y + a.z * b.z;
    const float n = std::sqrt((a.x * a.x + a.y * a.y + a.z * a.z) * (b.x * b.x + b.y * b.y + b.z * b.z));
    // Rounding can push the cosine of two parallel vectors just past 1, where acos returns NaN,
    // hence the clamp. Neither vector may have zero length. The factor is 180 / pi, so the result
    // is in degrees.
    return std::acos(std::clamp(d / n, -1.f, 1.f)) * 57.29578f;
}

TEST(Aiming, NormalFollowsTheCameraAimRaycastLooksAtWhatTheScreenCentreMeets) {
    for (AimType type : {AimType::Normal, AimType::Raycast}) {
        AimWorld w;
        auto& a = w.play([&](AttackTriggerC& at, QuestManager&) { at.aimingType = type; });
        auto* cam = a.Maincam->getComponent<ARPGcameraC>();
        cam->setEnabled(false);  // the camera stays where the test puts it
        // The aim points along +x while the camera itself looks along +z, so the two aiming types
        // give clearly different directions.
        cam->aim = Quat::euler({0, 90, 0});
        a.Maincam->transform().setPositionAndRotation({0, 1, -5}, Quat{});
        Transform& point = a.attackPoint->transform();
        point.setPosition({2, 1, 0});
        // One unit deep at z = 5, the box has its near face at z = 4.5, which is the point the ray
        // from the camera meets.
        GameObject& enemy = w.box("Wolf", {0, 1, 5}, {1, 1, 1});
        enemy.setTag("Enemy");
        w.frames(1);
        if (type == AimType::Normal) {
            EXPECT_LT(angleBetween(point.forward(), {1, 0, 0}), 0.5f)
                << "the camera's aim, whatever is ahead";
            continue;
        }
        // From (2, 1, 0) to the hit point (0, 1, 4.5) the direction is (-2, 0, 4.5).
        EXPECT_LT(angleBetween(point.forward(), Vec3{0, 1, 4.5f} - Vec3{2, 1, 0}), 0.5f) << "at the enemy";
        enemy.setTag("Tree");
        // The tree's near face is at z = 7.5, so aiming at it would give another direction; the
        // point has to keep the one towards 4.5.
        enemy.transform().setPosition({0, 1, 8});
        w.frames(1);
        EXPECT_LT(angleBetween(point.forward(), Vec3{0, 1, 4.5f} - Vec3{2, 1, 0}), 0.5f)
            << "a tree changes nothing";
        w.engine.destroy(enemy);
        w.frames(2);
        EXPECT_LT(angleBetween(point.forward(), {1, 0, 0}), 0.5f) << "nothing hit: the camera's aim";
    }
}

TEST(Creation, SceneFilesSetSkillsSoundsAndRulesByName) {
    AttackWorld w;
    w.write("Hound", R"({"template": "Hound", "object": {"name": "Hound", "children": [{"name": "Muzzle"}],
        "components": [{"type": "AttackTriggerC", "attackPoint": "Muzzle", "aimingType": "Raycast",
            "whileAttack": "Immobile", "attackCombo": ["Bite1", "Bite2"], "attackPrefab": "Swipe",
            "sound": {"hurtVoice": "yelp", "attackComboVoice": ["grr"]},
            "skill": [{"skillName": "Fire", "skillPrefab": "FireBall", "manaCost": 12, "castTime": 0.7,
                       "whileAttack": "WalkFree", "AttackPoint": "Muzzle"}]}]}})");
    // Spawning resolves the names in the file: the child Muzzle becomes the attack point, and the
    // enum values are read from their words.
    GameObject* hound = w.loader.spawn("Hound", {Vec3{}, Quat{}});
    ASSERT_TRUE(hound);
    auto* a = hound->getComponent<AttackTriggerC>();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->aimingType, AimType::Raycast);
    EXPECT_EQ(a->whileAttack, whileAtk::Immobile);
    EXPECT_EQ(a->attackCombo, (std::vector<std::string>{"Bite1", "Bite2"}));
    EXPECT_EQ(a->attackPrefab.name, "Swipe");
    EXPECT_EQ(a->sound.hurtVoice, "yelp");
    // The list in the file sets the number of slots, so one entry leaves a single skill.
    ASSERT_EQ(a->skill.size(), 1u);
    EXPECT_EQ(a->skill[0].manaCost, 12);
    EXPECT_FLOAT_EQ(a->skill[0].castTime, 0.7f);
    EXPECT_EQ(a->skill[0].whileAttack, whileAtk::WalkFree);
    // The skill's point and the controller's own must be the same child object, not two copies.
    EXPECT_EQ(a->skill[0].AttackPoint.get(), a->attackPoint.get());
    EXPECT_EQ(a->attackPoint->name(), "Muzzle");
    EXPECT_FALSE(a->freeze);

    // Without a point or a camera of its own, it makes them from their templates.
    w.write("Pup", R"({"template": "Pup", "object": {"name": "Pup", "components": [{"type": "AttackTriggerC",
        "attackPointPrefab": "Glow", "MaincamPrefab": "Glow"}]}})");
    GameObject* pup = w.loader.spawn("Pup", {Vec3{3, 0, 0}, Quat{}});
    ASSERT_TRUE(pup);
    auto* b = pup->getComponent<AttackTriggerC>();
    ASSERT_TRUE(b->attackPoint);
    EXPECT_EQ(b->attackPoint->transform().parent(), &pup->transform());
    // The made point sits exactly on its parent, so it takes the pup's spawn position of (3, 0,
    // 0).
    EXPECT_EQ(b->attackPoint->transform().position(), (Vec3{3, 0, 0}));
    ASSERT_TRUE(b->Maincam);
    EXPECT_EQ(b->Maincam->name(), "Glow");
    EXPECT_FALSE(b->freeze);
}

TEST(Creation, WithoutAnAttackPointTheControllerStaysFrozen) {
    // The plain quest world is used because AttackWorld's play() would assign an attack point.
    test::QuestWorld w;
    w.prefs.setInt("Tutorial", 1);
    w.start(1);
    w.qm->StartGame();
    EXPECT_TRUE(w.player->getComponent<AttackTriggerC>()->freeze);
    bool logged = false;
    // The log may hold other entries, so each is compared in full and one match is enough.
    for (auto& e : w.log().entries()) logged |= e.text == "Please assign Attack Point";
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace pb::game
