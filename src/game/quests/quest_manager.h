#pragma once
// The one manager of a game scene: picks what the scene plays (a numbered quest, the daily
// mission or free roaming), restores the sky time and the played dog with its look, places the
// dog, shows the quest panels, counts targets, runs the end of a quest, pays the score into
// "coins", saves the player's statistics and leaves the scene.
//
// Its start-up runs in Awake, so other components of the scene may call it from their Start.
// Components that advance a quest reach it through `ins` and call CheckQuestProgress, QuestFail
// or RaceLost.
//
// Cut scenes: CutSceneController plays one record of CutScenes. An older record's text is typed
// here into dialogueText; a record whose object carries a CutScene runs its own lines and calls
// ContinueAfterCutScene at their end. Either kind, played or skipped, goes on into the quest
// (a start-of-quest record) or to the quest's reward or completion (a level-end record).
#include <string>
#include <vector>

#include "game/combat/status_c.h"
#include "game/quests/quest_reqs.h"
#include "game/store/characters.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/sequence.h"

namespace pb {
class Text;
class Button;
class SkyController;
class MinimapController;
class PrefStore;
class WalletStore;
}  // namespace pb

namespace pb::game {

class FollowPlayer;
class CutScene;

class QuestManager : public Component {
  public:
    static inline QuestManager* ins = nullptr;

    // --- designer inputs ---
    std::vector<Characters> Character;
    Ref<GameObject> Player;
    bool Test = false;
    int ForTestLevel = 1;
    int ForTestQuest = 1;
    int ForTestPlayer = 0;
    std::vector<QuestReqs> Quest;
    std::vector<cutSceneManager> CutScenes;
    // By "Current_DM"; a mission without a record asks for the quest's targets and pays nothing more.
    std::vector<DailyMission> DailyMissions;
    std::vector<Ref<FollowPlayer>> Pets;
    std::vector<Ref<GameObject>> companions;
    Ref<GameObject> Pet;
    Ref<GameObject> Kid;
    Ref<GameObject> FreeMode;
    Ref<SkyController> DayNightTime;
    Ref<MinimapController> mapScript;

    Ref<GameObject> mapPnl;
    Ref<GameObject> InstructionPanel;
    Ref<Text> InstructionalDiscription;
    Ref<GameObject> QuestBtn;
    Ref<GameObject> TutorialPnl;
    Ref<GameObject> TargetPnl;
    Ref<Text> TargetText;
    Ref<GameObject> SuccessPanel;
    Ref<Text> scoreOnSuccess;
    Ref<GameObject> QuestEndPanel;
    Ref<GameObject> FailurePanel;
    Ref<Text> scoreOnFail;
    Ref<GameObject> RevivePanel;
    Ref<GameObject> pausePanel;
    Ref<GameObject> GameBtns;
    Ref<Text> CurrentScore;
    Ref<Button> pauseBtn;
    Ref<Button> resumeBtn;
    Ref<Button> nextLevelBtn;
    Ref<GameObject> MainCanvas;
    Ref<GameObject> legendaryAnimalWarning;
    Ref<GameObject> MateWithHat;
    Ref<GameObject> dialogPnl;
    Ref<Text> dialogueText;
    // Widgets of the reward, companion and attack work.
    Ref<GameObject> GetYourReward;
    Ref<Button> DblRwrd;
    Ref<GameObject> ClanBtn;
    Ref<GameObject> PetBtn;
    Ref<GameObject> CareBtn;
    Ref<GameObject> CareSystem;
    Ref<GameObject> careCanvas;
    Ref<GameObject> FireBallAttackBtn;
    Ref<GameObject> EnergyBallAttackBtn;
    Ref<GameObject> HowlButton;
    // The charges left of each special attack, by attack id (0 fire ball, 1 energy ball).
    std::vector<Ref<Text>> AttacksLeft;
    Ref<GameObject> AtkWatchVideoPnl;
    std::vector<Ref<GameObject>> BoneInMouth;
    Ref<GameObject> FoodToEat;
    Ref<GameObject> PlayerEatPosition;
    int UnlockSkill_1_At = 0;
    int UnlockSkill_2_At = 0;

