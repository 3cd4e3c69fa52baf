/*
 * Exercises the dog's companions and control panel: calling pet and clan, magic attacks, the care
 * screen, emotes, and the spawners for pets and the player. The panel tests build a quest scene
 * with its buttons wired to the quest manager, press through the manager's methods and read the
 * visible outcome from active flags, labels and button state. The emote fixture extends that panel
 * with an animator, a motor and two cameras. The spawner tests use a different world that writes
 * templates to disk first, because the spawners create objects by template name and act once
 * frames run.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game/combat/creatures/ai_friend_c.h"
#include "game/combat/player/arpg_camera_c.h"
#include "game/combat/player/attack_trigger_c.h"
#include "game/combat/bullet_status_c.h"
#include "game/combat/player/character_motor_c.h"
#include "game/quests/game_play.h"
#include "game/quests/player_emotes.h"
#include "game/quests/spawn_pet_c.h"
#include "game/quests/spawn_player_c.h"
#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_source.h"
#include "platform/scene/content_library.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "quest_world.h"

namespace pb::game {
namespace {

using test::QuestWorld;

// A button object with its message child (and, for the care button, the message's own label).
struct MessageButton {
    GameObject* button = nullptr;
    GameObject* message = nullptr;
    Text* label = nullptr;

    // The message object starts hidden, so a later messageShown() can come only from a press. With
    // nested set, the text sits on a child of the message instead of on the message itself, which
    // is the layout the care button uses.
    static MessageButton make(QuestWorld& w, const char* name, bool nested) {
        MessageButton b;
        b.button = &w.object(name);
        b.button->addComponent<Button>();
        b.message = &w.object("Message", b.button, false);
        b.label = &(nested ? w.object("Label", b.message) : *b.message).addComponent<Text>();
        return b;
    }
    bool usable() const { return button->getComponent<Button>()->interactable; }
    bool messageShown() const { return message->activeSelf(); }
};

// A quest scene in play with the control panel's buttons on the quest manager.
struct ControlPanel {
    // Declared ahead of the pointers because the objects they refer to are created in this world;
    // the pointers own nothing.
    QuestWorld w;
    MessageButton clan, pet, care, fire, energy;
    GameObject* petObject = nullptr;
    GameObject* careSystem = nullptr;
    GameObject* careCanvas = nullptr;

    // The stored level counts from 1 while the manager's currentQuest counts from 0, so level 6
    // gives quest index 5. The wiring happens inside the start callback so that the manager has
    // its buttons before the scene plays. Without a player, qm.Player is cleared and StartGame is
    // not called, which leaves the manager in the state used for the refused presses.
    explicit ControlPanel(int level = 1, bool withPlayer = true) {
        w.prefs.setInt("Tutorial", 1);
        w.prefs.setInt("CurrentLevel", level);
        w.start(25, [&](QuestManager& qm) {
            clan = MessageButton::make(w, "ClanBtn", false);
            pet = MessageButton::make(w, "PetBtn", false);
            care = MessageButton::make(w, "CareBtn", true);
            fire = MessageButton::make(w, "FireBallBtn", false);
            energy = MessageButton::make(w, "EnergyBallBtn", false);
            qm.ClanBtn = clan.button;
            qm.PetBtn = pet.button;
            qm.CareBtn = care.button;
            qm.FireBallAttackBtn = fire.button;
            qm.EnergyBallAttackBtn = energy.button;
            petObject = &w.object("Pet", nullptr, false);
            petObject->addComponent<AIfriendC>();
            qm.Pet = petObject;
            careSystem = &w.object("CareSystem", nullptr, false);
            careCanvas = &w.object("CareCanvas", nullptr, false);
            qm.CareSystem = careSystem;
            qm.careCanvas = careCanvas;
            if (!withPlayer) qm.Player = nullptr;
        });
        if (withPlayer) w.qm->StartGame();
    }
};

TEST(CompanionButtons, APetAlreadyShownMakesThePetButtonUnusable) {
    ControlPanel p;
    // The first press meets a hidden pet, so the button has to stay usable. The pet is then shown
    // by hand, which means the second press does not depend on what the first one did to it.
    p.w.qm->CallyourPet();
    EXPECT_TRUE(p.pet.usable()) << "a hidden pet is called";
    p.petObject->setActive(true);
    p.w.qm->CallyourPet();
    EXPECT_FALSE(p.pet.usable());
    EXPECT_FALSE(p.pet.messageShown());
    EXPECT_TRUE(p.petObject->activeSelf());
}

TEST(CompanionButtons, RefusedPressesShowTheirMessageForOneAndAHalfSeconds) {
    struct Case {
        const char* what;
        std::function<void(QuestManager&)> press;
        // A pointer to member rather than a pointer to a button, because the table is built before
        // any panel exists. p.*c.button picks the matching button out of the fresh panel made for
        // each case.
        MessageButton ControlPanel::*button;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"pet", [](QuestManager& q) { q.CallyourPet(); }, &ControlPanel::pet, "Unlocks at Level 35"},
        {"clan", [](QuestManager& q) { q.CallyourClan(); }, &ControlPanel::clan, "You can't Call the Clan."},
        {"fire ball", [](QuestManager& q) { q.MagicAttack(0); }, &ControlPanel::fire, "You have No Power."},
        {"energy ball", [](QuestManager& q) { q.MagicAttack(1); }, &ControlPanel::energy,
         "You have No Power."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new panel per case keeps one message's timer from running into the next case.
        ControlPanel p(1, false);
        const MessageButton& b = p.*c.button;
        c.press(*p.w.qm);
        EXPECT_TRUE(b.messageShown());
        EXPECT_EQ(b.label->text, c.text);
        // 1.4 s and then 0.2 s more gives 1.6 s, so the two checks sit on either side of the 1.5 s
        // limit.
        p.w.seconds(1.4f);
        EXPECT_TRUE(b.messageShown());
        p.w.seconds(0.2f);
        EXPECT_FALSE(b.messageShown());
    }
    // Index 0 is the fire ball and 1 the energy ball; 2 belongs to neither, so the call must leave
    // both messages hidden.
    ControlPanel p(1, false);
    p.w.qm->MagicAttack(2);
    EXPECT_FALSE(p.fire.messageShown());
    EXPECT_FALSE(p.energy.messageShown());
}

TEST(CompanionButtons, CallingTheClanGivesEachMemberTheDogsMasterPoint) {
    ControlPanel p;
    // A separate object serves as the master point, so the checks below can tell it from the
    // player itself, which would be an easy but wrong thing for the clan to follow.
    GameObject& master = p.w.engine.createObject("Master");
    auto& gp = p.w.player->addComponent<GamePlay>();
    gp.Master = &master;
    GameObject& a = p.w.engine.createObject("Clan A");
    GameObject& b = p.w.engine.createObject("Clan B");
    b.setActive(false);
    a.addComponent<AIfriendC>();
    b.addComponent<AIfriendC>();
    p.w.qm->companions = {&a, &b};

    b.setActive(false);
    a.setActive(false);
    p.w.qm->CallyourClan();
    EXPECT_TRUE(p.clan.usable()) << "a hidden clan is called";
    // Both members are checked, so handing the point to just the first entry of the companions
    // list would fail.
    EXPECT_EQ(a.getComponent<AIfriendC>()->master.get(), &master);
    EXPECT_EQ(b.getComponent<AIfriendC>()->master.get(), &master);
    // One member is shown by hand to make sure the second press meets a clan that is already out.
    // The button then becomes unusable without any message, unlike the refusal without a player.
    a.setActive(true);
    p.w.qm->CallyourClan();
    EXPECT_FALSE(p.clan.usable());
    EXPECT_FALSE(p.clan.messageShown());
}

TEST(CompanionButtons, TheHowlButtonMakesTheDogHowl) {
    ControlPanel p;
    auto* attack = p.w.player->getComponent<AttackTriggerC>();
    // The static instance has to be this player's component; otherwise the howling flag read below
    // could belong to a different object than the one that was told to howl.
    ASSERT_EQ(AttackTriggerC::ins, attack);
    p.w.qm->Howl();
    p.w.seconds(0.3f);
    EXPECT_TRUE(attack->isHowling);
}

TEST(CareButton, TheQuestDecidesBetweenAMessageTheScreenAndAnUnusableButton) {
    struct Case {
        int quest;  // index
        const char* message;
        bool opens;
        bool usable;
    };
    // The indices sit at the edges of the ranges: 4 still shows "12", 5 opens the screen, 6 and 14
    // show "25", 15 opens it again, and from 16 the button is refused without a message. Changing
    // a care quest means moving the neighbouring cases too.
    for (const Case c :
         {Case{0, "12", false, true}, Case{3, "12", false, true}, Case{4, "12", false, true},
          Case{5, nullptr, true, true}, Case{6, "25", false, true}, Case{14, "25", false, true},
          Case{15, nullptr, true, true}, Case{16, nullptr, false, false}, Case{20, nullptr, false, false}}) {
        SCOPED_TRACE(c.quest);
        // The index is turned into a stored level by adding 1, and the assertion after it confirms
        // that the manager turned it back.
        ControlPanel p(c.quest + 1);
        ASSERT_EQ(p.w.qm->currentQuest, c.quest);
        p.w.qm->OpenCloseCare(true);
        EXPECT_EQ(p.care.messageShown(), c.message != nullptr);
        // The label is compared just where a message is expected, since a null pointer cannot be
        // compared as text.
        if (c.message) {
            EXPECT_EQ(p.care.label->text, c.message);
        }
        EXPECT_EQ(p.care.usable(), c.usable);
        EXPECT_EQ(p.careSystem->activeSelf(), c.opens);
        // The player is hidden exactly when the care screen opens; a message or an unusable button
        // leaves the dog in the scene.
        EXPECT_EQ(p.w.shown("Player"), !c.opens);
    }
}

TEST(CareButton, ASecondPressWhileTheMessageShowsChangesNothing) {
    ControlPanel p(4);
    p.w.qm->OpenCloseCare(true);
    p.w.seconds(1.f);
    // A marker text that the game would not write. If the second press showed the message afresh,
    // it would overwrite the marker with "12".
    p.care.label->text = "stale";
    p.w.qm->OpenCloseCare(true);
    EXPECT_EQ(p.care.label->text, "stale");
    // By now 1.6 s have passed since the first press but just 0.6 s since the second, so a
    // restarted timer would still be showing the message.
    p.w.seconds(0.6f);
    EXPECT_FALSE(p.care.messageShown()) << "hidden 1.5 s after the first press, not the second";
    p.w.qm->OpenCloseCare(true);
    EXPECT_TRUE(p.care.messageShown());
    EXPECT_EQ(p.care.label->text, "12");
}

TEST(CareButton, OpeningAndClosingSwapTheGameViewForTheCareScreen) {
    // Level 6 is quest index 5, one of the quests where the care button opens the screen instead
    // of showing a message.
    ControlPanel p(6);
    GameObject& mainCam = p.w.engine.createObject("MainCam");
    p.w.qm->MainCam = &mainCam;
    GameObject& eat = p.w.engine.createObject("Eat");
    auto& gp = p.w.player->addComponent<GamePlay>();
    gp.EatBtn = &eat;
    // The game view hides the parent of GameBtns, not GameBtns itself, so the test needs that
    // parent to exist and watches it directly.
    Transform* buttonsParent = p.w.qm->GameBtns->transform().parent();
    ASSERT_NE(buttonsParent, nullptr);

    p.w.qm->OpenCloseCare(true);
    EXPECT_TRUE(p.careSystem->activeSelf());
    EXPECT_TRUE(p.careCanvas->activeSelf());
    EXPECT_FALSE(p.w.shown("mapPnl"));
    EXPECT_FALSE(p.w.shown("Player"));
    EXPECT_FALSE(buttonsParent->gameObject().activeSelf());
    EXPECT_FALSE(mainCam.activeSelf());
    EXPECT_FALSE(eat.activeSelf());

    p.w.qm->OpenCloseCare(false);
    EXPECT_FALSE(p.careSystem->activeSelf());
    EXPECT_FALSE(p.careCanvas->activeSelf());
    EXPECT_TRUE(p.w.shown("mapPnl"));
    EXPECT_TRUE(p.w.shown("Player"));
    EXPECT_TRUE(buttonsParent->gameObject().activeSelf());
    EXPECT_TRUE(mainCam.activeSelf());
    // Closing is not an exact reversal: the eat button was visible before the screen opened, yet
    // it stays hidden afterwards, while the map, player, buttons and camera come back.
    EXPECT_FALSE(eat.activeSelf());
}

// The dog with two emotes, the second one filmed by the other camera.
struct EmoteDog : ControlPanel {
    PlayerEmotes* emotes = nullptr;
    Animator* anim = nullptr;
    CharacterMotorC* motor = nullptr;
    Button* btn[2] = {};
    GameObject* effect[2] = {};
    GameObject* mainCam = nullptr;
    GameObject* otherCam = nullptr;

    // Runs after the ControlPanel base has started the quest scene. The animator goes on a child
    // of the player, and the emote component looks it up during the first frame, so the model has
    // to be in place before the frame that ends this constructor.
    EmoteDog() {
        mainCam = &w.engine.createObject("MainCam");
        otherCam = &w.engine.createObject("OtherCam");
        otherCam->setActive(false);
        w.qm->MainCam = mainCam;
        w.qm->OtherCam = otherCam;
        anim = &w.engine.createObject("Model", &w.player->transform()).addComponent<Animator>();
        motor = &w.player->addComponent<CharacterMotorC>();
        emotes = &w.player->addComponent<PlayerEmotes>();
        for (int i = 0; i < 2; ++i) {
            btn[i] = &w.engine.createObject("Emote" + std::to_string(i)).addComponent<Button>();
            effect[i] = &w.engine.createObject("Effect" + std::to_string(i));
            effect[i]->setActive(false);
            // The last field selects the other camera, so emote 0 keeps the main view and emote 1
            // switches it. The emote's position in this list is the number that CallEmote takes.
            emotes->emotes.push_back({i == 0 ? "Sit" : "Dance", effect[i], btn[i], i == 1});
        }
        w.frames(1);
    }
};

TEST(Emotes, AnEmoteTakesTheDogOutOfPlayUntilItEnds) {
    EmoteDog d;
    ASSERT_EQ(d.emotes->Anim.get(), d.anim) << "the animator is taken on the first frame";
    // Starting an emote changes the tag, the interface, the motor, the button, the effect and the
    // cameras together. EndEmote has to undo all of these, so the assertions after it mirror the
    // ones here.
    d.w.qm->CallEmote(1);
    EXPECT_EQ(d.w.player->tag(), "Untagged");
    EXPECT_FALSE(d.w.shown("GameBtns"));
    EXPECT_FALSE(d.w.shown("mapPnl"));
    EXPECT_FALSE(d.motor->canControl);
    EXPECT_FALSE(d.btn[1]->interactable);
    EXPECT_TRUE(d.effect[1]->activeSelf());
    EXPECT_EQ(d.emotes->EmoteNo, 1);
    EXPECT_FALSE(d.mainCam->activeSelf());
    EXPECT_TRUE(d.otherCam->activeSelf());

    // The argument is a switch for the running emote's effect, not an emote number: 1 hides it, 0
    // shows it, and a value such as 7 leaves it as it was. EmoteNo is 1 throughout, which is why
    // effect[1] is the one that reacts.
    d.emotes->ControlEffect(1);
    EXPECT_FALSE(d.effect[1]->activeSelf());
    d.emotes->ControlEffect(0);
    EXPECT_TRUE(d.effect[1]->activeSelf());
    d.emotes->ControlEffect(7);
    EXPECT_TRUE(d.effect[1]->activeSelf());

    // The effect is visible at this moment because of the 0 above, so its being hidden afterwards
    // is the work of EndEmote.
    d.emotes->EndEmote();
    EXPECT_EQ(d.w.player->tag(), "Player");
    EXPECT_TRUE(d.w.shown("GameBtns"));
    EXPECT_TRUE(d.w.shown("mapPnl"));
    EXPECT_TRUE(d.motor->canControl);
    EXPECT_TRUE(d.btn[1]->interactable);
    EXPECT_FALSE(d.effect[1]->activeSelf());
    EXPECT_TRUE(d.mainCam->activeSelf());
    EXPECT_FALSE(d.otherCam->activeSelf());
}

TEST(Emotes, NothingPlaysUnderTheTutorialPanelOrWithoutAnAnimation) {
    struct Case {
        const char* what;
        bool tutorial;
        int val;
    };
    // With two emotes in the list, 2 is the first index past the end and -1 lies before the start.
    // The last case uses a valid index whose animation name has been emptied, so it tests the name
    // and not the range.
    for (const Case c : {Case{"tutorial panel", true, 0}, Case{"past the list", false, 2},
                         Case{"negative", false, -1}, Case{"no animation", false, 0}}) {
        SCOPED_TRACE(c.what);
        EmoteDog d;
        if (c.tutorial) d.w.qm->TutorialPnl->setActive(true);
        if (std::string(c.what) == "no animation") d.emotes->emotes[0].Anim.clear();
        d.w.qm->CallEmote(c.val);
        // A refused emote must leave no partial change: had the tag or motor been altered before
        // the refusal, the dog would be stuck out of play with no emote to end.
        EXPECT_EQ(d.w.player->tag(), "Player");
        EXPECT_TRUE(d.w.shown("GameBtns"));
        EXPECT_TRUE(d.motor->canControl);
        EXPECT_TRUE(d.btn[0]->interactable);
        EXPECT_FALSE(d.effect[0]->activeSelf());
    }
}

// Pet and player templates on disk, for the spawners.
struct SpawnWorld : QuestWorld {
    ContentLibrary content;
    SceneLoader loader;
    SceneManager scenesManager;

    // The order matters twice. root() writes the files before the library is constructed on that
    // folder, and it can use dataDir because the base is complete by then. The loader then needs
    // the library, and the scene manager needs the loader.
    SpawnWorld() : content(root()), loader(engine, content), scenesManager(engine, loader) {}
    std::filesystem::path root() {
        auto r = dataDir.path() / "content";
        std::filesystem::create_directories(r / "templates");
        // The stream is a temporary that closes at the end of its statement, so the file is
        // complete on disk before the library opens it. The project file names the custom tag
        // "Ally" that the pet template uses.
        std::ofstream(r / "project.json") << R"({"tags": ["Enemy", "Ally"]})";
        std::ofstream(r / "templates" / "Pet.json")
            << R"({"template": "Pet", "object": {"name": "Pet", "tag": "Ally", "components": [)"
            << R"({"type": "StatusC", "maxHealth": 30, "health": 30}, {"type": "AIfriendC", "useMecanim": true}]}})";
        std::ofstream(r / "templates" / "Dog.json")
            << R"({"template": "Dog", "object": {"name": "Dog", "tag": "Player", "components": [{"type": "StatusC"}]}})";
        return r;
    }

    // Builds a landed summoning shot. The bullet's shooter tells the spawner whose pet it is, and
    // "Pet" has to match the template's name on disk. Nothing is spawned until the caller runs
    // frames.
    GameObject& summon(GameObject& shooter, const Vec3& at) {
        GameObject& shot = engine.createObject("Summon");
        shot.transform().setPosition(at);
        auto& bullet = shot.addComponent<BulletStatusC>();
        bullet.shooter = &shooter;
        shot.addComponent<SpawnPetC>().petPrefab = {"Pet"};
        return shot;
    }
};

TEST(SpawnPetC, ASecondSummonKillsTheFirstPet) {
    SpawnWorld w;
    GameObject& dog = w.engine.createObject("Dog");
    // A turned dog makes the rotation check meaningful; at zero rotation a pet that ignored its
    // master's heading would pass as well.
    dog.transform().setEulerAngles({0, 45, 0});
    auto& attack = dog.addComponent<AttackTriggerC>();

    Ref<GameObject> shot = &w.summon(dog, {1, 0, 2});
    w.frames(2);
    EXPECT_FALSE(shot) << "the projectile goes";
    Ref<GameObject> first = attack.pet;
    ASSERT_TRUE(first);
    // The pet appears 0.3 above the shot: a shot at height 0 gives y = 0.3, with x and z
    // unchanged.
    EXPECT_EQ(first->transform().position(), (Vec3{1, 0.3f, 2}));
    EXPECT_EQ(first->transform().rotation(), dog.transform().rotation());
    EXPECT_EQ(first->getComponent<AIfriendC>()->master.get(), &dog);

    w.summon(dog, {4, 0, 0});
    w.frames(2);
    Ref<GameObject> second = attack.pet;
    ASSERT_TRUE(second);
    EXPECT_NE(second.get(), first.get());
    // Death and removal are separate steps. Two frames after the second summon the first pet still
    // exists, untagged and with its AI disabled; within the following 6 s its object is destroyed
    // and the Ref turns false.
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->getComponent<AIfriendC>()->enabled()) << "the first pet died";
    EXPECT_EQ(first->tag(), "Untagged");
    EXPECT_TRUE(second->getComponent<AIfriendC>()->enabled());
    w.seconds(6);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
}

TEST(SpawnPlayerC, ADogInTheSceneGoesToItsSpawnPointUnlessRestoredFromASave) {
    for (bool restoring : {false, true}) {
        SCOPED_TRACE(restoring);
        SpawnWorld w;
        GameObject& root = w.engine.createObject("DogRoot");
        GameObject& dog = w.engine.createObject("Dog", &root.transform());
        dog.setTag("Player");
        // The dog stands 1 above its root. Sent to the kennel at (5, 0, 7), it ends at (5, 1, 7),
        // so its own offset survives the move; a restored dog stays at (0, 1, 0).
        dog.transform().setLocalPosition({0, 1, 0});
        dog.addComponent<StatusC>().spawnPointName = "Kennel";
        GameObject& ownCam = w.engine.createObject("OwnCam");
        ownCam.setTag("MainCamera");
        dog.addComponent<AttackTriggerC>().Maincam = &ownCam;
        Ref<GameObject> strayCam = &w.engine.createObject("SceneCam");
        strayCam->setTag("MainCamera");
        GameObject& kennel = w.engine.createObject("Kennel");
        kennel.transform().setPosition({5, 0, 7});

        // A static flag, so it would carry over into later scenes and tests. The spawner is
        // expected to clear it after use, which is checked below for both values.
        SpawnPlayerC::onLoadGame = restoring;
        w.engine.createObject("Spawner").addComponent<SpawnPlayerC>();
        w.frames(2);
        const Vec3 expected = restoring ? Vec3{0, 1, 0} : Vec3{5, 1, 7};
        EXPECT_EQ(dog.transform().position(), expected);
        // The default of -1 tells a missing key from a stored 0, which is the expected x and z in
        // the restored case.
        EXPECT_FLOAT_EQ(w.prefs.getFloat("PlayerX", -1), expected.x);
        EXPECT_FLOAT_EQ(w.prefs.getFloat("PlayerY", -1), expected.y);
        EXPECT_FLOAT_EQ(w.prefs.getFloat("PlayerZ", -1), expected.z);
        EXPECT_FALSE(SpawnPlayerC::onLoadGame);
        // Both cameras carry the MainCamera tag. The one the dog's attack component refers to is
        // kept and the scene's other one is destroyed, so just one main camera remains.
        EXPECT_FALSE(strayCam);
        EXPECT_NE(w.engine.find("OwnCam"), nullptr);
    }
}

TEST(SpawnPlayerC, WithoutADogOneIsCreatedAtTheSpawner) {
    SpawnWorld w;
    ScriptedInputSource source;
    // Input is built on a scripted source so that the cursor state can be read back from that
    // source at the end.
    Input input(w.engine, &source);
    GameObject& cam = w.engine.createObject("Cam");
    cam.setTag("MainCamera");
    auto& follow = cam.addComponent<ARPGcameraC>();
    GameObject& spawner = w.engine.createObject("Spawner");
    spawner.transform().setPosition({2, 0, 3});
    // The dog is found by its tag afterwards, and that tag comes from the Dog template, so the
    // lookup also shows that the template was applied.
    spawner.addComponent<SpawnPlayerC>().player = {"Dog"};
    w.frames(2);
    GameObject* dog = w.engine.findWithTag("Player");
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(dog->transform().position(), (Vec3{2, 0, 3}));
    // The existing camera is reused: its follow component gets the new dog as target, and the
    // spawner remembers that same camera.
    EXPECT_EQ(follow.target.get(), dog);
    EXPECT_EQ(spawner.getComponent<SpawnPlayerC>()->mainCam.get(), &cam);
    EXPECT_FLOAT_EQ(w.prefs.getFloat("PlayerZ", -1), 3.f);
    EXPECT_TRUE(source.cursorLocked());
    EXPECT_FALSE(source.cursorVisible());
}

}  // namespace
}  // namespace pb::game
