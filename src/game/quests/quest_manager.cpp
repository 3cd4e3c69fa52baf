/*
 * Runs one quest, daily mission or free roam for as long as its scene is loaded. Awake reads from
 * the stored keys what to play, and StartUpChecks then leads into free roaming, an opening cut
 * scene or the briefing, where the game waits for StartGame. During play CheckQuestProgress
 * compares TargetsAchieved with the goal and goes on through a closing cut scene, a reward or
 * straight to levelUp, whose end pays the score, while QuestFail is the losing path. The
 * zero-based currentQuest indexes both the quest and the mission table, and isCompleted, Failed,
 * CS_Played and cutScenePlaying_ keep the ending steps from running twice. The calls that leave
 * for another scene save the statistics first and set the time scale back to 1.
 */
#include "game/quests/quest_manager.h"

#include <algorithm>

#include "game/combat/creatures/ai_friend_c.h"
#include "game/combat/creatures/ai_set_c.h"
#include "game/combat/creatures/follow_player.h"
#include "game/combat/player/attack_trigger_c.h"
#include "game/mechanics/active_enemy_after_time.h"
#include "game/mechanics/herding_animal.h"
#include "game/menus/level_manger.h"
#include "game/quests/cut_scene.h"
#include "game/quests/game_play.h"
#include "game/quests/saved_keys.h"
#include "game/quests/typewriter.h"
#include "platform/core/engine.h"
#include "platform/core/show_hide.h"
#include "platform/sdk/minimap_controller.h"
#include "platform/sdk/minimap_marker.h"
#include "platform/sdk/sky_controller.h"
#include "platform/storage/pref_store.h"
#include "platform/storage/wallet_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "services/fb_analytics.h"