    // --- run-time state ---
    int character_index = 0;
    bool character = false;
    Ref<GameObject> MainCam;
    Ref<GameObject> OtherCam;
    Ref<StatusC> status;
    int currentQuest = 0;
    int TargetsAchieved = 0;
    int currentScore = 0;
    int PlayerLevel = 1;
    bool inFreeMode = false;
    bool isInDailyMission = false;
    bool inCutScene = false;
    int cutSceneNo = 0;
    bool CS_Played = false;
    Ref<CutScene> CS_Script;
    bool isCompleted = false;
    bool Failed = false;
    bool GameEnd = false;
    bool OkPressed = false;
    bool inLevelUp = false;
    bool RewardCollected = false;
    bool withFriends = false;
    bool withPet = false;
    bool withKid = false;
    int textureValue = 0;
    int hatNo = 0;
    int GlassesNo = 0;
    int ad = 0;
    bool reward = false;

    // --- engine hooks ---
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // --- bound to buttons and panel animations ---
    void StartGame();
    void NextQuest();
    void RetryQuest();
    void GotoHome();
    void ResetGame();
    void Pause();
    void Resume();
    Sequence waitForAnimation(float x);
    Sequence pauseToResume();

    // --- called by other components ---
    void CheckQuestProgress();
    void QuestFail(bool canRevive);
    void RaceLost();
    void TagPlayer(bool val);
    Sequence TextInfo(Ref<GameObject> info, float sec);
    GameObject* Setarrow();
    void checkForQuest();
    void GainExp(int amount);
    void EatAnAnimal();
    void DrinkWater();

    // --- steps ---
    void StartUpChecks();
    void loadQuest();
    // The tutorial panel gives way to the quest's briefing: the tutorial on it has nothing left
    // to teach (the herding was learned with the goat guide), and without this the first quest
    // would wait on a panel that never ends.
    void tutorialPassed();
    void loadFreeMode();
    Sequence levelUp(float x);
    void QuestCompleted();
    // A won daily mission: its reward, no second one today, the next mission for tomorrow.
    void completeDailyMission();
    void saveData();

    // --- rewards and cut scenes ---
    void ActivateReward();
    static constexpr double kOlderCutSceneHold = 2;  // after the typed text, then 5 more on quest 0, else 2
    Sequence CutSceneController(int i);
    // Ends the cut scene playing at once; nothing when none plays.
    void SkipCutScene();
    void ShowNextCutSceneDialogue();
    // Where a cut scene, played out or skipped, hands back: into the quest or to its end.
    void ContinueAfterCutScene();

    // --- rewards, rewarded videos and revive ---
    static constexpr int kRevivePrice = 1000;
    static constexpr int kRewardedPlacement = 3;
    void GetReward();
    void Oncap(int id);
    // Only a video that completed reaches videoWatched; any other end pays nothing.
    void WatchVideoForReviveAndReward(int val);
    void videoWatched();
    void DoubleReward();
    // Refills health, mana, hunger and thirst in part; refused below kRevivePrice when paying.
    void RevivePlayer(bool useCash);

    // --- companion buttons, emotes and the care screen ---
    void CallyourClan();
    void CallyourPet();
    void Howl();
    // The refused form of a special attack (0 fire ball, 1 energy ball): the display buttons
    // reach AttackTriggerC::MagicAttack, which refuses through here.
    void MagicAttack(int id);
    void CallEmote(int val);
    void OpenCloseCare(bool val);

    // The quest being played, or null when the index is outside the table.
    const QuestReqs* currentQuestReqs() const;
    // The daily mission's record, or null outside the mode or without one.
    const DailyMission* currentDailyMission() const;
    // Enemies to defeat in the daily mission.
    int dailyMissionTargets() const;

    static constexpr int kDailyMissionCount = 6;

  private:
    void applyLook();
    void restoreSkyTime();
    void chooseCharacter();
    void takeCameras();
    void event(const std::string& text);
    bool playerShown() const;
    PrefStore* prefs() const;
    WalletStore* wallet() const;
    void payCoins(int amount);
    // Shows the button's first child for 1.5 s with `text` on the child's text (or on its first
    // child's, `nested`); nothing while that message is already shown.
    void buttonMessage(const Ref<GameObject>& button, const std::string& text, bool nested = false);

    // Takes the playing record's object and its enemies off the screen.
    void closeCutScene();

    int reportedTargets_ = 0;       // the count last put on the timeline
    bool tutorialPassed_ = false;   // the tutorial panel handed back without playing
    bool cutScenePlaying_ = false;  // from CutSceneController until the hand-back
};

}  // namespace pb::game