namespace pb::game {

namespace {
// A button that is not set is skipped, so a scene may leave it out.
void setUsable(const Ref<Button>& b, bool usable) {
    if (b) b->interactable = usable;
}
void setText(const Ref<Text>& t, const std::string& s) {
    if (t) t->text = s;
}
// An animal without a marker among its children is left as it is.
void setMarker(GameObject& animal, bool on) {
    if (auto* marker = animal.getComponentInChildren<MinimapMarker>(true)) marker->setShown(on);
}
}  // namespace

// May be null when no store service is present, so values go through the read and write helpers
// below, which accept a null store.
PrefStore* QuestManager::prefs() const {
    return engine().service<PrefStore>();
}
WalletStore* QuestManager::wallet() const {
    return engine().service<WalletStore>();
}

// The store is optional so that a bare test world can run a quest; absent keys read defaults.
namespace {
int readInt(PrefStore* p, const std::string& key, int def) {
    return p ? p->getInt(key, def) : def;
}
float readFloat(PrefStore* p, const std::string& key, float def) {
    return p ? p->getFloat(key, def) : def;
}
// Without a store the write is dropped, and a later read gives its default again.
void writeInt(PrefStore* p, const std::string& key, int v) {
    if (p) p->setInt(key, v);
}
void writeFloat(PrefStore* p, const std::string& key, float v) {
    if (p) p->setFloat(key, v);
}
}  // namespace

void QuestManager::event(const std::string& text) {
    engine().log().event(text);
}

// Null when the index is outside the table. The negative test must come first: a stored level of 0
// gives index -1, which the cast to size_t would turn into a huge number. The pointer leads into
// the Quest vector, so it must not be kept across a change of that list.
const QuestReqs* QuestManager::currentQuestReqs() const {
    if (currentQuest < 0 || static_cast<size_t>(currentQuest) >= Quest.size()) return nullptr;
    return &Quest[static_cast<size_t>(currentQuest)];
}

// Null outside a daily mission even if the index would fit, so callers can use the result as their
// test for having a mission record.
const DailyMission* QuestManager::currentDailyMission() const {
    if (!isInDailyMission || currentQuest < 0 || static_cast<size_t>(currentQuest) >= DailyMissions.size())
        return nullptr;
    return &DailyMissions[static_cast<size_t>(currentQuest)];
}

// The mission's own enemy count comes first and the quest's Targets are the fallback. With
// EnemyKillInLevel 5 and Targets 3 the answer is 5; with EnemyKillInLevel 0 it is 3. Without
// either record it is 0.
int QuestManager::dailyMissionTargets() const {
    if (const DailyMission* m = currentDailyMission(); m && m->EnemyKillInLevel > 0)
        return m->EnemyKillInLevel;
    const QuestReqs* q = currentQuestReqs();
    return q ? q->Targets : 0;
}

bool QuestManager::playerShown() const {
    return shown(Player);
}

// The event is logged whether or not a wallet is there to take the coins.
void QuestManager::payCoins(int amount) {
    if (WalletStore* w = wallet()) w->increaseFunds("coins", amount);
    event("coins +" + std::to_string(amount));
}

// ---------------------------------------------------------------- start-up

void QuestManager::Awake() {
    restoreSkyTime();
    // The character must be chosen before applyLook, which dresses the one that character_index
    // names.
    chooseCharacter();
    if (!Test) applyLook();
    // Pause and the revive offer set the scale to 0, so a newly loaded scene must not rely on
    // finding it at 1.
    engine().time().timeScale = 1;
    ins = this;
    show(mapPnl);
    PrefStore* p = prefs();
    // The test values are written to the store so that the ordinary reads below pick them up,
    // which replaces any progress saved there. ForTestQuest counts from one, as CurrentLevel does:
    // 1 plays the quest at index 0.
    if (Test) {
        auto group = saveTogether(p);
        writeInt(p, keys::Level, ForTestLevel);
        writeInt(p, keys::CurrentLevel, ForTestQuest);
        writeInt(p, keys::Exp, 0);
        group.commit();
        character_index = ForTestPlayer;
    }
    hide(QuestEndPanel);
    // A DM_Progress of 1 means a daily mission is being played; winning it stores 2, which leads
    // back to the quests. Current_DM is stored as an index and used as it is.
    if (readInt(p, keys::DM_Progress, 0) == 1) {
        isInDailyMission = true;
        currentQuest = readInt(p, keys::Current_DM, 0);
    } else {
        // CurrentLevel counts from one, so a stored 3 plays index 2. In a table of 10 quests a
        // stored 11 gives index 10, which sets GameEnd and makes loadQuest show the end panel.
        currentQuest = readInt(p, keys::CurrentLevel, keys::kDefaultCurrentLevel) - 1;
        GameEnd = currentQuest >= static_cast<int>(Quest.size());
    }
    PlayerLevel = readInt(p, keys::Level, keys::kDefaultLevel);
    TargetsAchieved = 0;
    currentScore = 0;
    setUsable(pauseBtn, false);
    // Needs currentQuest and PlayerLevel to be set already: the first picks the cut scene or
    // quest, and takeCameras adds the second to status->addAtk.
    StartUpChecks();
    // Pets get their master only if GamePlay::ins is already set at this point.
    if (GamePlay::ins)
        for (auto& pet : Pets)
            if (pet) pet->master = GamePlay::ins->Master;
}

void QuestManager::Start() {
    // Awake has settled by now which character is the Player, so the map gets the chosen one. The
    // map panel that Awake showed is then hidden until StartGame shows it again.
    if (mapScript && Player) mapScript->setPlayer(Player.get());
    hide(mapPnl);
}

void QuestManager::OnDestroy() {
    // The test keeps a newer manager's pointer intact when an older one is destroyed after it.
    if (ins == this) ins = nullptr;
}

// A flag of 0 stores the starting sky time, 1 restores the stored one, and other values leave the
// sky alone.
void QuestManager::restoreSkyTime() {
    PrefStore* p = prefs();
    int first = readInt(p, keys::IsFirstTimeGame, 0);
    if (first == 0) {
        // The flag says the sky time is stored: never one without the other.
        auto group = saveTogether(p);
        writeInt(p, keys::IsFirstTimeGame, 1);
        if (DayNightTime) DayNightTime->setSkyTime(0.28f);
        // The value is read back from the controller when there is one; without it the starting
        // 0.28 is stored, so the next load still finds a time.
        writeFloat(p, keys::DayNightTime, DayNightTime ? DayNightTime->skyTime : 0.28f);
        group.commit();
    } else if (first == 1) {
        if (DayNightTime) DayNightTime->setSkyTime(readFloat(p, keys::DayNightTime, 0.f));
    }
}

// Picks the character that is both purchased and stored as active, and sets Player and
// character_index to match. If none qualifies, the index falls back to 0 and Player stays as the
// scene set it.
void QuestManager::chooseCharacter() {
    if (Test) {
        if (ForTestPlayer >= 0 && static_cast<size_t>(ForTestPlayer) < Character.size() &&
            Character[static_cast<size_t>(ForTestPlayer)].Character)
            Player = Character[static_cast<size_t>(ForTestPlayer)].Character;
        // character_index is not set on this path; Awake does that later from ForTestPlayer. An
        // index outside the list keeps the scene's own Player.
        return;
    }
    // All are hidden first so that no second character stays in view; the chosen one appears when
    // the briefing shows Player.
    for (auto& c : Character) hide(c.Character);
    PrefStore* p = prefs();
    int active = readInt(p, keys::ActivePlayer, 0);
    for (size_t k = 0; k < Character.size(); ++k) {
        int ki = static_cast<int>(k);
        if (readInt(p, keys::IsCharacterPurchased(ki), 0) == 1 && active == ki) {
            character_index = ki;
            character = true;
            if (Character[k].Character) Player = Character[k].Character;
            return;
        }
    }
    if (!Character.empty()) hide(Character[0].Character);
    character_index = 0;
}

// Applies one stored item for each category of the chosen character: an object item replaces its
// siblings, while other types put new textures on materials.
void QuestManager::applyLook() {
    if (character_index < 0 || static_cast<size_t>(character_index) >= Character.size()) return;
    PrefStore* p = prefs();
    const int c = character_index;
    int total = readInt(p, keys::TotalCategories, 0);
    std::vector<int> chosen;
    // The stored count of categories may differ from the list in the scene, and the loop below
    // stops at the shorter one: 5 stored choices with 3 categories apply 3. A missing count reads
    // 0, and then nothing is changed.
    for (int k = 0; k < total; ++k) chosen.push_back(readInt(p, keys::ItemId(c, k), 0));
    auto& categories = Character[static_cast<size_t>(c)].Category;
    // Stored indices past a shortened list are skipped, never rewritten.
    for (size_t k = 0; k < categories.size() && k < chosen.size(); ++k) {
        auto& items = categories[k].Item;
        int index = chosen[k];
        if (index < 0 || static_cast<size_t>(index) >= items.size()) continue;
        Items& item = items[static_cast<size_t>(index)];
        if (item.Type == Customize_Type::Object) {
            // The whole category is hidden before the chosen object is shown, so two items of one
            // category are not worn together.
            for (auto& other : items) hide(other.Object);
            // Every colourable item of the category gets its stored colour, not only the chosen
            // one. A colour index outside the item's texture list leaves that material as it is.
            for (size_t j = 0; j < items.size(); ++j) {
                Items& colourable = items[j];
                if (!colourable.is_colorizeable || !colourable.Texturize_Material) continue;
                int colour = readInt(p, keys::HairColor(c, static_cast<int>(j)), 0);
                if (colour >= 0 && static_cast<size_t>(colour) < colourable.Colorize_Texture.size())
                    colourable.Texturize_Material->setMainTexture(
                        colourable.Colorize_Texture[static_cast<size_t>(colour)]);
            }
            show(item.Object);
        } else {
            // Textures and materials are paired by position, and the loop ends with the shorter
            // list.
            for (size_t t = 0; t < item.texture.size() && t < item.Texture_Change_object.size(); ++t)
                if (item.Texture_Change_object[t])
                    item.Texture_Change_object[t]->setMainTexture(item.texture[t]);
        }
    }
}

// Free roaming is tested first and wins over both a cut scene and the quest.
void QuestManager::StartUpChecks() {
    hide(TargetPnl);
    if (readInt(prefs(), keys::FreeMode, 0) == 1) {
        inFreeMode = true;
        loadFreeMode();
        return;
    }
    for (size_t i = 0; i < CutScenes.size(); ++i) {
        const auto& cs = CutScenes[i];
        // UseInLevel is compared with the zero-based index, so 0 means the first quest. The first
        // match in list order is played and later ones are ignored.
        if (!cs.ForDailyMission && cs.UseInLevel == currentQuest && !cs.UseAtLevelEnd) {
            inCutScene = true;
            cutSceneNo = static_cast<int>(i);
            startSequence(CutSceneController(static_cast<int>(i)));
            // The quest is not loaded yet: ContinueAfterCutScene calls loadQuest once the cut
            // scene is over.
            return;
        }
    }
    loadQuest();
}

// ---------------------------------------------------------------- briefing

void QuestManager::takeCameras() {
    if (Player)
        if (auto* attack = Player->getComponentInChildren<AttackTriggerC>(true)) {
            // The cameras belong to the chosen character, so they must be taken again after Player
            // changes. If the character has no attack component, the cameras held so far stay in
            // use.
            MainCam = attack->Maincam;
            OtherCam = attack->OtherCam;
        }
    hide(MainCam);
    show(OtherCam);
    hide(GameBtns);
    // The callers look up status just before this call, because the level and the texture number
    // are both added to its addAtk: level 4 and texture 2 add 6.
    if (status) status->addAtk += PlayerLevel;
    PrefStore* p = prefs();
    textureValue = readInt(p, keys::SetTexture, 0);
    hatNo = readInt(p, keys::SetHat, 0);
    GlassesNo = readInt(p, keys::SetGlasses, 0);
    if (status) status->addAtk += textureValue;
}

void QuestManager::loadQuest() {
    // From here to the end the quest is only prepared: the player is placed at its start point,
    // the quest's objects are hidden and the objective is shown. Nothing can be played until
    // StartGame.
    currentScore = 0;
    engine().time().timeScale = 1;
    SceneControl* scenes = engine().scenes();
    std::string sceneName = scenes ? scenes->activeSceneName() : "";
    // The tutorial panel holds the first briefing back, and tutorialPassed calls this method
    // again. Either the stored flag or tutorialPassed_ is enough to get past it.
    if (!tutorialPassed_ && currentQuest == quests::kTutorial && readInt(prefs(), keys::Tutorial, 0) != 1 &&
        sceneName != "CityMode") {
        show(TutorialPnl);
        event("tutorial panel shown");
        return;
    }
    const QuestReqs* q = currentQuestReqs();
    if (!q) {
        // The stored level lies past the quest table: the chain is over, so show its end screen
        // rather than index past the table.
        engine().log().warning("quest index " + std::to_string(currentQuest) +
                               " is outside the quest table of " + std::to_string(Quest.size()));
        show(QuestEndPanel);
        event("quest chain end panel shown");
        return;
    }
    hide(QuestBtn);
    if (!isInDailyMission) hide(q->Quest);
    // Looked up again because Player may be another character than the one status came from. It is
    // null when Player is not set.
    status = Player ? Player->getComponent<StatusC>() : nullptr;
    if (Player && q->Dog_StartPoint)
        Player->transform().setPositionAndRotation(q->Dog_StartPoint->transform().position(),
                                                   q->Dog_StartPoint->transform().rotation());
    show(Player);
    // During the briefing the player carries no "Player" tag and enemies lose their target;
    // StartGame undoes this with TagPlayer(true).
    TagPlayer(false);
    takeCameras();
    const DailyMission* mission = currentDailyMission();
    // A mission without an objective of its own shows the quest's text. The reference is bound to
    // a string inside one of the two records, so nothing is copied.
    const std::string& objective =
        mission && !mission->Objective.empty() ? mission->Objective : q->QuestObjective;
    if (InstructionPanel) {
        show(InstructionPanel);
        setText(InstructionalDiscription, objective);
    }
    // Lets levelUp run for this attempt, since it stops early while the flag is set.
    isCompleted = false;
    event(std::string(isInDailyMission ? "daily mission " : "quest ") + std::to_string(currentQuest + 1) +
          " briefing: " + objective);
}

void QuestManager::tutorialPassed() {
    hide(TutorialPnl);
    // Must be set before loadQuest runs again. The stored Tutorial value is not written here, so
    // without the flag the same panel could come straight back.
    tutorialPassed_ = true;
    event("tutorial panel passed: the herding guide is done");
    loadQuest();
}

// The briefing for roaming needs no quest record, so it also works when currentQuest lies outside
// the table. Without a FreeMode point the player starts where it stands.
void QuestManager::loadFreeMode() {
    hide(QuestBtn);
    currentScore = 0;
    engine().time().timeScale = 1;
    status = Player ? Player->getComponent<StatusC>() : nullptr;
    if (Player && FreeMode)
        Player->transform().setPositionAndRotation(FreeMode->transform().position(),
                                                   FreeMode->transform().rotation());
    show(Player);
    TagPlayer(false);
    takeCameras();
    show(InstructionPanel);
    isCompleted = false;
    event("free roaming briefing");
}

// ---------------------------------------------------------------- play

void QuestManager::StartGame() {
    hide(InstructionPanel);
    const QuestReqs* q = currentQuestReqs();
    if (!isInDailyMission && !inFreeMode && q) {
        // Animals and positions are matched by index. With 3 animals and 2 positions the third is
        // reported in the log, then neither moved nor activated.
        for (size_t i = 0; i < q->AnimalsInLevel.size(); ++i) {
            GameObject* animal = q->AnimalsInLevel[i].get();
            if (!animal) continue;
            if (i >= q->AnimalPositions.size() || !q->AnimalPositions[i]) {
                engine().log().warning("quest animal " + animal->name() +
                                       " has no start position; left where it is");
                continue;
            }
            Transform& at = q->AnimalPositions[i]->transform();
            // A herding animal serves as a template: a copy is placed at the position with no
            // rotation, and the original stays as it was. Other animals are moved there themselves
            // and take the position's rotation too.
            if (animal->getComponent<HerdingAnimal>()) {
                GameObject& copy = engine().instantiate(*animal, at.position(), Quat::identity());
                // Activated explicitly, because the animal it was copied from may be inactive.
                copy.setActive(true);
                if (q->QuestType == LevelType::Herding) {
                    copy.setName(copy.name() + "_Herdable");
                    // The component is known to exist, since the animal just copied was tested for
                    // it.
                    copy.getComponent<HerdingAnimal>()->TargetPoint = q->TargetPosition;
                    setMarker(copy, true);
                } else if (!q->Isanimalshowonmap) {
                    // Outside herding quests the marker is switched off unless Isanimalshowonmap
                    // is set, in which case it keeps the state it was copied with.
                    setMarker(copy, false);
                }
            } else {
                animal->transform().setPositionAndRotation(at.position(), at.rotation());
                animal->setActive(true);
                setMarker(*animal, false);
            }
        }
        show(q->Quest);
        // The test matters: with 0 targets a check would find 0 achieved against 0 wanted and end
        // the quest as it starts.
        if (q->Targets > 0) {
            show(TargetPnl);
            CheckQuestProgress();
        }
    } else if (const DailyMission* mission = currentDailyMission(); mission && mission->Mission) {
        // A mission brings its own animals, enemies and finds; the quest's own stay hidden.
        show(mission->Mission);
    }
    if (mapScript && Player) mapScript->setPlayer(Player.get());
    hide(OtherCam);
    show(MainCam);
    show(mapPnl);
    // Tagging the player again also brings back the companions, pet and kid that were put away for
    // the briefing.
    TagPlayer(true);
    show(GameBtns);
    setUsable(pauseBtn, true);
    OkPressed = true;
    event("quest " + std::to_string(currentQuest + 1) + " started");
}

// With false the player is taken out of play: it loses its tag, enemies drop it, and its followers
// are hidden and remembered in withFriends, withPet and withKid. With true the tag returns, along
// with the followers those flags name.
void QuestManager::TagPlayer(bool val) {
    // The eat and drink buttons go in both directions of the switch, but not while an action is
    // under way.
    if (GamePlay* gp = GamePlay::ins; gp && !gp->inAction) {
        if (shown(gp->EatBtn)) hide(gp->EatBtn);
        if (shown(gp->DrinkBtn)) hide(gp->DrinkBtn);
    }
    if (val) {
        if (Player) Player->setTag("Player");
        if (withFriends)
            for (auto& c : companions)
                if (c && !c->activeSelf()) {
                    c->setActive(true);
                    if (auto* ai = c->getComponent<AIfriendC>()) ai->freeze = false;
                }
        if (withPet && Pet) {
            Pet->setActive(true);
            if (auto* ai = Pet->getComponent<AIfriendC>()) ai->freeze = false;
        }
        if (Kid && withKid) {
            Kid->setActive(true);
            if (auto* f = Kid->getComponent<FollowPlayer>(); f && f->freeze) f->freeze = false;
        }
        return;
    }
    if (Player) Player->setTag("Untagged");
    // Removing the tag does not clear a target an enemy already holds, so each followTarget is
    // reset as well.
    for (GameObject* enemy : engine().findGameObjectsWithTag("Enemy"))
        if (auto* ai = enemy->getComponent<AIsetC>()) ai->followTarget.reset();
    // The flag is set only if a companion was really out, so a player who had none gets none when
    // play returns.
    for (auto& c : companions)
        if (shown(c)) {
            c->setActive(false);
            withFriends = true;
        }
    if (shown(Pet)) {
        // The pet is frozen before it is deactivated, and the freeze is lifted after it is
        // activated again.
        if (auto* ai = Pet->getComponent<AIfriendC>()) ai->freeze = true;
        Pet->setActive(false);
        withPet = true;
    }
    if (shown(Kid)) {
        if (auto* f = Kid->getComponent<FollowPlayer>()) f->freeze = true;
        Kid->setActive(false);
        withKid = true;
    }
}

// To be called after TargetsAchieved or currentScore changes: it refreshes the texts, then decides
// whether the quest is over. In free roaming it stops after the score.
void QuestManager::CheckQuestProgress() {
    setText(CurrentScore, std::to_string(currentScore));
    if (inFreeMode) return;
    const QuestReqs* q = currentQuestReqs();
    if (shown(TargetPnl) && q) {
        // The target's name goes to the panel's first child, so the order of the children matters.
        if (Transform* first = TargetPnl->transform().child(0))
            if (auto* label = first->gameObject().getComponent<Text>()) label->text = q->TargetName;
        setText(TargetText, std::to_string(TargetsAchieved) + " - " + std::to_string(q->Targets));
    }
    // Repeated checks with an unchanged count log nothing new.
    if (q && TargetsAchieved != reportedTargets_) {
        reportedTargets_ = TargetsAchieved;
        event("targets " + std::to_string(TargetsAchieved) + " - " + std::to_string(q->Targets) +
              (q->TargetName.empty() ? "" : " " + q->TargetName));
    }
    if (isInDailyMission) {
        // The quest's own targets never end the mission; its enemy count does (none: the first check).
        if (!q || TargetsAchieved < dailyMissionTargets() || Failed) return;
    } else if (!q || TargetsAchieved < q->Targets || Failed) {
        return;
    }
    // Cleared because an opening cut scene may have left it set, and levelUp does not complete the
    // quest while it is.
    inCutScene = false;
    // ContinueAfterCutScene sets CS_Played, so a check that comes after the closing cut scene
    // passes this search instead of playing it again.
    if (!CS_Played)
        for (size_t i = 0; i < CutScenes.size(); ++i)
            if (CutScenes[i].UseInLevel == currentQuest && CutScenes[i].UseAtLevelEnd) {
                inCutScene = true;
                cutSceneNo = static_cast<int>(i);
                startSequence(CutSceneController(static_cast<int>(i)));
                return;
            }
    // q cannot be null here, as both branches above return without it. A quest with a reward stops
    // at this point, and a later check gets past it only once RewardCollected is set.
    if (!isInDailyMission && q->CanGetReward && q->RewardItem && !RewardCollected) {
        ActivateReward();
        return;
    }
    startSequence(levelUp(0.5f));
}

// Ends a reached quest in steps: play is withdrawn, x seconds later the quest's objects vanish and
// the other camera takes over, and 3 seconds after that the result is paid. With x at 0.5 that
// makes 3.5 seconds.
Sequence QuestManager::levelUp(float x) {
    hide(GameBtns);
    hide(mapPnl);
    if (currentQuest == quests::kMateWithHat && MateWithHat) {
        // Detached from its parent so that it stays in the world when the quest's root is
        // deactivated below.
        MateWithHat->transform().setParent(nullptr);
        MateWithHat->setActive(true);
    }
    // More checks may arrive during the waits and start this again; only the first run gets past
    // this line, so the quest is paid once.
    if (isCompleted) co_return;
    isCompleted = true;
    event("quest " + std::to_string(currentQuest + 1) + " targets reached");
    if (playerShown()) TagPlayer(false);
    co_await wait(x);
    hide(MainCam);
    hide(TargetPnl);
    show(OtherCam);
    if (const QuestReqs* q = currentQuestReqs(); !isInDailyMission && q && q->Quest) {
        // Objects still parented to the quest would disappear with it, so the ones to keep are
        // moved out first.
        for (auto& keep : q->NotDiableonend)
            if (keep) keep->transform().setParent(nullptr);
        q->Quest->setActive(false);
    } else if (const DailyMission* mission = currentDailyMission(); mission && mission->Mission) {
        mission->Mission->setActive(false);
    }
    co_await wait(3.0);
    // Both callers clear inCutScene before starting this sequence; if it were set here, the quest
    // would end without a result panel or pay.
    if (!inCutScene) QuestCompleted();
}

void QuestManager::QuestCompleted() {
    if (OtherCam && !OtherCam->activeSelf()) OtherCam->setActive(true);
    // The completed quest and its pay are saved together (the wallet shares the save).
    auto group = saveTogether(prefs());
    // With 10 quests, indices 0 to 8 lead to the success panel and index 9 to the end of the
    // chain. A daily mission gets the success panel whatever its index.
    if (isInDailyMission || currentQuest < static_cast<int>(Quest.size()) - 1) {
        setUsable(pauseBtn, false);
        show(SuccessPanel);
        if (!isInDailyMission) {
            currentScore += engine().random().range(100, 300);
            writeInt(prefs(), keys::CurrentQuest, currentQuest);
        } else {
            completeDailyMission();
        }
        event("success panel shown, score " + std::to_string(currentScore));
    } else {
        GameEnd = true;
        show(QuestEndPanel);
        currentScore += 1000;
        event("quest chain completed, score " + std::to_string(currentScore));
    }
    // The bonus of each branch is already in currentScore, so the coins paid equal the score
    // shown.
    payCoins(currentScore);
    group.commit();
    setText(scoreOnSuccess, std::to_string(currentScore));
}

void QuestManager::completeDailyMission() {
    // A negative reward counts as 0, so winning a mission cannot lower the score.
    if (const DailyMission* m = currentDailyMission()) currentScore += std::max(m->MissionReward, 0);
    // One mission a day: the button stays off until the next day's reset, which plays the next one.
    PrefStore* p = prefs();
    // Awake looks for 1, so after this the next load plays the quest chain again.
    writeInt(p, keys::DM_Progress, 2);
    // Missions rotate over the first quests of this world's table, at most six of them.
    const int missions = std::clamp(static_cast<int>(Quest.size()), 1, kDailyMissionCount);
    writeInt(p, keys::Current_DM, (std::max(currentQuest, 0) + 1) % missions);
    event("daily mission " + std::to_string(currentQuest + 1) + " won");
}

void QuestManager::QuestFail(bool canRevive) {
    // The offer is made only while its panel is not up yet. A second call while the panel is
    // shown, or a call with canRevive false, goes on to the real failure below.
    if (RevivePanel && !RevivePanel->activeSelf() && canRevive) {
        show(RevivePanel);
        hide(FailurePanel);
        TagPlayer(false);
        hide(mapPnl);
        hide(GameBtns);
        // Scaled time stands still while the player decides.
        engine().time().timeScale = 0;
        event("revive offered");
        return;
    }
    // Undoes the freeze of a revive offer that was not taken.
    engine().time().timeScale = 1;
    hide(RevivePanel);
    show(FailurePanel);
    setText(scoreOnFail, std::to_string(currentScore));
    // A second failure of the same attempt shows the panel again but pays nothing twice.
    if (Failed) return;
    // Besides blocking a second payment, this stops CheckQuestProgress from completing the attempt
    // after all.
    Failed = true;
    event("quest " + std::to_string(currentQuest + 1) + " failed, score " + std::to_string(currentScore));
    payCoins(currentScore);
}

// Shows the same panel as a failed quest but pays no coins and leaves the time scale alone.
void QuestManager::RaceLost() {
    show(FailurePanel);
    hide(mapPnl);
    hide(GameBtns);
    hide(QuestBtn);
    TagPlayer(false);
    event("race lost");
}

// ---------------------------------------------------------------- leaving

void QuestManager::NextQuest() {
    OkPressed = false;
    hide(SuccessPanel);
    // Reads the statistics from the player's component, so it must run before another scene is
    // loaded.
    saveData();
    engine().time().timeScale = 1;
    // A daily mission replays a quest; it is not a level of the list.
    if (LevelManger::ins && !isInDailyMission) LevelManger::ins->LevelCompleted(3);
    if (SceneControl* s = engine().scenes()) s->loadScene("LevelSelection");
    // The logged name uses the zero-based index, so the third quest appears as "Level2".
    if (FbAnalytics::f_base)
        FbAnalytics::f_base->LogLevelSuccess("Level" + std::to_string(currentQuest), 500);
}

// Outside a daily mission, the level and experience gained in the attempt are saved before the
// reload and so survive it.
void QuestManager::RetryQuest() {
    engine().time().timeScale = 1;
    saveData();
    if (SceneControl* s = engine().scenes()) s->reloadActiveScene();
}

void QuestManager::GotoHome() {
    engine().time().timeScale = 1;
    saveData();
    hide(FailurePanel);
    hide(SuccessPanel);
    if (SceneControl* s = engine().scenes()) s->loadScene("MainMenu");
}

void QuestManager::ResetGame() {
    writeInt(prefs(), keys::CurrentQuest, 0);
    if (SceneControl* s = engine().scenes()) s->reloadActiveScene();
}

// Nothing is saved in a daily mission, so what the player gains there does not reach the stored
// statistics.
void QuestManager::saveData() {
    if (!Player || isInDailyMission) return;
    // No briefing may have run yet, for example while the tutorial panel is up, so status is
    // looked up when it is missing.
    if (!status) status = Player->getComponent<StatusC>();
    if (!status) return;
    PrefStore* p = prefs();
    auto group = saveTogether(p);
    writeInt(p, keys::Level, status->level);
    // HP and MP store the maximum values, not what the player has left.
    writeInt(p, keys::HP, status->maxHealth);
    writeInt(p, keys::MP, status->maxMana);
    writeInt(p, keys::Exp, status->exp);
    writeInt(p, keys::MaxExp, status->maxExp);
    group.commit();
}

// ---------------------------------------------------------------- pause

void QuestManager::Pause() {
    // Resume reverses each of these steps, so a change to one of the two methods needs its
    // counterpart in the other.
    show(pausePanel);
    setUsable(pauseBtn, false);
    hide(mapPnl);
    hide(GameBtns);
    engine().time().timeScale = 0;
    event("paused");
}

void QuestManager::Resume() {
    engine().time().timeScale = 1;
    show(mapPnl);
    show(GameBtns);
    setUsable(pauseBtn, true);
    hide(pausePanel);
    event("resumed");
}

// Brings back the buttons after a second but, unlike Resume, leaves the time scale and the map as
// they are.
Sequence QuestManager::pauseToResume() {
    co_await wait(1.0);
    show(GameBtns);
    setUsable(pauseBtn, true);
    hide(pausePanel);
}

Sequence QuestManager::waitForAnimation(float x) {
    co_await wait(x);
    // The panels are tested after the wait, so a pause panel closed in the meantime no longer
    // freezes the game. Each panel's button becomes usable only now.
    if (shown(pausePanel)) {
        setUsable(resumeBtn, true);
        engine().time().timeScale = 0;
    }
    if (shown(SuccessPanel)) setUsable(nextLevelBtn, true);
}

// ---------------------------------------------------------------- small operations

void QuestManager::checkForQuest() {
    if (GamePlay::ins && shown(GamePlay::ins->C_Effect)) hide(GamePlay::ins->C_Effect);
    // Takes over the level reached in play, because takeCameras uses PlayerLevel again in the
    // briefing that follows; otherwise the value from Awake would be used.
    if (status) PlayerLevel = status->level;
    hide(mapPnl);
    StartUpChecks();
}

// The reference is taken by value, so the sequence holds its own copy while it waits.
Sequence QuestManager::TextInfo(Ref<GameObject> info, float sec) {
    co_await wait(sec);
    hide(info);
}

// Null when character_index is outside the list, and also when the character has no arrow set.
GameObject* QuestManager::Setarrow() {
    if (character_index < 0 || static_cast<size_t>(character_index) >= Character.size()) return nullptr;
    return Character[static_cast<size_t>(character_index)].Arrow.get();
}

void QuestManager::GainExp(int) {}

void QuestManager::EatAnAnimal() {
    if (!Player) return;
    if (auto* gp = Player->getComponentInChildren<GamePlay>(true)) gp->StartEating(false);
}

void QuestManager::DrinkWater() {
    // The drinking sequence is started on this manager, so stopping first keeps two of them from
    // running side by side.
    stopAllSequences();
    if (GamePlay::ins) startSequence(GamePlay::ins->StartDrinking());
}

// ---------------------------------------------------------------- cut scenes

Sequence QuestManager::CutSceneController(int i) {
    if (i < 0 || static_cast<size_t>(i) >= CutScenes.size()) co_return;
    cutSceneNo = i;
    // SkipCutScene and ContinueAfterCutScene do nothing unless this is set.
    cutScenePlaying_ = true;
    // The reference is used again after waits, so the CutScenes list must not be changed while one
    // is playing.
    const cutSceneManager& record = CutScenes[static_cast<size_t>(i)];
    engine().time().timeScale = 1;
    if (shown(OtherCam)) hide(OtherCam);
    hide(MainCam);
    hide(GameBtns);
    show(record.CutScene);
    event("cut scene " + std::to_string(i) + " started");
    if (record.CutScene)
        if (auto* newer = record.CutScene->getComponent<CutScene>()) {
            CS_Script = newer;
            newer->CutScene_ID = record.id;
            engine().log().info("In Newer CutScene");
            // This sequence is done, but cutScenePlaying_ stays set until ContinueAfterCutScene is
            // called, which a skip also does.
            co_return;
        }
    engine().log().info("In Older CutScene");
    show(dialogPnl);
    const double typingStart = engine().time().time;
    Typewriter typing(record.Dialogues, typingStart);
    setText(dialogueText, "");
    while (!typing.done()) {
        // Sleeps until the next piece of text is due rather than checking every frame. When
        // advance returns false, the text and the event are left out and the loop waits again.
        co_await wait(typing.nextDue() - engine().time().time);
        if (!typing.advance(engine().time().time)) continue;
        setText(dialogueText, typing.shown());
        event("dialogue: " + typing.shown());
    }
    // Each hold runs from when the last one was due, so the length holds at any frame step.
    double due = typingStart + typing.duration() + kOlderCutSceneHold;
    co_await wait(due - engine().time().time);
    due += currentQuest == 0 ? 5.0 : 2.0;
    co_await wait(due - engine().time().time);
    // Closing comes first because ContinueAfterCutScene resets CS_Script, which closeCutScene
    // still needs.
    closeCutScene();
    ContinueAfterCutScene();
}

void QuestManager::closeCutScene() {
    if (cutSceneNo < 0 || static_cast<size_t>(cutSceneNo) >= CutScenes.size()) return;
    const cutSceneManager& record = CutScenes[static_cast<size_t>(cutSceneNo)];
    // Set only for scenes with a CutScene component; the typed kind has nothing to close here.
    if (CS_Script) CS_Script->Close();
    hide(record.CutScene);
    if (record.CutScene)
        if (auto* enemies = record.CutScene->getComponent<ActiveEnemyAfterTime>()) enemies->DeactivateAll();
    hide(dialogPnl);
}

void QuestManager::SkipCutScene() {
    if (!cutScenePlaying_) return;
    // Stops the typing sequence, which would otherwise wake up later and try to close the scene a
    // second time.
    stopAllSequences();
    if (cutSceneNo >= 0 && static_cast<size_t>(cutSceneNo) < CutScenes.size())
        setText(dialogueText, CutScenes[static_cast<size_t>(cutSceneNo)].Dialogues);
    event("cut scene " + std::to_string(cutSceneNo) + " skipped");
    closeCutScene();
    ContinueAfterCutScene();
}

void QuestManager::ShowNextCutSceneDialogue() {
    // Typed cut scenes have no CS_Script, so for them this does nothing.
    if (cutScenePlaying_ && CS_Script) CS_Script->NextDialogue();
}

void QuestManager::ContinueAfterCutScene() {
    // Lets the follow-up run once per cut scene, whichever of the skip and the normal end comes
    // first.
    if (!cutScenePlaying_) return;
    cutScenePlaying_ = false;
    CS_Script.reset();
    event("cut scene " + std::to_string(cutSceneNo) + " ended");
    const bool atLevelEnd = cutSceneNo >= 0 && static_cast<size_t>(cutSceneNo) < CutScenes.size() &&
                            CutScenes[static_cast<size_t>(cutSceneNo)].UseAtLevelEnd;
    if (!atLevelEnd) {
        loadQuest();
        return;
    }
    // A level-end cut scene goes on to the quest's end, never back into the quest: replaying the
    // quest would leave it impossible to complete.
    CS_Played = true;
    const QuestReqs* q = currentQuestReqs();
    if (q && q->CanGetReward && q->RewardItem && !RewardCollected) {
        // The player walks to the reward, so it is back in the world with the game's camera.
        show(Player);
        show(MainCam);
        show(GameBtns);
        // levelUp is not started here. With CS_Played set, the next CheckQuestProgress passes the
        // cut scenes and reaches levelUp once RewardCollected is true.
        ActivateReward();
        return;
    }
    // Must be cleared before levelUp, which calls QuestCompleted only when no cut scene is marked
    // as running.
    inCutScene = false;
    startSequence(levelUp(0.5f));
}

// ---------------------------------------------------------------- registration

static const bool questsRegistered = registerStruct<QuestReqs>([](StructBuilder<QuestReqs>& s) {
    // The bool exists so that the registration runs during static initialization. Names are given
    // as text, so renaming a member does not rename its field. AnimalsInLevel and AnimalPositions
    // are read in parallel and need the same length and order.
    s.field("Quest", &QuestReqs::Quest)
        .field("QuestType", &QuestReqs::QuestType)
        .field("Dog_StartPoint", &QuestReqs::Dog_StartPoint)
        .field("QuestObjective", &QuestReqs::QuestObjective)
        .field("TargetName", &QuestReqs::TargetName)
        .field("Targets", &QuestReqs::Targets)
        .field("NotDiableonend", &QuestReqs::NotDiableonend)
        .field("AnimalsInLevel", &QuestReqs::AnimalsInLevel)
        .field("AnimalPositions", &QuestReqs::AnimalPositions)
        .field("Isanimalshowonmap", &QuestReqs::Isanimalshowonmap)
        .field("TargetPosition", &QuestReqs::TargetPosition)
        .field("CanGetReward", &QuestReqs::CanGetReward)
        .field("RewardItem", &QuestReqs::RewardItem);
});

static const bool cutScenesRegistered =
    registerStruct<cutSceneManager>([](StructBuilder<cutSceneManager>& s) {
        // UseAtLevelEnd decides who starts the scene: StartUpChecks plays those without it before
        // the briefing, CheckQuestProgress those with it once the targets are reached.
        s.field("id", &cutSceneManager::id)
            .field("UseInLevel", &cutSceneManager::UseInLevel)
            .field("ForDailyMission", &cutSceneManager::ForDailyMission)
            .field("Dialogues", &cutSceneManager::Dialogues)
            .field("CutScene", &cutSceneManager::CutScene)
            .field("UseAtLevelEnd", &cutSceneManager::UseAtLevelEnd);
    });

static const bool dailyMissionsRegistered = registerStruct<DailyMission>([](StructBuilder<DailyMission>& s) {
    // A partly filled record still plays: an empty Objective falls back to the quest's text, an
    // EnemyKillInLevel of 0 to the quest's Targets, and a negative MissionReward counts as 0.
    s.field("Mission", &DailyMission::Mission)
        .field("PlayerMaxLife", &DailyMission::PlayerMaxLife)
        .field("Objective", &DailyMission::Objective)
        .field("TargetName", &DailyMission::TargetName)
        .field("MissionReward", &DailyMission::MissionReward)
        .field("EnemyKillInLevel", &DailyMission::EnemyKillInLevel)
        .field("CheckPointsInLevel", &DailyMission::CheckPointsInLevel);
});

// Defined after the struct registrations on purpose or not, it relies on nothing earlier in other
// files: within one source file static initializers run in order, so the record types are
// registered before this component lists fields that hold them.
static const bool registered =
    registerComponent<QuestManager>("QuestManager", [](TypeBuilder<QuestManager>& t) {
        // MainCam, OtherCam and status are not listed because they are taken from the chosen
        // player at each briefing.
        t.field("Character", &QuestManager::Character)
            .field("Player", &QuestManager::Player)
            .field("Test", &QuestManager::Test)
            .field("ForTestLevel", &QuestManager::ForTestLevel)
            .field("ForTestQuest", &QuestManager::ForTestQuest)
            .field("ForTestPlayer", &QuestManager::ForTestPlayer)
            .field("Quest", &QuestManager::Quest)
            .field("CutScenes", &QuestManager::CutScenes)
            .field("DailyMissions", &QuestManager::DailyMissions)
            .field("Pets", &QuestManager::Pets)
            .field("companions", &QuestManager::companions)
            .field("Pet", &QuestManager::Pet)
            .field("Kid", &QuestManager::Kid)
            .field("FreeMode", &QuestManager::FreeMode)
            .field("DayNightTime", &QuestManager::DayNightTime)
            .field("mapScript", &QuestManager::mapScript)
            .field("mapPnl", &QuestManager::mapPnl)
            .field("InstructionPanel", &QuestManager::InstructionPanel)
            .field("InstructionalDiscription", &QuestManager::InstructionalDiscription)
            .field("QuestBtn", &QuestManager::QuestBtn)
            .field("TutorialPnl", &QuestManager::TutorialPnl)
            .field("TargetPnl", &QuestManager::TargetPnl)
            .field("TargetText", &QuestManager::TargetText)
            .field("SuccessPanel", &QuestManager::SuccessPanel)
            .field("scoreOnSuccess", &QuestManager::scoreOnSuccess)
            .field("QuestEndPanel", &QuestManager::QuestEndPanel)
            .field("FailurePanel", &QuestManager::FailurePanel)
            .field("scoreOnFail", &QuestManager::scoreOnFail)
            .field("RevivePanel", &QuestManager::RevivePanel)
            .field("pausePanel", &QuestManager::pausePanel)
            .field("GameBtns", &QuestManager::GameBtns)
            .field("CurrentScore", &QuestManager::CurrentScore)
            .field("pauseBtn", &QuestManager::pauseBtn)
            .field("resumeBtn", &QuestManager::resumeBtn)
            .field("nextLevelBtn", &QuestManager::nextLevelBtn)
            .field("MainCanvas", &QuestManager::MainCanvas)
            .field("legendaryAnimalWarning", &QuestManager::legendaryAnimalWarning)
            .field("MateWithHat", &QuestManager::MateWithHat)
            .field("dialogPnl", &QuestManager::dialogPnl)
            .field("dialogueText", &QuestManager::dialogueText)
            .field("GetYourReward", &QuestManager::GetYourReward)
            .field("DblRwrd", &QuestManager::DblRwrd)
            .field("ClanBtn", &QuestManager::ClanBtn)
            .field("PetBtn", &QuestManager::PetBtn)
            .field("CareBtn", &QuestManager::CareBtn)
            .field("CareSystem", &QuestManager::CareSystem)
            .field("careCanvas", &QuestManager::careCanvas)
            .field("FireBallAttackBtn", &QuestManager::FireBallAttackBtn)
            .field("EnergyBallAttackBtn", &QuestManager::EnergyBallAttackBtn)
            .field("HowlButton", &QuestManager::HowlButton)
            .field("AttacksLeft", &QuestManager::AttacksLeft)
            .field("AtkWatchVideoPnl", &QuestManager::AtkWatchVideoPnl)
            .field("BoneInMouth", &QuestManager::BoneInMouth)
            .field("FoodToEat", &QuestManager::FoodToEat)
            .field("PlayerEatPosition", &QuestManager::PlayerEatPosition)
            .field("UnlockSkill_1_At", &QuestManager::UnlockSkill_1_At)
            .field("UnlockSkill_2_At", &QuestManager::UnlockSkill_2_At);
        // Methods are bound to text names here, so renaming one in the class leaves its operation
        // name unchanged, and a changed signature affects whoever calls it by that name.
        t.op("StartGame", &QuestManager::StartGame)
            .op("NextQuest", &QuestManager::NextQuest)
            .op("RetryQuest", &QuestManager::RetryQuest)
            .op("GotoHome", &QuestManager::GotoHome)
            .op("ResetGame", &QuestManager::ResetGame)
            .op("Pause", &QuestManager::Pause)
            .op("Resume", &QuestManager::Resume)
            .op("waitForAnimation", &QuestManager::waitForAnimation)
            .op("pauseToResume", &QuestManager::pauseToResume)
            .op("CheckQuestProgress", &QuestManager::CheckQuestProgress)
            .op("QuestFail", &QuestManager::QuestFail)
            .op("RaceLost", &QuestManager::RaceLost)
            .op("TagPlayer", &QuestManager::TagPlayer)
            .op("checkForQuest", &QuestManager::checkForQuest)
            .op("GainExp", &QuestManager::GainExp)
            .op("EatAnAnimal", &QuestManager::EatAnAnimal)
            .op("DrinkWater", &QuestManager::DrinkWater)
            .op("saveData", &QuestManager::saveData)
            .op("CallyourClan", &QuestManager::CallyourClan)
            .op("CallyourPet", &QuestManager::CallyourPet)
            .op("Howl", &QuestManager::Howl)
            .op("MagicAttack", &QuestManager::MagicAttack)
            .op("CallEmote", &QuestManager::CallEmote)
            .op("OpenCloseCare", &QuestManager::OpenCloseCare)
            .op("SkipCutScene", &QuestManager::SkipCutScene)
            .op("ShowNextCutSceneDialogue", &QuestManager::ShowNextCutSceneDialogue);
    });

}  // namespace pb::game
